// envmap_bench_<config>: measures one program's settings in the program's own window and
// rendering context, with the real clock, and prints its record as one line of JSON. Built once
// per program from the same scene objects as the program; envmap_bench runs one per setting.
//
//   envmap_bench_64 [--frames N] [--warmup N] [--size WxH] [--dir DIR]
//                   [--without skip-unseen,side-by-side,read-back] [--screenshot FILE]
#include "app/app_window.h"
#include "bench/alloc_counter.h"
#include "bench/bench_options.h"
#include "bench/bench_record.h"
#include "platform/gl.h"
#include "platform/leak_check.h"
#include "platform/llvmpipe/llvmpipe_render_threads.h"
#include "platform/platform.h"
#include "scene/build_settings.h"
#include "scene/face_transfer.h"
#include "scene/frame_state.h"
#include "scene/render_scene.h"
#include "scene/scene.h"
#include "scene/update_cube_map.h"
#include "textures/scene_pictures.h"
#include "tools/picture_io/back_buffer.h"
#include "tools/picture_io/png_file.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsBetween(Clock::time_point start, Clock::time_point end) {
    return std::chrono::duration<double, std::milli>(end - start).count();
}

// Set by the start-up marks of createAppWindow, while it runs.
Clock::time_point g_contextRequested;
Clock::time_point g_initStarted;
Clock::time_point g_initEnded;

void takeStartUpTime(StartUpMark mark) {
    const Clock::time_point now = Clock::now();
    switch (mark) {
    case StartUpMark::contextRequested:
        g_contextRequested = now;
        break;
    case StartUpMark::rendererStarting:
        g_initStarted = now;
        break;
    case StartUpMark::rendererReady:
        g_initEnded = now;
        break;
    }
}

const char* const kConfigName = ENVMAP_BENCH_CONFIG;

enum class Way { full, mainView, updatePass };
constexpr Way kWays[3] = {Way::full, Way::mainView, Way::updatePass};

void draw(Way way) {
    switch (way) {
    case Way::full:
        renderScene();
        break;
    case Way::mainView:
        drawMainView();
        break;
    case Way::updatePass:
        refreshCubeMapOfFrame();
        break;
    }
}

struct Samples {
    std::vector<double> drawMs; // drawing up to glFinish
    double loopMs = 0.0;        // all frames, message pump and swap included
    std::uint64_t allocsRender = 0;
    std::uint64_t allocsSwap = 0;
    std::uint64_t allocsMessages = 0;
};

bool g_quit = false;

// The main loop's part of a frame: whatever the window has to say first.
void pumpMessages() {
    MSG message{};
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            g_quit = true;
            continue;
        }
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

// One frame as the main loop runs it, with glFinish before each time is taken.
void runFrame(Way way, Samples* samples) {
    const Clock::time_point start = Clock::now();
    const std::uint64_t beforeMessages = bench::allocationCount();
    pumpMessages();
    const std::uint64_t beforeDraw = bench::allocationCount();
    const Clock::time_point drawStart = Clock::now();
    draw(way);
    glFinish();
    const Clock::time_point drawEnd = Clock::now();
    const std::uint64_t beforeSwap = bench::allocationCount();
    SwapBuffers(g_hDC);
    glFinish();
    const Clock::time_point end = Clock::now();
    const std::uint64_t afterSwap = bench::allocationCount();
    if (samples != nullptr) {
        samples->drawMs.push_back(millisecondsBetween(drawStart, drawEnd));
        samples->loopMs += millisecondsBetween(start, end);
        samples->allocsMessages += beforeDraw - beforeMessages;
        samples->allocsRender += beforeSwap - beforeDraw;
        samples->allocsSwap += afterSwap - beforeSwap;
    }
}

bench::FrameTimes summarise(Samples& samples) {
    bench::FrameTimes times;
    const double frames = static_cast<double>(samples.drawMs.size());
    times.fps = samples.loopMs > 0.0 ? 1000.0 * frames / samples.loopMs : 0.0;
    times.medianMs = bench::percentile(samples.drawMs, 0.5);
    times.p95Ms = bench::percentile(samples.drawMs, 0.95);
    return times;
}

double perFrame(std::uint64_t count, const Samples& samples) {
    if (!bench::allocationsCounted()) {
        return -1.0;
    }
    return static_cast<double>(count) / static_cast<double>(samples.drawMs.size());
}

// The ways of drawing take turns in short blocks, so that a slow spell of the machine falls on
// all three alike and their ratios hold.
constexpr int kBlockFrames = 10;

void measure(const bench::Options& options, bench::Record* record) {
    Samples samples[3];
    for (int done = 0; done < options.frames && !g_quit; done += kBlockFrames) {
        const int block = std::min(kBlockFrames, options.frames - done);
        for (int w = 0; w < 3; ++w) {
            for (int i = 0; i < block; ++i) {
                runFrame(kWays[w], &samples[w]);
            }
        }
    }
    record->full = summarise(samples[0]);
    record->mainView = summarise(samples[1]);
    record->updatePass = summarise(samples[2]);
    record->allocsRender = perFrame(samples[0].allocsRender, samples[0]);
    record->allocsSwap = perFrame(samples[0].allocsSwap, samples[0]);
    record->allocsMessages = perFrame(samples[0].allocsMessages, samples[0]);
}

// Whose allocations they are, in full frames after the measured ones: the stack walk at every
// allocation would weigh on the times.
constexpr int kAttributedFrames = 20;

void attributeAllocations(bench::Record* record) {
    if (!bench::allocationsCounted()) {
        record->allocsOwn = -1.0;
        record->allocsDependencies = -1.0;
        return;
    }
    bench::setAttribution(true);
    const std::uint64_t allBefore = bench::allocationCount();
    const std::uint64_t ownBefore = bench::ownAllocationCount();
    for (int i = 0; i < kAttributedFrames; ++i) {
        runFrame(Way::full, nullptr);
    }
    const std::uint64_t own = bench::ownAllocationCount() - ownBefore;
    const std::uint64_t all = bench::allocationCount() - allBefore;
    bench::setAttribution(false);
    record->allocsOwn = static_cast<double>(own) / kAttributedFrames;
    record->allocsDependencies = static_cast<double>(all - own) / kAttributedFrames;
}

void warmUp(const bench::Options& options, bench::Record* record) {
    // The very first frame also pays for what the driver builds on first use.
    const Clock::time_point start = Clock::now();
    renderScene();
    glFinish();
    record->firstFrameMs = millisecondsBetween(start, Clock::now());
    SwapBuffers(g_hDC);
    for (Way way : kWays) {
        for (int i = 0; i < options.warmup; ++i) {
            runFrame(way, nullptr);
        }
    }
}

int saveScreenshot(const bench::Options& options) {
    for (int i = 1; i < options.frames; ++i) {
        runFrame(Way::full, nullptr);
    }
    pumpMessages();
    renderScene();
    glFinish();
    std::string error;
    if (!picture_io::writePng(options.screenshot,
                              picture_io::readBackBuffer(g_sceneWidth, g_sceneHeight), &error)) {
        std::fprintf(stderr, "envmap_bench: cannot write %s: %s\n", options.screenshot.c_str(),
                     error.c_str());
        return 1;
    }
    return 0;
}

// The images are read from ./data as by the programs; a missing one would stop start-up at a
// message box, which nobody answers here.
bool dataPresent() {
    for (const char* file : kScenePicturePaths) {
        if (!std::filesystem::exists(file)) {
            std::fprintf(stderr, "envmap_bench: %s missing in %s\n", file,
                         std::filesystem::current_path().c_str());
            return false;
        }
    }
    return true;
}

void leaveOut(const std::vector<std::string>& savings) {
    for (const std::string& saving : savings) {
        if (saving == "skip-unseen") {
            g_skipUnseenDraws = false;
        } else if (saving == "side-by-side") {
            g_facesSideBySide = false;
        } else if (saving == "read-back") {
            g_faceTransfer = FaceTransfer::copy;
        }
    }
}

std::string joined(const std::vector<std::string>& names) {
    std::string list;
    for (const std::string& name : names) {
        list += (list.empty() ? "" : ",") + name;
    }
    return list;
}

std::string glText(GLenum name) {
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

} // namespace

int main(int argc, char** argv) {
    bench::Options options;
    std::string error;
    if (!bench::parseOptions(argc, argv, false, &options, &error)) {
        std::fprintf(stderr, "envmap_bench_%s: %s\n", kConfigName, error.c_str());
        return 2;
    }
    if (options.help) {
        std::printf("usage: envmap_bench_%s [--frames N] [--warmup N] [--size WxH] [--dir DIR]\n"
                    "       [--without skip-unseen,side-by-side,read-back] [--screenshot FILE]\n"
                    "envmap_bench starts this runner; its --help tells what the options do\n",
                    kConfigName);
        return 0;
    }
    if (!options.screenshot.empty()) {
        options.screenshot = std::filesystem::absolute(options.screenshot).string();
    }
    if (chdir(options.dir.c_str()) != 0) {
        std::perror(options.dir.c_str());
        return 1;
    }
    if (!dataPresent()) {
        return 1;
    }
    // No glutInit here: initRenderer readies GLUT itself, and its cost belongs to start-up.
    g_startUpMark = takeStartUpTime;
    if (!createAppWindow(kWindowTitle, options.width, options.height, 32, false)) {
        std::fprintf(stderr, "envmap_bench_%s: no window or context\n", kConfigName);
        return 1;
    }
    // After start-up, which chooses the way the faces are taken.
    leaveOut(options.without);

    int result = 0;
    if (!options.screenshot.empty()) {
        result = saveScreenshot(options);
    } else {
        bench::Record record;
        record.config = kConfigName;
        record.faceSize = CUBE_FACE_SIZE;
        record.sphereSegments = SPHERE_SEGMENTS;
        record.width = g_sceneWidth;
        record.height = g_sceneHeight;
        record.frames = options.frames;
        record.warmup = options.warmup;
        record.renderer = glText(GL_RENDERER);
        record.glVersion = glText(GL_VERSION);
        record.renderThreads = llvmpipe::runningRenderThreads();
        record.without = joined(options.without);
        record.faceTransfer = g_faceTransfer == FaceTransfer::readBack ? "read-back" : "copy";
        record.startupMs = millisecondsBetween(g_contextRequested, g_initEnded);
        record.initMs = millisecondsBetween(g_initStarted, g_initEnded);
        warmUp(options, &record);
        measure(options, &record);
        attributeAllocations(&record);
        if (g_quit) {
            std::fprintf(stderr, "envmap_bench_%s: the window was closed\n", kConfigName);
            result = 1;
        } else {
            std::printf("%s\n", bench::toJson(record).c_str());
        }
    }
    destroyAppWindow();
    checkLeaksWhileLibrariesAreLoaded();
    return result;
}
