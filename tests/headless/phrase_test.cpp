/*
 * Checks which phrase a random draw picks, with the random numbers and the time of day scripted
 * through the test harness. The draw is spread over 45 rows: the rows below 41 hold fixed phrases
 * and the last four give the time sentence. The final test leaves the draws unscripted and counts
 * reseeds, draws and different results.
 */
#include <gtest/gtest.h>

#include <set>

#include "balloon/mod_Talk.h"
#include "support/harness.h"

namespace {

// The largest float below 1, so the draw that comes closest to running past the last row.
constexpr float kLargest = 16777215.0f / 16777216.0f;

// The value has to be scripted before the call, because PickPhrase takes its draw during it.
std::string Pick(float r) {
  tk::testing::ScriptRandom({r});
  return mod_Talk::PickPhrase();
}

TEST(PhraseTest, TheDrawPicksTheRow) {
  harness::FreshDesktop();
  tk::testing::ScriptTimeOfDay(14 * 3600 + 5 * 60 + 9);
  struct Case {
    float r;
    const char* text;
  };
  // The fraction of a row is cut off: 28.5 falls in row 28 and 40.99 still in row 40, the last
  // fixed phrase. Rows 19 and 28 hold the same text.
  const Case cases[] = {
      {0.0f, "ふぁいと！！"},
      {1.0f / 45, "がんばってるか～い？！"},
      {19.0f / 45, "な、なんてことを・・・"},
      {28.5f / 45, "な、なんてことを・・・"},
      {40.99f / 45, "まぁいっか！"},
      {41.0f / 45, "いまは、14:05:09ですよ"},
      {kLargest, "いまは、14:05:09ですよ"},
  };
  for (const Case& c : cases) EXPECT_EQ(Pick(c.r), c.text) << c.r;
}

TEST(PhraseTest, TheWaveMarkIsTheFullWidthTilde) {
  harness::FreshDesktop();
  const std::string phrase = Pick(1.0f / 45);
  EXPECT_NE(phrase.find("\xEF\xBD\x9E"), std::string::npos);  // U+FF5E
  EXPECT_EQ(phrase.find("\xE3\x80\x9C"), std::string::npos);  // not U+301C
}

TEST(PhraseTest, TheTimeSentenceAtTheEdgesOfTheDay) {
  harness::FreshDesktop();
  const std::pair<std::int32_t, const char*> cases[] = {{1, "いまは、00:00:01ですよ"},
                                                        {86399, "いまは、23:59:59ですよ"},
                                                        {23 * 3600, "いまは、23:00:00ですよ"}};
  for (const auto& [seconds, text] : cases) {
    tk::testing::ScriptTimeOfDay(seconds);
    EXPECT_EQ(Pick(0.95f), text);
  }
}

TEST(PhraseTest, EveryCallReseedsFromTheClockAndDrawsOnce) {
  harness::FreshDesktop();
  // The counters are compared with their values before the loop, so earlier use does not matter.
  const auto seeds = tk::testing::Reseeds();
  const auto draws = tk::testing::RandomDraws();
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) seen.insert(mod_Talk::PickPhrase());
  EXPECT_EQ(tk::testing::Reseeds() - seeds, 2000u);
  EXPECT_EQ(tk::testing::RandomDraws() - draws, 2000u);
  // Rows 0 to 40 give forty different phrases because one text stands twice. The time sentence
  // counts once only while the clock stands still; another second would add another string.
  EXPECT_EQ(seen.size(), 41u) << "forty phrases and the time sentence all come up";
}

}  // namespace
