/*
 * Checks the mapping from an SDL key event to the Windows virtual key code. VirtualKeyFromSdl
 * takes the physical key, the symbol the layout puts on it and the Num Lock state, and the tests
 * feed it tables of these triples. One parameterised test body serves three tables: a US layout,
 * foreign layouts and the keypad. A separate test covers keys that map to 0. The tests share no
 * state, so the tables can grow or change order without touching the test body.
 */
#include "window/VirtualKeys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace window = platform::window;

namespace
{
// One table row. The rows are filled by position, so reordering these fields would change the
// meaning of the rows in all three tables.
struct KeyCase
{
    // The physical position, named after the US layout. It stays the same when the user changes
    // the layout.
    SDL_Scancode scancode;
    // The symbol the layout gives at that position. Neither input is enough alone: the semicolon
    // position gives 'M' when the symbol is m, but 186 when it is 0x436, a letter with no Latin
    // code.
    SDL_Keycode keycode;
    // Changes the answer for keypad digits and the keypad period; rows outside the keypad table
    // leave it false.
    bool numLock;
    // The Windows code. For letters and digits it equals the upper-case ASCII code, so SDLK_a,
    // which is 97 in SDL, must come out as 65.
    int expected;
};

// Carries no state of its own; it exists so that the three tables below can be attached to one
// test body.
class VirtualKeyTable : public testing::TestWithParam<KeyCase>
{
};

// Runs once for each row. The conversion needs no SDL start-up here, and the scancode name is
// added to a failure because the bare numbers do not tell which key broke.
TEST_P(VirtualKeyTable, GivesTheWindowsCode)
{
    const KeyCase& key = GetParam();
    EXPECT_EQ(window::VirtualKeyFromSdl(key.scancode, key.keycode, key.numLock), key.expected)
        << SDL_GetScancodeName(key.scancode);
}

// Builds the test name shown for a row. GoogleTest accepts only letters, digits and underscores
// and wants no duplicates, so the key name is filtered and the index put in front: row 16 of the
// US table becomes Key16_LeftShift.
std::string KeyCaseName(const testing::TestParamInfo<KeyCase>& info)
{
    // The index keeps names apart when filtering removes everything, as for "=", which leaves just
    // Key30_.
    std::string name = "Key" + std::to_string(info.index) + "_";
    // The cast to unsigned char matters because isalnum is undefined for negative values, which a
    // plain char can hold.
    for (char character : std::string(SDL_GetScancodeName(info.param.scancode)))
        if (std::isalnum(static_cast<unsigned char>(character)))
            name += character;
    // Tells apart rows for one key in both Num Lock states, such as Key2_Keypad9_NumLock and
    // Key5_Keypad9.
    return name + (info.param.numLock ? "_NumLock" : "");
}

// Left and right Shift share code 16, and both Ctrl keys share 17, so the side is lost in the
// conversion. Punctuation does not follow ASCII: "=" is 61 there but 187 here.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, VirtualKeyTable,
    testing::Values(KeyCase{SDL_SCANCODE_A, SDLK_a, false, 65}, KeyCase{SDL_SCANCODE_S, SDLK_s, false, 83},
                    KeyCase{SDL_SCANCODE_Z, SDLK_z, false, 90}, KeyCase{SDL_SCANCODE_0, SDLK_0, false, 48},
                    KeyCase{SDL_SCANCODE_1, SDLK_1, false, 49}, KeyCase{SDL_SCANCODE_9, SDLK_9, false, 57},
                    KeyCase{SDL_SCANCODE_F1, SDLK_F1, false, 112}, KeyCase{SDL_SCANCODE_F3, SDLK_F3, false, 114},
                    KeyCase{SDL_SCANCODE_F7, SDLK_F7, false, 118}, KeyCase{SDL_SCANCODE_F12, SDLK_F12, false, 123},
                    KeyCase{SDL_SCANCODE_LEFT, SDLK_LEFT, false, 37}, KeyCase{SDL_SCANCODE_UP, SDLK_UP, false, 38},
                    KeyCase{SDL_SCANCODE_RIGHT, SDLK_RIGHT, false, 39}, KeyCase{SDL_SCANCODE_DOWN, SDLK_DOWN, false, 40},
                    KeyCase{SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, false, 27},
                    KeyCase{SDL_SCANCODE_RETURN, SDLK_RETURN, false, 13},
                    KeyCase{SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, false, 16},
                    KeyCase{SDL_SCANCODE_RSHIFT, SDLK_RSHIFT, false, 16},
                    KeyCase{SDL_SCANCODE_LCTRL, SDLK_LCTRL, false, 17},
                    KeyCase{SDL_SCANCODE_RCTRL, SDLK_RCTRL, false, 17}, KeyCase{SDL_SCANCODE_LALT, SDLK_LALT, false, 18},
                    KeyCase{SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, false, 8},
                    KeyCase{SDL_SCANCODE_TAB, SDLK_TAB, false, 9}, KeyCase{SDL_SCANCODE_SPACE, SDLK_SPACE, false, 32},
                    KeyCase{SDL_SCANCODE_DELETE, SDLK_DELETE, false, 46},
                    KeyCase{SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, false, 33},
                    KeyCase{SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, false, 34},
                    KeyCase{SDL_SCANCODE_HOME, SDLK_HOME, false, 36}, KeyCase{SDL_SCANCODE_END, SDLK_END, false, 35},
                    KeyCase{SDL_SCANCODE_INSERT, SDLK_INSERT, false, 45},
                    KeyCase{SDL_SCANCODE_EQUALS, SDLK_EQUALS, false, 187},
                    KeyCase{SDL_SCANCODE_MINUS, SDLK_MINUS, false, 189},
                    KeyCase{SDL_SCANCODE_COMMA, SDLK_COMMA, false, 188},
                    KeyCase{SDL_SCANCODE_PERIOD, SDLK_PERIOD, false, 190},
                    KeyCase{SDL_SCANCODE_SEMICOLON, SDLK_SEMICOLON, false, 186},
                    KeyCase{SDL_SCANCODE_SLASH, SDLK_SLASH, false, 191},
                    KeyCase{SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, false, 192},
                    KeyCase{SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, false, 219},
                    KeyCase{SDL_SCANCODE_BACKSLASH, SDLK_BACKSLASH, false, 220},
                    KeyCase{SDL_SCANCODE_RIGHTBRACKET, SDLK_RIGHTBRACKET, false, 221},
                    KeyCase{SDL_SCANCODE_APOSTROPHE, SDLK_QUOTE, false, 222},
                    KeyCase{SDL_SCANCODE_PAUSE, SDLK_PAUSE, false, 19},
                    KeyCase{SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, false, 20}),
    KeyCaseName);

// Windows follows the layout for letters and punctuation but keeps digits on the digit row and Latin letter
// codes on layouts without Latin letters.
INSTANTIATE_TEST_SUITE_P(
    OtherLayouts, VirtualKeyTable,
    testing::Values(KeyCase{SDL_SCANCODE_Q, SDLK_a, false, 'A'},          // AZERTY: A where US has Q
                    KeyCase{SDL_SCANCODE_SEMICOLON, SDLK_m, false, 'M'},  // AZERTY: M beside L
                    KeyCase{SDL_SCANCODE_M, SDLK_COMMA, false, 188},      // AZERTY: "," where US has M
                    KeyCase{SDL_SCANCODE_2, 0xE9, false, '2'},            // AZERTY: é on the digit row
                    KeyCase{SDL_SCANCODE_4, SDLK_QUOTE, false, '4'},      // AZERTY: ' on the digit row
                    KeyCase{SDL_SCANCODE_Y, SDLK_z, false, 'Z'},          // QWERTZ
                    KeyCase{SDL_SCANCODE_Q, 0x439, false, 'Q'},           // Russian: й
                    KeyCase{SDL_SCANCODE_SEMICOLON, 0x436, false, 186},   // Russian: ж
                    KeyCase{SDL_SCANCODE_NONUSBACKSLASH, SDLK_LESS, false, 226}),
    KeyCaseName);

// With Num Lock on, a keypad digit is 96 plus the digit, so 9 gives 105. With it off, the key
// takes the code of the navigation key printed on it: 9 becomes 33, the same as Page Up, and the
// period becomes 46, the same as Delete. Keypad Enter shares 13 with the main Return key.
INSTANTIATE_TEST_SUITE_P(
    Keypad, VirtualKeyTable,
    testing::Values(KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, true, 96}, KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, true, 97},
                    KeyCase{SDL_SCANCODE_KP_9, SDLK_KP_9, true, 105},
                    KeyCase{SDL_SCANCODE_KP_8, SDLK_KP_8, false, 38},   // Num Lock off: the arrows
                    KeyCase{SDL_SCANCODE_KP_4, SDLK_KP_4, false, 37}, KeyCase{SDL_SCANCODE_KP_9, SDLK_KP_9, false, 33},
                    KeyCase{SDL_SCANCODE_KP_1, SDLK_KP_1, false, 35}, KeyCase{SDL_SCANCODE_KP_0, SDLK_KP_0, false, 45},
                    KeyCase{SDL_SCANCODE_KP_5, SDLK_KP_5, false, 12},
                    KeyCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, true, 110},
                    KeyCase{SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, false, 46},
                    KeyCase{SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, true, 13},
                    KeyCase{SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, true, 107},
                    KeyCase{SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, true, 109},
                    KeyCase{SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, true, 106},
                    KeyCase{SDL_SCANCODE_KP_DIVIDE, SDLK_KP_DIVIDE, true, 111}),
    KeyCaseName);

// Zero stands for "no code" and is not expected by any row of the tables, so a caller can test for
// it.
TEST(VirtualKeys, KeysWindowsHasNoCodeForGiveZero)
{
    // The value SDL reports for a key it cannot identify.
    EXPECT_EQ(window::VirtualKeyFromSdl(SDL_SCANCODE_UNKNOWN, SDLK_UNKNOWN, false), 0);
    // A key SDL does know, which shows that 0 is also the answer for recognised keys outside the
    // mapping.
    EXPECT_EQ(window::VirtualKeyFromSdl(SDL_SCANCODE_AUDIONEXT, SDLK_AUDIONEXT, false), 0);
}
} // namespace
