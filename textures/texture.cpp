#include "textures/texture.h"

#include "textures/dib_loader.h"

#include <GL/gl.h>
#include <GL/glu.h>

Texture::Texture() : handle(0), width(0), height(0) {}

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

bool Texture::loadBMP(const char* path) {
    create();
    DibImage* image = loadDibImage(path);
    if (image == nullptr) {
        return false;
    }
    width = image->width;
    height = image->height;
    // The loader packs rows tightly; GL's default row alignment of 4 only matches that when
    // 3 * width is a multiple of 4, so other widths are uploaded byte-aligned.
    const bool packed = (width % 4) == 0;
    if (!packed) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, image->pixels);
    if (!packed) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    }
    freeDibImage(image);
    return true;
}
