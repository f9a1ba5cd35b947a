// The frame, pixel for pixel, against reference pictures made before the renderer was tuned
// for speed: a change that makes drawing faster must leave every pixel as it was, but for the
// stated tolerance of the cube faces drawn side by side. Frames are rendered at fixed clock
// values with test images whose every texel differs from its neighbours, so a shift in any
// texture lookup shows. The pictures are those of this machine's OpenGL; with another renderer
// the comparison is skipped.
//
// To make the reference pictures anew (only with a renderer whose picture is known to be right;
// they are made with the faces in the corner, taken by copies):
//   ENVMAP_WRITE_REFERENCE_PICTURES=1 picture_regression_tests_<config>
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/build_settings.h"
#include "scene/frame_state.h"
#include "scene/render_scene.h"
#include "scene/scene.h"
#include "scene/update_cube_map.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/this_program.h"
#include "tools/picture_io/back_buffer.h"
#include "tools/picture_io/png_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

#if SHOW_FACE_OVERLAY
const char* const kConfig = "faces";
#elif CUBE_FACE_SIZE == 64
const char* const kConfig = "64";
#else
const char* const kConfig = "128";
#endif

// Large enough for the whole face overlay (up to pixel 352, 272) and for six 128-texel faces
// side by side.
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The update pass draws the six faces side by side where the window holds them, away from the
// window's corner where the reference pictures had them all. The viewport's offset changes how
// the window coordinates of a vertex round, so now and then a vertex snaps to the next
// sub-pixel and a texel of a face comes out one level off. In the main view that shows at 1 to
// 3 pixels of these 120,000, through the spheres' reflections. The overlay of envmap_faces
// shows the faces themselves, enlarged 1.25 times with linear filtering, so there an edge that
// runs along a texel row shows at up to 22 pixels. A level is all any pixel may differ by; with
// the faces in the corner nothing may differ. The faces read back are the faces copied, texel
// for texel, so the same holds for both ways of taking them.
constexpr int kSideBySideLevels = 1;
constexpr int kSideBySideScenePixels = 8;
constexpr int kSideBySideOverlayPixels = 48;

// The overlay's cross, in window pixels.
bool inOverlay(int x, int y) {
    return SHOW_FACE_OVERLAY && x >= 32 && x < 352 && y >= 32 && y < 272;
}

struct Layout {
    const char* name;
    bool sideBySide;
    int levels;
    int scenePixels;
    int overlayPixels;
};
const Layout kCorner{"faces in the corner", false, 0, 0, 0};
const Layout kSideBySide{"faces side by side", true, kSideBySideLevels, kSideBySideScenePixels,
                         kSideBySideOverlayPixels};
const Layout kLayouts[] = {kCorner, kSideBySide};

// A sequence of frames, one clock value each; the last frame is compared.
struct PictureCase {
    const char* name;
    std::uint32_t firstTick;
    std::uint32_t tickStep;
    int frames;
};

// From the second frame on both cube maps hold rendered faces; with four and five frames each
// map has been refreshed at least twice, so the spheres show each other's reflections too.
const PictureCase kPictureCases[] = {
    {"early", 2600, 37, 4},
    {"late", 3000001890u, 53, 5},
};

bool writingReferences() {
    const char* value = std::getenv("ENVMAP_WRITE_REFERENCE_PICTURES");
    return value != nullptr && std::string(value) == "1";
}

std::string referencePath(const char* name) {
    return std::string(ENVMAP_REFERENCE_PICTURES) + "/" + kConfig + "_" + name + ".png";
}

std::string rendererPath() {
    return std::string(ENVMAP_REFERENCE_PICTURES) + "/renderer.txt";
}

std::string currentRenderer() {
    return std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + "\n" +
           reinterpret_cast<const char*>(glGetString(GL_VERSION)) + "\n";
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Red and green run across each image, blue tells the image apart; no two neighbouring texels
// are alike.
void writeDetailedSceneImages() {
    auto detail = [](int image) {
        return [image](int x, int y) {
            return rig::Rgb{static_cast<std::uint8_t>(4 * x + 2),
                            static_cast<std::uint8_t>(4 * y + 1),
                            static_cast<std::uint8_t>(30 * image + 8 * ((x + y) % 4))};
        };
    };
    rig::writeSceneImages(detail, detail(6));
}

// The program as it starts: frame counter and sphere centres at zero, so that the first pass
// (eye inside sphere 1, which culling hides) reads no undefined cube-map texels.
void startFromScratch() {
    g_frameCounter = 0;
    for (auto& centre : g_spherePos) {
        centre[0] = centre[1] = centre[2] = 0.0f;
    }
}

picture_io::RgbPicture renderCase(const PictureCase& c) {
    startFromScratch();
    for (int frame = 0; frame < c.frames; ++frame) {
        script::setTick(c.firstTick + static_cast<std::uint32_t>(frame) * c.tickStep);
        renderScene();
    }
    glFinish();
    return picture_io::readBackBuffer(g_sceneWidth, g_sceneHeight);
}

struct Difference {
    int scenePixels = 0;
    int overlayPixels = 0;
    int largest = 0; // channel difference
    int firstX = -1;
    int firstY = -1;
};

Difference compare(const picture_io::RgbPicture& a, const picture_io::RgbPicture& b) {
    Difference difference;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const std::size_t at = 3 * (static_cast<std::size_t>(y) * a.width + x);
            int largest = 0;
            for (int channel = 0; channel < 3; ++channel) {
                largest = std::max(largest, std::abs(a.rgb[at + channel] - b.rgb[at + channel]));
            }
            if (largest > 0) {
                if (difference.firstX < 0) {
                    difference.firstX = x;
                    difference.firstY = y;
                }
                ++(inOverlay(x, y) ? difference.overlayPixels : difference.scenePixels);
                difference.largest = std::max(difference.largest, largest);
            }
        }
    }
    return difference;
}

class PictureRegressionTest : public testing::Test {
  protected:
    void SetUp() override { writeDetailedSceneImages(); }
    void TearDown() override {
        g_facesSideBySide = true;
        rig::closeWindow();
    }

    // Renders the case in the current context and compares (or records) its last frame.
    void checkCase(const PictureCase& c, const std::string& context, const Layout& layout,
                   FaceTransfer transfer) {
        SCOPED_TRACE(std::string(c.name) + ", " + context + ", " + layout.name + ", " +
                     transferName(transfer));
        if (writingReferences() && (layout.sideBySide || transfer != FaceTransfer::copy)) {
            return;
        }
        g_facesSideBySide = layout.sideBySide;
        g_faceTransfer = transfer;
        const picture_io::RgbPicture picture = renderCase(c);
        const std::string path = referencePath(c.name);
        std::string error;
        if (writingReferences()) {
            ASSERT_TRUE(picture_io::writePng(path, picture, &error)) << path << ": " << error;
            std::ofstream(rendererPath()) << currentRenderer();
            return;
        }
        picture_io::RgbPicture reference;
        ASSERT_TRUE(picture_io::readPng(path, &reference, &error)) << path << ": " << error;
        ASSERT_EQ(reference.width, picture.width);
        ASSERT_EQ(reference.height, picture.height);
        const Difference difference = compare(reference, picture);
        const bool within = difference.largest <= layout.levels &&
                            difference.scenePixels <= layout.scenePixels &&
                            difference.overlayPixels <= layout.overlayPixels;
        if (!within) {
            // Kept in the test folder, which a failed run leaves behind.
            picture_io::writePng(std::string(kConfig) + "_" + c.name + "_" + context + "_" +
                                     (layout.sideBySide ? "side_by_side" : "corner") + "_" +
                                     transferName(transfer) + ".png",
                                 picture);
        }
        EXPECT_TRUE(within) << difference.scenePixels << " pixels of the main view and "
                            << difference.overlayPixels << " of the overlay differ, by up to "
                            << difference.largest << " levels, first at (" << difference.firstX
                            << ", " << difference.firstY << ")";
    }

    // Reference pictures only hold for the renderer that made them.
    bool sameRenderer() {
        if (writingReferences()) {
            return true;
        }
        return fileText(rendererPath()) == currentRenderer();
    }
};

TEST_F(PictureRegressionTest, FramesMatchTheReferencePictures) {
    ASSERT_TRUE(rig::openWindow(kWidth, kHeight, 0));
    if (!sameRenderer()) {
        GTEST_SKIP() << "reference pictures made with " << fileText(rendererPath()) << "this is "
                     << currentRenderer();
    }
    for (const FaceTransfer transfer : kFaceTransfers) {
        for (const Layout& layout : kLayouts) {
            for (const PictureCase& c : kPictureCases) {
                checkCase(c, "first context", layout, transfer);
            }
        }
    }
}

// After a switch between window and full screen everything is built again in a new context
// that shares nothing with the old one; what the renderer keeps per context must follow.
TEST_F(PictureRegressionTest, FramesInALaterContextMatchTheReferencePictures) {
    if (writingReferences()) {
        GTEST_SKIP() << "the first test writes the reference pictures";
    }
    ASSERT_TRUE(rig::openWindow(kWidth, kHeight, 0));
    if (!sameRenderer()) {
        GTEST_SKIP() << "reference pictures made with another renderer";
    }
    renderCase(kPictureCases[0]);
    rig::closeWindow();
    ASSERT_TRUE(rig::openWindow(kWidth, kHeight, 0));
    for (const FaceTransfer transfer : kFaceTransfers) {
        for (const Layout& layout : kLayouts) {
            for (const PictureCase& c : kPictureCases) {
                checkCase(c, "second context", layout, transfer);
            }
        }
    }
}

} // namespace
