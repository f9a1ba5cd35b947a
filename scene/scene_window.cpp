// What the scene keeps of its window: the client size it draws at, the viewport over the whole
// client area, and the release that comes before the window's rendering context goes.
#include "scene/scene_window.h"

#include "platform/gl.h"
#include "platform/platform.h"
#include "scene/frame_state.h"
#include "scene/scene.h"
#include "textures/scene_textures.h"

int g_sceneWidth = 0;
int g_sceneHeight = 0;

void resizeScene(int width, int height) {
    if (height == 0) {
        height = 1;
    }
    g_sceneWidth = width;
    g_sceneHeight = height;
    // Size notifications also arrive while the window is being made, before it has a context.
    if (wglGetCurrentContext() == nullptr) {
        return;
    }
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glViewport(0, 0, width, height);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The size as it stands, recorded anew: what a resize to it would leave.
void restoreMainViewport() {
    resizeScene(g_sceneWidth, g_sceneHeight);
}

void releaseScene() {
    // The context goes next and takes every texture with it; the objects must not keep names
    // that a later context could hand out for something else.
    forgetSceneTextures();
}
