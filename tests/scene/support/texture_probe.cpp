/*
 * Moves whole level 0 images between GL textures and plain pictures in memory, and judges such
 * pictures by their texels. The public read and fill calls bind their texture through a scoped
 * guard and then hand a target to one of two shared helpers, which work on whatever is bound
 * there. The counting, comparing and lookup functions make no GL calls: they take pictures read
 * earlier, so later drawing cannot change their answer. The GL calls need a current context, and
 * the guard restores the binding only if the same texture unit is active when it ends.
 */
#include "tests/scene/support/texture_probe.h"

#include "platform/gl.h"
#include "scene/cube_faces.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace probe {

namespace {

// Binds `texture` to `target` for the lifetime of the object and then restores the binding.
class Binding {
  public:
    // `query` must be the binding query that belongs to `target`, since its answer is what the
    // destructor binds again. It has to be read before the new texture is bound.
    Binding(GLenum target, GLenum query, std::uint32_t texture) : target_(target) {
        glGetIntegerv(query, &previous_);
        glBindTexture(target_, texture);
    }
    ~Binding() { glBindTexture(target_, static_cast<GLuint>(previous_)); }
    Binding(const Binding&) = delete;
    Binding& operator=(const Binding&) = delete;

  private:
    GLenum target_;
    GLint previous_ = 0;
};

rig::Picture readImage(GLenum target) {
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(3 * width * height));
    // Rows are packed without gaps, as the buffer holds exactly 3 * width bytes for each. With
    // alignment 4, a row 63 texels wide would take 192 bytes instead of 189 and the read would run
    // past the end.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(target, 0, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    rig::Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width * height));
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        picture.pixels[i] = {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
    }
    return picture;
}

void fillImage(GLenum target, rig::Rgb colour) {
    GLint width = 0;
    GLint height = 0;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < width * height; ++i) {
        bytes.insert(bytes.end(), {colour.r, colour.g, colour.b});
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Replaces the texels in place, so the texture keeps the size and internal format it was
    // created with.
    glTexSubImage2D(target, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bytes.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
}

} // namespace

rig::Picture readCubeFace(std::uint32_t cubeMap, int face) {
    Binding binding(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, cubeMap);
    return readImage(kCubeFaceTargets[face]);
}

CubeFaces readCubeMap(std::uint32_t cubeMap) {
    CubeFaces faces;
    for (int face = 0; face < 6; ++face) {
        faces[face] = readCubeFace(cubeMap, face);
    }
    return faces;
}

void fillCubeMap(std::uint32_t cubeMap, rig::Rgb colour) {
    // One binding of the cube map serves all six face targets.
    Binding binding(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_BINDING_CUBE_MAP, cubeMap);
    for (int face = 0; face < 6; ++face) {
        fillImage(kCubeFaceTargets[face], colour);
    }
}

rig::Picture readTexture(std::uint32_t texture) {
    Binding binding(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, texture);
    return readImage(GL_TEXTURE_2D);
}

void fillTexture(std::uint32_t texture, rig::Rgb colour) {
    Binding binding(GL_TEXTURE_2D, GL_TEXTURE_BINDING_2D, texture);
    fillImage(GL_TEXTURE_2D, colour);
}

int countTexels(const rig::Picture& picture, rig::Rgb colour) {
    int count = 0;
    for (const rig::Rgb& texel : picture.pixels) {
        count += texel == colour ? 1 : 0;
    }
    return count;
}

bool samePicture(const rig::Picture& a, const rig::Picture& b) {
    if (a.width != b.width || a.height != b.height) {
        return false;
    }
    for (std::size_t i = 0; i < a.pixels.size(); ++i) {
        if (a.pixels[i] != b.pixels[i]) {
            return false;
        }
    }
    return true;
}

// `direction` need not have unit length, because dividing by `lean` cancels its scale, but it must
// not be zero. On a tie the face with the lower index wins.
Lookup lookUp(int size, model::Vec3 direction) {
    // The face is the one whose axis the direction leans on most; on it the direction's
    // components along the face's right and up give the place.
    int best = 0;
    double lean = -1.0;
    for (int face = 0; face < 6; ++face) {
        const double along = view::dot(direction, model::kFaceAxes[face].along);
        if (along > lean) {
            lean = along;
            best = face;
        }
    }
    const model::FaceAxes& axes = model::kFaceAxes[best];
    const double s = view::dot(direction, axes.right) / lean;
    const double t = view::dot(direction, axes.up) / lean;
    // Maps -1..1 to a texel: with size 64, s = 0.5 gives 48. At s = 1 the result would be 64, one
    // past the end, so it is held at 63.
    const int x = std::min(size - 1, static_cast<int>(std::floor((s + 1.0) / 2.0 * size)));
    const int y = std::min(size - 1, static_cast<int>(std::floor((t + 1.0) / 2.0 * size)));
    return {best, x, y};
}

bool lookupShows(const CubeFaces& faces, model::Vec3 direction, rig::Rgb colour, int tolerance,
                 int radius, std::string* seen) {
    // The width of face 0 stands for all six, so the faces must be square and equal in size.
    const Lookup at = lookUp(faces[0].width, direction);
    const rig::Picture& face = faces[at.face];
    bool all = true;
    for (int y = at.y - radius; y <= at.y + radius; ++y) {
        for (int x = at.x - radius; x <= at.x + radius; ++x) {
            // Texels beyond the face's edge are skipped, not sought on the neighbouring face, so
            // near an edge fewer are judged.
            if (x < 0 || y < 0 || x >= face.width || y >= face.height) {
                continue;
            }
            if (!rig::near(face.at(x, y), colour, tolerance)) {
                all = false;
            }
        }
    }
    // Filled in on success too, and with the centre texel only, which may look right when a
    // neighbour failed.
    if (seen != nullptr) {
        *seen = "face " + std::to_string(at.face) + " texel (" + std::to_string(at.x) + ", " +
                std::to_string(at.y) + ") " + rig::describe(face.at(at.x, at.y));
    }
    return all;
}

} // namespace probe
