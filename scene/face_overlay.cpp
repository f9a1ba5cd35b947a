// The cube-face overlay of envmap_faces: sphere 0's six cube faces, as last rendered, laid out
// as an unfolded cube near the lower-left corner of the window.
#include "scene/face_overlay.h"

#if SHOW_FACE_OVERLAY

#include "platform/gl.h"
#include "scene/build_settings.h"
#include "scene/frame_state.h"

std::uint32_t g_faceTextures[6];

namespace {

// Where face k sits in the cross, in face-square units, and whether its image is shown turned
// by 180 degrees. A strip +Z, +X, -Z, -X with +Y below and -Y above the -Z square.
struct OverlayCell {
    int column;
    int row;
    bool turned;
};

const OverlayCell kOverlayCells[6] = {
    {4, 1, false}, // +X
    {6, 1, false}, // -X
    {5, 0, true},  // +Y
    {5, 2, true},  // -Y
    {3, 1, false}, // +Z
    {5, 1, false}, // -Z
};

// The corners of a square in drawing order: counter-clockwise on screen, so culling keeps them.
const float kSquareCorners[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// With the overlay transform one unit is 80 pixels; this offset puts the cross 32 pixels (0.4
// units) from the left and bottom edges.
constexpr float kColumnOffset = -2.6f;
constexpr float kRowOffset = 0.4f;

void drawOverlaySquare(int face) {
    const OverlayCell& cell = kOverlayCells[face];
    glBindTexture(GL_TEXTURE_2D, g_faceTextures[face]);
    glBegin(GL_QUADS);
    for (const float* corner : kSquareCorners) {
        const float u = corner[0];
        const float v = corner[1];
        if (cell.turned) {
            glTexCoord2f(1.0f - u, 1.0f - v);
        } else {
            glTexCoord2f(u, v);
        }
        glVertex2f(u + cell.column + kColumnOffset, v + cell.row + kRowOffset);
    }
    glEnd();
}

} // namespace

void createFaceTextures() {
    glGenTextures(6, g_faceTextures);
    for (std::uint32_t name : g_faceTextures) {
        glBindTexture(GL_TEXTURE_2D, name);
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_REPEAT));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_REPEAT));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLfloat>(GL_LINEAR));
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLfloat>(GL_LINEAR));
        // Storage only: the update pass fills it by copies from the back buffer.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, CUBE_FACE_SIZE, CUBE_FACE_SIZE, 0, GL_RGB,
                     GL_UNSIGNED_BYTE, nullptr);
    }
}

void copyFaceToOverlay(int face, int x, int y) {
    glBindTexture(GL_TEXTURE_2D, g_faceTextures[face]);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x, y, CUBE_FACE_SIZE, CUBE_FACE_SIZE);
}

void uploadFaceToOverlay(int face, std::uint32_t format, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, g_faceTextures[face]);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, CUBE_FACE_SIZE, CUBE_FACE_SIZE, format,
                    GL_UNSIGNED_BYTE, pixels);
}

void drawFaceOverlay() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Identity projection: scaling by 160 / size makes one unit 80 pixels whatever the window
    // size, and z = -1 puts the squares at window depth 0, in front of the whole scene.
    glTranslatef(-1.0f, -1.0f, -1.0f);
    glScalef(1.0f / static_cast<float>(g_sceneWidth), 1.0f / static_cast<float>(g_sceneHeight),
             1.0f);
    glScalef(160.0f, 160.0f, 160.0f);

    glColor3ub(255, 255, 255);
    glEnable(GL_TEXTURE_2D);
    glDisable(GL_TEXTURE_CUBE_MAP);
    for (int face = 0; face < 6; ++face) {
        drawOverlaySquare(face);
    }
}

#endif // SHOW_FACE_OVERLAY
