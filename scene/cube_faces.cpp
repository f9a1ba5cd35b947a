// The cube faces: their targets and views (scene/cube_faces.h).
#include "scene/cube_faces.h"

#include "platform/gl.h"

const std::uint32_t kCubeFaceTargets[6] = {
    GL_TEXTURE_CUBE_MAP_POSITIVE_X, GL_TEXTURE_CUBE_MAP_NEGATIVE_X, GL_TEXTURE_CUBE_MAP_POSITIVE_Y,
    GL_TEXTURE_CUBE_MAP_NEGATIVE_Y, GL_TEXTURE_CUBE_MAP_POSITIVE_Z, GL_TEXTURE_CUBE_MAP_NEGATIVE_Z,
};

// The -Z entry turns about the view axis itself: the eye already looks along -Z, so only its up
// direction flips, to -Y.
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

// For a single turn turns[1] stays unwritten, so callers must go by the count. On +X the roll acts
// first on a direction: +X becomes -X, which -90 degrees about Y brings to -Z, straight ahead.
int faceTurns(int face, const float* turns[2]) {
    turns[0] = kFaceViews[face];
    if (!isRolledFace(face)) {
        return 1;
    }
    turns[1] = kFaceRoll;
    return 2;
}
