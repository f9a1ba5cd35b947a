#include "textures/scene_textures.h"

// Construction order matters to no one (the constructors make no GL call), but it is fixed:
// the marble texture first, then the skybox walls in index order.
Texture g_marbleTexture;
Texture g_skyboxTextures[6];

const char* const kMarbleTexturePath = "./data/marble.bmp";

namespace {
// Skybox face k shows file k: the four walls in panorama order, then ceiling and ground.
const char* const kSkyboxTexturePaths[6] = {
    "./data/skybox1.bmp", "./data/skybox2.bmp",   "./data/skybox3.bmp",
    "./data/skybox4.bmp", "./data/skybox_up.bmp", "./data/skybox_bottom.bmp",
};
} // namespace

void loadSkyboxTextures() {
    for (int face = 0; face < 6; ++face) {
        g_skyboxTextures[face].loadBMP(kSkyboxTexturePaths[face]);
    }
}

void forgetSceneTextures() {
    g_marbleTexture.forget();
    for (Texture& texture : g_skyboxTextures) {
        texture.forget();
    }
}
