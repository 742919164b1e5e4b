// The font choices kept across runs on Wayland, where the program renders its glyphs with
// FreeType itself: a start that finds them opens the same faces and renders the same glyphs
// as one that asks fontconfig, without fontconfig reading its configuration, and a changed
// configuration or a damaged file sends the start back through fontconfig.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/wayland/wl_fonts.h"
#include "support/damaged_font_choices.h"
#include "support/font_choices_fixture.h"

namespace {

using namespace fontchoices;

// The -1 stays when the answer is empty, so a start that gave no text matches neither the 2 of a
// cold start nor the 0 of a warm one.
struct Start {
  int resolved = -1;
  bool configRead = false;
  std::string rendered;  // families, widths and every glyph's placement and coverage
};

class WaylandFontChoicesTest : public Setting {
 public:
  Start Run(int limitMs = 60000) {
    // The answer comes back as text: the first line holds the resolved count and the configuration
    // flag, the lines after it the glyphs.
    std::istringstream in(InAStart(
        [] {
          wl::Fonts fonts(96);
          const tk::FontSpec walker, balloon{"ＭＳ Ｐゴシック", 8.25f, 400, 128};
          std::ostringstream glyphs;
          for (const auto& [font, text] :
               {std::pair{walker, kAtSigns}, std::pair{balloon, "こんにちは、Hello"}}) {
            glyphs << fonts.Family(font) << ' ' << fonts.Width(font, text) << ' '
                   << fonts.Height(font) << '\n';
            fonts.Layout(font, text, [&](const wl::Glyph& g, std::int32_t pen) {
              glyphs << pen << ' ' << g.left << ' ' << g.top << ' ' << g.width << 'x' << g.height;
              for (const std::uint8_t v : g.coverage) glyphs << ' ' << int{v};
              glyphs << '\n';
            });
          }
          std::ostringstream out;
          // Both are read after the layouts above, so that a lookup made on the way to a width or
          // a glyph counts too.
          out << fonts.Resolved() << ' ' << FontconfigCachesMapped() << '\n' << glyphs.str();
          return out.str();
        },
        limitMs));
    Start s;
    in >> s.resolved >> s.configRead;
    // Takes the rest of the first line; without it the newline after the flag would lead the
    // rendered text.
    std::getline(in, s.rendered);
    s.rendered.assign(std::istreambuf_iterator<char>(in), {});
    return s;
  }
};

TEST_F(WaylandFontChoicesTest, AWarmStartRendersTheSameGlyphsWithoutFontconfig) {
  const Start cold = Run();
  EXPECT_EQ(cold.resolved, 2);
  EXPECT_TRUE(cold.configRead);
  EXPECT_NE(cold.rendered.find("IPAPGothic"), std::string::npos) << cold.rendered.substr(0, 200);
  ASSERT_TRUE(fs::exists(CacheFile("wayland")));
  const Start warm = Run();
  EXPECT_EQ(warm.resolved, 0);
  EXPECT_FALSE(warm.configRead) << "fontconfig read its configuration all the same";
  EXPECT_EQ(warm.rendered, cold.rendered);
}

TEST_F(WaylandFontChoicesTest, AChangeOrDamageFallsBackToFontconfig) {
  // The changes pile up in this order, as none is undone: the truncated file is met with the
  // edited configuration in place, and the face, once removed, is missing for whatever follows.
  const std::vector<std::pair<const char*, std::function<void()>>> changes = {
      {"a configuration file changed",
       [&] { std::ofstream(tmp_ / "fonts.conf", std::ios::app) << "<!-- edited -->\n"; }},
      {"a truncated file",
       [&] {
         const std::string text = ReadFile(CacheFile("wayland"));
         WriteFile(CacheFile("wayland"), text.substr(0, text.size() / 3));
       }},
      {"the chosen Japanese face removed", [&] { fs::remove(tmp_ / "fonts" / "ipag.ttf"); }}};
  Run();
  for (const auto& [what, change] : changes) {
    change();
    const Start changed = Run();
    EXPECT_EQ(changed.resolved, 2) << what;
    const Start again = Run();
    EXPECT_EQ(again.resolved, 0) << what;
    // Compared with the start right after the change, not with the first one, since removing a
    // face can change the glyphs.
    EXPECT_EQ(again.rendered, changed.rendered) << what;
    // The run below then finds nothing kept, and it leaves the file that the next change needs:
    // the truncation reads and cuts it.
    fs::remove(CacheFile("wayland"));
    EXPECT_EQ(Run().rendered, changed.rendered) << what << ": as a start without kept answers";
  }
}

class DamagedWaylandFontChoicesTest : public WaylandFontChoicesTest,
                                      public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedWaylandFontChoicesTest, AStartRendersAsACleanOneDoesAndLeavesTheCleanFile) {
  const Start clean = Run();
  // Two resolved fonts show that nothing was kept before, so the text read below is what a cold
  // start wrote.
  ASSERT_EQ(clean.resolved, 2);
  const fs::path file = CacheFile("wayland");
  const std::string text = ReadFile(file);
  GetParam().make(*this, file, text);
  const Start damaged = Run(kStartLimitMs);
  EXPECT_EQ(damaged.rendered, clean.rendered);
  ASSERT_TRUE(fs::is_regular_file(file));
  EXPECT_EQ(ReadFile(file), text);
  // No second name may stay in the folder, such as a leftover of the damage or of the rewriting.
  EXPECT_EQ(CacheDirNames(), std::vector<std::string>{file.filename().string()});
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedWaylandFontChoicesTest, ::testing::ValuesIn(Damages()),
                         [](const auto& info) { return TestName(info.param.what); });

}  // namespace
