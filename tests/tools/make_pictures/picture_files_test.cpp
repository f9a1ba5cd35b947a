// The seven pictures in data/, as the demo reads and draws them.
//
// The skybox faces are checked against the box the demo draws (scene/skybox_shape.h): each
// face's four corners in drawing order and the texture coordinates given to them. Two faces
// that share an edge of the box must show the same colours along it, which a face stored
// mirrored, turned or upside down would break.

#include "scene/skybox_shape.h"
#include "textures/dib_file.h"
#include "textures/scene_pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The demo's pictures, skybox face k at k and the marble last: named as the demo reads them,
// looked for by their file names in PICTURES_DIR.
const auto& kPictureFiles = kScenePicturePaths;

std::string picturePath(const char* name) {
    return std::string(PICTURES_DIR) + "/" + std::filesystem::path(name).filename().string();
}

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgb; // bottom row first

    const unsigned char* texel(int x, int y) const {
        x = x < 0 ? 0 : (x >= width ? width - 1 : x);
        y = y < 0 ? 0 : (y >= height ? height - 1 : y);
        return &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
    }

    // Bilinear filtering with the edges clamped, as GL samples the faces.
    std::array<double, 3> sample(double s, double t) const {
        double x = s * width - 0.5;
        double y = t * height - 0.5;
        int x0 = static_cast<int>(std::floor(x));
        int y0 = static_cast<int>(std::floor(y));
        double fx = x - x0;
        double fy = y - y0;
        std::array<double, 3> colour{0.0, 0.0, 0.0};
        for (int c = 0; c < 3; ++c) {
            colour[c] = (1 - fy) * ((1 - fx) * texel(x0, y0)[c] + fx * texel(x0 + 1, y0)[c]) +
                        fy * ((1 - fx) * texel(x0, y0 + 1)[c] + fx * texel(x0 + 1, y0 + 1)[c]);
        }
        return colour;
    }

    // Mean colour of the row nearest to t.
    std::array<double, 3> rowMean(double t) const {
        std::array<double, 3> sum{0.0, 0.0, 0.0};
        int y = static_cast<int>(t * height);
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < 3; ++c) {
                sum[c] += texel(x, y)[c];
            }
        }
        for (double& v : sum) {
            v /= width;
        }
        return sum;
    }
};

// The picture as the demo's loader reads it; the loader's failure text, if any, fails the test.
Picture loadPicture(const char* name) {
    Picture picture;
    DibImage* image = nullptr;
    const std::string path = picturePath(name);
    const DibStatus status = readDibFile(path.c_str(), &image, nullptr);
    EXPECT_EQ(status, DibStatus::ok) << dibFailureText(status, path.c_str());
    if (!image) {
        return picture;
    }
    picture.width = image->width;
    picture.height = image->height;
    picture.rgb.assign(image->pixels,
                       image->pixels + std::size_t(image->width) * image->height * 3);
    freeDibImage(image);
    return picture;
}

bool isPowerOfTwo(unsigned v) {
    return v != 0 && (v & (v - 1)) == 0;
}

class PictureFiles : public testing::TestWithParam<const char*> {};

// What the loader and GLU's mipmap builder need: a bottom-up 24-bit file with a 40-byte info
// header, a width that is a multiple of 4 and sides that are powers of two, so that the
// pictures are not rescaled on upload.
TEST_P(PictureFiles, AreBottomUp24BitPowerOfTwoBitmapsTheLoaderAccepts) {
    std::FILE* file = std::fopen(picturePath(GetParam()).c_str(), "rb");
    ASSERT_NE(file, nullptr) << picturePath(GetParam());
    unsigned char header[54] = {};
    size_t got = std::fread(header, 1, sizeof header, file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fclose(file);
    ASSERT_EQ(got, sizeof header);
    auto u32 = [&header](int at) {
        return header[at] | header[at + 1] << 8 | header[at + 2] << 16 |
               unsigned(header[at + 3]) << 24;
    };
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    EXPECT_EQ(u32(14), 40u);
    const unsigned width = u32(18);
    const unsigned height = u32(22);
    EXPECT_LT(height, 0x80000000u) << "stored top-down";
    EXPECT_EQ(width % 4, 0u);
    EXPECT_TRUE(isPowerOfTwo(width)) << width;
    EXPECT_TRUE(isPowerOfTwo(height)) << height;
    EXPECT_EQ(header[28], 24);
    EXPECT_EQ(u32(30), 0u);
    EXPECT_EQ(size, long(54 + width * height * 3));

    Picture picture = loadPicture(GetParam());
    EXPECT_EQ(picture.width, int(width));
    EXPECT_EQ(picture.height, int(height));
}

// Each case named by its file: Data/PictureFiles.Name/skybox1 and so on.
INSTANTIATE_TEST_SUITE_P(Data, PictureFiles, testing::ValuesIn(kPictureFiles),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::filesystem::path(info.param).stem().string();
                         });

class SkyboxPictures : public testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (int face = 0; face < 6; ++face) {
            s_faces[face] = loadPicture(kPictureFiles[face]);
        }
    }

    void SetUp() override {
        for (int face = 0; face < 6; ++face) {
            ASSERT_GT(s_faces[face].width, 0) << kPictureFiles[face];
        }
    }

    static Picture s_faces[6];
};

Picture SkyboxPictures::s_faces[6];

// One edge of the box as two faces see it: the texture coordinates of its two ends on each.
struct SharedEdge {
    int faceA, faceB;
    double fromA[2], toA[2];
    double fromB[2], toB[2];
};

int cornerPlace(int face, int corner) {
    for (int k = 0; k < 4; ++k) {
        if (kSkyboxFaces[face][k] == corner) {
            return k;
        }
    }
    return -1;
}

std::vector<SharedEdge> sharedEdges() {
    std::vector<SharedEdge> edges;
    for (int a = 0; a < 6; ++a) {
        for (int b = a + 1; b < 6; ++b) {
            std::vector<int> shared;
            for (int corner : kSkyboxFaces[a]) {
                if (cornerPlace(b, corner) >= 0) {
                    shared.push_back(corner);
                }
            }
            if (shared.size() != 2) {
                continue;
            }
            const float* fa = kSkyboxTexCoords[cornerPlace(a, shared[0])];
            const float* ta = kSkyboxTexCoords[cornerPlace(a, shared[1])];
            const float* fb = kSkyboxTexCoords[cornerPlace(b, shared[0])];
            const float* tb = kSkyboxTexCoords[cornerPlace(b, shared[1])];
            edges.push_back({a, b, {fa[0], fa[1]}, {ta[0], ta[1]}, {fb[0], fb[1]}, {tb[0], tb[1]}});
        }
    }
    return edges;
}

// A way a face could be stored wrongly: its texture coordinates mirrored and/or swapped.
struct Orientation {
    bool mirrorS, mirrorT, swap;
};

const Orientation kUpright{false, false, false};
const Orientation kWrongOrientations[7] = {
    {true, false, false}, {false, true, false}, {true, true, false}, {false, false, true},
    {true, false, true},  {false, true, true},  {true, true, true}};

std::array<double, 3> sampleAs(const Picture& picture, Orientation o, double s, double t) {
    if (o.swap) {
        std::swap(s, t);
    }
    return picture.sample(o.mirrorS ? 1.0 - s : s, o.mirrorT ? 1.0 - t : t);
}

// Mean absolute difference per channel between the two faces along their edge, face A read
// as if stored with orientation `a`.
double edgeDifference(const Picture faces[6], const SharedEdge& e, Orientation a) {
    const int steps = 512;
    double sum = 0.0;
    for (int i = 0; i < steps; ++i) {
        double u = (i + 0.5) / steps;
        auto ca = sampleAs(faces[e.faceA], a, e.fromA[0] + u * (e.toA[0] - e.fromA[0]),
                           e.fromA[1] + u * (e.toA[1] - e.fromA[1]));
        auto cb = faces[e.faceB].sample(e.fromB[0] + u * (e.toB[0] - e.fromB[0]),
                                        e.fromB[1] + u * (e.toB[1] - e.fromB[1]));
        for (int c = 0; c < 3; ++c) {
            sum += std::fabs(ca[c] - cb[c]);
        }
    }
    return sum / (steps * 3);
}

// The edges of one face, each seen from that face first.
std::vector<SharedEdge> edgesOf(int face) {
    std::vector<SharedEdge> own;
    for (SharedEdge e : sharedEdges()) {
        if (e.faceB == face) {
            std::swap(e.faceA, e.faceB);
            std::swap(e.fromA, e.fromB);
            std::swap(e.toA, e.toB);
        }
        if (e.faceA == face) {
            own.push_back(e);
        }
    }
    return own;
}

const double kSeamTolerance = 3.0; // mean difference of 8-bit values along an edge

TEST_F(SkyboxPictures, NeighbouringFacesAgreeAlongEveryEdgeOfTheBox) {
    const std::vector<SharedEdge> edges = sharedEdges();
    ASSERT_EQ(edges.size(), 12u);
    for (const SharedEdge& edge : edges) {
        EXPECT_LT(edgeDifference(s_faces, edge, kUpright), kSeamTolerance)
            << kPictureFiles[edge.faceA] << " / " << kPictureFiles[edge.faceB];
    }
}

// The edges carry enough of the picture that the seam check means something: any face stored
// mirrored, or turned where it is square, would show a seam plainly above the tolerance.
TEST_F(SkyboxPictures, AnyFaceStoredTheWrongWayRoundWouldShowASeam) {
    for (int face = 0; face < 6; ++face) {
        const bool square = s_faces[face].width == s_faces[face].height;
        for (const Orientation& wrong : kWrongOrientations) {
            if (wrong.swap && !square) {
                continue;
            }
            double worst = 0.0;
            for (const SharedEdge& edge : edgesOf(face)) {
                worst = std::fmax(worst, edgeDifference(s_faces, edge, wrong));
            }
            EXPECT_GT(worst, 3.0 * kSeamTolerance)
                << kPictureFiles[face] << " mirrored s " << wrong.mirrorS << ", t " << wrong.mirrorT
                << ", swapped " << wrong.swap;
        }
    }
}

bool looksLikeSky(const std::array<double, 3>& c) {
    return c[2] > c[0] + 8 && c[2] > c[1];
}
bool looksLikeLand(const std::array<double, 3>& c) {
    return c[1] > c[2] + 10;
}

// The world is the right way up: sky on the ceiling and the upper walls, land below.
TEST_F(SkyboxPictures, SkyIsAboveAndLandBelow) {
    const Picture& ceiling = s_faces[4];
    const Picture& ground = s_faces[5];
    EXPECT_TRUE(looksLikeSky(ceiling.rowMean(0.5)));
    EXPECT_TRUE(looksLikeLand(ground.rowMean(0.5)));
    for (int wall = 0; wall < 4; ++wall) {
        EXPECT_TRUE(looksLikeSky(s_faces[wall].rowMean(0.9))) << kPictureFiles[wall];
        EXPECT_TRUE(looksLikeLand(s_faces[wall].rowMean(0.1))) << kPictureFiles[wall];
    }
}

} // namespace
