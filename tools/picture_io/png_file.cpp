// PNG files through libpng's simplified interface.
#include "tools/picture_io/png_file.h"

#include <png.h>

namespace picture_io {

namespace {
// libpng takes a negative row stride for pictures stored bottom row first.
png_int_32 bottomUpStride(int width) {
    // Rows are packed without padding and each component is one byte, so a width of 5 gives a
    // stride of -15.
    return -static_cast<png_int_32>(3 * width);
}

void setError(std::string* error, const png_image& image) {
    if (error != nullptr) {
        *error = image.message;
    }
}
} // namespace

bool writePng(const std::string& path, const RgbPicture& picture, std::string* error) {
    if (!hasAllPixels(picture)) {
        if (error != nullptr) {
            *error = "the picture's bytes do not match its size";
        }
        return false;
    }
    // libpng expects the structure zeroed, with its version set, before the first call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGB;
    // The 0 asks for no 16-bit to 8-bit conversion, since the samples are already 8-bit.
    if (png_image_write_to_file(&image, path.c_str(), 0, picture.rgb.data(),
                                bottomUpStride(picture.width), nullptr) == 0) {
        setError(error, image);
        return false;
    }
    return true;
}

bool readPng(const std::string& path, RgbPicture* picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, path.c_str()) == 0) {
        setError(error, image);
        return false;
    }
    // Set between the two read calls: the first fills in the file's own format, and this replaces
    // it so that the second converts grey or palette files to RGB. PNG_IMAGE_SIZE below depends on
    // it too: 4 x 2 pixels need 24 bytes.
    image.format = PNG_FORMAT_RGB;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->rgb.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, picture->rgb.data(), bottomUpStride(picture->width),
                              nullptr) == 0) {
        // By now *picture has its new size, whereas a failure to open leaves it untouched.
        setError(error, image);
        return false;
    }
    return true;
}

} // namespace picture_io
