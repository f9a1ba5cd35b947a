// The bitmap writer, read back by the demo's own loader.
#include "tools/picture_io/bmp_file.h"

#include "textures/dib_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using picture_io::RgbPicture;
using picture_io::writeBmp;

std::string scratchPath(const char* name) {
    return testing::TempDir() + "picture_io_" + name;
}

std::vector<unsigned char> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

unsigned readU32(const std::vector<unsigned char>& bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | unsigned(bytes[at + 3]) << 24;
}

// Three columns, so each row needs three bytes of padding; every texel a different colour.
RgbPicture threeByTwo() {
    RgbPicture image;
    image.width = 3;
    image.height = 2;
    image.rgb = {255, 0,  0,  0,  255, 0,  0,  0,  255, // bottom row: red, green, blue
                 10,  20, 30, 40, 50,  60, 70, 80, 90}; // top row
    return image;
}

TEST(BmpFile, LoaderReadsBackEveryTexelInPlace) {
    const std::string path = scratchPath("three_by_two.bmp");
    const RgbPicture image = threeByTwo();
    ASSERT_TRUE(writeBmp(path, image));

    DibImage* loaded = nullptr;
    const DibStatus status = readDibFile(path.c_str(), &loaded, nullptr);
    ASSERT_EQ(status, DibStatus::ok) << dibFailureText(status, path.c_str());
    EXPECT_EQ(loaded->width, 3);
    EXPECT_EQ(loaded->height, 2);
    std::vector<unsigned char> pixels(loaded->pixels, loaded->pixels + 3 * 2 * 3);
    EXPECT_EQ(pixels, image.rgb);
    freeDibImage(loaded);
    std::remove(path.c_str());
}

TEST(BmpFile, HeadersDescribeABottomUp24BitFileWithPaddedRows) {
    const std::string path = scratchPath("headers.bmp");
    ASSERT_TRUE(writeBmp(path, threeByTwo()));
    const std::vector<unsigned char> bytes = fileBytes(path);
    std::remove(path.c_str());

    ASSERT_EQ(bytes.size(), 14u + 40u + 2u * 12u); // 9 bytes of texels padded to 12 per row
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(readU32(bytes, 2), bytes.size());
    EXPECT_EQ(readU32(bytes, 10), 54u); // pixels right after the headers
    EXPECT_EQ(readU32(bytes, 14), 40u); // info header size
    EXPECT_EQ(readU32(bytes, 18), 3u);
    EXPECT_EQ(readU32(bytes, 22), 2u); // positive height: bottom row first
    EXPECT_EQ(bytes[28], 24);
    EXPECT_EQ(readU32(bytes, 30), 0u); // uncompressed
    // The file stores blue, green, red: the first texel is red.
    EXPECT_EQ(bytes[54], 0);
    EXPECT_EQ(bytes[55], 0);
    EXPECT_EQ(bytes[56], 255);
}

TEST(BmpFile, ReportsAFolderThatCannotBeWritten) {
    EXPECT_FALSE(writeBmp("/nonexistent-folder/picture.bmp", threeByTwo()));
}

// A picture whose bytes do not match its size is refused, and no file is left behind: the
// writer would otherwise read past the end of the bytes or write a file the loader refuses.
TEST(BmpFile, RefusesAPictureThatIsNotWhole) {
    struct Case {
        const char* what;
        int width;
        int height;
        std::size_t bytes;
    };
    const Case cases[] = {
        {"a byte short", 3, 2, 17},
        {"a byte over", 3, 2, 19},
        {"no size", 0, 0, 0},
        {"a negative width", -3, -2, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RgbPicture picture;
        picture.width = c.width;
        picture.height = c.height;
        picture.rgb.assign(c.bytes, 7);
        const std::string path = scratchPath("not_whole.bmp");
        std::remove(path.c_str());
        EXPECT_FALSE(writeBmp(path, picture));
        EXPECT_FALSE(std::ifstream(path).good());
    }
}

} // namespace
