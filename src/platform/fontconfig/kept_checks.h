// The checks a kept font answer must pass before it is used or written again: its lines
// must be the ones written (a check over them, kept with them), and every value must be one
// that fontconfig could have answered for the request: a face that exists in a regular font
// file, at the size asked for, with weights, resolution and transformation in their ranges.
#pragma once

#include <fontconfig/fontconfig.h>

#include <map>
#include <string>
#include <string_view>

typedef struct FT_LibraryRec_* FT_Library;

namespace tk::fc {

// The check of one kept answer: over its context, its request and its pattern lines, as
// they stand in the file. Sixteen hexadecimal digits.
std::string AnswerCheck(std::string_view context, std::string_view request, std::string_view lines);

// What the font files named by kept answers are, each asked once: opened without blocking.
class FaceCounts {
 public:
  FaceCounts() = default;
  FaceCounts(const FaceCounts&) = delete;
  FaceCounts& operator=(const FaceCounts&) = delete;
  ~FaceCounts();
  // Whether `path` is a regular file (a FIFO there would hang whoever opens it).
  bool Regular(const std::string& path);
  // The number of faces in it; 0 where it is no regular file FreeType can read.
  long Of(const std::string& path);

 private:
  FT_Library library_ = nullptr;
  bool tried_ = false;
  std::map<std::string, bool> regular_;
  std::map<std::string, long> counts_;
};

// Whether every value of `p` lies where fontconfig could have put it for a request of
// `pixels` pixels: the face index below the file's count, the pixel size the one asked
// for (and the one its point size, resolution and scale give), weight, width, slant,
// sub-pixel order, hinting style and spacing in their ranges, a finite transformation of
// moderate size.
bool PlausibleAnswer(const FcPattern* p, double pixels, FaceCounts& faces);

}  // namespace tk::fc
