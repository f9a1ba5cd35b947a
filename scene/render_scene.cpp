// One frame: the cube-map refresh of one sphere, then the main view from the circling camera:
// the two mirror spheres, the floor and the cubes, the skybox behind them (and, in envmap_faces,
// the overlay).
#include "scene/render_scene.h"

#include "platform/gl.h"
#include "platform/platform.h"
#include "scene/build_settings.h"
#include "scene/face_overlay.h"
#include "scene/floor_and_cubes.h"
#include "scene/frame_state.h"
#include "scene/scene.h"
#include "scene/skybox.h"
#include "scene/spheres.h"
#include "scene/tick_angles.h"
#include "scene/update_cube_map.h"

#include <cmath>

std::uint32_t g_frameCounter = 0;
float g_viewTilt = 0.0f;
float g_viewSpin = 0.0f;
float g_spherePos[2][3] = {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}};

namespace {
constexpr double kFieldOfView = 70.0;
constexpr double kNearPlane = 1.0;
constexpr double kFarPlane = 5000.0;
constexpr float kCameraTilt = -90.0f;
constexpr float kCameraDistance = 30.0f;
constexpr double kSpinDegreesPerMs = 0.01;
constexpr double kOrbitRadius = 12.0;
constexpr double kOrbitRadiansPerMs = 0.001;

// Every value reads the clock afresh; nothing depends on the readings being equal.
void advanceAnimation() {
    g_viewTilt = kCameraTilt;
    g_viewSpin = turnDegrees(GetTickCount(), kSpinDegreesPerMs);
    g_spherePos[0][0] =
        static_cast<float>(kOrbitRadius * std::cos(GetTickCount() * kOrbitRadiansPerMs));
    g_spherePos[0][1] =
        static_cast<float>(kOrbitRadius * std::sin(GetTickCount() * kOrbitRadiansPerMs));
    g_spherePos[0][2] = 0.0f;
    g_spherePos[1][0] =
        static_cast<float>(-kOrbitRadius * std::cos(GetTickCount() * kOrbitRadiansPerMs));
    g_spherePos[1][1] =
        static_cast<float>(-kOrbitRadius * std::sin(GetTickCount() * kOrbitRadiansPerMs));
    g_spherePos[1][2] = 0.0f;
}
} // namespace

void renderScene() {
    refreshCubeMapOfFrame();
    drawMainView();
}

void refreshCubeMapOfFrame() {
    // Refreshed with last frame's sphere centres; the first frame serves sphere 0.
    ++g_frameCounter;
    const int refreshed = (g_frameCounter % 2 == 1) ? 0 : 1;
    updateCubeMap(g_cubeMaps[refreshed], refreshed);
}

void drawMainView() {
    // No colour clear: the skybox covers every pixel.
    glClear(GL_DEPTH_BUFFER_BIT);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView,
                   static_cast<double>(g_sceneWidth) / static_cast<double>(g_sceneHeight),
                   kNearPlane, kFarPlane);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    advanceAnimation();

    glRotatef(g_viewTilt, 1.0f, 0.0f, 0.0f);
    glPushMatrix();
    glTranslatef(0.0f, kCameraDistance, 0.0f);
    glRotatef(g_viewSpin, 0.0f, 0.0f, 1.0f);
    drawSphere(0);
    drawSphere(1);
    // Seen by no face view: nothing is skipped.
    drawFloorAndCubes(nullptr);
    glPopMatrix();

    // The skybox last, behind all of it; it gets the camera's rotation but no translation, so
    // it stays around the eye.
    glRotatef(g_viewSpin, 0.0f, 0.0f, 1.0f);
    drawSkybox(nullptr);

#if SHOW_FACE_OVERLAY
    drawFaceOverlay();
#endif
}
