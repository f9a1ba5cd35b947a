// The scene's seven picture files, as the programs read them: relative to the working
// directory, in the order start-up loads them. Skybox face k shows kScenePicturePaths[k] (the
// four walls in panorama order, then ceiling and ground); the marble floor comes last. The
// picture generator, the benchmark and the tests take the files and their names from here.
#pragma once

constexpr int kSkyboxPictureCount = 6;
constexpr int kMarblePicture = 6;
constexpr int kScenePictureCount = 7;

inline constexpr const char* kScenePicturePaths[kScenePictureCount] = {
    "./data/skybox1.bmp",   "./data/skybox2.bmp",       "./data/skybox3.bmp", "./data/skybox4.bmp",
    "./data/skybox_up.bmp", "./data/skybox_bottom.bmp", "./data/marble.bmp",
};
