// Writing 24-bit Windows bitmaps, the one image format the program reads.
#pragma once

#include <string>
#include <vector>

// An 8-bit RGB picture, rows bottom first as in a bottom-up bitmap and in GL's texture order:
// row 0 holds texture coordinate t = 0.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // width * height * 3 bytes, red first
};

// Writes a bottom-up BMP with a 14-byte file header and a 40-byte info header. False when the
// file cannot be written completely.
bool writeBmp(const std::string& path, const RgbImage& image);
