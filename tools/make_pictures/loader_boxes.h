// Message boxes of the image loader, collected instead of shown (tests only).
#pragma once

#include <string>
#include <vector>

// The texts of the boxes since the last call, oldest first.
std::vector<std::string> takeLoaderBoxTexts();
