// Generates the seven pictures of the demo: the six skybox faces and the marble floor.
//
//   make_pictures DIRECTORY
//
// writes them into DIRECTORY under the names the demo reads them by (textures/scene_pictures.h):
// skybox1.bmp ... skybox4.bmp, skybox_up.bmp, skybox_bottom.bmp and marble.bmp. The output depends
// on nothing but this program: the same bytes on every run.
#include "textures/scene_pictures.h"
#include "tools/make_pictures/marble.h"
#include "tools/make_pictures/skybox_faces.h"
#include "tools/picture_io/bmp_file.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// The picture that the demo reads from scenePath, written into directory under its file name.
bool save(const std::string& directory, const char* scenePath,
          const picture_io::RgbPicture& image) {
    const std::string path = directory + "/" + std::filesystem::path(scenePath).filename().string();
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
    for (int face = 0; face < kSkyboxPictureCount; ++face) {
        if (!save(directory, kScenePicturePaths[face], renderSkyboxPicture(face))) {
            return 1;
        }
    }
    return save(directory, kScenePicturePaths[kMarblePicture], renderMarble()) ? 0 : 1;
}
