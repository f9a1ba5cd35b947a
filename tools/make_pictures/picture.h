// Turning a picture function into an 8-bit image.
#pragma once

#include "tools/make_pictures/colour.h"
#include "tools/picture_io/rgb_picture.h"

#include <functional>

// Display value in [0, 1] of linear light: a soft shoulder rolls the sun and bright clouds
// off to white instead of clipping them, then the usual display gamma.
Rgb toDisplay(Rgb linear);

// Renders `width` x `height` texels, each the mean of samples x samples display values of
// `at(s, t)` spread over the texel; texel (i, j) covers s in [i, i + 1) / width and t in
// [j, j + 1) / height, with row j = 0 at t = 0. A fixed dither hides banding in gradients.
picture_io::RgbPicture renderPicture(int width, int height, int samples,
                                     const std::function<Rgb(double s, double t)>& at,
                                     unsigned ditherSeed);
