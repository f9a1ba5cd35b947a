// make_icon_png: writes the program's icon as a PNG file of the given size, for the hicolor
// icon theme of the Linux menus. It draws from the same table as the window icon and the
// Windows .ico, each table pixel a square of whole pixels.
//   make_icon_png SIZE OUTPUT.png
#include "app/app_resource_ids.h"
#include "tools/make_icon/icon_png.h"
#include "tools/picture_io/png_file.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_icon_png SIZE OUTPUT.png\n");
        return 2;
    }
    const int size = std::atoi(argv[1]);
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    const picture_io::RgbPicture picture =
        icon ? iconPicture(*icon, size) : picture_io::RgbPicture{};
    if (!picture_io::hasAllPixels(picture)) {
        std::fprintf(stderr, "make_icon_png: no icon of %s pixels from the icon table\n", argv[1]);
        return 1;
    }
    std::string error;
    if (!picture_io::writePng(argv[2], picture, &error)) {
        std::fprintf(stderr, "make_icon_png: %s: %s\n", argv[2], error.c_str());
        std::remove(argv[2]);
        return 1;
    }
    return 0;
}
