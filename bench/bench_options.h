// The command line of envmap_bench and of the per-settings runners it starts.
#pragma once

#include <string>
#include <vector>

namespace bench {

struct Options {
    int frames = 300; // measured frames of each way of drawing, or frames before a screenshot
    int warmup = 30;  // frames of each way before the measurement
    int width = 800;
    int height = 600;
    std::string dir = ".";            // the working folder, which holds data/
    std::string screenshot;           // a PNG of the last frame instead of a measurement
    std::vector<std::string> configs; // envmap_bench only: faces, 64, 128
    // Savings of the update pass to leave out, to measure what each brings: "skip-unseen" (skip
    // the draws a face cannot see), "side-by-side" (draw the six faces side by side first) and
    // "read-back" (take the faces by one read-back instead of a copy each, where the program
    // chose it).
    std::vector<std::string> without;
    bool json = false; // envmap_bench only
    bool help = false; // --help or -h: the usage, and nothing else
};

extern const char* const kUsage;
// The three programs' settings, in table order.
extern const char* const kConfigs[3];
// The savings that --without takes.
extern const char* const kSavings[3];

// The runner's options, and with `driver` also --configs and --json. False with a message in
// *error for anything it does not understand; --help ends the reading wherever it stands.
bool parseOptions(int argc, char** argv, bool driver, Options* options, std::string* error);
// What envmap_bench passes on to every runner.
std::vector<std::string> runnerArguments(const Options& options);

} // namespace bench
