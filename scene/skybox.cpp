// The skybox: six textured walls, ceiling and ground around the eye, drawn last in every view,
// behind everything else. Its shape is in scene/skybox_shape.h.
#include "scene/skybox.h"

#include "platform/gl.h"
#include "scene/face_volume.h"
#include "scene/plain_texture.h"
#include "scene/skybox_shape.h"
#include "textures/scene_textures.h"

namespace {

// The box is drawn about the eye, so its corners are the offsets from the eye.
bool boxFaceMayBeSeen(const FaceVolume* volume, int face) {
    if (volume == nullptr) {
        return true;
    }
    double corners[4][3];
    for (int corner = 0; corner < 4; ++corner) {
        for (int i = 0; i < 3; ++i) {
            corners[corner][i] = kSkyboxCorners[kSkyboxFaces[face][corner]][i];
        }
    }
    return faceMaySeeCorners(*volume, corners, 4);
}

// The four walls, the ceiling and the ground.
void drawBoxFaces(const FaceVolume* volume) {
    glColor3ub(255, 255, 255);
    for (int face = 0; face < 6; ++face) {
        if (!boxFaceMayBeSeen(volume, face)) {
            continue;
        }
        g_skyboxTextures[face].bind();
        // Clamped, so the edges of neighbouring faces do not bleed into each other.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBegin(GL_QUADS);
        for (int corner = 0; corner < 4; ++corner) {
            glTexCoord2f(kSkyboxTexCoords[corner][0], kSkyboxTexCoords[corner][1]);
            glVertex3fv(kSkyboxCorners[kSkyboxFaces[face][corner]]);
        }
        glEnd();
    }
}

} // namespace

// The box is drawn after the rest of the view, at the far plane: depth range (1, 1) puts every
// fragment of it at depth 1, which the standing GL_LEQUAL test passes only where nothing has
// been drawn since the depth clear. So a pixel behind a sphere, the floor or a cube is shaded
// once, not twice as with the box drawn first. It writes no depth, so whatever is drawn after
// it still lies in front of it. A face of the box wholly outside a face view would reach no
// pixel of it; its texture is not even bound. The faces that are drawn come out as they would
// with all six.
void drawSkybox(const FaceVolume* seenBy) {
    glDepthMask(GL_FALSE);
    glDepthRange(1.0, 1.0);
    glDisable(GL_TEXTURE_CUBE_MAP);
    beginPlainTexture();
    drawBoxFaces(seenBy);
    endPlainTexture();
    glDepthRange(0.0, 1.0);
    glDepthMask(GL_TRUE);
}
