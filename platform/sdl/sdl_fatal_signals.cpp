// The signals that end the process at once (a fault, an abort, or any other whose default is to
// end it): the desktop's display mode comes back first, and the process then dies of the
// signal as before. A fault while the X server has gone is the lost display (status 1, its
// line). A closed pipe ends nothing: a message written to it is lost, the program goes on.
#include "platform/sdl/sdl_ending.h"

#include <csignal>

namespace {

// Faults, which a lost display can cause inside the GL driver.
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The rest whose default ends the process, beside the real-time signals and the four that end
// the program as a close request does (sdl_signals.cpp). SIGKILL cannot be caught: after it the
// display keeps the full-screen mode.
constexpr int kOthers[] = {SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ, SIGALRM,   SIGUSR1,
                           SIGUSR2, SIGPROF, SIGIO,   SIGPWR,  SIGVTALRM, SIGSTKFLT};

struct sigaction g_before[NSIG];

bool isFault(int number) {
    for (const int fault : kFaults) {
        if (fault == number) {
            return true;
        }
    }
    return false;
}

void onFatalSignal(int number, siginfo_t* info, void* context) {
    if (isFault(number)) {
        sdl::endIfDisplayLost();
    }
    sdl::restoreDesktopMode();
    const struct sigaction& before = g_before[number];
    if ((before.sa_flags & SA_SIGINFO) != 0) {
        before.sa_sigaction(number, info, context);
        return;
    }
    if (before.sa_handler != SIG_DFL) {
        before.sa_handler(number);
        return;
    }
    // Dies of it as before: the signal comes again once the handler returns (a fault by
    // the instruction run again, the rest from here).
    signal(number, SIG_DFL);
    raise(number);
}

// Only a signal at its default is taken: one that is ignored, or handled by someone else, does
// not end the process. A fault is taken also from a handler that was there before (a
// sanitizer's, which reports it and ends the process), and that handler then runs after.
void catchFatal(int number) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) != 0) {
        return;
    }
    const bool atDefault = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_DFL;
    const bool ignored = (current.sa_flags & SA_SIGINFO) == 0 && current.sa_handler == SIG_IGN;
    // The video is started again after every failed start: taken once is enough.
    const bool ours = (current.sa_flags & SA_SIGINFO) != 0 && current.sa_sigaction == onFatalSignal;
    if (ignored || ours || (!atDefault && !isFault(number))) {
        return;
    }
    g_before[number] = current;
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO;
    sigaction(number, &action, nullptr);
}

} // namespace

namespace sdl {

void catchFatalSignals() {
    // Standard error may be a pipe whose reader is gone (`envmap_64 2>&1 | head -1`), and the
    // X connections are sockets: a write there fails, and the program sees it, or not at all.
    signal(SIGPIPE, SIG_IGN);
    for (const int number : kFaults) {
        catchFatal(number);
    }
    for (const int number : kOthers) {
        catchFatal(number);
    }
    for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
        catchFatal(number);
    }
}

} // namespace sdl
