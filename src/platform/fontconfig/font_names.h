// The design's font names on the desktops that choose faces through fontconfig (X11 and
// Wayland): each stands for a list of families, best first, with a Japanese face behind
// the first one for the characters it lacks.
#pragma once

#include <fontconfig/fontconfig.h>

#include <string>
#include <string_view>
#include <vector>

namespace tk {

// The families a design's font name stands for, best first. The last entry is a
// fontconfig pattern (a generic family, possibly with a language) that always matches.
std::vector<std::string> FontCandidates(std::string_view designName);
// The fontconfig pattern of the Japanese face behind the first of `candidates` (as
// FontCandidates gives them): serif for a serif family, else sans-serif.
std::string JapaneseFacePattern(const std::vector<std::string>& candidates);
// The size fonts are opened at: points at the desktop's resolution, whole pixels.
double FontPixels(float points, double dpi);
// Whether fontconfig knows a face of exactly this family (aliases do not count). Defined
// in fontconfig/, for the window systems that choose faces through it.
bool FontconfigHasFamily(const std::string& family);
// The pattern that asks fontconfig for one of FontCandidates' entries at `pixels`: an
// entry with a colon is a pattern ("sans-serif:lang=ja"), any other a family name taken as
// it stands (a pattern would read a hyphen in a name as a size). Null where fontconfig
// cannot make one; the caller destroys it.
FcPattern* FontRequest(const std::string& candidate, double pixels);
// The characters of UTF-8 text as fontconfig reads them; a broken byte stands for one
// replacement mark. Defined in fontconfig/ too.
std::u32string FontconfigDecodeUtf8(std::string_view utf8);

}  // namespace tk
