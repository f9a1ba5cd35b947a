// The loader's memory against what a file holds and declares: a huge file is answered from its
// head, a picture is read through a small window, and RLE that claims gigabytes is refused
// before anything is allocated for it.
#include "textures/dib_loader.h"

#include "platform/script/script.h"
#include "tests/textures/dib_test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace dibtest;

namespace {

// What a load may take besides the picture itself: the record and the window the file's bytes
// pass through, with room to spare.
constexpr std::size_t kLoadOverhead = 1 << 20;

constexpr off_t kFourGigabytes = off_t{4} << 30;

class DibFileMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override { script::reset(); }
    void TearDown() override {
        setDibAllocator(nullptr);
        for (const std::string& path : m_files) {
            std::remove(path.c_str());
        }
    }

    // The file, grown to size bytes with a hole (it takes no disk space); empty when the file
    // system cannot.
    std::string sparseFile(const std::string& name, const Bytes& start, off_t size) {
        const std::string path = writeTempFile(name, start);
        m_files.push_back(path);
        return truncate(path.c_str(), size) == 0 ? path : std::string();
    }

    std::string file(const std::string& name, const Bytes& data) {
        m_files.push_back(writeTempFile(name, data));
        return m_files.back();
    }

    std::vector<std::string> m_files;
};

void expectOneBox(const std::string& text) {
    ASSERT_EQ(script::boxes().size(), 1u);
    EXPECT_EQ(script::boxes()[0].text, text);
    EXPECT_EQ(script::boxes()[0].caption, "Error");
}

TEST_F(DibFileMemoryTest, FourGigabytesWithAnUnknownHeaderAreAnsweredFromTheHead) {
    BmpFields f;
    f.pixelData = {0, 0, 0, 0};
    Bytes start = makeBmp(f);
    putU32(start, 14, 108); // a header this loader does not know
    const std::string path = sparseFile("huge_v4.bmp", start, kFourGigabytes);
    if (path.empty()) {
        GTEST_SKIP() << "no sparse files in " << ::testing::TempDir();
    }
    installCountingAllocator();
    EXPECT_EQ(loadDibImage(path.c_str()), nullptr);
    expectOneBox("Unknown DIB file format.");
    EXPECT_EQ(g_allocations, 0);
}

TEST_F(DibFileMemoryTest, APictureAtTheStartOfFourGigabytesReadsOnlyItsOwnBytes) {
    BmpFields f; // 1 x 2: red at the bottom, blue on top
    f.width = 1;
    f.height = 2;
    f.pixelData = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00};
    const std::string path = sparseFile("huge_tail.bmp", makeBmp(f), kFourGigabytes);
    if (path.empty()) {
        GTEST_SKIP() << "no sparse files in " << ::testing::TempDir();
    }
    installCountingAllocator();
    DibImage* image = loadDibImage(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(Bytes(image->pixels, image->pixels + 6), rgbRows({{{255, 0, 0}}, {{0, 0, 255}}}));
    freeDibImage(image);
    EXPECT_LE(g_largestAllocation, kLoadOverhead);
    EXPECT_TRUE(script::boxes().empty());
}

// 32768 x 32768 in 8.5 MB of full runs: within what RLE can say per byte, but 3 GB of pixels.
TEST_F(DibFileMemoryTest, RleClaimingGigabytesIsRefusedWithOutOfMemoryBeforeAnyAllocation) {
    const std::string path = file("rle_32768.bmp", rle8FullRuns(32768, 32768));
    installCountingAllocator();
    EXPECT_EQ(loadDibImage(path.c_str()), nullptr);
    expectOneBox("Out of memory.");
    EXPECT_EQ(g_allocations, 0);
}

// ---- Pictures read through the window -----------------------------------------------------

struct WindowCase {
    const char* name;
    Bytes file;
};

void PrintTo(const WindowCase& c, std::ostream* out) {
    *out << c.name;
}

Bytes patternBytes(std::size_t count, unsigned seed) {
    Bytes bytes(count);
    for (std::size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<unsigned char>((i * 131 + seed * 17 + (i >> 9)) & 0xFF);
    }
    return bytes;
}

BmpFields uncompressed(int width, int height, std::uint16_t bitCount) {
    BmpFields f;
    f.width = width;
    f.height = height;
    f.bitCount = bitCount;
    const std::size_t stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
    f.pixelData = patternBytes(stride * static_cast<std::size_t>(std::abs(height)), bitCount);
    if (bitCount <= 8) {
        for (int i = 0; i < (1 << bitCount); ++i) {
            f.palette.push_back({static_cast<unsigned char>(i), static_cast<unsigned char>(i * 3),
                                 static_cast<unsigned char>(255 - i)});
        }
    }
    return f;
}

// Rows of four absolute blocks of 255 pixels, so that blocks lie across the window's edges.
Bytes rle8AbsoluteBlocks(int height) {
    BmpFields f = uncompressed(1020, height, 8);
    f.compression = 1;
    f.pixelData.clear();
    for (int y = 0; y < height; ++y) {
        for (int block = 0; block < 4; ++block) {
            const Bytes indices = patternBytes(255, static_cast<unsigned>(y * 4 + block));
            f.pixelData.insert(f.pixelData.end(), {0x00, 0xFF});
            f.pixelData.insert(f.pixelData.end(), indices.begin(), indices.end());
            f.pixelData.push_back(0x00); // pad to 16 bits
        }
        f.pixelData.insert(f.pixelData.end(), {0x00, 0x00});
    }
    f.pixelData.insert(f.pixelData.end(), {0x00, 0x01});
    return makeBmp(f);
}

std::vector<WindowCase> windowCases() {
    BmpFields topDown = uncompressed(333, -77, 24);
    return {
        {"TwentyFourBit512", makeBmp(uncompressed(512, 512, 24))},
        // A file larger than the picture it holds plus the allowance.
        {"ThirtyTwoBit1024x512", makeBmp(uncompressed(1024, 512, 32))},
        {"TwentyFourBitTopDown", makeBmp(topDown)},
        // Rows as long as a picture may have them, read in pieces: a 32-bit row fills the
        // window.
        {"ThirtyTwoBitLongRows", makeBmp(uncompressed(kDibMaxEdge, 3, 32))},
        {"OneBitLongRows", makeBmp(uncompressed(kDibMaxEdge - 1, 2, 1))},
        {"FourBitLongRows", makeBmp(uncompressed(9001, 9, 4))},
        {"SixteenBit", makeBmp(uncompressed(1000, 70, 16))},
        {"Rle8FullRuns", rle8FullRuns(kDibMaxEdge, 600)},
        {"Rle8AbsoluteBlocks", rle8AbsoluteBlocks(200)},
    };
}

class DibWindowTest : public DibFileMemoryTest, public ::testing::WithParamInterface<WindowCase> {};

// The file decodes as the same bytes do in memory, and the load holds no more than the
// picture and a small constant.
TEST_P(DibWindowTest, DecodesAsFromMemoryWithinThePictureAndASmallWindow) {
    const WindowCase& c = GetParam();
    const Decoded inMemory = decodeExact(c.file);
    ASSERT_EQ(inMemory.status, DibStatus::ok);
    const std::string path = file(std::string(c.name) + ".bmp", c.file);
    installCountingAllocator();
    DibImage* image = loadDibImage(path.c_str());
    setDibAllocator(nullptr);
    ASSERT_NE(image, nullptr);
    const std::size_t total = g_allocatedBytes;
    EXPECT_EQ(image->width, inMemory.width);
    EXPECT_EQ(image->height, inMemory.height);
    EXPECT_TRUE(Bytes(image->pixels, image->pixels + inMemory.pixels.size()) == inMemory.pixels);
    freeDibImage(image);
    EXPECT_LE(total, inMemory.pixels.size() + kLoadOverhead);
    EXPECT_TRUE(script::boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Files, DibWindowTest, ::testing::ValuesIn(windowCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Bytes that fail to read from a given offset on, as a file on a failing disk does.
struct FailingBytes {
    const Bytes* data;
    std::uint64_t failFrom;
};

std::size_t readFailingBytes(void* context, std::uint64_t offset, unsigned char* buffer,
                             std::size_t length, bool* failed) {
    const auto& bytes = *static_cast<const FailingBytes*>(context);
    std::size_t got = 0;
    for (; got < length && offset + got < bytes.data->size(); ++got) {
        if (offset + got >= bytes.failFrom) {
            *failed = true;
            break;
        }
        buffer[got] = (*bytes.data)[offset + got];
    }
    return got;
}

// A read that fails anywhere, in the headers or in any window of the pixel data, up to the
// very last byte, ends the decode as unreadable (the loader's open-failure text) with nothing
// left allocated.
TEST(DibReaderTest, AReadFailureAnywhereEndsAsUnreadable) {
    const Bytes file = makeBmp(uncompressed(400, 100, 24)); // pixel data of two windows
    const std::uint64_t failures[] = {0, 20, 54, 54 + 1000, 54 + 70000, file.size() - 1};
    for (const std::uint64_t failFrom : failures) {
        SCOPED_TRACE(failFrom);
        FailingBytes bytes{&file, failFrom};
        const DibReader reader{file.size(), readFailingBytes, &bytes};
        DibImage* image = reinterpret_cast<DibImage*>(&bytes); // must be reset
        EXPECT_EQ(decodeDibFrom(reader, &image, nullptr), DibStatus::unreadable);
        EXPECT_EQ(image, nullptr);
    }
    FailingBytes whole{&file, file.size()};
    DibImage* image = nullptr;
    EXPECT_EQ(decodeDibFrom(DibReader{file.size(), readFailingBytes, &whole}, &image, nullptr),
              DibStatus::ok);
    freeDibImage(image);
    EXPECT_EQ(dibFailureText(DibStatus::unreadable, "data/x.bmp"),
              "Failed to open DIB file data/x.bmp.\n");
}

} // namespace
