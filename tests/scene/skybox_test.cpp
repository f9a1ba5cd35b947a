// The skybox drawn on its own around an eye at its centre, and its missing images.
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/scene.h"
#include "scene/skybox.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_view.h"
#include "tests/scene/support/this_program.h"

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
                return view::stable(skybox, camera.eye, direction, view::kStableDegrees);
            },
            view::kCodedColourTolerance);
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
        drawSkybox(nullptr);
        expectSkybox(camera, -1, look.name);
    }
}

// A square facing the eye, 100 units ahead: beyond the wall at 38.4, in the middle of the view.
void drawSquareBeyondTheWall() {
    glDisable(GL_TEXTURE_2D);
    glColor3ub(1, 2, 3);
    glBegin(GL_QUADS);
    glVertex3f(-10.0f, 100.0f, -10.0f);
    glVertex3f(10.0f, 100.0f, -10.0f);
    glVertex3f(10.0f, 100.0f, 10.0f);
    glVertex3f(-10.0f, 100.0f, 10.0f);
    glEnd();
    glEnable(GL_TEXTURE_2D);
}

// The box lies behind everything: at the far plane, it leaves what was drawn before it since the
// depth clear, even far outside it; and it writes no depth, so what is drawn after it shows in
// front of it too. Beside the square the box shows as it does alone.
TEST_F(SkyboxTest, WhatWasDrawnBeforeOrComesAfterLiesInFront) {
    rig::writeCodedSceneImages();
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    lookAlong(kLooks[0]);
    drawSkybox(nullptr);
    const rig::Picture alone = rig::readBackBuffer();
    const int middle = kViewSize / 2;
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "drawn before the box" : "drawn after the box");
        lookAlong(kLooks[0]);
        if (before) {
            drawSquareBeyondTheWall();
        }
        drawSkybox(nullptr);
        if (!before) {
            drawSquareBeyondTheWall();
        }
        const rig::Picture picture = rig::readBackBuffer();
        EXPECT_EQ(picture.at(middle, middle), (rig::Rgb{1, 2, 3}));
        for (const int x : {5, middle, kViewSize - 5}) {
            EXPECT_EQ(picture.at(x, 5), alone.at(x, 5)) << "x " << x;
        }
    }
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
            drawSkybox(nullptr);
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

// Where two faces meet, each shows its own edge texels: images of 2 x 2 texels, magnified
// hundreds of times, would blend in the opposite edge of the same image over a good part of a
// face if they wrapped round. Each seam runs through the middle of a corner view; a pixel right
// at it must match one further in on the same side, which no wrapping reaches.
TEST_F(SkyboxTest, FacesMeetWithoutWrappingRound) {
    const rig::Rgb kTexels[4] = {{250, 20, 20}, {20, 250, 20}, {20, 20, 250}, {230, 230, 20}};
    // Two pixels that show the same edge texel differ by the filter's rounding only (1 on
    // llvmpipe); half of an opposite texel mixed in would move a channel by 100 or more.
    constexpr int kSameTexelTolerance = 6;
    rig::writeCodedSceneImages();
    for (int face = 0; face < 6; ++face) {
        rig::writeBmp(rig::kSceneImageFiles[face], 2, 2,
                      rig::quadrants(2, 2, kTexels[0], kTexels[1], kTexels[2], kTexels[3]));
    }
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    struct Seam {
        const char* name;
        Look look;
        bool acrossColumns; // the seam runs up the middle column, else along the middle row
        int inside;         // pixels from the seam to a pixel nearer the edge than a texel centre
    };
    const Seam seams[] = {
        {"wall to wall", {"corner", {1, 1, 0}, {0, 0, 1}}, true, 30},
        {"wall to wall, other corner", {"corner", {-1, 1, 0}, {0, 0, 1}}, true, 30},
        // The box is three times as wide as high: its top and bottom edges lie at 1 in 3.
        {"wall to ceiling", {"above", {0, 3, 1}, {0, 0, 1}}, false, 12},
        {"wall to ground", {"below", {3, 0, -1}, {0, 0, 1}}, false, 12},
    };
    const int middle = kViewSize / 2;
    for (const Seam& seam : seams) {
        SCOPED_TRACE(seam.name);
        lookAlong(seam.look);
        drawSkybox(nullptr);
        const rig::Picture picture = rig::readBackBuffer();
        const auto at = [&](int offset) {
            return seam.acrossColumns ? picture.at(middle + offset, middle)
                                      : picture.at(middle, middle + offset);
        };
        // 2 or 3 pixels from the seam lie about 1/50 of the face in, where wrapping round would
        // mix in half of the opposite edge.
        EXPECT_TRUE(rig::near(at(-3), at(-seam.inside), kSameTexelTolerance))
            << rig::describe(at(-3)) << rig::describe(at(-seam.inside));
        EXPECT_TRUE(rig::near(at(2), at(seam.inside), kSameTexelTolerance))
            << rig::describe(at(2)) << rig::describe(at(seam.inside));
    }
}

} // namespace
