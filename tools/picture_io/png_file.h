// PNG files of pictures: the benchmark's screenshot and the reference pictures of the picture
// regression test.
#pragma once

#include "tools/picture_io/rgb_picture.h"

#include <string>

namespace picture_io {

// False (with libpng's message in *error, when given) when the file cannot be written or read;
// writePng also refuses a picture that is not whole (see hasAllPixels).
bool writePng(const std::string& path, const RgbPicture& picture, std::string* error = nullptr);
bool readPng(const std::string& path, RgbPicture* picture, std::string* error = nullptr);

} // namespace picture_io
