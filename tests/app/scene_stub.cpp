// The scene's start-up and frame as the app's tests see them: recorded, not drawn, as these tests
// have no GL context. The scene's size and release are its real ones (scene/scene_window.cpp);
// the release's call into the textures is recorded here too.
#include "platform/script/script.h"
#include "scene/scene.h"
#include "textures/scene_textures.h"

void initRenderer() {
    script::record("initRenderer");
}
void renderScene() {
    script::record("renderScene");
}
void forgetSceneTextures() {
    script::record("forgetSceneTextures");
}
