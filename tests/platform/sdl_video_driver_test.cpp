// The video driver lists the SDL backend hands SDL: every list that names Wayland runs on X11
// instead, in Wayland's place, and every other list stands as the user wrote it.
#include "platform/sdl/sdl_internal.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct DriverCase {
    const char* asked;
    const char* used;
};

const DriverCase kDriverCases[] = {
    {"wayland", "x11"},
    {"Wayland", "x11"}, // SDL takes the names in any case
    {"wayland,x11", "x11,x11"},
    {"x11,wayland", "x11,x11"},
    {"offscreen,WAYLAND,dummy", "offscreen,x11,dummy"},
    {"x11", "x11"},
    {"dummy", "dummy"},
    {"offscreen", "offscreen"},
    {"waylandx,xwayland", "waylandx,xwayland"}, // no driver of SDL's: SDL refuses them
    {"", ""},
    {"wayland,", "x11,"},
};

TEST(SdlVideoDriverTest, X11TakesWaylandsPlaceInTheList) {
    for (const DriverCase& driverCase : kDriverCases) {
        EXPECT_EQ(sdl::x11InPlaceOfWayland(driverCase.asked), driverCase.used)
            << "SDL_VIDEODRIVER=" << driverCase.asked;
    }
}

} // namespace
