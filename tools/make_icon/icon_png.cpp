// The program's icon table drawn as a larger picture, for the PNG icons of the Linux menus.
#include "tools/make_icon/icon_png.h"

#include <cstring>

namespace {

int paletteIndex(char digit) {
    const char* const digits = "0123456789abcdef";
    const char* found = digit == '\0' ? nullptr : std::strchr(digits, digit);
    return found == nullptr ? -1 : static_cast<int>(found - digits);
}

} // namespace

picture_io::RgbPicture iconPicture(const IconResource& icon, int size) {
    if (icon.width < 1 || icon.height < 1 || size < 1 || size % icon.width != 0 ||
        size % icon.height != 0) {
        return {};
    }
    const int scaleX = size / icon.width;
    const int scaleY = size / icon.height;
    picture_io::RgbPicture picture;
    picture.width = size;
    picture.height = size;
    picture.rgb.reserve(3 * static_cast<std::size_t>(size) * size);
    for (int y = size - 1; y >= 0; --y) { // the picture's rows go bottom to top
        const char* row = icon.rows[y / scaleY];
        if (std::strlen(row) != static_cast<std::size_t>(icon.width)) {
            return {};
        }
        for (int x = 0; x < size; ++x) {
            const int index = paletteIndex(row[x / scaleX]);
            if (index < 0) {
                return {};
            }
            picture.rgb.insert(picture.rgb.end(), icon.palette[index], icon.palette[index] + 3);
        }
    }
    return picture;
}
