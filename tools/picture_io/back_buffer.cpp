// Reading the back buffer with glReadPixels.
#include "tools/picture_io/back_buffer.h"

#include "platform/gl.h"

namespace picture_io {

RgbPicture readBackBuffer(int width, int height) {
    RgbPicture picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.resize(static_cast<std::size_t>(3 * width * height));
    glReadBuffer(GL_BACK);
    // Rows without gaps; then GL's default again, so that the context is left as it was.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.rgb.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return picture;
}

} // namespace picture_io
