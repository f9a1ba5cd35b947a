// The BMP reader against the BMP Suite, read where it lies beside the project: the good files
// decode to their reference pictures, the rest decode correctly or are refused with one box.
#include "textures/dib_loader.h"

#include "platform/script/script.h"
#include "tests/textures/dib_test_support.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <vector>

using namespace dibtest;

namespace {

// The folder comes in as a macro from the build. Tests append "/" and a folder name to it, so it
// needs no trailing slash.
const std::string kSuite = ENVMAP_BMPSUITE_DIR;

// How a load has to end. The two refusals differ only in the text of the box, which expectedText
// gives; decodes also needs a reference picture to compare with.
enum class Outcome { decodes, unknownFormat, conversionError };

// One file with the result it must give. Refused files carry a null reference, which is never read
// because the test returns before it builds the reference's path. The tolerance stands last with a
// default, so rows that must match exactly leave it out.
struct SuiteCase {
    const char* file; // under the suite folder
    Outcome outcome;
    const char* reference; // under ref/, for files that decode
    int tolerance = 0;     // allowed difference per channel (the 11-bit channels of rgb32-111110)
};

// Three tests read this table: the parameterised one takes each row as a case, the bare DIB test
// picks the good files that decode, and the coverage test fails for a file on disk that has no
// row. A new file in the suite therefore needs a row here. Each path may appear only once, since
// test names are made from the paths and GoogleTest rejects duplicates.
const SuiteCase kSuiteCases[] = {
    // Good files: every one inside our headers decodes exactly.
    {"g/pal1.bmp", Outcome::decodes, "pal1.png"},
    {"g/pal1bg.bmp", Outcome::decodes, "pal1bg.png"},
    {"g/pal1wb.bmp", Outcome::decodes, "pal1.png"},
    {"g/pal4.bmp", Outcome::decodes, "pal4.png"},
    {"g/pal4gs.bmp", Outcome::decodes, "pal4gs.png"},
    {"g/pal4rle.bmp", Outcome::decodes, "pal4.png"},
    {"g/pal8.bmp", Outcome::decodes, "pal8.png"},
    {"g/pal8-0.bmp", Outcome::decodes, "pal8.png"},
    {"g/pal8gs.bmp", Outcome::decodes, "pal8gs.png"},
    {"g/pal8nonsquare.bmp", Outcome::decodes, "pal8nonsquare-e.png"},
    {"g/pal8os2.bmp", Outcome::decodes, "pal8.png"},
    {"g/pal8rle.bmp", Outcome::decodes, "pal8.png"},
    {"g/pal8topdown.bmp", Outcome::decodes, "pal8.png"},
    {"g/pal8w124.bmp", Outcome::decodes, "pal8w124.png"},
    {"g/pal8w125.bmp", Outcome::decodes, "pal8w125.png"},
    {"g/pal8w126.bmp", Outcome::decodes, "pal8w126.png"},
    {"g/rgb16.bmp", Outcome::decodes, "rgb16.png"},
    {"g/rgb16bfdef.bmp", Outcome::decodes, "rgb16.png"},
    {"g/rgb16-565.bmp", Outcome::decodes, "rgb16-565.png"},
    {"g/rgb16-565pal.bmp", Outcome::decodes, "rgb16-565.png"},
    {"g/rgb24.bmp", Outcome::decodes, "rgb24.png"},
    {"g/rgb24pal.bmp", Outcome::decodes, "rgb24.png"},
    {"g/rgb32.bmp", Outcome::decodes, "rgb24.png"},
    {"g/rgb32bf.bmp", Outcome::decodes, "rgb24.png"},
    {"g/rgb32bfdef.bmp", Outcome::decodes, "rgb24.png"},
    {"g/pal8v4.bmp", Outcome::unknownFormat, nullptr},
    {"g/pal8v5.bmp", Outcome::unknownFormat, nullptr},

    // Questionable files with our headers: decoded where the picture is well defined.
    {"q/pal1p1.bmp", Outcome::decodes, "pal1p1.png"},
    {"q/pal2.bmp", Outcome::decodes, "pal2.png"},
    {"q/pal2color.bmp", Outcome::decodes, "pal2color.png"},
    {"q/pal4rlecut.bmp", Outcome::decodes, "pal4rlecut-0.png"},
    {"q/pal4rletrns.bmp", Outcome::decodes, "pal4rletrns-0.png"},
    {"q/pal8offs.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8os2-hs.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8os2-sz.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8os2sp.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8os2v2-40sz.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8oversizepal.bmp", Outcome::decodes, "pal8.png"},
    {"q/pal8rlecut.bmp", Outcome::decodes, "pal8rlecut-0.png"},
    {"q/pal8rletrns.bmp", Outcome::decodes, "pal8rletrns-0.png"},
    {"q/rgb16-231.bmp", Outcome::decodes, "rgb16-231.png"},
    {"q/rgb16-3103.bmp", Outcome::decodes, "rgb16-3103.png"},
    {"q/rgb16faketrns.bmp", Outcome::decodes, "rgb16.png"},
    {"q/rgb24largepal.bmp", Outcome::decodes, "rgb24.png"},
    {"q/rgb32-111110.bmp", Outcome::decodes, "rgb24.png", 1},
    {"q/rgb32-7187.bmp", Outcome::decodes, "rgb32-7187.png"},
    {"q/rgb32fakealpha.bmp", Outcome::decodes, "rgb24.png"},
    {"q/rgba32abf.bmp", Outcome::conversionError, nullptr}, // compression 6
    {"q/rgba64.bmp", Outcome::conversionError, nullptr},    // 64 bits per pixel
    // Questionable files with other headers.
    {"q/pal1huffmsb.bmp", Outcome::unknownFormat, nullptr},
    {"q/pal8os2v2.bmp", Outcome::unknownFormat, nullptr},
    {"q/pal8os2v2-16.bmp", Outcome::unknownFormat, nullptr},
    {"q/pal8os2v2-sz.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24jpeg.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24lprof.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24png.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24prof.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24prof2.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb24rle24.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb32-xbgr.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgb32h52.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba16-1924.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba16-4444.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba16-5551.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32-1.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32-1010102.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32-2.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32-61754.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32-81284.bmp", Outcome::unknownFormat, nullptr},
    {"q/rgba32h56.bmp", Outcome::unknownFormat, nullptr},

    // Bad files: fields that do not matter are ignored, everything else is refused.
    {"b/badbitssize.bmp", Outcome::decodes, "pal1.png"},
    {"b/baddens1.bmp", Outcome::decodes, "pal1.png"},
    {"b/baddens2.bmp", Outcome::decodes, "pal1.png"},
    {"b/badfilesize.bmp", Outcome::decodes, "pal1.png"},
    {"b/badplanes.bmp", Outcome::decodes, "pal1.png"},
    {"b/badpalettesize.bmp", Outcome::decodes, "pal8.png"},
    {"b/rgb16-880.bmp", Outcome::decodes, "rgb16-880.png"},
    {"b/badheadersize.bmp", Outcome::unknownFormat, nullptr},
    {"b/badbitcount.bmp", Outcome::conversionError, nullptr},
    {"b/badrle.bmp", Outcome::conversionError, nullptr},
    {"b/badrlebis.bmp", Outcome::conversionError, nullptr},
    {"b/badrleter.bmp", Outcome::conversionError, nullptr},
    {"b/badrle4.bmp", Outcome::conversionError, nullptr},
    {"b/badrle4bis.bmp", Outcome::conversionError, nullptr},
    {"b/badrle4ter.bmp", Outcome::conversionError, nullptr},
    {"b/badwidth.bmp", Outcome::conversionError, nullptr},
    {"b/pal8badindex.bmp", Outcome::conversionError, nullptr},
    {"b/reallybig.bmp", Outcome::conversionError, nullptr},
    {"b/rletopdown.bmp", Outcome::conversionError, nullptr},
    {"b/shortfile.bmp", Outcome::conversionError, nullptr},

    // Not a BM file: read as a bare DIB, its header size is absurd.
    {"x/ba-bm.bmp", Outcome::unknownFormat, nullptr},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SuiteCase. Without it a failing case would be printed as the raw bytes of the struct, pointers
// included.
void PrintTo(const SuiteCase& c, std::ostream* out) {
    *out << c.file;
}

// Meant for the two refusals only: decodes would fall through to the conversion text, so callers
// sort out that outcome first.
const char* expectedText(Outcome outcome) {
    return outcome == Outcome::unknownFormat ? "Unknown DIB file format."
                                             : "Image file conversion error.";
}

// Only the folder of good files is looked for. Where it exists the tests run, and a file missing
// from another folder then counts as a failure, not as a reason to skip.
bool suitePresent() {
    return isDirectory(kSuite + "/g");
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in: inside a
// helper it would leave only the helper, and the test would run on. It must come before anything
// that reads the suite.
#define SKIP_WITHOUT_SUITE()                                                                       \
    if (!suitePresent()) {                                                                         \
        GTEST_SKIP() << "BMP Suite not found at " << kSuite;                                       \
    }

class DibSuiteTest : public ::testing::TestWithParam<SuiteCase> {
  protected:
    // The boxes are recorded in state shared by the whole program, so they are cleared before each
    // case; otherwise the count of one box would include those of earlier loads.
    void SetUp() override { script::reset(); }
};

TEST_P(DibSuiteTest, GivesTheReferencePictureOrOneMessage) {
    SKIP_WITHOUT_SUITE();
    const SuiteCase& c = GetParam();
    const std::string path = kSuite + "/" + c.file;
    DibDetails details{};
    DibImage* image = loadDibImageWithDetails(path.c_str(), &details);
    if (c.outcome != Outcome::decodes) {
        // A plain expectation, so that a picture given by mistake is still freed below and the
        // boxes are still checked.
        EXPECT_EQ(image, nullptr);
        freeDibImage(image);
        // This one has to stop the test, as the next lines read the first box.
        ASSERT_EQ(script::boxes().size(), 1u);
        EXPECT_EQ(script::boxes()[0].text, expectedText(c.outcome));
        EXPECT_EQ(script::boxes()[0].caption, "Error");
        return;
    }
    // If the load was refused, the text of its box goes into the failure message. The check for
    // empty keeps the index valid when there was no box.
    ASSERT_NE(image, nullptr) << (script::boxes().empty() ? "" : script::boxes()[0].text);
    EXPECT_TRUE(script::boxes().empty());
    PngPicture reference;
    ASSERT_TRUE(readPng(kSuite + "/ref/" + c.reference, reference)) << c.reference;
    EXPECT_TRUE(matchesReference(*image, reference, c.tolerance));
    // Only one file that decodes stores its top row first. It shares pal8.png with pal8.bmp, so
    // the comparison above also shows that its rows were turned round. The path is made a
    // std::string because comparing two char pointers would compare addresses.
    EXPECT_EQ(details.topDown, std::string(c.file) == "g/pal8topdown.bmp");
    freeDibImage(image);
}

INSTANTIATE_TEST_SUITE_P(BmpSuite, DibSuiteTest, ::testing::ValuesIn(kSuiteCases),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a test
                             // name, so g/pal8-0.bmp becomes g_pal8_0_bmp. Two paths that differ
                             // only in punctuation would end up with the same name.
                             std::string name = info.param.file;
                             for (char& ch : name) {
                                 // isalnum is undefined for negative values other than EOF, which
                                 // a plain char can hold, hence the cast.
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// The suite has no bare DIB; without their first 14 bytes, the good files whose pixels follow
// the colour table directly make one.
TEST(DibSuiteBare, GoodFilesDecodeTheSameWithoutTheFileHeader) {
    SKIP_WITHOUT_SUITE();
    for (const SuiteCase& c : kSuiteCases) {
        // The first letter of the path is its folder. The two good files with newer headers are
        // refused even when whole, so they are left out.
        if (c.file[0] != 'g' || c.outcome != Outcome::decodes) {
            continue;
        }
        SCOPED_TRACE(c.file);
        const Bytes file = readFileBytes(kSuite + "/" + c.file);
        const Decoded whole = decodeExact(file);
        // The 14 bytes dropped hold the offset of the pixels. The decoder then has to work out
        // where they start from the info header and the colour table alone.
        const Decoded bare = decodeExact(Bytes(file.begin() + 14, file.end()));
        ASSERT_EQ(bare.status, DibStatus::ok);
        // Shows that the bytes were really taken as a bare DIB.
        EXPECT_FALSE(bare.details.hasFileHeader);
        // Had the whole file failed to decode, its width and height would be 0 and its pixels
        // empty, so these comparisons would fail too.
        EXPECT_EQ(bare.width, whole.width);
        EXPECT_EQ(bare.height, whole.height);
        EXPECT_TRUE(bare.pixels == whole.pixels);
    }
}

// Whatever else lies in the suite's folders is read without a fault and gives a picture or
// exactly one message.
TEST(DibSuiteCoverage, EveryFileGivesAPictureOrOneMessage) {
    SKIP_WITHOUT_SUITE();
    // Strings and not char pointers, so that the lookup below compares the text of the paths.
    std::set<std::string> listed;
    for (const SuiteCase& c : kSuiteCases) {
        listed.insert(c.file);
    }
    int unlisted = 0;
    for (const char* folder : {"g", "q", "b", "x"}) {
        for (const std::string& name : listFiles(kSuite + "/" + folder)) {
            const std::string file = std::string(folder) + "/" + name;
            // One test loads many files, so the boxes are cleared before each load and the count
            // below belongs to this file alone.
            script::reset();
            DibImage* image = loadDibImage((kSuite + "/" + file).c_str());
            // A picture together with a box fails here, and so does a null result without one.
            EXPECT_EQ(script::boxes().size(), image ? 0u : 1u) << file;
            if (image != nullptr) {
                EXPECT_GT(image->width, 0) << file;
                EXPECT_GT(image->height, 0) << file;
            }
            freeDibImage(image);
            // An unlisted file does not end the loop, so one run prints them all. The opposite
            // case, a row whose file is not on disk, goes unnoticed here.
            if (listed.count(file) == 0) {
                ++unlisted;
                std::printf("not in the table of expected results: %s\n", file.c_str());
            }
        }
    }
    EXPECT_EQ(unlisted, 0) << "files of the suite missing from kSuiteCases";
}

} // namespace
