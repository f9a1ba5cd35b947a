// The picture that the picture files and the back-buffer reader share: 8-bit RGB with its rows
// bottom to top, the order in which OpenGL reads pixels back and a bottom-up bitmap stores them.
#pragma once

#include <cstdint>
#include <vector>

namespace picture_io {

struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb; // width * height * 3 bytes, red first, bottom row first
};

// True when the picture has a size and exactly the bytes of that size; the writers refuse any
// other rather than read past its end.
inline bool hasAllPixels(const RgbPicture& picture) {
    return picture.width > 0 && picture.height > 0 &&
           picture.rgb.size() == 3 * static_cast<std::size_t>(picture.width) *
                                     static_cast<std::size_t>(picture.height);
}

} // namespace picture_io
