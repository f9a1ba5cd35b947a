// The two window services that the image loader calls, for a program without windows.
#include "tools/bmpcheck/stderr_boxes.h"

#include "platform/platform.h"

#include <cstdio>

namespace {
std::string g_lastBoxText;
}

const std::string& lastBoxText() {
    return g_lastBoxText;
}

void clearLastBoxText() {
    g_lastBoxText.clear();
}

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    g_lastBoxText = text ? text : "";
    while (!g_lastBoxText.empty() && g_lastBoxText.back() == '\n') {
        g_lastBoxText.pop_back();
    }
    std::fflush(stdout); // keep the order of the two streams on a terminal
    std::fprintf(stderr, "%s: %s\n", caption ? caption : "", g_lastBoxText.c_str());
    return IDOK;
}

HWND GetFocus() {
    return nullptr;
}
