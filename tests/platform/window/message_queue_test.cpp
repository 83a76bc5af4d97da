/*
 * Checks how SDL events and posted messages come out of the window layer as Win32-style messages.
 * Most tests push events through the fixture, take the whole queue and compare the kinds in order
 * before they look at wParam, lParam or the typed character. Others dispatch the messages to a
 * class procedure, post from a second thread, or time a wait. SDL events and foreground changes
 * take effect when messages are taken, so tests drain the queue after making a window and ask
 * about the state after a take.
 */
#include "WindowTestSupport.h"

#include "clock/Clock.h"
#include "clock/ScopedFakeClock.h"
#include "window/VirtualKeys.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <tuple>
#include <utility>

namespace window = platform::window;
using windowtest::KindsOf;
using windowtest::TakeAll;
using windowtest::WindowFixture;

namespace
{
// Adds short names for building key and text events without pushing them, for the table of event
// sequences further down.
class MessageQueue : public WindowFixture
{
  protected:
    SDL_Event Key(SDL_Scancode scancode, SDL_Keycode keycode) const { return KeyEvent(SDL_KEYDOWN, scancode, keycode); }
    SDL_Event KeyUp(SDL_Scancode scancode, SDL_Keycode keycode) const { return KeyEvent(SDL_KEYUP, scancode, keycode); }
    SDL_Event Text(const char* utf8) const { return TextEvent(utf8); }
};

// Three moves in a row stay three messages: they are not merged into the latest position, and each
// take removes just the oldest.
TEST_F(MessageQueue, HandsOutOneMessagePerTakeAndAnswersAtOnceWhenEmpty)
{
    PushMotion(1, 1);
    PushMotion(2, 2);
    PushMotion(3, 3);
    window::Message message;
    for (int expectedX = 1; expectedX <= 3; ++expectedX)
    {
        ASSERT_TRUE(window::PeekMessage(message));
        EXPECT_EQ(message.message, window::WM_MOUSEMOVE);
        EXPECT_EQ(window::GetXLParam(message.lParam), expectedX);
    }
    EXPECT_FALSE(window::PeekMessage(message)); // with no input it answers at once: a wait would never end
}

TEST_F(MessageQueue, KeyDownCarriesTheCharacterItTypedBeforeAnyCharacterMessage)
{
    // SDL reports the text after the key; the procedure must see the character on the key-down itself.
    std::vector<window::Message> dispatched;
    // Registering the same class name again gives it a procedure, but only windows made afterwards
    // use it. That is why this test makes its own window and does not use the fixture's.
    window::RegisterWindowClass({windowtest::TestClassName, [&](window::Window*, const window::Message& message) {
                                     dispatched.push_back(message);
                                     return std::intptr_t{0};
                                 }});
    window::Window* recorded = window::CreateGameWindow({windowtest::TestClassName, L"Keys", 320, 200, false});
    ASSERT_NE(recorded, nullptr);
    // Clears what the new window's creation reported, so that only the key and its text reach the
    // recorder.
    TakeAll();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(window::GetNativeWindow(recorded)));
    key.key.keysym.scancode = SDL_SCANCODE_A;
    key.key.keysym.sym = SDLK_a;
    key.key.keysym.mod = KMOD_LSHIFT;
    SDL_PushEvent(&key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // The text goes to the same window as the key; both are meant for the recorded window, not the
    // fixture's.
    text.text.windowID = key.key.windowID;
    std::strcpy(text.text.text, "A");
    SDL_PushEvent(&text);

    window::Message message;
    // The loop does not call TranslateMessage, yet a WM_CHAR is expected: the queue itself has to
    // supply the character message.
    while (window::PeekMessage(message))
        window::DispatchMessage(message);
    ASSERT_EQ(KindsOf(dispatched), (std::vector<unsigned>{window::WM_KEYDOWN, window::WM_CHAR}));
    // The same number means two things: on the key-down 65 is the key, on WM_CHAR it is the
    // character. Without Shift they differ, as the Letter case below shows with key 81 and
    // character 113.
    EXPECT_EQ(dispatched[0].wParam, std::uintptr_t{'A'});
    EXPECT_EQ(dispatched[0].typedCharacter, L'A');
    EXPECT_TRUE(window::TranslateMessage(dispatched[0]));
    EXPECT_EQ(dispatched[1].wParam, std::uintptr_t{'A'});
}

// One key press and what it must type. A null text means that SDL sends no text event, and a typed
// value of 0 means that no character is expected at all.
struct TypedCase
{
    const char* name;
    SDL_Scancode scancode;
    SDL_Keycode keycode;
    const char* text; // the text event SDL sends after the key, or null
    std::uintptr_t virtualKey;
    wchar_t typed;
};

class TypedCharacters : public WindowFixture, public testing::WithParamInterface<TypedCase>
{
};

TEST_P(TypedCharacters, KeyDownCarriesWhatThePressTyped)
{
    const TypedCase& typedCase = GetParam();
    PushKey(SDL_KEYDOWN, typedCase.scancode, typedCase.keycode);
    if (typedCase.text)
        PushText(typedCase.text);
    const auto messages = TakeAll();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].message, window::WM_KEYDOWN);
    EXPECT_EQ(messages[0].wParam, typedCase.virtualKey);
    EXPECT_EQ(messages[0].typedCharacter, typedCase.typed);
    // A press that types gives two messages, the key-down and its character, and any other gives
    // one. Enter has no text event and still counts two, since the layer supplies the carriage
    // return itself.
    const std::size_t characterMessages = typedCase.typed ? 1u : 0u;
    EXPECT_EQ(messages.size(), 1u + characterMessages);
}

// The Cyrillic case has the scancode of Q but another keycode: the virtual key must follow the
// key's place, the character the text. Its bytes D0 B9 decode to 0x439. Enter, Backspace and
// Escape get their control characters without any text from SDL.
INSTANTIATE_TEST_SUITE_P(
    Keys, TypedCharacters,
    testing::Values(TypedCase{"Letter", SDL_SCANCODE_Q, SDLK_q, "q", 'Q', L'q'},
                    TypedCase{"CyrillicLetterKeepsTheKeysPlace", SDL_SCANCODE_Q, 0x439, "\xD0\xB9", 'Q', L'\x439'},
                    TypedCase{"Digit", SDL_SCANCODE_7, SDLK_7, "7", '7', L'7'},
                    TypedCase{"Space", SDL_SCANCODE_SPACE, SDLK_SPACE, " ", window::VK_SPACE, L' '},
                    TypedCase{"EnterTypesCarriageReturn", SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr,
                              window::VK_RETURN, L'\r'},
                    TypedCase{"BackspaceTypesBackspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr,
                              window::VK_BACK, L'\b'},
                    TypedCase{"EscapeTypesEscape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr, window::VK_ESCAPE,
                              L'\x1B'},
                    TypedCase{"FunctionKeyTypesNothing", SDL_SCANCODE_F5, SDLK_F5, nullptr, window::VK_F5, 0},
                    TypedCase{"ArrowTypesNothing", SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr, window::VK_LEFT, 0},
                    TypedCase{"ShiftTypesNothing", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, nullptr, window::VK_SHIFT, 0}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

TEST_F(MessageQueue, TextBelongsOnlyToTheKeyDirectlyBeforeIt)
{
    // Shift goes down first; the letter's key-down, not Shift's, carries the text.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_B, SDLK_b, KMOD_LSHIFT);
    PushText("B");
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_KEYDOWN, window::WM_KEYDOWN, window::WM_CHAR}));
    EXPECT_EQ(messages[0].typedCharacter, 0);
    EXPECT_EQ(messages[1].typedCharacter, L'B');
}

// Each typed character as "kind code typed" of the key-down that carries it; what the characters' own messages
// and the key-ups say is checked beside.
std::vector<std::string> TypedPresses(const std::vector<window::Message>& messages)
{
    std::vector<std::string> presses;
    for (std::size_t index = 0; index < messages.size(); ++index)
    {
        const window::Message& message = messages[index];
        // Key-downs that typed nothing are passed over, so a dead key or a plain modifier adds no
        // entry to the list.
        if (message.message != window::WM_KEYDOWN || message.typedCharacter == 0)
            continue;
        // For the A key with its text this gives "65 97": the virtual key, then the character
        // code.
        presses.push_back(std::to_string(message.wParam) + " " + std::to_string(int(message.typedCharacter)));
        // The character message follows its key-down, as TranslateMessage posts it.
        EXPECT_TRUE(index + 1 < messages.size() && messages[index + 1].message == window::WM_CHAR &&
                    messages[index + 1].wParam == std::uintptr_t(message.typedCharacter))
            << "no character message after " << presses.back();
    }
    return presses;
}

TEST_F(MessageQueue, EveryTypedCharacterComesOnceOnAKeyDownWhateverProducedIt)
{
    // Characters that no key press can claim arrive on a key-down of VK_PACKET, so their entries
    // start with that code.
    const std::string packet = std::to_string(window::VK_PACKET) + " ";
    // Text goes to the key-down directly before it, otherwise to packets. The commit D0 BF D1 80
    // is two letters, 1087 and 1088, and so two packets. In the late case E's release comes
    // between the key and the text, so 233 becomes a packet and not part of E. When one key's text
    // has several characters, the key takes the first (101) and a packet the combining accent
    // (769).
    const struct
    {
        const char* name;
        std::vector<SDL_Event> events;
        std::vector<std::string> presses;
    } cases[] = {
        {"a key with its text", {Key(SDL_SCANCODE_A, SDLK_a), Text("a")}, {"65 97"}},
        {"text without a key", {Text("x")}, {packet + "120"}},
        {"an input method's commit of several letters", {Text("\xD0\xBF\xD1\x80")}, {packet + "1087", packet + "1088"}},
        {"a dead key, then the letter with the composed text",
         {Key(SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN), KeyUp(SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN),
          Key(SDL_SCANCODE_E, SDLK_e), Text("\xC3\xA9")},
         {"69 233"}},
        {"a dead key, then the composed text after the letter's release",
         {Key(SDL_SCANCODE_APOSTROPHE, SDLK_UNKNOWN), Key(SDL_SCANCODE_E, SDLK_e), KeyUp(SDL_SCANCODE_E, SDLK_e),
          Text("\xC3\xA9")},
         {packet + "233"}},
        {"a key whose text is several characters", {Key(SDL_SCANCODE_E, SDLK_e), Text("e\xCC\x81")},
         {"69 101", packet + "769"}},
        {"a key with no text", {Key(SDL_SCANCODE_A, SDLK_a), KeyUp(SDL_SCANCODE_A, SDLK_a)}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Taken by value because SDL_PushEvent wants a pointer to a non-const event, and the table
        // is const.
        for (SDL_Event event : c.events)
            SDL_PushEvent(&event);
        // Emptying the queue here also keeps one case's messages out of the next, as all cases
        // share the fixture's window.
        const auto messages = TakeAll();
        EXPECT_EQ(TypedPresses(messages), c.presses);
        // Each character's own press is released at once, so that it stays in no key table.
        const auto packets = std::count_if(messages.begin(), messages.end(), [](const window::Message& message) {
            return message.wParam == std::uintptr_t(window::VK_PACKET) && message.message == window::WM_KEYDOWN;
        });
        const auto releases = std::count_if(messages.begin(), messages.end(), [](const window::Message& message) {
            return message.wParam == std::uintptr_t(window::VK_PACKET) && message.message == window::WM_KEYUP;
        });
        EXPECT_EQ(packets, releases);
    }
}

TEST_F(MessageQueue, KeyReleaseAndAutoRepeatKeepTheirCodes)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_NONE, true);
    PushKey(SDL_KEYUP, SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_KEYDOWN, window::WM_KEYDOWN, window::WM_KEYUP}));
    for (const auto& message : messages)
        EXPECT_EQ(message.wParam, std::uintptr_t(window::VK_OEM_PLUS));
    // Bit 30 of a key message's lParam says that the key was already down. The first press must
    // have it clear and the repeat must have it set, which is how a receiver tells the two apart.
    constexpr std::intptr_t previouslyDown = std::intptr_t(1) << 30;
    EXPECT_EQ(messages[0].lParam & previouslyDown, 0);
    EXPECT_NE(messages[1].lParam & previouslyDown, 0);
}

// Every key event from Alt's press to its own release must be a system key, even the last one,
// whose modifiers no longer include Alt. The repeat gives a second WM_SYSKEYDOWN for Enter but no
// second command.
TEST_F(MessageQueue, AltEnterIsASystemKeyWithTheKeyMenuCommandOncePerPress)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT, true);
    PushKey(SDL_KEYUP, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_LALT, SDLK_LALT);
    std::vector<window::Message> commands;
    std::vector<unsigned> keyKinds;
    for (const auto& message : TakeAll())
    {
        // Three sorts of message come mixed. Commands are set aside to be counted, system
        // characters are ignored, and the rest must be exactly the five key events that were
        // pushed.
        if (message.message == window::WM_SYSCOMMAND)
            commands.push_back(message);
        else if (message.message != window::WM_SYSCHAR)
            keyKinds.push_back(message.message);
    }
    EXPECT_EQ(keyKinds, (std::vector<unsigned>{window::WM_SYSKEYDOWN, window::WM_SYSKEYDOWN, window::WM_SYSKEYDOWN,
                                               window::WM_SYSKEYUP, window::WM_SYSKEYUP}));
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].wParam, window::SC_KEYMENU);
    // 13 is the carriage return, the character Enter types; it tells the receiver which key was
    // combined with Alt.
    EXPECT_EQ(commands[0].lParam, 13);
}

// Alt is already held when "=" comes up, so going by the modifiers alone would make this a
// WM_SYSKEYUP. The kind of the release has to follow how the key went down.
TEST_F(MessageQueue, KeyReleasedWhileAltIsHeldIsReleasedAsItWasPressed)
{
    // The "=" key is down in the game's key table; its release must reach the same table.
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_EQUALS, SDLK_EQUALS);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LALT, SDLK_LALT, KMOD_LALT);
    PushKey(SDL_KEYUP, SDL_SCANCODE_EQUALS, SDLK_EQUALS, KMOD_LALT);
    std::vector<unsigned> kinds;
    for (const auto& message : TakeAll())
        if (message.wParam == std::uintptr_t(window::VK_OEM_PLUS) && message.message != window::WM_CHAR)
            kinds.push_back(message.message);
    EXPECT_EQ(kinds, (std::vector<unsigned>{window::WM_KEYDOWN, window::WM_KEYUP}));
}

// AltGr sets the right Alt bit as well, which must not turn the press into a system key: the
// result is WM_KEYDOWN, not WM_SYSKEYDOWN. The bytes C4 85 decode to 0x105.
TEST_F(MessageQueue, AltGrTypesLikeAnOrdinaryKey)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_RALT | KMOD_MODE);
    PushText("\xC4\x85"); // ą
    const auto messages = TakeAll();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0].message, window::WM_KEYDOWN);
    EXPECT_EQ(messages[0].typedCharacter, L'\x105');
}

// Five events become six messages. The left button is pressed where the last move ended and needs
// no extra one; the right button at (120, 60) does, and its release at the same place does not.
TEST_F(MessageQueue, ButtonsCarryNoPositionAndFollowAMoveToTheirPlace)
{
    PushMotion(100, 50);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 50);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 100, 50);
    // A button away from the last move (no motion reported between) gets a move to its place first.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 120, 60);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 120, 60);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages),
              (std::vector<unsigned>{window::WM_MOUSEMOVE, window::WM_LBUTTONDOWN, window::WM_LBUTTONUP,
                                     window::WM_MOUSEMOVE, window::WM_RBUTTONDOWN, window::WM_RBUTTONUP}));
    EXPECT_EQ(window::GetXLParam(messages[0].lParam), 100);
    EXPECT_EQ(window::GetYLParam(messages[0].lParam), 50);
    EXPECT_EQ(window::GetXLParam(messages[3].lParam), 120);
    EXPECT_EQ(window::GetYLParam(messages[3].lParam), 60);
    // Buttons have an lParam of 0, so a receiver has to remember the position from the
    // WM_MOUSEMOVE before them. That is why the order of move and button matters.
    for (std::size_t index : {1u, 2u, 4u, 5u})
        EXPECT_EQ(messages[index].lParam, 0) << "message " << index;
    // The button bits show the state after the event: the bit is set in the press and already
    // clear in the release.
    EXPECT_EQ(messages[1].wParam & window::MK_LBUTTON, window::MK_LBUTTON);
    EXPECT_EQ(messages[2].wParam & window::MK_LBUTTON, 0u);
    EXPECT_EQ(messages[4].wParam & window::MK_RBUTTON, window::MK_RBUTTON);
}

// With no earlier move there is no known position to compare with, so the press must bring a move
// along even though nothing was reported before it.
TEST_F(MessageQueue, FirstButtonWithoutAnyMoveStillGetsItsPlace)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 7, 9);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_MOUSEMOVE, window::WM_MBUTTONDOWN}));
    EXPECT_EQ(window::GetXLParam(messages[0].lParam), 7);
    EXPECT_EQ(window::GetYLParam(messages[0].lParam), 9);
}

// In Win32 packing a coordinate has 16 bits, so -5 travels as 0xFFFB. Read back without its sign
// it would be 65531, and a pointer just left of the window would seem far to its right.
TEST_F(MessageQueue, MovesOutsideTheClientAreaKeepTheirSign)
{
    PushMotion(-5, -300);
    const auto messages = TakeAll();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(window::GetXLParam(messages[0].lParam), -5);
    EXPECT_EQ(window::GetYLParam(messages[0].lParam), -300);
}

// Five turns give three messages: 1 notch is 120, -2 are -240, and a flipped 1 is -120. The turns
// of 0 and 0.3 give none. The wheel events set no position of their own, so (30, 40) must come
// from the move before them.
TEST_F(MessageQueue, WheelGivesSignedDeltasOf120ANotchAtThePointer)
{
    PushMotion(30, 40);
    PushWheel(1.0f);
    PushWheel(-2.0f);
    PushWheel(1.0f, true); // "natural" scrolling reports the turn reversed
    PushWheel(0.0f);       // a horizontal-only turn
    PushWheel(0.3f);       // a touchpad's fraction of a notch: no zoom step yet
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_MOUSEMOVE, window::WM_MOUSEWHEEL,
                                                        window::WM_MOUSEWHEEL, window::WM_MOUSEWHEEL}));
    EXPECT_EQ(window::GetWheelDeltaWParam(messages[1].wParam), 120);
    EXPECT_EQ(window::GetWheelDeltaWParam(messages[2].wParam), -240);
    EXPECT_EQ(window::GetWheelDeltaWParam(messages[3].wParam), -120);
    EXPECT_EQ(window::GetXLParam(messages[1].lParam), 30);
    EXPECT_EQ(window::GetYLParam(messages[1].lParam), 40);
}

TEST_F(MessageQueue, FocusChangesBecomeActivationMessagesOnlyWhenTheForegroundChanges)
{
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_ACTIVATEAPP}));
    EXPECT_EQ(messages[0].wParam, 1u);
    EXPECT_EQ(messages[0].window, m_Window);
    // The foreground state is asked for after the take, because handling the focus event is what
    // updates it.
    EXPECT_TRUE(window::IsForeground(m_Window));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // reported twice, as some window managers do
    EXPECT_TRUE(TakeAll().empty());

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_ACTIVATEAPP}));
    EXPECT_EQ(messages[0].wParam, 0u);
    EXPECT_FALSE(window::IsForeground(m_Window));
}

// The watcher polls while this thread handles the focus event, so the foreground state is read and
// written by different threads at the same time.
TEST_F(MessageQueue, ForegroundIsSeenFromAnotherThread)
{
    std::atomic<bool> sawForeground{false};
    std::atomic<bool> stop{false};
    std::thread watcher([&] {
        while (!stop && !sawForeground)
        {
            if (window::IsForeground(m_Window))
                sawForeground = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    TakeAll();
    // Gives the watcher up to 2000 pauses of at least 1 ms, about two seconds or more, and goes on
    // as soon as it has seen the change.
    for (int wait = 0; wait < 2000 && !sawForeground; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Set before the join, so that the watcher also ends when it never saw the window in front;
    // the test then fails instead of hanging.
    stop = true;
    watcher.join();
    EXPECT_TRUE(sawForeground);
}

// SDL_QUIT names no window, so the second WM_CLOSE has to be given the game window. Both ways of
// closing then reach the same handling.
TEST_F(MessageQueue, CloseButtonAndSessionEndAreCloseMessages)
{
    PushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_CLOSE, window::WM_CLOSE}));
    EXPECT_EQ(messages[0].window, m_Window);
    EXPECT_EQ(messages[1].window, m_Window);
}

// Each event is pushed and taken by itself, so both must lead to one WM_PAINT on their own.
TEST_F(MessageQueue, AWindowThatLostItsPictureIsAPaintMessage)
{
    for (const SDL_WindowEventID event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_SHOWN})
    {
        PushWindowEvent(event);
        const auto messages = TakeAll();
        ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_PAINT})) << int(event);
        EXPECT_EQ(messages[0].window, m_Window);
    }
}

TEST_F(MessageQueue, MaximiseAndMinimiseAreSizeMessages)
{
    PushWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_SIZE, window::WM_SIZE}));
    EXPECT_EQ(messages[0].wParam, window::SIZE_MAXIMIZED);
    EXPECT_EQ(messages[1].wParam, window::SIZE_MINIMIZED);
    // The events were only pushed and the SDL window itself was not minimised, so this answer has
    // to come from the last size event the layer handled.
    EXPECT_TRUE(window::IsMinimized(m_Window));
}

TEST_F(MessageQueue, QuitMessageHasNoWindowAndIsDispatchedNowhere)
{
    int calls = 0;
    // A counting procedure is needed for the check below to mean anything: the fixture's window
    // has none, so a quit message sent there by mistake would go unnoticed.
    window::RegisterWindowClass({windowtest::TestClassName, [&](window::Window*, const window::Message&) {
                                     ++calls;
                                     return std::intptr_t{0};
                                 }});
    ASSERT_NE(window::CreateGameWindow({windowtest::TestClassName, L"Quit", 320, 200, false}), nullptr);
    TakeAll();
    window::PostQuitMessage(3);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_QUIT}));
    // The exit code 3 travels in wParam. With no window there is no procedure to call, so
    // dispatching returns 0 and the count stays at 0; the loop that takes the message must act on
    // it itself.
    EXPECT_EQ(messages[0].window, nullptr);
    EXPECT_EQ(messages[0].wParam, 3u);
    EXPECT_EQ(window::DispatchMessage(messages[0]), 0);
    EXPECT_EQ(calls, 0);
}

// Two windows of one class are compared. The one made after the second registration gets its
// procedure's 42 back from the dispatch; the one made before gets 0, and its message is not
// recorded.
TEST_F(MessageQueue, DispatchCallsTheClassProcedureWithTheMessage)
{
    std::vector<window::Message> received;
    window::RegisterWindowClass({windowtest::TestClassName, [&](window::Window* target, const window::Message& message) {
                                     EXPECT_EQ(target, message.window);
                                     received.push_back(message);
                                     // Any value other than 0 will do here: it proves that the
                                     // dispatch returns the procedure's own result and not a
                                     // default.
                                     return std::intptr_t{42};
                                 }});
    window::Window* other = window::CreateGameWindow({windowtest::TestClassName, L"Dispatch", 320, 200, false});
    ASSERT_NE(other, nullptr);
    TakeAll();
    window::PostMessage(other, window::WM_CLOSE, 5, 6);
    window::PostMessage(m_Window, window::WM_CLOSE, 0, 0); // made before the class had a procedure
    const auto messages = TakeAll();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(window::DispatchMessage(messages[0]), 42);
    EXPECT_EQ(window::DispatchMessage(messages[1]), 0);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].wParam, 5u);
    EXPECT_EQ(received[0].lParam, 6);
}

TEST_F(MessageQueue, MessagesPostedFromAnotherThreadArrive)
{
    std::thread poster([this] { window::PostMessage(m_Window, window::WM_APP + 7, 1, 2); });
    // Joining before the take makes sure that the message has been posted, so the test depends on
    // no timing.
    poster.join();
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_APP + 7}));
    EXPECT_EQ(messages[0].window, m_Window);
}

// The loop's wait: a message already there ends it at once, input or a message posted from another thread ends
// it early, an event that makes no message does not, and with nothing it lasts the time given.
TEST_F(MessageQueue, WaitForAMessageEndsWithTheFirstMessageOrTheTimeGiven)
{
    // Timed on the game's clock, whose whole milliseconds the wait counts: another clock's truncated reading
    // can fall a millisecond short of a wait that was whole.
    const auto waited = [](unsigned milliseconds) {
        const std::uint64_t start = platform::clock::TimeGetTime();
        const bool message = window::WaitMessage(milliseconds);
        return std::make_pair(message, std::chrono::milliseconds(platform::clock::TimeGetTime() - start));
    };
    // The event is queued before the wait begins, so the wait must notice what is already there
    // and not only what arrives later.
    PushMotion(4, 4);
    auto [message, time] = waited(5000);
    EXPECT_TRUE(message);
    EXPECT_LT(time.count(), 1000);
    // The wait reports the message but leaves it in the queue, and this take collects it. It also
    // empties the queue for the next step.
    EXPECT_EQ(KindsOf(TakeAll()), (std::vector<unsigned>{window::WM_MOUSEMOVE}));

    std::tie(message, time) = waited(60);
    EXPECT_FALSE(message);
    EXPECT_GE(time.count(), 60);

    // This event can wake SDL's own wait although no message comes of it. The layer must go on
    // waiting for the rest of the 60 ms and then answer false.
    SDL_Event meaningless{};
    meaningless.type = SDL_USEREVENT;
    SDL_PushEvent(&meaningless);
    std::tie(message, time) = waited(60);
    EXPECT_FALSE(message);
    EXPECT_GE(time.count(), 60);

    std::thread poster([this] {
        // The pause is there so that the main thread is normally already waiting when the message
        // is posted, which tests the wake-up and not just a look at the queue.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        window::PostMessage(m_Window, window::WM_APP + 3, 0, 0);
    });
    std::tie(message, time) = waited(5000);
    // The thread is joined before any check, so that it has ended whatever the checks find.
    poster.join();
    EXPECT_TRUE(message);
    EXPECT_LT(time.count(), 2500);
    EXPECT_EQ(KindsOf(TakeAll()), (std::vector<unsigned>{window::WM_APP + 3}));
}

// On the fake clock a wait with nothing to report moves the time on by itself: 5000 + 35 = 5035.
// The second wait finds the move and must leave the clock at 5035, or a loop driven by a fake
// clock would lose time to every message.
TEST_F(MessageQueue, AWaitOnAFakeClockAdvancesItByTheTimeGivenUnlessAMessageWaits)
{
    platform::clock::ScopedFakeClock clock(5000);
    EXPECT_FALSE(window::WaitMessage(35));
    EXPECT_EQ(clock.Now(), 5035u);
    PushMotion(2, 2);
    EXPECT_TRUE(window::WaitMessage(35));
    EXPECT_EQ(clock.Now(), 5035u);
}

TEST_F(MessageQueue, RestoreRequestWithoutAWindowIsForTheGameWindowAndDefaultHandlingBringsItBack)
{
    // The window is shown first so that minimising it starts from a normal, visible state. The
    // take then removes the messages of both changes, and the later checks see the restore alone.
    window::ShowWindow(m_Window, window::ShowCommand::ShowNormal);
    window::ShowWindow(m_Window, window::ShowCommand::Minimize);
    TakeAll();
    ASSERT_TRUE(window::IsMinimized(m_Window));
    ASSERT_FALSE(window::IsForeground(m_Window));

    window::PostMessage(nullptr, window::WM_APP_RESTOREANDRAISE, 0, 0);
    auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_APP_RESTOREANDRAISE}));
    // The request was posted with no window at all, so the queue must have filled in the game
    // window; the dispatch below depends on it.
    EXPECT_EQ(messages[0].window, m_Window);
    window::DispatchMessage(messages[0]); // the class has no procedure: DefWindowProc
    EXPECT_FALSE(window::IsMinimized(m_Window));
    EXPECT_TRUE(window::IsVisible(m_Window));
    EXPECT_TRUE(window::IsForeground(m_Window));
    messages = TakeAll();
    // Coming back to the front is reported as an activation and nothing more: the restore must
    // leave no other message in the queue.
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_ACTIVATEAPP}));
    EXPECT_EQ(messages[0].wParam, 1u);
}

TEST_F(MessageQueue, InputForAWindowThatIsNotOursIsDroppedAndInputWithoutAWindowIsTheGameWindows)
{
    // Made directly with SDL, so the window layer has no record of it and its id leads to no
    // window of ours. It has to be destroyed by hand at the end.
    SDL_Window* foreign = SDL_CreateWindow("foreign", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(foreign, nullptr);
    TakeAll();
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = SDL_GetWindowID(foreign);
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = SDL_GetWindowID(foreign);
    SDL_PushEvent(&motion);
    EXPECT_TRUE(TakeAll().empty());
    // The foreign window's focus event must not put the game window in front: dropping an event
    // means dropping its effect on the state too.
    EXPECT_FALSE(window::IsForeground(m_Window));

    // The zeroed event keeps window id 0, which is how SDL marks input while no window has the
    // focus. Such a key still goes to the game window.
    SDL_Event unfocused{};
    unfocused.type = SDL_KEYDOWN;
    unfocused.key.keysym.scancode = SDL_SCANCODE_F3;
    unfocused.key.keysym.sym = SDLK_F3;
    SDL_PushEvent(&unfocused);
    const auto messages = TakeAll();
    ASSERT_EQ(KindsOf(messages), (std::vector<unsigned>{window::WM_KEYDOWN}));
    EXPECT_EQ(messages[0].window, m_Window);
    SDL_DestroyWindow(foreign);
}

// The destroyed window's message was posted first, so it stands ahead of the survivor. It must be
// taken out from there, or dispatching it later would use a pointer to a window that is gone.
TEST_F(MessageQueue, DestroyedWindowTakesItsQueuedMessagesWithIt)
{
    window::Window* other = window::CreateGameWindow({windowtest::TestClassName, L"Gone", 320, 200, false});
    ASSERT_NE(other, nullptr);
    TakeAll();
    window::PostMessage(other, window::WM_CLOSE, 0, 0);
    window::PostMessage(m_Window, window::WM_CLOSE, 0, 0);
    window::DestroyWindow(other);
    const auto messages = TakeAll();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].window, m_Window);
}
} // namespace
