// The signals that end the program, on a real X server (run under xvfb-run): each becomes one
// close request, and no message box holds the program up meanwhile, neither one asked for while
// a signal waits to be taken nor one that is up when the signal comes.
#include "platform/platform.h"
#include "quiet_window.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The live processes whose parent is this one: SDL shows each box in a child of its own.
std::vector<pid_t> childProcesses() {
    std::vector<pid_t> found;
    DIR* proc = opendir("/proc");
    if (proc == nullptr) {
        return found;
    }
    while (const dirent* entry = readdir(proc)) {
        const pid_t pid = std::atoi(entry->d_name);
        if (pid <= 0) {
            continue;
        }
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos) {
            continue;
        }
        std::istringstream fields(line.substr(nameEnd + 1));
        char state = 0;
        pid_t parent = 0;
        if (fields >> state >> parent && parent == getpid() && state != 'Z') {
            found.push_back(pid);
        }
    }
    closedir(proc);
    return found;
}

// Watches, on a thread of its own, for boxes while the test's thread is in MessageBoxA. Every
// box that comes up is ended by the watch, so that a fault fails the test instead of hanging
// it; with terminateWhenUp the first one is given a termination signal first, and ten seconds
// to go by itself.
class BoxWatch {
  public:
    explicit BoxWatch(bool terminateWhenUp)
        : thread_([this, terminateWhenUp] { watch(terminateWhenUp); }) {}
    ~BoxWatch() { stop(); }

    void stop() {
        done_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    bool sawBox() const { return sawBox_; }
    bool boxOutlivedSignal() const { return boxOutlivedSignal_; }

  private:
    void watch(bool terminateWhenUp) {
        while (!done_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            if (childProcesses().empty()) {
                continue;
            }
            if (terminateWhenUp && !sawBox_) {
                kill(getpid(), SIGTERM);
                // Outlived: a child is there at every look for the whole ten seconds. Once the
                // box is ended SDL may fork for another way of showing it, and that child ends
                // itself at once; a look that happens to see it says nothing.
                const auto gone = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                bool outlived = true;
                while (std::chrono::steady_clock::now() < gone) {
                    if (childProcesses().empty()) {
                        outlived = false;
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
                boxOutlivedSignal_ = outlived;
            }
            sawBox_ = true;
            for (const pid_t box : childProcesses()) {
                kill(box, SIGKILL);
            }
        }
    }

    std::atomic<bool> done_{false};
    std::atomic<bool> sawBox_{false};
    std::atomic<bool> boxOutlivedSignal_{false};
    std::thread thread_;
};

class SignalsTest : public QuietWindowTest {
  protected:
    SignalsTest() : QuietWindowTest("SignalsTestClass", "signals test") {}

    // The messages that reach the window from the queue now.
    static std::vector<UINT> drain() {
        std::vector<UINT> messages;
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            messages.push_back(message.message);
        }
        return messages;
    }
};

TEST_F(SignalsTest, EachEndingSignalIsOneCloseRequest) {
    for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction inherited {};
        ASSERT_EQ(sigaction(number, nullptr, &inherited), 0);
        if (inherited.sa_handler == SIG_IGN) {
            continue; // ignored by whoever started the tests (nohup), which the backend keeps
        }
        std::raise(number);
        EXPECT_EQ(drain(), std::vector<UINT>{WM_CLOSE}) << strsignal(number);
    }
}

TEST_F(SignalsTest, WithASignalWaitingNoBoxIsShownAndTheCloseStillComes) {
    std::raise(SIGTERM);
    BoxWatch watch(false);
    EXPECT_EQ(MessageBoxA(nullptr, "signals test", "Kavrion: OpenGL", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, "signals test", "Error", MB_OK), IDOK);
    watch.stop();
    EXPECT_FALSE(watch.sawBox());
    EXPECT_EQ(drain(), std::vector<UINT>{WM_CLOSE});
}

TEST_F(SignalsTest, ASignalWhileABoxIsUpClosesItAndTheCloseStillComes) {
    BoxWatch watch(true);
    EXPECT_EQ(MessageBoxA(nullptr, "signals test", "Kavrion: OpenGL", MB_YESNO), IDNO);
    watch.stop();
    ASSERT_TRUE(watch.sawBox());
    EXPECT_FALSE(watch.boxOutlivedSignal()) << "the box stayed up until the test ended it";
    EXPECT_EQ(drain(), std::vector<UINT>{WM_CLOSE});
}

} // namespace
