// The thread's message queue as Win32 keeps it, written once for the two backends that keep
// one of their own: the SDL backend (platform/sdl/sdl_events.cpp) and the scripted twin
// (platform/script/script_events.cpp), so that the twin cannot drift from the backend it stands
// in for. Each backend fills the queue from its own events and reads it in its PeekMessageA.
//
// The rules, which PeekMessageA and WaitMessage keep on both:
// - Messages come out in the order they were posted.
// - The quit message comes last: after every message queued, whenever PostQuitMessage was
//   called. It carries the code of the latest PostQuitMessage, and there is only ever one.
// - PeekMessageA gives a message of a live window or the quit message, nothing else. Messages
//   still queued for a window that is destroyed die with it; any look drops them on its way,
//   one that removes nothing included, so that it neither gives them nor stops at them.
// - Keyboard input (WM_KEYDOWN, WM_KEYUP) is not the window's until it is read, as Win32 keeps
//   it in the thread's input queue and gives it to the window that has the keyboard then: what
//   is still queued when its window is destroyed goes to the window that has the keyboard next
//   (a window takes it as it is shown), in its place in the order. Until then it waits, and no
//   look gives it or stops at it: the quit message does not wait for it.
// - A look without PM_REMOVE leaves the message it gives where it is.
// - The queue is a fixed ring, so that posting never allocates; when it is full nobody is
//   reading, and a new message is dropped rather than the ring grown.
#pragma once

#include "platform/platform.h"

namespace queue {

void postMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Keyboard input that names no live window: the window's that has the keyboard, now or next.
void postKeyboardInput(UINT message, WPARAM wParam, LPARAM lParam);
// The window has the keyboard from now on (ShowWindow activates it): keyboard input waiting
// for a window is its.
void giveKeyboardTo(HWND window);
// Messages still queued for a window that is being destroyed die with it, but for its keyboard
// input; if it had the keyboard, no window has it now.
void dropMessagesOf(HWND window);
// PostQuitMessage's part: the quit message, after everything queued.
void postQuit(int exitCode);
// PeekMessageA's answer from the queue as it stands: true with the next message in *message,
// removed when removeFlags has PM_REMOVE; false when there is none.
bool peek(MSG* message, UINT removeFlags);
// Whether peek would give a message now, the quit message included: what WaitMessage waits for.
bool messageWaiting();
// Empty, with no quit message and no window with the keyboard: the queue at the start of the
// process (for the twin's reset).
void clear();

} // namespace queue
