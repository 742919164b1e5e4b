// The X11 window system: Xlib windows, shaped with the Shape extension, drawn through
// per-window pixmaps with Xft text. Borderless forms are override-redirect windows (no
// frame, no taskbar entry, never focused); fixed dialogs are managed windows with a
// close box only. The client area is the whole X window for both, so insets are zero.
#pragma once

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_system.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_desktop.h"
#include "platform/x11/x11_fonts.h"
#include "platform/x11/x11_painter.h"
#include "platform/x11/x11_stacking.h"
#include "platform/x11/x11_watched_sleep.h"

namespace x11 {

struct NativeWindow {
  ::Window xid = 0;
  tk::WindowSpec spec;
  tk::PixelRect outer;  // relative to the primary monitor's top-left corner, as the toolkit has it
  bool own = false;     // a menu or message box of this backend: its events are not reported
  tk::FrameInsets frame;  // what the window manager's frame adds around a dialog
  bool frameAsked = false;
  bool frameHeard = false;  // the window manager has set the extents since
  Pixmap pixmap = 0;        // the persistent image, the window's size
  int pixmapWidth = 0, pixmapHeight = 0;
  bool argb = false;  // of the visual with alpha, its image too
  XftDraw* draw = nullptr;
  std::optional<tk::Scene> scene;  // the last painted, redrawn when the size changes
};

class X11System final : public tk::WindowSystem {
 public:
  explicit X11System(Connection connection);
  ~X11System() override;
  X11System(const X11System&) = delete;
  X11System& operator=(const X11System&) = delete;

  tk::ScreenMetrics Screen() override;
  int SystemMetric(int index) override;
  tk::WindowId CreateWindow(const tk::WindowSpec& spec) override;
  void DestroyWindow(tk::WindowId id) override;
  void* NativeHandle(tk::WindowId id) override;
  tk::FrameInsets Insets(tk::WindowKind kind) override;
  void SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) override;
  void SetVisible(tk::WindowId id, bool visible) override;
  bool SetWindowRegion(tk::WindowId id, const tk::Region* region) override;
  void Paint(tk::WindowId id, const tk::Scene& scene) override;
  float TextWidthPx(const tk::FontSpec& font, std::string_view utf8) override;
  float TextHeightPx(const tk::FontSpec& font) override;
  void Sleep(std::uint32_t ms) override;
  void WaitForInput(std::uint64_t deadline) override;
  std::uint64_t Milliseconds() override;
  std::int32_t SecondsOfDay() override;
  void PollEvents(std::vector<tk::Event>& out) override;
  int PopupMenu(tk::WindowId owner, const std::vector<tk::MenuEntry>& entries,
                const MenuTurn& whileOpen) override;
  void MessageBox(std::string_view text) override;
  [[noreturn]] void Exit(int status) override;

  // For tests and tools.
  const Connection& Link() const { return c_; }
  ::Window XWindowOf(tk::WindowId id) const;
  double Dpi() const { return dpi_; }
  int Scale() const { return scale_; }
  Fonts& FontCache() { return *fonts_; }
  const Desktop& Monitors() const { return *desktop_; }

 private:
  NativeWindow* Find(tk::WindowId id);
  NativeWindow* FindX(::Window xid);
  tk::WindowId Create(const tk::WindowSpec& spec, bool own);
  void Redraw(NativeWindow& w);
  // Sends the window to its place: the toolkit's rectangle, moved to the primary monitor.
  void Place(NativeWindow& w);
  // The desktop changed: our windows follow the primary monitor, the toolkit hears of it.
  void DesktopChanged();
  // The frame the window manager puts around a dialog, asked once before it is shown.
  const tk::FrameInsets& FrameOf(NativeWindow& w);
  // The dialog's _NET_FRAME_EXTENTS came with its map, first set or other than asked:
  // the frame taken, once. True when the toolkit is to hear of it (a form's dialog); the
  // backend's own box is centred again here.
  bool FrameArrived(NativeWindow& w, const XPropertyEvent& e);
  // The backend's own dialog centred on the screen, its frame included.
  void Centre(NativeWindow& w, std::int32_t clientWidth, std::int32_t clientHeight);
  // The work an event asks of this client itself: a repaint, a dialog's focus, the keyboard
  // map, the desktop's monitors and work area. True when that is all the event is for;
  // `news` is then what the toolkit hears of it (the work area changed), if anything.
  bool Serve(XEvent& e, std::optional<tk::Event>& news);
  // An input event for one of the toolkit's windows as the toolkit sees it: a press, a
  // key, the close box. Nothing for any other event.
  std::optional<tk::Event> Translate(XEvent& e);
  // Serve, else Translate.
  std::optional<tk::Event> Take(XEvent& e);
  // The loop of a modal window (the menu, the message box). Each event for `xid` that is
  // not served, and every key typed in any of our windows, goes to `own`, which says
  // whether the window stays open. What the events
  // of the other windows mean to the toolkit goes to `keep`, which says whether to hold it
  // for after the loop. Between rounds the loop waits for input or `nextDeadline(heard)`,
  // `heard` telling whether the round read any event.
  void RunModal(::Window xid, const std::function<bool(const XEvent&)>& own,
                const std::function<bool(const tk::Event&)>& keep,
                const std::function<std::uint64_t(bool heard)>& nextDeadline);
  // Frees what the server holds for one window, the window itself last: the one teardown
  // of DestroyWindow and of the end.
  void Release(NativeWindow& w);
  void CloseConnection();
  // Now and then, what the root's children did: panels that came or went, windows stacked
  // over ours. And ours lifted back above the frames when anything told of a restack.
  void LookAround(std::vector<tk::Event>& out);
  // Until the server sends something or the clock reaches `deadline`; see WaitForInput.
  void Block(std::uint64_t deadline);

  Connection c_;
  double dpi_;
  std::unique_ptr<Desktop> desktop_;
  tk::PixelRect placedOn_;  // the primary monitor our windows were placed on
  int scale_;               // from the desktop's dpi, fixed for the connection
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
  std::map<tk::WindowId, NativeWindow> windows_;
  std::map<::Window, tk::WindowId> byXid_;
  tk::WindowId nextId_ = 1;
  tk::WindowId newestDialog_ = 0;  // the form's dialog whose frame Insets answers for
  Atom frameExtents_ = None;       // _NET_FRAME_EXTENTS, once a dialog has heard of one
  std::deque<tk::Event> held_;     // events a menu's or message box's own loop read ahead
  LateErrors shapeErrors_;         // refused outlines, reported by the next shaping
  std::vector<XRectangle> rects_;  // an outline on its way, kept for the next
  WatchedSleep tick_;              // the tick's sleep, and whether the pump has to read after it
  RootWatch rootWatch_;
  std::uint64_t nextLook_ = 0;
  bool restackDue_ = false;
  std::vector<::Window> lifted_;  // our shown shaped windows, in the order they were shown
};

}  // namespace x11
