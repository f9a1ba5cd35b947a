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
    probe.ran = std::getline(lines, probe.renderer) && std::getline(lines, threads) &&
                std::getline(lines, probe.variable);
    probe.threads = std::atoi(threads.c_str());
    return probe;
}

bool isLlvmpipe(const Probe& probe) {
    return probe.renderer.find("llvmpipe") != std::string::npos;
}

// Unset: the program's number for the cores this process may use, in the variable and in the
// threads that llvmpipe starts, so it was set before llvmpipe read it.
TEST(RenderThreadsTest, WithoutTheUsersChoiceLlvmpipeStartsTheProgramsNumber) {
    const Probe probe = runProbe(nullptr);
    ASSERT_TRUE(probe.ran) << "no window or context (run under xvfb-run): " << probe.ending;
    if (!isLlvmpipe(probe)) {
        GTEST_SKIP() << "the renderer is " << probe.renderer;
    }
    const int expected = llvmpipe::renderThreadsFor(llvmpipe::usableCores());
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

// Asked for far more than any machine has cores, llvmpipe starts its own most; the program, on
// a machine of that many cores, asks for no more, so what it asks for is what runs.
TEST(RenderThreadsTest, TheProgramAsksForNoMoreThanLlvmpipeStarts) {
    constexpr int kManyCores = 1000;
    const Probe probe = runProbe(std::to_string(kManyCores).c_str());
    ASSERT_TRUE(probe.ran) << "no window or context (run under xvfb-run): " << probe.ending;
    if (!isLlvmpipe(probe)) {
        GTEST_SKIP() << "the renderer is " << probe.renderer;
    }
    EXPECT_EQ(llvmpipe::renderThreadsFor(kManyCores), probe.threads);
}

// The machines the rule was measured on (bench/README.md, the render threads over window sizes
// and cores: envmap_bench under taskset at window sizes from 800 x 600 to 2560 x 1440) and the
// number the program is to start on each, with what the measurement showed. A new measurement
// adds its row here.
struct MeasuredMachine {
    int cores;
    int threads;
    const char* why;
};
const MeasuredMachine kMeasuredMachines[] = {
    {1, 4, "four draw as fast as one"},
    {2, 4, "four draw as fast as two, and faster in an earlier, busier session"},
    {4, 4, "two draw at 0.6 times four; six no surer gain than four"},
    {8, 8, "eight draw 1.1 to 1.2 times as fast as six at every window size"},
    {15, 15,
     "fifteen draw 1.1 times as fast as six at 800 x 600, 1.5 times at 1920 x 1080, 1.7 at "
     "2560 x 1440"},
};

TEST(RenderThreadsTest, TheProgramsNumberIsTheMeasuredBestForTheCores) {
    for (const MeasuredMachine& machine : kMeasuredMachines) {
        EXPECT_EQ(llvmpipe::renderThreadsFor(machine.cores), machine.threads)
            << machine.cores << " cores: " << machine.why;
    }
}

} // namespace
