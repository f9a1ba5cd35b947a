// Textured surfaces whose colour is white, drawn by the texture alone (scene/plain_texture.h).
//
// The skybox and the floor cover nine tenths of the main view; on llvmpipe the main view at
// 1920 x 1080 took 0.95 times as long with both drawn this way (median of ten paired runs, 0.90
// to 0.99, against 0.94 to 1.03 for two runs of the same drawing; bench/README.md).
#include "scene/plain_texture.h"

#include "platform/gl.h"

void beginPlainTexture() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glShadeModel(GL_FLAT);
}

void endPlainTexture() {
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glShadeModel(GL_SMOOTH);
}
