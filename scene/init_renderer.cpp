// Renderer start-up, once in every new rendering context: the fixed GL state, the test for cube
// mapping, the two cube maps, the seven pictures, GLUT and the display lists of the solids.
#include "scene/init_renderer.h"

#include "platform/gl.h"
#include "platform/platform.h"
#include "scene/build_settings.h"
#include "scene/cube_faces.h"
#include "scene/face_overlay.h"
#include "scene/face_transfer.h"
#include "scene/floor_and_cubes.h"
#include "scene/frame_state.h"
#include "scene/scene.h"
#include "scene/spheres.h"
#include "textures/scene_textures.h"

#include <cstring>

std::uint32_t g_cubeMaps[2] = {0, 0};

namespace {
// freeglut's solids refuse to draw before glutInit, and glutInit ends the process when it
// cannot open the display. Here, with a window and its context up, the display is there, so a
// start without one ends at the window's own message instead. glutInit gets an argument list
// of our own (nothing of the user's command line reaches it) and makes no GLUT window.
void readyGlut() {
    if (glutGet(GLUT_INIT_STATE) != 0) {
        return;
    }
    char programName[] = "envmap";
    char* arguments[] = {programName, nullptr};
    int argumentCount = 1;
    glutInit(&argumentCount, arguments);
}

const char* driverExtensions() {
    return reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
}
} // namespace

const char* (*g_readExtensions)() = driverExtensions;

bool hasCubeMapping(const char* extensions) {
    // A driver that gives no string at all offers nothing we could rely on.
    if (extensions == nullptr) {
        return false;
    }
    return std::strstr(extensions, "GL_ARB_texture_cube_map") != nullptr ||
           std::strstr(extensions, "GL_NV_texgen_reflection") != nullptr;
}

std::uint32_t createCubeMap() {
    glEnable(GL_TEXTURE_CUBE_MAP);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_CUBE_MAP, name);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Storage only: the update pass fills the faces by copying from the back buffer.
    for (std::uint32_t target : kCubeFaceTargets) {
        glTexImage2D(target, 0, GL_RGB8, CUBE_FACE_SIZE, CUBE_FACE_SIZE, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    }
    return name;
}

void setupScene() {
    if (!hasCubeMapping(g_readExtensions())) {
        MessageBoxA(nullptr, "Cube Mapping und/oder Reflection Mapping nicht unterstützt !",
                    "Schade !", MB_OK);
        platformExit(1);
    }

    g_faceTransfer = faceTransferFor(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    g_cubeMaps[0] = createCubeMap();
    g_cubeMaps[1] = createCubeMap();

    // Only the mode is set here; the spheres switch generation on and off around themselves.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_REFLECTION_MAP);

    loadSkyboxTextures();

    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);

    g_marbleTexture.loadBMP(kMarbleTexturePath);

    // Display lists belong to their context, like the textures: made anew in every one.
    readyGlut();
    buildSphereList();
    buildCubeList();

#if SHOW_FACE_OVERLAY
    createFaceTextures();
#endif
}

void initRenderer() {
    glShadeModel(GL_SMOOTH);
    glClearColor(0.2f, 0.2f, 0.3f, 0.0f);
    glClearDepth(1.0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    setupScene();
}
