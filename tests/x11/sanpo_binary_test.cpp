// The sanpo program as the user starts it, on the test's X server: it stands on the
// panel's edge, a right press opens its menu and the quit entry ends it, other presses
// do nothing, and a missing or vanishing display ends it with one line and status 1.
#include "window_fixture.h"  // first: it brings gtest in before Xlib

#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <thread>

#include "shape/mod_RGN_Data.h"
#include "shape/mod_RGN_Proc.h"
#include "support/child_process.h"
#include "support/record_rects.h"
#include "support/silent_socket.h"
#include "xvfb.h"

namespace {

using tk::PixelRect;
using x11test::Child;

class SanpoTest : public ::testing::Test {
 protected:
  Child Start(const std::string& display) {
    return Child::Spawn(SANPO_BINARY, {{"DISPLAY", display}});
  }
  // Presses `button` on the figure, up to `presses` times, until `opened` shows, waiting
  // `patienceMs` after each press. A press counts only where the pointer is on the walker
  // as it goes down: now and then the figure walks off one edge of the screen and back in
  // at the other, which takes a slow walker seconds, and its balloon may cover it.
  struct Pressed {
    int presses = 0;  // made on the walker
    bool opened = false;
  };
  Pressed PressUntil(::Window walker, unsigned button, const std::string& opened, int presses = 3,
                     int patienceMs = 3000) {
    Pressed out;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out.presses < presses && std::chrono::steady_clock::now() < giveUp) {
      const auto [x, y] = eye.OnTheFigure(walker);
      if (x != 0) eye.MoveTo(x, y);
      if (x == 0 || eye.UnderPointer() != walker) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        continue;
      }
      eye.Press(button);
      eye.Release(button);
      ++out.presses;
      if (eye.WaitShown(opened, patienceMs) != 0) {
        out.opened = true;
        return out;
      }
    }
    return out;
  }
  static std::vector<PixelRect> Frame(int index) {
    return x11test::Banded(record_rects::RectsOf(mod_RGN_Proc::FrameRgn[index]));
  }
  void TearDown() override { eye.DeleteRootProperty("_NET_WORKAREA"); }

  x11test::Observer eye{x11test::TestDisplay()};
};

TEST_F(SanpoTest, TheWalkerWalksOnTheLineAboveThePanelInItsOwnFrames) {
  eye.SetRootCardinals("_NET_WORKAREA", {0, 0, 1024, 700});
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  mod_RGN_Data::LoadFrames();
  const PixelRect r = eye.Rect(walker);
  const int size = r.right - r.left;
  ASSERT_TRUE(size == 32 || size == 25) << size;
  std::set<int> seen;
  for (int sample = 0; sample < 40; ++sample) {
    EXPECT_EQ(eye.Rect(walker).bottom, 700) << "feet on the panel's edge";
    const std::vector<PixelRect> outline = eye.Outline(walker, ShapeBounding);
    int match = -1;
    for (int k = 0; k < 80; ++k) {
      if (outline == Frame(k)) match = k;
    }
    ASSERT_GE(match, 0) << "sample " << sample << ": the outline is one of the frames";
    EXPECT_EQ(match / 20 % 2 == 1 ? 25 : 32, size) << "a frame of the walker's own figure";
    seen.insert(match);
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  EXPECT_GT(seen.size(), 5u) << "it walks";
  EXPECT_TRUE(sanpo.Running());
}

TEST_F(SanpoTest, ARightPressOpensTheMenuAndItsQuitEntryEndsTheProgram) {
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  ASSERT_TRUE(PressUntil(walker, 3, "sanpo menu").opened);
  const PixelRect menu = eye.Rect(eye.WaitShown("sanpo menu", 1000));
  eye.Click((menu.left + menu.right) / 2, menu.bottom - 12, 1);  // the last entry: quit
  EXPECT_EQ(sanpo.Wait(5000), 0);
  eye.Sync();
  EXPECT_TRUE(eye.ShownOf(sanpo.Pid()).empty()) << "all its windows are gone";
  EXPECT_EQ(sanpo.Stderr().find("sanpo:"), std::string::npos) << "no complaint on the way out";
}

TEST_F(SanpoTest, TheVersionEntryOpensTheBoxAndItsCloseBoxClosesIt) {
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  ASSERT_TRUE(PressUntil(walker, 3, "sanpo menu").opened);
  const PixelRect menu = eye.Rect(eye.WaitShown("sanpo menu", 1000));
  eye.Click((menu.left + menu.right) / 2, menu.top + 12, 1);  // the first entry
  const ::Window box = eye.WaitShown("バージョン情報", 10000);
  ASSERT_NE(box, 0u);
  eye.AskToClose(box);
  for (int i = 0; i < 500 && !eye.Shown("バージョン情報").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(eye.Shown("バージョン情報").empty());
  EXPECT_TRUE(sanpo.Running()) << "closing the box does not end the program";
}

// The walker is override-redirect and names no WM_DELETE_WINDOW protocol, so no window
// manager offers to close it; a client that sends the request anyway ends the program as
// its quit entry does.
TEST_F(SanpoTest, TheWalkerGetsNoCloseRequestFromTheWindowManagerAndOneSentAnywayEndsIt) {
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  XWindowAttributes a{};
  XGetWindowAttributes(eye.display(), walker, &a);
  EXPECT_TRUE(a.override_redirect);
  EXPECT_TRUE(eye.AtomNames(walker, "WM_PROTOCOLS").empty());
  eye.AskToClose(walker);
  EXPECT_EQ(sanpo.Wait(5000), 0);
  eye.Sync();
  EXPECT_TRUE(eye.ShownOf(sanpo.Pid()).empty()) << "all its windows are gone";
}

TEST_F(SanpoTest, LeftAndMiddlePressesOnTheWalkerDoNothing) {
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  for (unsigned button : {1u, 2u}) {
    const Pressed pressed = PressUntil(walker, button, "sanpo menu", 3, 1000);
    EXPECT_EQ(pressed.presses, 3) << "button " << button << " went down on the walker";
    EXPECT_FALSE(pressed.opened) << "button " << button;
  }
  EXPECT_TRUE(eye.Shown("バージョン情報").empty());
  EXPECT_TRUE(sanpo.Running());
  EXPECT_TRUE(PressUntil(walker, 3, "sanpo menu").opened) << "while the right button still works";
}

struct NoDisplayCase {
  const char* what;
  std::string display;  // empty: DISPLAY unset
  std::string said;     // what the line says of DISPLAY
};

class NoDisplayTest : public ::testing::TestWithParam<NoDisplayCase> {};

TEST_P(NoDisplayTest, WithoutADisplayTheProgramSaysSoInOneLineAndEndsWithStatusOne) {
  // Neither window system: the line names both variables.
  Child sanpo =
      Child::Spawn(SANPO_BINARY, {{"DISPLAY", GetParam().display}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(sanpo.Wait(10000), 1);
  EXPECT_EQ(sanpo.Stderr(),
            "sanpo: no display to run on: WAYLAND_DISPLAY is not set, and DISPLAY " +
                GetParam().said + "\n");
}

INSTANTIATE_TEST_SUITE_P(Displays, NoDisplayTest,
                         ::testing::Values(NoDisplayCase{"unset", "", "is not set"},
                                           NoDisplayCase{"nothing_there", ":9997",
                                                         "':9997' cannot be opened"}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(DisplayLostTest, WhenTheServerGoesAwayTheProgramSaysSoAndEndsWithStatusOne) {
  x11test::Xvfb doomed;
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"DISPLAY", doomed.Name()}});
  {
    x11test::Observer eye(doomed.Name());
    ASSERT_NE(eye.WaitShownOf(sanpo.Pid(), 10000), 0u) << sanpo.Stderr();
  }
  const auto killed = std::chrono::steady_clock::now();
  doomed.Kill();
  const std::optional<int> status = sanpo.Wait(10000);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - killed);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(sanpo.Stderr(), "sanpo: lost the connection to display '" + doomed.Name() + "'\n");
  RecordProperty("ms_to_notice", static_cast<int>(took.count()));
}

TEST_F(SanpoTest, AWalkerThatCannotBeShapedGetsTheMessageAndTheProgramEndsWithStatusOne) {
  Child sanpo = Start(x11test::TestDisplay());
  const ::Window walker = eye.WaitShownOf(sanpo.Pid(), 10000);
  ASSERT_NE(walker, 0u) << sanpo.Stderr();
  // Any client may destroy any window: a shaping then fails, and the next one says so.
  XDestroyWindow(eye.display(), walker);
  eye.Sync();
  ::Window box = 0;
  for (int i = 0; i < 1500 && box == 0; ++i) {
    for (::Window w : eye.ShownOf(sanpo.Pid())) {
      if (eye.AtomNames(w, "_NET_WM_WINDOW_TYPE") ==
          std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}) {
        box = w;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_NE(box, 0u) << "the failure's message box";
  EXPECT_EQ(eye.Utf8(box, "_NET_WM_NAME"), "");
  EXPECT_TRUE(sanpo.Running()) << "the message waits to be read";
  // The box takes the keyboard once the server says it is on screen.
  ::Window focus = 0;
  for (int i = 0; i < 1000 && focus != box; ++i) {
    int revert = 0;
    XGetInputFocus(eye.display(), &focus, &revert);
    if (focus != box) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(focus, box) << "the box has the keyboard";
  eye.Key(XK_Return);
  EXPECT_EQ(sanpo.Wait(5000), 1);
}

// A display number of the test's own, at Linux's abstract socket name, which Xlib tries
// first; the socket goes with the test.
class FakeDisplay {
 public:
  FakeDisplay() {
    for (int n = 20000 + getpid() % 5000; socket_ == nullptr || !socket_->Listening(); ++n) {
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(n))) continue;
      socket_ = std::make_unique<SilentSocket>("/tmp/.X11-unix/X" + std::to_string(n), true);
      name_ = ':' + std::to_string(n);
    }
  }
  const std::string& Name() const { return name_; }
  int Fd() const { return socket_->Fd(); }

 private:
  std::unique_ptr<SilentSocket> socket_;
  std::string name_;
};

TEST(SilentDisplayTest, AServerThatNeverAnswersEndsTheProgramWithOneLineAndStatusOne) {
  const FakeDisplay silent;
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"DISPLAY", silent.Name()}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(sanpo.Wait(10000), 1) << "still waiting for the X server";
  EXPECT_EQ(sanpo.Stderr(),
            "sanpo: no display to run on: WAYLAND_DISPLAY is not set, and DISPLAY '" +
                silent.Name() + "' does not answer\n");
}

TEST_F(SanpoTest, ACompositorThatNeverAnswersLeavesTheProgramToRunOnDisplay) {
  std::string dir = (std::filesystem::temp_directory_path() / "sanpo-silent-XXXXXX").string();
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  {
    SilentSocket compositor(dir + "/wayland-silent");
    ASSERT_TRUE(compositor.Listening());
    Child sanpo = Child::Spawn(SANPO_BINARY, {{"DISPLAY", x11test::TestDisplay()},
                                              {"WAYLAND_DISPLAY", dir + "/wayland-silent"}});
    EXPECT_NE(eye.WaitShownOf(sanpo.Pid(), 10000), 0u) << sanpo.Stderr();
    EXPECT_TRUE(sanpo.Running());
    EXPECT_EQ(sanpo.Stderr(), "");
  }
  std::filesystem::remove_all(dir);
}

// A display that answers the connection's set-up (relayed from a real server) and then reads
// no more: the program's next request meets a broken connection, as when the server dies
// just then.
class DeafAfterSetUp {
 public:
  explicit DeafAfterSetUp(const std::string& real) {
    relay_ = std::thread([this, real] { Relay("/tmp/.X11-unix/X" + real.substr(1)); });
  }
  ~DeafAfterSetUp() {
    shutdown(listener_.Fd(), SHUT_RDWR);  // an accept still waiting returns
    relay_.join();
    for (const int fd : {client_, server_}) {
      if (fd >= 0) close(fd);
    }
  }
  const std::string& Name() const { return listener_.Name(); }

 private:
  static bool Exactly(int fd, std::string& bytes, std::size_t n) {
    const std::size_t from = bytes.size();
    bytes.resize(from + n);
    for (std::size_t got = 0; got < n;) {
      const ssize_t r = read(fd, bytes.data() + from + got, n - got);
      if (r <= 0) return false;
      got += static_cast<std::size_t>(r);
    }
    return true;
  }
  static unsigned Card16(const std::string& b, std::size_t at, bool little) {
    const auto lo = static_cast<unsigned char>(b[at + (little ? 0 : 1)]);
    const auto hi = static_cast<unsigned char>(b[at + (little ? 1 : 0)]);
    return lo | hi << 8;
  }
  void Relay(const std::string& realSocket) {
    client_ = accept4(listener_.Fd(), nullptr, nullptr, SOCK_CLOEXEC);
    server_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::memcpy(a.sun_path, realSocket.c_str(), realSocket.size() + 1);
    if (client_ < 0 || connect(server_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return;
    // The set-up request: 12 bytes, then the authorisation's name and data, each padded.
    std::string request;
    if (!Exactly(client_, request, 12)) return;
    const bool little = request[0] == 'l';
    const auto pad = [](unsigned n) { return (n + 3) / 4 * 4; };
    if (!Exactly(client_, request,
                 pad(Card16(request, 6, little)) + pad(Card16(request, 8, little))) ||
        write(server_, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
      return;
    }
    // The answer: 8 bytes, then as many 4-byte units as they say.
    std::string reply;
    if (!Exactly(server_, reply, 8) || !Exactly(server_, reply, 4u * Card16(reply, 6, little)))
      return;
    // The program's next write finds the connection closed for writing.
    shutdown(client_, SHUT_RD);
    [[maybe_unused]] const ssize_t sent = write(client_, reply.data(), reply.size());
  }

  FakeDisplay listener_;
  int client_ = -1, server_ = -1;
  std::thread relay_;
};

TEST(BrokenConnectionTest, AConnectionBrokenAfterTheSetUpIsReportedInOneLineWithStatusOne) {
  const DeafAfterSetUp deaf(x11test::TestDisplay());
  Child sanpo = Child::Spawn(SANPO_BINARY, {{"DISPLAY", deaf.Name()}, {"WAYLAND_DISPLAY", ""}});
  EXPECT_EQ(sanpo.Wait(10000), 1) << "128 + 13: killed by SIGPIPE";
  EXPECT_EQ(sanpo.Stderr(), "sanpo: lost the connection to display '" + deaf.Name() + "'\n");
}

}  // namespace
