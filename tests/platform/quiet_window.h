// A fixture for the SDL backend's tests of the queue: one window of a class of the test's own,
// whose procedure takes every message and does nothing, made with the queue emptied after it.
#pragma once

#include "platform/platform.h"

#include <gtest/gtest.h>

class QuietWindowTest : public ::testing::Test {
  protected:
    QuietWindowTest(const char* className, const char* title)
        : className_(className), title_(title) {}

    void SetUp() override {
        WNDCLASSA windowClass{};
        windowClass.lpfnWndProc = quietProc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = className_;
        ASSERT_NE(RegisterClassA(&windowClass), 0) << "needs a display: run under xvfb-run";
        window_ = CreateWindowExA(0, className_, title_, WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr,
                                  nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window_, nullptr);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    void TearDown() override {
        DestroyWindow(window_);
        EXPECT_TRUE(UnregisterClassA(className_, GetModuleHandleA(nullptr)));
    }

    HWND window_ = nullptr;

  private:
    static LRESULT quietProc(HWND, UINT, WPARAM, LPARAM) { return 0; }

    const char* className_;
    const char* title_;
};
