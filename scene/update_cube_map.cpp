// The cube-map update pass: six 90-degree views from one sphere's centre, rendered into the
// back buffer and taken into the cube faces (scene/face_transfer.cpp); side by side where the
// window holds all six, otherwise one after the other in the lower-left corner.
#include "scene/update_cube_map.h"

#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/cube_faces.h"
#include "scene/face_transfer.h"
#include "scene/face_volume.h"
#include "scene/floor_and_cubes.h"
#include "scene/frame_state.h"
#include "scene/scene_window.h"
#include "scene/skybox.h"
#include "scene/spheres.h"

bool g_skipUnseenDraws = true;
bool g_facesSideBySide = true;

namespace {

constexpr int kFaceSize = CUBE_FACE_SIZE;

// The face's view rotation on the current (modelview) matrix.
void setFaceView(int face) {
    const float* turns[2];
    const int count = faceTurns(face, turns);
    for (int k = 0; k < count; ++k) {
        glRotatef(turns[k][0], turns[k][1], turns[k][2], turns[k][3]);
    }
}

// The inverse of setFaceView on the texture matrix: reflection vectors come out of the eye
// space of the face view and must be turned back into scene directions for the lookup.
void pushInverseFaceView(int face) {
    const float* turns[2];
    const int count = faceTurns(face, turns);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    for (int k = count - 1; k >= 0; --k) {
        glRotatef(-turns[k][0], turns[k][1], turns[k][2], turns[k][3]);
    }
}

void popInverseFaceView() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// The overlay of envmap_faces shows sphere 0's faces.
bool overlayTakesFaces(int index) {
    return SHOW_FACE_OVERLAY && index == 0;
}

// glClear ignores the viewport: without the scissor box a depth clear would clear the whole
// window, which a software rasteriser pays for in full. The test is on for the clear alone;
// llvmpipe (Mesa 22.3) drops copies into cube faces made with it on.
void clearDepth(int width, int height) {
    glScissor(0, 0, width, height);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// One face view seen from sphere `index`: everything but that sphere itself, and of that only
// what the face can see (everything when the saving is off).
void renderFace(int face, int index) {
    const float* eye = g_spherePos[index];
    const FaceVolume volume = faceVolumeOf(face, eye);
    const FaceVolume* seenBy = g_skipUnseenDraws ? &volume : nullptr;

    glLoadIdentity();
    setFaceView(face);
    glPushMatrix();
    glTranslatef(-eye[0], -eye[1], -eye[2]);

    const int other = 1 - index;
    const double centre[3] = {g_spherePos[other][0], g_spherePos[other][1], g_spherePos[other][2]};
    if (seenBy == nullptr || faceMaySee(volume, centre, kSphereRadius)) {
        pushInverseFaceView(face);
        drawSphereInFace(other);
        popInverseFaceView();
    }

    drawFloorAndCubes(seenBy);
    glPopMatrix();

    // The skybox last, behind all of it, and without the move to the sphere, so that it stays
    // centred on the eye.
    drawSkybox(seenBy);
}

// Taking a face out of the back buffer waits until the rasteriser has finished what was drawn
// before it. In the corner every face is taken before the next is drawn over it. Side by side
// the six are drawn first and then taken; a copy still waits for the render threads each time
// (on llvmpipe every glCopyTexSubImage2D is a job of its own with its own wait, as ltrace -S
// shows), while the read-back takes all six with one wait.
void renderFacesSideBySide(std::uint32_t cubeMap, int index) {
    clearDepth(kBlockColumns * kFaceSize, kBlockRows * kFaceSize);
    for (int face = 0; face < 6; ++face) {
        const FaceSquare square = sideBySideSquare(face);
        glViewport(square.x, square.y, kFaceSize, kFaceSize);
        renderFace(face, index);
    }
    takeSideBySideFaces(cubeMap, overlayTakesFaces(index));
}

void renderFacesInTheCorner(std::uint32_t cubeMap, int index) {
    glViewport(0, 0, kFaceSize, kFaceSize);
    for (int face = 0; face < 6; ++face) {
        clearDepth(kFaceSize, kFaceSize);
        renderFace(face, index);
        takeFace(cubeMap, face, FaceSquare{0, 0}, overlayTakesFaces(index));
    }
}

// The faces are read back from the window's back buffer; where the client area is smaller
// than a face, part of the square lies outside the window and holds no defined pixels.
bool clientAreaHoldsFace() {
    return g_sceneWidth >= kFaceSize && g_sceneHeight >= kFaceSize;
}

bool clientAreaHoldsSixFaces() {
    return g_sceneWidth >= kBlockColumns * kFaceSize && g_sceneHeight >= kBlockRows * kFaceSize;
}

} // namespace

void updateCubeMap(std::uint32_t cubeMap, int index) {
    // Too small a window: keep the last reflection rather than copy undefined pixels into it.
    // The main view still gets the viewport and matrices of a finished pass.
    if (!clientAreaHoldsFace()) {
        restoreMainViewport();
        return;
    }

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFaceFieldOfView, kFaceAspect, kFaceNearPlane, kFaceFarPlane);
    glMatrixMode(GL_MODELVIEW);

    if (g_facesSideBySide && clientAreaHoldsSixFaces()) {
        renderFacesSideBySide(cubeMap, index);
    } else {
        renderFacesInTheCorner(cubeMap, index);
    }

    restoreMainViewport();
}
