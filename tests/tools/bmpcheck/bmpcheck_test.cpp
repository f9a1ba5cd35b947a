// bmpcheck run as a user runs it: its lines, its exit status, its PPM output.
#include "tests/textures/dib_test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

using namespace dibtest;

namespace {

struct ToolRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string asText(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// addressSpaceKb, when not 0, limits the run's address space (RLIMIT_AS) to that many KiB;
// standardOutput, when given, is where the run's standard output goes instead (out stays empty).
ToolRun runBmpcheck(const std::vector<std::string>& args, long addressSpaceKb = 0,
                    const std::string& standardOutput = "") {
    const std::string prefix = ::testing::TempDir() + "bmpcheck_" + std::to_string(getpid());
    std::string command = std::string("'") + BMPCHECK_PATH + "'";
    if (addressSpaceKb != 0) {
        command = "ulimit -v " + std::to_string(addressSpaceKb) + "; exec " + command;
    }
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    const std::string out = standardOutput.empty() ? prefix + ".out" : standardOutput;
    std::remove((prefix + ".out").c_str());
    command += " >'" + out + "' 2>'" + prefix + ".err'";
    ToolRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = asText(readFileBytes(prefix + ".out"));
    run.err = asText(readFileBytes(prefix + ".err"));
    return run;
}

Bytes picture24(int width, int height) {
    BmpFields f;
    f.width = width;
    f.height = height;
    const int stride = (width * 3 + 3) / 4 * 4;
    f.pixelData.assign(static_cast<std::size_t>(stride) * std::abs(height), 0x40);
    return makeBmp(f);
}

TEST(Bmpcheck, PrintsTheSizeOfEachAcceptedFile) {
    const std::string a = writeTempFile("ok4x2.bmp", picture24(4, 2));
    const std::string b = writeTempFile("ok8x1.bmp", picture24(8, 1));
    const ToolRun run = runBmpcheck({a, b});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, a + ": 4x2\n" + b + ": 8x1\n");
    EXPECT_EQ(run.err, "");
}

TEST(Bmpcheck, WarnsAboutOddWidthsAndTopDownFiles) {
    const std::string odd = writeTempFile("odd.bmp", picture24(5, 2));
    const std::string topDown = writeTempFile("topdown.bmp", picture24(4, -2));
    const std::string both = writeTempFile("both.bmp", picture24(3, -1));
    const ToolRun run = runBmpcheck({odd, topDown, both});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, odd + ": 5x2, warning: width not a multiple of 4\n" + topDown +
                           ": 4x2, warning: stored top-down\n" + both +
                           ": 3x1, warning: width not a multiple of 4, warning: stored top-down\n");
}

TEST(Bmpcheck, RejectedFilesGetTheLoadersTextAndExitStatus1) {
    const std::string good = writeTempFile("good.bmp", picture24(4, 1));
    Bytes v4 = picture24(4, 1);
    putU32(v4, 14, 108);
    const std::string unknown = writeTempFile("v4.bmp", v4);
    Bytes cut = picture24(4, 1);
    cut.pop_back();
    const std::string truncated = writeTempFile("cut.bmp", cut);
    const std::string missing = ::testing::TempDir() + "no_such_picture.bmp";
    const ToolRun run = runBmpcheck({good, unknown, truncated, missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, good + ": 4x1\n" + unknown + ": rejected: Unknown DIB file format.\n" +
                           truncated + ": rejected: Image file conversion error.\n" + missing +
                           ": rejected: Failed to open DIB file " + missing + ".\n");
    // The loader's message boxes, one per rejected file, on standard error.
    EXPECT_EQ(run.err, "Error: Unknown DIB file format.\nError: Image file conversion error.\n"
                       "Error: Failed to open DIB file " +
                           missing + ".\n");
}

TEST(Bmpcheck, WritesThePictureAsPpmTopRowFirst) {
    BmpFields f; // bottom row red, green; top row blue, white
    f.width = 2;
    f.height = 2;
    f.pixelData = {0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0x00, 0x00,
                   0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00};
    const std::string in = writeTempFile("ppm_in.bmp", makeBmp(f));
    const std::string out =
        ::testing::TempDir() + "bmpcheck_out_" + std::to_string(getpid()) + ".ppm";
    const ToolRun run = runBmpcheck({"--ppm", out, in});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, in + ": 2x2, warning: width not a multiple of 4\n");
    const std::string expected = std::string("P6\n# written by bmpcheck\n2 2\n255\n") +
                                 std::string("\x00\x00\xFF\xFF\xFF\xFF", 6) +
                                 std::string("\xFF\x00\x00\x00\xFF\x00", 6);
    EXPECT_EQ(asText(readFileBytes(out)), expected);
    std::remove(out.c_str());
}

// "bmpcheck --ppm skybox1.bmp skybox2.bmp", from a user who meant to check two files, once
// overwrote skybox1.bmp. A file that is there already is written over only when it is a PPM
// that bmpcheck wrote.
TEST(Bmpcheck, WritesOverNoFileButItsOwnPpm) {
    const std::string picture = writeTempFile("keep.bmp", picture24(4, 2));
    const Bytes pictureBytes = readFileBytes(picture);
    const std::string notes = writeTempFile("notes.ppm", {'n', 'o', 't', 'e', 's', '\n'});
    const std::string otherPpm = writeTempFile(
        "other.ppm", {'P', '6', '\n', '1', ' ', '1', '\n', '2', '5', '5', '\n', 1, 2, 3});
    const std::string input = writeTempFile("input.bmp", picture24(8, 1));
    for (const std::string& target : {picture, notes, otherPpm}) {
        SCOPED_TRACE(target);
        const Bytes before = readFileBytes(target);
        const ToolRun run = runBmpcheck({"--ppm", target, input});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("bmpcheck: " + target + " is not a PPM that bmpcheck wrote"),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(readFileBytes(target) == before);
    }
    EXPECT_TRUE(readFileBytes(picture) == pictureBytes);

    const std::string own = ::testing::TempDir() + "own_" + std::to_string(getpid()) + ".ppm";
    std::remove(own.c_str());
    ASSERT_EQ(runBmpcheck({"--ppm", own, picture}).status, 0);
    const ToolRun again = runBmpcheck({"--ppm", own, input});
    EXPECT_EQ(again.status, 0) << again.err;
    const std::string text = asText(readFileBytes(own));
    EXPECT_EQ(text.substr(0, text.find("255\n")), "P6\n# written by bmpcheck\n8 1\n");
    std::remove(own.c_str());
}

// A write that fails, to standard output or to the PPM, is an error with a message.
TEST(Bmpcheck, AFailedWriteIsAnError) {
    const std::string good = writeTempFile("full.bmp", picture24(4, 1));
    const std::string ppm = ::testing::TempDir() + "full_" + std::to_string(getpid()) + ".ppm";
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string standardOutput;
        const char* message;
    } cases[] = {
        {"its line", {good}, "/dev/full", "bmpcheck: cannot write standard output"},
        {"the usage", {"--help"}, "/dev/full", "bmpcheck: cannot write standard output"},
        {"the line with a PPM",
         {"--ppm", ppm, good},
         "/dev/full",
         "bmpcheck: cannot write standard output"},
        {"the PPM", {"--ppm", "/dev/full", good}, "", "bmpcheck: cannot write /dev/full"},
        {"the PPM in no folder",
         {"--ppm", ::testing::TempDir() + "no/such/folder.ppm", good},
         "",
         "bmpcheck: cannot write"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runBmpcheck(c.args, 0, c.standardOutput);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    std::remove(ppm.c_str());
}

TEST(Bmpcheck, WritesNoPpmForARejectedFile) {
    const std::string out =
        ::testing::TempDir() + "bmpcheck_none_" + std::to_string(getpid()) + ".ppm";
    std::remove(out.c_str());
    const std::string missing = ::testing::TempDir() + "no_such_picture.bmp";
    const ToolRun run = runBmpcheck({"--ppm", out, missing});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(access(out.c_str(), F_OK), -1);
}

// bmpcheck agrees with the loader about the longest edge: a picture 2^26 pixels wide in a
// file of 527 KB is refused as the demo refuses it, one of 16384 is accepted.
TEST(Bmpcheck, RejectsAnEdgeLongerThanTheLoaderTakes) {
    const std::string wide = writeTempFile("wide.bmp", rle8FullRuns(std::int32_t{1} << 26, 1));
    const std::string edge = writeTempFile("edge.bmp", rle8FullRuns(kDibMaxEdge, 1));
    const ToolRun run = runBmpcheck({wide, edge});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, wide + ": rejected: Out of memory.\n" + edge + ": 16384x1\n");
    EXPECT_EQ(run.err, "Error: Out of memory.\n");
}

// A file and what it declares cost no more than the picture: in 64 MiB of address space a
// 4 GB file with an unknown header gets its own message, RLE declaring 3 GB of pixels gets
// "Out of memory." and a picture of 40 MB in a file of its size is read. The files are sparse
// and take no disk space.
TEST(Bmpcheck, LargeFilesFitInTheAddressSpaceOfThePictureAlone) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
    const off_t fourGigabytes = off_t{4} << 30;
    Bytes v4 = picture24(4, 1);
    putU32(v4, 14, 108);
    const std::string unknown = writeTempFile("huge_v4.bmp", v4);
    BmpFields f;
    f.width = 3648;
    f.height = 3648;
    const std::string big = writeTempFile("big24.bmp", makeBmp(f));
    const std::string rle = writeTempFile("rle_32768.bmp", rle8FullRuns(32768, 32768));
    const bool sparse = truncate(unknown.c_str(), fourGigabytes) == 0 &&
                        truncate(big.c_str(), 54 + off_t{3648} * 3648 * 3) == 0;
    const ToolRun run = sparse ? runBmpcheck({unknown, rle, big}, 64 * 1024) : ToolRun{};
    std::remove(unknown.c_str());
    std::remove(big.c_str());
    std::remove(rle.c_str());
    if (!sparse) {
        GTEST_SKIP() << "no sparse files in " << ::testing::TempDir();
    }
    EXPECT_EQ(run.out, unknown + ": rejected: Unknown DIB file format.\n" + rle +
                           ": rejected: Out of memory.\n" + big + ": 3648x3648\n");
    EXPECT_EQ(run.status, 1);
}

TEST(Bmpcheck, UsageErrorsExitWithStatus2) {
    const std::string good = writeTempFile("usage.bmp", picture24(4, 1));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--ppm"},
        {"--ppm", "out.ppm"},
        {"--ppm", "out.ppm", good, good},
        {"--frobnicate", good},
    };
    for (const auto& args : cases) {
        const ToolRun run = runBmpcheck(args);
        EXPECT_EQ(run.status, 2) << args.size() << " arguments";
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find("usage: bmpcheck"), std::string::npos);
    }
}

} // namespace
