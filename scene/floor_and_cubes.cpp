// The marble floor under the spheres and, around each sphere, a tumbling ring of six cubes whose
// colours cycle with the clock.
#include "scene/floor_and_cubes.h"

#include "platform/gl.h"
#include "platform/platform.h"
#include "scene/face_volume.h"
#include "scene/plain_texture.h"
#include "scene/frame_state.h"
#include "scene/tick_angles.h"
#include "textures/scene_textures.h"

#include <cmath>

namespace {
constexpr float kFloorHalfWidth = 40.0f;
constexpr float kFloorHeight = -10.0f;
constexpr int kCubesPerRing = 6;
constexpr double kRingRadius = 9.0;
constexpr double kCubeEdge = 2.5;
// Single-precision factors, widened before they meet the tick count.
constexpr double kColourRadiansPerMs = 0.01f;
constexpr double kFirstTurnDegreesPerMs = 0.1f;
constexpr double kSecondTurnDegreesPerMs = 0.1123f;
constexpr double kColourAmplitude = 127.0;
constexpr double kColourOffset = 128.0;

// Angular place of cube i on its ring, about 60 degrees apart (3.1415 standing in for pi). The
// third is the single-precision one, but the product is taken in double like every other.
double ringAngle(int i) {
    return i * static_cast<double>(1.0f / 3.0f) * 3.1415;
}

// Between 1 and 255, never 0.
GLubyte colourChannel(std::uint32_t tick, int phase) {
    const double level =
        kColourAmplitude * std::sin(tick * kColourRadiansPerMs + ringAngle(phase)) + kColourOffset;
    return static_cast<GLubyte>(static_cast<int>(level));
}

// Half the cube's space diagonal: the ball around its centre that holds it whatever its turn.
const double kCubeReach = 0.5 * kCubeEdge * std::sqrt(3.0);

// The floor's corners (x, y) in drawing order, counter-clockwise from above so that its front
// face points up, and their texture coordinates: the picture covers the floor once.
const float kFloorCorners[4][2] = {
    {-kFloorHalfWidth, -kFloorHalfWidth},
    {kFloorHalfWidth, -kFloorHalfWidth},
    {kFloorHalfWidth, kFloorHalfWidth},
    {-kFloorHalfWidth, kFloorHalfWidth},
};
const float kFloorTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

bool floorMayBeSeen(const FaceVolume* volume) {
    if (volume == nullptr) {
        return true;
    }
    double offsets[4][3];
    for (int corner = 0; corner < 4; ++corner) {
        offsets[corner][0] = kFloorCorners[corner][0] - volume->eye[0];
        offsets[corner][1] = kFloorCorners[corner][1] - volume->eye[1];
        offsets[corner][2] = kFloorHeight - volume->eye[2];
    }
    return faceMaySeeCorners(*volume, offsets, 4);
}

// The state changes stay when the quad is skipped, so the cubes find what they would otherwise.
void drawFloor(const FaceVolume* volume) {
    glDisable(GL_TEXTURE_CUBE_MAP);
    glColor3ub(255, 255, 255);
    g_marbleTexture.bind();
    if (!floorMayBeSeen(volume)) {
        return;
    }
    beginPlainTexture();
    glBegin(GL_QUADS);
    for (int corner = 0; corner < 4; ++corner) {
        glTexCoord2f(kFloorTexCoords[corner][0], kFloorTexCoords[corner][1]);
        glVertex3f(kFloorCorners[corner][0], kFloorCorners[corner][1], kFloorHeight);
    }
    glEnd();
    endPlainTexture();
}

// Where the cube's centre lands in the scene: the transform that drawCube gives the GL, worked
// out on the CPU from the same values.
bool cubeMayBeSeen(const FaceVolume* volume, int sphere, float first, float second,
                   const float place[2]) {
    if (volume == nullptr) {
        return true;
    }
    const float f = static_cast<float>(sphere);
    const float g = 1.0f - f;
    double centre[3] = {place[0], place[1], 0.0};
    turnLikeGl(second, f, f, g, centre);
    turnLikeGl(first, f, g, 0.0f, centre);
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] += g_spherePos[sphere][axis];
    }
    return faceMaySee(*volume, centre, kCubeReach);
}

// The ring around sphere s tumbles about Y then Z for sphere 0, about X then the X-Y diagonal
// for sphere 1. The tick count is read anew for the colour and for each rotation, whether the
// cube is drawn or not, and the colour is set either way: what follows finds the same state.
void drawCube(const FaceVolume* volume, int sphere, int i) {
    const float f = static_cast<float>(sphere);
    const float g = 1.0f - f;
    const std::uint32_t colourTick = GetTickCount();
    glColor3ub(colourChannel(colourTick, i), colourChannel(colourTick, i + 2),
               colourChannel(colourTick, i + 4));
    const float first = turnDegrees(GetTickCount(), kFirstTurnDegreesPerMs);
    const float second = turnDegrees(GetTickCount(), kSecondTurnDegreesPerMs);
    const float place[2] = {static_cast<float>(kRingRadius * std::sin(ringAngle(i))),
                            static_cast<float>(kRingRadius * std::cos(ringAngle(i)))};
    if (!cubeMayBeSeen(volume, sphere, first, second, place)) {
        return;
    }
    glPushMatrix();
    glTranslatef(g_spherePos[sphere][0], g_spherePos[sphere][1], g_spherePos[sphere][2]);
    glRotatef(first, f, g, 0.0f);
    glRotatef(second, f, f, g);
    glTranslatef(place[0], place[1], 0.0f);
    glCallList(g_cubeList);
    glPopMatrix();
}

} // namespace

std::uint32_t g_cubeList = 0;

// As the sphere's: glutSolidCube allocates and scales its vertices at every call.
void buildCubeList() {
    g_cubeList = glGenLists(1);
    glNewList(g_cubeList, GL_COMPILE);
    glutSolidCube(kCubeEdge);
    glEndList();
}

// The floor and the cubes that lie wholly outside the face's view are skipped; every other
// one is drawn as in the main view.
void drawFloorAndCubes(const FaceVolume* seenBy) {
    drawFloor(seenBy);
    glDisable(GL_TEXTURE_2D);
    for (int sphere = 0; sphere < 2; ++sphere) {
        for (int i = 0; i < kCubesPerRing; ++i) {
            drawCube(seenBy, sphere, i);
        }
    }
    glEnable(GL_TEXTURE_2D);
}
