// The skybox: six textured walls, ceiling and ground around the eye, drawn first in every view
// and behind everything else.
#include "scene/skybox.h"

#include "platform/gl.h"
#include "scene/face_volume.h"
#include "textures/scene_textures.h"

const float kSkyboxCorners[8][3] = {
    {-38.4f, 38.4f, -12.8f},  {38.4f, 38.4f, -12.8f},  {38.4f, -38.4f, -12.8f},
    {-38.4f, -38.4f, -12.8f}, {-38.4f, 38.4f, 12.8f},  {38.4f, 38.4f, 12.8f},
    {38.4f, -38.4f, 12.8f},   {-38.4f, -38.4f, 12.8f},
};

// Walls in panorama order (+Y, +X, -Y, -X), then ceiling and ground. Every quad runs
// counter-clockwise seen from inside, so back-face culling keeps all six.
const std::uint16_t kSkyboxFaces[6][4] = {
    {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}, {6, 7, 4, 5}, {1, 0, 3, 2},
};

namespace {
const float kFaceTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// The box is drawn about the eye, so its corners are the offsets from the eye.
bool wallMayBeSeen(const FaceVolume* volume, int wall) {
    if (volume == nullptr) {
        return true;
    }
    double corners[4][3];
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i < 3; ++i) {
            corners[corner][i] = kSkyboxCorners[kSkyboxFaces[wall][corner]][i];
        }
    }
    return faceMaySeeCorners(*volume, corners, 4);
}

void drawWalls(const FaceVolume* volume) {
    glColor3ub(255, 255, 255);
    for (int face = 0; face < 6; ++face) {
        if (!wallMayBeSeen(volume, face)) {
            continue;
        }
        g_skyboxTextures[face].bind();
        // Clamped, so the edges of neighbouring walls do not bleed into each other.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner) {
            glTexCoord2f(kFaceTexCoords[corner][0], kFaceTexCoords[corner][1]);
            glVertex3fv(kSkyboxCorners[kSkyboxFaces[face][corner]]);
        }
        glEnd();
    }
}

// The box writes no depth, so everything drawn after it lies in front of it.
void drawBox(const FaceVolume* volume) {
    glDepthMask(GL_FALSE);
    glDisable(GL_TEXTURE_CUBE_MAP);
    drawWalls(volume);
    glDepthMask(GL_TRUE);
}
} // namespace

void drawSkyboxFaces() {
    drawWalls(nullptr);
}

void drawSkybox() {
    drawBox(nullptr);
}

// A wall wholly outside the face's view would reach no pixel of it; its texture is not even
// bound. The walls that are drawn come out as they would with all six.
void drawSkyboxInFace(const FaceVolume* volume) {
    drawBox(volume);
}
