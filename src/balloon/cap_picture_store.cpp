/*
 * Decodes the four compile-time bitmaps on the first call and hands out the stored pictures from
 * then on.
 */
#include "balloon/cap_picture_store.h"

#include <array>

#include "balloon/cap_pictures.h"
#include "platform/bmp.h"

namespace cap_pictures {

tk::Picture Decoded(int index) {
  static const std::array<tk::Picture, 4> pictures = [] {
    std::array<tk::Picture, 4> p;
    for (std::size_t i = 0; i < p.size(); ++i) {
      p[i] = tk::DecodeBitmap(kBitmaps[i].data(), kBitmaps[i].size());
    }
    return p;
  }();
  // at() throws for an index outside 0 to 3.
  return pictures.at(static_cast<std::size_t>(index));
}

}  // namespace cap_pictures
