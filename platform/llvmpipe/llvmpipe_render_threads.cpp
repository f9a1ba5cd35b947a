// The render threads of Mesa's software rasteriser, llvmpipe: their number where the user has
// not chosen it, and how many run.
//
// llvmpipe starts one render thread per core it may run on. Every scene it draws (one a frame
// for the cube-map pass, one for the main view) wakes all of them and makes them meet, whether
// they have tiles to draw or not: the pass has only six or twenty-four tiles, so its wait grows
// with the threads, while the main view has one tile per 64 x 64 pixels and keeps them all
// busy. On a machine of fewer than four cores, four threads draw no slower than one per core.
// Measured over cores and window sizes (bench/README.md), the main view's gain outweighs the
// pass's wait at every size from 800 x 600 up, so the number follows the cores alone.
// The number is read from LP_NUM_THREADS, by llvmpipe alone: no other Mesa driver and no
// vendor's driver looks at it, so setting it changes nothing elsewhere. llvmpipe reads it once,
// when the GL library first opens the display, which SDL does while it makes the first window
// with an OpenGL visual, before any context exists; so it is set once video has started, before
// the first window. A value the user has set, whatever it is, stays as it is.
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

// One thread per core, but no fewer than four, and no more than llvmpipe starts (Mesa 22.3
// starts 32 where it is asked for more). Measured with envmap_bench over window sizes from
// 800 x 600 to 2560 x 1440 and 2 to 15 cores on a calm machine (bench/README.md): one per core
// drew fastest or as fast as any other number at every size, on 15 cores 1.5 times as fast as
// six at 1920 x 1080 and 1.1 times at 800 x 600; on 2 cores four drew as fast as two, within
// the spread of the rounds, and an earlier session found them faster.
int renderThreadsFor(int cores) {
    constexpr int kFewestThreads = 4;
    constexpr int kMostThreads = 32;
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
