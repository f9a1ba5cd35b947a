// PNG files of RGB pictures as OpenGL reads them back: rows bottom to top, 3 bytes a pixel,
// no row gaps. Used by the benchmark's screenshot and by the picture regression test.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // bottom row first
};

// The back buffer of the current context, as the frame left it.
RgbPicture readBackBuffer(int width, int height);

// False (with libpng's message in *error, when given) when the file cannot be written or read.
bool writePng(const std::string& path, const RgbPicture& picture, std::string* error = nullptr);
bool readPng(const std::string& path, RgbPicture* picture, std::string* error = nullptr);

} // namespace bench
