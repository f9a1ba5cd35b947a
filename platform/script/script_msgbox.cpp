// The scripted twin's message boxes: recorded, and answered as the test says.
#include "platform/script/script_internal.h"

#include <cstdio>

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "0x%x", type);
    const std::string textValue = text ? text : "";
    const std::string captionValue = caption ? caption : "";
    script::record("MessageBoxA owner=" + std::string(owner ? "window" : "0") +
                   " caption=" + captionValue + " text=" + textValue + " type=" + typeText);
    script::recordBox(script::Box{owner, textValue, captionValue, type});
    return script::nextBoxAnswer(type);
}
