// The floor: a checkerboard of polished marble slabs, white with grey veins and black with
// gold veins, shown once across the whole floor.
#pragma once

#include "tools/picture_io/rgb_picture.h"

picture_io::RgbPicture renderMarble();
