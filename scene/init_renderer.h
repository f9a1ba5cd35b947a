// Inside the renderer's start-up (scene/init_renderer.cpp): what initRenderer runs. The cube
// maps it makes are in scene/frame_state.h.
#pragma once

#include <cstdint>

// Everything of start-up after initRenderer's first GL state: the capability test, the cube
// maps, the pictures, the fixed state, GLUT and the display lists (and the overlay's textures).
void setupScene();
std::uint32_t createCubeMap();
// The capability test: does the extension string offer cube mapping or reflection-vector
// texture coordinates? A plain substring search, so a longer name that contains one counts.
// Declared here for the tests.
bool hasCubeMapping(const char* extensions);
// Where setupScene reads the extension string from: the driver's unless a test puts in its own.
// There for the tests only.
extern const char* (*g_readExtensions)();
