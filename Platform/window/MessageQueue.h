#pragma once
// The game's message queue: PeekMessageW, PostMessageW, PostQuitMessage, TranslateMessage, DispatchMessageW and
// DefWindowProcW. SDL events become messages in one queue; each take hands out one message. Main thread only,
// except the posting calls, which any thread may make.
//
// What the queue guarantees, whatever order SDL reports input in:
// - a key press is one WM_KEYDOWN (or WM_SYSKEYDOWN) whose typedCharacter holds the character it typed, so the
//   character is known when the key-down is dispatched; the character follows as WM_CHAR, as TranslateMessage
//   would post it. Enter, Backspace, Tab and Escape type '\r', '\b', '\t' and 0x1B. Every other typed character
//   (text without a key, as an input method, a dead key or a compose key gives it, or a key's text beyond its first
//   character) comes as a press of its own: WM_KEYDOWN VK_PACKET carrying it, its WM_CHAR, WM_KEYUP VK_PACKET;
//   so each character is typed once through the key-down. Alt+Enter adds WM_SYSCOMMAND
//   SC_KEYMENU with lParam 13, once per press (not on auto-repeat). A key's release has the kind of its press;
// - button messages carry no position (lParam 0): a WM_MOUSEMOVE to the button's place comes first whenever the
//   pointer is not already there;
// - focus changes are WM_ACTIVATEAPP, 1 when the game window gains the foreground and 0 when it loses it, each
//   sent only on a change; IsForeground follows them;
// - the close button and a request to end the session are WM_CLOSE; PostQuitMessage gives WM_QUIT;
// - WM_MOUSEWHEEL's lParam holds client coordinates (not screen ones).
// Posted messages enter the queue before the input that is pending at the same take.
// Without a window manager (the offscreen and dummy drivers) showing, restoring and raising a window makes it
// the foreground and minimising or hiding it ends that, as a window manager would.
//
// Tests inject input by pushing SDL events (SDL_PushEvent) or by posting messages.

#include "window/Messages.h"

#include <cstdint>

namespace platform::window
{
// PeekMessageW with PM_REMOVE: takes the next message into out and answers true, or answers false at once when
// there is none.
bool PeekMessage(Message& out);
// MsgWaitForMultipleObjects with no handles, for any input: waits until a message is there to take or the
// milliseconds have passed (a fake clock is advanced by them at once when none waits); answers whether one is.
bool WaitMessage(unsigned milliseconds);
// PostMessageW / PostThreadMessageW: queues the message (any thread) and wakes a wait for messages.
void PostMessage(const Message& message);
void PostMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam);
// PostQuitMessage: queues WM_QUIT with the exit code as wParam and no window (any thread).
void PostQuitMessage(int exitCode);
// TranslateMessage: the characters are already queued beside their key presses; answers whether the message is
// a key press that typed one.
bool TranslateMessage(const Message& message);
// DispatchMessageW: hands the message to its window's class procedure (DefWindowProc when it has none) and
// answers the result; a message without a window is dispatched nowhere and answers 0.
std::intptr_t DispatchMessage(const Message& message);
// DefWindowProcW: WM_APP_RESTOREANDRAISE restores and raises the window; every other message is left alone.
std::intptr_t DefWindowProc(Window* window, const Message& message);
} // namespace platform::window
