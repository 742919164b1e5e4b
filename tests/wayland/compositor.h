// What a test asks of a private compositor it started, whichever one it is.
#pragma once

#include <string>

#include "platform/scene.h"

namespace wltest {

class Compositor {
 public:
  virtual ~Compositor() = default;
  // What WAYLAND_DISPLAY names for a client of this compositor (an absolute path).
  virtual const std::string& Socket() const = 0;
  // The output in its device pixels, 0xFFRRGGBB; empty when the compositor gave none.
  virtual tk::Raster Screenshot() = 0;
  // What the compositor wrote so far, for a failure's message.
  virtual std::string Log() const = 0;
};

}  // namespace wltest
