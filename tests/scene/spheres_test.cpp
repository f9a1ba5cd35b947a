// The two mirror spheres in the main view: where they stand, their tints, and what they reflect.
#include "platform/script/script.h"
#include "scene/scene.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_view.h"
#include "tests/scene/support/this_program.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

class SpheresTest : public testing::Test {
  protected:
    void TearDown() override { rig::closeWindow(); }

    // After three frames at one tick both cube maps show the scene as it is at that tick.
    static rig::Picture frameAt(std::uint32_t tick) {
        script::setTick(tick);
        for (int i = 0; i < 3; ++i) {
            renderScene();
        }
        return rig::readBackBuffer();
    }
};

// Orbit angles all round the circle, spins from 0 to nearly a whole turn, and tick counts past
// 2^31 (which stay positive) and in the billions.
const std::uint32_t kTicks[] = {0u,     785u,   2356u,       4000u,       5498u,
                                17000u, 33333u, 2147483648u, 3000000000u, 4294967295u};

// In a white world a sphere shows its own tint wherever it reflects the world: sphere 0
// yellow (blue scaled by 150/255), sphere 1 cyan (red scaled). Its outline is where the clock
// puts it, and around it the white world shows.
TEST_F(SpheresTest, TheSpheresStandWhereTheClockPutsThemInTheirTints) {
    rig::writeWhiteSceneImages();
    const rig::Rgb white{255, 255, 255};
    // White texels under a white colour stay 255 through any filtering (llvmpipe shows them
    // exactly); two steps for a driver that rounds on the way.
    constexpr int kWhiteTolerance = 2;
    // The modulation by the tint rounds once: a step above 150 of 255.
    constexpr int kTintRounding = 1;
    int seenInAll[2] = {0, 0};
    for (std::uint32_t tick : kTicks) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        ASSERT_TRUE(rig::openWindow(800, 600, tick));
        const rig::Picture picture = frameAt(tick);
        const view::Camera camera = mainViewHere(tick, 800, 600);
        int seen[2] = {0, 0};
        int plainTint[2] = {0, 0};
        int wrongTint[2] = {0, 0};
        int background = 0;
        int notWhite = 0;
        for (int py = 0; py < 600; py += 2) {
            for (int px = 0; px < 800; px += 2) {
                if (camera.isCovered(px, py)) {
                    continue;
                }
                const view::Vec3 direction = camera.pixelDirection(px, py);
                const rig::Rgb got = picture.at(px, py);
                if (const std::optional<int> sphere =
                        view::sphereSeen(camera.eye, direction, tick)) {
                    ++seen[*sphere];
                    // Whatever is reflected, the tint scales one channel down to 150/255.
                    const int scaled = *sphere == 0 ? got.b : got.r;
                    wrongTint[*sphere] += scaled > 150 + kTintRounding ? 1 : 0;
                    plainTint[*sphere] +=
                        rig::near(got, view::kSphereTints[*sphere], view::kTintTolerance) ? 1 : 0;
                } else if (!view::hitsSphereOrCube(camera.eye, direction, tick, 0.3)) {
                    ++background;
                    notWhite += rig::near(got, white, kWhiteTolerance) ? 0 : 1;
                }
            }
        }
        EXPECT_EQ(notWhite, 0) << "of " << background << " background pixels";
        // One sphere may hide behind the other.
        EXPECT_GT(seen[0] + seen[1], 2000);
        for (int sphere = 0; sphere < 2; ++sphere) {
            SCOPED_TRACE("sphere " + std::to_string(sphere));
            seenInAll[sphere] += seen[sphere];
            EXPECT_EQ(wrongTint[sphere], 0) << "of " << seen[sphere];
            // Most of it mirrors the white world; the rest shows cubes and the other sphere.
            EXPECT_GE(2 * plainTint[sphere], seen[sphere]) << "of " << seen[sphere];
        }
        if (notWhite != 0 || wrongTint[0] != 0 || wrongTint[1] != 0) {
            rig::savePicture(picture, "spheres_" + std::to_string(tick) + ".bmp");
        }
        rig::closeWindow();
    }
    EXPECT_GT(seenInAll[0], 20000);
    EXPECT_GT(seenInAll[1], 20000);
}

// A sphere shows, in each direction of the scene, what the scene holds in that direction,
// whatever the spin: its reflection is fixed to the scene, not to the camera.
TEST_F(SpheresTest, TheReflectionStaysFixedToTheSceneWhileItSpins) {
    rig::writeCodedSceneImages();
    for (std::uint32_t tick : kTicks) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        ASSERT_TRUE(rig::openWindow(800, 600, tick));
        const rig::Picture picture = frameAt(tick);
        const view::Camera camera = mainViewHere(tick, 800, 600);
        const view::Comparison result = view::compareReflections(picture, camera, tick);
        EXPECT_EQ(result.wrong, 0) << view::describe(result);
        EXPECT_GT(result.judged, 300);
        if (result.wrong != 0 || std::getenv("ENVMAP_SAVE_PICTURES") != nullptr) {
            rig::savePicture(picture, "reflection_" + std::to_string(tick) + ".bmp");
        }
        rig::closeWindow();
    }
}

} // namespace
