// The scripted twin's display modes and cursor: a desktop mode, the modes the display offers,
// the mode it shows now and ShowCursor's counter.
#include "platform/script/script_internal.h"

namespace {

// Simulates the display for tests: mode changes are checked against a list of offered modes and
// the accepted one becomes the current mode. The state lives in globals that the Win32-named
// functions change and the script functions read or replace. resetDisplay puts back the desktop
// mode, the default list, a zero cursor counter and an empty record.
constexpr script::DisplayMode kDesktop{1024, 768, 32};
const std::vector<script::DisplayMode> kOfferedModes = {
    {1024, 768, 32}, {800, 600, 32}, {640, 480, 32}};

// Copied from kOfferedModes, which must stay defined above it in this file, as dynamic
// initialisation follows that order.
std::vector<script::DisplayMode> g_modes = kOfferedModes;
script::DisplayMode g_display = kDesktop;
int g_cursorCount = 0;
DEVMODEA g_lastMode{};

} // namespace

namespace script {

void resetDisplay() {
    g_modes = kOfferedModes;
    g_display = kDesktop;
    g_cursorCount = 0;
    g_lastMode = DEVMODEA{};
}

void setDisplayModes(const std::vector<DisplayMode>& modes) {
    g_modes = modes;
}
DisplayMode currentDisplayMode() {
    return g_display;
}
int cursorCount() {
    return g_cursorCount;
}
const DEVMODEA& lastDisplayModeRecord() {
    return g_lastMode;
}

} // namespace script

LONG ChangeDisplaySettingsA(DEVMODEA* mode, DWORD flags) {
    if (mode == nullptr) {
        script::record("ChangeDisplaySettingsA null " + script::hex(flags));
        // Null restores the desktop mode before shouldFail is asked, so a scripted failure cannot
        // hit it, and the last record stays as it was.
        g_display = kDesktop;
        return DISP_CHANGE_SUCCESSFUL;
    }
    g_lastMode = *mode;
    script::record("ChangeDisplaySettingsA " + std::to_string(mode->dmPelsWidth) + "x" +
                   std::to_string(mode->dmPelsHeight) + "x" + std::to_string(mode->dmBitsPerPel) +
                   " " + script::hex(flags));
    if (script::shouldFail("ChangeDisplaySettingsA")) {
        return DISP_CHANGE_BADMODE;
    }
    // Size and depth must all match: by default 800x600x32 is accepted, but 800x600x16 is refused
    // and the current mode stays.
    for (const script::DisplayMode& offered : g_modes) {
        if (offered.width == static_cast<int>(mode->dmPelsWidth) &&
            offered.height == static_cast<int>(mode->dmPelsHeight) &&
            offered.bits == static_cast<int>(mode->dmBitsPerPel)) {
            g_display = offered;
            return DISP_CHANGE_SUCCESSFUL;
        }
    }
    return DISP_CHANGE_BADMODE;
}

int ShowCursor(BOOL show) {
    script::record("ShowCursor " + std::to_string(show));
    g_cursorCount += show ? 1 : -1;
    return g_cursorCount;
}
