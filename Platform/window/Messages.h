#pragma once
// The window messages of the game's message queue, named and numbered after the Win32 messages they stand for,
// with the parameter packing those messages use, so that a window procedure written for Win32 reads the same.

#include <cstdint>

namespace platform::window
{
class Window;

// Message kinds.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_DESTROY = 0x0002;         // never produced: the game window lives as long as the game
constexpr unsigned WM_SIZE = 0x0005;            // wParam SIZE_*, lParam MakeLParam(client width, height)
constexpr unsigned WM_PAINT = 0x000F;           // the window lost what it showed (uncovered, restored, shown)
constexpr unsigned WM_CLOSE = 0x0010;           // the window's close button, or the session asking us to end
constexpr unsigned WM_QUIT = 0x0012;            // posted by PostQuitMessage; wParam the exit code; no window
constexpr unsigned WM_ACTIVATEAPP = 0x001C;     // wParam 1 the game became the foreground, 0 it lost it
constexpr unsigned WM_SETCURSOR = 0x0020;       // never produced: the cursor choice holds over the client area
constexpr unsigned WM_DISPLAYCHANGE = 0x007E;   // a display came or went; lParam MakeLParam(desktop w, h)
constexpr unsigned WM_NCLBUTTONDBLCLK = 0x00A3; // never produced: the window manager maximises instead
constexpr unsigned WM_KEYDOWN = 0x0100;         // wParam virtual-key code; Message::typedCharacter its character
constexpr unsigned WM_KEYUP = 0x0101;           // wParam virtual-key code
constexpr unsigned WM_CHAR = 0x0102;            // wParam a typed character (UTF-32), after its WM_KEYDOWN
constexpr unsigned WM_SYSKEYDOWN = 0x0104;      // a key pressed with Alt held (Ctrl not held), or Alt itself
constexpr unsigned WM_SYSKEYUP = 0x0105;        // the release of a key whose press was WM_SYSKEYDOWN
constexpr unsigned WM_SYSCHAR = 0x0106;         // wParam the character a WM_SYSKEYDOWN typed
constexpr unsigned WM_SYSCOMMAND = 0x0112;      // wParam SC_*; Alt+Enter gives SC_KEYMENU with lParam 13
constexpr unsigned WM_MOUSEMOVE = 0x0200;       // wParam MK_* flags, lParam MakeLParam(client x, client y)
constexpr unsigned WM_LBUTTONDOWN = 0x0201;     // buttons carry no position: the last WM_MOUSEMOVE holds it
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MOUSEWHEEL = 0x020A;      // wParam MakeWParam(MK_* flags, delta), 120 per notch, + forward
constexpr unsigned WM_ENTERSIZEMOVE = 0x0231;   // never produced: moving a window does not stop our loop
constexpr unsigned WM_EXITSIZEMOVE = 0x0232;    // never produced
constexpr unsigned WM_APP = 0x8000;
// Another instance of the game asked this one to bring its window back (restored and raised). DefWindowProc
// does that, so a window procedure that passes unknown messages on needs nothing more.
constexpr unsigned WM_APP_RESTOREANDRAISE = WM_APP + 1;

// WM_SIZE wParam.
constexpr std::uintptr_t SIZE_RESTORED = 0;
constexpr std::uintptr_t SIZE_MINIMIZED = 1;
constexpr std::uintptr_t SIZE_MAXIMIZED = 2;

// WM_SYSCOMMAND wParam.
constexpr std::uintptr_t SC_KEYMENU = 0xF100;
constexpr std::uintptr_t SC_SCREENSAVE = 0xF140;   // never produced: the screen saver is held off instead
constexpr std::uintptr_t SC_MONITORPOWER = 0xF170; // never produced

// Mouse and modifier flags of WM_MOUSEMOVE and the low word of WM_MOUSEWHEEL's wParam.
constexpr std::uintptr_t MK_LBUTTON = 0x0001;
constexpr std::uintptr_t MK_RBUTTON = 0x0002;
constexpr std::uintptr_t MK_SHIFT = 0x0004;
constexpr std::uintptr_t MK_CONTROL = 0x0008;
constexpr std::uintptr_t MK_MBUTTON = 0x0010;

// Notch size of WM_MOUSEWHEEL's delta.
constexpr int WHEEL_DELTA = 120;

// One message: MSG of Win32, with the character that a key press typed attached to its key-down.
struct Message
{
    Window* window = nullptr; // the window it is for; null for a thread message (WM_QUIT)
    unsigned message = WM_NULL;
    std::uintptr_t wParam = 0;
    std::intptr_t lParam = 0;
    // WM_KEYDOWN / WM_SYSKEYDOWN: the one character the press typed (what ToUnicode gives), 0 when none.
    wchar_t typedCharacter = 0;
};

// Packing of two 16-bit halves, as MAKELPARAM / MAKEWPARAM.
constexpr std::intptr_t MakeLParam(int low, int high)
{
    return static_cast<std::intptr_t>(static_cast<std::uint32_t>((static_cast<std::uint32_t>(high) & 0xFFFFu) << 16 |
                                                                 (static_cast<std::uint32_t>(low) & 0xFFFFu)));
}
constexpr std::uintptr_t MakeWParam(unsigned low, int high)
{
    return static_cast<std::uintptr_t>(MakeLParam(static_cast<int>(low), high));
}
// The signed 16-bit halves, as GET_X_LPARAM / GET_Y_LPARAM: client coordinates of WM_MOUSEMOVE.
constexpr int GetXLParam(std::intptr_t lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(lParam & 0xFFFF));
}
constexpr int GetYLParam(std::intptr_t lParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((lParam >> 16) & 0xFFFF));
}
// The unsigned halves, as LOWORD / HIWORD.
constexpr unsigned LowWord(std::uintptr_t value) { return static_cast<unsigned>(value & 0xFFFF); }
constexpr unsigned HighWord(std::uintptr_t value) { return static_cast<unsigned>((value >> 16) & 0xFFFF); }
// GET_WHEEL_DELTA_WPARAM: the signed wheel delta of WM_MOUSEWHEEL.
constexpr int GetWheelDeltaWParam(std::uintptr_t wParam)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(HighWord(wParam)));
}
} // namespace platform::window
