// The two mirror spheres: tinted solids that reflect the scene through their cube maps, by
// reflection-vector texture coordinates turned back into scene axes.
#include "scene/spheres.h"

#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/frame_state.h"

const double kSphereRadius = 6.0;

namespace {

// Sphere 0 casts yellow (blue scaled down), sphere 1 cyan (red scaled down). The alpha has no
// visible effect: blending is off.
const GLubyte kSphereTints[2][4] = {{255, 255, 150, 128}, {150, 255, 255, 128}};

const GLubyte* tintOf(int index) {
    return kSphereTints[index != 0 ? 1 : 0];
}

std::uint32_t cubeMapOf(int index) {
    return g_cubeMaps[index != 0 ? 1 : 0];
}

void beginReflection(int index) {
    glEnable(GL_TEXTURE_CUBE_MAP);
    glBindTexture(GL_TEXTURE_CUBE_MAP, cubeMapOf(index));
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glEnable(GL_TEXTURE_GEN_R);
}

// Cube mapping stays on: whoever draws with 2D textures next switches it off.
void endReflection() {
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
}

void drawTintedSphere(int index) {
    const GLubyte* tint = tintOf(index);
    glColor4ub(tint[0], tint[1], tint[2], tint[3]);
    glCallList(g_sphereList);
}
} // namespace

std::uint32_t g_sphereList = 0;

// glutSolidSphere works out its vertices anew, on the heap, at every call; the display list
// holds what that call submits, so the sphere is drawn from exactly the same vertices.
void buildSphereList() {
    g_sphereList = glGenLists(1);
    glNewList(g_sphereList, GL_COMPILE);
    glutSolidSphere(kSphereRadius, SPHERE_SEGMENTS, SPHERE_SEGMENTS);
    glEndList();
}

void drawSphere(int index) {
    beginReflection(index);
    glPushMatrix();
    glTranslatef(g_spherePos[index][0], g_spherePos[index][1], g_spherePos[index][2]);

    // The reflection vectors come out in eye space; turning them back by the inverse of the
    // view's rotation lays them along the scene axes, as the cube maps are.
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glRotatef(-g_viewSpin, 0.0f, 0.0f, 1.0f);
    glRotatef(-g_viewTilt, 1.0f, 0.0f, 0.0f);

    drawTintedSphere(index);

    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    endReflection();
}

// The update pass has already loaded the inverse of the face's rotation into the texture matrix.
void drawSphereInFace(int index) {
    beginReflection(index);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslatef(g_spherePos[index][0], g_spherePos[index][1], g_spherePos[index][2]);

    drawTintedSphere(index);

    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    endReflection();
}
