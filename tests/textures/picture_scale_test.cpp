// The scaling of pictures to power-of-two sides: every new pixel the average of the area it
// covers, rounded.
#include "textures/picture_scale.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Pixels = std::vector<unsigned char>;

// Grey pictures: each pixel's three channels alike.
Pixels grey(const std::vector<int>& values) {
    Pixels pixels;
    for (int value : values) {
        pixels.insert(pixels.end(), 3, static_cast<unsigned char>(value));
    }
    return pixels;
}

TEST(PictureScale, EachPixelIsTheAverageOfTheAreaItCovers) {
    const struct {
        const char* name;
        int inWidth, inHeight;
        std::vector<int> in;
        int outWidth, outHeight;
        std::vector<int> out;
    } cases[] = {
        {"same size", 2, 2, {1, 2, 3, 4}, 2, 2, {1, 2, 3, 4}},
        // Each new pixel covers three quarters of an old one: the first and last lie in one.
        {"3 to 4", 3, 1, {0, 90, 255}, 4, 1, {0, 60, 145, 255}},
        // Each new pixel covers an old one and a quarter.
        {"5 to 4", 5, 1, {0, 100, 200, 40, 80}, 4, 1, {20, 140, 104, 72}},
        {"3 to 4 upward", 1, 3, {0, 90, 255}, 1, 4, {0, 60, 145, 255}},
        {"both sides", 3, 3, {0, 0, 0, 0, 90, 0, 0, 0, 0}, 2, 2, {10, 10, 10, 10}},
        {"to one pixel", 3, 2, {10, 20, 30, 40, 50, 61}, 1, 1, {35}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Pixels out(static_cast<std::size_t>(c.outWidth) * c.outHeight * 3, 7);
        scalePicture(grey(c.in).data(), c.inWidth, c.inHeight, out.data(), c.outWidth, c.outHeight);
        EXPECT_EQ(out, grey(c.out));
    }
}

TEST(PictureScale, ChannelsStayApart) {
    const Pixels in = {255, 0, 10, 0, 255, 20};
    Pixels out(3);
    scalePicture(in.data(), 2, 1, out.data(), 1, 1);
    EXPECT_EQ(out, (Pixels{128, 128, 15}));
}

} // namespace
