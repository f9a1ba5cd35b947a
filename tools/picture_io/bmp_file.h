// Writing 24-bit Windows bitmaps, the one picture format the program reads: the pictures in
// data/, the test pictures of the scene tests and their pictures of a failure.
#pragma once

#include "tools/picture_io/rgb_picture.h"

#include <string>

namespace picture_io {

// Writes a bottom-up BMP with a 14-byte file header and a 40-byte info header, rows padded to
// four bytes. False when the picture is not whole (see hasAllPixels) or the file cannot be
// written completely.
bool writeBmp(const std::string& path, const RgbPicture& picture);

} // namespace picture_io
