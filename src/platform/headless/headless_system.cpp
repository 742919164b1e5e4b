/*
 * Simulates a window system in memory, on a clock that moves only when a call moves it. Tests
 * queue input and change settings; WaitForInput jumps the clock to the next due moment, and
 * PollEvents then turns what is due into events, choosing the target of a press or key at that
 * moment from the state in windows_. Sleep, WaitForInput and PopupMenu all move time through
 * Advance, so the observer hears of each step. Paint stores the scene that later presses are
 * matched against.
 */
#include "platform/headless/headless_system.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/display_scale.h"
#include "platform/win_api.h"

namespace headless {

HeadlessSystem::HeadlessSystem(Config config) : config_(config) {}

// config_ changes at once, so Screen() gives the new size before the program has polled the event.
// Several changes before one poll collapse into a single WorkAreaChanged, because only a flag is
// kept.
void HeadlessSystem::SetScreen(std::int32_t widthPx, std::int32_t heightPx) {
  config_.widthPx = widthPx;
  config_.heightPx = heightPx;
  workAreaChanged_ = true;
}

void HeadlessSystem::SetWorkAreaBottom(std::int32_t px) {
  config_.workAreaBottomPx = px;
  workAreaChanged_ = true;
}

void HeadlessSystem::SetScale(int scale) {
  config_.scale = scale;
  tk::Event e;
  e.type = tk::EventType::ScaleChanged;
  scheduled_.push_back({now_, e, false});
}

void HeadlessSystem::ScheduleMouseDown(std::uint64_t at, std::int32_t x, std::int32_t y, int button,
                                       int shift) {
  tk::Event e;
  e.type = tk::EventType::MouseDown;
  e.button = button;
  e.shift = shift;
  e.x = x;
  e.y = y;
  scheduled_.push_back({at, e, true});
}

void HeadlessSystem::ScheduleKey(std::uint64_t at, tk::EventType key) {
  tk::Event e;
  e.type = key;
  scheduled_.push_back({at, e, false});
}

void HeadlessSystem::ScheduleClose(std::uint64_t at, tk::WindowId window) {
  tk::Event e;
  e.type = tk::EventType::CloseBox;
  e.window = window;
  scheduled_.push_back({at, e, false});
}

void HeadlessSystem::ScriptMenu(int pick, std::uint32_t holdMs) {
  menuScript_.emplace_back(pick, holdMs);
}

const Window* HeadlessSystem::Find(tk::WindowId id) const {
  auto it = windows_.find(id);
  return it == windows_.end() ? nullptr : &it->second;
}

tk::WindowId HeadlessSystem::WindowAt(std::int32_t x, std::int32_t y) const {
  const Window* best = nullptr;
  for (const auto& [id, w] : windows_) {
    if (!w.visible || !w.outer.Contains(x, y)) continue;
    // A region is relative to the window's own top left corner, so the screen point is shifted
    // before the test. A pixel outside the region falls through to the window below.
    if (w.region && !w.region->Contains(x - w.outer.left, y - w.outer.top)) continue;
    if (best == nullptr || w.stacking > best->stacking) best = &w;
  }
  return best == nullptr ? 0 : best->id;
}

tk::ScreenMetrics HeadlessSystem::Screen() {
  return {config_.widthPx, config_.heightPx, config_.scale};
}

int HeadlessSystem::SystemMetric(int index) {
  return tk::DeviceMetricFromWorkArea(index, config_.workAreaBottomPx, config_.captionPx);
}

// Ids count up from 1 and are not reused, which leaves 0 free to mean no window. A new window
// stays hidden, with stacking 0, until SetVisible shows it.
tk::WindowId HeadlessSystem::CreateWindow(const tk::WindowSpec& spec) {
  Window w;
  w.id = nextId_++;
  w.spec = spec;
  windows_[w.id] = std::move(w);
  return nextId_ - 1;
}

void HeadlessSystem::DestroyWindow(tk::WindowId id) { windows_.erase(id); }

void* HeadlessSystem::NativeHandle(tk::WindowId id) {
  return reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
}

tk::FrameInsets HeadlessSystem::Insets(tk::WindowKind kind) { return FrameOf(kind); }

tk::FrameInsets HeadlessSystem::FrameOf(tk::WindowKind kind) const {
  if (kind == tk::WindowKind::Borderless) return {};
  const std::int32_t border = 3 * config_.scale;
  return {border, border + config_.captionPx, border, border};  // with its caption bar
}

void HeadlessSystem::SetWindowRect(tk::WindowId id, const tk::PixelRect& outer) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.outer = outer;
}

void HeadlessSystem::SetVisible(tk::WindowId id, bool visible) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return;
  if (visible) it->second.stacking = nextStacking_++;  // shown windows come to the top
  it->second.visible = visible;
}

bool HeadlessSystem::SetWindowRegion(tk::WindowId id, const tk::Region* region) {
  auto it = windows_.find(id);
  if (it == windows_.end()) return false;
  // A refusal is used up only by a window that exists, and it leaves both the old outline and
  // regionChanges as they were.
  if (refuseSets_ > 0) {
    --refuseSets_;
    return false;
  }
  if (region) {
    it->second.region = *region;
  } else {
    it->second.region.reset();
  }
  ++it->second.regionChanges;
  return true;
}

void HeadlessSystem::Paint(tk::WindowId id, const tk::Scene& scene) {
  if (auto it = windows_.find(id); it != windows_.end()) it->second.scene = scene;
}

bool IsWide(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
         (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
}

// A 9-point font is 180 twips, which at 96 dots per inch (15 twips a pixel) is 12 pixels. The
// display scale plays no part.
float EmPixels(const tk::FontSpec& font) {
  return font.sizePt * 20.0f / tk::kTwipsPerPixel;  // 20 twips to a point
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + static_cast<std::size_t>(len) > s.size()) {
      out.push_back(0xFFFD);  // a broken sequence stands for one replacement character
      ++i;
      continue;
    }
    // The mask strips the length bits from the lead byte, and each further byte adds six bits. For
    // E2 82 AC, 0xE2 & 0x0F is 2, then come 0x82 and 0x20AC.
    char32_t c = len == 1 ? b : b & (0x7F >> len);
    for (int k = 1; k < len; ++k) c = c << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
    out.push_back(c);
    i += static_cast<std::size_t>(len);
  }
  return out;
}

float HeadlessSystem::TextWidthPx(const tk::FontSpec& font, std::string_view utf8) {
  const float em = EmPixels(font);
  float w = 0;
  for (char32_t c : DecodeUtf8(utf8)) w += IsWide(c) ? em : em / 2;
  return w;
}

float HeadlessSystem::TextHeightPx(const tk::FontSpec& font) { return EmPixels(font); }

void HeadlessSystem::Advance(std::uint64_t ms) {
  now_ += ms;
  if (observer_) observer_(now_);
}

void HeadlessSystem::Sleep(std::uint32_t ms) {
  ++sleepCalls_;
  slept_ += ms;
  Advance(ms);
}

void HeadlessSystem::WaitForInput(std::uint64_t deadline) {
  ++waits_;
  if (workAreaChanged_) return;  // heard at the next poll
  std::uint64_t until = deadline;
  // The list is sorted only when polled, so the whole of it is searched. At time 100 with a
  // deadline of 500 and a press at 250, the clock moves by 150.
  for (const Scheduled& s : scheduled_) until = std::min(until, s.at);
  // Nothing scheduled and no deadline: a real desktop would wait for ever; this one, whose
  // input is all scripted, would only hang its test.
  if (until == tk::kNoDeadline || until <= now_) return;
  Advance(until - now_);
}

// From the default start at noon, 12 hours of virtual time make 43200 + 43200 = 86400, which wraps
// to 0.
std::int32_t HeadlessSystem::SecondsOfDay() {
  return static_cast<std::int32_t>((config_.secondsOfDay + now_ / 1000) % 86400);
}

tk::WindowId HeadlessSystem::ActiveDialog() const {
  const Window* best = nullptr;
  for (const auto& [id, w] : windows_) {
    if (w.visible && w.spec.kind == tk::WindowKind::FixedDialog &&
        (best == nullptr || w.stacking > best->stacking)) {
      best = &w;
    }
  }
  return best == nullptr ? 0 : best->id;
}

void HeadlessSystem::PollEvents(std::vector<tk::Event>& out) {
  if (workAreaChanged_) {
    tk::Event e;
    e.type = tk::EventType::WorkAreaChanged;
    out.push_back(e);
    workAreaChanged_ = false;
  }
  // Inputs scheduled for the same time keep the order in which they were scheduled.
  std::stable_sort(scheduled_.begin(), scheduled_.end(),
                   [](const Scheduled& a, const Scheduled& b) { return a.at < b.at; });
  std::size_t taken = 0;
  // Entries skipped by continue still count as taken, so an input with no target is dropped along
  // with the delivered ones, not retried at the next poll.
  for (; taken < scheduled_.size() && scheduled_[taken].at <= now_; ++taken) {
    Scheduled s = scheduled_[taken];
    if (s.screenPoint) {
      const tk::WindowId id = WindowAt(s.event.x, s.event.y);
      if (id == 0) continue;  // a press on the desktop itself
      const Window& w = windows_.at(id);
      const tk::FrameInsets in = Insets(w.spec.kind);
      s.event.window = id;
      // From screen to client coordinates: with the outer left at 100 and a left inset of 3, a
      // press at 110 becomes 7, and one on the border at 101 becomes -2.
      s.event.x -= w.outer.left + in.left;
      s.event.y -= w.outer.top + in.top;
      tk::PressOnSceneButton(s.event, w.scene);
    } else if (s.event.type == tk::EventType::KeyEnter ||
               s.event.type == tk::EventType::KeyEscape) {
      s.event.window = ActiveDialog();
      if (s.event.window == 0) continue;
    }
    out.push_back(s.event);
  }
  scheduled_.erase(scheduled_.begin(), scheduled_.begin() + static_cast<std::ptrdiff_t>(taken));
}

int HeadlessSystem::PopupMenu(tk::WindowId, const std::vector<tk::MenuEntry>& entries,
                              const MenuTurn& whileOpen) {
  MenuRecord record;
  record.openedAt = now_;
  for (const tk::MenuEntry& e : entries) record.captions.push_back(e.separator ? "-" : e.caption);
  int pick = -1;
  std::uint32_t hold = 0;
  if (!menuScript_.empty()) {
    std::tie(pick, hold) = menuScript_.front();
    menuScript_.pop_front();
  }
  // The menu waits as a real one does: until its turn asks to be called again, for at
  // most the scripted hold.
  const std::uint64_t close = now_ + hold;
  // Called once even when the hold is 0 and the loop below does not run.
  std::uint64_t due = whileOpen();
  while (now_ < close) {
    // Each step is at least one millisecond, so a due time already past cannot stall the loop, and
    // it stops at close. With close at 100 and due at 40, the clock goes from 0 to 40; if due
    // stays 40, the next stop is 41.
    Advance(std::min(close, std::max(due, now_ + 1)) - now_);
    due = whileOpen();
  }
  record.pick = pick;
  menus_.push_back(record);
  return pick;
}

void HeadlessSystem::MessageBox(std::string_view text) { messages_.emplace_back(text); }

void HeadlessSystem::Exit(int status) {
  windows_.clear();
  // Stored before the throw, so ExitStatus() still answers once the stack has unwound to whoever
  // catches ProgramEnded.
  exitStatus_ = status;
  throw tk::ProgramEnded{status};
}

}  // namespace headless
