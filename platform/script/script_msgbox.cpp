// The scripted twin's message boxes: recorded, and answered as the test says.
#include "platform/script/script_internal.h"

namespace {

std::vector<script::Box> g_boxes;
std::vector<int> g_answers;

// The next answer the test gave, else the default for the box's buttons.
int nextBoxAnswer(UINT type) {
    if (!g_answers.empty()) {
        const int answer = g_answers.front();
        g_answers.erase(g_answers.begin());
        return answer;
    }
    return (type & MB_TYPEMASK) == MB_YESNO ? IDYES : IDOK;
}

} // namespace

namespace script {

void resetBoxes() {
    g_boxes.clear();
    g_answers.clear();
}

const std::vector<Box>& boxes() {
    return g_boxes;
}

void answerBoxes(const std::vector<int>& answers) {
    g_answers = answers;
}

} // namespace script

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    const std::string textValue = text ? text : "";
    const std::string captionValue = caption ? caption : "";
    script::record("MessageBoxA owner=" + std::string(owner ? "window" : "0") + " caption=" +
                   captionValue + " text=" + textValue + " type=" + script::hex(type));
    g_boxes.push_back(script::Box{owner, textValue, captionValue, type});
    return nextBoxAnswer(type);
}
