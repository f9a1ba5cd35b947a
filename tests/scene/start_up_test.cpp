// Renderer start-up in a real context: the capability test, the state the first frame finds,
// the cube maps, and start-up again in a new context.
#include "app/app_window.h"
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/build_settings.h"
#include "scene/cube_faces.h"
#include "scene/face_overlay.h"
#include "scene/face_transfer.h"
#include "scene/frame_state.h"
#include "scene/init_renderer.h"
#include "tests/scene/support/gl_rig.h"
#include "textures/scene_textures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

namespace {

// ---- The capability test ---------------------------------------------------------------------

struct ExtensionCase {
    const char* name;
    const char* extensions;
    bool offered;
};

// The expected answers are those of a plain substring search. A name buried in a longer one
// counts, as in "GL_EXT_fooGL_ARB_texture_cube_map", but GL_EXT_texture_cube_map does not, because
// it nowhere contains the ARB spelling. Letter case matters too.
const ExtensionCase kExtensionCases[] = {
    {"CubeMapOnly", "GL_ARB_multitexture GL_ARB_texture_cube_map GL_EXT_bgra", true},
    {"ReflectionOnly", "GL_EXT_bgra GL_NV_texgen_reflection", true},
    {"Both", "GL_NV_texgen_reflection GL_ARB_texture_cube_map", true},
    {"CubeMapInsideLongerName", "GL_EXT_bgra GL_ARB_texture_cube_map_array", true},
    {"ReflectionInsideLongerName", "GL_XX_GL_NV_texgen_reflection_plus", true},
    {"NameRunsIntoNext", "GL_EXT_fooGL_ARB_texture_cube_map", true},
    {"Neither", "GL_ARB_multitexture GL_EXT_texture_cube_map GL_NV_texgen_emboss", false},
    {"NameCutShort", "GL_ARB_texture_cube_ma GL_NV_texgen_reflectio", false},
    {"OtherCase", "gl_arb_texture_cube_map", false},
    {"Empty", "", false},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ExtensionCase. Without it a parameter would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const ExtensionCase& c, std::ostream* out) {
    *out << '"' << c.extensions << '"';
}

class ExtensionStringTest : public testing::TestWithParam<ExtensionCase> {};

TEST_P(ExtensionStringTest, SearchesThePlainString) {
    EXPECT_EQ(hasCubeMapping(GetParam().extensions), GetParam().offered) << GetParam().extensions;
}

// The name of each row becomes the last part of its test's name, so it must be unique in the table
// and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Capability, ExtensionStringTest, testing::ValuesIn(kExtensionCases),
                         [](const testing::TestParamInfo<ExtensionCase>& info) {
                             return std::string(info.param.name);
                         });

// glGetString returns null when it fails, for instance with no current context, so the search must
// cope with a null pointer before it reads a character.
TEST(Capability, NoStringAtAllCountsAsMissing) {
    EXPECT_FALSE(hasCubeMapping(nullptr));
}

// ---- How the update pass takes its faces -----------------------------------------------------

struct RendererCase {
    const char* renderer;
    FaceTransfer transfer;
};
// The Radeon row holds "LLVM" and still expects a copy, so the rule may not go by that word alone.
// An empty or a null name falls to the copy as well.
const RendererCase kRendererCases[] = {
    {"llvmpipe (LLVM 15.0.6, 256 bits)", FaceTransfer::readBack},
    {"softpipe", FaceTransfer::readBack},
    {"Gallium 0.4 on swrast", FaceTransfer::readBack},
    {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", FaceTransfer::copy},
    {"NVIDIA GeForce GTX 1060/PCIe/SSE2", FaceTransfer::copy},
    {"AMD Radeon RX 580 (polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-9-amd64)", FaceTransfer::copy},
    {"", FaceTransfer::copy},
    {nullptr, FaceTransfer::copy},
};

// Mesa's software rasterisers read the faces back at once; every other driver copies them.
TEST(FaceTransferRule, ReadsBackOnASoftwareRasteriserAndCopiesElsewhere) {
    for (const RendererCase& c : kRendererCases) {
        EXPECT_EQ(faceTransferFor(c.renderer), c.transfer)
            << (c.renderer != nullptr ? c.renderer : "no renderer string");
    }
}

// The extension string start-up reads, chosen by the test.
const char* g_fakeExtensions = nullptr;
// The hook is a plain function pointer and cannot capture anything, so the string reaches this
// function through g_fakeExtensions. Only the pointer is kept: the text must live as long as
// start-up may read it, as string literals do.
const char* fakeExtensions() {
    return g_fakeExtensions;
}

class StartUpTest : public testing::Test {
  protected:
    void SetUp() override { rig::writeCodedSceneImages(); }
    void TearDown() override {
        // The hook is global and would outlive the test. Left in place, it would feed the fake
        // string to the start-up of every later test in this process.
        g_readExtensions = m_realExtensions;
        closeWindow();
    }
    void useExtensions(const char* extensions) {
        g_fakeExtensions = extensions;
        g_readExtensions = fakeExtensions;
    }
    void closeWindow() {
        // A test may have closed its window already, or start-up may have been cut short by the
        // exit. One remaining handle is enough to need closing. The rig:: prefix below is
        // essential, since the bare name would call this method again without end.
        if (g_hRC != nullptr || g_hWnd != nullptr) {
            rig::closeWindow();
        }
    }
    void expectCapabilityBox() {
        // The assertion leaves this helper before boxes()[0] is read from an empty list, but the
        // calling test goes on. The text below has a letter outside ASCII, so the comparison also
        // depends on this file's encoding.
        ASSERT_EQ(script::boxes().size(), 1u);
        const script::Box& box = script::boxes()[0];
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(box.text, "Cube Mapping und/oder Reflection Mapping nicht unterstützt !");
        EXPECT_EQ(box.caption, "Schade !");
        EXPECT_EQ(box.type, MB_OK);
    }

  private:
    // GoogleTest builds a new fixture object for each test, so this is read before SetUp and
    // before the test can install its fake. It holds the real reader because every TearDown puts
    // that back.
    const char* (*m_realExtensions)() = g_readExtensions;
};

TEST_F(StartUpTest, TheDriverHereOffersCubeMapping) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    EXPECT_TRUE(script::boxes().empty());
    // Asks the driver directly instead of going through g_readExtensions, so the result speaks for
    // the real context.
    EXPECT_TRUE(hasCubeMapping(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS))));
}

// Start-up chooses the way for this context's driver, again in every new context.
TEST_F(StartUpTest, ChoosesHowTheFacesAreTakenFromTheDriversName) {
    for (int context = 0; context < 2; ++context) {
        SCOPED_TRACE("context " + std::to_string(context));
        // Undoes the choice of the round before. Otherwise, on a driver that reads back, the
        // second context could pass with the value left by the first.
        g_faceTransfer = FaceTransfer::copy;
        ASSERT_TRUE(rig::openWindow(800, 600, 0));
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        EXPECT_EQ(g_faceTransfer, faceTransferFor(renderer)) << renderer;
        // The check above compares against the rule itself; this one pins the answer for llvmpipe,
        // whatever the rule says.
        if (std::strstr(renderer, "llvmpipe") != nullptr) {
            EXPECT_EQ(g_faceTransfer, FaceTransfer::readBack);
        }
        rig::closeWindow();
    }
}

// At program start: the box, then the end of the process with exit code 1, before any frame.
TEST_F(StartUpTest, WithoutCubeMappingTheProgramEndsWithCode1) {
    useExtensions("GL_ARB_multitexture GL_EXT_bgra");
    script::reset();
    // No exit leaves -1 here, so a start-up that simply returns fails the check for 1.
    int exitCode = -1;
    try {
        createAppWindow(kWindowTitle, 800, 600, 32, false);
    } catch (const script::ExitCalled& exit) {
        exitCode = exit.code;
    }
    EXPECT_EQ(exitCode, 1);
    expectCapabilityBox();
    // It ends after the box and before anything of the scene is made or loaded.
    const std::vector<std::string> operations = script::operations();
    // Calling back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(operations.empty());
    EXPECT_EQ(operations.back(), "platformExit");
}

TEST_F(StartUpTest, OneOfTheTwoNamesIsEnoughInANewContext) {
    for (const char* extensions :
         {"GL_ARB_texture_cube_map", "GL_NV_texgen_reflection", "GL_ARB_texture_cube_map_array"}) {
        SCOPED_TRACE(extensions);
        useExtensions(extensions);
        ASSERT_TRUE(rig::openWindow(800, 600, 0));
        EXPECT_TRUE(script::boxes().empty());
        // glIsTexture is true only once a name has been bound, so this shows more than that a name
        // was reserved.
        EXPECT_EQ(glIsTexture(g_cubeMaps[0]), GL_TRUE);
        EXPECT_EQ(glIsTexture(g_cubeMaps[1]), GL_TRUE);
        closeWindow();
    }
}

// Failing in a context that already holds cube maps leaves them alone: no new map is made.
TEST_F(StartUpTest, NeitherNameShowsTheBoxAndCreatesNothing) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    // Both names are noted while the real extensions are in force. setupScene then runs a second
    // time in the same context, where a map made too early would replace them.
    const std::uint32_t before[2] = {g_cubeMaps[0], g_cubeMaps[1]};
    script::reset();
    useExtensions("GL_EXT_texture_cube_map GL_NV_texgen_emboss");
    int exitCode = -1;
    try {
        setupScene();
    } catch (const script::ExitCalled& exit) {
        exitCode = exit.code;
    }
    EXPECT_EQ(exitCode, 1);
    expectCapabilityBox();
    EXPECT_EQ(g_cubeMaps[0], before[0]);
    EXPECT_EQ(g_cubeMaps[1], before[1]);
    GLuint next = 0;
    glGenTextures(1, &next);
    EXPECT_GT(next, before[1]) << "no texture name was used after the box";
    glDeleteTextures(1, &next);
}

// ---- What the first frame finds ---------------------------------------------------------------

GLint integer(GLenum name) {
    // A query that fails writes nothing, so the zero keeps the result defined. There is room for
    // one value only; names that yield several need an array of their own.
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

struct CubeFace {
    GLint width;
    GLint height;
    GLint format;
    GLint level1Width;
};

CubeFace cubeFace(std::uint32_t cubeMap, int face) {
    // The map stays bound afterwards. The level queries below read the bound texture, and
    // expectCubeMapsOfThisProgram relies on the same binding for its filter queries.
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMap);
    CubeFace result{};
    const GLenum target = kCubeFaceTargets[face];
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &result.width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &result.height);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_INTERNAL_FORMAT, &result.format);
    // A level that was never given an image reports width 0, which is how a missing mipmap is
    // recognised.
    glGetTexLevelParameteriv(target, 1, GL_TEXTURE_WIDTH, &result.level1Width);
    return result;
}

void expectCubeMapsOfThisProgram() {
    ASSERT_NE(g_cubeMaps[0], g_cubeMaps[1]);
    for (int sphere = 0; sphere < 2; ++sphere) {
        SCOPED_TRACE("cube map of sphere " + std::to_string(sphere));
        ASSERT_EQ(glIsTexture(g_cubeMaps[sphere]), GL_TRUE);
        for (int face = 0; face < 6; ++face) {
            const CubeFace got = cubeFace(g_cubeMaps[sphere], face);
            EXPECT_EQ(got.width, CUBE_FACE_SIZE) << "face " << face;
            EXPECT_EQ(got.height, CUBE_FACE_SIZE) << "face " << face;
            EXPECT_EQ(got.format, GL_RGB8) << "face " << face;
            EXPECT_EQ(got.level1Width, 0) << "face " << face << " has a mipmap";
        }
        // The default minifying filter uses mipmaps. With level 0 alone the map would then be
        // incomplete and would not be sampled, so GL_LINEAR has to be set on each map.
        GLint filter = 0;
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
        glGetTexParameteriv(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, &filter);
        EXPECT_EQ(filter, GL_LINEAR);
    }
}

TEST_F(StartUpTest, TheFirstFrameFindsTheFixedState) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    // What the state table promises, read back before the cube maps are inspected (which binds).
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_CUBE_MAP), static_cast<GLint>(g_cubeMaps[1]));
    // While cube mapping and GL_TEXTURE_2D are both enabled, the fixed pipeline samples the cube
    // map. Code that draws with a flat image has to switch cube mapping off first.
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_CUBE_MAP), GL_TRUE);
    EXPECT_EQ(integer(GL_SHADE_MODEL), GL_SMOOTH);
    GLfloat clear[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    EXPECT_FLOAT_EQ(clear[0], 0.2f);
    EXPECT_FLOAT_EQ(clear[1], 0.2f);
    EXPECT_FLOAT_EQ(clear[2], 0.3f);
    EXPECT_FLOAT_EQ(clear[3], 0.0f);
    GLfloat clearDepth = 0;
    glGetFloatv(GL_DEPTH_CLEAR_VALUE, &clearDepth);
    EXPECT_FLOAT_EQ(clearDepth, 1.0f);
    EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_TRUE);
    // With depth cleared to 1.0, a fragment exactly on the far plane also has depth 1.0. GL_LEQUAL
    // lets it through where GL_LESS would reject it.
    EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(integer(GL_PERSPECTIVE_CORRECTION_HINT), GL_NICEST);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE), GL_TRUE);
    EXPECT_EQ(integer(GL_CULL_FACE_MODE), GL_BACK);
    EXPECT_EQ(integer(GL_FRONT_FACE), GL_CCW);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_FALSE);
    // This query writes two values, one for front and one for back faces, so it cannot go through
    // integer().
    GLint polygonMode[2];
    glGetIntegerv(GL_POLYGON_MODE, polygonMode);
    EXPECT_EQ(polygonMode[0], GL_FILL);
    EXPECT_EQ(polygonMode[1], GL_FILL);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_2D), GL_TRUE);
    // The texture made last stays bound: the marble, or in the overlay build its last square.
#if SHOW_FACE_OVERLAY
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(g_faceTextures[5]));
#else
    EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(g_marbleTexture.glName()));
#endif
    // The modes are set although generation is still off, so enabling the three coordinates is all
    // that drawing needs. GL_Q is left out because reflection mapping is not defined for it.
    for (GLenum coordinate : {GL_S, GL_T, GL_R}) {
        GLint mode = 0;
        glGetTexGeniv(coordinate, GL_TEXTURE_GEN_MODE, &mode);
        EXPECT_EQ(mode, GL_REFLECTION_MAP);
    }
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_S), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_T), GL_FALSE);
    EXPECT_EQ(glIsEnabled(GL_TEXTURE_GEN_R), GL_FALSE);
    GLint environment = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
    // Modulation multiplies texel and colour: a white texel of 255 under a channel of 150 gives
    // 150.
    EXPECT_EQ(environment, GL_MODULATE);
    // Errors stay recorded until they are asked for, so this covers the state queries above too.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    expectCubeMapsOfThisProgram();
}

// A switch between window and full screen: the old context goes, start-up runs in the new one.
TEST_F(StartUpTest, ANewContextGetsItsOwnCubeMapsAndImages) {
    ASSERT_TRUE(rig::openWindow(800, 600, 0));
    rig::closeWindow();
    ASSERT_TRUE(createAppWindow(kWindowTitle, 640, 480, 32, false));
    EXPECT_TRUE(script::boxes().empty());
    expectCubeMapsOfThisProgram();
    for (const Texture* texture : {&g_skyboxTextures[0], &g_skyboxTextures[5], &g_marbleTexture}) {
        ASSERT_TRUE(texture->holdsTexture());
        EXPECT_EQ(glIsTexture(texture->glName()), GL_TRUE);
        // Each context numbers its textures afresh, so a name left from the old context could
        // exist here as a cube map. glIsTexture alone would accept it.
        EXPECT_NE(texture->glName(), g_cubeMaps[0]);
        EXPECT_NE(texture->glName(), g_cubeMaps[1]);
    }
}

} // namespace
