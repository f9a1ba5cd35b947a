// The ids of the program's resources, read by the C++ and by the resource script (windres
// takes the #define; a constant would be invisible to it).
#pragma once

// The program's one icon: 32 x 32 pixels in 16 colours, the window class's icon.
#define IDI_APP_ICON 101
