// Inside the update pass: the faces drawn in the back buffer taken into the cube map, in the way
// g_faceTransfer names (scene/face_transfer.cpp).
#pragma once

#include <cstdint>

// Where a face is drawn in the back buffer: its lower-left pixel.
struct FaceSquare {
    int x;
    int y;
};

// The square of face `face` where the six are drawn side by side: column face % 3 of row
// face / 3, three faces across and two up from the window's corner.
FaceSquare sideBySideSquare(int face);

// Face `face`, drawn at `square`, into its face of `cubeMap`, and with `overlay` into the
// overlay's texture of that face; the next draw may paint over the square.
void takeFace(std::uint32_t cubeMap, int face, FaceSquare square, bool overlay);
// The same for all six faces, drawn side by side.
void takeSideBySideFaces(std::uint32_t cubeMap, bool overlay);
