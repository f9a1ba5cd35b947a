// One OpenGL 2D texture, filled from a BMP file with a full mipmap chain.
#pragma once

#include <cstdint>

class Texture {
  public:
    Texture();
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces the held texture with a new, empty, bound one (repeat wrapping, linear
    // magnification, nearest-mipmap linear minification). Always true.
    bool create();
    // Deletes the held texture, if any.
    void release();
    // Binds the held texture to GL_TEXTURE_2D; only called while one is held.
    void bind();
    // create(), then read the file and upload it with its mipmaps; false when no image was read.
    bool loadBMP(const char* path);
    // The context that owned the texture is gone: drop the name without a GL call, so that
    // neither a reload in the next context nor the destructor deletes a name it does not own.
    void forget();

    // Whether a texture is held, and its GL name (0, the GL's own no-texture, when none is).
    bool holdsTexture() const { return handle != 0; }
    std::uint32_t glName() const { return handle == 0 ? 0 : handle - 1; }

    std::int32_t width; // of the last image read, 0 until then
    std::int32_t height;

  private:
    // The GL name plus one, so that 0 means no texture; kept here, and read through glName.
    std::uint32_t handle;
};
