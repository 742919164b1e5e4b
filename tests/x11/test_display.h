// The X server every test of this process talks to, started before the first test.
#pragma once

#include <string>

#include "xvfb.h"

namespace x11test {
const std::string& TestDisplay();  // also in DISPLAY for the code under test
}  // namespace x11test
