/*
 * Turns an SDL key into a Windows virtual-key code by trying a chain of lookups, in which 0 means
 * "not mine, try the next". The digit row and the keypad are settled by scancode first, then the
 * keycode is tried for what the layout prints, and last the scancode again for the key's place.
 * The order decides the result, because a key can match more than one lookup. No state is held;
 * Num Lock comes in from the caller.
 */
#include "window/VirtualKeys.h"

#include <SDL.h>

namespace platform::window
{
namespace
{
int FromLayoutCharacter(int keycode)
{
    // 'q' (113) becomes 'Q' (81). A letter outside a to z, such as a Cyrillic one, ends as 0,
    // which leaves the key to FromKeyPlace.
    if (keycode >= 'a' && keycode <= 'z')
        return keycode - 'a' + 'A';
    switch (keycode)
    {
    case ';': return VK_OEM_1;
    case '=': return VK_OEM_PLUS;
    case ',': return VK_OEM_COMMA;
    case '-': return VK_OEM_MINUS;
    case '.': return VK_OEM_PERIOD;
    case '/': return VK_OEM_2;
    case '`': return VK_OEM_3;
    case '[': return VK_OEM_4;
    case '\\': return VK_OEM_5;
    case ']': return VK_OEM_6;
    case '\'': return VK_OEM_7;
    default: return 0;
    }
}

int FromKeypad(int scancode, bool numLockOn)
{
    // Indexed by distance from SDL_SCANCODE_KP_1, not by digit, so the entry for 0 comes last.
    // Keypad 7 has index 6: VK_HOME, or VK_NUMPAD0 + 7 with Num Lock on.
    static constexpr int digitNavigation[10] = {VK_END,  VK_DOWN, VK_NEXT, VK_LEFT, VK_CLEAR,
                                                VK_RIGHT, VK_HOME, VK_UP,   VK_PRIOR, VK_INSERT};
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_0)
    {
        // SDL orders the keypad digits 1 to 9, then 0.
        const int index = scancode - SDL_SCANCODE_KP_1;
        const int digit = index == 9 ? 0 : index + 1;
        return numLockOn ? VK_NUMPAD0 + digit : digitNavigation[index];
    }
    switch (scancode)
    {
    case SDL_SCANCODE_KP_PERIOD: return numLockOn ? VK_DECIMAL : VK_DELETE;
    case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
    case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
    case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
    case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
    case SDL_SCANCODE_KP_PLUS: return VK_ADD;
    default: return 0;
    }
}

// Asked last, so its letters and punctuation count only where the layout's character had no code.
// Left and right Shift, Ctrl and Alt share one code each, while the two GUI keys stay distinct.
int FromKeyPlace(int scancode)
{
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    // SDL's F13 to F24 do not follow on from F12, so they need a range of their own; the codes do
    // follow on, F13 being VK_F1 + 12.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return VK_F1 + 12 + (scancode - SDL_SCANCODE_F13);
    switch (scancode)
    {
    case SDL_SCANCODE_BACKSPACE: return VK_BACK;
    case SDL_SCANCODE_TAB: return VK_TAB;
    case SDL_SCANCODE_RETURN: return VK_RETURN;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return VK_SHIFT;
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL: return VK_CONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT: return VK_MENU;
    case SDL_SCANCODE_PAUSE: return VK_PAUSE;
    case SDL_SCANCODE_CAPSLOCK: return VK_CAPITAL;
    case SDL_SCANCODE_ESCAPE: return VK_ESCAPE;
    case SDL_SCANCODE_SPACE: return VK_SPACE;
    case SDL_SCANCODE_PAGEUP: return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN: return VK_NEXT;
    case SDL_SCANCODE_END: return VK_END;
    case SDL_SCANCODE_HOME: return VK_HOME;
    case SDL_SCANCODE_LEFT: return VK_LEFT;
    case SDL_SCANCODE_UP: return VK_UP;
    case SDL_SCANCODE_RIGHT: return VK_RIGHT;
    case SDL_SCANCODE_DOWN: return VK_DOWN;
    case SDL_SCANCODE_PRINTSCREEN: return VK_SNAPSHOT;
    case SDL_SCANCODE_INSERT: return VK_INSERT;
    case SDL_SCANCODE_DELETE: return VK_DELETE;
    case SDL_SCANCODE_LGUI: return VK_LWIN;
    case SDL_SCANCODE_RGUI: return VK_RWIN;
    case SDL_SCANCODE_APPLICATION: return VK_APPS;
    case SDL_SCANCODE_NUMLOCKCLEAR: return VK_NUMLOCK;
    case SDL_SCANCODE_SCROLLLOCK: return VK_SCROLL;
    case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
    case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
    case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
    case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
    case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
    case SDL_SCANCODE_SLASH: return VK_OEM_2;
    case SDL_SCANCODE_GRAVE: return VK_OEM_3;
    case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
    case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
    case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
    case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
    // Reached only when the keycode is not a mapped character: a layout that prints "\" on this
    // key has already given VK_OEM_5.
    case SDL_SCANCODE_NONUSBACKSLASH: return VK_OEM_102;
    default: return 0;
    }
}
} // namespace

int VirtualKeyFromSdl(int scancode, int keycode, bool numLockOn)
{
    // The digit row gives its digit on every layout, even where the unshifted character is not a digit.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    // SDL places 0 after 9, whereas the character '0' comes before '1', so it cannot join the
    // range above.
    if (scancode == SDL_SCANCODE_0)
        return '0';
    if (const int keypad = FromKeypad(scancode, numLockOn))
        return keypad;
    // On a French layout the key at SDL_SCANCODE_Q prints "a" and gives 'A' here; by its place it
    // would give 'Q'.
    if (const int fromLayout = FromLayoutCharacter(keycode))
        return fromLayout;
    return FromKeyPlace(scancode);
}
} // namespace platform::window
