// The faces of the update pass, from the back buffer into the cube map: copied face by face, or
// read back at once into a block of memory that the scene owns and uploaded from there; and
// which way for which driver.
#include "scene/face_transfer.h"

#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/cube_faces.h"
#include "scene/face_overlay.h"

#include <cstring>

namespace {

const char* const kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast"};

constexpr int kFaceSize = CUBE_FACE_SIZE;
// BGRA, the back buffer's own order: with RGB instead envmap_128's pass took 3.6 ms against
// 2.9 in one interleaved session of envmap_bench.
constexpr int kBytesPerPixel = 4;
constexpr GLenum kBlockFormat = GL_BGRA;

// The six faces as read back, laid out as they are drawn side by side: face i in column i % 3
// of row i / 3, the bottom row first. Allocated with the program, never per frame.
unsigned char g_faceBlock[kBlockRows * kFaceSize][kBlockColumns * kFaceSize][kBytesPerPixel];

static_assert((kBlockColumns * kFaceSize * kBytesPerPixel) % 4 == 0,
              "rows of the block keep the GL's default alignment of 4");

// No glFlush around the copies: a copy reads what was drawn before it in any case, and on a
// software rasteriser every flush makes the render threads finish and meet.
void copyFace(std::uint32_t cubeMap, int face, FaceSquare square, bool overlay) {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glCopyTexSubImage2D(kCubeFaceTargets[face], 0, 0, 0, square.x, square.y, kFaceSize, kFaceSize);
    glDisable(GL_TEXTURE_CUBE_MAP);
#if SHOW_FACE_OVERLAY
    if (overlay) {
        copyFaceToOverlay(face, square.x, square.y);
    }
#else
    (void)overlay;
#endif
}

// The pixel store state points the GL at the square of `face` in the block; put back to the
// GL's defaults after, as every other operation expects them.
void pointAtFace(GLenum rowLength, GLenum skipPixels, GLenum skipRows, int face) {
    const FaceSquare square = sideBySideSquare(face);
    glPixelStorei(rowLength, kBlockColumns * kFaceSize);
    glPixelStorei(skipPixels, square.x);
    glPixelStorei(skipRows, square.y);
}

void resetPointer(GLenum rowLength, GLenum skipPixels, GLenum skipRows) {
    glPixelStorei(rowLength, 0);
    glPixelStorei(skipPixels, 0);
    glPixelStorei(skipRows, 0);
}

void readBack(int face, FaceSquare square, int width, int height) {
    pointAtFace(GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS, face);
    glReadPixels(square.x, square.y, width, height, kBlockFormat, GL_UNSIGNED_BYTE, g_faceBlock);
    resetPointer(GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS);
}

// The cube map (and the overlay texture) stays bound, as after a copy.
void upload(std::uint32_t cubeMap, int face, bool overlay) {
    pointAtFace(GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS, face);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glTexSubImage2D(kCubeFaceTargets[face], 0, 0, 0, kFaceSize, kFaceSize, kBlockFormat,
                    GL_UNSIGNED_BYTE, g_faceBlock);
#if SHOW_FACE_OVERLAY
    if (overlay) {
        uploadFaceToOverlay(face, kBlockFormat, g_faceBlock);
    }
#else
    (void)overlay;
#endif
    resetPointer(GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS);
}

} // namespace

FaceTransfer g_faceTransfer = FaceTransfer::copy;

// On a software rasteriser every copy out of the back buffer is a job of its own for the
// render threads, which the copy then waits for: six waits a pass. One read-back waits once,
// and the uploads from memory wait for nothing. On a graphics card it is the other way round:
// a copy stays on the card, while a read-back makes the CPU wait for the GPU to drain.
FaceTransfer faceTransferFor(const char* renderer) {
    if (renderer == nullptr) {
        return FaceTransfer::copy;
    }
    for (const char* name : kSoftwareRasterisers) {
        if (std::strstr(renderer, name) != nullptr) {
            return FaceTransfer::readBack;
        }
    }
    return FaceTransfer::copy;
}

FaceSquare sideBySideSquare(int face) {
    return {(face % kBlockColumns) * kFaceSize, (face / kBlockColumns) * kFaceSize};
}

void takeFace(std::uint32_t cubeMap, int face, FaceSquare square, bool overlay) {
    if (g_faceTransfer == FaceTransfer::copy) {
        copyFace(cubeMap, face, square, overlay);
        return;
    }
    readBack(face, square, kFaceSize, kFaceSize);
    upload(cubeMap, face, overlay);
}

void takeSideBySideFaces(std::uint32_t cubeMap, bool overlay) {
    if (g_faceTransfer == FaceTransfer::copy) {
        for (int face = 0; face < 6; ++face) {
            copyFace(cubeMap, face, sideBySideSquare(face), overlay);
        }
        return;
    }
    readBack(0, sideBySideSquare(0), kBlockColumns * kFaceSize, kBlockRows * kFaceSize);
    for (int face = 0; face < 6; ++face) {
        upload(cubeMap, face, overlay);
    }
}
