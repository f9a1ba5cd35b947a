// The thread's message queue that the SDL backend and the scripted twin share: the order of the
// messages, the quit message last, and what a look may give, without a display. The SDL
// backend's own tests check the same through its PeekMessageA on a real X server.
#include "platform/queue/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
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
