// The skybox drawn on its own around an eye at its centre, and its missing images.
#include "scene/renderer.h"
#include "shell/app_window.h"
#include "shell/platform_script.h"
#include "tests/scene/gl_rig.h"
#include "tests/scene/scene_view.h"
#include "tests/scene/this_program.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kViewSize = 300;

struct Look {
    const char* name;
    view::Vec3 forward;
    view::Vec3 up;
};

// Along each scene axis, into the corners, and with the camera rolled.
const Look kLooks[] = {
    {"+Y", {0, 1, 0}, {0, 0, 1}},
    {"+X", {1, 0, 0}, {0, 0, 1}},
    {"-Y", {0, -1, 0}, {0, 0, 1}},
    {"-X", {-1, 0, 0}, {0, 0, 1}},
    {"up", {0, 0, 1}, {0, 1, 0}},
    {"down", {0, 0, -1}, {0, 1, 0}},
    {"corner +X+Y", {1, 1, 0.2}, {0, 0, 1}},
    {"corner -X-Y below", {-1, -1, -0.5}, {0, 0, 1}},
    {"rolled", {0.3, 1, 0.1}, {1, 0, 1}},
};

class SkyboxTest : public testing::Test {
  protected:
    void TearDown() override { rig::closeWindow(); }

    // A square 90-degree view from the box's centre in the lower-left corner of the window.
    static view::Camera lookAlong(const Look& look) {
        glViewport(0, 0, kViewSize, kViewSize);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        gluPerspective(90.0, 1.0, 1.0, 500.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        gluLookAt(0, 0, 0, look.forward.x, look.forward.y, look.forward.z, look.up.x, look.up.y,
                  look.up.z);
        glClear(GL_DEPTH_BUFFER_BIT);
        return view::Camera{{0, 0, 0}, look.forward, look.up, 90.0, kViewSize, kViewSize};
    }

    static void expectSkybox(const view::Camera& camera, int whiteSurface, const char* name) {
        const rig::Picture picture = rig::readBackBuffer();
        const view::RayColour skybox = [whiteSurface](view::Vec3, view::Vec3 direction) {
            return view::codedSkybox(direction, whiteSurface);
        };
        const view::Comparison result = view::compare(
            picture, camera,
            [&](int, int, view::Vec3 direction) {
                return view::stable(skybox, camera.eye, direction, 0.6);
            },
            6);
        EXPECT_EQ(result.wrong, 0) << view::describe(result);
        EXPECT_GT(result.judged, kViewSize * kViewSize / 2);
        if (result.wrong != 0) {
            rig::savePicture(picture, std::string("skybox ") + name + ".bmp");
        }
    }
};

// Each wall, the ceiling and the ground show their own image, the right way up and not
// mirrored, joined into one panorama. The views start right after start-up, which leaves cube
// mapping on: the skybox must switch it off itself.
TEST_F(SkyboxTest, EachFaceShowsItsImageTheRightWayUp) {
    rig::writeCodedSceneImages();
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        const view::Camera camera = lookAlong(look);
        drawSkybox();
        expectSkybox(camera, -1, look.name);
    }
}

// The box writes no depth: what is drawn after it shows in front of it, even far outside it.
TEST_F(SkyboxTest, WhatComesAfterItLiesInFront) {
    rig::writeCodedSceneImages();
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    lookAlong(kLooks[0]);
    drawSkybox();
    glDisable(GL_TEXTURE_2D);
    glColor3ub(1, 2, 3);
    glBegin(GL_QUADS); // facing the eye, 100 units ahead: beyond the wall at 38.4
    glVertex3f(-10.0f, 100.0f, -10.0f);
    glVertex3f(10.0f, 100.0f, -10.0f);
    glVertex3f(10.0f, 100.0f, 10.0f);
    glVertex3f(-10.0f, 100.0f, 10.0f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
    const rig::Picture picture = rig::readBackBuffer();
    EXPECT_EQ(picture.at(kViewSize / 2, kViewSize / 2), (rig::Rgb{1, 2, 3}));
}

// A missing image is reported by the loader and leaves its surface white; the other surfaces
// keep their images, in the skybox on its own and in the frame.
TEST_F(SkyboxTest, AMissingImageLeavesOnlyItsSurfaceWhite) {
    struct Missing {
        int file; // index into rig::kSceneImageFiles
        int look; // a view of kLooks that shows the surface
    };
    for (const Missing missing : {Missing{4, 4}, Missing{0, 0}, Missing{5, 5}, Missing{6, -1}}) {
        SCOPED_TRACE(rig::kSceneImageFiles[missing.file]);
        rig::writeCodedSceneImages();
        rig::removeSceneImage(missing.file);
        ASSERT_TRUE(rig::openWindow(800, 600, 0));
        ASSERT_EQ(script::boxes().size(), 1u);
        EXPECT_EQ(script::boxes()[0].caption, "Error");
        if (missing.look >= 0) {
            const view::Camera camera = lookAlong(kLooks[missing.look]);
            drawSkybox();
            expectSkybox(camera, missing.file, kLooks[missing.look].name);
        }
        script::setTick(0);
        renderScene();
        const rig::Picture picture = rig::readBackBuffer();
        const view::Camera camera = mainViewHere(0, 800, 600);
        const view::Comparison result = view::compareBackground(picture, camera, 0, missing.file);
        EXPECT_EQ(result.wrong, 0) << view::describe(result);
        rig::closeWindow();
    }
}

} // namespace
