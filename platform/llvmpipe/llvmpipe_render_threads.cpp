// The render threads of Mesa's software rasteriser, llvmpipe: their number where the user has
// not chosen it, and how many run.
//
// llvmpipe starts one render thread per core it may run on. Every wait for the rasteriser (one
// a frame in the cube-map pass, one at the buffer swap) wakes all of them and makes them meet,
// whether they have tiles to draw or not; the pass has only six or twenty-four tiles, so on a
// machine of many cores its wait costs more than the threads save it. The main view has one
// tile per 64 x 64 pixels, and the larger the window, the more threads it keeps busy. So the
// number follows the cores and the size the window can reach, the screen's: a window of
// 800 x 600 is the program's start, a maximised one fills the screen (bench/README.md has the
// figures behind the rule).
// The number is read from LP_NUM_THREADS, by llvmpipe alone: no other Mesa driver and no
// vendor's driver looks at it, so setting it changes nothing elsewhere. llvmpipe reads it once,
// when the GL library first opens the display, which SDL does while it makes the first window
// with an OpenGL visual, before any context exists; so it is set once video has started and
// told the screen's size, before the first window. A value the user has set, whatever it is,
// stays as it is.
#include "platform/llvmpipe/llvmpipe_render_threads.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace llvmpipe {

int usableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        return CPU_COUNT(&set);
    }
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<int>(online) : 1;
}

// One thread per core, but no fewer than four, and no more than six on a screen of up to
// 1280 x 1024 pixels or eight on a larger one. Measured with envmap_bench over window sizes
// from 800 x 600 to 2560 x 1440 (bench/README.md): on 15 cores at 1920 x 1080 eight drew 1.08 to
// 1.18 times as fast as six, as fast as ten or fifteen, at 2560 x 1440 1.4 times, and at 800 x 600
// no slower than six; so a window of 800 x 600 on a large screen loses nothing, a maximised one
// gains. On 2 and 4 cores, under the load of other builds, the other numbers came out between
// 0.6 and 1.9 times four round by round, with medians about 1, and four stays.
int renderThreadsFor(int cores, int screenWidth, int screenHeight) {
    constexpr int kFewestThreads = 4;
    constexpr int kMostThreads = 6;
    constexpr int kMostThreadsOnALargeScreen = 8;
    constexpr long long kLargestSmallScreen = 1280LL * 1024;
    const long long screenPixels = static_cast<long long>(std::max(screenWidth, 0)) *
                                   static_cast<long long>(std::max(screenHeight, 0));
    const int most = screenPixels > kLargestSmallScreen ? kMostThreadsOnALargeScreen : kMostThreads;
    return std::clamp(cores, kFewestThreads, most);
}

void chooseRenderThreads(int screenWidth, int screenHeight) {
    if (std::getenv("LP_NUM_THREADS") != nullptr) {
        return;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d",
                  renderThreadsFor(usableCores(), screenWidth, screenHeight));
    setenv("LP_NUM_THREADS", count, 0);
}

// llvmpipe names its render threads llvmpipe-0, llvmpipe-1, ...
int runningRenderThreads() {
    int count = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name.rfind("llvmpipe-", 0) == 0 ? 1 : 0;
    }
    return count;
}

} // namespace llvmpipe
