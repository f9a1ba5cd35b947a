// What the scene tests need to know of the program they are built for.
#pragma once

#include "scene/build_settings.h"
#include "scene/face_transfer.h"
#include "tests/scene/support/scene_view.h"

// The main view of this program: in the build with the face overlay, the cross of faces in the
// lower-left corner covers the scene (pixels 32 to 352 across, 32 to 272 up, one more each side
// for its filtered edges).
inline view::Camera mainViewHere(std::uint32_t tick, int width, int height) {
    view::Camera camera = view::mainView(tick, width, height);
#if SHOW_FACE_OVERLAY
    camera.covered = {31, 31, 353, 273};
#endif
    return camera;
}

// The two ways the update pass takes its faces into the cube map. Start-up chooses one for the
// driver; the tests of what the pass draws run both.
inline constexpr FaceTransfer kFaceTransfers[2] = {FaceTransfer::readBack, FaceTransfer::copy};
inline const char* transferName(FaceTransfer transfer) {
    return transfer == FaceTransfer::readBack ? "read-back" : "copies";
}
