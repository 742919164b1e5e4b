// The sanpo program under a minute of input: presses of every button, wheel included,
// with and without modifiers, on the walker, just beside its outline and on its balloon;
// its menu opened and dismissed and its version box opened and closed over and over.
// Meanwhile it keeps walking, nothing it shows goes wrong, it answers at the end, and the
// server holds no more for it than in its first seconds.
#include <gtest/gtest.h>  // first: Xlib's macros would break its headers

#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "observer.h"
#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"
#include "support/child_process.h"
#include "support/record_rects.h"
#include "test_display.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using tk::PixelRect;

constexpr auto kStorm = std::chrono::seconds(60);
constexpr int kPressesPerButton = 2000;
constexpr long kRoundsEachWay = 20;  // menus dismissed and version boxes closed, each way
constexpr auto kStormAtMost = std::chrono::seconds(200);
constexpr int kBurst = 16;
constexpr long kScreenWidth = 1024, kPanelTop = 700;
constexpr std::array<unsigned, 5> kButtons = {1, 2, 3, 4, 5};

struct Modifier {
  const char* name;
  std::vector<unsigned long> keys;
  unsigned mask;
};
const std::vector<Modifier> kModifiers = {
    {"none", {}, 0},
    {"Shift", {XK_Shift_L}, ShiftMask},
    {"Control", {XK_Control_L}, ControlMask},
    {"Mod1", {XK_Alt_L}, Mod1Mask},
    {"all three", {XK_Shift_L, XK_Control_L, XK_Alt_L}, ShiftMask | ControlMask | Mod1Mask}};

// The program's windows come and go while the test looks at them: a window gone between
// two questions is no error of anybody's, so errors of the looking connection pass.
int LetPass(Display*, XErrorEvent*) { return 0; }

std::string Describe(const std::map<std::string, long>& byType) {
  std::ostringstream out;
  for (const auto& [type, count] : byType) out << type << " " << count << "; ";
  return out.str();
}

void Nap(int ms) { std::this_thread::sleep_for(milliseconds(ms)); }
long Ms(Clock::duration d) { return std::chrono::duration_cast<milliseconds>(d).count(); }

// What the server shows of the program at one moment.
struct Look {
  int frame = -1;  // the walker's outline as one of its figure's twenty frames; -1: none
  PixelRect walker{};
  std::vector<PixelRect> outline;  // in the walker window
  std::optional<PixelRect> menu, box;
  std::vector<PixelRect> balloon;  // the balloon's windows that are on screen
  ::Window menuId = 0, boxId = 0;
  long imageBytes = 0;  // one 32-bit image of each of its windows' size, shown or not
  bool Held() const { return menu || !balloon.empty(); }
};

// Looks at the program again and again, and keeps what the looks add up to: the ticks
// the walker took, its longest still spells, the menus, boxes and balloons that showed.
class Watch {
 public:
  Watch(x11test::Observer& eye, ::Window walker) : eye_(eye), d_(eye.display()), walker_(walker) {
    int n = 0;
    XResClient* clients = nullptr;
    XResQueryClients(d_, &n, &clients);
    for (int i = 0; i < n; ++i) {
      if ((walker & ~clients[i].resource_mask) == clients[i].resource_base) {
        base_ = clients[i].resource_base, mask_ = clients[i].resource_mask;
      }
    }
    if (clients != nullptr) XFree(clients);
    mod_RGN_Data::LoadFrames();
    for (int k = 0; k < 80; ++k) frames_.push_back(FrameOutline(k));
  }

  const Look& Sample() {
    Look look;
    ::Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    XQueryTree(d_, eye_.Root(), &root, &parent, &children, &n);
    for (unsigned i = 0; i < n; ++i) {
      if ((children[i] & ~mask_) != base_) continue;  // another client's
      XWindowAttributes a{};
      if (!XGetWindowAttributes(d_, children[i], &a)) continue;  // just destroyed
      look.imageBytes += 4L * a.width * a.height;
      const PixelRect r{a.x, a.y, a.x + a.width, a.y + a.height};
      const bool shown = a.map_state == IsViewable;
      const std::string& name = NameOf(children[i]);
      if (children[i] == walker_) {
        look.walker = r;
      } else if (shown && name == "sanpo menu") {
        look.menu = r, look.menuId = children[i];
      } else if (shown && name == "バージョン情報") {
        look.box = r, look.boxId = children[i];
      } else if (shown && (name == "LEFT" || name == "CENTER" || name == "RIGHT")) {
        look.balloon.push_back(r);
      }
    }
    if (children != nullptr) XFree(children);
    look.outline = eye_.Outline(walker_, ShapeBounding);
    look.frame = FrameOf(look.outline);
    Count(look);
    last_ = std::move(look);
    return last_;
  }
  const Look& Last() const { return last_; }

  struct Resources {
    std::map<std::string, long> byType;
    unsigned long pixmapBytes = 0;
    long imageBytes = 0;     // of its windows at that moment
    int balloonsBefore = 0;  // balloons seen until then
    long seconds = 0;        // into the run
  };
  Resources Held(Clock::time_point start) {
    Resources r;
    eye_.Sync();
    r.byType = eye_.ResourcesOf(walker_);
    XResQueryClientPixmapBytes(d_, base_, &r.pixmapBytes);
    r.imageBytes = Sample().imageBytes;
    r.balloonsBefore = balloons;
    r.seconds = std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - start).count();
    return r;
  }

  long ticks = 0;
  long samples = 0, strangeOutlines = 0, offThePanel = 0;
  Clock::duration longestFreeStill{}, longestHeldStill{};
  std::set<::Window> menus, boxes;
  int balloons = 0;

 private:
  static std::vector<PixelRect> FrameOutline(int index) {
    return x11test::Banded(record_rects::RectsOf(mod_RGN_Proc::FrameRgn[index]));
  }
  // The frame within the walker's own twenty (one figure, one direction: fixed for a run).
  int FrameOf(const std::vector<PixelRect>& outline) {
    for (int k = 0; k < 80; ++k) {
      if (outline != frames_[static_cast<std::size_t>(k)]) continue;
      if (group_ < 0) group_ = k / 20;
      if (k / 20 == group_) return k % 20;
    }
    return -1;
  }
  const std::string& NameOf(::Window w) {
    auto it = names_.find(w);
    if (it == names_.end()) it = names_.emplace(w, eye_.Utf8(w, "_NET_WM_NAME")).first;
    return it->second;
  }
  void Count(const Look& look) {
    const Clock::time_point now = Clock::now();
    ++samples;
    if (look.frame < 0) ++strangeOutlines;
    if (look.walker.bottom != kPanelTop) ++offThePanel;
    if (look.menu) menus.insert(look.menuId);
    if (look.box) boxes.insert(look.boxId);
    if (!look.balloon.empty() && last_.balloon.empty()) ++balloons;
    const bool moved = look.frame != last_.frame || look.walker.left != last_.walker.left;
    if (samples == 1 || moved) {
      if (samples > 1) {
        Clock::duration& longest = spellHeld_ ? longestHeldStill : longestFreeStill;
        longest = std::max(longest, now - spellStart_);
        if (look.frame >= 0 && last_.frame >= 0) ticks += (look.frame - last_.frame + 20) % 20;
      }
      spellStart_ = now;
      spellHeld_ = look.Held();
    } else {
      spellHeld_ = spellHeld_ || look.Held();
    }
  }

  x11test::Observer& eye_;
  Display* d_;
  ::Window walker_;
  XID base_ = 0, mask_ = 0;
  std::vector<std::vector<PixelRect>> frames_;
  std::map<::Window, std::string> names_;
  int group_ = -1;
  Look last_;
  Clock::time_point spellStart_{};
  bool spellHeld_ = false;
};

enum class Target { Figure, Beside, Balloon };

class InputStormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previousHandler_ = XSetErrorHandler(LetPass);
    eye.SetRootCardinals("_NET_WORKAREA", {0, 0, kScreenWidth, kPanelTop});
  }
  void TearDown() override {
    eye.DeleteRootProperty("_NET_WORKAREA");
    XSetErrorHandler(previousHandler_);
  }

  const Look& Sample() { return watch->Sample(); }
  // Samples for `ms` while the program goes on by itself.
  void Wait(int ms) {
    const auto end = Clock::now() + milliseconds(ms);
    while (Clock::now() < end) Sample(), Nap(2);
  }
  template <class Done>
  bool WaitFor(int ms, Done done) {
    const auto end = Clock::now() + milliseconds(ms);
    do {
      if (done(Sample())) return true;
      Nap(2);
    } while (Clock::now() < end);
    return false;
  }

  // A point of the screen for a press: on the figure, one pixel outside its outline
  // (left or right of a band, or above the top one), or inside a window of the balloon.
  std::optional<std::pair<int, int>> PointFor(Target target, unsigned k) {
    const Look& l = watch->Last();
    const std::vector<PixelRect>& bands = l.outline;
    std::optional<std::pair<int, int>> p;
    if (target == Target::Balloon && !l.balloon.empty()) {
      const PixelRect& w = l.balloon[k % l.balloon.size()];
      p = {(w.left + w.right) / 2, (w.top + w.bottom) / 2};
    } else if (!bands.empty()) {
      const PixelRect& b = bands[k % bands.size()];
      const int x = l.walker.left, y = l.walker.top;
      if (target == Target::Figure) {
        p = {x + (b.left + b.right) / 2, y + (b.top + b.bottom) / 2};
      } else if (k % 3 == 0) {
        p = {x + b.left - 1, y + (b.top + b.bottom) / 2};
      } else if (k % 3 == 1) {
        p = {x + b.right, y + (b.top + b.bottom) / 2};
      } else {
        p = {x + (bands.front().left + bands.front().right) / 2, y + bands.front().top - 1};
      }
    }
    if (p && (p->first < 0 || p->first >= kScreenWidth)) p.reset();  // walking off the edge
    return p;
  }

  // A right press may open the menu, unless it is on the balloon: its windows take no
  // menu, and they stand beside the walker, which waits while they show.
  void Press(unsigned button, const Modifier& m, std::pair<int, int> at, bool onBalloon) {
    for (unsigned long key : m.keys) eye.Hold(key, true);
    eye.Click(at.first, at.second, button);
    for (auto key = m.keys.rbegin(); key != m.keys.rend(); ++key) eye.Hold(*key, false);
    ++presses[button];
    if (button == 3 && !onBalloon) rightPending_ = true;
  }

  // `count` presses of `button`, modifiers and places taken in turn; on the balloon's
  // windows alone while one shows.
  void Burst(unsigned button, int count = kBurst) {
    if (button == 1 && rightPending_) Settle();  // a left release must not pick a menu entry
    for (int i = 0; i < count; ++i) {
      const bool balloon = !watch->Last().balloon.empty();
      const auto target = balloon ? Target::Balloon : static_cast<Target>(turn_ % 2);
      const std::optional<std::pair<int, int>> at = PointFor(target, turn_ / 2);
      const Modifier& m = kModifiers[turn_ % kModifiers.size()];
      ++turn_;
      if (!at) {
        Wait(20);  // the walker is off the screen's edge for a moment
        continue;
      }
      ++byTarget[static_cast<std::size_t>(target)];
      Press(button, m, *at, target == Target::Balloon);
      Sample();
    }
  }

  void BalloonBurst() {
    for (unsigned button : kButtons) Burst(button, 4);
  }

  // Until the program has read every press sent so far, with no menu of its left open:
  // two changes of the walker seen after the last press, since the second change's tick
  // polled its events after the server had sent them all. A menu that a press opened is
  // dismissed, by Esc and by a click elsewhere in turn; while a balloon holds the walker,
  // the presses go on on the balloon, all but the left one, and the count starts again.
  void Settle() {
    const auto end = Clock::now() + std::chrono::seconds(10);
    int changes = 0;
    Look before = Sample();
    while (Clock::now() < end) {
      const Look& now = Sample();
      if (now.menu) {
        Dismiss(*now.menu, now.menuId, dismissals_++ % 2 == 0);
        ++menusOfTheStorm;
      } else if (!now.balloon.empty()) {
        for (unsigned button : {2u, 3u, 4u, 5u}) Burst(button, 2);
      } else if (now.frame != before.frame || now.walker.left != before.walker.left) {
        before = now;
        if (++changes == 2) {
          rightPending_ = false;
          return;
        }
        continue;
      } else {
        Nap(2);
        continue;
      }
      changes = 0;
      before = Sample();
    }
    ADD_FAILURE() << "the program did not settle within 10 s";
  }

  // Another menu may open at once when more right presses wait in the program's queue:
  // each press is a menu of its own, so this one is gone when its window is.
  void Dismiss(PixelRect menu, ::Window id, bool byEscape) {
    if (byEscape) {
      eye.Key(XK_Escape);
    } else {
      eye.Click(menu.left < kScreenWidth / 2 ? 900 : 100, 100, 1);  // bare root, far off
    }
    if (WaitFor(2000, [id](const Look& l) { return l.menuId != id; })) {
      ++(byEscape ? dismissedByEscape : dismissedByClick);
    }
  }

  // A right press on the figure until the menu shows.
  std::optional<PixelRect> OpenMenu() {
    for (unsigned attempt = 0; attempt < 20; ++attempt) {
      const std::optional<std::pair<int, int>> at = PointFor(Target::Figure, attempt);
      if (!at) {
        Wait(100);
        continue;
      }
      Press(3, kModifiers[attempt % kModifiers.size()], *at, false);
      // Long enough for a loaded machine: a menu that shows after the next press would be
      // dismissed by it, so a short wait can miss every menu it asked for.
      if (WaitFor(1500, [](const Look& l) { return l.menu.has_value(); })) return Sample().menu;
    }
    return std::nullopt;
  }

  void MenuRound() {
    const std::optional<PixelRect> menu = OpenMenu();
    ASSERT_TRUE(menu) << "a right press on the figure opens the menu";
    Dismiss(*menu, watch->Last().menuId, menuRounds_++ % 2 == 0);
    Settle();
  }

  enum class Close { Enter, CloseBox, OkButton };
  void VersionRound() {
    const auto how = static_cast<Close>(versionRounds_++ % 3);
    const std::optional<PixelRect> menu = OpenMenu();
    ASSERT_TRUE(menu) << "a right press on the figure opens the menu";
    eye.Click((menu->left + menu->right) / 2, menu->top + 12, 1);  // the first entry
    ASSERT_TRUE(WaitFor(3000, [](const Look& l) { return l.box.has_value(); }))
        << "the version entry opens the box";
    const PixelRect box = *watch->Last().box;
    const ::Window boxId = watch->Last().boxId;
    for (unsigned button : {1u, 2u, 4u, 5u}) Burst(button);  // it walks on meanwhile
    if (how == Close::Enter) {
      // The box takes the keyboard once the program hears it is mapped.
      WaitFor(1000, [&](const Look&) {
        ::Window focus = 0;
        int revert = 0;
        XGetInputFocus(eye.display(), &focus, &revert);
        return focus == boxId;
      });
      eye.Key(XK_Return);
    } else if (how == Close::CloseBox) {
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = boxId;
      e.xclient.message_type = XInternAtom(eye.display(), "WM_PROTOCOLS", False);
      e.xclient.format = 32;
      e.xclient.data.l[0] =
          static_cast<long>(XInternAtom(eye.display(), "WM_DELETE_WINDOW", False));
      XSendEvent(eye.display(), boxId, False, NoEventMask, &e);
      eye.Sync();
    } else {
      // OK spans twips 3075 to 3870 across and 120 to 465 down: pixels 205-258, 8-31.
      eye.Click(box.left + 231, box.top + 19, 1);
    }
    ASSERT_TRUE(WaitFor(3000, [](const Look& l) { return !l.box; }))
        << "closed by " << static_cast<int>(how);
    ++closed[static_cast<std::size_t>(how)];
    Settle();
  }

  x11test::Observer eye{x11test::TestDisplay()};
  std::optional<Watch> watch;
  std::array<long, 6> presses{};   // by X button number
  std::array<long, 3> byTarget{};  // on the figure, beside it, on the balloon
  long menusOfTheStorm = 0, dismissedByEscape = 0, dismissedByClick = 0;
  std::array<long, 3> closed{};  // version boxes, by Enter, close box, OK

 private:
  XErrorHandler previousHandler_ = nullptr;
  unsigned turn_ = 0, dismissals_ = 0, menuRounds_ = 0, versionRounds_ = 0;
  bool rightPending_ = false;
};

// What the balloon's first showing makes, once for the program's life: its three windows
// with an image each, and the picture Xft draws the strip's text through. The face the
// text is drawn in (a glyph set) is let go of at the next wait, so it is not held between
// ticks.
const std::map<std::string, long> kBalloonsOwn = {{"PICTURE", 1}, {"PIXMAP", 3}, {"WINDOW", 3}};

// What the server should hold for the program at `r`, from what it held at `first`.
std::map<std::string, long> Expected(const Watch::Resources& first, const Watch::Resources& r) {
  std::map<std::string, long> out = first.byType;
  if (first.balloonsBefore == 0 && r.balloonsBefore > 0) {
    for (const auto& [type, count] : kBalloonsOwn) out[type] += count;
  }
  return out;
}

std::string Describe(const Watch::Resources& r) {
  return std::to_string(r.seconds) + " s: " + Describe(r.byType) + "pixmap bytes " +
         std::to_string(r.pixmapBytes) + ", images " + std::to_string(r.imageBytes) +
         ", balloons until then " + std::to_string(r.balloonsBefore);
}

TEST_F(InputStormTest, AMinuteOfPressesMenusAndBoxesLeavesItWalkingAnsweringAndNoBigger) {
  x11test::Child sanpo = x11test::Child::Spawn(SANPO_BINARY, {{"DISPLAY", x11test::TestDisplay()}});
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  watch.emplace(eye, walker);
  const Clock::time_point start = Clock::now();
  Wait(300);

  for (const Modifier& m : kModifiers) {  // the storm's modifiers reach the server
    for (unsigned long key : m.keys) eye.Hold(key, true);
    ::Window root = 0, child = 0;
    int rx = 0, ry = 0, wx = 0, wy = 0;
    unsigned state = 0;
    XQueryPointer(eye.display(), eye.Root(), &root, &child, &rx, &ry, &wx, &wy, &state);
    for (unsigned long key : m.keys) eye.Hold(key, false);
    ASSERT_EQ(state & (ShiftMask | ControlMask | Mod1Mask), m.mask) << m.name;
  }

  // The first seconds: the menu and the box have been made, and closed each way, once.
  for (int i = 0; i < 2; ++i) MenuRound();
  for (int i = 0; i < 3; ++i) VersionRound();
  // The first look is taken with no face open: one used a moment ago (the box's, or a
  // balloon's just spoken) is let go of at the program's next wait, and its glyphs' bytes
  // with it, which every later look would otherwise count as a change.
  Watch::Resources first = watch->Held(start);
  const auto holdsAFace = [](const Watch::Resources& r) {
    const auto sets = r.byType.find("GLYPHSET");
    return sets != r.byType.end() && sets->second > 0;
  };
  for (const auto until = Clock::now() + std::chrono::seconds(3);
       holdsAFace(first) && Clock::now() < until;) {
    Nap(2);
    first = watch->Held(start);
  }

  std::vector<Watch::Resources> held{first};
  for (unsigned round = 0;; ++round) {
    const auto elapsed = Clock::now() - start;
    const bool pressesMet = std::all_of(kButtons.begin(), kButtons.end(), [&](unsigned b) {
      return presses[b] >= kPressesPerButton;
    });
    const bool menusMet = std::min(dismissedByEscape, dismissedByClick) >= kRoundsEachWay;
    const bool boxesMet = *std::min_element(closed.begin(), closed.end()) >= kRoundsEachWay;
    // A busy machine gets through fewer rounds in the minute: the storm goes on until each
    // kind of input has had its number, within a bound that only a hung program reaches.
    if ((elapsed >= kStorm && pressesMet && menusMet && boxesMet) || elapsed >= kStormAtMost) break;
    // Presses keep pace to reach their number near the end; menus and boxes fill the rest.
    const double share = std::min(1.0, double(Ms(elapsed)) / double(Ms(kStorm) * 9 / 10));
    const auto behind = std::find_if(kButtons.begin(), kButtons.end(), [&](unsigned b) {
      return double(presses[b]) < share * kPressesPerButton;
    });
    if (!watch->Last().balloon.empty()) {
      BalloonBurst();
    } else if (behind != kButtons.end()) {
      Burst(*behind);
      if (*behind == 3) Settle();
    } else if (boxesMet != menusMet) {
      if (boxesMet)
        MenuRound();
      else
        VersionRound();  // the one still short of its number
    } else if (round % 3 == 0) {
      VersionRound();
    } else {
      MenuRound();
    }
    if (Clock::now() - start > std::chrono::seconds(10 * held.size())) {
      Settle();
      held.push_back(watch->Held(start));
    }
  }
  Settle();
  held.push_back(watch->Held(start));
  const auto stormed = Clock::now() - start;

  std::ostringstream record;
  record << "storm " << Ms(stormed) << " ms; presses";
  for (unsigned b : kButtons) record << " " << b << ":" << presses[b];
  record << " (figure " << byTarget[0] << ", beside " << byTarget[1] << ", balloon " << byTarget[2]
         << "); balloons " << watch->balloons << "; menus " << watch->menus.size()
         << " (of the storm's presses " << menusOfTheStorm << "; gone by Esc " << dismissedByEscape
         << ", by a click elsewhere " << dismissedByClick << "); version boxes "
         << watch->boxes.size() << " (closed by Enter " << closed[0] << ", close box " << closed[1]
         << ", OK " << closed[2] << "); ticks " << watch->ticks << " in " << watch->samples
         << " looks; longest still " << Ms(watch->longestFreeStill) << " ms free, "
         << Ms(watch->longestHeldStill) << " ms held";
  for (const Watch::Resources& r : held) record << "\n" << Describe(r);
  std::printf("%s\n", record.str().c_str());
  RecordProperty("storm", record.str());

  EXPECT_TRUE(sanpo.Running()) << sanpo.Stderr();
  EXPECT_EQ(sanpo.Stderr(), "") << "no protocol error, no complaint";
  for (unsigned b : kButtons) EXPECT_GE(presses[b], kPressesPerButton) << "button " << b;
  EXPECT_EQ(watch->strangeOutlines, 0) << "every outline seen is one of the walker's frames";
  EXPECT_EQ(watch->offThePanel, 0) << "its feet stay on the panel's edge";
  EXPECT_LT(watch->longestFreeStill, std::chrono::seconds(1)) << "it keeps ticking";
  EXPECT_LT(watch->longestHeldStill, std::chrono::seconds(5)) << "a balloon or menu holds it";
  EXPECT_GT(watch->ticks, 10 * Ms(stormed) / 1000) << "ten ticks a second at the least";
  EXPECT_GE(std::min(dismissedByEscape, dismissedByClick), kRoundsEachWay)
      << "menus, each way, many times";
  EXPECT_GE(*std::min_element(closed.begin(), closed.end()), kRoundsEachWay)
      << "boxes, each way, many times";
  for (const Watch::Resources& r : held) {
    // Faces are let go of between uses, so their glyph sets may be fewer than expected,
    // never more; everything else is held exactly.
    std::map<std::string, long> byType = r.byType, expected = Expected(first, r);
    const long glyphSets = byType["GLYPHSET"], glyphSetsExpected = expected["GLYPHSET"];
    byType.erase("GLYPHSET");
    expected.erase("GLYPHSET");
    EXPECT_EQ(byType, expected) << Describe(r);
    EXPECT_LE(glyphSets, glyphSetsExpected) << Describe(r);
    // The server counts each image 1/n to each of the n holders it can name: the walker's
    // is held three times and named twice, so it counts two thirds of its size. The
    // balloon's count in full, and only they can change: the strip is as wide as its
    // phrase. So the bytes move exactly as the windows' images do, or something leaks.
    EXPECT_EQ(long(r.pixmapBytes) - long(first.pixmapBytes), r.imageBytes - first.imageBytes)
        << Describe(r);
  }

  // It answers: a right press opens the menu, and its last entry ends the program.
  const std::optional<PixelRect> menu = OpenMenu();
  ASSERT_TRUE(menu) << "the menu opens after the storm";
  eye.Click((menu->left + menu->right) / 2, menu->bottom - 12, 1);
  EXPECT_EQ(sanpo.Wait(5000), 0);
  EXPECT_TRUE(eye.ShownOf(sanpo.Pid()).empty()) << "all its windows are gone";
}

}  // namespace
