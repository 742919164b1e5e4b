// The cap pictures decoded once, so that every form that shows one shares the same picture.
#pragma once

#include "platform/scene.h"

namespace cap_pictures {
tk::Picture Decoded(int index);  // index 0 to 3
}  // namespace cap_pictures
