// The program's icon table written as a Windows icon file (.ico), for the resource compiler.
#pragma once

#include "platform/platform.h"

#include <cstdint>
#include <vector>

// One image of 4 bits per pixel: the icon's palette as the colour table, its rows bottom-up as
// the colour bitmap, and an all-zero mask, since every pixel of the picture is opaque. Empty
// when the table holds something a 16-colour icon cannot carry (a digit that is no palette
// index, a row of the wrong length, a size other than 1 to 255 pixels).
std::vector<std::uint8_t> encodeIco(const IconResource& icon);
