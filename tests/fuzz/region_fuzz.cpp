// Feeds arbitrary bytes to the region decoder: it must never read past them, and whatever
// it builds must be made of non-empty rectangles.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A copy of exactly `size` bytes, so that ASan sees any read beyond them.
  std::vector<std::uint8_t> exact(data, data + size);
  const auto region = tk::DecodeRegionData(exact.empty() ? nullptr : exact.data(), exact.size());
  if (region) {
    for (const tk::PixelRect& r : region->rects) {
      if (r.Empty()) std::abort();
    }
    const auto banded = region->Banded();
    (void)banded;
  }
  return 0;
}
