// The loader's two window services, for tests without windows: every message box is kept, so
// a test can tell that the loader accepted its files without a word.
#include "tools/make_pictures/loader_boxes.h"

#include "platform/platform.h"

namespace {
std::vector<std::string> g_boxTexts;
}

std::vector<std::string> takeLoaderBoxTexts() {
    std::vector<std::string> texts;
    texts.swap(g_boxTexts);
    return texts;
}

int MessageBoxA(HWND, const char* text, const char*, UINT) {
    g_boxTexts.push_back(text ? text : "");
    return IDOK;
}

HWND GetFocus() {
    return nullptr;
}
