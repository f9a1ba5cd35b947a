// envmap_bench as a user runs it, briefly: every setting measured in its own runner, the
// records complete, the program's own code allocating nothing per frame, and the screenshot
// mode. Times are not judged here; that is what the benchmark is for.
#include "bench/bench_record.h"
#include "tools/picture_io/png_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

struct BenchRun {
    int status = -1;
    std::string output;
};

BenchRun runBench(const std::string& arguments) {
    const std::string command =
        std::string(ENVMAP_BENCH_PATH) + " --dir " + ENVMAP_DATA_PARENT + " " + arguments;
    BenchRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    char buffer[4096];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        run.output.append(buffer, count);
    }
    run.status = pclose(pipe);
    return run;
}

// The record lines of --json output, in order.
std::vector<bench::Record> recordsOf(const std::string& output) {
    std::vector<bench::Record> records;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) {
            end = output.size();
        }
        std::string line = output.substr(start, end - start);
        start = end + 1;
        if (line.rfind("  {", 0) != 0) {
            continue;
        }
        if (line.back() == ',') {
            line.pop_back();
        }
        bench::Record record;
        if (bench::fromJson(line, &record)) {
            records.push_back(record);
        }
    }
    return records;
}

// No display needed: the usage goes to standard output and nothing is started.
TEST(BenchProgramHelpTest, PrintsTheUsage) {
    const BenchRun run = runBench("--frames 5 --help");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.rfind("usage: envmap_bench ", 0), 0u) << run.output;
    EXPECT_NE(run.output.find("--screenshot FILE"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("ms per frame"), std::string::npos) << "it measured: " << run.output;
}

class BenchProgramTest : public testing::Test {
  protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no display: run under xvfb-run";
        }
    }
};

TEST_F(BenchProgramTest, MeasuresEverySetting) {
    const BenchRun run = runBench("--frames 3 --warmup 1 --json");
    ASSERT_EQ(run.status, 0) << run.output;
    const std::vector<bench::Record> records = recordsOf(run.output);
    ASSERT_EQ(records.size(), 3u) << run.output;
    struct Setting {
        const char* config;
        int faceSize;
        int sphereSegments;
    };
    const Setting settings[3] = {{"faces", 64, 24}, {"64", 64, 24}, {"128", 128, 32}};
    for (int i = 0; i < 3; ++i) {
        const bench::Record& r = records[i];
        SCOPED_TRACE(r.config);
        EXPECT_EQ(r.config, settings[i].config);
        EXPECT_EQ(r.faceSize, settings[i].faceSize);
        EXPECT_EQ(r.sphereSegments, settings[i].sphereSegments);
        EXPECT_EQ(r.width, 800);
        EXPECT_EQ(r.height, 600);
        EXPECT_EQ(r.frames, 3);
        for (const bench::FrameTimes* times : {&r.full, &r.mainView, &r.updatePass}) {
            EXPECT_GT(times->fps, 0.0);
            EXPECT_GT(times->medianMs, 0.0);
            EXPECT_GE(times->p95Ms, times->medianMs);
        }
        EXPECT_GT(r.startupMs, 0.0);
        EXPECT_GE(r.startupMs, r.initMs);
        EXPECT_GT(r.firstFrameMs, 0.0);
        // Negative where the hook is not built in (sanitizer builds).
        if (r.allocsOwn >= 0.0) {
            EXPECT_EQ(r.allocsOwn, 0.0) << "the renderer allocates in steady state";
            EXPECT_GE(r.allocsDependencies, 0.0);
        }
    }
}

// The record says how the update pass took its faces: by the read-back that the program
// chooses on llvmpipe, or by copies where --without read-back asks for them.
TEST_F(BenchProgramTest, SaysHowTheFacesWereTakenAndOffersTheCopies) {
    for (const bool copies : {false, true}) {
        SCOPED_TRACE(copies ? "--without read-back" : "the program's choice");
        const BenchRun run = runBench(std::string("--configs 64 --frames 2 --warmup 0 --json") +
                                      (copies ? " --without read-back" : ""));
        ASSERT_EQ(run.status, 0) << run.output;
        const std::vector<bench::Record> records = recordsOf(run.output);
        ASSERT_EQ(records.size(), 1u) << run.output;
        const bench::Record& r = records[0];
        if (copies) {
            EXPECT_EQ(r.faceTransfer, "copy");
            EXPECT_EQ(r.without, "read-back");
        } else if (r.renderer.find("llvmpipe") != std::string::npos) {
            EXPECT_EQ(r.faceTransfer, "read-back");
        }
    }
}

TEST_F(BenchProgramTest, SavesTheLastFrameOfEachSetting) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("envmap_bench_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::string shot = (folder / "shot.png").string();
    const BenchRun run =
        runBench("--configs 64,128 --frames 2 --size 320x240 --screenshot " + shot);
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* config : {"64", "128"}) {
        SCOPED_TRACE(config);
        picture_io::RgbPicture picture;
        std::string error;
        ASSERT_TRUE(picture_io::readPng(
            (folder / (std::string("shot_") + config + ".png")).string(), &picture, &error))
            << error;
        EXPECT_EQ(picture.width, 320);
        EXPECT_EQ(picture.height, 240);
        // The scene, not an empty buffer: the skybox alone has many colours.
        bool varied = false;
        for (std::size_t i = 3; i < picture.rgb.size() && !varied; ++i) {
            varied = picture.rgb[i] != picture.rgb[i % 3];
        }
        EXPECT_TRUE(varied);
    }
    std::filesystem::remove_all(folder);
}

} // namespace
