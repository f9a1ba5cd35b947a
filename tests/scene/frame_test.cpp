// One frame of the main view, read back from the back buffer: the background it shows, what it
// leaves of the GL state, and which sphere's cube map it refreshes.
#include "app/app_window.h"
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/build_settings.h"
#include "scene/cube_faces.h"
#include "scene/floor_and_cubes.h"
#include "scene/frame_state.h"
#include "scene/init_renderer.h"
#include "scene/render_scene.h"
#include "scene/scene.h"
#include "scene/skybox.h"
#include "scene/spheres.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_view.h"
#include "tests/scene/support/this_program.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr rig::Rgb kSentinel{255, 0, 255}; // no surface of the scene has this colour

class FrameTest : public testing::Test {
  protected:
    void SetUp() override { rig::writeCodedSceneImages(); }
    void TearDown() override { rig::closeWindow(); }

    // Both cube maps are rendered with the sphere centres of this tick after three frames.
    static void renderFrames(std::uint32_t tick, int frames) {
        script::setTick(tick);
        for (int i = 0; i < frames; ++i) {
            renderScene();
        }
    }
};

struct FrameCase {
    std::uint32_t tick;
    int width;
    int height;
};

std::string caseName(const FrameCase& c) {
    return "tick " + std::to_string(c.tick) + ", " + std::to_string(c.width) + "x" +
           std::to_string(c.height);
}

// Spins of 0, 45, 90, 135, 180 and 270 degrees, odd ones, and tick counts past 2^31 and near
// the end of the 32-bit range, where an unreduced single-precision angle would be degrees off.
const FrameCase kFrameCases[] = {
    {0, 800, 600},           {4500, 800, 600},        {9000, 800, 600},        {13500, 800, 600},
    {18000, 800, 600},       {27000, 800, 600},       {31415, 640, 480},       {123457, 500, 700},
    {3000000000u, 800, 600}, {4000000123u, 640, 480}, {4294967295u, 800, 600},
};

TEST_F(FrameTest, TheSkyboxCoversEveryPixel) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(caseName(c));
        ASSERT_TRUE(rig::openWindow(c.width, c.height, c.tick));
        rig::fillBackBuffer(kSentinel);
        renderFrames(c.tick, 1);
        const rig::Picture picture = rig::readBackBuffer();
        ASSERT_EQ(picture.width, c.width);
        ASSERT_EQ(picture.height, c.height);
        int untouched = 0;
        for (const rig::Rgb& pixel : picture.pixels) {
            untouched += pixel == kSentinel ? 1 : 0;
        }
        EXPECT_EQ(untouched, 0);
        rig::closeWindow();
    }
}

// Everything that is not a sphere or a cube shows the skybox image or the floor image that
// lies in its direction: each wall, the ceiling and the floor the right way up, turned with the
// scene's spin.
TEST_F(FrameTest, TheBackgroundShowsItsImagesTurnedWithTheScene) {
    for (const FrameCase& c : kFrameCases) {
        SCOPED_TRACE(caseName(c));
        ASSERT_TRUE(rig::openWindow(c.width, c.height, c.tick));
        renderFrames(c.tick, 1);
        const rig::Picture picture = rig::readBackBuffer();
        const view::Camera camera = mainViewHere(c.tick, c.width, c.height);
        const view::Comparison result = view::compareBackground(picture, camera, c.tick);
        EXPECT_EQ(result.wrong, 0) << view::describe(result);
        EXPECT_GT(result.judged, picture.width * picture.height / 4 / 3);
        if (result.wrong != 0) {
            rig::savePicture(picture, "background_" + std::to_string(c.tick) + ".bmp");
        }
        rig::closeWindow();
    }
}

// The images turn with the scene: a quarter turn later the wall straight ahead is the next
// one of the panorama, and after a whole turn it is the first again.
TEST_F(FrameTest, TheWallAheadFollowsTheSpin) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    // Either side of straight ahead, a little above the horizon: the upper half of the wall,
    // its left quadrant left of the centre column and its right quadrant right of it.
    const int left = 360;
    const int right = 440;
    const int y = 400;
    for (int quarter = 0; quarter < 5; ++quarter) {
        SCOPED_TRACE("spin " + std::to_string(90 * quarter));
        // The same spin comes back every 36 s; take a moment at which no sphere or cube stands
        // in front of the two pixels.
        std::uint32_t tick = 9000u * quarter;
        for (int turn = 0; turn < 50; ++turn, tick += 36000u) {
            const view::Camera camera = mainViewHere(tick, 800, 600);
            if (!view::hitsSphereOrCube(camera.eye, camera.pixelDirection(left, y), tick, 1.0) &&
                !view::hitsSphereOrCube(camera.eye, camera.pixelDirection(right, y), tick, 1.0)) {
                break;
            }
        }
        renderFrames(tick, 1);
        const rig::Picture picture = rig::readBackBuffer();
        const int face = quarter % 4;
        EXPECT_TRUE(
            rig::near(picture.at(left, y), rig::skyboxCode(face, 2), view::kCodedColourTolerance))
            << rig::describe(picture.at(left, y)) << " at tick " << tick;
        EXPECT_TRUE(
            rig::near(picture.at(right, y), rig::skyboxCode(face, 3), view::kCodedColourTolerance))
            << rig::describe(picture.at(right, y)) << " at tick " << tick;
    }
}

// A switch between window and full screen makes a new context, which shares nothing with the
// old one: the frame still shows every image, and the spheres reflect through new cube maps.
TEST_F(FrameTest, AfterASwitchTheFrameDrawsItsImagesAgain) {
    const std::uint32_t tick = 2356;
    ASSERT_TRUE(rig::openWindow(800, 600, tick));
    renderFrames(tick, 3);
    for (int switches = 1; switches <= 2; ++switches) {
        SCOPED_TRACE(std::to_string(switches) + " switches");
        rig::closeWindow();
        ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 32, false));
        EXPECT_TRUE(script::boxes().empty());
        renderFrames(tick, 3);
        const rig::Picture picture = rig::readBackBuffer();
        const view::Camera camera = mainViewHere(tick, 640, 480);
        const view::Comparison backgroundResult = view::compareBackground(picture, camera, tick);
        EXPECT_EQ(backgroundResult.wrong, 0) << view::describe(backgroundResult);
        EXPECT_GT(backgroundResult.judged, 640 * 480 / 4 / 3);
        const view::Comparison reflectionResult = view::compareReflections(picture, camera, tick);
        EXPECT_EQ(reflectionResult.wrong, 0) << view::describe(reflectionResult);
        EXPECT_GT(reflectionResult.judged, 300);
    }
}

// ---- The GL state between drawing operations ---------------------------------------------------

struct MatrixState {
    GLint mode;
    GLfloat modelview[16];
    GLint modelviewDepth;
    GLfloat texture[16];
    GLint textureDepth;
};

MatrixState matrixState() {
    MatrixState state{};
    glGetIntegerv(GL_MATRIX_MODE, &state.mode);
    glGetFloatv(GL_MODELVIEW_MATRIX, state.modelview);
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &state.modelviewDepth);
    glGetFloatv(GL_TEXTURE_MATRIX, state.texture);
    glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &state.textureDepth);
    return state;
}

bool isIdentity(const GLfloat* m) {
    for (int i = 0; i < 16; ++i) {
        if (m[i] != ((i % 5 == 0) ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

bool sameMatrix(const GLfloat* a, const GLfloat* b) {
    for (int i = 0; i < 16; ++i) {
        if (a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// What every drawing operation finds and leaves, whatever it changes in between.
void expectInvariants(const MatrixState& before, const char* after) {
    SCOPED_TRACE(std::string("after ") + after);
    const MatrixState now = matrixState();
    EXPECT_EQ(now.mode, GL_MODELVIEW);
    EXPECT_TRUE(sameMatrix(now.modelview, before.modelview));
    EXPECT_EQ(now.modelviewDepth, before.modelviewDepth);
    EXPECT_TRUE(isIdentity(now.texture));
    EXPECT_EQ(now.textureDepth, 1);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_EQ(depthWrites, GL_TRUE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    GLint depthFunction = 0;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    EXPECT_EQ(depthFunction, GL_LEQUAL);
    GLfloat depthRange[2] = {-1.0f, -1.0f};
    glGetFloatv(GL_DEPTH_RANGE, depthRange);
    EXPECT_EQ(depthRange[0], 0.0f);
    EXPECT_EQ(depthRange[1], 1.0f);
    // The skybox and the floor draw their textures as they are, and must put back the rest's.
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    EXPECT_EQ(environment, GL_MODULATE);
    GLint shading = 0;
    glGetIntegerv(GL_SHADE_MODEL, &shading);
    EXPECT_EQ(shading, GL_SMOOTH);
    for (const GLenum store : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                               GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS}) {
        GLint value = -1;
        glGetIntegerv(store, &value);
        EXPECT_EQ(value, 0) << "pixel store " << store;
    }
}

void expectCubeMapping(bool on, std::uint32_t bound) {
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_CUBE_MAP), on ? GL_TRUE : GL_FALSE);
    if (on) {
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &binding);
        EXPECT_EQ(static_cast<std::uint32_t>(binding), bound);
    }
}

// The drawing operations called one by one, as a frame calls them, in a running scene.
TEST_F(FrameTest, DrawingOperationsKeepTheStateInvariants) {
    ASSERT_TRUE(rig::openWindow(800, 600, 77777));
    renderFrames(77777, 2);

    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(70.0, 800.0 / 600.0, 1.0, 5000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(g_viewTilt, 1.0f, 0.0f, 0.0f);
    glPushMatrix();
    glRotatef(g_viewSpin, 0.0f, 0.0f, 1.0f);
    MatrixState before = matrixState();
    drawSkybox(nullptr);
    expectInvariants(before, "drawSkybox");
    expectCubeMapping(false, 0);
    glPopMatrix();

    glTranslatef(0.0f, 30.0f, 0.0f);
    glRotatef(g_viewSpin, 0.0f, 0.0f, 1.0f);
    before = matrixState();
    for (int sphere = 0; sphere < 2; ++sphere) {
        drawSphere(sphere);
        expectInvariants(before, sphere == 0 ? "drawSphere(0)" : "drawSphere(1)");
        expectCubeMapping(true, g_cubeMaps[sphere]);
    }
    drawFloorAndCubes(nullptr);
    expectInvariants(before, "drawFloorAndCubes");
    expectCubeMapping(false, 0);

    // Inside a face view the texture matrix belongs to the caller, on a level it pushed, and
    // the operation may be entered in any matrix mode.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glRotatef(90.0f, 0.0f, 1.0f, 0.0f);
    MatrixState inFace = matrixState();
    drawSphereInFace(1);
    const MatrixState afterFace = matrixState();
    EXPECT_EQ(afterFace.mode, GL_MODELVIEW);
    EXPECT_TRUE(sameMatrix(afterFace.modelview, inFace.modelview));
    EXPECT_EQ(afterFace.modelviewDepth, inFace.modelviewDepth);
    EXPECT_TRUE(sameMatrix(afterFace.texture, inFace.texture));
    EXPECT_EQ(afterFace.textureDepth, 2);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(FrameTest, AFrameLeavesTheStateInvariants) {
    ASSERT_TRUE(rig::openWindow(800, 600, 5));
    for (std::uint32_t tick : {5u, 600u, 4000000000u}) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        renderFrames(tick, 1);
        MatrixState expected = matrixState();
        expected.modelviewDepth = 1;
        expectInvariants(expected, "renderScene");
        GLint projectionDepth = 0;
        glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
        EXPECT_EQ(projectionDepth, 1);
    }
}

TEST_F(FrameTest, NoGlErrorInAFrame) {
    ASSERT_TRUE(rig::openWindow(800, 600, 1000));
    while (glGetError() != GL_NO_ERROR) {
    }
    for (std::uint32_t tick : {1000u, 1001u, 2147483648u, 4294967295u}) {
        renderFrames(tick, 2);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "tick " << tick;
    }
}

// ---- Which cube map a frame refreshes -------------------------------------------------------

std::vector<std::uint8_t> faceTexels(std::uint32_t cubeMap, int face) {
    std::vector<std::uint8_t> texels(3 * CUBE_FACE_SIZE * CUBE_FACE_SIZE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(kCubeFaceTargets[face], 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

void fillWithSentinel(std::uint32_t cubeMap) {
    std::vector<std::uint8_t> texels;
    for (int i = 0; i < CUBE_FACE_SIZE * CUBE_FACE_SIZE; ++i) {
        texels.insert(texels.end(), {kSentinel.r, kSentinel.g, kSentinel.b});
    }
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int face = 0; face < 6; ++face) {
        glTexSubImage2D(kCubeFaceTargets[face], 0, 0, 0, CUBE_FACE_SIZE, CUBE_FACE_SIZE, GL_RGB,
                        GL_UNSIGNED_BYTE, texels.data());
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

// True when no texel of any face still holds the sentinel.
bool refreshed(std::uint32_t cubeMap) {
    for (int face = 0; face < 6; ++face) {
        const std::vector<std::uint8_t> texels = faceTexels(cubeMap, face);
        for (std::size_t i = 0; i < texels.size(); i += 3) {
            if (texels[i] == kSentinel.r && texels[i + 1] == kSentinel.g &&
                texels[i + 2] == kSentinel.b) {
                return false;
            }
        }
    }
    return true;
}

bool untouched(std::uint32_t cubeMap) {
    for (int face = 0; face < 6; ++face) {
        const std::vector<std::uint8_t> texels = faceTexels(cubeMap, face);
        for (std::size_t i = 0; i < texels.size(); i += 3) {
            if (texels[i] != kSentinel.r || texels[i + 1] != kSentinel.g ||
                texels[i + 2] != kSentinel.b) {
                return false;
            }
        }
    }
    return true;
}

TEST_F(FrameTest, FramesRefreshTheTwoCubeMapsInTurn) {
    ASSERT_TRUE(rig::openWindow(800, 600, 2500));
    // From the first frame of the program, and across the wrap of the frame counter.
    for (std::uint32_t start : {0u, 0xFFFFFFFEu}) {
        g_frameCounter = start;
        for (int frame = 0; frame < 4; ++frame) {
            const int expected = (start + frame) % 2 == 0 ? 0 : 1;
            SCOPED_TRACE("frame " + std::to_string(frame) + " after counter " +
                         std::to_string(start));
            fillWithSentinel(g_cubeMaps[0]);
            fillWithSentinel(g_cubeMaps[1]);
            renderFrames(2500, 1);
            EXPECT_TRUE(refreshed(g_cubeMaps[expected])) << "sphere " << expected;
            EXPECT_TRUE(untouched(g_cubeMaps[1 - expected])) << "sphere " << 1 - expected;
        }
    }
}

// ---- The angles at tick counts in the billions ----------------------------------------------

// A day and more after system start: every millisecond still turns the scene by 0.01 degrees,
// and the angle stays within one turn.
TEST_F(FrameTest, TheSpinAdvancesSmoothlyAfterDaysOfUptime) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    for (std::uint32_t start : {86400000u, 3000000000u, 4294967000u}) {
        SCOPED_TRACE("from tick " + std::to_string(start));
        double previous = -1.0;
        for (std::uint32_t tick = start; tick < start + 50; ++tick) {
            renderFrames(tick, 1);
            EXPECT_GE(g_viewSpin, 0.0f);
            EXPECT_LE(g_viewSpin, 360.0f);
            EXPECT_NEAR(g_viewSpin, view::spinAt(tick), 1e-3);
            if (previous >= 0.0) {
                const double step = std::fmod(g_viewSpin - previous + 360.0, 360.0);
                EXPECT_NEAR(step, 0.01, 1e-3) << "tick " << tick;
            }
            previous = g_viewSpin;
        }
    }
}

} // namespace
