// The render threads of Mesa's software rasteriser, llvmpipe: their number where the user has
// not chosen it, and how many run.
//
// llvmpipe starts one render thread per core it may run on. Every read out of the back buffer
// (one a frame in the cube-map pass) makes all of them finish their share and meet, so on a
// machine of many cores the pass spends more time in those meetings than the threads save it,
// and fewer threads make the whole frame faster (bench/README.md has the figures behind the
// rule).
// The number is read from LP_NUM_THREADS, by llvmpipe alone: no other Mesa driver and no
// vendor's driver looks at it, so setting it changes nothing elsewhere. llvmpipe reads it once,
// when the GL library first opens the display, which SDL does while it makes the first window
// with an OpenGL visual, before any context exists; so it is set before video starts. A value
// the user has set, whatever it is, stays as it is.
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

// One thread per core, but no fewer than four and no more than six. Measured with envmap_bench
// (bench/README.md), with the update pass reading its faces back once and the skybox drawn
// last: on 2 cores four threads draw up to a quarter faster than two (envmap_128), on 1 core
// as fast as one; on 4 cores four as fast as six; on 8 and 15 cores six a tenth to a sixth faster
// than four, keeping the full frame within 1.4 times the main view (envmap_64), while eight, faster
// still on 15 cores, make the update pass dearer and the full frame 1.44 to 1.47 times it.
int renderThreadsFor(int cores) {
    constexpr int kFewestThreads = 4;
    constexpr int kMostThreads = 6;
    return std::clamp(cores, kFewestThreads, kMostThreads);
}

void chooseRenderThreads() {
    if (std::getenv("LP_NUM_THREADS") != nullptr) {
        return;
    }
    char count[16];
    std::snprintf(count, sizeof count, "%d", renderThreadsFor(usableCores()));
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
