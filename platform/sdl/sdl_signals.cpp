// The signals that end the program (interrupt, termination, hang-up, quit): each becomes a close
// request at the next look at the queue, so that the teardown runs and a full-screen display
// gets its desktop mode back; a message box is not shown meanwhile, and one that is up is closed.
#include "platform/sdl/sdl_internal.h"

#include <SDL2/SDL.h>

#include <atomic>
#include <csignal>
#include <new>
#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// Their default ends the process at once: no teardown, and a full-screen display would keep
// its mode (SIGHUP comes when the terminal the demo was started from is closed, SIGQUIT from
// Ctrl-\). SDL would catch only the first two, and only for its own event queue.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Set by the handler; the next look at the queue takes it. SDL's own wait for events does not
// come back for a signal, so a wait for messages must look at this flag between bounded waits.
volatile std::sig_atomic_t g_endingSignal = 0;

// SDL shows a box in a child process of its own (X11) or in zenity's, and waits for it to end;
// a signal does not end that wait. While a box is up, each child forked for it writes its
// process id into a page shared with the child, so that the handler can end the box, and the
// handler marks the page, so that a child that was forked before the signal but had not yet
// written its id ends itself: of the two writes, each side reads the other's after its own, so
// one of them always sees the other (a box forked that very moment would otherwise stay up).
struct SharedBox {
    std::atomic<pid_t> child{0};
    std::atomic<int> ending{0};
};
volatile std::sig_atomic_t g_boxUp = 0;
SharedBox* g_sharedBox = nullptr;

void endBoxChild() {
    if (g_boxUp != 0 && g_sharedBox != nullptr) {
        g_sharedBox->ending.store(1);
        const pid_t child = g_sharedBox->child.load();
        if (child > 0) {
            kill(child, SIGKILL);
        }
    }
}

void noteEndingSignal(int) {
    g_endingSignal = 1;
    endBoxChild();
}

// In the child of a fork while a box is up. The box dies with the signals like a program that
// catches none, and is not shown at all if a signal came before the fork (SDL may try a second
// way of showing the box once the first has been ended).
void noteBoxChild() {
    if (g_boxUp == 0) {
        return;
    }
    if (g_endingSignal != 0) {
        _exit(1);
    }
    for (const int number : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == noteEndingSignal) {
            signal(number, SIG_DFL);
        }
    }
    g_sharedBox->child.store(getpid());
    if (g_sharedBox->ending.load() != 0) {
        _exit(1);
    }
}

// Without the shared page a box that is up stays up until it is answered; the next is not shown.
void shareBoxChild() {
    static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
                  "used in a signal handler and across processes");
    if (g_sharedBox != nullptr) {
        return;
    }
    void* page =
        mmap(nullptr, sizeof(SharedBox), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED || pthread_atfork(nullptr, nullptr, noteBoxChild) != 0) {
        return;
    }
    g_sharedBox = new (page) SharedBox;
}

} // namespace

namespace sdl {

// A signal that is already ignored (nohup) or caught by whoever started the program stays as
// it is, as SDL leaves its own signals alone when they are not at their default.
void catchEndingSignals() {
    shareBoxChild();
    for (const int number : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) {
            continue;
        }
        struct sigaction action {};
        action.sa_handler = noteEndingSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(number, &action, nullptr);
    }
}

bool takeEndingSignal() {
    if (g_endingSignal == 0) {
        return false;
    }
    g_endingSignal = 0;
    return true;
}

// A box is not there to hold up an ending program: with a signal waiting to be taken, or one
// that comes while the box is up, it counts as closed without a choice, and the program goes on
// to the close request the signal makes.
int showMessageBox(const SDL_MessageBoxData* box, int* chosen) {
    if (g_endingSignal == 0) {
        if (g_sharedBox != nullptr) {
            g_sharedBox->child.store(0);
            g_sharedBox->ending.store(0);
        }
        g_boxUp = 1;
        const int result = SDL_ShowMessageBox(box, chosen);
        g_boxUp = 0;
        if (g_endingSignal == 0) {
            return result;
        }
    }
    *chosen = -1;
    return 0;
}

} // namespace sdl
