/*
 * Builds the images a scene test needs, opens the program's window under the scripted clock and
 * brings the rendered back buffer into memory as a Picture. Images are described by functions from
 * pixel to colour, which writeBmp calls once per pixel; the coded and white sets both go through
 * writeSceneImages. Those files land at paths relative to the working folder, so they must be
 * written there before start-up reads them. Reading or filling the back buffer needs the context
 * that openWindow makes current.
 */
#include "tests/scene/support/gl_rig.h"

#include "app/app_window.h"
#include "platform/gl.h"
#include "platform/script/script.h"
#include "scene/frame_state.h"
#include "scene/scene.h"
#include "tools/picture_io/back_buffer.h"
#include "tools/picture_io/bmp_file.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace rig {

bool operator==(const Rgb& a, const Rgb& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
bool operator!=(const Rgb& a, const Rgb& b) {
    return !(a == b);
}
bool near(const Rgb& a, const Rgb& b, int tolerance) {
    // The channels are promoted to int before subtracting, so 10 - 250 gives -240 and not a
    // wrapped byte.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
           std::abs(a.b - b.b) <= tolerance;
}
std::string describe(const Rgb& colour) {
    return "(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Rgb.
void PrintTo(const Rgb& colour, std::ostream* out) {
    *out << describe(colour);
}

// ---- Test images -----------------------------------------------------------------------------

void writeBmp(const std::string& path, int width, int height, const PixelFunction& pixel) {
    picture_io::RgbPicture picture;
    picture.width = width;
    picture.height = height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const Rgb colour = pixel(x, y);
            // Appending in loop order puts row y = 0, the bottom one, first, with three bytes per
            // pixel and no row padding.
            picture.rgb.insert(picture.rgb.end(), {colour.r, colour.g, colour.b});
        }
    }
    if (!picture_io::writeBmp(path, picture)) {
        throw std::runtime_error("cannot write " + path);
    }
}

PixelFunction solid(Rgb colour) {
    return [colour](int, int) { return colour; };
}

PixelFunction quadrants(int width, int height, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft,
                        Rgb upperRight) {
    // Captures by value, because the returned function outlives the parameters.
    return [=](int x, int y) {
        // Doubling the coordinate avoids halving an odd size: at width 64, x = 31 is left and x =
        // 32 right; at width 5, the middle column x = 2 counts as left.
        const bool right = 2 * x >= width;
        const bool upper = 2 * y >= height;
        return upper ? (right ? upperRight : upperLeft) : (right ? lowerRight : lowerLeft);
    };
}

void writeSceneImages(const std::function<PixelFunction(int face)>& skybox,
                      const PixelFunction& floor) {
    // An existing folder is no error here, so one test can write several sets of images in turn.
    std::filesystem::create_directories("data");
    for (int face = 0; face < 6; ++face) {
        writeBmp(kSceneImageFiles[face], kTestImageSize, kTestImageSize, skybox(face));
    }
    writeBmp(kSceneImageFiles[6], kTestImageSize, kTestImageSize, floor);
}

void removeSceneImage(int index) {
    std::filesystem::remove(kSceneImageFiles[index]);
}

// Red tells the face, green left from right, blue lower from upper half.
Rgb skyboxCode(int face, int quadrant) {
    // Red runs from 30 for face 0 to 230 for face 5, so it fits a byte for the six faces.
    return Rgb{static_cast<std::uint8_t>(30 + 40 * face),
               static_cast<std::uint8_t>((quadrant & 1) ? 200 : 60),
               static_cast<std::uint8_t>((quadrant & 2) ? 200 : 60)};
}

// Green 130 sets the floor apart from every skybox colour.
Rgb floorCode(int quadrant) {
    return Rgb{static_cast<std::uint8_t>((quadrant & 1) ? 240 : 20), 130,
               static_cast<std::uint8_t>((quadrant & 2) ? 240 : 20)};
}

void writeCodedSceneImages() {
    const int n = kTestImageSize;
    writeSceneImages(
        [n](int face) {
            return quadrants(n, n, skyboxCode(face, 0), skyboxCode(face, 1), skyboxCode(face, 2),
                             skyboxCode(face, 3));
        },
        quadrants(n, n, floorCode(0), floorCode(1), floorCode(2), floorCode(3)));
}

void writeWhiteSceneImages() {
    const Rgb white{255, 255, 255};
    writeSceneImages([white](int) { return solid(white); }, solid(white));
}

// ---- Window and context ------------------------------------------------------------------------

bool openWindow(int width, int height, std::uint32_t tick) {
    script::reset();
    script::setTick(tick);
    return createAppWindow(kWindowTitle, width, height, 32, false);
}

void closeWindow() {
    destroyAppWindow();
}

// ---- Reading back --------------------------------------------------------------------------

Picture readBackBuffer() {
    // The size comes from the program's own globals, so the picture follows the scene's current
    // size.
    const picture_io::RgbPicture bytes = picture_io::readBackBuffer(g_sceneWidth, g_sceneHeight);
    Picture picture;
    picture.width = bytes.width;
    picture.height = bytes.height;
    picture.pixels.resize(static_cast<std::size_t>(picture.width * picture.height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        // Pixel 5, for example, takes bytes 15, 16 and 17.
        picture.pixels[i] = Rgb{bytes.rgb[3 * i], bytes.rgb[3 * i + 1], bytes.rgb[3 * i + 2]};
    }
    return picture;
}

void savePicture(const Picture& picture, const std::string& path) {
    writeBmp(path, picture.width, picture.height,
             [&picture](int x, int y) { return picture.at(x, y); });
}

void fillBackBuffer(Rgb colour) {
    // The clear colour is context state that later frames may rely on, so it is saved here and put
    // back after the clear.
    GLfloat previous[4];
    glGetFloatv(GL_COLOR_CLEAR_VALUE, previous);
    glClearColor(colour.r / 255.0f, colour.g / 255.0f, colour.b / 255.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glClearColor(previous[0], previous[1], previous[2], previous[3]);
}

} // namespace rig
