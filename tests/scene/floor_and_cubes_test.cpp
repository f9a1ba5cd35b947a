// The two rings of cubes: where the clock puts them and their colours. (The floor's image is
// checked with the rest of the background in frame_test.cpp.)
#include "platform/script/script.h"
#include "scene/scene.h"
#include "scene/tick_angles.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_view.h"
#include "tests/scene/support/this_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// A cube's flat colour goes from glColor3ub through the pipeline's colour to the 8-bit buffer:
// exact in principle, as on llvmpipe, and a step for a driver that rounds on the way.
constexpr int kFlatColourTolerance = 1;

class CubesTest : public testing::Test {
  protected:
    void SetUp() override { rig::writeCodedSceneImages(); }
    void TearDown() override { rig::closeWindow(); }
};

// True when the ray through pixel (px, py) reaches well inside the cube before it meets
// anything else: the other cubes and both spheres.
bool unhiddenInside(const view::Camera& camera, int sphere, int cube, std::uint32_t tick, int px,
                    int py) {
    if (camera.isCovered(px, py)) {
        return false;
    }
    const view::Vec3 ray = camera.pixelDirection(px, py);
    const auto here = view::hitSphere(camera.eye, ray, view::cubeCentre(sphere, cube, tick),
                                      0.9 * view::kCubeHalfEdge);
    if (!here) {
        return false;
    }
    for (int s = 0; s < 2; ++s) {
        const auto sphereHit = view::hitSphere(camera.eye, ray, view::sphereCentre(s, tick),
                                               view::kSphereRadius + 0.3);
        if (sphereHit && *sphereHit < *here + 2.0) {
            return false;
        }
        for (int c = 0; c < 6; ++c) {
            if (s == sphere && c == cube) {
                continue;
            }
            const auto cubeHit = view::hitSphere(camera.eye, ray, view::cubeCentre(s, c, tick),
                                                 view::kCubeBoundingRadius + 0.3);
            if (cubeHit && *cubeHit < *here + 2.0) {
                return false;
            }
        }
    }
    return true;
}

// The window position of a cube's centre when the main view shows it there unhidden.
std::optional<std::pair<int, int>> visibleCentre(const view::Camera& camera, int sphere, int cube,
                                                 std::uint32_t tick) {
    const auto onScreen = camera.project(view::cubeCentre(sphere, cube, tick));
    if (!onScreen) {
        return std::nullopt;
    }
    const int px = static_cast<int>(onScreen->first);
    const int py = static_cast<int>(onScreen->second);
    if (px < 0 || py < 0 || px >= camera.width || py >= camera.height ||
        !unhiddenInside(camera, sphere, cube, tick, px, py)) {
        return std::nullopt;
    }
    return std::make_pair(px, py);
}

// Checks every cube the view shows, all over the ball inside it; returns how many it checked.
int expectCubes(const rig::Picture& picture, const view::Camera& camera, std::uint32_t tick) {
    int checked = 0;
    for (int sphere = 0; sphere < 2; ++sphere) {
        for (int cube = 0; cube < 6; ++cube) {
            const auto centre = visibleCentre(camera, sphere, cube, tick);
            if (!centre) {
                continue;
            }
            ++checked;
            const rig::Rgb want = view::cubeColour(cube, tick);
            int wrong = 0;
            std::string firstWrong;
            const int reach = 60; // pixels: more than any cube's image in these views
            for (int py = std::max(0, centre->second - reach);
                 py < std::min(camera.height, centre->second + reach); ++py) {
                for (int px = std::max(0, centre->first - reach);
                     px < std::min(camera.width, centre->first + reach); ++px) {
                    if (!unhiddenInside(camera, sphere, cube, tick, px, py)) {
                        continue;
                    }
                    const rig::Rgb got = picture.at(px, py);
                    if (!rig::near(got, want, kFlatColourTolerance) && wrong++ == 0) {
                        firstWrong = "(" + std::to_string(px) + ", " + std::to_string(py) +
                                     "): got " + rig::describe(got);
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "ring " << sphere << " cube " << cube << " in "
                                << rig::describe(want) << ", first wrong pixel " << firstWrong;
        }
    }
    return checked;
}

// Ticks all over the colour cycle and the tumble, and in the billions, where the ring angles
// are many turns and must still be exact to a fraction of a degree: at 3000000114 and
// 4000000102 both angles, rounded to single precision unreduced, would be nearly 16 degrees off.
const std::uint32_t kTicks[] = {0u,          1u,          157u,        314u,       1000u,
                                2718u,       10000u,      77777u,      1234567u,   86400000u,
                                3000000000u, 3000000114u, 4000000102u, 4294967295u};

TEST_F(CubesTest, TheCubesSitOnTheirRingsInTheirColours) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    int checked = 0;
    for (std::uint32_t tick : kTicks) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        script::setTick(tick);
        renderScene();
        const rig::Picture picture = rig::readBackBuffer();
        checked += expectCubes(picture, mainViewHere(tick, 800, 600), tick);
    }
    EXPECT_GT(checked, 40);
}

// At the bottom of its colour cycle a channel is 1, never 0.
TEST_F(CubesTest, NoColourChannelIsEverZero) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    int lowest = 0;
    for (std::uint32_t tick = 20000; tick < 60000 && lowest < 3; ++tick) {
        for (int sphere = 0; sphere < 2; ++sphere) {
            for (int cube = 0; cube < 6; ++cube) {
                const rig::Rgb colour = view::cubeColour(cube, tick);
                if (colour.r != 1 && colour.g != 1 && colour.b != 1) {
                    continue;
                }
                const view::Camera camera = mainViewHere(tick, 800, 600);
                const auto centre = visibleCentre(camera, sphere, cube, tick);
                if (!centre) {
                    continue;
                }
                SCOPED_TRACE("tick " + std::to_string(tick));
                script::setTick(tick);
                renderScene();
                const rig::Picture picture = rig::readBackBuffer();
                const rig::Rgb got = picture.at(centre->first, centre->second);
                EXPECT_EQ(got, colour) << "ring " << sphere << " cube " << cube;
                ++lowest;
                tick += 200; // on to another cube at another moment
                sphere = 2;
                break;
            }
        }
    }
    EXPECT_EQ(lowest, 3);
}

// The ring rotations after days of uptime: each millisecond still adds 0.1 and 0.1123 degrees.
TEST(RingAngles, AdvanceSmoothlyAfterDaysOfUptime) {
    for (double rate : {static_cast<double>(0.1f), static_cast<double>(0.1123f)}) {
        for (std::uint32_t start : {100000000u, 4000000000u, 4294966000u}) {
            float previous = turnDegrees(start, rate);
            for (std::uint32_t tick = start + 1; tick < start + 1000; ++tick) {
                const float angle = turnDegrees(tick, rate);
                ASSERT_GE(angle, 0.0f);
                ASSERT_LE(angle, 360.0f);
                const double step = std::fmod(angle - previous + 360.0, 360.0);
                ASSERT_NEAR(step, rate, 1e-3) << "tick " << tick;
                previous = angle;
            }
        }
    }
}

} // namespace
