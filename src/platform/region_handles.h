// The regions built off Windows, by handle. Every ExtCreateRegion makes a new handle and
// the tick hands one a tick to the walker, which lets go of the one before: so the table
// holds a few at a time, in the order they were made (handles only grow, a new one goes at
// the end), in one vector that stops growing once it is as long as the most ever alive. A
// tick then costs no allocation and no tree to rebalance.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "platform/region.h"

namespace tk::detail {

class RegionHandles {
 public:
  // A handle of its own for `region`, never 0 and never given out before.
  const void* Add(std::shared_ptr<const Region> region) {
    const void* handle = reinterpret_cast<const void*>(++last_);
    live_.emplace_back(handle, std::move(region));
    return handle;
  }
  // The region of a live handle, or null.
  const Region* Find(const void* handle) const {
    auto it = At(handle);
    return it == live_.end() ? nullptr : it->second.get();
  }
  void Erase(const void* handle) {
    auto it = At(handle);
    if (it != live_.end()) live_.erase(it);
  }
  std::size_t size() const { return live_.size(); }
  void clear() { live_.clear(); }

 private:
  using Entry = std::pair<const void*, std::shared_ptr<const Region>>;
  std::vector<Entry>::const_iterator At(const void* handle) const {
    auto it = std::lower_bound(live_.begin(), live_.end(), handle,
                               [](const Entry& e, const void* h) { return e.first < h; });
    return it != live_.end() && it->first == handle ? it : live_.end();
  }

  std::vector<Entry> live_;
  std::uintptr_t last_ = 0;
};

}  // namespace tk::detail
