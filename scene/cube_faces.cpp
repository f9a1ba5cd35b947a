// The cube faces: targets, views and the way they reach the cube map (scene/cube_faces.h).
#include "scene/cube_faces.h"

#include "platform/gl.h"

#include <cstring>

namespace {
const char* const kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast"};
} // namespace

const std::uint32_t kCubeFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

const float kFaceViews[6][4] = {
    {-90.0f, 0.0f, 1.0f, 0.0f}, // +X
    {90.0f, 0.0f, 1.0f, 0.0f},  // -X
    {-90.0f, 1.0f, 0.0f, 0.0f}, // +Y
    {90.0f, 1.0f, 0.0f, 0.0f},  // -Y
    {180.0f, 1.0f, 0.0f, 0.0f}, // +Z
    {180.0f, 0.0f, 0.0f, 1.0f}, // -Z
};

const float kFaceRoll[4] = {180.0f, 0.0f, 0.0f, 1.0f};

bool isRolledFace(int face) {
    return face == 0 || face == 1;
}

int faceTurns(int face, const float* turns[2]) {
    turns[0] = kFaceViews[face];
    if (!isRolledFace(face)) {
        return 1;
    }
    turns[1] = kFaceRoll;
    return 2;
}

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
