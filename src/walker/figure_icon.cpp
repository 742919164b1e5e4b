/*
 * Turns the compile-time icon bytes into pictures, one per size.
 */
#include "walker/figure_icon.h"

#include "platform/ico.h"

namespace figure_icon {

tk::Picture Picture32() {
  // Decoding waits for the first call; later calls copy the stored picture.
  static const tk::Picture picture = tk::LoadIcon(kIco.data(), kIco.size(), 32);
  return picture;
}

tk::Picture Picture16() {
  static const tk::Picture picture = tk::LoadIcon(kIco.data(), kIco.size(), 16);
  return picture;
}

}  // namespace figure_icon
