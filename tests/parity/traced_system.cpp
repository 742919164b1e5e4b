#include "traced_system.h"

#include <algorithm>
#include <cstdlib>

#include "platform/headless/headless_system.h"

namespace parity {
namespace {
constexpr std::uint64_t kUserTurnMs = 4;
}  // namespace

TracedSystem::TracedSystem(std::unique_ptr<tk::WindowSystem> real, int clockScale)
    : real_(std::move(real)), clockScale_(clockScale), clockStart_(real_->Milliseconds()) {}

float TracedSystem::TextWidthPx(const tk::FontSpec& font, std::string_view utf8) {
  const float em = headless::EmPixels(font);
  float width = 0;
  for (char32_t c : headless::DecodeUtf8(utf8)) width += headless::IsWide(c) ? em : em / 2;
  return width;
}

float TracedSystem::TextHeightPx(const tk::FontSpec& font) { return headless::EmPixels(font); }

std::uint64_t TracedSystem::Milliseconds() {
  const std::uint64_t now = real_->Milliseconds();
  return clockStart_ + (now - clockStart_) * static_cast<std::uint64_t>(clockScale_);
}

// A deadline of the program's clock, on the real one: the first real millisecond at
// which the program's clock has reached it.
std::uint64_t TracedSystem::RealTime(std::uint64_t deadline) const {
  if (deadline == tk::kNoDeadline) return deadline;
  if (deadline <= clockStart_) return clockStart_;
  const auto scale = static_cast<std::uint64_t>(clockScale_);
  return clockStart_ + (deadline - clockStart_ + scale - 1) / scale;
}

void TracedSystem::WaitForInput(std::uint64_t deadline) { real_->WaitForInput(RealTime(deadline)); }

void TracedSystem::PollEvents(std::vector<tk::Event>& out) {
  const std::size_t before = out.size();
  real_->PollEvents(out);
  if (onEvents) {
    onEvents(std::vector<tk::Event>(out.begin() + static_cast<std::ptrdiff_t>(before), out.end()));
  }
}

int TracedSystem::PopupMenu(tk::WindowId owner, const std::vector<tk::MenuEntry>& entries,
                            const MenuTurn& whileOpen) {
  const int answer = real_->PopupMenu(owner, entries, [&] {
    const std::uint64_t due = RealTime(whileOpen());
    if (!whileMenuOpen) return due;
    whileMenuOpen();
    // A desktop that plays the user wants turns of its own, timers or not.
    return std::min(due, real_->Milliseconds() + kUserTurnMs);
  });
  if (onMenu) onMenu(entries, answer);
  return answer;
}

void TracedSystem::Exit(int status) {
  real_->Exit(status);
  std::abort();  // the seam's Exit never returns; the compiler cannot know it of a call
}

}  // namespace parity
