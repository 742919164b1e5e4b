/*
 * Checks the message box layout with made-up fonts, so that every expected pixel can be worked out
 * by hand. The first test hands in a measuring function and a line height and follows the box from
 * its text lines down to the button. The second hands in a font object that scales with the device
 * and compares the layouts at several scales with the one at scale 1.
 */
#include "platform/message_box_look.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every character 7 pixels wide, lines 13 pixels high (rounded up to 13 from 12.2).
float Width(std::string_view line) { return 7.0f * static_cast<float>(line.size()); }
constexpr float kLineHeight = 12.2f;

TEST(MessageBoxLookTest, LinesStackUnderEachOtherAndOkIsCentredBelowThem) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> lines;
    std::int32_t width;
  };
  // The text has a margin of 16 on each side: "abc" needs 21 + 32 = 53 and is held at the minimum
  // of 160, while forty characters need 280 + 32 = 312. The line feed at the end of the last text
  // opens an empty third line, which takes up height like the others.
  const std::vector<Case> cases = {
      {"a short line keeps the narrowest box", "abc", {"abc"}, 160},
      {"a long line widens it by its margins",
       std::string(40, 'x'),
       {std::string(40, 'x')},
       40 * 7 + 32},
      {"line feeds break, carriage returns go", "one\r\ntwo\n", {"one", "two", ""}, 160},
  };
  for (const Case& c : cases) {
    const tk::MessageBoxLook look = tk::LayOutMessageBox(c.text, {}, Width, kLineHeight);
    ASSERT_EQ(look.scene.texts.size(), c.lines.size()) << c.what;
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(look.scene.texts[i].text, c.lines[i]) << c.what;
      EXPECT_EQ(look.scene.texts[i].x, 16) << c.what;
      EXPECT_EQ(look.scene.texts[i].y, 16 + 13 * static_cast<std::int32_t>(i)) << c.what;
    }
    EXPECT_EQ(look.width, c.width) << c.what;
    const std::int32_t textBottom = 16 + 13 * static_cast<std::int32_t>(c.lines.size());
    // The halves are rounded down on both edges, so the button stays 75 wide: in a box of 160 it
    // runs from 42 to 117. With one line of text it lies from 43 to 66, and the box is 80 high.
    EXPECT_EQ(look.ok, (tk::PixelRect{(c.width - 75) / 2, textBottom + 14, (c.width + 75) / 2,
                                      textBottom + 14 + 23}))
        << c.what;
    EXPECT_EQ(look.height, look.ok.bottom + 14) << c.what;
    ASSERT_EQ(look.scene.buttons.size(), 1u);
    EXPECT_EQ(look.scene.buttons[0].rect, look.ok);
    EXPECT_EQ(look.scene.buttons[0].caption, "OK");
    EXPECT_TRUE(look.scene.buttons[0].isDefault);
    EXPECT_TRUE(look.scene.buttons[0].focused) << "Enter and space reach it at once";
  }
}

// A window system's fonts as they measure in device pixels: every character as wide as
// the font's size in points, lines one and a half times that; each font asked for is kept.
struct DeviceFonts {
  std::vector<tk::FontSpec> asked;
  float Width(const tk::FontSpec& font, std::string_view line) {
    asked.push_back(font);
    return font.sizePt * static_cast<float>(line.size());
  }
  float Height(const tk::FontSpec& font) {
    asked.push_back(font);
    return font.sizePt * 1.5f;
  }
};

TEST(MessageBoxLookTest, AtAnyScaleTheBoxIsLaidOutInLogicalPixelsInTheMenuFontShownKTimes) {
  const std::string text = std::string(30, 'x') + "\nsecond line";
  DeviceFonts one;
  // The layout at scale 1 is the yardstick: at scale k the font is asked for k times as large and
  // measures k times as much, so dividing by k must give the same logical sizes.
  const tk::MessageBoxLook atOne = tk::LayOutMessageBoxAtScale(text, 1, one);
  for (int k : {2, 3}) {
    DeviceFonts fonts;
    const tk::MessageBoxLook look = tk::LayOutMessageBoxAtScale(text, k, fonts);
    EXPECT_EQ(look.width, atOne.width) << "k = " << k;
    EXPECT_EQ(look.height, atOne.height) << "k = " << k;
    EXPECT_EQ(look.ok, atOne.ok) << "k = " << k;
    // Without this the loop below would pass even if no font had been measured.
    ASSERT_FALSE(fonts.asked.empty());
    for (const tk::FontSpec& f : fonts.asked) {
      EXPECT_EQ(f.name, tk::MenuFont().name);
      EXPECT_FLOAT_EQ(f.sizePt, tk::MenuFont().sizePt * static_cast<float>(k)) << "k = " << k;
    }
  }
  // 270 is well above the minimum width of 160, so the width can only come from the text.
  EXPECT_GT(atOne.width, 30 * 9) << "the long line was measured in the menu font's size";
}

}  // namespace
