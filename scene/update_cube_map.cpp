// The cube-map update pass: six 90-degree views from one sphere's centre, each rendered into the
// lower-left corner of the back buffer and copied into its cube face.
#include "scene/update_cube_map.h"

#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/face_overlay.h"
#include "scene/floor_and_cubes.h"
#include "scene/init_renderer.h"
#include "scene/render_scene.h"
#include "scene/scene.h"
#include "scene/skybox.h"
#include "scene/spheres.h"

const float kFaceViews[6][4] = {
    {-90.0f, 0.0f, 1.0f, 0.0f}, // +X
    {90.0f, 0.0f, 1.0f, 0.0f},  // -X
    {-90.0f, 1.0f, 0.0f, 0.0f}, // +Y
    {90.0f, 1.0f, 0.0f, 0.0f},  // -Y
    {180.0f, 1.0f, 0.0f, 0.0f}, // +Z
    {180.0f, 0.0f, 0.0f, 1.0f}, // -Z
};

namespace {

bool isRolledFace(int face) {
    return face == 0 || face == 1;
}

// The face's view rotation on the current (modelview) matrix.
void setFaceView(int face) {
    const float* view = kFaceViews[face];
    glRotatef(view[0], view[1], view[2], view[3]);
    if (isRolledFace(face)) {
        glRotatef(180.0f, 0.0f, 0.0f, 1.0f);
    }
}

// The inverse of setFaceView on the texture matrix: reflection vectors come out of the eye
// space of the face view and must be turned back into scene directions for the lookup.
void pushInverseFaceView(int face) {
    const float* view = kFaceViews[face];
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    if (isRolledFace(face)) {
        glRotatef(-180.0f, 0.0f, 0.0f, 1.0f);
    }
    glRotatef(-view[0], view[1], view[2], view[3]);
}

void popInverseFaceView() {
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// One face view seen from sphere `index`: everything but that sphere itself.
void renderFace(int face, int index) {
    // glClear ignores the viewport: without the scissor box each face's depth clear would clear
    // the whole window, which a software rasteriser pays for in full. The test is on for the
    // clear alone; llvmpipe (Mesa 22.3) drops copies into cube faces made with it on.
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    glLoadIdentity();
    setFaceView(face);
    // The skybox goes in before the eye moves to the sphere, so it stays centred on the eye.
    drawSkybox();
    const float* eye = g_spherePos[index];
    glTranslatef(-eye[0], -eye[1], -eye[2]);

    pushInverseFaceView(face);
    drawSphereInFace(1 - index);
    popInverseFaceView();

    drawFloorAndCubes();
}

// No glFlush around the copy: it reads what was drawn before it in any case, and on a software
// rasteriser every flush makes the render threads finish and meet.
void copyFaceToCubeMap(std::uint32_t cubeMap, int face) {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glCopyTexSubImage2D(kCubeFaceTargets[face], 0, 0, 0, 0, 0, CUBE_FACE_SIZE, CUBE_FACE_SIZE);
    glDisable(GL_TEXTURE_CUBE_MAP);
}

// The faces are read back from the window's back buffer; where the client area is smaller
// than a face, part of the square lies outside the window and holds no defined pixels.
bool clientAreaHoldsFace() {
    return g_sceneWidth >= CUBE_FACE_SIZE && g_sceneHeight >= CUBE_FACE_SIZE;
}

} // namespace

void updateCubeMap(std::uint32_t cubeMap, int index) {
    // Too small a window: keep the last reflection rather than copy undefined pixels into it.
    // The main view still gets the viewport and matrices of a finished pass.
    if (!clientAreaHoldsFace()) {
        resizeScene(g_sceneWidth, g_sceneHeight);
        return;
    }

    glViewport(0, 0, CUBE_FACE_SIZE, CUBE_FACE_SIZE);
    glScissor(0, 0, CUBE_FACE_SIZE, CUBE_FACE_SIZE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 1.0, 500.0);
    glMatrixMode(GL_MODELVIEW);

    for (int face = 0; face < 6; ++face) {
        renderFace(face, index);
        copyFaceToCubeMap(cubeMap, face);
#if SHOW_FACE_OVERLAY
        if (index == 0) {
            copyFaceToOverlay(face);
        }
#endif
    }

    resizeScene(g_sceneWidth, g_sceneHeight);
}
