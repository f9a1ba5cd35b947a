// The scene as the shell sees it: it only records when it is asked to start and to draw.
#include "scene/render_scene.h"
#include "platform/script/script.h"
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
