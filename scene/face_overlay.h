// The flat display of sphere 0's six cube faces, in the build that shows it.
#pragma once

#include "scene/build_settings.h"

#include <cstdint>

#if SHOW_FACE_OVERLAY
// Creates the six overlay textures; the last step of setupScene.
void createFaceTextures();
// Copies the face just rendered into the lower-left corner of the back buffer into overlay
// texture `face`; called by the update pass of sphere 0 after each face.
void copyFaceToOverlay(int face);
// Draws the six faces as a cross of squares over the finished main view.
void drawFaceOverlay();
extern std::uint32_t g_faceTextures[6];
#endif
