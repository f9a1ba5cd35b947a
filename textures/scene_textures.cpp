// The scene's seven textures as global objects, filled from the picture files at every start-up
// of a rendering context and told to forget their names when the context goes.
#include "textures/scene_textures.h"

#include "textures/scene_pictures.h"

// Construction order matters to no one (the constructors make no GL call), but it is fixed:
// the marble texture first, then the skybox walls in index order.
Texture g_marbleTexture;
Texture g_skyboxTextures[kSkyboxPictureCount];

const char* const kMarbleTexturePath = kScenePicturePaths[kMarblePicture];

void loadSkyboxTextures() {
    for (int face = 0; face < kSkyboxPictureCount; ++face) {
        g_skyboxTextures[face].loadBMP(kScenePicturePaths[face]);
    }
}

void forgetSceneTextures() {
    g_marbleTexture.forget();
    for (Texture& texture : g_skyboxTextures) {
        texture.forget();
    }
}
