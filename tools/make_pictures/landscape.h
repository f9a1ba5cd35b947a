// The world around the skybox as one function of direction: sky, sun, clouds, mountain ranges
// on the horizon and the plain below. Every face samples this one function, so the faces meet
// without seams whatever their sizes.
#pragma once

#include "tools/make_pictures/colour.h"

// Linear light seen along `direction` (unit length, z up); the sun is far brighter than 1.
Rgb landscapeColour(Vec3 direction);
