// The GL test rig of the scene tests: the program's own window and rendering context on the
// real SDL backend, with the scripted clock, message boxes and exit; a temporary working folder
// with a data/ folder of test images; and the back buffer read back as a picture.
//
// Every test binary that links the rig gets its main() from gl_rig_main.cpp, which moves into
// the temporary folder before the tests run (start-up readies GLUT itself, as in the program).
#pragma once

#include "textures/scene_pictures.h"

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace rig {

struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};
bool operator==(const Rgb& a, const Rgb& b);
bool operator!=(const Rgb& a, const Rgb& b);
// Each channel within `tolerance` of the other's.
bool near(const Rgb& a, const Rgb& b, int tolerance);
std::string describe(const Rgb& colour);            // "(r, g, b)"
void PrintTo(const Rgb& colour, std::ostream* out); // for GoogleTest's messages

// ---- Test images -----------------------------------------------------------------------------
// The colour of pixel (x, y) of an image, y counted from the bottom row.
using PixelFunction = std::function<Rgb(int x, int y)>;

// Writes an uncompressed 24-bit bottom-up BMP with the picture files' writer; throws when it
// cannot.
void writeBmp(const std::string& path, int width, int height, const PixelFunction& pixel);
// An image of one colour.
PixelFunction solid(Rgb colour);
// An image in four quadrants: lower left, lower right, upper left, upper right.
PixelFunction quadrants(int width, int height, Rgb lowerLeft, Rgb lowerRight, Rgb upperLeft,
                        Rgb upperRight);

// The seven scene image files, relative to the working folder, in skybox face order then the
// marble floor: the programs' own list, "./data/skybox1.bmp" ... "./data/marble.bmp".
inline constexpr const auto& kSceneImageFiles = kScenePicturePaths;
constexpr int kTestImageSize = 64;

// Writes data/ with all seven images, face k of the skybox from skybox(k), the floor from floor.
void writeSceneImages(const std::function<PixelFunction(int face)>& skybox,
                      const PixelFunction& floor);
void removeSceneImage(int index); // index into kSceneImageFiles

// The coded images: skybox face k in quadrants of skyboxCode(k, quadrant), the floor in
// quadrants of floorCode(quadrant); quadrant 0 lower left, 1 lower right, 2 upper left,
// 3 upper right. All 28 colours are far apart from each other and from white.
Rgb skyboxCode(int face, int quadrant);
Rgb floorCode(int quadrant);
void writeCodedSceneImages();
// Every image plain white, so that a surface shows the colour it is drawn with.
void writeWhiteSceneImages();

// ---- Window and context ------------------------------------------------------------------------
// script::reset(), the clock set to `tick` (frozen), then the program's own createAppWindow with
// the demo's title. True when the window is up with its context current.
bool openWindow(int width, int height, std::uint32_t tick);
void closeWindow();

// ---- Reading back --------------------------------------------------------------------------
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels; // bottom row first
    Rgb at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};
// The whole client area of the back buffer, as the frame left it (before the swap).
Picture readBackBuffer();
// Writes a picture as a BMP, for looking at a failure.
void savePicture(const Picture& picture, const std::string& path);

// Clears the colour buffer to `colour` (then restores the clear colour the scene set), so
// that a test can see which pixels a frame leaves untouched.
void fillBackBuffer(Rgb colour);

} // namespace rig
