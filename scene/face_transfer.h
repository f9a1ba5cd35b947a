// Inside the update pass: the faces drawn in the back buffer taken into the cube map, in the way
// g_faceTransfer names, and the rule that chooses that way for a driver
// (scene/face_transfer.cpp).
#pragma once

#include <cstdint>

// How the update pass moves the faces it has drawn in the back buffer into the cube map (and,
// in envmap_faces, into the overlay's textures): a copy of each face on the GL's side, or one
// read-back of all of them into memory and an upload of each face from there.
enum class FaceTransfer { copy, readBack };
// The way of this context, chosen at start-up by faceTransferFor; the tests and the benchmark
// set the other to compare.
extern FaceTransfer g_faceTransfer;
// readBack where GL_RENDERER names one of Mesa's software rasterisers, copy for every other
// driver and for none.
FaceTransfer faceTransferFor(const char* renderer);

// The block of the six faces drawn side by side, in faces: three across and two up from the
// window's corner. The pass draws them so where the window holds the block; the read-back
// takes the block at once.
constexpr int kBlockColumns = 3;
constexpr int kBlockRows = 2;

// Where a face is drawn in the back buffer: its lower-left pixel.
struct FaceSquare {
    int x;
    int y;
};

// The square of face `face` where the six are drawn side by side: column face % 3 of row
// face / 3 of the block.
FaceSquare sideBySideSquare(int face);

// Face `face`, drawn at `square`, into its face of `cubeMap`, and with `overlay` into the
// overlay's texture of that face; the next draw may paint over the square.
void takeFace(std::uint32_t cubeMap, int face, FaceSquare square, bool overlay);
// The same for all six faces, drawn side by side.
void takeSideBySideFaces(std::uint32_t cubeMap, bool overlay);
