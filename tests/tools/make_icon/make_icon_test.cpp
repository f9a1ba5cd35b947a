// The .ico that make_icon writes for the Windows build, read back with a reader of its own and
// held against the icon table that the Linux build draws its icon from.
#include "app/app_resource_ids.h"
#include "tools/make_icon/ico_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Joins two bytes, low byte first: 0x16 0x00 gives 22. The at() calls throw past the end, so a
// truncated file fails the test instead of being read out of bounds.
unsigned read16(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8;
}

// Two 16-bit halves, the low one first: 28 00 00 00 in hex gives 40.
std::uint32_t read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return read16(bytes, at) | static_cast<std::uint32_t>(read16(bytes, at + 2)) << 16;
}

std::vector<std::uint8_t> runMakeIcon() {
    const std::filesystem::path output = ICON_OUTPUT;
    std::filesystem::create_directories(output.parent_path());
    // The file of an earlier run has to go first, or a make_icon that wrote nothing would pass on
    // stale bytes.
    std::filesystem::remove(output);
    const std::string command = std::string("\"") + MAKE_ICON + "\" \"" + output.string() + "\"";
    // A failed run gives an empty vector, and so does an output file that cannot be opened; the
    // caller checks for both with one assertion.
    if (std::system(command.c_str()) != 0) {
        return {};
    }
    std::ifstream in(output, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb& other) const {
        return red == other.red && green == other.green && blue == other.blue;
    }
};

// GoogleTest prints both colours through this when a comparison fails. It finds the operator by
// argument type, so it stays in the namespace of Rgb.
std::ostream& operator<<(std::ostream& out, const Rgb& colour) {
    return out << "(" << colour.red << ", " << colour.green << ", " << colour.blue << ")";
}

// Row 0 is the top one. The character's position in digits is the palette index, so 'a' picks
// entry 10; the rows must hold lower-case hex digits only.
Rgb tableColour(const IconResource& icon, int x, int y) {
    const std::string digits = "0123456789abcdef";
    const auto* entry = icon.palette[digits.find(icon.rows[y][x])];
    return {entry[0], entry[1], entry[2]};
}

TEST(MakeIconTest, TheIcoFileIsTheIconTablePixelByPixel) {
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    ASSERT_NE(icon, nullptr);
    const std::vector<std::uint8_t> ico = runMakeIcon();
    ASSERT_FALSE(ico.empty()) << "make_icon wrote nothing";

    // Directory: reserved 0, type 1 (icon), one image.
    EXPECT_EQ(read16(ico, 0), 0u);
    EXPECT_EQ(read16(ico, 2), 1u);
    // Fatal, because the fixed offsets below hold for a single entry only: 6 bytes of directory
    // and 16 of entry put the image at 22.
    ASSERT_EQ(read16(ico, 4), 1u);
    // Its entry: 32 x 32, 16 colours, one plane, 4 bits a pixel, the image right after it.
    EXPECT_EQ(ico.at(6), 32);
    EXPECT_EQ(ico.at(7), 32);
    EXPECT_EQ(ico.at(8), 16);
    EXPECT_EQ(read16(ico, 10), 1u);
    EXPECT_EQ(read16(ico, 12), 4u);
    const std::uint32_t imageSize = read32(ico, 14);
    const std::uint32_t imageAt = read32(ico, 18);
    ASSERT_EQ(imageAt, 22u);
    ASSERT_EQ(ico.size(), imageAt + imageSize) << "the file ends where its image ends";

    // The image: a BITMAPINFOHEADER, twice the height for colour bitmap and mask, no compression.
    EXPECT_EQ(read32(ico, imageAt), 40u);
    EXPECT_EQ(read32(ico, imageAt + 4), 32u);
    EXPECT_EQ(read32(ico, imageAt + 8), 64u);
    EXPECT_EQ(read16(ico, imageAt + 12), 1u);
    EXPECT_EQ(read16(ico, imageAt + 14), 4u);
    EXPECT_EQ(read32(ico, imageAt + 16), 0u);

    const std::size_t paletteAt = imageAt + 40;
    const std::size_t colourAt = paletteAt + 16 * 4;
    const std::size_t maskAt = colourAt + 32 * 16;
    // 22 + 40 + 64 of palette + 512 of colour + 128 of mask makes 766 bytes. Once this holds, the
    // loops below stay inside the file.
    ASSERT_EQ(maskAt + 32 * 4, ico.size());
    for (int y = 0; y < 32; ++y) {
        const std::size_t row = colourAt + static_cast<std::size_t>(31 - y) * 16; // bottom-up
        for (int x = 0; x < 32; ++x) {
            const int pair = ico.at(row + x / 2);
            // The left pixel of a pair is the high nibble: a byte 0x4A gives index 4 at an even x
            // and 10 at the odd x after it.
            const int index = x % 2 == 0 ? pair >> 4 : pair & 0x0F;
            const std::size_t entry = paletteAt + 4 * index; // blue, green, red, reserved
            const Rgb drawn{ico.at(entry + 2), ico.at(entry + 1), ico.at(entry)};
            ASSERT_EQ(drawn, tableColour(*icon, x, y)) << "pixel " << x << "," << y;
        }
    }
    for (std::size_t at = maskAt; at < ico.size(); ++at) {
        ASSERT_EQ(ico[at], 0) << "a transparent pixel in the mask at byte " << at - maskAt;
    }
}

// Each case breaks one rule and keeps the rest valid, so an empty result can be put down to that
// rule.
TEST(MakeIconTest, ATableNoSixteenColourIconCanCarryGivesNoFile) {
    const IconResource* icon = findIconResource(IDI_APP_ICON);
    ASSERT_NE(icon, nullptr);
    const std::string goodRow(32, '4');
    const std::string badDigit = goodRow.substr(0, 31) + "g";
    const std::string upperCase = goodRow.substr(0, 31) + "A";
    const std::string shortRow(31, '4');
    struct Case {
        const char* what;
        int width;
        int height;
        const std::string* lastRow;
    } cases[] = {
        {"a digit past f", 32, 32, &badDigit},
        {"an upper-case digit", 32, 32, &upperCase},
        {"a short row", 32, 32, &shortRow},
        {"no width", 0, 32, &goodRow},
        {"more than 255 pixels high", 32, 256, &goodRow},
    };
    for (const Case& c : cases) {
        std::vector<const char*> rows(static_cast<std::size_t>(std::max(c.height, 1)),
                                      goodRow.c_str());
        // Only the last row is replaced, so the encoder has to check the rows to the end to refuse
        // the first three cases.
        rows.back() = c.lastRow->c_str();
        const IconResource broken{IDI_APP_ICON, c.width, c.height, icon->palette, rows.data()};
        EXPECT_TRUE(encodeIco(broken).empty()) << c.what;
    }
}

} // namespace
