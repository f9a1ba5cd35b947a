// The scene's seven image textures: the six skybox walls and the marble floor.
#pragma once

#include "textures/scene_pictures.h"
#include "textures/texture.h"

extern Texture g_marbleTexture;
extern Texture g_skyboxTextures[kSkyboxPictureCount];

extern const char* const kMarbleTexturePath; // kScenePicturePaths[kMarblePicture]

// Loads the six skybox images into g_skyboxTextures, in index order; failures do not stop it.
void loadSkyboxTextures();
// The rendering context is about to go: every scene texture forgets its name, without a GL call.
void forgetSceneTextures();
