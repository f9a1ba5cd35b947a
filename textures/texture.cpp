// The texture object: one GL 2D texture, filled from a BMP file through the loader, scaled to
// power-of-two sides where the picture has none, and given its mipmaps by GLU.
#include "textures/texture.h"

#include "platform/gl.h"
#include "textures/dib_loader.h"
#include "textures/picture_scale.h"

#include <cstdlib>

Texture::Texture() : width(0), height(0), handle(0) {}

Texture::~Texture() {
    release();
}

bool Texture::create() {
    release();
    GLuint name = 0;
    glGenTextures(1, &name);
    handle = name + 1;
    glBindTexture(GL_TEXTURE_2D, name);
    // The float form of the call, with each enum passed as its numeric value.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    static_cast<GLfloat>(GL_LINEAR_MIPMAP_NEAREST));
    return true;
}

void Texture::release() {
    if (handle == 0) {
        return;
    }
    const GLuint name = handle - 1;
    glDeleteTextures(1, &name);
    handle = 0;
}

void Texture::bind() {
    glBindTexture(GL_TEXTURE_2D, handle - 1);
}

void Texture::forget() {
    handle = 0;
}

namespace {

// The power of two that GLU's mipmap builder scales a side to: the nearest one, ties upward.
int nearestPowerOfTwo(int value) {
    int power = 1;
    while (value > 1) {
        if (value == 3) {
            return power * 4;
        }
        value >>= 1;
        power *= 2;
    }
    return power;
}

bool isPowerOfTwo(int value) {
    return value > 0 && (value & (value - 1)) == 0;
}

// The loader packs rows tightly, and so does GLU each mipmap level it makes; GL's default row
// alignment of 4 matches that only where 3 * width is a multiple of 4. A picture four texels
// wide has such rows, but GLU's levels two and one texel wide do not: read 4-aligned, each row
// of theirs came from the wrong place and the last ran past GLU's copy. So every upload reads
// byte-aligned rows.
void uploadWithMipmaps(int width, int height, const unsigned char* pixels) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// GLU's mipmap builder, when it rescales a picture that is not a power of two on a side
// itself, leaves the top row of the base level black; gluScaleImage scales correctly but
// through 16-bit copies of both pictures, 12 bytes a pixel more. Such pictures are scaled here
// into a picture of power-of-two sides, and the decoded one is freed before GLU builds the
// mipmaps from the scaled one.
void uploadScaledWithMipmaps(DibImage* image) {
    const int scaledWidth = nearestPowerOfTwo(image->width);
    const int scaledHeight = nearestPowerOfTwo(image->height);
    auto* scaled = static_cast<unsigned char*>(
        std::malloc(static_cast<std::size_t>(scaledWidth) * scaledHeight * 3));
    if (scaled == nullptr) {
        uploadWithMipmaps(image->width, image->height, image->pixels);
        freeDibImage(image);
        return;
    }
    scalePicture(image->pixels, image->width, image->height, scaled, scaledWidth, scaledHeight);
    freeDibImage(image);
    uploadWithMipmaps(scaledWidth, scaledHeight, scaled);
    std::free(scaled);
}

} // namespace

bool Texture::loadBMP(const char* path) {
    create();
    DibImage* image = loadDibImage(path);
    if (image == nullptr) {
        return false;
    }
    width = image->width;
    height = image->height;
    if (isPowerOfTwo(width) && isPowerOfTwo(height)) {
        uploadWithMipmaps(width, height, image->pixels);
        freeDibImage(image);
    } else {
        uploadScaledWithMipmaps(image);
    }
    return true;
}
