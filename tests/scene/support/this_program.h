// What the scene tests need to know of the program they are built for.
#pragma once

#include "scene/build_settings.h"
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
