// An answer of xcb's, which the caller frees with free(): owned, so that no path leaks it.
#pragma once

#include <cstdlib>
#include <memory>

namespace x11 {

struct FreeReply {
  void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeReply>;

}  // namespace x11
