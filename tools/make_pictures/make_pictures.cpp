// Generates the seven pictures of the demo: the six skybox faces and the marble floor.
//
//   make_pictures DIRECTORY
//
// writes skybox1.bmp ... skybox4.bmp, skybox_up.bmp, skybox_bottom.bmp and marble.bmp into
// DIRECTORY. The output depends on nothing but this program: the same bytes on every run.
#include "tools/make_pictures/marble.h"
#include "tools/make_pictures/skybox_faces.h"
#include "tools/picture_io/bmp_file.h"

#include <cstdio>
#include <string>

namespace {

bool save(const std::string& directory, const char* name, const picture_io::RgbPicture& image) {
    std::string path = directory + "/" + name;
    if (!picture_io::writeBmp(path, image)) {
        std::fprintf(stderr, "make_pictures: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %dx%d\n", path.c_str(), image.width, image.height);
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_pictures DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    for (int face = 0; face < 6; ++face) {
        if (!save(directory, kSkyboxPictures[face].fileName, renderSkyboxPicture(face))) {
            return 1;
        }
    }
    return save(directory, kMarbleFileName, renderMarble()) ? 0 : 1;
}
