// The thread's message queue that the SDL backend and the scripted twin share: the order of the
// messages, the quit message last, and what a look may give, without a display. The SDL
// backend's own tests check the same through its PeekMessageA on a real X server.
#include "platform/queue/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace {

// Handles the queue only compares, never follows.
HWND fakeWindow(std::uintptr_t id) {
    return reinterpret_cast<HWND>(id);
}
const HWND kWindow = fakeWindow(0x10);
const HWND kOther = fakeWindow(0x20);
constexpr UINT kLookOnly = 0; // Win32's PM_NOREMOVE

class MessageQueueTest : public ::testing::Test {
  protected:
    void SetUp() override { queue::clear(); }
    void TearDown() override { queue::clear(); }

    // Every message a removing look gives, in order, until there is none.
    static std::vector<MSG> drain() {
        std::vector<MSG> read;
        MSG message{};
        while (read.size() < 1000 && queue::peek(&message, PM_REMOVE)) {
            read.push_back(message);
        }
        return read;
    }
};

TEST_F(MessageQueueTest, MessagesComeInOrderAndTheQuitMessageLastWithTheLatestCode) {
    queue::postMessage(kWindow, WM_SIZE, 0, 1);
    queue::postQuit(3);
    queue::postMessage(kWindow, WM_KEYDOWN, VK_F8, 2);
    queue::postQuit(5);
    const std::vector<MSG> read = drain();
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].message, static_cast<UINT>(WM_SIZE));
    EXPECT_EQ(read[1].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(read[1].wParam, static_cast<WPARAM>(VK_F8));
    EXPECT_EQ(read[2].message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(read[2].hwnd, nullptr);
    EXPECT_EQ(read[2].wParam, 5u);
    EXPECT_FALSE(queue::messageWaiting());
}

// A look that removes nothing gives the same message again, the quit message included.
TEST_F(MessageQueueTest, ALookWithoutRemovingLeavesTheMessageWhereItIs) {
    queue::postMessage(kWindow, WM_CLOSE, 0, 0);
    MSG message{};
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(queue::peek(&message, kLookOnly));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_CLOSE));
    }
    ASSERT_TRUE(queue::peek(&message, PM_REMOVE));
    queue::postQuit(0);
    for (int look = 0; look < 2; ++look) {
        ASSERT_TRUE(queue::peek(&message, kLookOnly));
        EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    }
    ASSERT_TRUE(queue::peek(&message, PM_REMOVE));
    EXPECT_FALSE(queue::peek(&message, kLookOnly));
}

// A destroyed window's messages are never given, and no look stops at them: one that removes
// nothing gives the next live message, and with only theirs left nothing is waiting.
TEST_F(MessageQueueTest, MessagesOfADestroyedWindowDieWithIt) {
    queue::postMessage(kWindow, WM_SIZE, 0, 0);
    queue::postMessage(kOther, WM_ACTIVATE, 0, 0);
    queue::postMessage(kWindow, WM_CLOSE, 0, 0);
    queue::dropMessagesOf(kWindow);
    MSG message{};
    ASSERT_TRUE(queue::peek(&message, kLookOnly));
    EXPECT_EQ(message.hwnd, kOther);
    EXPECT_EQ(message.message, static_cast<UINT>(WM_ACTIVATE));
    ASSERT_TRUE(queue::peek(&message, PM_REMOVE));
    EXPECT_FALSE(queue::messageWaiting());
    EXPECT_FALSE(queue::peek(&message, kLookOnly));
    queue::postQuit(0);
    EXPECT_TRUE(queue::messageWaiting());
}

struct Read {
    HWND window;
    UINT message;
    WPARAM wParam;
};

std::vector<Read> reads(const std::vector<MSG>& messages) {
    std::vector<Read> result;
    for (const MSG& message : messages) {
        result.push_back(Read{message.hwnd, message.message, message.wParam});
    }
    return result;
}

bool operator==(const Read& a, const Read& b) {
    return a.window == b.window && a.message == b.message && a.wParam == b.wParam;
}

void PrintTo(const Read& read, std::ostream* out) {
    *out << "{window " << read.window << ", message 0x" << std::hex << read.message << ", "
         << std::dec << read.wParam << "}";
}

struct KeyboardCase {
    const char* name;
    std::function<void()> events; // with kWindow shown and holding the keyboard
    std::vector<Read> read;       // by removing looks, then, until none is left
};

// Keyboard input is the window's that has the keyboard when it is read: what a destroyed
// window leaves unread goes to the next window shown, in its place among the messages, and
// waits for it meanwhile without holding back anything else.
TEST_F(MessageQueueTest, UnreadKeyboardInputGoesToTheWindowThatHasTheKeyboardNext) {
    const std::vector<KeyboardCase> cases = {
        {"a tap left in a destroyed window's queue",
         [] {
             queue::postMessage(kWindow, WM_KEYDOWN, VK_F8, 0);
             queue::postMessage(kWindow, WM_SIZE, 0, 0);
             queue::postMessage(kWindow, WM_KEYUP, VK_F8, 0);
             queue::dropMessagesOf(kWindow);
             queue::postMessage(kOther, WM_SIZE, 1, 0);
             queue::giveKeyboardTo(kOther);
         },
         {{kOther, WM_KEYDOWN, VK_F8}, {kOther, WM_KEYUP, VK_F8}, {kOther, WM_SIZE, 1}}},
        {"input that names no live window, before and after the next window is shown",
         [] {
             queue::dropMessagesOf(kWindow);
             queue::postKeyboardInput(WM_KEYDOWN, VK_F8, 0);
             queue::giveKeyboardTo(kOther);
             queue::postKeyboardInput(WM_KEYUP, VK_F8, 0);
         },
         {{kOther, WM_KEYDOWN, VK_F8}, {kOther, WM_KEYUP, VK_F8}}},
        {"input that names no live window while one has the keyboard",
         [] { queue::postKeyboardInput(WM_KEYDOWN, VK_ESCAPE, 0); },
         {{kWindow, WM_KEYDOWN, VK_ESCAPE}}},
        {"no window shown after the destroyed one: the input waits, the rest goes on",
         [] {
             queue::postMessage(kWindow, WM_KEYDOWN, VK_F8, 0);
             queue::postMessage(kOther, WM_CLOSE, 0, 0);
             queue::dropMessagesOf(kWindow);
             queue::postQuit(0);
         },
         {{kOther, WM_CLOSE, 0}, {nullptr, WM_QUIT, 0}}},
    };
    for (const KeyboardCase& c : cases) {
        SCOPED_TRACE(c.name);
        queue::clear();
        queue::giveKeyboardTo(kWindow);
        c.events();
        EXPECT_EQ(reads(drain()), c.read);
    }
}

// A look that removes nothing gives the first message behind the waiting input; the input
// stays in its place for the next window.
TEST_F(MessageQueueTest, WaitingKeyboardInputKeepsItsPlaceBehindALook) {
    queue::giveKeyboardTo(kWindow);
    queue::postMessage(kWindow, WM_KEYDOWN, VK_F8, 0);
    queue::postMessage(kOther, WM_ACTIVATE, 0, 0);
    queue::dropMessagesOf(kWindow);
    MSG message{};
    ASSERT_TRUE(queue::peek(&message, kLookOnly));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_ACTIVATE));
    queue::postMessage(kOther, WM_SIZE, 0, 0);
    ASSERT_TRUE(queue::peek(&message, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_ACTIVATE));
    queue::giveKeyboardTo(kOther);
    const std::vector<Read> expected = {{kOther, WM_KEYDOWN, VK_F8}, {kOther, WM_SIZE, 0}};
    EXPECT_EQ(reads(drain()), expected);
}

// Nobody reading: the queue keeps the first messages it got and drops what comes after, rather
// than grow; once read, it takes messages again.
TEST_F(MessageQueueTest, AFullQueueDropsNewMessagesUntilItIsRead) {
    for (WPARAM key = 0; key < 1000; ++key) {
        queue::postMessage(kWindow, WM_KEYDOWN, key, 0);
    }
    const std::vector<MSG> read = drain();
    ASSERT_GT(read.size(), 0u);
    ASSERT_LT(read.size(), 1000u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        EXPECT_EQ(read[i].wParam, static_cast<WPARAM>(i));
    }
    queue::postMessage(kWindow, WM_KEYUP, 1, 0);
    EXPECT_EQ(drain().size(), 1u);
}

} // namespace
