/*
 * Plays scenario runs on a desktop and appends what it shows to one list of lines. For a run, a
 * TracedSystem is put under the program with callbacks into the RunTracer, the random draws and
 * time of day are scripted, and a loop pumps events and steps the walker. NoteTick writes the line
 * that closes a tick; the callbacks write theirs in the middle of a pump, so lines stand in the
 * order things happened. The last look at the walker is kept, because the next press is aimed by
 * it.
 */
#include "trace_run.h"

#include <algorithm>
#include <sstream>

#include "balloon/frmC.h"
#include "balloon/frmL.h"
#include "balloon/frmR.h"
#include "balloon/mod_RGN_pop.h"
#include "platform/app.h"
#include "platform/numbers.h"
#include "platform/testing.h"
#include "platform/win_api.h"
#include "support/program_state.h"
#include "trace_text.h"
#include "traced_system.h"
#include "walker/frmWalker.h"
#include "walker/mod_Sub.h"

namespace parity {
namespace {

const char* EventName(tk::EventType type) {
  switch (type) {
    case tk::EventType::MouseDown:
      return "mouse-down";
    case tk::EventType::ButtonClick:
      return "button-click";
    case tk::EventType::KeyEnter:
      return "enter";
    case tk::EventType::KeyEscape:
      return "escape";
    case tk::EventType::CloseBox:
      return "close-box";
    case tk::EventType::WorkAreaChanged:
      return "work-area";
    case tk::EventType::ScaleChanged:
      return "scale-changed";
    case tk::EventType::FrameChanged:
      return "frame-changed";
  }
  return "?";
}

// The middle of the outline's largest band: a pixel of the figure, on the screen.
std::pair<std::int32_t, std::int32_t> InsideOf(const Seen& walker) {
  // The middle of a band lies on the figure, which the middle of the whole window need not. A band
  // from 10 to 15 in a window at 100 gives x = 100 + 25 / 2 = 112. Among equal areas the first
  // band wins.
  const auto largest = std::max_element(
      walker.outline.begin(), walker.outline.end(),
      [](const tk::PixelRect& a, const tk::PixelRect& b) { return a.Area() < b.Area(); });
  if (largest == walker.outline.end()) return {walker.rect.left, walker.rect.top};
  return {walker.rect.left + (largest->left + largest->right) / 2,
          walker.rect.top + (largest->top + largest->bottom) / 2};
}

class RunTracer {
 public:
  RunTracer(Desktop& desktop, const WalkerRun& run, Lines& out)
      : desktop_(desktop), run_(run), out_(out) {}

  void Go() {
    // The callbacks are set before the system is moved into program_state, and they hold `this`,
    // so they must not be called once this tracer is gone.
    auto traced = std::make_unique<TracedSystem>(desktop_.Open(), desktop_.ClockScale());
    traced->onEvents = [this](const std::vector<tk::Event>& events) { Polled(events); };
    traced->onPaint = [this](tk::WindowId id, const tk::Scene& scene) { Painted(id, scene); };
    traced->whileMenuOpen = [this] { desktop_.WhileMenuOpen(); };
    traced->onMenu = [this](const std::vector<tk::MenuEntry>& entries, int answer) {
      MenuClosed(entries, answer);
    };
    program_state::Fresh(std::move(traced));

    const ScreenSetup screen = ScreenOf(tk::System());
    const int ticks = TicksOf(run_, screen);
    const int menuTick = MenuTickOf(run_, screen);
    tk::testing::ScriptRandom(DrawsOf(run_, ticks));
    tk::testing::ScriptTimeOfDay(kTimeOfDay);
    StartUp();
    NoteTick();
    // Tick 0 is the line written after start-up. The counter is a member because the callbacks
    // stamp their lines with it during DoEvents and WalkStep.
    for (tick_ = 1; tick_ <= ticks; ++tick_) {
      if (tick_ == menuTick) Press();
      // Cleared per tick: a balloon that stays up through many pumps of one WalkStep gets one
      // line.
      balloonNoted_ = false;
      tk::DoEvents();
      mod_Sub::WalkStep();
      NoteTick();
    }
    // Runs that look alike but used a different number of draws still part at this line.
    out_.push_back("end: " + std::to_string(tk::testing::ScriptedRandomLeft()) +
                   " scripted draws left");
    tk::testing::Reset(nullptr);
  }

 private:
  // Main's start-up: the first use loads the walker, then the talk limit, then Show.
  void StartUp() {
    program_state::StartLikeMain();

    const tk::ScreenMetrics screen = tk::System().Screen();
    std::ostringstream head;
    head << "run " << run_.name << ": screen " << screen.widthPx << 'x' << screen.heightPx << ", "
         << tk::Screen.TwipsPerPixelX() << " twips a pixel, baseline "
         << winapi::GetSystemMetrics(winapi::SM_CYFULLSCREEN) +
                winapi::GetSystemMetrics(winapi::SM_CYCAPTION);
    if (screen.scale != 1) head << ", scale " << screen.scale;
    out_.push_back(head.str());
    std::ostringstream start;
    start << "start: figure " << (mod_Sub::FigureBase == 0 ? 'A' : 'B') << ", speed "
          << mod_Sub::Speed << ", tick " << frmWalker->TimerInterval << " ms, talk limit "
          << mod_Sub::TalkLimit;
    out_.push_back(start.str());
  }

  // Appended rather than prefixed: GCC 12 at -O3 misreads a literal + temporary string as
  // an overlapping copy (-Wrestrict).
  std::string At() const {
    std::string at = "t";
    at += std::to_string(tick_);
    at += ' ';
    return at;
  }

  std::string NameOf(tk::WindowId id) const {
    const std::pair<tk::FormInstanceBase*, const char*> forms[] = {
        {&frmWalker, "walker"}, {&frmL, "left-cap"}, {&frmC, "strip"}, {&frmR, "right-cap"}};
    for (const auto& [form, name] : forms) {
      if (form->Peek() != nullptr && form->Peek()->Window() == id) return name;
    }
    return "window " + std::to_string(id);
  }

  // Which of the program's windows show: W, L, C, R, or '-' for each that does not.
  std::string ShownFlags() {
    // Uses the walker_ of the latest look, so NoteTick must renew it first; the balloon's windows
    // are asked for now.
    std::string flags(1, walker_.visible ? 'W' : '-');
    const std::pair<tk::FormInstanceBase*, char> balloon[] = {
        {&frmL, 'L'}, {&frmC, 'C'}, {&frmR, 'R'}};
    for (const auto& [form, letter] : balloon) {
      const tk::Form* f = form->Peek();
      flags += f != nullptr && desktop_.Shown(f->Window()) ? letter : '-';
    }
    return flags;
  }

  void NoteTick() {
    desktop_.Settle();
    // 40 marks a negative speed: base 0 and frame 3 read 3 at speed 5 and 43 at speed -5.
    const std::int32_t frame =
        mod_Sub::FigureBase + mod_Sub::FrameNo + (mod_Sub::Speed < 0 ? 40 : 0);
    walker_ = desktop_.Look(frmWalker->Window());
    out_.push_back(At() + "frame " + std::to_string(frame) + " walker " + Text(walker_.rect) + ' ' +
                   Text(walker_.outline) + " shown " + ShownFlags());
  }

  void Press() {
    const auto [x, y] = InsideOf(walker_);
    out_.push_back(At() + "press right at " + std::to_string(x) + ',' + std::to_string(y));
    desktop_.PressRight(x, y);
  }

  // What the strip prints, as the toolkit hands it over: the phrase, for reading the trace.
  void Painted(tk::WindowId id, const tk::Scene& scene) {
    const tk::Form* strip = frmC.Peek();
    if (strip == nullptr || strip->Window() != id) return;
    // Replaced at each paint of the strip, so the balloon's line quotes the latest scene, its
    // texts joined in order.
    stripText_.clear();
    for (const tk::SceneText& t : scene.texts) stripText_ += t.text;
  }

  void Polled(const std::vector<tk::Event>& events) {
    for (const tk::Event& e : events) {
      std::ostringstream line;
      line << At() << "event " << EventName(e.type) << ' ' << NameOf(e.window) << " button "
           << e.button << " shift " << e.shift << " at " << e.x << ',' << e.y;
      out_.push_back(line.str());
    }
    // The walker stands still in WalkStep while its balloon shows, pumping: the first pump
    // after the balloon came up looks at it.
    auto* walker = static_cast<FrmWalker*>(frmWalker.Peek());
    const tk::Form* strip = frmC.Peek();
    // A stopped timer is the sign that the walker stands still; with the strip visible as well,
    // the balloon is up.
    if (balloonNoted_ || walker == nullptr || walker->timerEnabled || strip == nullptr ||
        !strip->Visible()) {
      return;
    }
    balloonNoted_ = true;
    desktop_.Settle();
    std::string line = At() + "balloon \"" + stripText_ + '"';
    const std::pair<tk::FormInstanceBase*, const char*> parts[] = {
        {&frmL, "left-cap"}, {&frmC, "strip"}, {&frmR, "right-cap"}};
    for (const auto& [form, name] : parts) {
      const Seen seen = desktop_.Look(form->Peek()->Window());
      const tk::PixelRect& r = seen.rect;
      line += std::string(" ") + name + ' ' + Text(r) + ' ' +
              Text(BandedWithin(seen.outline, r.right - r.left, r.bottom - r.top)) +
              (seen.visible ? " shown" : " hidden");
    }
    out_.push_back(line);
  }

  // Captions are joined by bars, with a dash for a separator: "menu A|-|B seen, answered 2".
  // TakeMenuSeen reports on the time since its last call, so it is asked once per menu.
  void MenuClosed(const std::vector<tk::MenuEntry>& entries, int answer) {
    std::string line = At() + "menu ";
    for (std::size_t i = 0; i < entries.size(); ++i) {
      line += (i > 0 ? "|" : "") + (entries[i].separator ? std::string("-") : entries[i].caption);
    }
    line += desktop_.TakeMenuSeen() ? " seen" : " never seen";
    out_.push_back(line + ", answered " + std::to_string(answer));
  }

  Desktop& desktop_;
  const WalkerRun& run_;
  Lines& out_;
  int tick_ = 0;
  bool balloonNoted_ = false;
  Seen walker_;
  std::string stripText_;
};

}  // namespace

ScreenSetup ScreenOf(tk::WindowSystem& system) {
  const tk::ScreenMetrics m = system.Screen();
  const int caption = system.SystemMetric(winapi::SM_CYCAPTION);
  // The full-screen client height leaves out the caption, so adding it gives the baseline that
  // StartUp prints: 709 and 19 make 728.
  return {m.widthPx, m.heightPx, m.scale, system.SystemMetric(winapi::SM_CYFULLSCREEN) + caption,
          caption};
}

std::vector<std::string> Trace(Desktop& desktop) {
  Lines out;
  // A new tracer for each run starts its tick count, balloon flag and strip text afresh, while the
  // lines go on in the same list.
  for (const WalkerRun& run : Runs()) RunTracer(desktop, run, out).Go();
  return out;
}

}  // namespace parity
