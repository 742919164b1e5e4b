// The font choices kept across runs on X11. A start that finds them opens the same faces and
// measures the same widths as one that asks fontconfig, without fontconfig reading its
// configuration; a change that could alter an answer, and any damage to the file, sends the
// start back through fontconfig, which gives the right width and keeps the answers again.
#include <gtest/gtest.h>  // first: before Xlib's macros

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/fontconfig/pattern_text.h"
#include "platform/x11/x11_fonts.h"
#include "support/damaged_font_choices.h"
#include "support/font_choices_fixture.h"
#include "test_display.h"

namespace {

using namespace fontchoices;

// What one start measured.
struct Start {
  // The width of the at signs, then of the greeting. They come back as printed text, so two starts
  // are compared at the stream's six significant digits.
  std::vector<float> widths;
  // Stays at -1 when a start hands back no text, as when its display does not open. No expected
  // count is negative, so such a start fails the checks instead of passing as a warm one.
  int resolved = -1;        // font names asked of fontconfig
  bool configRead = false;  // fontconfig's caches mapped: it read its configuration
  std::string choice;       // every property of every face chosen
};

class FontChoicesTest : public Setting {
 public:
  // The resources sit on the X server's root window and outlive the connection that set them, so a
  // resolution of 192 left behind would reach the next test's starts.
  void TearDown() override {
    SetResources("");
    Setting::TearDown();
  }
  fs::path CacheFile() const { return Setting::CacheFile("x11"); }

  // The desktop's resources, as a session sets them on the root window.
  void SetResources(const std::string& resources) {
    // A connection of its own for each change: closing it syncs, so the server has the new
    // property before the next start connects.
    Display* d = XOpenDisplay(x11test::TestDisplay().c_str());
    if (d == nullptr) return;
    const Atom rm = XInternAtom(d, "RESOURCE_MANAGER", False);
    if (resources.empty()) {
      XDeleteProperty(d, DefaultRootWindow(d), rm);
    } else {
      // Replaces the whole property: resources set by an earlier call are dropped, not merged with
      // these.
      XChangeProperty(d, DefaultRootWindow(d), rm, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(resources.data()),
                      static_cast<int>(resources.size()));
    }
    XCloseDisplay(d);
  }

  // A start that measures the at signs in the walker's font and a greeting in the
  // balloon's, as the program would.
  Start Run(int limitMs = 60000) {
    // The measuring hands its results back as one text: a first line of two widths, the count of
    // names asked and the mapped flag, then the faces' properties to the end.
    std::istringstream in(InAStart(
        [] {
          Display* d = XOpenDisplay(x11test::TestDisplay().c_str());
          if (d == nullptr) return std::string();
          std::ostringstream out;
          {
            // The inner block ends the fonts' life before the display they were opened on is
            // closed.
            x11::Fonts fonts(d, DefaultScreen(d), 96);
            const tk::FontSpec walker, balloon{"ＭＳ Ｐゴシック", 8.25f, 400, 128};
            const float a = fonts.Width(walker, kAtSigns);
            const float b = fonts.Width(balloon, "こんにちは、Hello");
            // The count and the flag are read after both widths are measured, so they cover both
            // fonts.
            out << a << ' ' << b << ' ' << fonts.Resolved() << ' ' << FontconfigCachesMapped()
                << '\n'
                << fonts.Choice(walker) << fonts.Choice(balloon);
          }
          XCloseDisplay(d);
          return out.str();
        },
        limitMs));
    Start s;
    // Reading from an empty text stops before anything is stored, so both widths stay at -1.
    float a = -1, b = -1;
    in >> a >> b >> s.resolved >> s.configRead;
    s.widths = {a, b};
    // The reads above stop just before the newline. This takes the rest of that first line, so
    // that the choice begins with the walker's first property.
    std::getline(in, s.choice);
    s.choice.assign(std::istreambuf_iterator<char>(in), {});
    return s;
  }
};

TEST_F(FontChoicesTest, AWarmStartOpensTheSameFacesAndMeasuresTheSameWidthsWithoutFontconfig) {
  const Start cold = Run();
  EXPECT_EQ(cold.resolved, 2) << "the walker's font and the balloon's";
  EXPECT_TRUE(cold.configRead);
  EXPECT_GT(cold.widths[0], 18 * 5) << "full-width signs from the Japanese face";
  ASSERT_TRUE(fs::exists(CacheFile()));
  // The face comes from the test's own font directory, not from one installed on the machine.
  EXPECT_NE(cold.choice.find((tmp_ / "fonts" / "ipag.ttf").string()), std::string::npos);

  const Start warm = Run();
  EXPECT_EQ(warm.resolved, 0);
  // A count of 0 shows only that no name was asked. Mapped caches would give away a start that
  // loaded the configuration and then had no use for it.
  EXPECT_FALSE(warm.configRead) << "fontconfig read its configuration all the same";
  EXPECT_EQ(warm.widths, cold.widths);
  EXPECT_EQ(warm.choice, cold.choice);
}

TEST_F(FontChoicesTest, NothingIsWrittenOutsideTheCacheDirectoryAndTheFileIsPrivate) {
  // One start that writes the file and one that finds it, so that a leftover of either would show
  // in the listing.
  Run();
  Run();
  std::vector<std::string> written;
  for (const auto& e : fs::recursive_directory_iterator(tmp_ / "home")) {
    written.push_back(fs::relative(e.path(), tmp_ / "home").string());
  }
  // A directory is listed in no fixed order.
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written,
            (std::vector<std::string>{".cache", ".cache/sanpo",
                                      ".cache/sanpo/font-choices-x11-x11_font_choice_tests"}));
  struct stat st {};
  ASSERT_EQ(stat(CacheFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(CacheDir().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(FontChoicesTest, AnswersAtAnotherResolutionAreKeptBesideTheseOnes) {
  EXPECT_EQ(Run().resolved, 2);
  SetResources("Xft.dpi:\t192\n");
  EXPECT_EQ(Run().resolved, 2);
  SetResources("");
  // The count would be 2 here if the answers at 192 had taken the place of the first ones; the
  // last start checks the same the other way round.
  EXPECT_EQ(Run().resolved, 0);
  SetResources("Xft.dpi:\t192\n");
  EXPECT_EQ(Run().resolved, 0);
}

struct Change {
  const char* what;
  // Works on the fixture itself, so it can alter the files, the resources or the environment that
  // the next start sees.
  std::function<void(FontChoicesTest&)> make;
  // False when the change keeps the answers from being stored, so that the start after it asks for
  // both names again.
  bool cacheWritable = true;
  bool everyAnswer = true;  // false: damage to some answers, which alone are asked again
};

class FontChoicesChangeTest : public FontChoicesTest,
                              public ::testing::WithParamInterface<Change> {};

// After the change, a start goes through fontconfig and measures what a start without any
// kept answers measures; the next start finds the answers kept again.
TEST_P(FontChoicesChangeTest, FallsBackToFontconfigAndGivesTheRightWidth) {
  const Start before = Run();
  ASSERT_EQ(before.resolved, 2);
  GetParam().make(*this);
  const Start changed = Run();
  if (GetParam().everyAnswer) {
    EXPECT_EQ(changed.resolved, 2) << GetParam().what;
  } else {
    // Damage may spare one of the two answers, and a spared one may still be used.
    EXPECT_GE(changed.resolved, 1) << GetParam().what;
  }
  const Start again = Run();
  EXPECT_EQ(again.widths, changed.widths);
  EXPECT_EQ(again.choice, changed.choice);
  EXPECT_EQ(again.resolved, GetParam().cacheWritable ? 0 : 2);
  std::error_code ignored;
  // With a plain file in the directory's place there is nothing to remove; the error code keeps
  // that from throwing.
  fs::remove(CacheFile(), ignored);
  // The change is still in force, so this start gives the right answer for the changed setting,
  // with no kept file to lead it astray.
  const Start fresh = Run();
  EXPECT_EQ(fresh.resolved, 2);
  EXPECT_EQ(changed.widths, fresh.widths) << GetParam().what;
  EXPECT_EQ(changed.choice, fresh.choice) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Changes, FontChoicesChangeTest,
    ::testing::Values(
        Change{"a configuration file changed",
               [](FontChoicesTest& t) {
                 // A comment alters the file but not what it configures, so only a check on the
                 // file itself can notice it.
                 std::ofstream(t.tmp_ / "fonts.conf", std::ios::app) << "<!-- edited -->\n";
               }},
        Change{"the chosen Japanese face removed",
               [](FontChoicesTest& t) { fs::remove(t.tmp_ / "fonts" / "ipag.ttf"); }},
        Change{"the display's resolution changed",
               [](FontChoicesTest& t) { t.SetResources("Xft.dpi:\t192\n"); }},
        Change{"the hinting the desktop asks for changed",
               [](FontChoicesTest& t) { t.SetResources("Xft.hintstyle:\thintnone\n"); }},
        Change{"another language", [](FontChoicesTest& t) { t.env_["LANG"] = "ja_JP.UTF-8"; }},
        Change{"a truncated file",
               [](FontChoicesTest& t) {
                 const std::string text = ReadFile(t.CacheFile());
                 WriteFile(t.CacheFile(), text.substr(0, text.size() / 2));
               },
               true, false},
        Change{"a file damaged in the middle",
               [](FontChoicesTest& t) {
                 std::string text = ReadFile(t.CacheFile());
                 // Overwrites 64 bytes from the midpoint on, which needs a file of at least 127
                 // bytes.
                 for (std::size_t i = text.size() / 2; i < text.size() / 2 + 64; ++i) text[i] = '#';
                 WriteFile(t.CacheFile(), text);
               },
               true, false},
        Change{"a kept answer that names a file it did not record",
               [](FontChoicesTest& t) {
                 const std::string face = (t.tmp_ / "fonts" / "ipag.ttf").string();
                 std::string text = ReadFile(t.CacheFile());
                 const std::string answer = "v file s " + tk::fc::Encode(face);
                 // The checks are made again over the altered text, so they match and the answer
                 // has to be refused for the file it names. That file exists, so a look at whether
                 // it is there would not be enough.
                 WriteFile(t.CacheFile(), Resigned(Replaced(text, answer, "v file s /etc/passwd")));
               },
               true, false},
        Change{"a cache directory that cannot be made",
               [](FontChoicesTest& t) {
                 // The first start has already made the directory; a plain file can take its name
                 // only once it is gone.
                 fs::remove_all(t.CacheDir());
                 WriteFile(t.CacheDir(), "in the way\n");
               },
               false}),
    [](const auto& info) { return TestName(info.param.what); });

class DamagedFontChoicesTest : public FontChoicesTest,
                               public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedFontChoicesTest, AStartOpensTheFacesOfACleanOneAndLeavesTheCleanFile) {
  const Start clean = Run();
  ASSERT_EQ(clean.resolved, 2);
  const std::string text = ReadFile(CacheFile());
  GetParam().make(*this, CacheFile(), text);
  // The time limit makes a start that hangs on the damage fail as well.
  const Start damaged = Run(kStartLimitMs);
  EXPECT_EQ(damaged.widths, clean.widths);
  EXPECT_EQ(damaged.choice, clean.choice);
  ASSERT_TRUE(fs::is_regular_file(CacheFile()));
  // Byte for byte, so the same answers must be written in the same form each time.
  EXPECT_EQ(ReadFile(CacheFile()), text);
  // No temporary or set-aside file may remain beside the kept one.
  EXPECT_EQ(CacheDirNames(), std::vector<std::string>{CacheFile().filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedFontChoicesTest, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return TestName(info.param.what); });

// The text form of a pattern gives back every value exactly, and refuses damaged text.
TEST(PatternTextTest, EveryKindOfValueComesBackExactly) {
  FcPattern* p = FcPatternCreate();
  // Holds spaces, a percent sign and characters beyond ASCII, which the text form has to escape or
  // carry through.
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("IPA Pゴシック 100%"));
  FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>("second"));
  FcPatternAddInteger(p, FC_WEIGHT, -80);
  // A third has no finite binary or decimal form, so a value printed with too few digits would
  // come back different.
  FcPatternAddDouble(p, FC_PIXEL_SIZE, 10.0 / 3.0);
  FcPatternAddBool(p, FC_HINTING, FcDontCare);
  FcMatrix m{1.5, -0.25, 0.125, 1};
  FcPatternAddMatrix(p, FC_MATRIX, &m);
  FcRange* r = FcRangeCreateDouble(100, 200.5);
  // A second weight, of another type than the first: one property can hold a list of mixed values,
  // and their order counts.
  FcPatternAddRange(p, FC_WEIGHT, r);
  FcRangeDestroy(r);
  FcCharSet* cs = FcCharSetCreate();
  // The first two share a block of 256 characters and the others have one each, three blocks in
  // all; the last is the highest code point of Unicode.
  for (FcChar32 c : {0x20u, 0x7Eu, 0xFF20u, 0x10FFFFu}) FcCharSetAddChar(cs, c);
  FcPatternAddCharSet(p, FC_CHARSET, cs);
  FcCharSetDestroy(cs);
  FcLangSet* ls = FcLangSetCreate();
  FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("ja"));
  // A language fontconfig has no entry for, which its language set keeps by name.
  FcLangSetAdd(ls, reinterpret_cast<const FcChar8*>("x-made-up"));
  FcPatternAddLangSet(p, FC_LANG, ls);
  FcLangSetDestroy(ls);
  FcPatternAddInteger(p, "someotherobject", 7);

  std::string text;
  ASSERT_TRUE(tk::fc::WritePattern(p, text));
  tk::fc::Lines lines(text);
  // The heading is the caller's to read: ReadPattern starts at the line after it, which is why the
  // damaged texts below are cut from a copy without it.
  ASSERT_EQ(lines.Next(), std::vector<std::string_view>{"face"});
  FcPattern* back = tk::fc::ReadPattern(lines);
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(FcPatternEqual(p, back));
  std::string again;
  tk::fc::WritePattern(back, again);
  // Writing the pattern read back gives the same text, so nothing drifts over repeated runs.
  EXPECT_EQ(again, text);
  FcPatternDestroy(back);

  const std::string good = text.substr(text.find('\n') + 1);
  // Among these are a number with a letter in it, an unknown type letter, a count far beyond the
  // lines that follow, a boolean of 3 where FcDontCare, 2, is the highest, an escape cut short and
  // a string without its value.
  for (const std::string& bad :
       {good.substr(0, good.size() / 2), Replaced(good, "v weight i -80", "v weight i -8x"),
        Replaced(good, "v weight i -80", "v weight q 1"), Replaced(good, " c 3", " c 99999"),
        Replaced(good, "leaf 0", "leaf 1"), Replaced(good, "v hinting b 2", "v hinting b 3"),
        Replaced(good, "%20", "%2"), std::string("v family s\nend\n"), std::string()}) {
    tk::fc::Lines damaged(bad);
    FcPattern* q = tk::fc::ReadPattern(damaged);
    EXPECT_EQ(q, nullptr) << bad;
    if (q != nullptr) FcPatternDestroy(q);
  }
  FcPatternDestroy(p);
}

}  // namespace
