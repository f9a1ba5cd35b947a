// The number of llvmpipe's render threads: the program's choice where the user has set none,
// the user's where LP_NUM_THREADS is set, and in either case what llvmpipe really starts once
// the SDL backend has made a window and a context. Each case runs llvmpipe_render_threads_probe,
// a process of its own, as llvmpipe reads the variable once per process.
#include "platform/llvmpipe/llvmpipe_render_threads.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>

namespace {

struct Probe {
    bool ran = false;
    std::string ending; // how the probe process ended, for the failure message
    std::string renderer;
    int threads = -1;
    std::string variable;
    int screenWidth = 0;
    int screenHeight = 0;
};

// Runs the probe with LP_NUM_THREADS set to `value` (null: unset).
Probe runProbe(const char* value) {
    Probe probe;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        return probe;
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        if (value != nullptr) {
            setenv("LP_NUM_THREADS", value, 1);
        } else {
            unsetenv("LP_NUM_THREADS");
        }
        execl(ENVMAP_RENDER_THREADS_PROBE, ENVMAP_RENDER_THREADS_PROBE, nullptr);
        _exit(127);
    }
    close(pipeEnds[1]);
    std::string output;
    char buffer[512];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output.append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child) {
        probe.ending = "not started";
        return probe;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        probe.ending = WIFSIGNALED(status) ? "killed by signal " + std::to_string(WTERMSIG(status))
                                           : "exit status " + std::to_string(WEXITSTATUS(status));
        return probe;
    }
    probe.ending = "exit status 0, output: " + output;
    std::istringstream lines(output);
    std::string threads;
    std::string width;
    std::string height;
    probe.ran = std::getline(lines, probe.renderer) && std::getline(lines, threads) &&
                std::getline(lines, probe.variable) && std::getline(lines, width) &&
                std::getline(lines, height);
    probe.threads = std::atoi(threads.c_str());
    probe.screenWidth = std::atoi(width.c_str());
    probe.screenHeight = std::atoi(height.c_str());
    return probe;
}

bool isLlvmpipe(const Probe& probe) {
    return probe.renderer.find("llvmpipe") != std::string::npos;
}

// Unset: the program's number for the cores this process may use and the screen it runs on, in
// the variable and in the threads that llvmpipe starts, so it was set before llvmpipe read it.
TEST(RenderThreadsTest, WithoutTheUsersChoiceLlvmpipeStartsTheProgramsNumber) {
    const Probe probe = runProbe(nullptr);
    ASSERT_TRUE(probe.ran) << "no window or context (run under xvfb-run): " << probe.ending;
    if (!isLlvmpipe(probe)) {
        GTEST_SKIP() << "the renderer is " << probe.renderer;
    }
    const int expected =
        llvmpipe::renderThreadsFor(llvmpipe::usableCores(), probe.screenWidth, probe.screenHeight);
    EXPECT_EQ(probe.threads, expected);
    EXPECT_EQ(probe.variable, std::to_string(expected));
}

// Set by the user, to any number, none (0: llvmpipe draws on the calling thread) or more than
// the program would choose: it stays as it is.
TEST(RenderThreadsTest, TheUsersChoiceStaysAsItIs) {
    struct Case {
        const char* value;
        int threads;
    };
    const Case cases[] = {{"3", 3}, {"0", 0}, {"11", 11}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LP_NUM_THREADS=") + c.value);
        const Probe probe = runProbe(c.value);
        ASSERT_TRUE(probe.ran) << "no window or context (run under xvfb-run): " << probe.ending;
        if (!isLlvmpipe(probe)) {
            GTEST_SKIP() << "the renderer is " << probe.renderer;
        }
        EXPECT_EQ(probe.threads, c.threads);
        EXPECT_EQ(probe.variable, c.value);
    }
}

// The machines and screens the rule was measured on (bench/README.md, the render threads over
// window sizes and cores: envmap_bench under taskset, the window at the sizes that the screen
// allows) and the number the program is to start on each, with what the measurement showed. A
// new measurement adds its row here.
struct MeasuredMachine {
    int cores;
    int screenWidth;
    int screenHeight;
    int threads;
    const char* why;
};
const MeasuredMachine kMeasuredMachines[] = {
    {1, 1280, 1024, 4, "four draw as fast as one"},
    {2, 1280, 1024, 4, "four draw faster than two, envmap_128 by a quarter to two fifths"},
    {2, 2560, 1440, 4, "two and six no surer gain than four at any window size, under load"},
    {4, 1280, 1024, 4, "six draw no faster than four"},
    {4, 2560, 1440, 4, "six and eight no surer gain than four at any window size, under load"},
    {8, 1280, 1024, 6,
     "six draw faster than four; eight make the full frame dearer against the main view"},
    {8, 1920, 1080, 8, "eight draw as fast as six at 800 x 600"},
    {15, 800, 600, 6, "a screen no larger than the window: as on 1280 x 1024"},
    {15, 1280, 1024, 6,
     "six draw faster than four; eight make the full frame dearer against the main view"},
    {15, 1920, 1080, 8, "eight draw a tenth faster than six maximised, as fast as fifteen"},
    {15, 2560, 1440, 8, "eight draw 1.4 times as fast as six maximised; fifteen do not"},
    {15, 0, 0, 6, "a screen of unknown size counts as a small one"},
};

TEST(RenderThreadsTest, TheProgramsNumberIsTheMeasuredBestForTheCoresAndTheScreen) {
    for (const MeasuredMachine& machine : kMeasuredMachines) {
        EXPECT_EQ(
            llvmpipe::renderThreadsFor(machine.cores, machine.screenWidth, machine.screenHeight),
            machine.threads)
            << machine.cores << " cores, screen " << machine.screenWidth << " x "
            << machine.screenHeight << ": " << machine.why;
    }
}

} // namespace
