// WaitMessage on the SDL backend (under Xvfb): it comes back only with a message in the queue,
// whatever wakes it, and a termination signal wakes it as a close request.
#include "platform/platform.h"
#include "platform/sdl/sdl_internal.h"
#include "quiet_window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace {

// What happens while the test's thread waits: the action runs on a thread of its own after a
// pause. Should the wait not end, the helper ends it after a while with a message the test
// looks for, so that a fault fails the test instead of hanging it.
class Meanwhile {
  public:
    Meanwhile(std::function<void()> action, HWND window)
        : thread_([this, action, window] {
              std::this_thread::sleep_for(std::chrono::milliseconds(200));
              action();
              for (int i = 0; i < 100 && !waitOver_; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
              }
              if (!waitOver_) {
                  stuck_ = true;
                  SDL_Event close{};
                  close.type = SDL_WINDOWEVENT;
                  close.window.windowID = SDL_GetWindowID(sdlWindowOf(window));
                  close.window.event = SDL_WINDOWEVENT_CLOSE;
                  SDL_PushEvent(&close);
              }
          }) {}
    ~Meanwhile() { thread_.join(); }
    void waitOver() { waitOver_ = true; }
    bool stuck() const { return stuck_; }

  private:
    std::atomic<bool> waitOver_{false};
    std::atomic<bool> stuck_{false};
    std::thread thread_;
};

class WaitMessageTest : public QuietWindowTest {
  protected:
    WaitMessageTest() : QuietWindowTest("PlatformWaitTestClass", "wait test") {}

    SDL_Event windowEvent(Uint8 what) const {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = SDL_GetWindowID(sdlWindowOf(window_));
        event.window.event = what;
        return event;
    }

    // Waits while the action happens meanwhile; the message that the wait came back with.
    MSG waitWhile(const std::function<void()>& action) {
        Meanwhile meanwhile(action, window_);
        EXPECT_TRUE(WaitMessage());
        meanwhile.waitOver();
        MSG message{};
        EXPECT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
            << "WaitMessage came back with nothing in the queue";
        EXPECT_FALSE(meanwhile.stuck()) << "WaitMessage went on waiting";
        return message;
    }
};

TEST_F(WaitMessageTest, ComesBackAtOnceWithAMessageAlreadyThere) {
    SDL_Event close = windowEvent(SDL_WINDOWEVENT_CLOSE);
    ASSERT_EQ(SDL_PushEvent(&close), 1);
    EXPECT_TRUE(WaitMessage());
    MSG message{};
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_CLOSE);

    PostQuitMessage(4);
    EXPECT_TRUE(WaitMessage());
    ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 4u);
}

TEST_F(WaitMessageTest, WakesForTheFirstEventThatGivesAMessage) {
    const MSG message = waitWhile([this] {
        // Events that give no message do not end the wait.
        SDL_Event motion{};
        motion.type = SDL_MOUSEMOTION;
        SDL_PushEvent(&motion);
        SDL_Event unknownKey{};
        unknownKey.type = SDL_KEYDOWN;
        unknownKey.key.windowID = SDL_GetWindowID(sdlWindowOf(window_));
        unknownKey.key.keysym.scancode = SDL_SCANCODE_APPLICATION;
        unknownKey.key.keysym.sym = SDLK_APPLICATION;
        SDL_PushEvent(&unknownKey);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SDL_Event restored = windowEvent(SDL_WINDOWEVENT_RESTORED);
        SDL_PushEvent(&restored);
    });
    EXPECT_EQ(message.message, WM_ACTIVATE);
    EXPECT_EQ(message.hwnd, window_);
}

// A minimised program is ended with kill or Ctrl-C like one that draws: the signal reaches the
// waiting loop as a close request, whichever thread the kernel hands it to.
TEST_F(WaitMessageTest, ATerminationSignalWakesItAsACloseRequest) {
    const pthread_t waiter = pthread_self();
    const std::vector<std::function<void()>> signals = {
        [] { kill(getpid(), SIGTERM); },
        [waiter] { pthread_kill(waiter, SIGTERM); },
        [waiter] { pthread_kill(waiter, SIGINT); },
    };
    for (size_t i = 0; i < signals.size(); ++i) {
        SCOPED_TRACE(i);
        const MSG message = waitWhile(signals[i]);
        EXPECT_EQ(message.message, WM_CLOSE);
        EXPECT_EQ(message.hwnd, window_);
    }
}

} // namespace
