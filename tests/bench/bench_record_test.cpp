// The runner hands its record to envmap_bench as one line of JSON, and envmap_bench hands its
// options on to the runner: both ends must read what the other writes.
#include "bench/bench_options.h"
#include "bench/bench_record.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every field a different value, so that a field read into the wrong place shows.
bench::Record distinctRecord() {
    bench::Record r;
    r.config = "128";
    r.faceSize = 128;
    r.sphereSegments = 32;
    r.width = 640;
    r.height = 480;
    r.frames = 300;
    r.warmup = 30;
    // The quotes and the backslash are there to make toJson escape and fromJson unescape: written
    // raw, the first inner quote would end the string early.
    r.renderer = "llvmpipe \"quoted\" \\ back";
    r.glVersion = "4.5 (Compatibility Profile) Mesa 22.3.6";
    r.renderThreads = 6;
    // The comma belongs to the value, so a reader that splits the line at each comma would cut
    // this field in two.
    r.without = "skip-unseen,side-by-side";
    r.faceTransfer = "read-back";
    // The middle number of each of these three sets is the median, which RatiosOfTheMedians
    // repeats as a literal: change 13.25, 4.5 or 8.125 here and that test must follow.
    r.full = {71.5, 13.25, 16.5};
    r.mainView = {201.25, 4.5, 6.75};
    r.updatePass = {110.5, 8.125, 11.25};
    r.startupMs = 34.5;
    r.initMs = 28.25;
    r.firstFrameMs = 131.75;
    r.allocsRender = 271.5;
    r.allocsSwap = 3.0;
    r.allocsMessages = 0.5;
    r.allocsOwn = 0.0;
    r.allocsDependencies = 274.75;
    return r;
}

// EXPECT_DOUBLE_EQ allows a few units in the last place, no more, so the JSON has to carry nearly
// the full precision of a double. No number occurs in two of the record's sets, so the values
// printed on a failure tell which set it was.
void expectSameTimes(const bench::FrameTimes& a, const bench::FrameTimes& b) {
    EXPECT_DOUBLE_EQ(a.fps, b.fps);
    EXPECT_DOUBLE_EQ(a.medianMs, b.medianMs);
    EXPECT_DOUBLE_EQ(a.p95Ms, b.p95Ms);
}

TEST(BenchRecordTest, ReadsBackWhatItWrites) {
    const bench::Record written = distinctRecord();
    bench::Record read;
    // ASSERT ends the test here, since the fields of a refused line are not worth comparing. A
    // field added to Record needs a value in distinctRecord and a comparison below, or its loss
    // goes unnoticed.
    ASSERT_TRUE(bench::fromJson(bench::toJson(written), &read)) << bench::toJson(written);
    EXPECT_EQ(read.config, written.config);
    EXPECT_EQ(read.faceSize, written.faceSize);
    EXPECT_EQ(read.sphereSegments, written.sphereSegments);
    EXPECT_EQ(read.width, written.width);
    EXPECT_EQ(read.height, written.height);
    EXPECT_EQ(read.frames, written.frames);
    EXPECT_EQ(read.warmup, written.warmup);
    EXPECT_EQ(read.renderer, written.renderer);
    EXPECT_EQ(read.glVersion, written.glVersion);
    EXPECT_EQ(read.renderThreads, written.renderThreads);
    EXPECT_EQ(read.without, written.without);
    EXPECT_EQ(read.faceTransfer, written.faceTransfer);
    expectSameTimes(read.full, written.full);
    expectSameTimes(read.mainView, written.mainView);
    expectSameTimes(read.updatePass, written.updatePass);
    EXPECT_DOUBLE_EQ(read.startupMs, written.startupMs);
    EXPECT_DOUBLE_EQ(read.initMs, written.initMs);
    EXPECT_DOUBLE_EQ(read.firstFrameMs, written.firstFrameMs);
    EXPECT_DOUBLE_EQ(read.allocsRender, written.allocsRender);
    EXPECT_DOUBLE_EQ(read.allocsSwap, written.allocsSwap);
    EXPECT_DOUBLE_EQ(read.allocsMessages, written.allocsMessages);
    EXPECT_DOUBLE_EQ(read.allocsOwn, written.allocsOwn);
    EXPECT_DOUBLE_EQ(read.allocsDependencies, written.allocsDependencies);
}

TEST(BenchRecordTest, RefusesALineWithAFieldMissing) {
    const std::string line = bench::toJson(distinctRecord());
    for (const char* key : {"\"config\":", "\"pass_p95_ms\":", "\"allocs_per_frame_ours\":"}) {
        std::string broken = line;
        // Overwrites the opening quote and the first letter, so "config": becomes "xonfig": and
        // the line is still well-formed JSON of the same length, with only that key unknown. The
        // key must be in the line: after a renaming in toJson, find gives npos and replace throws
        // std::out_of_range.
        broken.replace(broken.find(key), 2, "\"x");
        bench::Record read;
        EXPECT_FALSE(bench::fromJson(broken, &read)) << broken;
    }
    bench::Record read;
    EXPECT_FALSE(bench::fromJson("", &read));
}

TEST(BenchRecordTest, RatiosOfTheMedians) {
    const bench::Record r = distinctRecord();
    EXPECT_DOUBLE_EQ(bench::passShare(r), 8.125 / 13.25);
    EXPECT_DOUBLE_EQ(bench::fullOverMain(r), 13.25 / 4.5);
    // With nothing measured the ratio has to be 0.0; the NaN of 0/0 would fail here, as it equals
    // nothing.
    EXPECT_DOUBLE_EQ(bench::fullOverMain(bench::Record{}), 0.0);
}

// Nearest rank: the smallest sample with at least that fraction of all samples at or below it.
TEST(BenchRecordTest, PercentileByNearestRank) {
    struct Case {
        std::vector<double> samples;
        double fraction;
        double expected;
    };
    // The rank is fraction times count, rounded up. Four samples at 0.5 give rank 2, so 2.0 and
    // not the average 2.5; twenty at 0.95 give rank 19, and at 0.96 they give 19.2, so rank 20. No
    // samples give 0.0. The samples are out of order because percentile cannot count on sorted
    // input.
    const Case cases[] = {
        {{}, 0.5, 0.0},
        {{7.0}, 0.95, 7.0},
        {{3.0, 1.0, 2.0}, 0.5, 2.0},
        {{4.0, 1.0, 3.0, 2.0}, 0.5, 2.0},
        {{5, 1, 9, 3, 7, 2, 8, 4, 10, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.95, 19.0},
        {{5, 1, 9, 3, 7, 2, 8, 4, 10, 6, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.96, 20.0},
    };
    for (const Case& c : cases) {
        std::vector<double> samples = c.samples;
        EXPECT_DOUBLE_EQ(bench::percentile(samples, c.fraction), c.expected)
            << c.samples.size() << " samples, fraction " << c.fraction;
    }
}

// Calls parseOptions as main would, with driver true for envmap_bench's reading and false for the
// runner's. The words are a copy that dies on return, so options must not keep pointers into argv.
// Unlike main's, this argv has no null pointer at its end: the count alone bounds it.
bool parse(std::vector<std::string> words, bool driver, bench::Options* options,
           std::string* error) {
    // The name goes in before any pointer is taken, because inserting moves the strings and would
    // leave earlier pointers stale.
    words.insert(words.begin(), "envmap_bench");
    std::vector<char*> argv;
    // By reference: data() of a loop copy would dangle after each round.
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    return bench::parseOptions(static_cast<int>(argv.size()), argv.data(), driver, options, error);
}

TEST(BenchOptionsTest, ReadsEveryOption) {
    bench::Options options;
    std::string error;
    ASSERT_TRUE(parse({"--configs", "envmap_128,faces", "--frames", "12", "--warmup", "0", "--size",
                       "640x480", "--dir", "/tmp/d", "--json", "--screenshot", "s.png", "--without",
                       "side-by-side,read-back,skip-unseen"},
                      true, &options, &error))
        << error;
    // The prefix is dropped: envmap_128 and 128 name the same setting.
    EXPECT_EQ(options.configs, (std::vector<std::string>{"128", "faces"}));
    EXPECT_EQ(options.frames, 12);
    EXPECT_EQ(options.warmup, 0);
    EXPECT_EQ(options.width, 640);
    EXPECT_EQ(options.height, 480);
    EXPECT_EQ(options.dir, "/tmp/d");
    EXPECT_TRUE(options.json);
    EXPECT_EQ(options.screenshot, "s.png");
    EXPECT_EQ(options.without,
              (std::vector<std::string>{"side-by-side", "read-back", "skip-unseen"}));

    // What envmap_bench passes on, the runner reads back the same.
    std::vector<std::string> passed = bench::runnerArguments(options);
    bench::Options runner;
    // This also shows that runnerArguments leaves out --json and --configs, both set above: the
    // runner refuses them.
    ASSERT_TRUE(parse(passed, false, &runner, &error)) << error;
    EXPECT_EQ(runner.frames, 12);
    EXPECT_EQ(runner.warmup, 0);
    EXPECT_EQ(runner.width, 640);
    EXPECT_EQ(runner.height, 480);
    EXPECT_EQ(runner.dir, "/tmp/d");
    EXPECT_EQ(runner.without, options.without);
}

TEST(BenchOptionsTest, AllThreeSettingsUnlessTold) {
    bench::Options options;
    std::string error;
    ASSERT_TRUE(parse({}, true, &options, &error));
    EXPECT_EQ(options.configs, (std::vector<std::string>{"faces", "64", "128"}));
    EXPECT_EQ(options.frames, 300);
    EXPECT_EQ(options.width, 800);
    EXPECT_EQ(options.height, 600);
    EXPECT_FALSE(options.json);
    EXPECT_TRUE(options.without.empty());
    // Eight words are four options with a value each: frames, warmup, size and dir.
    EXPECT_EQ(bench::runnerArguments(options).size(), 8u) << "no --without unless given";
}

// --help wins wherever it stands, even before something that would be refused.
TEST(BenchOptionsTest, HelpEndsTheReading) {
    const std::vector<std::vector<std::string>> lines = {
        {"--help"}, {"-h"}, {"--frames", "5", "--help"}, {"--help", "--fast"}, {"-h", "--frames"},
    };
    for (bool driver : {true, false}) {
        for (const auto& line : lines) {
            bench::Options options;
            std::string error;
            // Asking for help counts as success, so a caller has to look at options.help before it
            // starts any work. In the last two lines, what follows the help word would be refused
            // without it.
            EXPECT_TRUE(parse(line, driver, &options, &error)) << line[0] << ": " << error;
            EXPECT_TRUE(options.help) << line[0];
        }
    }
    bench::Options options;
    std::string error;
    ASSERT_TRUE(parse({"--frames", "5"}, true, &options, &error));
    EXPECT_FALSE(options.help);
}

TEST(BenchOptionsTest, RefusesWhatItDoesNotUnderstand) {
    // Numbers must use up their whole word, so 12x and 800x600x fail; 0x600 is a width of zero. A
    // trailing comma leaves an empty name, which is refused like an unknown one. A good option
    // first, as in --json --frames, does not save the line.
    const std::vector<std::vector<std::string>> lines = {
        {"--frames"},
        {"--frames", "0"},
        {"--frames", "12x"},
        {"--warmup", "-1"},
        {"--size", "800"},
        {"--size", "800x600x"},
        {"--size", "0x600"},
        {"--configs", "65"},
        {"--configs", "64,"},
        {"--configs", ""},
        {"--fast"},
        {"--json", "--frames"},
        {"--without", "cull"}, // the name before it said what it skips
        {"--without", ""},
        {"--without", "skip-unseen,"},
    };
    for (const auto& line : lines) {
        bench::Options options;
        std::string error;
        EXPECT_FALSE(parse(line, true, &options, &error)) << line[0];
        EXPECT_FALSE(error.empty());
    }
    // The runner takes neither of envmap_bench's own options.
    for (const auto& line :
         std::vector<std::vector<std::string>>{{"--json"}, {"--configs", "64"}}) {
        bench::Options options;
        std::string error;
        // Both lines are good ones for envmap_bench, so the refusal can come only from driver
        // being false.
        EXPECT_FALSE(parse(line, false, &options, &error)) << line[0];
    }
}

} // namespace
