// The scripted twin's call log: one line for every service call, in order.
#include "platform/script/script_internal.h"

#include <cstdio>

namespace script {
namespace {

// One entry per record call, in call order. The window services record before they ask shouldFail,
// so an action run by record may call failCall(operation, 1) and make the very call it interrupts
// fail.
std::vector<std::string> g_log;

std::string firstWord(const std::string& line) {
    // Without a space find gives npos and the whole line is the word, as for "DestroyWindow".
    return line.substr(0, line.find(' '));
}

} // namespace

void resetLog() {
    g_log.clear();
}

void record(const std::string& line) {
    // Pushed before the actions run, so lines they cause follow this one.
    g_log.push_back(line);
    runActionsDuring(firstWord(line));
}

std::string hex(unsigned long value) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%lx", value);
    return text;
}

const std::vector<std::string>& callLog() {
    return g_log;
}
void clearLog() {
    g_log.clear();
}

std::vector<std::string> callsTo(const std::vector<std::string>& names) {
    std::vector<std::string> lines;
    for (const std::string& line : g_log) {
        for (const std::string& name : names) {
            if (firstWord(line) == name) {
                lines.push_back(line);
                // A name listed twice still yields the line once.
                break;
            }
        }
    }
    return lines;
}

std::vector<std::string> operations() {
    std::vector<std::string> names;
    for (const std::string& line : g_log) {
        names.push_back(firstWord(line));
    }
    return names;
}

} // namespace script
