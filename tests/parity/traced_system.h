// A window system seen through the trace: every call goes to the real one underneath,
// except the two things that are not the window system's geometry and would make runs on
// different desktops part for reasons of their own:
//   - text is measured by the headless desktop's fixed rule (a wide character one em, any
//     other half an em), so the talk band and the balloon's width are the same everywhere;
//   - the clock can run faster than the wall clock, so that a balloon's two seconds pass
//     in a few tens of milliseconds on a real desktop.
// It also lets the trace see what the window system is handed (scenes) and what it
// reports (events, pop-up menus).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/window_system.h"

namespace parity {

class TracedSystem final : public tk::WindowSystem {
 public:
  // `clockScale` milliseconds of the program's clock pass in each one of the real one's.
  TracedSystem(std::unique_ptr<tk::WindowSystem> real, int clockScale);

  tk::WindowSystem& Real() { return *real_; }

  // Before each scene goes to the window system.
  std::function<void(tk::WindowId, const tk::Scene&)> onPaint;
  // After each poll, with the events it brought (often none).
  std::function<void(const std::vector<tk::Event>&)> onEvents;
  // On each turn of an open pop-up menu, before the toolkit's own.
  std::function<void()> whileMenuOpen;
  // When a pop-up menu has closed: what it offered and what it answered.
  std::function<void(const std::vector<tk::MenuEntry>&, int answer)> onMenu;

  tk::ScreenMetrics Screen() override { return real_->Screen(); }
  int SystemMetric(int index) override { return real_->SystemMetric(index); }
  tk::WindowId CreateWindow(const tk::WindowSpec& spec) override {
    return real_->CreateWindow(spec);
  }
  void DestroyWindow(tk::WindowId id) override { real_->DestroyWindow(id); }
  void* NativeHandle(tk::WindowId id) override { return real_->NativeHandle(id); }
  tk::FrameInsets Insets(tk::WindowKind kind) override { return real_->Insets(kind); }
  void SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) override {
    real_->SetWindowRect(id, outer);
  }
  void SetVisible(tk::WindowId id, bool visible) override { real_->SetVisible(id, visible); }
  bool SetWindowRegion(tk::WindowId id, const tk::Region* region) override {
    return real_->SetWindowRegion(id, region);
  }
  void Paint(tk::WindowId id, const tk::Scene& scene) override {
    if (onPaint) onPaint(id, scene);
    real_->Paint(id, scene);
  }
  float TextWidthPx(const tk::FontSpec& font, std::string_view utf8) override;
  float TextHeightPx(const tk::FontSpec& font) override;
  void Sleep(std::uint32_t ms) override { real_->Sleep(ms); }
  void WaitForInput(std::uint64_t deadline) override;
  std::uint64_t Milliseconds() override;
  std::int32_t SecondsOfDay() override { return real_->SecondsOfDay(); }
  void PollEvents(std::vector<tk::Event>& out) override;
  int PopupMenu(tk::WindowId owner, const std::vector<tk::MenuEntry>& entries,
                const MenuTurn& whileOpen) override;
  void MessageBox(std::string_view text) override { real_->MessageBox(text); }
  [[noreturn]] void Exit(int status) override;

 private:
  std::uint64_t RealTime(std::uint64_t deadline) const;

  std::unique_ptr<tk::WindowSystem> real_;
  int clockScale_;
  std::uint64_t clockStart_;
};

}  // namespace parity
