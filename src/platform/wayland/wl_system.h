// The Wayland window system. The borderless windows (walker, balloon caps and strip) are
// subsurfaces of one transparent layer-shell surface along the bottom of the usable area,
// the stage: each outline a window shows a surface of its own (a sprite), opaque inside
// the outline and clear outside, taking input only inside it, so that a tick that moves
// the walker to a figure it showed before moves that figure's sprite into place and the
// last one away. The stage itself shows nothing and takes no input. A second, empty layer surface
// stretched from top to bottom is told the usable area's height. The pop-up menu is an xdg_popup of
// the stage; dialogs are fixed-size xdg_toplevels with a frame of our own.
//
// Coordinates: a Wayland client learns no absolute positions, so the toolkit's pixels here
// start at the top-left of the usable area; its bottom edge is the work area's. This
// backend works in device pixels, f to a surface pixel (wl_scale.h), and the toolkit's
// logical pixels are k x k blocks of them. What the compositor says in surface pixels
// (sizes, pointer positions) is turned into device pixels as it comes in, and what goes
// out (input regions, sizes asked for) back into surface pixels.
#pragma once

#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fractional-scale.h"
#include "platform/wayland/wl_buffers.h"
#include "platform/wayland/wl_fonts.h"
#include "platform/wayland/wl_painter.h"
#include "platform/wayland/wl_scale.h"
#include "platform/window_system.h"
#include "viewporter.h"
#include "wlr-layer-shell.h"
#include "xdg-decoration.h"
#include "xdg-shell.h"

namespace wl {

class WaylandSystem;

// The globals this backend binds.
struct Globals {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  std::uint32_t seatName = 0, seatVersion = 0;  // the registry's, until it is bound
  wl_output* output = nullptr;
  std::int32_t outputScale = 1;
  std::int32_t outputWidth = 0, outputHeight = 0;  // its current mode, in its own pixels
  zwlr_layer_shell_v1* layerShell = nullptr;
  std::uint32_t layerShellVersion = 0;
  std::uint32_t layerShellOffered = 0;  // the registry's version, bound or not
  xdg_wm_base* wmBase = nullptr;
  zxdg_decoration_manager_v1* decorations = nullptr;
  wp_viewporter* viewporter = nullptr;
  wp_fractional_scale_manager_v1* fractionalScale = nullptr;
  WaylandSystem* system = nullptr;  // told when the output's news are complete
  std::string name;                 // the display as WAYLAND_DISPLAY named it, for messages
};

// Destroys what was bound and closes the connection.
void Disconnect(Globals& g);

// A dialog's own surface: an xdg_toplevel while it is shown.
struct Toplevel {
  wl_surface* surface = nullptr;
  wp_viewport* viewport = nullptr;
  xdg_surface* xdg = nullptr;
  xdg_toplevel* toplevel = nullptr;
  zxdg_toplevel_decoration_v1* decoration = nullptr;
  std::unique_ptr<BufferPool> buffers;
  bool configured = false;
  bool dirty = true;
};

// One surface of a stage window: a subsurface of the stage showing the window's picture
// cut to one outline, taking input inside that outline only.
struct Sprite {
  std::vector<std::int32_t> cut;  // a kept one's window size, placement and outline
  wl_surface* surface = nullptr;
  wl_subsurface* subsurface = nullptr;
  wp_viewport* viewport = nullptr;
  std::unique_ptr<Buffer> picture;                   // a kept sprite's, attached once
  std::unique_ptr<BufferPool> buffers;               // the plain sprite's, taken in turn
  std::int32_t x = 0, y = 0;                         // the position last sent, surface pixels
  std::int32_t surfaceWidth = 0, surfaceHeight = 0;  // the size last sent
  bool placed = false;
};

// A borderless window on the stage. Each outline it shows while wholly on the stage
// becomes a sprite of its own, kept: the walker's figures come round again and again,
// and showing one is moving it into place and the last one far off, so a tick sends no
// pixels and no rectangles, and the compositor, given no new buffer, has none to give
// back (reading its answers every tick was a large part of a tick's cost). Frames cut
// at the stage's ends, or past what may be kept, go to one plain sprite drawn anew.
struct StageSurface {
  std::map<std::uint64_t, Sprite> kept;  // by a hash of the cut, which each one holds
  std::size_t keptBytes = 0;
  Sprite plain;
  Sprite* shown = nullptr;       // the one in place
  SurfaceScale::Placement x, y;  // the window's, when its sprite was chosen
};

struct NativeWindow {
  tk::WindowId id = 0;
  tk::WindowSpec spec;
  bool own = false;  // the menu or message box of this backend: its events are not reported
  tk::PixelRect outer;
  bool visible = false;
  std::optional<tk::Region> region;  // none: the whole window
  std::optional<tk::Scene> scene;
  std::uint64_t stacking = 0;  // larger is nearer the top
  tk::Raster image;            // the client area's pixels, drawn from the scene
  bool imageStale = true;
  std::vector<std::uint8_t> mask;  // 1 inside the outline, one per pixel of `outer`
  bool maskStale = true;           // made again when next needed, not on every new outline
  std::unique_ptr<Toplevel> dialog;
  std::unique_ptr<StageSurface> onStage;  // a shown borderless window's
  bool shownStale = true;                 // what its surface shows is behind its picture or outline
};

class WaylandSystem final : public tk::WindowSystem {
 public:
  // Takes a connection whose registry offered what this backend needs.
  explicit WaylandSystem(Globals globals);
  ~WaylandSystem() override;
  WaylandSystem(const WaylandSystem&) = delete;
  WaylandSystem& operator=(const WaylandSystem&) = delete;

  tk::ScreenMetrics Screen() override;
  int SystemMetric(int index) override;
  tk::WindowId CreateWindow(const tk::WindowSpec& spec) override;
  void DestroyWindow(tk::WindowId id) override;
  void* NativeHandle(tk::WindowId id) override;
  tk::FrameInsets Insets(tk::WindowKind kind) override;
  // At scale 1; Insets gives them at the display scale.
  static tk::FrameInsets InsetsOf(tk::WindowKind kind);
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
  const SurfaceScale& DeviceScale() const { return scale_; }
  bool Fractional() const { return fractional_ != nullptr; }
  std::int32_t StageTop() const { return usableHeight_ - stageHeight_; }
  std::int32_t UsableHeight() const { return usableHeight_; }
  Fonts& FontCache() { return *fonts_; }
  // Shared memory held for the stage and its windows' surfaces.
  std::size_t StageBufferBytes() const;
  // How many sprites a window keeps with the compositor.
  std::size_t KeptSprites(tk::WindowId id) const;
  // Sends what changed and waits until the compositor has carried it out.
  void Roundtrip();
  // Whether the seat's pointer has been taken up: presses reach the program from then on.
  bool HasPointer() const { return pointer_ != nullptr; }
  const NativeWindow* Inspect(tk::WindowId id) const {
    auto it = windows_.find(id);
    return it == windows_.end() ? nullptr : &it->second;
  }

  // Called by the listeners.
  void OnStageConfigure(std::uint32_t serial, std::uint32_t width, std::uint32_t height);
  void OnMeasureConfigure(zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t height);
  void OnLayerClosed();
  void OnPreferredScale(std::uint32_t per120);
  void OnOutputDone();
  void OnDialogConfigure(xdg_surface* xdg, std::uint32_t serial);
  void OnDialogClose(xdg_toplevel* toplevel);
  void OnPopupConfigure(std::uint32_t serial);
  void OnPopupDone();
  void OnSeatCapabilities(std::uint32_t caps);
  void OnPointerEnter(wl_surface* surface, std::uint32_t serial, double x, double y);
  void OnPointerLeave(wl_surface* surface);
  void OnPointerMotion(double x, double y);
  void OnPointerButton(std::uint32_t serial, std::uint32_t button, bool pressed);
  void OnKeymap(std::uint32_t format, int fd, std::uint32_t size);
  void OnKeyboardEnter(wl_surface* surface);
  void OnKeyboardLeave(wl_surface* surface);
  void OnKey(std::uint32_t key, bool pressed);
  void OnModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                   std::uint32_t group);

 private:
  struct Menu;  // an open pop-up menu

  void Disconnect();
  void SetUpSeat();
  NativeWindow* Find(tk::WindowId id);
  NativeWindow* DialogOf(wl_surface* surface);
  tk::WindowId Create(const tk::WindowSpec& spec, bool own);
  void CreateStage();
  // The stage's height asked of the compositor, in surface pixels: the walker and a
  // balloon beside its head at the present k, a whole number of device pixels.
  std::int32_t StageSurfaceHeight() const;
  // Takes a new f: the stage asks for its new height, every surface and the toolkit's
  // windows are drawn again at the new scale, and the work area is read again.
  void TakeScale(const SurfaceScale& scale);
  // A surface's buffer: its device size shown at its surface size, or k device pixels to
  // a surface pixel where the compositor has no fractional scales.
  void SizeSurface(wl_surface* surface, wp_viewport* viewport, std::int32_t width,
                   std::int32_t height);
  wp_viewport* ViewportFor(wl_surface* surface);
  void RebuildMask(NativeWindow& w);
  void EnsureMask(NativeWindow& w) {
    if (w.maskStale) RebuildMask(w);
  }
  void RedrawImage(NativeWindow& w);
  // Sends what changed since the last frame: one commit for the stage, one per dialog.
  void Flush();
  // One commit of the stage with what changed: the jobs below.
  void FlushStage();
  // The stage's own clear buffer, of its configured size; false when it was there.
  bool AttachClearStage();
  // The borderless windows shown and on the stage, their pictures and masks up to date,
  // lowest first; surfaces made for those that came and taken from those that went.
  void CollectStageWindows();
  // The surfaces in the order of their windows; false when they were.
  bool RestackStage();
  // A window's sprite for its present picture, outline and place, in place; false when
  // nothing was sent.
  bool FlushStageSurface(NativeWindow& w);
  // The sprite for the window's present outline: a kept one, or the plain one drawn
  // anew; none when all the plain one's buffers are still the compositor's.
  Sprite* SpriteFor(NativeWindow& w, const SurfaceScale::Placement& x,
                    const SurfaceScale::Placement& y);
  Sprite MakeSprite();
  // Sends a sprite's new position, surface pixels on the stage.
  void MoveSprite(Sprite& sprite, std::int32_t x, std::int32_t y);
  // The part of a shown window that lies on the stage, in the window's own pixels.
  tk::PixelRect ShownPart(const NativeWindow& w) const;
  // The window's outline on a sprite, in surface pixels, each rectangle taken outward.
  std::vector<std::int32_t> SpriteOutline(const NativeWindow& w, const SurfaceScale::Placement& x,
                                          const SurfaceScale::Placement& y) const;
  // The window's picture cut to its outline into `b`, padded as placed.
  void CutPicture(const NativeWindow& w, const SurfaceScale::Placement& x,
                  const SurfaceScale::Placement& y, Buffer& b) const;
  // `picture` with `outline` as its input region onto `sprite`, of that surface size.
  void ShowOnSprite(Sprite& sprite, Buffer& picture, const std::vector<std::int32_t>& outline,
                    std::int32_t surfaceWidth, std::int32_t surfaceHeight);
  // Lets go of a window's kept sprites: its picture or f changed.
  void ForgetSprites(StageSurface& s);
  void DropSprite(Sprite& sprite);
  void DropStageSurface(NativeWindow& w);
  // A shown borderless window's part on the stage, in the stage's device pixels.
  tk::PixelRect OnStage(const tk::PixelRect& r) const;
  // The stage window's sprite this surface is, if any.
  const Sprite* StageSpriteOf(wl_surface* surface) const;
  // A position on a surface, in its surface pixels, in the stage's device pixels.
  void PointerAt(wl_surface* surface, double x, double y);
  void FlushDialog(NativeWindow& w);
  void FlushMenu();
  void MenuPointer(bool isButton, std::uint32_t code, bool pressed);
  void MenuKey(xkb_keysym_t sym);
  // In the dialog's logical pixels.
  tk::PixelRect CloseBoxOf(const NativeWindow& w) const;
  // The frame of our own round a dialog's client area, at k into its device pixels.
  void DrawDialogFrame(tk::Raster& frame, const NativeWindow& w, int k);
  void DialogPointer(NativeWindow& w, std::int32_t x, std::int32_t y, int button, bool pressed,
                     std::uint32_t serial);
  void ShowDialog(NativeWindow& w);
  void HideDialog(NativeWindow& w);
  // Reads and dispatches events for up to `timeoutMs` (0: only what is there).
  void Pump(int timeoutMs);
  // Sends every request asked so far.
  void Send();
  // Pumps until input for the program is queued or the clock reaches `deadline`.
  void PumpUntil(std::uint64_t deadline, const std::function<bool()>& heard);
  [[noreturn]] void Lost();
  void Queue(const tk::Event& e);
  // The toolkit's button of a Linux input button code (0: none it knows).
  static int ToolkitButton(std::uint32_t code);
  int ToolkitShift() const;
  tk::WindowId StageWindowAt(std::int32_t x, std::int32_t y);

  Globals g_;
  SurfaceScale scale_;                            // f, and k with it
  wp_fractional_scale_v1* fractional_ = nullptr;  // the stage's: the program's f
  bool preferredHeard_ = false;
  std::unique_ptr<Fonts> fonts_;
  std::unique_ptr<Painter> painter_;
  std::map<tk::WindowId, NativeWindow> windows_;
  tk::WindowId nextId_ = 1;
  std::uint64_t nextStacking_ = 1;
  std::deque<tk::Event> queue_;  // events read, not yet handed to the toolkit
  bool justRead_ = false;        // a sleep ended with a reading, and nothing came since

  // The stage; its sizes, like usableHeight_, in device pixels.
  wl_surface* stage_ = nullptr;
  wp_viewport* stageViewport_ = nullptr;
  std::int32_t stageSurfaceWidth_ = 0, stageSurfaceHeight_ = 0;  // as configured
  zwlr_layer_surface_v1* stageLayer_ = nullptr;
  std::unique_ptr<BufferPool> stageBuffers_;
  std::int32_t stageWidth_ = 0, stageHeight_ = 0;
  bool stageConfigured_ = false;
  bool stageSized_ = false;  // the surface's size or buffer scale sent with the buffer
  bool flushingStage_ = false;
  bool stageStale_ = false;                  // a frame found a window's buffers all busy
  std::vector<NativeWindow*> stageWindows_;  // of the frame being made
  std::vector<wl_surface*> stackSent_;       // the sprites' surfaces as stacked, lowest first
  // The measure of the usable area.
  wl_surface* measure_ = nullptr;
  zwlr_layer_surface_v1* measureLayer_ = nullptr;
  std::unique_ptr<BufferPool> measureBuffers_;
  std::int32_t usableHeight_ = 0;
  std::int32_t usableSurfaceHeight_ = 0;
  bool measureConfigured_ = false;

  // The seat.
  wl_pointer* pointer_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  // The surface the pointer is on; the stage's where it is on one of the stage's windows,
  // whose surface is pointerEntered_, and its position in the stage's device pixels.
  wl_surface* pointerSurface_ = nullptr;
  wl_surface* pointerEntered_ = nullptr;
  double pointerX_ = 0, pointerY_ = 0;
  std::uint32_t enterSerial_ = 0;
  std::uint32_t pressSerial_ = 0;
  wl_surface* keyboardSurface_ = nullptr;
  xkb_context* xkb_ = nullptr;
  xkb_keymap* keymap_ = nullptr;
  xkb_state* keyState_ = nullptr;

  Menu* menu_ = nullptr;
};

}  // namespace wl
