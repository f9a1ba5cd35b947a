// envmap_bench: how fast the demo draws and where a frame's time goes, for each of the three
// programs' settings. The scene is compiled once per program, so each setting is measured by
// its own runner, envmap_bench_<config>, which lies beside this program; this one starts them
// in turn and prints their records as a table (or as JSON).
#include "bench/bench_options.h"
#include "bench/bench_record.h"
#include "platform/llvmpipe/llvmpipe_render_threads.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The link names the running executable itself, so the runners are found whatever the current
// folder or PATH. From /opt/b/envmap_bench, the setting "64" gives /opt/b/envmap_bench_64.
std::string runnerPath(const std::string& config) {
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    return (self.parent_path() / ("envmap_bench_" + config)).string();
}

// "shot.png" for the setting "64" of several becomes "shot_64.png".
std::string screenshotFor(const bench::Options& options, const std::string& config) {
    if (options.configs.size() == 1) {
        return options.screenshot;
    }
    // Only the file name changes and the folder stays: "out/shot.png" with "64" has the stem
    // "shot" and becomes "out/shot_64.png".
    std::filesystem::path path = options.screenshot;
    const std::string stem = path.stem().string() + "_" + config;
    return path.replace_filename(stem + path.extension().string()).string();
}

// Runs the runner and returns what it printed; its messages go straight to our stderr.
bool runRunner(const std::string& path, const std::vector<std::string>& arguments,
               std::string* output) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        std::perror("pipe");
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::perror("fork");
        return false;
    }
    // The child's standard output becomes the pipe. Both original ends are then closed, as the
    // copy made by dup2 is the only one it needs.
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        // execv wants a null-terminated array of pointers. They point into path and arguments,
        // which stay alive in the child until its memory is replaced.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& argument : arguments) {
            argv.push_back(const_cast<char*>(argument.c_str()));
        }
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        // Reached only if execv failed. _exit leaves without flushing the output buffers copied
        // from the parent, which would otherwise print their contents twice; the parent sees 127
        // as a failure.
        std::perror(path.c_str());
        _exit(127);
    }
    // While the parent held a write end of its own, read would never report the end of the output.
    close(pipeEnds[1]);
    char buffer[4096];
    ssize_t count = 0;
    // The pipe is emptied before waiting for the child: a runner that filled it would block in its
    // write while we blocked in waitpid.
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) {
        output->append(buffer, static_cast<std::size_t>(count));
    }
    close(pipeEnds[0]);
    int status = 0;
    // Success is a normal exit with code 0. A runner ended by a signal fails WIFEXITED, so its
    // exit code is not looked at.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "envmap_bench: %s failed\n", path.c_str());
        return false;
    }
    return true;
}

// The record is the last line a runner prints, so whatever comes before it is ignored. Trailing
// newlines do not count: in "a\nb\n\n" the end is at index 2 and the newline before it at 1, which
// leaves "b". Text with nothing but newlines gives an empty string.
std::string lastLine(const std::string& text) {
    std::size_t end = text.find_last_not_of("\n");
    if (end == std::string::npos) {
        return "";
    }
    const std::size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end + 1 - (start == std::string::npos ? 0 : start + 1));
}

// "n/a" where the runner was built without the allocation hook (sanitizer builds).
std::string allocations(double perFrame) {
    char text[16];
    // A negative figure means that nothing was counted, which is different from a count of 0.0.
    if (perFrame < 0.0) {
        std::snprintf(text, sizeof text, "n/a");
    } else {
        std::snprintf(text, sizeof text, "%.1f", perFrame);
    }
    return text;
}

// Ends without a newline, so that the row of the full frame can go on with its further columns.
// The widths match the heading lines in printTable.
void printTimes(const char* label, const bench::FrameTimes& times) {
    std::printf("%-16s %6.1f  %6.2f %6.2f", label, times.fps, times.medianMs, times.p95Ms);
}

// Needs at least one record: size, renderer and thread count in the heading are taken from the
// first and stand for all.
void printTable(const bench::Options& options, const std::vector<bench::Record>& records,
                int cores) {
    const bench::Record& first = records.front();
    std::printf("envmap_bench: %dx%d, %d frames of each way after %d warm-up, %d cores, %s, %s\n",
                first.width, first.height, options.frames, options.warmup, cores,
                first.renderer.c_str(), first.glVersion.c_str());
    // The program chooses the number of render threads unless LP_NUM_THREADS says it.
    const char* asked = std::getenv("LP_NUM_THREADS");
    // The runners inherit our environment through execv, so the variable read here is the one they
    // saw. With it set to 4 the brackets hold "LP_NUM_THREADS=4".
    std::printf("render threads: %d (%s%s)", first.renderThreads,
                asked != nullptr ? "LP_NUM_THREADS=" : "the program's choice",
                asked != nullptr ? asked : "");
    std::printf("; faces taken by %s", first.faceTransfer.c_str());
    if (!first.without.empty()) {
        std::printf("; the update pass without: %s", first.without.c_str());
    }
    std::printf("\n");
    std::printf("ms per frame: drawing up to glFinish, median and 95th percentile; fps: the "
                "whole loop, buffer swap included\n\n");
    std::printf("%-16s %6s  %13s  %5s  %5s  %8s  %6s  %13s\n", "", "", "ms per frame", "pass",
                "full/", "start-up", "first", "allocs/frame");
    std::printf("%-16s %6s  %6s %6s  %5s  %5s  %8s  %6s  %6s %6s\n", "", "fps", "median", "p95",
                "share", "main", "ms", "frame", "ours", "deps");
    for (const bench::Record& r : records) {
        const std::string program = "envmap_" + r.config;
        printTimes(program.c_str(), r.full);
        // passShare is a fraction, so 0.25 is printed as 25%.
        std::printf("  %4.0f%%  %5.2f  %8.1f  %6.1f  %6s %6s\n", 100.0 * bench::passShare(r),
                    bench::fullOverMain(r), r.startupMs, r.firstFrameMs,
                    allocations(r.allocsOwn).c_str(), allocations(r.allocsDependencies).c_str());
        printTimes("  main view", r.mainView);
        std::printf("\n");
        printTimes("  update pass", r.updatePass);
        std::printf("\n");
    }
}

// One record to a line, with a comma after each but the last, as JSON allows no trailing comma.
void printJson(const bench::Options& options, const std::vector<bench::Record>& records,
               int cores) {
    std::printf("{\"cores\":%d,\"frames\":%d,\"warmup\":%d,\"records\":[\n", cores, options.frames,
                options.warmup);
    for (std::size_t i = 0; i < records.size(); ++i) {
        std::printf("  %s%s\n", bench::toJson(records[i]).c_str(),
                    i + 1 < records.size() ? "," : "");
    }
    std::printf("]}\n");
}

} // namespace

// Exit code 2 means a bad command line, 1 a runner that failed or gave no readable record. The
// first such runner ends the run, and no table is printed for those already measured.
int main(int argc, char** argv) {
    bench::Options options;
    std::string error;
    if (!bench::parseOptions(argc, argv, true, &options, &error)) {
        std::fprintf(stderr, "envmap_bench: %s\n%s", error.c_str(), bench::kUsage);
        return 2;
    }
    if (options.help) {
        std::fputs(bench::kUsage, stdout);
        return 0;
    }

    std::vector<bench::Record> records;
    for (const std::string& config : options.configs) {
        std::vector<std::string> arguments = bench::runnerArguments(options);
        // Added here rather than in runnerArguments because the file name can differ from one
        // setting to the next.
        if (!options.screenshot.empty()) {
            arguments.push_back("--screenshot");
            arguments.push_back(screenshotFor(options, config));
        }
        std::string output;
        if (!runRunner(runnerPath(config), arguments, &output)) {
            return 1;
        }
        // A screenshot run yields no measurements, so its output is not parsed and nothing is
        // added to the records.
        if (!options.screenshot.empty()) {
            std::printf("envmap_%s: %s\n", config.c_str(), screenshotFor(options, config).c_str());
            continue;
        }
        bench::Record record;
        if (!bench::fromJson(lastLine(output), &record)) {
            std::fprintf(stderr, "envmap_bench: no record from envmap_bench_%s\n", config.c_str());
            return 1;
        }
        records.push_back(record);
    }
    // The case after screenshots. It also keeps printTable from asking an empty list for its first
    // record.
    if (records.empty()) {
        return 0;
    }
    if (options.json) {
        printJson(options, records, llvmpipe::usableCores());
    } else {
        printTable(options, records, llvmpipe::usableCores());
    }
    return 0;
}
