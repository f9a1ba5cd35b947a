// The program's icon table drawn as a larger picture, for the PNG icons of the Linux menus.
#pragma once

#include "platform/platform.h"
#include "tools/picture_io/rgb_picture.h"

// The icon at size x size pixels, every table pixel a square of whole pixels, so that the
// picture stays as sharp as the table. Empty when size is no whole multiple of the icon's
// width and height, or a digit of the table names no palette entry.
picture_io::RgbPicture iconPicture(const IconResource& icon, int size);
