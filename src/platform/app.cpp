#include "platform/app.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include "platform/controls.h"
#include "platform/display_scale.h"
#include "platform/every_tick.h"
#include "platform/form.h"
#include "platform/testing.h"
#include "platform/toolkit_state.h"
#include "platform/win_api.h"
#include "platform/window_system.h"

namespace tk {
namespace {

// The toolkit's singletons outlive every static form instance, which may still unload its
// form while the process exits; so they are made once and never destroyed.
std::unique_ptr<WindowSystem>& Installed() {
  static auto* system = new std::unique_ptr<WindowSystem>();
  return *system;
}

// The generator: a 24-bit linear congruential sequence, so that every draw is k / 2^24,
// exact in single precision and below 1.
struct Generator {
  std::uint32_t state = 0x50000;
  std::deque<float> script;
  std::uint64_t draws = 0;
  std::uint64_t reseeds = 0;
  std::int32_t scriptedTime = -1;
};
Generator& Gen() {
  static Generator g;
  return g;
}

constexpr std::uint32_t kMask24 = 0xFFFFFF;

}  // namespace

SANPO_EVERY_TICK WindowSystem& System() {
  if (!Installed()) {
    std::fputs("sanpo: no window system installed\n", stderr);
    std::exit(1);
  }
  return *Installed();
}
void InstallSystem(std::unique_ptr<WindowSystem> system) { Installed() = std::move(system); }
bool HasSystem() { return Installed() != nullptr; }

namespace detail {

SANPO_EVERY_TICK ToolkitState& State() {
  static auto* s = new ToolkitState();
  return *s;
}

SANPO_EVERY_TICK int Scale() { return std::max(1, System().Screen().scale); }

void ApplyScaleToAllForms() {
  for (FormInstanceBase* i : AllFormInstances()) {
    if (Form* f = i->Peek()) f->ApplyScale();
  }
}

SANPO_EVERY_TICK void FireDueTimers() {
  const std::uint64_t now = System().Milliseconds();
  const auto& timers = State().timers;
  // A due timer without a handler only takes its next time (the walker's runs every 50
  // ms for nothing); most pumps then find nothing else due, and copy no list.
  bool handled = false;
  for (Timer* t : timers) {
    if (!t->Due(now)) continue;
    if (t->HasHandler()) {
      handled = true;
    } else {
      t->Fire(now);
    }
  }
  if (!handled) return;
  // A handler may stop or destroy timers, so each is looked up again before it fires.
  const std::vector<Timer*> snapshot = timers;
  for (Timer* t : snapshot) {
    auto& live = State().timers;
    if (std::find(live.begin(), live.end(), t) == live.end()) continue;
    if (t->Due(now)) t->Fire(now);
  }
}

std::uint64_t NextTimerDue() {
  std::uint64_t due = kNoDeadline;
  for (const Timer* t : State().timers) {
    // A timer without a handler changes nothing when it fires: no reason to wake for it.
    if (t->Enabled() && t->Interval() > 0 && t->HasHandler()) due = std::min(due, t->DueAt());
  }
  return due;
}

SANPO_EVERY_TICK void PaintDirtyForms() {
  const std::vector<Form*> dirty = State().dirty;
  for (Form* f : dirty) f->PaintIfDirty();
}

SANPO_EVERY_TICK void FreeGraveyard() {
  std::vector<Form*> gone;
  gone.swap(State().graveyard);
  for (Form* f : gone) delete f;
}

int ProgramSystemMetric(int index, int (*device)(int)) {
  const int k = HasSystem() ? Scale() : 1;
  if (index == winapi::SM_CYCAPTION || index == winapi::SM_CYFULLSCREEN) {
    State().deviceGround = DeviceGround(device);
  }
  return LogicalSystemMetric(index, device, k);
}

SANPO_EVERY_TICK std::int32_t WindowShift(int k) { return GroundShift(State().deviceGround, k); }

void ForgetWindowRegion(WindowId id) {
  auto& st = State();
  auto it = st.windowRegion.find(id);
  if (it == st.windowRegion.end()) return;
  st.regions.Erase(it->second);
  st.windowRegion.erase(it);
}

SANPO_EVERY_TICK bool SendWindowRegion(WindowId id, const Region* logical) {
  if (logical == nullptr) return System().SetWindowRegion(id, nullptr);
  const int k = Scale();
  if (k == 1) return System().SetWindowRegion(id, logical);
  const Region device = ToDevice(*logical, k);
  return System().SetWindowRegion(id, &device);
}

void ResendWindowRegion(WindowId id) {
  auto& st = State();
  auto it = st.windowRegion.find(id);
  if (it == st.windowRegion.end()) return;
  if (const Region* region = st.regions.Find(it->second)) SendWindowRegion(id, region);
}

}  // namespace detail

SANPO_EVERY_TICK float ScreenObject::Width() const {
  const ScreenMetrics m = System().Screen();
  return static_cast<float>(ToLogical(m.widthPx, std::max(1, m.scale))) * kTwipsPerPixel;
}
float ScreenObject::Height() const {
  const ScreenMetrics m = System().Screen();
  return static_cast<float>(ToLogical(m.heightPx, std::max(1, m.scale))) * kTwipsPerPixel;
}
float ScreenObject::TwipsPerPixelX() const { return kTwipsPerPixel; }
float ScreenObject::TwipsPerPixelY() const { return kTwipsPerPixel; }

SANPO_EVERY_TICK void DoEvents() {
  detail::FreeGraveyard();
  detail::PaintDirtyForms();
  std::vector<Event> events;
  System().PollEvents(events);
  for (const Event& e : events) {
    if (e.type == EventType::WorkAreaChanged) {
      detail::State().workAreaChanged = true;
      continue;
    }
    if (e.type == EventType::ScaleChanged) {
      detail::ApplyScaleToAllForms();
      continue;
    }
    Form* form = FormOfWindow(e.window);
    if (form == nullptr) continue;  // its window went away before the event was served
    switch (e.type) {
      case EventType::MouseDown: {
        const int k = detail::Scale();
        form->Form_MouseDown(static_cast<std::int16_t>(e.button),
                             static_cast<std::int16_t>(e.shift),
                             static_cast<float>(ToLogical(e.x, k)) * kTwipsPerPixel,
                             static_cast<float>(ToLogical(e.y, k)) * kTwipsPerPixel);
        break;
      }
      case EventType::ButtonClick:
        form->ClickButton(e.control);
        break;
      case EventType::KeyEnter:
        form->PressDefaultButton();
        break;
      case EventType::KeyEscape:
        break;  // no form of this program has a cancel button
      case EventType::ScaleChanged:
        break;  // served above, for every form
      case EventType::FrameChanged:
        form->FrameChanged();
        break;
      case EventType::CloseBox: {
        bool cancel = form->Design().BorderStyle == 0;
        form->Form_QueryUnload(cancel);
        if (cancel) break;
        for (FormInstanceBase* i : AllFormInstances()) {
          if (i->Peek() == form) i->Unload();
        }
        break;
      }
      case EventType::WorkAreaChanged:
        break;  // taken above
    }
  }
  detail::FireDueTimers();
  detail::PaintDirtyForms();
}

SANPO_EVERY_TICK bool TakeWorkAreaChange() {
  const bool changed = detail::State().workAreaChanged;
  detail::State().workAreaChanged = false;
  return changed;
}

void WaitForEvent(std::uint32_t turnMs) {
  detail::PaintDirtyForms();
  const std::uint64_t due = detail::NextTimerDue();
  if (due == kNoDeadline) {
    System().Sleep(turnMs);  // nothing would ever come due: a plain turn
  } else {
    System().WaitForInput(due);
  }
}

namespace {
std::string& LastMessage() {
  static auto* text = new std::string();
  return *text;
}
}  // namespace

ProgramEnded::ProgramEnded(int s) : status(s), text("the program ended with status ") {
  text += std::to_string(s);
  if (!LastMessage().empty()) text += " after the message \"" + LastMessage() + "\"";
  LastMessage().clear();  // the next program's end starts afresh
}

void MsgBox(std::string_view text) {
  LastMessage() = text;
  detail::PaintDirtyForms();
  System().MessageBox(text);
}

void End(int status) {
  for (FormInstanceBase* i : AllFormInstances()) {
    if (Form* f = i->Peek()) f->DestroyWindowNow();
  }
  System().Exit(status);
  std::abort();  // a window system's Exit never returns
}

void RaiseError(int number, std::string_view description) {
  std::string text = "Run-time error '" + std::to_string(number) + "':\n\n";
  text += description;
  MsgBox(text);
  End(1);
}

void Randomize() {
  Generator& g = Gen();
  ++g.reseeds;
  // The clock's milliseconds and the time of day, folded into 24 bits and mixed with the
  // present state, so that two reseeds within one clock tick still part ways.
  const auto hires =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  std::uint64_t x = System().Milliseconds() * 0x9E3779B97F4A7C15ull ^ hires ^
                    (std::uint64_t(System().SecondsOfDay()) << 20);
  x ^= x >> 29;
  x *= 0xBF58476D1CE4E5B9ull;
  x ^= x >> 32;
  g.state = (g.state ^ static_cast<std::uint32_t>(x)) & kMask24;
}

SANPO_EVERY_TICK float Rnd() {
  Generator& g = Gen();
  ++g.draws;
  if (!g.script.empty()) {
    const float r = g.script.front();
    g.script.pop_front();
    return r;
  }
  g.state = (g.state * 1140671485u + 12820163u) & kMask24;
  return static_cast<float>(g.state) / 16777216.0f;
}

std::string TimeText() {
  const std::int32_t scripted = Gen().scriptedTime;
  std::int32_t s = scripted >= 0 ? scripted : System().SecondsOfDay();
  s = ((s % 86400) + 86400) % 86400;
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 3600, s / 60 % 60, s % 60);
  return buf;
}

Color RGB(int red, int green, int blue) {
  return static_cast<Color>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}

Color ResolveColor(Color c) {
  if ((c & 0x80000000u) == 0) return c;
  switch (c & 0xFF) {
    case 0x05:
      return 0xFFFFFF;  // window background
    case 0x0F:
      return 0xF0F0F0;  // button face
    default:
      return 0x000000;  // window text, button text
  }
}

namespace testing {

void ScriptRandom(std::vector<float> values) {
  Gen().script.insert(Gen().script.end(), values.begin(), values.end());
}
void ScriptOneDraw(float value) { Gen().script.push_back(value); }
std::size_t ScriptedRandomLeft() { return Gen().script.size(); }
std::uint64_t RandomDraws() { return Gen().draws; }
std::uint64_t Reseeds() { return Gen().reseeds; }
void ScriptTimeOfDay(std::int32_t secondsOfDay) { Gen().scriptedTime = secondsOfDay; }
void RefuseRegionBuilds(int count) { detail::State().refusedRegionBuilds = count; }

void Reset(std::unique_ptr<WindowSystem> system) {
  for (FormInstanceBase* i : AllFormInstances()) i->Unload();
  detail::FreeGraveyard();
  auto& st = detail::State();
  st.regions.clear();
  st.decoded.clear();
  st.windowRegion.clear();
  st.dirty.clear();
  st.workAreaChanged = false;
  st.deviceGround = 0;
  st.refusedRegionBuilds = 0;
  Gen() = Generator{};
  InstallSystem(std::move(system));
}

std::size_t LiveTimers() { return detail::State().timers.size(); }
std::size_t LiveRegions() { return detail::State().regions.size(); }
std::size_t LoadedForms() {
  return static_cast<std::size_t>(std::count_if(AllFormInstances().begin(),
                                                AllFormInstances().end(),
                                                [](FormInstanceBase* i) { return i->Loaded(); }));
}

}  // namespace testing
}  // namespace tk
