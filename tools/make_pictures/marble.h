// The floor: a checkerboard of polished marble slabs, white with grey veins and black with
// gold veins, shown once across the whole floor.
#pragma once

#include "tools/make_pictures/bmp_file.h"

extern const char* const kMarbleFileName;

RgbImage renderMarble();
