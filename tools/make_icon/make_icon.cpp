// make_icon: writes the program's icon, resource IDI_APP_ICON, as the .ico file that the Windows
// build compiles into each program. It is built from the same table as the icon of the Linux build.
//   make_icon OUTPUT.ico
#include "app/app_resource_ids.h"
#include "tools/make_icon/ico_file.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_icon OUTPUT.ico\n");
        return 2;
    }
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    const std::vector<std::uint8_t> bytes = icon ? encodeIco(*icon) : std::vector<std::uint8_t>{};
    if (bytes.empty()) {
        std::fprintf(stderr, "make_icon: the icon is missing or is no 16-colour picture\n");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
        std::perror(argv[1]);
        std::remove(argv[1]);
        return 1;
    }
    return 0;
}
