// The headless desktop: a window system simulated in memory, driven by tests and demos.
// Windows have pixel rectangles, outlines, visibility, stacking and their scenes; a
// virtual clock advances only by Sleep; mouse presses, keys and menu picks are scripted.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_scale.h"
#include "platform/window_system.h"

namespace headless {

struct Window {
  tk::WindowId id = 0;
  tk::WindowSpec spec;
  tk::PixelRect outer;
  bool visible = false;
  std::optional<tk::Region> region;  // none: the whole window
  tk::Scene scene;
  std::uint64_t stacking = 0;  // larger is nearer the top
  int regionChanges = 0;
};

// Sizes are device pixels; `scale` is the display scale k. The desktop's own drawing (the
// dialog frame, text boxes, buttons) is k times as large, as a real desktop's would be.
struct Config {
  std::int32_t widthPx = 1024;
  std::int32_t heightPx = 768;
  int scale = 1;
  std::int32_t workAreaBottomPx = 728;          // a 40-pixel taskbar along the bottom
  std::int32_t captionPx = tk::kCaptionHeight;  // SM_CYCAPTION
  std::int32_t secondsOfDay = 12 * 3600;
};

struct MenuRecord {
  std::uint64_t openedAt = 0;
  std::vector<std::string> captions;  // "-" for a separator
  int pick = -1;
};

class HeadlessSystem final : public tk::WindowSystem {
 public:
  explicit HeadlessSystem(Config config = {});

  // Test API: the desktop. Each change is announced at the next poll of events, as a real
  // desktop announces a panel or a screen that changed.
  void SetScreen(std::int32_t widthPx, std::int32_t heightPx);
  void SetWorkAreaBottom(std::int32_t px);
  // A new display scale, told to the program as a window system tells it.
  void SetScale(int scale);
  const Config& Settings() const { return config_; }
  // Test API: input, at virtual times (milliseconds on this desktop's clock).
  void ScheduleMouseDown(std::uint64_t at, std::int32_t screenX, std::int32_t screenY, int button,
                         int shift = 0);
  void ScheduleKey(std::uint64_t at, tk::EventType key);  // to the active dialog
  void ScheduleClose(std::uint64_t at, tk::WindowId window);
  // The next pop-up menu is answered with `pick` (-1 dismisses) after `holdMs` of
  // virtual time, during which timers keep firing. Without a script a menu is dismissed.
  void ScriptMenu(int pick, std::uint32_t holdMs = 0);
  // Test API: faults.
  void RefuseWindowRegions(int count) { refuseSets_ = count; }
  // Called after every advance of the clock (a demo takes its pictures here).
  void OnClock(std::function<void(std::uint64_t now)> observer) { observer_ = std::move(observer); }

  // Inspection.
  std::uint64_t Now() const { return now_; }
  const std::map<tk::WindowId, Window>& Windows() const { return windows_; }
  const Window* Find(tk::WindowId id) const;
  const std::vector<std::string>& Messages() const { return messages_; }
  const std::vector<MenuRecord>& Menus() const { return menus_; }
  std::uint64_t SleptMs() const { return slept_; }
  std::uint64_t SleepCalls() const { return sleepCalls_; }
  std::uint64_t Waits() const { return waits_; }  // calls of WaitForInput
  std::optional<int> ExitStatus() const { return exitStatus_; }
  // Which window a screen pixel shows (0: the desktop), outlines and stacking respected.
  tk::WindowId WindowAt(std::int32_t x, std::int32_t y) const;
  // The desktop as the user would see it.
  tk::Raster Render() const;
  // A window's client area alone, unclipped.
  tk::Raster RenderClient(tk::WindowId id) const;

  // The window system.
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
  // The clock jumps to the deadline or to the next scheduled input, whichever is first.
  void WaitForInput(std::uint64_t deadline) override;
  std::uint64_t Milliseconds() override { return now_; }
  std::int32_t SecondsOfDay() override;
  void PollEvents(std::vector<tk::Event>& out) override;
  int PopupMenu(tk::WindowId owner, const std::vector<tk::MenuEntry>& entries,
                const MenuTurn& whileOpen) override;
  void MessageBox(std::string_view text) override;
  [[noreturn]] void Exit(int status) override;

 private:
  struct Scheduled {
    std::uint64_t at;
    tk::Event event;
    bool screenPoint;  // event.x, event.y are screen pixels still to be hit-tested
  };
  void Advance(std::uint64_t ms);
  tk::WindowId ActiveDialog() const;
  tk::FrameInsets FrameOf(tk::WindowKind kind) const;

  Config config_;
  std::uint64_t now_ = 0;
  std::uint64_t slept_ = 0;
  std::uint64_t sleepCalls_ = 0;
  std::uint64_t waits_ = 0;
  tk::WindowId nextId_ = 1;
  std::uint64_t nextStacking_ = 1;
  std::map<tk::WindowId, Window> windows_;
  std::vector<Scheduled> scheduled_;
  std::deque<std::pair<int, std::uint32_t>> menuScript_;
  std::vector<MenuRecord> menus_;
  std::vector<std::string> messages_;
  bool workAreaChanged_ = false;  // not yet announced
  int refuseSets_ = 0;
  std::function<void(std::uint64_t)> observer_;
  std::optional<int> exitStatus_;
};

// The fixed text metrics of this desktop: a character of the East Asian wide ranges is
// one em wide, any other half an em; an em is the font's size in pixels at 96 dots per
// inch, and a line is one em high.
bool IsWide(char32_t c);
float EmPixels(const tk::FontSpec& font);
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace headless
