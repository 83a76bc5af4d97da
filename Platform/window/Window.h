#pragma once
// The game window: the Win32 window class, window creation and the window calls the game makes, on an SDL
// window. Full screen is a borderless window covering the desktop. Main thread only, except IsForeground.
// Every operation starts the window system on first need; failures answer false or null and keep a message
// for GetLastErrorMessage.
//
// Where the Win32 calls of a window service go in this layer:
//   SetProcessDPIAware                     nothing: sizes here are pixels already
//   GetModuleHandleW, LoadIconW            nothing; icons come from image data (SetWindowIcon*)
//   RegisterClassExW, CreateWindowExW      RegisterWindowClass, CreateGameWindow (sizes are client sizes, so
//   AdjustWindowRectEx, GetClientRect        no rectangle adjusting or re-measuring is needed); GetClientSize
//   SetWindowLongW styles + SetWindowPos   SetFullscreenMode / SetWindowedMode (the latter also centres)
//   ShowWindow(Async), UpdateWindow        ShowWindow; UpdateWindow is not needed
//   SetFocus, SetForegroundWindow,         SetForegroundWindow
//   SetActiveWindow, BringWindowToTop
//   GetForegroundWindow() == hWnd          IsForeground
//   PeekMessageW, TranslateMessage,        MessageQueue.h
//   DispatchMessageW, DefWindowProcW
//   GetDeviceCaps, GetSystemMetrics        Desktop.h
//   ShowCursor, SetCursor, LoadCursorW     Cursor.h
//   SetThreadExecutionState                Power.h
//   CreateMutexW, FindWindowW              NamedMutex.h
//   ShellExecuteA "open"                   Shell.h
//   MessageBoxW (MB_ICONERROR)             MessageBox.h
//   GetProcessMemoryInfo                   ProcessMemory.h
//   timeBeginPeriod, timeGetTime, Sleep    clock/Clock.h

#include "window/Messages.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform::window
{
// A class's window procedure (WNDPROC): handles one dispatched message and answers its result (LRESULT).
using WindowProcedure = std::function<std::intptr_t(Window*, const Message&)>;

// WNDCLASSEXW, as far as the game fills it: the class name and its window procedure. The icons are set on the
// window (SetWindowIcon) and the cursor is always the arrow (Cursor.h).
struct WindowClass
{
    std::wstring className;
    WindowProcedure procedure; // when empty, messages go to DefWindowProc
};

// CreateWindowExW for the game window: created hidden, windowed with the given client size centred on the desktop
// or, when fullscreen, borderless over the whole desktop. It can carry an OpenGL context (GetNativeWindow).
struct WindowCreation
{
    std::wstring className; // a class registered with RegisterWindowClass
    std::wstring title;
    int clientWidth = 0;
    int clientHeight = 0;
    bool fullscreen = false;
};

// ShowWindow / ShowWindowAsync commands.
enum class ShowCommand
{
    Hide,       // SW_HIDE
    ShowNormal, // SW_SHOWNORMAL: shown, restored when minimised, and activated
    Show,       // SW_SHOW: shown and activated
    Minimize,   // SW_MINIMIZE
    Restore,    // SW_RESTORE: un-minimised, shown and activated
};

// Starts the window system (SDL video and events). False, with a message, when no video driver starts.
bool Initialise();
// Destroys every window and ends the window system; the queue and the foreground are forgotten (for tests).
void Shutdown();
// The message of the last failure of this layer's window, desktop and cursor calls made on the calling thread.
std::string GetLastErrorMessage();

// RegisterClassExW: remembers the class; registering a name again replaces it. Registered before the window
// system starts, the name also becomes the window-manager class of the game's windows. False for an empty name.
bool RegisterWindowClass(const WindowClass& windowClass);
// The name by which the desktop matches the program's windows to its menu entry and icon (the X11 WM_CLASS and the
// Wayland app id), in place of the registered class name; called before the first window is created.
void SetDesktopApplicationId(const std::string& id);
// CreateWindowExW: the new window, or null (with a message) when the class is unknown or SDL refuses.
Window* CreateGameWindow(const WindowCreation& creation);
// DestroyWindow: the window goes, with its queued messages; the pointer is dangling afterwards.
void DestroyWindow(Window* window);

// ShowWindow.
void ShowWindow(Window* window, ShowCommand command);
// SetWindowTextW: the caption.
void SetWindowText(Window* window, const std::wstring& text);
// The class icons (WM_SETICON big and small): from pixels 0xAARRGGBB, row by row, width x height of them.
bool SetWindowIcon(Window* window, int width, int height, const std::uint32_t* pixels);
// The same from the bytes of a PNG file; false, with a message, when they do not decode.
bool SetWindowIconFromPng(Window* window, const void* bytes, std::size_t size);
// The full-screen style and SetWindowPos over the desktop: borderless, covering the desktop of its display.
bool SetFullscreenMode(Window* window);
// The windowed styles and SetWindowPos: framed, not resizable, with this client size, centred on its desktop.
bool SetWindowedMode(Window* window, int clientWidth, int clientHeight);
// Whether the window is in the full-screen mode.
bool IsFullscreenMode(const Window* window);
// GetClientRect: the client area's size in pixels.
bool GetClientSize(const Window* window, int& width, int& height);
// IsIconic: the window is minimised.
bool IsMinimized(const Window* window);
// IsWindowVisible.
bool IsVisible(const Window* window);
// SetForegroundWindow, SetActiveWindow, SetFocus and BringWindowToTop: raises the window and gives it the input.
void SetForegroundWindow(Window* window);
// GetForegroundWindow() == window. Safe from any thread while the window lives; follows the focus messages.
bool IsForeground(const Window* window);
// The SDL_Window* behind the window (as void*), for the graphics device's context; null for null.
void* GetNativeWindow(const Window* window);
} // namespace platform::window
