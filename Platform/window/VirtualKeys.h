#pragma once
// Windows virtual-key codes, the key codes the game's key handlers speak, and the translation of an SDL key
// (scancode for the key's place, keycode for what the layout prints on it) into one of them.

namespace platform::window
{
constexpr int VK_BACK = 8;
constexpr int VK_TAB = 9;
constexpr int VK_CLEAR = 12; // keypad 5 with Num Lock off
constexpr int VK_RETURN = 13;
constexpr int VK_SHIFT = 16;
constexpr int VK_CONTROL = 17;
constexpr int VK_MENU = 18; // Alt
constexpr int VK_PAUSE = 19;
constexpr int VK_CAPITAL = 20;
constexpr int VK_ESCAPE = 27;
constexpr int VK_SPACE = 32;
constexpr int VK_PRIOR = 33; // Page Up
constexpr int VK_NEXT = 34;  // Page Down
constexpr int VK_END = 35;
constexpr int VK_HOME = 36;
constexpr int VK_LEFT = 37;
constexpr int VK_UP = 38;
constexpr int VK_RIGHT = 39;
constexpr int VK_DOWN = 40;
constexpr int VK_SNAPSHOT = 44; // Print Screen
constexpr int VK_INSERT = 45;
constexpr int VK_DELETE = 46;
// Digits are their characters '0' to '9' (48 to 57); letters their upper-case characters 'A' to 'Z' (65 to 90).
constexpr int VK_LWIN = 91;
constexpr int VK_RWIN = 92;
constexpr int VK_APPS = 93;
constexpr int VK_NUMPAD0 = 96; // to VK_NUMPAD0 + 9
constexpr int VK_MULTIPLY = 106;
constexpr int VK_ADD = 107;
constexpr int VK_SUBTRACT = 109;
constexpr int VK_DECIMAL = 110;
constexpr int VK_DIVIDE = 111;
constexpr int VK_F1 = 112; // to VK_F1 + 23 (F24)
constexpr int VK_F3 = 114;
constexpr int VK_F5 = 116;
constexpr int VK_F6 = 117;
constexpr int VK_F7 = 118;
constexpr int VK_F10 = 121;
constexpr int VK_F12 = 123;
constexpr int VK_NUMLOCK = 144;
constexpr int VK_SCROLL = 145;
constexpr int VK_OEM_1 = 186;      // ";"
constexpr int VK_OEM_PLUS = 187;   // "="
constexpr int VK_OEM_COMMA = 188;  // ","
constexpr int VK_OEM_MINUS = 189;  // "-"
constexpr int VK_OEM_PERIOD = 190; // "."
constexpr int VK_OEM_2 = 191;      // "/"
constexpr int VK_OEM_3 = 192;      // "`"
constexpr int VK_OEM_4 = 219;      // "["
constexpr int VK_OEM_5 = 220;      // "\"
constexpr int VK_OEM_6 = 221;      // "]"
constexpr int VK_OEM_7 = 222;      // "'"
constexpr int VK_OEM_102 = 226;    // the extra key beside left Shift on ISO keyboards
// A press that only carries a typed character (text that came without a key of its own); never from a key.
constexpr int VK_PACKET = 231;

// The virtual-key code of an SDL key: letters follow the layout (keycode) where it has Latin letters and the
// key's place (scancode) elsewhere, as Windows does; the digit row always gives its digit; keypad digits give
// VK_NUMPAD* with Num Lock on and the navigation keys with it off. 0 for a key Windows has no code for.
// scancode is an SDL_Scancode, keycode an SDL_Keycode, numLockOn whether KMOD_NUM was set.
int VirtualKeyFromSdl(int scancode, int keycode, bool numLockOn);
} // namespace platform::window
