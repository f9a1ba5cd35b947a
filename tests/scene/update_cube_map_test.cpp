// The cube-map update pass, judged by the texels it leaves in the cube maps: what each face
// shows and which way up, the other sphere in it, where in the back buffer the faces are drawn,
// the alternation over frames, the mutual reflection, the state the main view finds, and a
// window too small to hold a face.
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/build_settings.h"
#include "scene/frame_state.h"
#include "scene/init_renderer.h"
#include "scene/render_scene.h"
#include "scene/scene.h"
#include "scene/update_cube_map.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/scene_model.h"
#include "tests/scene/support/scene_view.h"
#include "tests/scene/support/texture_probe.h"
#include "tests/scene/support/this_program.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kFace = CUBE_FACE_SIZE;
// Texels count grows with the square of the face size; thresholds are given for 64.
constexpr int kAreaScale = (kFace / 64) * (kFace / 64);

const char* const kFaceNames[6] = {"+X", "-X", "+Y", "-Y", "+Z", "-Z"};

// Colours no test scene produces: ramp blues are multiples of 40, cube channels never reach 255.
const rig::Rgb kMarker{255, 0, 255};
const rig::Rgb kWhite{255, 255, 255};
// A sphere whose map is all white shows its tint.
const rig::Rgb kTint[2] = {{255, 255, 150}, {150, 255, 255}};
// Sphere 1 as sphere 0 reflects it while sphere 1 reflects white sphere 0: both tints.
const rig::Rgb kBothTints{150, 255, 150};
// Near enough to a sphere's tint to be that sphere over a white map (the tint rounds by a step
// at most), too near for any ramp texel, whose blue is a multiple of 40, or the other tint.
constexpr int kOwnTintTolerance = 1;

using Centres = float[2][3];

void placeSpheres(const Centres& centres) {
    for (int s = 0; s < 2; ++s) {
        for (int i = 0; i < 3; ++i) {
            g_spherePos[s][i] = centres[s][i];
        }
    }
}

model::Vec3 centreOf(int sphere) {
    return {g_spherePos[sphere][0], g_spherePos[sphere][1], g_spherePos[sphere][2]};
}

// Matrices and viewport the pass must not depend on, with the projection matrix current.
void scrambleMatrices() {
    glViewport(10, 20, 30, 40);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(3.0f, -7.0f, 11.0f);
    glRotatef(33.0f, 1.0f, 2.0f, 3.0f);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-5.0, 5.0, -5.0, 5.0, -5.0, 5.0);
}

void saveFaces(const probe::CubeFaces& faces, const std::string& name) {
    for (int face = 0; face < 6; ++face) {
        rig::savePicture(faces[face], name + "_face" + std::to_string(face) + ".bmp");
    }
}

model::DirectionAt faceDirections(int face) {
    return [face](double x, double y) { return model::faceDirection(face, kFace, x, y); };
}

// Compares the six faces with the scene seen from the refreshed sphere's centre. A sphere
// colour may be null where the test does not know what that sphere shows.
struct PassVerdict {
    int sphereTexels[2] = {0, 0};
};
PassVerdict expectFacesShow(const probe::CubeFaces& faces, const model::Scene& scene,
                            const rig::Rgb* sphereColour[2]) {
    PassVerdict verdict;
    for (int face = 0; face < 6; ++face) {
        SCOPED_TRACE(std::string("face ") + kFaceNames[face]);
        const model::Tally tally =
            model::compare(faces[face], scene, faceDirections(face), sphereColour);
        // A face always shows a good part of the skybox or the floor away from any seam.
        EXPECT_GE(tally.scenery, kFace * kFace / 3);
        EXPECT_LE(tally.sceneryWrong, tally.scenery / 200)
            << tally.sceneryWrong << " of " << tally.scenery << " texels wrong, e.g.\n"
            << tally.firstProblems;
        for (int s = 0; s < 2; ++s) {
            EXPECT_LE(tally.sphereWrong[s], tally.sphere[s] / 100)
                << "sphere " << s << ": " << tally.sphereWrong[s] << " of " << tally.sphere[s]
                << " texels wrong, e.g.\n"
                << tally.firstProblems;
            verdict.sphereTexels[s] += tally.sphere[s];
        }
    }
    return verdict;
}

void expectIdentity(GLenum matrix, const char* name) {
    GLfloat m[16];
    glGetFloatv(matrix, m);
    for (int i = 0; i < 16; ++i) {
        EXPECT_FLOAT_EQ(m[i], (i % 5 == 0) ? 1.0f : 0.0f) << name << " element " << i;
    }
}

GLint integer(GLenum query) {
    GLint value = 0;
    glGetIntegerv(query, &value);
    return value;
}

// What the main view relies on after the pass: viewport over the whole client area, identity
// matrices with the modelview current, no texture-stack level left pushed, and the state
// invariants of a frame.
void expectMainViewState(int width, int height) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], width);
    EXPECT_EQ(viewport[3], height);
    EXPECT_EQ(integer(GL_MATRIX_MODE), GL_MODELVIEW);
    expectIdentity(GL_PROJECTION_MATRIX, "projection");
    expectIdentity(GL_MODELVIEW_MATRIX, "modelview");
    expectIdentity(GL_TEXTURE_MATRIX, "texture");
    EXPECT_EQ(integer(GL_TEXTURE_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_MODELVIEW_STACK_DEPTH), 1);
    EXPECT_EQ(integer(GL_PROJECTION_STACK_DEPTH), 1);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_R));
    GLboolean depthWrites = GL_FALSE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    EXPECT_TRUE(depthWrites);
    // The read-back points the pixel store into its block of faces and must put it back.
    for (const GLenum store : {GL_PACK_ROW_LENGTH, GL_PACK_SKIP_PIXELS, GL_PACK_SKIP_ROWS,
                               GL_UNPACK_ROW_LENGTH, GL_UNPACK_SKIP_PIXELS, GL_UNPACK_SKIP_ROWS}) {
        EXPECT_EQ(integer(store), 0) << "pixel store " << store;
    }
}

class CubeMapPassTest : public testing::Test {
  protected:
    void SetUp() override {
        model::writeRampSceneImages();
        open(800, 600);
    }
    void TearDown() override {
        g_facesSideBySide = true;
        rig::closeWindow();
    }

    void open(int width, int height) {
        g_frameCounter = 0;
        const Centres origin = {{0, 0, 0}, {0, 0, 0}};
        placeSpheres(origin);
        ASSERT_TRUE(rig::openWindow(width, height, 0));
    }
    void reopenWithWhiteImages() {
        rig::closeWindow();
        rig::writeWhiteSceneImages();
        open(800, 600);
    }
};

// ---- What each face shows ------------------------------------------------------------------

struct FaceCase {
    const char* name;
    int index;
    Centres centres;
};
// Off the axes, so that every face sees the floor differently; the line between the spheres
// runs through gaps of both rings at tick 0 (30 degrees off a cube on a level ring of cubes
// 60 degrees apart), so neither sphere hides behind a cube.
const FaceCase kFaceCases[] = {
    {"sphere 0 refreshed", 0, {{4.0f, -9.5885f, 0.0f}, {-5.0f, 6.0f, 0.0f}}},
    {"sphere 1 refreshed", 1, {{4.0f, -9.5885f, 0.0f}, {-5.0f, 6.0f, 0.0f}}},
    {"sphere 1 refreshed, spheres swapped", 1, {{-5.0f, 6.0f, 0.0f}, {4.0f, -9.5885f, 0.0f}}},
};

// Every face looks along its axis with the image up and right of the cube-map layout, seen from
// the refreshed sphere's centre; the other sphere is in it with its own tint, the refreshed one
// is not. The ramps of the test images show any face that is mirrored, turned or looks the
// wrong way; the two X faces need their extra roll to pass. With the faces drawn side by side
// and in the corner, taken by the read-back and by copies.
TEST_F(CubeMapPassTest, FacesShowTheSceneFromTheSphereCentreInCubeMapLayout) {
    for (const FaceTransfer transfer : kFaceTransfers) {
        for (const bool sideBySide : {true, false}) {
            g_faceTransfer = transfer;
            g_facesSideBySide = sideBySide;
            for (const FaceCase& c : kFaceCases) {
                SCOPED_TRACE(std::string(c.name) +
                             (sideBySide ? ", side by side" : ", in the corner") + ", " +
                             transferName(transfer));
                const int other = 1 - c.index;
                placeSpheres(c.centres);
                probe::fillCubeMap(g_cubeMaps[other], kWhite);
                probe::fillCubeMap(g_cubeMaps[c.index], kMarker);
                scrambleMatrices();

                updateCubeMap(g_cubeMaps[c.index], c.index);

                const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[c.index]);
                const rig::Rgb* sphereColour[2] = {&kTint[0], &kTint[1]};
                const PassVerdict verdict = expectFacesShow(
                    faces, model::facePassScene(c.centres, c.index, 0), sphereColour);
                EXPECT_GE(verdict.sphereTexels[other], 100 * kAreaScale)
                    << "the other sphere is missing";
                int ownTint = 0;
                for (const rig::Picture& face : faces) {
                    EXPECT_EQ(probe::countTexels(face, kMarker), 0)
                        << "a face was not copied whole";
                    for (const rig::Rgb& texel : face.pixels) {
                        ownTint += rig::near(texel, kTint[c.index], kOwnTintTolerance) ? 1 : 0;
                    }
                }
                EXPECT_EQ(ownTint, 0) << "the refreshed sphere shows in its own map";
                if (HasFailure()) {
                    saveFaces(faces, std::string("pass_sphere") + std::to_string(c.index));
                }
            }
        }
    }
}

// The read-back leaves every texel of every face as the copies do, in both layouts and for
// both spheres, in a scene whose rings cross the faces' edges.
TEST_F(CubeMapPassTest, TheReadBackLeavesTheTexelsTheCopiesLeave) {
    script::setTick(2600);
    const Centres centres = {{4.0f, -9.5885f, 0.0f}, {-5.0f, 6.0f, 0.0f}};
    placeSpheres(centres);
    for (const bool sideBySide : {true, false}) {
        g_facesSideBySide = sideBySide;
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE(std::string(sideBySide ? "side by side" : "in the corner") + ", sphere " +
                         std::to_string(index));
            probe::CubeFaces taken[2];
            for (int way = 0; way < 2; ++way) {
                g_faceTransfer = kFaceTransfers[way];
                probe::fillCubeMap(g_cubeMaps[index], kMarker);
                updateCubeMap(g_cubeMaps[index], index);
                taken[way] = probe::readCubeMap(g_cubeMaps[index]);
            }
            for (int face = 0; face < 6; ++face) {
                EXPECT_EQ(probe::countTexels(taken[0][face], kMarker), 0) << kFaceNames[face];
                EXPECT_TRUE(probe::samePicture(taken[0][face], taken[1][face]))
                    << "face " << kFaceNames[face] << " differs";
            }
        }
    }
}

// ---- Where the faces are drawn ------------------------------------------------------------

struct LayoutCase {
    const char* name;
    int width;
    int height;
    bool sideBySide;
};
const LayoutCase kLayoutCases[] = {
    {"the demo's window", 800, 600, true},
    {"exactly three faces by two", 3 * kFace, 2 * kFace, true},
    {"one pixel too narrow", 3 * kFace - 1, 2 * kFace + 40, false},
    {"one pixel too low", 3 * kFace + 40, 2 * kFace - 1, false},
};

// Where the window holds three faces across and two up, face i is drawn in column i % 3 of row
// i / 3, so that the copies wait for the rasteriser once; in a smaller window every face goes
// into the corner, the last one (-Z) staying there. Nothing else of the back buffer is drawn,
// and each copy takes its face's square whole.
TEST_F(CubeMapPassTest, DrawsTheFacesSideBySideWhereTheWindowHoldsSixOtherwiseInTheCorner) {
    for (const FaceTransfer transfer : kFaceTransfers) {
        for (const LayoutCase& c : kLayoutCases) {
            SCOPED_TRACE(std::string(c.name) + ", " + transferName(transfer));
            rig::closeWindow();
            open(c.width, c.height);
            g_faceTransfer = transfer;
            ASSERT_EQ(g_sceneWidth, c.width);
            ASSERT_EQ(g_sceneHeight, c.height);
            const Centres centres = {{4.0f, -9.5885f, 0.0f}, {-5.0f, 6.0f, 0.0f}};
            placeSpheres(centres);
            rig::fillBackBuffer(kMarker);

            updateCubeMap(g_cubeMaps[0], 0);

            const rig::Picture picture = rig::readBackBuffer();
            const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[0]);
            const int columns = c.sideBySide ? 3 : 1;
            const int rows = c.sideBySide ? 2 : 1;
            int wrong = 0;
            int drawnOutside = 0;
            for (int y = 0; y < picture.height; ++y) {
                for (int x = 0; x < picture.width; ++x) {
                    const rig::Rgb got = picture.at(x, y);
                    if (x >= columns * kFace || y >= rows * kFace) {
                        drawnOutside += got != kMarker ? 1 : 0;
                        continue;
                    }
                    const int face = c.sideBySide ? (x / kFace) + 3 * (y / kFace) : 5;
                    wrong += got != faces[face].at(x % kFace, y % kFace) ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << "pixels of the face squares unlike their faces";
            EXPECT_EQ(drawnOutside, 0) << "pixels drawn outside the face squares";
            if (HasFailure()) {
                rig::savePicture(picture,
                                 std::string("layout_") + std::to_string(c.width) + ".bmp");
            }
        }
    }
}

// ---- Mutual reflection -----------------------------------------------------------------------

struct PairCase {
    const char* name;
    Centres centres;
};
// Both lines between the spheres miss the rings at tick 0 (the cubes sit at multiples of 60
// degrees from +Y on a level ring).
const PairCase kPairCases[] = {
    {"along X (the rolled faces)", {{12.0f, 0.0f, 0.0f}, {-12.0f, 0.0f, 0.0f}}},
    {"30 degrees from Y", {{6.0f, 10.3923f, 0.0f}, {-6.0f, -10.3923f, 0.0f}}},
};

// Sphere 1's pass puts white sphere 0 into its map with sphere 0's tint; sphere 0's pass then
// sees sphere 1 carrying that reflection, under both tints, in the direction of sphere 1. This
// needs the inverse face rotation in the texture matrix: without it the lookups on sphere 1's
// surface fetch other directions of its map.
TEST_F(CubeMapPassTest, EachPassReflectsTheOtherSpheresLastReflection) {
    for (const PairCase& c : kPairCases) {
        SCOPED_TRACE(c.name);
        placeSpheres(c.centres);
        const model::Vec3 towardsSphere0 = centreOf(0) - centreOf(1);
        probe::fillCubeMap(g_cubeMaps[0], kWhite);
        probe::fillCubeMap(g_cubeMaps[1], kMarker);

        updateCubeMap(g_cubeMaps[1], 1);
        const probe::CubeFaces map1 = probe::readCubeMap(g_cubeMaps[1]);
        std::string seen;
        EXPECT_TRUE(
            probe::lookupShows(map1, towardsSphere0, kTint[0], view::kTintTolerance, 1, &seen))
            << "sphere 1 towards sphere 0: " << seen;

        updateCubeMap(g_cubeMaps[0], 0);
        const probe::CubeFaces map0 = probe::readCubeMap(g_cubeMaps[0]);
        EXPECT_TRUE(probe::lookupShows(map0, -1.0 * towardsSphere0, kBothTints,
                                       view::kTwoTintsTolerance, 0, &seen))
            << "sphere 0 towards sphere 1: " << seen;
        if (HasFailure()) {
            saveFaces(map1, "mutual_map1");
            saveFaces(map0, "mutual_map0");
        }
    }
}

// ---- What the main view finds ----------------------------------------------------------------

TEST_F(CubeMapPassTest, LeavesTheWholeClientAreaAndIdentityMatricesForTheMainView) {
    const Centres centres = {{12.0f, 0.0f, 0.0f}, {-12.0f, 0.0f, 0.0f}};
    placeSpheres(centres);
    for (const FaceTransfer transfer : kFaceTransfers) {
        g_faceTransfer = transfer;
        for (int index = 0; index < 2; ++index) {
            SCOPED_TRACE("sphere " + std::to_string(index) + ", " + transferName(transfer));
            scrambleMatrices();
            updateCubeMap(g_cubeMaps[index], index);
            expectMainViewState(800, 600);
            EXPECT_FALSE(glIsEnabled(GL_TEXTURE_CUBE_MAP));
            EXPECT_EQ(static_cast<std::uint32_t>(integer(GL_TEXTURE_BINDING_CUBE_MAP)),
                      g_cubeMaps[index]);
        }
        // A window resized since the last frame: the viewport follows the recorded size; and
        // one too narrow for three faces across, whose faces are taken one by one.
        for (const int width : {640, 3 * kFace - 1}) {
            resizeScene(width, 480);
            scrambleMatrices();
            updateCubeMap(g_cubeMaps[0], 0);
            expectMainViewState(width, 480);
        }
        resizeScene(800, 600);
    }
}

// ---- A window smaller than a face --------------------------------------------------------------

struct SmallCase {
    const char* name;
    int width;
    int height;
};
const SmallCase kSmallCases[] = {
    {"too narrow", kFace - 1, 400},
    {"too low", 400, kFace - 1},
    {"both", kFace - 1, kFace - 1},
    {"minimised", 0, 1},
};

// While the client area cannot hold a face the pass leaves both maps as they were (the spheres
// keep their last reflection) and the main view still finds the state it relies on; once the
// window holds a face again, exactly, the next pass refreshes the map.
TEST_F(CubeMapPassTest, SkipsTheRefreshWhileTheWindowIsSmallerThanAFace) {
    const Centres centres = {{12.0f, 0.0f, 0.0f}, {-12.0f, 0.0f, 0.0f}};
    placeSpheres(centres);
    for (const SmallCase& c : kSmallCases) {
        SCOPED_TRACE(c.name);
        probe::fillCubeMap(g_cubeMaps[0], kMarker);
        probe::fillCubeMap(g_cubeMaps[1], kMarker);
        resizeScene(c.width, c.height); // as the window procedure does on WM_SIZE
        scrambleMatrices();

        updateCubeMap(g_cubeMaps[0], 0);

        for (int sphere = 0; sphere < 2; ++sphere) {
            for (const rig::Picture& face : probe::readCubeMap(g_cubeMaps[sphere])) {
                EXPECT_EQ(probe::countTexels(face, kMarker), kFace * kFace)
                    << "map " << sphere << " touched";
            }
        }
        expectMainViewState(g_sceneWidth, g_sceneHeight);
    }

    resizeScene(kFace, kFace);
    updateCubeMap(g_cubeMaps[0], 0);
    const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[0]);
    for (const rig::Picture& face : faces) {
        EXPECT_EQ(probe::countTexels(face, kMarker), 0) << "not refreshed at the face size";
    }
    const rig::Rgb* unknown[2] = {nullptr, nullptr};
    expectFacesShow(faces, model::facePassScene(centres, 0, 0), unknown);
    expectMainViewState(kFace, kFace);
}

// The same with a real window that small from the start: whole frames go by and neither map is
// written.
TEST_F(CubeMapPassTest, ARealWindowSmallerThanAFaceLeavesTheMapsAlone) {
    rig::closeWindow();
    open(kFace - 1, 200);
    ASSERT_EQ(g_sceneWidth, kFace - 1);
    probe::fillCubeMap(g_cubeMaps[0], kMarker);
    probe::fillCubeMap(g_cubeMaps[1], kMarker);
    for (int frame = 1; frame <= 2; ++frame) {
        renderScene();
    }
    for (int sphere = 0; sphere < 2; ++sphere) {
        for (const rig::Picture& face : probe::readCubeMap(g_cubeMaps[sphere])) {
            EXPECT_EQ(probe::countTexels(face, kMarker), kFace * kFace)
                << "map " << sphere << " touched";
        }
    }
}

// ---- Over frames -------------------------------------------------------------------------------

// The first frame refreshes sphere 0's map, the second sphere 1's, and so on; the other map is
// not touched.
TEST_F(CubeMapPassTest, FramesRefreshSphere0ThenSphere1Alternately) {
    for (int frame = 1; frame <= 4; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        probe::fillCubeMap(g_cubeMaps[0], kMarker);
        probe::fillCubeMap(g_cubeMaps[1], kMarker);
        renderScene();
        const int refreshed = frame % 2 == 1 ? 0 : 1;
        for (const rig::Picture& face : probe::readCubeMap(g_cubeMaps[refreshed])) {
            EXPECT_EQ(probe::countTexels(face, kMarker), 0) << "map " << refreshed;
        }
        for (const rig::Picture& face : probe::readCubeMap(g_cubeMaps[1 - refreshed])) {
            EXPECT_EQ(probe::countTexels(face, kMarker), kFace * kFace) << "map " << 1 - refreshed;
        }
    }
}

// Each frame's refresh runs before the frame moves the spheres: it sees the centres of the
// previous frame (all at the origin in the first), with the rings turned by this frame's clock.
TEST_F(CubeMapPassTest, EachRefreshSeesThePreviousFramesSphereCentres) {
    const std::uint32_t ticks[3] = {0, 1000, 2000};
    Centres previous = {{0, 0, 0}, {0, 0, 0}};
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::uint32_t tick = ticks[frame - 1];
        script::setTick(tick);
        renderScene();
        const int refreshed = frame % 2 == 1 ? 0 : 1;
        const rig::Rgb* unknown[2] = {nullptr, nullptr};
        const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[refreshed]);
        expectFacesShow(faces, model::facePassScene(previous, refreshed, tick), unknown);
        if (HasFailure()) {
            saveFaces(faces, "frame" + std::to_string(frame));
        }
        // The test only tells the centres apart if the frame moved the spheres.
        EXPECT_NE(g_spherePos[0][0], previous[0][0]);
        for (int s = 0; s < 2; ++s) {
            for (int i = 0; i < 3; ++i) {
                previous[s][i] = g_spherePos[s][i];
            }
        }
    }
}

// In a white scene each refresh adds one level of mutual reflection: sphere 1's second-frame
// map shows sphere 0 in its tint, sphere 0's third-frame map shows sphere 1 carrying that
// (both tints). Deeper levels shrink below a texel.
TEST_F(CubeMapPassTest, MutualReflectionDeepensWithEachFrame) {
    reopenWithWhiteImages();
    // At tick 0 sphere 0 stays at (12, 0, 0) and sphere 1 at (-12, 0, 0) after the first frame.
    const model::Vec3 plusX{1.0, 0.0, 0.0};
    const model::Vec3 minusX{-1.0, 0.0, 0.0};
    struct Level {
        int sphere;
        model::Vec3 towardsOther;
        rig::Rgb colour;
    };
    const Level levels[] = {
        {0, minusX, kWhite}, // frame 1: from the origin; sphere 1 around the eye is not seen
        {1, plusX, kTint[0]},
        {0, minusX, kBothTints},
    };
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        renderScene();
        const Level& level = levels[frame - 1];
        const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[level.sphere]);
        std::string seen;
        // Within what the deepest level, under both tints, needs.
        EXPECT_TRUE(probe::lookupShows(faces, level.towardsOther, level.colour,
                                       view::kTwoTintsTolerance, 0, &seen))
            << seen;
        if (HasFailure()) {
            saveFaces(faces, "white_frame" + std::to_string(frame));
        }
    }
}

} // namespace
