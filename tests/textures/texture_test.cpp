// The Texture object and the scene textures in a real context: what a texture holds after
// create, loadBMP and release, and that the scene textures come back after a context switch
// without touching the new context's other textures.
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/frame_state.h"
#include "scene/init_renderer.h"
#include "scene/scene.h"
#include "tests/scene/support/gl_rig.h"
#include "tests/scene/support/this_program.h"
#include "tests/textures/dib_test_support.h"
#include "textures/scene_textures.h"
#include "textures/texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

using rig::Rgb;

GLuint boundTexture() {
    GLint name = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
    return static_cast<GLuint>(name);
}

// Level `level` of the bound 2D texture, bottom row first, with its size.
std::vector<Rgb> textureLevel(int level, int* width, int* height) {
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, height);
    std::vector<Rgb> texels(static_cast<std::size_t>(*width * *height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, level, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return texels;
}

std::vector<Rgb> levelZero(int* width, int* height) {
    return textureLevel(0, width, height);
}

bool writeFile(const char* path, const dibtest::Bytes& bytes) {
    std::FILE* out = std::fopen(path, "wb");
    if (out == nullptr) {
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

// The process's private writable memory (what RLIMIT_DATA limits), in bytes; 0 if unknown.
std::uint64_t dataBytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) {
        return 0;
    }
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "VmData: %llu kB", &kilobytes) == 1) {
            break;
        }
    }
    std::fclose(status);
    return std::uint64_t{kilobytes} * 1024;
}

class TextureTest : public ::testing::Test {
  protected:
    void SetUp() override {
        rig::writeWhiteSceneImages();
        ASSERT_TRUE(rig::openWindow(320, 240, 1000));
        script::clearLog();
    }
    void TearDown() override { rig::closeWindow(); }
};

TEST_F(TextureTest, CreateReplacesTheHeldTexture) {
    Texture texture;
    EXPECT_FALSE(texture.holdsTexture());
    EXPECT_EQ(texture.glName(), 0u) << "no texture: the GL's own name for none";
    texture.create();
    const GLuint first = texture.glName();
    EXPECT_TRUE(glIsTexture(first));
    EXPECT_EQ(boundTexture(), first);

    texture.create();
    EXPECT_FALSE(glIsTexture(first)) << "the old texture is deleted first";
    EXPECT_TRUE(glIsTexture(texture.glName()));

    const GLuint second = texture.glName();
    texture.release();
    EXPECT_FALSE(texture.holdsTexture());
    EXPECT_FALSE(glIsTexture(second));
    texture.release(); // nothing held: nothing happens
    EXPECT_FALSE(texture.holdsTexture());
}

TEST_F(TextureTest, ForgetDropsTheNameAndLeavesTheTextureToItsContext) {
    Texture texture;
    texture.create();
    const GLuint name = texture.glName();
    texture.forget();
    EXPECT_FALSE(texture.holdsTexture());
    texture.release();
    EXPECT_TRUE(glIsTexture(name));
    glDeleteTextures(1, &name);
}

TEST_F(TextureTest, MissingFileShowsOneBoxAndLeavesAnEmptyBoundTexture) {
    Texture texture;
    texture.width = 12;
    texture.height = 34;
    EXPECT_FALSE(texture.loadBMP("./data/no such picture.bmp"));

    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text, "Failed to open DIB file ./data/no such picture.bmp.\n");
    EXPECT_EQ(script::boxes()[0].caption, "Error");
    EXPECT_EQ(script::boxes()[0].type & MB_TYPEMASK, MB_OK);
    ASSERT_TRUE(texture.holdsTexture());
    EXPECT_EQ(boundTexture(), texture.glName());
    EXPECT_EQ(texture.width, 12);
    EXPECT_EQ(texture.height, 34);
}

TEST_F(TextureTest, LoadedImageIsUprightWithAFullMipmapChain) {
    const Rgb lowerLeft{200, 30, 30}, lowerRight{30, 200, 30};
    const Rgb upperLeft{30, 30, 200}, upperRight{200, 200, 30};
    rig::writeBmp("upright.bmp", 16, 8,
                  rig::quadrants(16, 8, lowerLeft, lowerRight, upperLeft, upperRight));
    Texture texture;
    ASSERT_TRUE(texture.loadBMP("upright.bmp"));
    EXPECT_TRUE(script::boxes().empty());
    EXPECT_EQ(texture.width, 16);
    EXPECT_EQ(texture.height, 8);
    EXPECT_EQ(boundTexture(), texture.glName());

    int width = 0, height = 0;
    const std::vector<Rgb> texels = levelZero(&width, &height);
    ASSERT_EQ(width, 16);
    ASSERT_EQ(height, 8);
    EXPECT_EQ(texels[0], lowerLeft); // t = 0 is the picture's bottom row
    EXPECT_EQ(texels[15], lowerRight);
    EXPECT_EQ(texels[7 * 16], upperLeft);
    EXPECT_EQ(texels[7 * 16 + 15], upperRight);

    int lastWidth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 4, GL_TEXTURE_WIDTH, &lastWidth);
    EXPECT_EQ(lastWidth, 1) << "mipmaps down to 1 x 1";
}

struct RowCase {
    int width;
    int height;
};

class TextureRowsTest : public TextureTest, public ::testing::WithParamInterface<RowCase> {};

// Each row of the picture in a colour of its own: a row read from the wrong place (rows of
// 3 * width bytes read with GL's default 4-byte alignment, say) or lost in the rescaling to
// power-of-two sides shows as a texel of the wrong colour. The longest edge the loader takes
// still makes a texture.
TEST_P(TextureRowsTest, EveryRowArrivesWhateverTheSize) {
    const RowCase size = GetParam();
    auto rowColour = [&](int y) {
        return Rgb{static_cast<std::uint8_t>(40 + 200 * y / size.height),
                   static_cast<std::uint8_t>(y % 2 ? 220 : 30), 90};
    };
    rig::writeBmp("rows.bmp", size.width, size.height, [&](int, int y) { return rowColour(y); });
    Texture texture;
    ASSERT_TRUE(texture.loadBMP("rows.bmp"));
    EXPECT_EQ(texture.width, size.width);
    EXPECT_EQ(texture.height, size.height);

    int width = 0, height = 0;
    const std::vector<Rgb> texels = levelZero(&width, &height);
    ASSERT_EQ(height, size.height == 3 ? 4 : size.height) << "GLU's power-of-two rounding";
    for (int y = 0; y < height; ++y) {
        // The texel row's centre, mapped back into the picture's rows.
        const int sourceRow = std::min(size.height - 1, (2 * y + 1) * size.height / (2 * height));
        const bool blended = height != size.height;
        for (int x = 0; x < width; ++x) {
            const Rgb texel = texels[static_cast<std::size_t>(y * width + x)];
            const bool ok = blended ? texel.r > 0 && texel.r >= rowColour(0).r - 2
                                    : rig::near(texel, rowColour(sourceRow), 2);
            EXPECT_TRUE(ok) << "texel " << x << "," << y << " is " << rig::describe(texel);
        }
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the upload leaves GL's unpack state as it found it";
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextureRowsTest,
                         ::testing::Values(RowCase{5, 4}, RowCase{6, 8}, RowCase{2, 4},
                                           RowCase{16, 4}, RowCase{12, 3}, RowCase{kDibMaxEdge, 4}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// The box filter that makes each mipmap level from the one above: the mean of the two or
// four texels a texel covers.
Rgb meanOfCovered(const std::vector<Rgb>& above, int aboveWidth, int aboveHeight, int x, int y) {
    const int xs = aboveWidth > 1 ? 2 : 1;
    const int ys = aboveHeight > 1 ? 2 : 1;
    int sum[3] = {0, 0, 0};
    for (int dy = 0; dy < ys; ++dy) {
        for (int dx = 0; dx < xs; ++dx) {
            const Rgb texel =
                above[static_cast<std::size_t>((y * ys + dy) * aboveWidth + x * xs + dx)];
            sum[0] += texel.r;
            sum[1] += texel.g;
            sum[2] += texel.b;
        }
    }
    const int n = xs * ys;
    return Rgb{static_cast<std::uint8_t>(sum[0] / n), static_cast<std::uint8_t>(sum[1] / n),
               static_cast<std::uint8_t>(sum[2] / n)};
}

class TextureFourWideTest : public TextureTest, public ::testing::WithParamInterface<RowCase> {};

// Textures four texels wide, as the picture is or as the scaling to power-of-two sides makes
// it: GLU's smaller levels, two texels and one texel wide, are packed tightly, and GL must read
// them so, not with rows padded to four bytes (past the end of GLU's copy, and each row from
// the wrong place). Every level is the mean of the one above it. Run under valgrind's memcheck
// too (textures.four_wide_uploads_under_memcheck), where a read past GLU's copy shows.
TEST_P(TextureFourWideTest, EveryMipmapLevelIsTheMeanOfTheOneAbove) {
    const RowCase size = GetParam();
    rig::writeBmp("four_wide.bmp", size.width, size.height, [](int x, int y) {
        return Rgb{static_cast<std::uint8_t>(20 + 60 * x),
                   static_cast<std::uint8_t>(20 + 37 * (y % 6)),
                   static_cast<std::uint8_t>(200 - 45 * ((x + y) % 4))};
    });
    Texture texture;
    ASSERT_TRUE(texture.loadBMP("four_wide.bmp"));
    int aboveWidth = 0, aboveHeight = 0;
    std::vector<Rgb> above = textureLevel(0, &aboveWidth, &aboveHeight);
    ASSERT_EQ(aboveWidth, 4);
    for (int n = 1; aboveWidth > 1 || aboveHeight > 1; ++n) {
        int width = 0, height = 0;
        const std::vector<Rgb> texels = textureLevel(n, &width, &height);
        ASSERT_EQ(width, std::max(1, aboveWidth / 2)) << "level " << n;
        ASSERT_EQ(height, std::max(1, aboveHeight / 2)) << "level " << n;
        int wrong = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const Rgb texel = texels[static_cast<std::size_t>(y * width + x)];
                const Rgb mean = meanOfCovered(above, aboveWidth, aboveHeight, x, y);
                if (!rig::near(texel, mean, 1) && wrong++ < 4) {
                    ADD_FAILURE() << "level " << n << " texel " << x << "," << y << " is "
                                  << rig::describe(texel) << ", the mean above is "
                                  << rig::describe(mean);
                }
            }
        }
        EXPECT_EQ(wrong, 0) << "level " << n << " of " << width << " x " << height;
        above = texels;
        aboveWidth = width;
        aboveHeight = height;
    }
    GLint alignment = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    EXPECT_EQ(alignment, 4) << "the upload leaves GL's unpack state as it found it";
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextureFourWideTest,
                         ::testing::Values(RowCase{4, 8}, RowCase{5, 7}, RowCase{3, 16384}),
                         [](const ::testing::TestParamInfo<RowCase>& info) {
                             return std::to_string(info.param.width) + "x" +
                                    std::to_string(info.param.height);
                         });

// A picture that is not a power of two on a side is scaled to one before GLU builds the
// mipmaps. The load holds the decoded and the scaled picture while it scales (6 bytes a pixel),
// then the scaled one, GL's copy with its mipmaps (llvmpipe: 4 bytes a texel, a third more for
// the smaller levels) and GLU's first halving: measured, 8.1 to 8.5 bytes a pixel. Holding the
// decoded picture until the mipmaps are built takes 11.1 to 11.5, scaling through gluScaleImage's
// 16-bit copies of both pictures about 17: neither fits in the 10 allowed here, an allocation
// fails and the texture comes out black or missing.
TEST_F(TextureTest, ScalingAPictureHoldsLittleMoreThanItAndItsTexture) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator maps memory of its own";
#endif
    constexpr int kWidth = 4095; // 4096 x 4096 once scaled
    constexpr int kHeight = 4096;
    constexpr std::uint64_t kBytesPerPixel = 10;
    ASSERT_TRUE(writeFile("white.bmp", dibtest::rle8FullRuns(kWidth, kHeight)));
    Texture texture;
    texture.create(); // whatever GL sets up for its first texture is not the picture's
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_DATA, &limit), 0);
    const std::uint64_t before = dataBytes();
    ASSERT_NE(before, 0u);
    rlimit tight = limit;
    tight.rlim_cur = before + kBytesPerPixel * kWidth * kHeight;
    ASSERT_EQ(setrlimit(RLIMIT_DATA, &tight), 0);
    const bool loaded = texture.loadBMP("white.bmp");
    setrlimit(RLIMIT_DATA, &limit);
    ASSERT_TRUE(loaded);

    int width = 0, height = 0;
    const std::vector<Rgb> texels = levelZero(&width, &height);
    ASSERT_EQ(width, 4096);
    ASSERT_EQ(height, 4096);
    const auto notWhite = std::find_if(texels.begin(), texels.end(), [](const Rgb& texel) {
        return texel != Rgb{255, 255, 255};
    });
    EXPECT_TRUE(notWhite == texels.end())
        << "texel " << notWhite - texels.begin() << " is " << rig::describe(*notWhite);
}

TEST(SceneTexturesTest, ReloadAfterAContextSwitchSparesTheNewContextsTextures) {
    rig::writeCodedSceneImages();
    ASSERT_TRUE(rig::openWindow(320, 240, 1000));
    rig::closeWindow();
    // The context has gone: no scene texture keeps a name of it.
    EXPECT_FALSE(g_marbleTexture.holdsTexture());
    for (const Texture& texture : g_skyboxTextures) {
        EXPECT_FALSE(texture.holdsTexture());
    }

    ASSERT_TRUE(rig::openWindow(320, 240, 1000));
    EXPECT_TRUE(script::boxes().empty());
    // Every texture of the new context is alive and its own: the cube maps made before the
    // reload, and each scene texture with its image.
    EXPECT_TRUE(glIsTexture(g_cubeMaps[0]));
    EXPECT_TRUE(glIsTexture(g_cubeMaps[1]));
    for (int face = 0; face < 6; ++face) {
        Texture& texture = g_skyboxTextures[face];
        ASSERT_TRUE(texture.holdsTexture());
        texture.bind();
        int width = 0, height = 0;
        const std::vector<Rgb> texels = levelZero(&width, &height);
        EXPECT_EQ(texels[0], rig::skyboxCode(face, 0)) << "skybox face " << face;
    }
    g_marbleTexture.bind();
    int width = 0, height = 0;
    EXPECT_EQ(levelZero(&width, &height)[0], rig::floorCode(0));
    rig::closeWindow();
}

// A picture the demo cannot use, here one 2^26 pixels wide in a file of 527 KB (past the
// longest edge GL takes: GLU's probe for it ends the program on llvmpipe), gets the loader's
// box as the start-up reads it; the frame is drawn, with the floor white.
TEST(SceneTexturesTest, APictureTooWideLeavesItsSurfaceWhiteAndTheFrameGoesOn) {
    rig::writeCodedSceneImages();
    ASSERT_TRUE(
        writeFile(rig::kSceneImageFiles[6], dibtest::rle8FullRuns(std::int32_t{1} << 26, 1)));

    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text, "Out of memory.");
    EXPECT_EQ(script::boxes()[0].caption, "Error");
    script::setTick(0);
    renderScene();
    const view::Comparison result =
        view::compareBackground(rig::readBackBuffer(), mainViewHere(0, 800, 600), 0, 6);
    EXPECT_EQ(result.wrong, 0) << view::describe(result);
    rig::closeWindow();
}

} // namespace
