// The BMP reader on files made for the purpose: layout, every pixel format, the RLE codes,
// and the ways a file can be broken.
#include "textures/dib_loader.h"

#include "platform/platform.h"
#include "platform/script/script.h"
#include "tests/textures/dib_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace dibtest;

namespace {

const Rgb kRed{255, 0, 0};
const Rgb kGreen{0, 255, 0};
const Rgb kBlue{0, 0, 255};
const Rgb kWhite{255, 255, 255};
const Rgb kSkip{9, 19, 29}; // colour 0 of the RLE fixtures: what skipped pixels show

class DibLoaderTest : public ::testing::Test {
  protected:
    void SetUp() override { script::reset(); }
    void TearDown() override { setDibAllocator(nullptr); }
};

// A 2 x 2 24-bit picture: red and green at the bottom, blue and white on top, each 6-byte
// row followed by 2 bytes of alignment that must not reach the pixels.
Bytes twoByTwo24() {
    BmpFields f;
    f.width = 2;
    f.height = 2;
    f.pixelData = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0xEE, 0xEE,
                   0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xEE, 0xEE};
    return makeBmp(f);
}

const std::vector<Rgb> kRlePalette = {kSkip, kRed, kGreen, kBlue};

BmpFields rleFields(std::uint32_t compression, int width, int height, Bytes codes) {
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = compression == 1 ? 8 : 4;
    f.compression = compression;
    f.coloursUsed = static_cast<std::uint32_t>(kRlePalette.size());
    f.palette = kRlePalette;
    f.pixelData = std::move(codes);
    return f;
}

// ---- Layout ------------------------------------------------------------------------------

TEST_F(DibLoaderTest, PacksRowsBottomFirstRedFirstWithoutAlignment) {
    const std::string path = writeTempFile("2x2.bmp", twoByTwo24());
    DibImage* image = loadDibImage(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->height, 2);
    const Bytes pixels(image->pixels, image->pixels + 12);
    EXPECT_EQ(pixels, rgbRows({{kRed, kGreen}, {kBlue, kWhite}}));
    freeDibImage(image);
    EXPECT_TRUE(script::boxes().empty());
}

TEST_F(DibLoaderTest, ReadsABareDibLikeTheSameFileWithItsHeader) {
    const Bytes file = twoByTwo24();
    const Bytes bare(file.begin() + 14, file.end());
    const Decoded withHeader = decodeExact(file);
    const Decoded withoutHeader = decodeExact(bare);
    ASSERT_EQ(withoutHeader.status, DibStatus::ok);
    EXPECT_FALSE(withoutHeader.details.hasFileHeader);
    EXPECT_TRUE(withHeader.details.hasFileHeader);
    EXPECT_EQ(withoutHeader.pixels, withHeader.pixels);
}

TEST_F(DibLoaderTest, FlipsTopDownRows) {
    BmpFields f;
    f.width = 1;
    f.height = -2;
    f.pixelData = {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF, 0x00}; // blue on top, then red
    const Decoded d = decodeExact(makeBmp(f));
    ASSERT_EQ(d.status, DibStatus::ok);
    EXPECT_TRUE(d.details.topDown);
    EXPECT_EQ(d.height, 2);
    EXPECT_EQ(d.pixels, rgbRows({{kRed}, {kBlue}}));
}

TEST_F(DibLoaderTest, UsesThePixelOffsetOfTheFileHeader) {
    BmpFields f;
    f.width = 1;
    f.height = 1;
    f.pixelOffset = 14 + 40 + 20; // a gap after the header
    f.pixelData = {0x00, 0x00, 0xFF, 0x00};
    const Decoded d = decodeExact(makeBmp(f));
    ASSERT_EQ(d.status, DibStatus::ok);
    EXPECT_EQ(d.pixels, rgbRows({{kRed}}));
}

// ---- Pixel formats -----------------------------------------------------------------------

struct FormatCase {
    const char* name;
    BmpFields fields;
    Bytes expected; // bottom row first
};

BmpFields picture(int width, int height, std::uint16_t bitCount, Bytes pixelData,
                  std::vector<Rgb> palette = {}, std::uint32_t compression = 0,
                  std::vector<std::uint32_t> masks = {}) {
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = bitCount;
    f.pixelData = std::move(pixelData);
    f.coloursUsed = static_cast<std::uint32_t>(palette.size());
    f.palette = std::move(palette);
    f.compression = compression;
    f.masks = std::move(masks);
    return f;
}

std::vector<FormatCase> formatCases() {
    const Rgb c0{1, 2, 3};
    const Rgb c1{200, 100, 50};
    const Rgb c2{7, 77, 177};
    const Rgb c3{250, 251, 252};
    std::vector<FormatCase> cases = {
        // The last byte of each row holds the ninth pixel in its top bit; the bits after it
        // are alignment.
        {"OneBitWidth9",
         picture(9, 2, 1, {0xB0, 0x80, 0x00, 0x00, 0x40, 0x7F, 0xFF, 0xFF}, {c0, c1}),
         rgbRows({{c1, c0, c1, c1, c0, c0, c0, c0, c1}, {c0, c1, c0, c0, c0, c0, c0, c0, c0}})},
        {"TwoBitWidth5", picture(5, 1, 2, {0xE4, 0xC0, 0x00, 0x00}, {c0, c1, c2, c3}),
         rgbRows({{c3, c2, c1, c0, c3}})},
        // Three table entries: the unused fourth nibble names one the table does not have.
        {"FourBitWidth3", picture(3, 1, 4, {0x20, 0x1F, 0x00, 0x00}, {c0, c1, c2}),
         rgbRows({{c2, c0, c1}})},
        {"EightBitWidth3", picture(3, 2, 8, {3, 1, 0, 0xFF, 2, 2, 1, 0xFF}, {c0, c1, c2, c3}),
         rgbRows({{c3, c1, c0}, {c2, c2, c1}})},
        {"TwentyFourBitWidth5",
         picture(5, 1, 24, {0, 0, 255, 0, 255, 0, 255, 0, 0, 3, 2, 1, 255, 255, 255, 0}),
         rgbRows({{kRed, kGreen, kBlue, Rgb{1, 2, 3}, kWhite}})},
        // 5-5-5 with the top bit unused: round(v * 255 / 31), white is 255.
        {"SixteenBit555", picture(4, 1, 16, {0xFF, 0x7F, 0x10, 0x42, 0x21, 0x04, 0xFF, 0xFF}),
         rgbRows({{kWhite, Rgb{132, 132, 132}, Rgb{8, 8, 8}, kWhite}})},
        {"SixteenBit565",
         picture(3, 1, 16, {0x00, 0xF8, 0x00, 0x04, 0x1F, 0x00, 0x00, 0x00}, {}, 3,
                 {0xF800, 0x07E0, 0x001F}),
         rgbRows({{kRed, Rgb{0, 130, 0}, kBlue}})},
        {"ThirtyTwoBitPlain", picture(2, 1, 32, {0x10, 0x20, 0x30, 0xFF, 0x00, 0x00, 0xFF, 0x00}),
         rgbRows({{Rgb{0x30, 0x20, 0x10}, kRed}})},
        // 2-bit red, 10-bit green, no blue bits.
        {"ThirtyTwoBitOddMasks",
         picture(2, 1, 32, {0x01, 0x08, 0x00, 0x00, 0xFE, 0x0F, 0x00, 0x00}, {}, 3,
                 {0x00000003, 0x00000FFC, 0}),
         rgbRows({{Rgb{85, 128, 0}, Rgb{170, 255, 0}}})},
        {"ThirtyTwoBitTopByteRed",
         picture(1, 1, 32, {0x00, 0x03, 0x02, 0x80}, {}, 3, {0xFF000000, 0x00FF0000, 0x0000FF00}),
         rgbRows({{Rgb{0x80, 2, 3}}})},
        // RLE8: a run, a delta across and up, an end of line, an absolute run with its pad
        // byte, the end of the picture.
        {"Rle8DeltaAndSkippedPixels",
         rleFields(1, 4, 3,
                   {0x02, 0x01, 0x00, 0x02, 0x01, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x03, 0x03,
                    0x01, 0x03, 0x00, 0x00, 0x01}),
         rgbRows({{kRed, kRed, kSkip, kSkip},
                  {kSkip, kSkip, kSkip, kGreen},
                  {kBlue, kRed, kBlue, kSkip}})},
        // RLE4: a run of two alternating indices, a delta up, an absolute run of 3 nibbles.
        {"Rle4DeltaAndSkippedPixels",
         rleFields(2, 4, 3,
                   {0x03, 0x12, 0x00, 0x02, 0x00, 0x01, 0x01, 0x20, 0x00, 0x00, 0x00, 0x03, 0x31,
                    0x30, 0x00, 0x01}),
         rgbRows({{kRed, kGreen, kRed, kSkip},
                  {kSkip, kSkip, kSkip, kGreen},
                  {kBlue, kRed, kBlue, kSkip}})},
        // An absolute run of 5 nibbles takes 3 bytes and a pad byte.
        {"Rle4OddAbsoluteRun",
         rleFields(2, 6, 1, {0x00, 0x05, 0x12, 0x31, 0x20, 0x00, 0x01, 0x30, 0x00, 0x01}),
         rgbRows({{kRed, kGreen, kBlue, kRed, kGreen, kBlue}})},
        // Pixels of a run or an absolute block past the end of the row are dropped, whatever
        // index they name, and the cursor waits at the end of the row.
        {"Rle8RunsPastTheEdgeAreDropped",
         rleFields(1, 3, 2,
                   {0x05, 0x01, 0x02, 0x07, 0x00, 0x00, 0x02, 0x02, 0x02, 0x03, 0x00, 0x01}),
         rgbRows({{kRed, kRed, kRed}, {kGreen, kGreen, kBlue}})},
        {"Rle8AbsolutePastTheEdgeIsDropped",
         rleFields(1, 4, 1, {0x02, 0x01, 0x00, 0x03, 0x02, 0x03, 0x01, 0x00, 0x00, 0x01}),
         rgbRows({{kRed, kRed, kGreen, kBlue}})},
        // As ImageMagick writes a picture 1 pixel wide: each row filled out to 4 pixels.
        {"Rle8RowsFilledOutToTheirStride",
         rleFields(1, 1, 2,
                   {0x01, 0x02, 0x03, 0x00, 0x00, 0x00, 0x01, 0x03, 0x03, 0x00, 0x00, 0x00, 0x00,
                    0x01}),
         rgbRows({{kGreen}, {kBlue}})},
        // A run of 5 nibbles on a row of 3, then an absolute block of 5 (3 bytes and a pad).
        {"Rle4RunAndAbsolutePastTheEdge",
         rleFields(2, 3, 2,
                   {0x05, 0x12, 0x00, 0x00, 0x00, 0x05, 0x23, 0x12, 0x30, 0x00, 0x00, 0x01}),
         rgbRows({{kRed, kGreen, kRed}, {kGreen, kBlue, kRed}})},
        {"RleEndsAtOnce", rleFields(1, 3, 2, {0x00, 0x01}),
         rgbRows({{kSkip, kSkip, kSkip}, {kSkip, kSkip, kSkip}})},
        // No end-of-picture code, but every row is complete.
        {"RleWithoutEndCode", rleFields(1, 2, 2, {0x02, 0x01, 0x00, 0x00, 0x02, 0x03, 0x00, 0x00}),
         rgbRows({{kRed, kRed}, {kBlue, kBlue}})},
    };

    // Core header: 3-byte table entries, 16-bit sizes, a table shorter than the depth allows
    // that ends where the pixels begin.
    BmpFields core = picture(3, 1, 8, {2, 0, 1, 0}, {c0, c1, c2});
    core.coreHeader = true;
    core.coloursUsed = 0;
    core.pixelOffset = 14 + 12 + 3 * 3;
    cases.push_back({"CoreHeaderShortTable", core, rgbRows({{c2, c0, c1}})});
    return cases;
}

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class DibFormatTest : public ::testing::TestWithParam<FormatCase> {};

TEST_P(DibFormatTest, DecodesToTheExpectedPixels) {
    const FormatCase& c = GetParam();
    const Bytes file = makeBmp(c.fields);
    const Decoded d = decodeExact(file);
    ASSERT_EQ(d.status, DibStatus::ok);
    EXPECT_EQ(d.width, c.fields.width);
    EXPECT_EQ(d.height, c.fields.height);
    EXPECT_EQ(d.pixels, c.expected);

    // The same picture without its file header, where the header does not place the pixels.
    if (c.fields.pixelOffset < 0) {
        BmpFields bare = c.fields;
        bare.fileHeader = false;
        const Decoded b = decodeExact(makeBmp(bare));
        ASSERT_EQ(b.status, DibStatus::ok);
        EXPECT_EQ(b.pixels, c.expected);
    }

    // Every shorter file is refused, or (RLE that stops early) gives the same picture.
    for (std::size_t length = 0; length < file.size(); ++length) {
        const Decoded cut = decodeExact(Bytes(file.begin(), file.begin() + length));
        if (cut.status == DibStatus::ok) {
            EXPECT_NE(c.fields.compression, 0u) << "cut at " << length;
            EXPECT_EQ(cut.pixels, c.expected) << "cut at " << length;
        } else {
            EXPECT_EQ(cut.status, DibStatus::conversionError) << "cut at " << length;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, DibFormatTest, ::testing::ValuesIn(formatCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Refused files -----------------------------------------------------------------------

struct RefusalCase {
    const char* name;
    Bytes file;
    DibStatus status;
};

Bytes withHeaderSize(std::uint32_t headerSize) {
    Bytes file = twoByTwo24();
    putU32(file, 14, headerSize);
    return file;
}

Bytes patched(Bytes file, std::size_t offset, std::uint32_t value, int bytes = 4) {
    if (bytes == 2) {
        putU16(file, offset, value);
    } else {
        putU32(file, offset, value);
    }
    return file;
}

Bytes cutShort(Bytes file) {
    file.pop_back();
    return file;
}

Bytes rle8(int width, int height, Bytes codes) {
    return makeBmp(rleFields(1, width, height, std::move(codes)));
}

Bytes rle4(int width, int height, Bytes codes) {
    return makeBmp(rleFields(2, width, height, std::move(codes)));
}

Bytes palettised8(std::uint32_t coloursUsed, std::vector<Rgb> palette, Bytes pixels,
                  std::int64_t pixelOffset = -1) {
    BmpFields f;
    f.width = 1;
    f.height = 1;
    f.bitCount = 8;
    f.coloursUsed = coloursUsed;
    f.palette = std::move(palette);
    f.pixelData = std::move(pixels);
    f.pixelOffset = pixelOffset;
    return makeBmp(f);
}

std::vector<RefusalCase> refusalCases() {
    const Bytes good = twoByTwo24();
    const std::vector<Rgb> two = {kRed, kBlue};
    BmpFields bitFields24;
    bitFields24.compression = 3;
    bitFields24.masks = {0xFF0000, 0xFF00, 0xFF};
    bitFields24.pixelData = {1, 2, 3, 0};
    BmpFields spreadMask;
    spreadMask.bitCount = 16;
    spreadMask.compression = 3;
    spreadMask.masks = {0x7C00, 0x03E0, 0x0005};
    spreadMask.pixelData = {0, 0, 0, 0};
    BmpFields wideMask = spreadMask;
    wideMask.masks = {0x7C00, 0x03E0, 0x1001F};
    BmpFields noMasks = spreadMask;
    noMasks.masks = {};
    noMasks.pixelData = {};
    BmpFields rleTopDown = rleFields(1, 2, -1, {0x02, 0x01, 0x00, 0x01});

    return {
        // Header sizes other than 40 and 12.
        {"HeaderSize108", withHeaderSize(108), DibStatus::unknownFormat},
        {"HeaderSize124", withHeaderSize(124), DibStatus::unknownFormat},
        {"HeaderSize64", withHeaderSize(64), DibStatus::unknownFormat},
        {"HeaderSize16", withHeaderSize(16), DibStatus::unknownFormat},
        {"HeaderSize0", withHeaderSize(0), DibStatus::unknownFormat},
        {"HeaderSizeHuge", withHeaderSize(0xFFFFFFFF), DibStatus::unknownFormat},
        {"BareTextFile", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}, DibStatus::unknownFormat},
        // Too short for any header.
        {"Empty", Bytes{}, DibStatus::conversionError},
        {"OnlyBM", Bytes{'B', 'M'}, DibStatus::conversionError},
        {"ThreeBytes", Bytes{40, 0, 0}, DibStatus::conversionError},
        {"FileHeaderOnly", Bytes(good.begin(), good.begin() + 14), DibStatus::conversionError},
        {"InfoHeaderCut", Bytes(good.begin(), good.begin() + 30), DibStatus::conversionError},
        // Impossible sizes.
        {"WidthZero", patched(good, 18, 0), DibStatus::conversionError},
        {"WidthNegative", patched(good, 18, static_cast<std::uint32_t>(-2)),
         DibStatus::conversionError},
        {"HeightZero", patched(good, 22, 0), DibStatus::conversionError},
        {"HeightMostNegative", patched(good, 22, 0x80000000u), DibStatus::conversionError},
        {"Huge24Bit", patched(patched(good, 18, 3000000), 22, 2000000), DibStatus::conversionError},
        {"LargestSizes", patched(patched(good, 18, 0x7FFFFFFF), 22, 0x7FFFFFFF),
         DibStatus::conversionError},
        {"HugeRle", patched(patched(rle8(2, 1, {0x00, 0x01}), 18, 65535), 22, 65535),
         DibStatus::conversionError},
        {"OneRowTooFew", patched(good, 22, 3), DibStatus::conversionError},
        // Unknown depths and compressions, and combinations that do not exist.
        {"BitCount3", patched(good, 28, 3, 2), DibStatus::conversionError},
        {"BitCount0", patched(good, 28, 0, 2), DibStatus::conversionError},
        {"BitCount64", patched(good, 28, 64, 2), DibStatus::conversionError},
        {"BitCount30000", patched(good, 28, 30000, 2), DibStatus::conversionError},
        {"CompressionJpeg", patched(good, 30, 4), DibStatus::conversionError},
        {"CompressionPng", patched(good, 30, 5), DibStatus::conversionError},
        {"CompressionAlphaBitFields", patched(good, 30, 6), DibStatus::conversionError},
        {"CompressionHuge", patched(good, 30, 0xFFFFFFFF), DibStatus::conversionError},
        {"Rle8At24Bit", patched(good, 30, 1), DibStatus::conversionError},
        {"Rle4At8Bit", patched(rle8(2, 1, {0x02, 0x01, 0x00, 0x01}), 30, 2),
         DibStatus::conversionError},
        {"BitFieldsAt24Bit", makeBmp(bitFields24), DibStatus::conversionError},
        {"MaskWithAGap", makeBmp(spreadMask), DibStatus::conversionError},
        {"MaskWiderThanThePixel", makeBmp(wideMask), DibStatus::conversionError},
        {"MasksMissing", makeBmp(noMasks), DibStatus::conversionError},
        // The pixel offset.
        {"OffsetPastTheEnd", patched(good, 10, static_cast<std::uint32_t>(good.size() + 1)),
         DibStatus::conversionError},
        {"OffsetFarPastTheEnd", patched(good, 10, 0xFFFFFFF0), DibStatus::conversionError},
        {"OffsetInsideTheHeader", patched(good, 10, 20), DibStatus::conversionError},
        {"OffsetZero", patched(good, 10, 0), DibStatus::conversionError},
        // Colour tables.
        {"IndexBeyondColoursUsed", palettised8(2, two, {2, 0, 0, 0}), DibStatus::conversionError},
        {"IndexBeyondShortTable", palettised8(0, two, {2, 0, 0, 0}), DibStatus::conversionError},
        {"NoTableAtAll", palettised8(0, {}, {0, 0, 0, 0}), DibStatus::conversionError},
        {"BareHeaderOnly", Bytes(good.begin() + 14, good.begin() + 14 + 40),
         DibStatus::conversionError},
        // RLE codes that would write outside the picture or read past the data.
        {"Rle8RunAfterTheLastRow", rle8(4, 2, {0x00, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle8DeltaPastTheEdge", rle8(4, 2, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle8DeltaPastTheTop", rle8(4, 2, {0x00, 0x02, 0x00, 0x03, 0x00, 0x01}),
         DibStatus::conversionError},
        // A run past the end of the row leaves the cursor at the end: a delta to the right
        // leaves the picture.
        {"Rle8DeltaRightAfterAFullRow",
         rle8(4, 2, {0x06, 0x01, 0x00, 0x02, 0x01, 0x00, 0x00, 0x01}), DibStatus::conversionError},
        {"Rle8AbsoluteAfterTheLastRow",
         rle8(4, 1, {0x00, 0x00, 0x00, 0x03, 0x01, 0x01, 0x01, 0x00, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle8AbsoluteCut", rle8(4, 2, {0x00, 0x04, 0x01, 0x01}), DibStatus::conversionError},
        {"Rle8DeltaCut", rle8(4, 2, {0x00, 0x02, 0x01}), DibStatus::conversionError},
        {"Rle8RunIndexBeyondTable", rle8(4, 2, {0x01, 0x07, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle8AbsoluteIndexBeyondTable",
         rle8(4, 2, {0x00, 0x03, 0x01, 0x07, 0x01, 0x00, 0x00, 0x01}), DibStatus::conversionError},
        {"Rle8EndsBeforeTheLastRow", rle8(4, 2, {0x04, 0x01, 0x00, 0x00}),
         DibStatus::conversionError},
        {"Rle4RunAfterTheLastRow", rle4(4, 1, {0x00, 0x00, 0x05, 0x11, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle4RunIndexBeyondTable", rle4(4, 2, {0x02, 0x17, 0x00, 0x01}),
         DibStatus::conversionError},
        {"Rle4AbsoluteCut", rle4(4, 2, {0x00, 0x04, 0x12}), DibStatus::conversionError},
        {"RleTopDown", makeBmp(rleTopDown), DibStatus::conversionError},
    };
}

void PrintTo(const RefusalCase& c, std::ostream* out) {
    *out << c.name;
}

class DibRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(DibRefusalTest, RefusesWithoutAllocatingThePicture) {
    installCountingAllocator();
    const Decoded d = decodeExact(GetParam().file);
    setDibAllocator(nullptr);
    EXPECT_EQ(d.status, GetParam().status);
    // The record and the pixel block are only asked for once the file has been checked, and
    // never for more than the file can hold.
    EXPECT_LE(g_largestAllocation, std::max<std::size_t>(64, 128 * 3 * GetParam().file.size()));
}

INSTANTIATE_TEST_SUITE_P(Refusals, DibRefusalTest, ::testing::ValuesIn(refusalCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DibLoaderTest, RefusesHugePicturesBeforeAnyAllocation) {
    Bytes file = patched(patched(twoByTwo24(), 18, 3000000), 22, 2000000);
    installCountingAllocator();
    EXPECT_EQ(decodeExact(file).status, DibStatus::conversionError);
    EXPECT_EQ(g_allocations, 0);

    const std::string path = writeTempFile("reallybig.bmp", file);
    installCountingAllocator();
    EXPECT_EQ(loadDibImage(path.c_str()), nullptr);
    EXPECT_EQ(g_allocations, 0); // the header is read into the loader's own small buffer
}

// A picture only as long as the pixel data allows on one side: RLE8 rows of nothing but
// end-of-line codes (about the fewest bytes the size checks let through), or 1-bit rows of
// colour 0, a few megabytes each.
Bytes rle8EmptyRows(std::int32_t width, std::int32_t height) {
    const std::uint64_t pixels = std::uint64_t(width) * std::uint64_t(height);
    Bytes codes(static_cast<std::size_t>(pixels / 128 + 2) / 2 * 2, 0);
    codes.insert(codes.end(), {0, 1});
    return rle8(width, height, codes);
}

Bytes oneBitRow(std::int32_t width) {
    BmpFields f;
    f.width = width;
    f.bitCount = 1;
    f.coloursUsed = 2;
    f.palette = {kRed, kGreen};
    f.pixelData.assign((static_cast<std::size_t>(width) + 31) / 32 * 4, 0);
    return makeBmp(f);
}

// Pictures around the limits, whatever the shape or format: no edge longer than kDibMaxEdge
// (past it GL takes no texture, and llvmpipe's GLU dies probing for one 2^27 texels wide), so
// never more than kDibMaxPixels. At the limit the pixel block is asked for (and refused here
// where it is large, as a machine without the memory would); past it nothing is allocated.
TEST_F(DibLoaderTest, PicturesPastTheLimitsGetOutOfMemoryBeforeAnyAllocation) {
    constexpr std::int32_t kLongEdge = std::int32_t{1} << 26;
    constexpr std::size_t kFailAbove = 1 << 20;
    const struct {
        const char* name;
        Bytes file;
        DibStatus status;
        bool allocates;
    } cases[] = {
        {"16384x16384 RLE8", rle8FullRuns(kDibMaxEdge, kDibMaxEdge), DibStatus::outOfMemory, true},
        {"16384x1 RLE8", rle8FullRuns(kDibMaxEdge, 1), DibStatus::ok, true},
        {"1x16384 RLE8", rle8FullRuns(1, kDibMaxEdge), DibStatus::ok, true},
        {"16384x1 1-bit", oneBitRow(kDibMaxEdge), DibStatus::ok, true},
        {"16385x1 RLE8", rle8FullRuns(kDibMaxEdge + 1, 1), DibStatus::outOfMemory, false},
        {"1x16385 RLE8", rle8FullRuns(1, kDibMaxEdge + 1), DibStatus::outOfMemory, false},
        {"16384x16385 RLE8", rle8FullRuns(kDibMaxEdge, kDibMaxEdge + 1), DibStatus::outOfMemory,
         false},
        {"32768x8193 RLE8", rle8FullRuns(32768, 8193), DibStatus::outOfMemory, false},
        {"2^26x1 RLE8", rle8FullRuns(kLongEdge, 1), DibStatus::outOfMemory, false},
        {"2^26x1 1-bit", oneBitRow(kLongEdge), DibStatus::outOfMemory, false},
        {"4x2^26 RLE8", rle8EmptyRows(4, kLongEdge), DibStatus::outOfMemory, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        installCountingAllocator(0, kFailAbove);
        EXPECT_EQ(decodeExact(c.file).status, c.status);
        if (!c.allocates) {
            EXPECT_EQ(g_allocations, 0);
        } else if (c.status == DibStatus::outOfMemory) {
            EXPECT_EQ(g_largestAllocation, 3 * kDibMaxPixels);
        }
    }
}

TEST_F(DibLoaderTest, PaletteEntriesBeyondTheDepthAreNotUsed) {
    // 300 entries are declared and stored; an 8-bit pixel can only name the first 256.
    std::vector<Rgb> palette(300, kBlue);
    palette[255] = kGreen;
    const Decoded d = decodeExact(palettised8(300, palette, {255, 0, 0, 0}));
    ASSERT_EQ(d.status, DibStatus::ok);
    EXPECT_EQ(d.pixels, rgbRows({{kGreen}}));
    // A count past all reason is limited to the depth and to the table the file holds.
    const Decoded big = decodeExact(palettised8(305402420, {kRed, kGreen}, {1, 0, 0, 0}));
    ASSERT_EQ(big.status, DibStatus::ok);
    EXPECT_EQ(big.pixels, rgbRows({{kGreen}}));
}

// ---- loadDibImage: the file and the message box ------------------------------------------

void expectOneBox(const std::string& text) {
    ASSERT_EQ(script::boxes().size(), 1u);
    const script::Box& box = script::boxes()[0];
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.caption, "Error");
    EXPECT_EQ(box.type, MB_OK);
    EXPECT_EQ(box.owner, GetFocus());
}

TEST_F(DibLoaderTest, MissingFileShowsThePathAsPassed) {
    const int descriptors = openDescriptorCount();
    for (const std::string& path :
         {std::string("./data/no_such_file.bmp"), ::testing::TempDir() + "no/such/dir/x.bmp",
          std::string("100%s %d.bmp")}) {
        script::reset();
        EXPECT_EQ(loadDibImage(path.c_str()), nullptr);
        expectOneBox("Failed to open DIB file " + path + ".\n");
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

LRESULT plainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST_F(DibLoaderTest, BoxBelongsToTheFocusedWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = plainWindowProc;
    windowClass.lpszClassName = "DibLoaderTestWindow";
    ASSERT_NE(RegisterClassA(&windowClass), 0);
    HWND window = CreateWindowExA(0, "DibLoaderTestWindow", "test", 0, 0, 0, 64, 64, nullptr,
                                  nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(loadDibImage("./no_such_file.bmp"), nullptr);
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].owner, window);
    DestroyWindow(window);
    UnregisterClassA("DibLoaderTestWindow", nullptr);
}

// A named pipe with no writer would hold up the open itself, before it could be refused.
TEST_F(DibLoaderTest, EmptyFileFolderAndPipeCannotBeOpened) {
    const std::string empty = writeTempFile("empty.bmp", {});
    const std::string folder = ::testing::TempDir() + "dibtest_folder_" + std::to_string(getpid());
    std::filesystem::create_directory(folder);
    const std::string pipe = ::testing::TempDir() + "dibtest_pipe_" + std::to_string(getpid());
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const int descriptors = openDescriptorCount();
    for (const std::string& path : {empty, folder, pipe}) {
        script::reset();
        EXPECT_EQ(loadDibImage(path.c_str()), nullptr);
        expectOneBox("Failed to open DIB file " + path + ".\n");
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
    std::filesystem::remove(folder);
    std::filesystem::remove(pipe);
}

TEST_F(DibLoaderTest, EachRefusalShowsItsTextOnce) {
    const struct {
        const char* name;
        Bytes file;
        const char* text;
    } cases[] = {
        {"v4.bmp", withHeaderSize(108), "Unknown DIB file format."},
        {"cut.bmp", cutShort(twoByTwo24()), "Image file conversion error."},
        {"rle.bmp", rle8(4, 2, {0x00, 0x02, 0x05, 0x00, 0x00, 0x01}),
         "Image file conversion error."},
    };
    const int descriptors = openDescriptorCount();
    for (const auto& c : cases) {
        script::reset();
        const std::string path = writeTempFile(c.name, c.file);
        EXPECT_EQ(loadDibImage(path.c_str()), nullptr) << c.name;
        expectOneBox(c.text);
    }
    EXPECT_EQ(openDescriptorCount(), descriptors);
}

TEST_F(DibLoaderTest, SuccessLeavesNoFileOpenAndReportsDetails) {
    BmpFields f;
    f.width = 1;
    f.height = -1;
    f.pixelData = {0, 0, 0, 0};
    const std::string path = writeTempFile("topdown.bmp", makeBmp(f));
    const int descriptors = openDescriptorCount();
    DibDetails details{};
    DibImage* image = loadDibImageWithDetails(path.c_str(), &details);
    ASSERT_NE(image, nullptr);
    freeDibImage(image);
    EXPECT_EQ(openDescriptorCount(), descriptors);
    EXPECT_TRUE(details.topDown);
    EXPECT_EQ(details.headerSize, 40u);
    EXPECT_EQ(details.bitCount, 24);
    EXPECT_TRUE(script::boxes().empty());
}

TEST_F(DibLoaderTest, FailedAllocationShowsOutOfMemoryOnce) {
    const std::string path = writeTempFile("oom.bmp", twoByTwo24());
    // Request 1 is the record, 2 the pixel block, 3 the window the file is read through.
    for (int failAt = 1; failAt <= 3; ++failAt) {
        script::reset();
        installCountingAllocator(failAt);
        EXPECT_EQ(loadDibImage(path.c_str()), nullptr) << "failing request " << failAt;
        expectOneBox("Out of memory.");
    }
    installCountingAllocator(2);
    DibImage* image = nullptr;
    const Bytes file = twoByTwo24();
    EXPECT_EQ(decodeDib(file.data(), file.size(), &image, nullptr), DibStatus::outOfMemory);
    EXPECT_EQ(image, nullptr);
}

TEST_F(DibLoaderTest, FreeingNothingIsHarmless) {
    freeDibImage(nullptr);
}

// ---- Inputs that once broke the reader ---------------------------------------------------

TEST_F(DibLoaderTest, FuzzRegressionsAreHandled) {
    const std::string folder = ENVMAP_FUZZ_REGRESSIONS_DIR;
    const std::vector<std::string> names = listFiles(folder);
    for (const std::string& name : names) {
        if (name.size() < 4 || name.substr(name.size() - 4) != ".bmp") {
            continue;
        }
        SCOPED_TRACE(name);
        const Bytes file = readFileBytes(folder + "/" + name);
        const Decoded d = decodeExact(file);
        if (d.status == DibStatus::ok) {
            EXPECT_GT(d.width, 0);
            EXPECT_GT(d.height, 0);
        }
        script::reset();
        DibImage* image = loadDibImage((folder + "/" + name).c_str());
        EXPECT_EQ(image != nullptr, d.status == DibStatus::ok);
        EXPECT_EQ(script::boxes().size(), image ? 0u : 1u);
        freeDibImage(image);
    }
}

} // namespace
