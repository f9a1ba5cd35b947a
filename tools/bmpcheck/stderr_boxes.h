// Message boxes for a command-line tool: written to standard error, the last text kept.
#pragma once

#include <string>

// The text of the last box since clearLastBoxText, without its trailing line feed.
const std::string& lastBoxText();
void clearLastBoxText();
