#include "balloon/mod_Talk.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/app.h"

namespace mod_Talk {
namespace {

// Rows 19 and 28 say the same: that phrase comes twice as often as each other one.
constexpr std::array<std::string_view, 41> kPhrases = {
    "ふぁいと！！",
    "がんばってるか～い？！",
    "なんじゃ、そりゃ？",
    "いいねぇ～～～",
    "わたしは、ひとです",
    "ちょっと、つかれたかも・・・",
    "あ～、ひまだなぁ～",
    "ふぅ・・・",
    "ふぉふぉふぉふぉふぉふぉ",
    "あちゃ～",
    "ちょっと、うるさいかな？！",
    "ねぇ、ねぇ・・・",
    "どっかいく？",
    "じつはさぁ・・・",
    "おなかすいたかもぉ～",
    "ねむいかもぉ～",
    "え？なんだって？",
    "ちょっと、ふとってきたかな？",
    "きゅうけいしようよぉ～",
    "な、なんてことを・・・",
    "それって、どうなん？",
    "きのうは、どこでなにしてたの？",
    "あ～あ、やってられねぇ・・・",
    "なるほどね。",
    "・・・・・",
    "え？よくわからないよ・・",
    "みんな、そうなのかな？",
    "そのうち、なんとかなるってば！",
    "な、なんてことを・・・",
    "だっ、だめだぁ・・・",
    "どっ、どうしよう・・・",
    "え？なに？なに？",
    "にょにょにょ",
    "はははははっ！",
    "あら、たいへん！！",
    "ぎょ、わすれてた！",
    "やばっ！！！",
    "うぃ～、のみすぎたかも・・・",
    "なんか、いいことありそうな・・・？！",
    "ちゃららららぁ～ん！！",
    "まぁいっか！",
};

constexpr double kRows = 45;  // 41 phrase rows and 4 for the time sentence

}  // namespace

std::string PickPhrase() {
  tk::Randomize();
  const float r = tk::Rnd();
  const auto n = static_cast<float>(std::floor(double{r} * kRows));
  if (n <= 40) return std::string(kPhrases[static_cast<std::size_t>(n)]);
  return "いまは、" + tk::TimeText() + "ですよ";
}

}  // namespace mod_Talk
