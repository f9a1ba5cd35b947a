// The flat display of sphere 0's six cube faces, in the build that shows it.
#pragma once

#include "scene/build_settings.h"

#include <cstdint>

#if SHOW_FACE_OVERLAY
// Creates the six overlay textures; the last step of setupScene.
void createFaceTextures();
// Copies the face just rendered into the back buffer, in the square whose lower-left pixel is
// (x, y), into overlay texture `face`; called by the update pass of sphere 0 after it has
// copied that face into the cube map.
void copyFaceToOverlay(int face, int x, int y);
// The same from memory: the face's texels as the GL's pixel store state finds them in `pixels`
// (RGB), for the update pass that reads its faces back.
void uploadFaceToOverlay(int face, std::uint32_t format, const void* pixels);
// Draws the six faces as a cross of squares over the finished main view.
void drawFaceOverlay();
extern std::uint32_t g_faceTextures[6];
#endif
