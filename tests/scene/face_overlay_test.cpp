// The cube-face overlay of envmap_faces, judged by its textures and by the pixels it leaves in
// the back buffer; in envmap_64 and envmap_128, that the same corner shows the plain main view.
#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/face_overlay.h"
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

#include <cmath>
#include <optional>
#include <string>

namespace {

constexpr int kFace = CUBE_FACE_SIZE;
const rig::Rgb kMarker{255, 0, 255};

// The cross lies within x 32..352 and y 32..272.
constexpr int kCrossLeft = 32;
constexpr int kCrossRight = 352;
constexpr int kCrossBottom = 32;
constexpr int kCrossTop = 272;

class FaceOverlayTest : public testing::Test {
  protected:
    void SetUp() override {
        model::writeRampSceneImages();
        g_frameCounter = 0;
        for (auto& centre : g_spherePos) {
            centre[0] = centre[1] = centre[2] = 0.0f;
        }
        ASSERT_TRUE(rig::openWindow(800, 600, 0));
    }
    void TearDown() override { rig::closeWindow(); }
};

#if SHOW_FACE_OVERLAY

// The squares of the cross in window pixels from the lower-left corner of the client area,
// 80 x 80 each, by face index (+X, -X, +Y, -Y, +Z, -Z); +Y and -Y are shown turned.
struct Square {
    int left;
    int bottom;
    bool turned;
};
const Square kSquares[6] = {
    {112, 112, false}, {272, 112, false}, {192, 32, true},
    {192, 192, true},  {32, 112, false},  {192, 112, false},
};
constexpr int kSquareSize = 80;

int squareAt(int x, int y) {
    for (int face = 0; face < 6; ++face) {
        const Square& sq = kSquares[face];
        if (x >= sq.left && x < sq.left + kSquareSize && y >= sq.bottom &&
            y < sq.bottom + kSquareSize) {
            return face;
        }
    }
    return -1;
}

// Texture `face` as the overlay shows it at pixel (x, y) of its square: linear filtering with
// repeat wrapping, 64 texels over 80 pixels, turned by 180 degrees for +Y and -Y.
rig::Rgb overlayPixel(const rig::Picture& texture, int face, int x, int y) {
    const Square& sq = kSquares[face];
    double u = (x - sq.left + 0.5) / kSquareSize;
    double v = (y - sq.bottom + 0.5) / kSquareSize;
    if (sq.turned) {
        u = 1.0 - u;
        v = 1.0 - v;
    }
    const double tx = u * texture.width - 0.5;
    const double ty = v * texture.height - 0.5;
    const int x0 = static_cast<int>(std::floor(tx));
    const int y0 = static_cast<int>(std::floor(ty));
    const double fx = tx - x0;
    const double fy = ty - y0;
    auto texel = [&texture](int i, int j) {
        const int w = texture.width;
        const int h = texture.height;
        return texture.at(((i % w) + w) % w, ((j % h) + h) % h);
    };
    auto mix = [&](std::uint8_t rig::Rgb::*channel) {
        const double bottom =
            (1 - fx) * (texel(x0, y0).*channel) + fx * (texel(x0 + 1, y0).*channel);
        const double top =
            (1 - fx) * (texel(x0, y0 + 1).*channel) + fx * (texel(x0 + 1, y0 + 1).*channel);
        return static_cast<std::uint8_t>(std::lround((1 - fy) * bottom + fy * top));
    };
    return {mix(&rig::Rgb::r), mix(&rig::Rgb::g), mix(&rig::Rgb::b)};
}

struct OverlayCheck {
    int wrongInside = 0;
    int wrongOutside = 0;
    std::string firstWrong;
};
// Each square must show its face's texels; with `background` given, every other pixel of the
// area around the cross must have kept it. Only the lower-left `visible` pixels belong to the
// scene's viewport; the squares are cut off at its edges.
OverlayCheck checkOverlay(const rig::Picture& picture, const probe::CubeFaces& faces,
                          bool background, const int visible[2] = nullptr) {
    // overlayPixel filters in doubles, the driver with a few bits of weight and a rounding to
    // 8 bits, which a ramp's neighbouring texels turn into a step or two (llvmpipe: 1).
    constexpr int kFilterTolerance = 4;
    OverlayCheck check;
    const int width = std::min(picture.width, kCrossRight + 40);
    const int height = std::min(picture.height, kCrossTop + 40);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool inView = visible == nullptr || (x < visible[0] && y < visible[1]);
            const int face = inView ? squareAt(x, y) : -1;
            const rig::Rgb got = picture.at(x, y);
            rig::Rgb want = kMarker;
            if (face >= 0) {
                want = overlayPixel(faces[face], face, x, y);
                if (rig::near(got, want, kFilterTolerance)) {
                    continue;
                }
                ++check.wrongInside;
            } else {
                if (!background || got == kMarker) {
                    continue;
                }
                ++check.wrongOutside;
            }
            if (check.firstWrong.empty()) {
                check.firstWrong = "pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                   "): " + rig::describe(got) + " instead of " +
                                   rig::describe(want);
            }
        }
    }
    return check;
}

// Every pass for sphere 0 copies each face into its overlay texture as well: texel for texel,
// from the face's own square whether the faces are drawn side by side or in the corner (the
// window one pixel too narrow for three faces across), taken by the read-back and by copies.
TEST_F(FaceOverlayTest, Sphere0PassCopiesEachFaceIntoItsOverlayTexture) {
    const int widths[] = {800, 3 * kFace - 1};
    for (const FaceTransfer transfer : kFaceTransfers) {
        g_faceTransfer = transfer;
        for (int width : widths) {
            SCOPED_TRACE("width " + std::to_string(width) + ", " + transferName(transfer));
            resizeScene(width, 600); // as the window procedure does on WM_SIZE
            g_spherePos[0][0] = 12.0f;
            g_spherePos[1][0] = -12.0f;
            for (std::uint32_t texture : g_faceTextures) {
                probe::fillTexture(texture, kMarker);
            }
            updateCubeMap(g_cubeMaps[0], 0);
            for (int face = 0; face < 6; ++face) {
                SCOPED_TRACE("face " + std::to_string(face));
                const rig::Picture copy = probe::readTexture(g_faceTextures[face]);
                EXPECT_EQ(copy.width, kFace);
                EXPECT_EQ(copy.height, kFace);
                EXPECT_TRUE(probe::samePicture(copy, probe::readCubeFace(g_cubeMaps[0], face)));
            }
        }
    }
}

// Passes for sphere 1, and skipped passes for sphere 0 in a window too small, leave the overlay
// textures alone.
TEST_F(FaceOverlayTest, OnlyCompleteSphere0PassesWriteTheOverlay) {
    for (std::uint32_t texture : g_faceTextures) {
        probe::fillTexture(texture, kMarker);
    }
    updateCubeMap(g_cubeMaps[1], 1);
    resizeScene(kFace - 1, 400);
    updateCubeMap(g_cubeMaps[0], 0);
    for (int face = 0; face < 6; ++face) {
        EXPECT_EQ(probe::countTexels(probe::readTexture(g_faceTextures[face]), kMarker),
                  kFace * kFace)
            << "face " << face;
    }
}

// The six squares sit exactly on their 80 x 80 pixel rectangles and show the cube map's faces,
// +Y and -Y turned by 180 degrees; nothing else of the window is touched. The cross keeps its
// place and size whatever the size of the window, and a window too small for it cuts it off.
TEST_F(FaceOverlayTest, SquaresCoverTheirPixelRectanglesAtAnyWindowSize) {
    g_spherePos[0][0] = 12.0f;
    g_spherePos[1][0] = -12.0f;
    updateCubeMap(g_cubeMaps[0], 0);
    const probe::CubeFaces faces = probe::readCubeMap(g_cubeMaps[0]);
    const int sizes[][2] = {{800, 600}, {640, 480}, {400, 300}, {353, 273}, {300, 200}, {100, 400}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + " x " + std::to_string(size[1]));
        resizeScene(size[0], size[1]); // as the window procedure does on WM_SIZE
        rig::fillBackBuffer(kMarker);
        glClear(GL_DEPTH_BUFFER_BIT);
        drawFaceOverlay();
        const rig::Picture picture = rig::readBackBuffer();
        const OverlayCheck check = checkOverlay(picture, faces, true, size);
        EXPECT_EQ(check.wrongInside, 0) << check.firstWrong;
        EXPECT_EQ(check.wrongOutside, 0) << check.firstWrong;
        if (HasFailure()) {
            rig::savePicture(picture, "overlay_" + std::to_string(size[0]) + ".bmp");
        }
    }
}

// In whole frames the overlay covers the main view with sphere 0's faces as last refreshed:
// fresh in the frames that refresh sphere 0, the copies of the frame before in the others.
TEST_F(FaceOverlayTest, FramesShowSphere0sLatestFacesOverTheMainView) {
    for (int frame = 1; frame <= 3; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        renderScene();
        const rig::Picture picture = rig::readBackBuffer();
        const OverlayCheck check = checkOverlay(picture, probe::readCubeMap(g_cubeMaps[0]), false);
        EXPECT_EQ(check.wrongInside, 0) << check.firstWrong;
        if (HasFailure()) {
            rig::savePicture(picture, "overlay_frame" + std::to_string(frame) + ".bmp");
        }
    }
}

#else // !SHOW_FACE_OVERLAY

// Without the overlay the corner where the cross would be shows the main view like the rest of
// the window: the skybox and the floor of the coded test images, where no sphere or cube is.
TEST_F(FaceOverlayTest, WithoutTheOverlayTheCornerShowsTheMainView) {
    rig::closeWindow();
    rig::writeCodedSceneImages();
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    renderScene();
    const rig::Picture picture = rig::readBackBuffer();
    const view::Camera camera = view::mainView(0, 800, 600);
    const view::RayColour background = [](view::Vec3 origin, view::Vec3 direction) {
        return view::codedBackground(origin, direction, 0);
    };
    const view::Comparison comparison = view::compare(
        picture, camera,
        [&](int px, int py, view::Vec3 direction) -> std::optional<rig::Rgb> {
            if (px < kCrossLeft || px >= kCrossRight || py < kCrossBottom || py >= kCrossTop) {
                return std::nullopt;
            }
            return view::stable(background, camera.eye, direction, view::kStableDegrees);
        },
        view::kCodedColourTolerance);
    EXPECT_GE(comparison.judged, (kCrossRight - kCrossLeft) * (kCrossTop - kCrossBottom) / 2);
    EXPECT_EQ(comparison.wrong, 0) << comparison.firstWrong;
    if (HasFailure()) {
        rig::savePicture(picture, "no_overlay.bmp");
    }
}

#endif // SHOW_FACE_OVERLAY

} // namespace
