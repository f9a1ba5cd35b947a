// Reading the back buffer of the current rendering context, as the frame left it (before the
// swap): what the benchmark saves and the scene tests compare.
#pragma once

#include "tools/picture_io/rgb_picture.h"

namespace picture_io {

// The lower-left `width` x `height` pixels. Needs a current context.
RgbPicture readBackBuffer(int width, int height);

} // namespace picture_io
