// Skipping what a face cannot see: the view volume of each face of the update pass, checked
// against the face layout of the cube-map standard, and whole passes with the saving against
// the same passes drawing everything, texel for texel, with the other sphere placed just
// inside and just outside each edge of each face.
#include "platform/script/script.h"
#include "scene/cube_faces.h"
#include "scene/face_volume.h"
#include "scene/frame_state.h"
#include "scene/init_renderer.h"
#include "scene/render_scene.h"
#include "scene/skybox_shape.h"
#include "scene/update_cube_map.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_model.h"
#include "tests/scene/support/texture_probe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using model::Vec3;

const char* const kFaceNames[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};
const char* const kBoundaryNames[6] = {"right", "left", "top", "bottom", "near", "far"};
const double kRoot2 = std::sqrt(2.0);

// A ball placed against one boundary of a face's view: `gap` scene units outside it (negative:
// overlapping it by that much). Depth along the face's view, `across` and `upwards` in the
// face's image directions, all from the eye; the side boundaries at 45 degrees from the view.
Vec3 ballAgainst(int face, int boundary, double depth, double radius, double gap) {
    const model::FaceAxes& axes = model::kFaceAxes[face];
    const double beyond = depth + kRoot2 * (radius + gap); // the centre's distance off the axis
    switch (boundary) {
    case 0:
        return depth * axes.along + beyond * axes.right;
    case 1:
        return depth * axes.along + (-beyond) * axes.right;
    case 2:
        return depth * axes.along + beyond * axes.up;
    case 3:
        return depth * axes.along + (-beyond) * axes.up;
    case 4:
        // Nearer than the near plane, on the axis.
        return (kFaceNearPlane - radius - gap) * axes.along;
    default:
        // Beyond the far plane, on the axis.
        return (kFaceFarPlane + radius + gap) * axes.along;
    }
}

FaceVolume volumeAt(int face, Vec3 eye) {
    const float at[3] = {static_cast<float>(eye.x), static_cast<float>(eye.y),
                         static_cast<float>(eye.z)};
    return faceVolumeOf(face, at);
}

bool maySee(const FaceVolume& volume, Vec3 centre, double radius) {
    const double at[3] = {centre.x, centre.y, centre.z};
    return faceMaySee(volume, at, radius);
}

// A gap of a twentieth of a unit is below a pixel at the nearest a shape can come and still far
// above the rounding of the transforms: shapes that far out are skipped, shapes that touch the
// view are drawn, whatever face and boundary.
struct GapCase {
    double gap;
    bool seen;
};
const GapCase kGapCases[] = {
    {-1.0, true}, {-0.001, true}, {0.0, true}, {0.05, false}, {2.0, false},
};

TEST(FaceVolumeTest, BallsTouchingAFaceViewAreKeptAndBallsClearOfItSkipped) {
    const Vec3 eye{3.0, -2.0, 1.0};
    const double radii[] = {6.0, 2.1651}; // a sphere, a cube's reach
    const double depths[] = {2.0, 20.0};
    for (int face = 0; face < 6; ++face) {
        const FaceVolume volume = volumeAt(face, eye);
        for (int boundary = 0; boundary < 6; ++boundary) {
            for (double radius : radii) {
                for (double depth : depths) {
                    for (const GapCase& c : kGapCases) {
                        const Vec3 centre = eye + ballAgainst(face, boundary, depth, radius, c.gap);
                        EXPECT_EQ(maySee(volume, centre, radius), c.seen)
                            << "face " << kFaceNames[face] << ", " << kBoundaryNames[boundary]
                            << ", radius " << radius << ", depth " << depth << ", gap " << c.gap;
                    }
                }
            }
        }
        // Straight ahead, and around the eye itself.
        EXPECT_TRUE(maySee(volume, eye + 30.0 * model::kFaceAxes[face].along, 0.1));
        EXPECT_TRUE(maySee(volume, eye, 1.5));
        EXPECT_FALSE(maySee(volume, eye, 0.9)); // wholly nearer than the near plane
    }
}

// A polygon is skipped only when all its corners lie beyond one boundary: the skybox walls,
// drawn about the eye, are the test. Each face sees its own wall, the ceiling and the ground
// (the box is three times as wide as it is high, so the walls of the up and down views lie
// wholly outside them), and the walls beside it, which meet its view only along an edge, count
// as seen.
TEST(FaceVolumeTest, SkyboxWallsOutsideAFaceViewAreSkipped) {
    // Walls in the skybox's order: y = +38.4, x = +38.4, y = -38.4, x = -38.4, ceiling, ground.
    const bool kSeen[6][6] = {
        // +Y     +X     -Y     -X    ceil  ground
        {true, true, true, false, true, true},     // face +X
        {true, false, true, true, true, true},     // face -X
        {true, true, false, true, true, true},     // face +Y
        {false, true, true, true, true, true},     // face -Y
        {false, false, false, false, true, false}, // face +Z
        {false, false, false, false, false, true}, // face -Z
    };
    const float eye[3] = {4.0f, -7.0f, 0.0f};
    for (int face = 0; face < 6; ++face) {
        const FaceVolume volume = faceVolumeOf(face, eye);
        for (int wall = 0; wall < 6; ++wall) {
            double corners[4][3];
            for (int corner = 0; corner < 4; ++corner) {
                for (int i = 0; i < 3; ++i) {
                    corners[corner][i] = kSkyboxCorners[kSkyboxFaces[wall][corner]][i];
                }
            }
            EXPECT_EQ(faceMaySeeCorners(volume, corners, 4), kSeen[face][wall])
                << "face " << kFaceNames[face] << ", wall " << wall;
        }
    }
}

// ---- Whole passes, with and without the saving ------------------------------------------------

class FaceSkippingPassTest : public testing::Test {
  protected:
    void SetUp() override {
        model::writeRampSceneImages();
        g_frameCounter = 0;
        ASSERT_TRUE(rig::openWindow(800, 600, 0));
    }
    void TearDown() override {
        g_skipUnseenDraws = true;
        g_facesSideBySide = true;
        rig::closeWindow();
    }

    probe::CubeFaces pass(bool skipUnseen, int index) {
        g_skipUnseenDraws = skipUnseen;
        probe::fillCubeMap(g_cubeMaps[index], rig::Rgb{255, 0, 255});
        updateCubeMap(g_cubeMaps[index], index);
        return probe::readCubeMap(g_cubeMaps[index]);
    }
};

void place(int sphere, Vec3 centre) {
    g_spherePos[sphere][0] = static_cast<float>(centre.x);
    g_spherePos[sphere][1] = static_cast<float>(centre.y);
    g_spherePos[sphere][2] = static_cast<float>(centre.z);
}

// The other sphere against every side boundary of every face, touching it, just clear of it,
// and overlapping it by a few pixels; the rings turned anew for each placement, so that their
// cubes fall in and out of the faces at many places too, behind the near plane among them (the
// sphere cannot lie wholly behind it without the eye inside it). Both layouts of the faces.
TEST_F(FaceSkippingPassTest, SkippingLeavesEveryFaceAsDrawingEverything) {
    const Vec3 eye{2.0, -3.0, 0.5};
    const double gaps[] = {0.03, 0.0, -0.15, -0.4};
    std::uint32_t tick = 2600;
    for (bool sideBySide : {true, false}) {
        g_facesSideBySide = sideBySide;
        for (int index = 0; index < 2; ++index) {
            for (int face = 0; face < 6; ++face) {
                for (int boundary = 0; boundary < 4; ++boundary) {
                    for (double gap : gaps) {
                        SCOPED_TRACE(std::string(sideBySide ? "side by side" : "in the corner") +
                                     ", sphere " + std::to_string(index) + ", face " +
                                     kFaceNames[face] + ", " + kBoundaryNames[boundary] + ", gap " +
                                     std::to_string(gap));
                        tick += 7919;
                        script::setTick(tick);
                        place(index, eye);
                        place(1 - index, eye + ballAgainst(face, boundary, 9.0, 6.0, gap));
                        const probe::CubeFaces all = pass(false, index);
                        const probe::CubeFaces seen = pass(true, index);
                        for (int k = 0; k < 6; ++k) {
                            EXPECT_TRUE(probe::samePicture(seen[k], all[k]))
                                << "face " << kFaceNames[k] << " differs";
                        }
                    }
                }
            }
        }
    }
}

} // namespace
