// What one run of a program's settings measures, and the one-line JSON form in which the
// per-settings runner hands it to envmap_bench.
#pragma once

#include <string>
#include <vector>

namespace bench {

// Frame times of one way of drawing: every sample is the work of one frame up to glFinish.
struct FrameTimes {
    double fps = 0.0;      // frames per second of the whole loop, buffer swap included
    double medianMs = 0.0; // drawing up to glFinish, median
    double p95Ms = 0.0;    // and 95th percentile
};

struct Record {
    std::string config; // faces, 64, 128
    int faceSize = 0;
    int sphereSegments = 0;
    int width = 0;
    int height = 0;
    int frames = 0; // measured frames of each way of drawing
    int warmup = 0;
    std::string renderer; // GL_RENDERER
    std::string glVersion;
    int renderThreads = 0;    // llvmpipe's render threads in the runner, 0 with another renderer
    std::string without;      // the savings of the update pass left out, comma-separated
    std::string faceTransfer; // how the update pass took its faces: "read-back" or "copy"

    FrameTimes full;       // renderScene: the update pass and the main view
    FrameTimes mainView;   // the main view alone
    FrameTimes updatePass; // the update pass alone

    double startupMs = 0.0;    // context created to the end of initRenderer
    double initMs = 0.0;       // initRenderer alone
    double firstFrameMs = 0.0; // the first renderScene, up to glFinish

    // Heap allocations per frame of the full frame in steady state, every thread and library
    // counted; negative where the counting hook is not built in (sanitizer builds).
    double allocsRender = 0.0;   // renderScene up to glFinish
    double allocsSwap = 0.0;     // the buffer swap
    double allocsMessages = 0.0; // the message pump between frames
    // The same per whole frame, split by whose code asked (see alloc_counter.h).
    double allocsOwn = 0.0;
    double allocsDependencies = 0.0;
};

// Share of a full frame that the update pass alone costs (medians).
double passShare(const Record& record);
// The full frame over the main view alone (medians).
double fullOverMain(const Record& record);

std::string toJson(const Record& record);
// False when a field is missing or malformed.
bool fromJson(const std::string& line, Record* record);

// Median and 95th percentile of samples (sorted in place).
double percentile(std::vector<double>& samples, double fraction);

} // namespace bench
