#include "window/MessageQueue.h"

#include "clock/Clock.h"
#include "window/TextConversion.h"
#include "window/VirtualKeys.h"
#include "window/WindowInternal.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <vector>

namespace platform::window
{
namespace
{
// Key-message lParam bits: repeat count 1, Alt held (context code), previous state down, being released.
constexpr std::intptr_t KeyRepeatCountOne = 1;
constexpr std::intptr_t KeyAltHeld = std::intptr_t(1) << 29;
constexpr std::intptr_t KeyWasDown = std::intptr_t(1) << 30;
constexpr std::intptr_t KeyReleasing = std::intptr_t(1) << 31;

struct QueueState
{
    std::deque<Message> ready;
    bool pointerKnown = false;
    int pointerX = 0;
    int pointerY = 0;
    std::map<int, bool> pressWasSystemKey; // scancode -> its press was WM_SYSKEYDOWN
};

QueueState& State()
{
    static QueueState state;
    return state;
}

std::mutex g_PostedMutex;
std::vector<Message> g_Posted;
std::atomic<std::uint32_t> g_ForegroundId{0};

// Input for a window that is not ours (another SDL user's) is dropped.
void Queue(Window* window, unsigned kind, std::uintptr_t wParam, std::intptr_t lParam, wchar_t typed = 0)
{
    if (window)
        State().ready.push_back(Message{window, kind, wParam, lParam, typed});
}

std::uintptr_t MouseKeyFlags(Uint32 buttons)
{
    std::uintptr_t flags = 0;
    if (buttons & SDL_BUTTON_LMASK)
        flags |= MK_LBUTTON;
    if (buttons & SDL_BUTTON_RMASK)
        flags |= MK_RBUTTON;
    if (buttons & SDL_BUTTON_MMASK)
        flags |= MK_MBUTTON;
    const SDL_Keymod modifiers = SDL_GetModState();
    if (modifiers & KMOD_SHIFT)
        flags |= MK_SHIFT;
    if (modifiers & KMOD_CTRL)
        flags |= MK_CONTROL;
    return flags;
}

// Windows sends Alt combinations and Alt itself as system keys; AltGr (Ctrl+Alt there, Mode here) types.
bool IsSystemKey(const SDL_Keysym& key)
{
    if (key.scancode == SDL_SCANCODE_LALT || key.scancode == SDL_SCANCODE_RALT)
        return key.sym != SDLK_MODE;
    return (key.mod & KMOD_ALT) && !(key.mod & (KMOD_CTRL | KMOD_MODE));
}

// What ToUnicode gives for the keys that type a control character and send no text event.
wchar_t ControlCharacter(int virtualKey)
{
    switch (virtualKey)
    {
    case VK_RETURN: return L'\r';
    case VK_BACK: return L'\b';
    case VK_TAB: return L'\t';
    case VK_ESCAPE: return 0x1B;
    default: return 0;
    }
}

// Text that no key press of its own carries (an input method's commit, a letter composed with a dead or compose
// key, the rest of a key's text): each character comes as a press of its own with the character attached, as
// Windows delivers such text (VK_PACKET), so that the key-down path types it like any other letter.
void QueueCharacterPress(Window* window, char32_t character)
{
    Queue(window, WM_KEYDOWN, VK_PACKET, KeyRepeatCountOne, static_cast<wchar_t>(character));
    Queue(window, WM_CHAR, character, 1);
    Queue(window, WM_KEYUP, VK_PACKET, KeyRepeatCountOne | KeyWasDown | KeyReleasing);
}

void TranslateKeyDown(const SDL_KeyboardEvent& key, const SDL_Event* next, bool& consumedNext)
{
    Window* window = detail::ResolveWindow(key.windowID);
    const int virtualKey = VirtualKeyFromSdl(key.keysym.scancode, key.keysym.sym, (key.keysym.mod & KMOD_NUM) != 0);
    std::u32string typed;
    // SDL reports a key's text after its key event: take it now, so the key-down carries it.
    if (next && next->type == SDL_TEXTINPUT)
    {
        typed = detail::CodePointsFromUtf8(next->text.text);
        consumedNext = true;
    }
    else if (const wchar_t control = ControlCharacter(virtualKey))
        typed.push_back(static_cast<char32_t>(control));
    const bool system = IsSystemKey(key.keysym);
    if (virtualKey != 0)
    {
        State().pressWasSystemKey[key.keysym.scancode] = system;
        std::intptr_t lParam = KeyRepeatCountOne;
        if (key.repeat)
            lParam |= KeyWasDown;
        if (key.keysym.mod & KMOD_ALT)
            lParam |= KeyAltHeld;
        const wchar_t first = typed.empty() ? 0 : static_cast<wchar_t>(typed.front());
        Queue(window, system ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<std::uintptr_t>(virtualKey), lParam, first);
    }
    for (std::size_t index = 0; index < typed.size(); ++index)
    {
        // The key itself carries its first character; an Alt combination types nothing, whatever its text.
        if (system || (index == 0 && virtualKey != 0))
            Queue(window, system ? WM_SYSCHAR : WM_CHAR, typed[index], 1);
        else
            QueueCharacterPress(window, typed[index]);
    }
    if (system && virtualKey == VK_RETURN && !key.repeat)
        Queue(window, WM_SYSCOMMAND, SC_KEYMENU, VK_RETURN);
}

void TranslateKeyUp(const SDL_KeyboardEvent& key)
{
    const int virtualKey = VirtualKeyFromSdl(key.keysym.scancode, key.keysym.sym, (key.keysym.mod & KMOD_NUM) != 0);
    if (virtualKey == 0)
        return;
    auto& presses = State().pressWasSystemKey;
    bool system = IsSystemKey(key.keysym);
    // A release keeps the kind of its press, so a key pressed before Alt is not left down in a key table.
    if (const auto press = presses.find(key.keysym.scancode); press != presses.end())
    {
        system = press->second;
        presses.erase(press);
    }
    std::intptr_t lParam = KeyRepeatCountOne | KeyWasDown | KeyReleasing;
    if (key.keysym.mod & KMOD_ALT)
        lParam |= KeyAltHeld;
    Queue(detail::ResolveWindow(key.windowID), system ? WM_SYSKEYUP : WM_KEYUP,
          static_cast<std::uintptr_t>(virtualKey), lParam);
}

void TranslateMouseMove(Window* window, int x, int y, Uint32 buttons)
{
    QueueState& state = State();
    state.pointerKnown = true;
    state.pointerX = x;
    state.pointerY = y;
    Queue(window, WM_MOUSEMOVE, MouseKeyFlags(buttons), MakeLParam(x, y));
}

void TranslateButton(const SDL_MouseButtonEvent& button)
{
    unsigned kind = 0;
    const bool down = button.type == SDL_MOUSEBUTTONDOWN;
    switch (button.button)
    {
    case SDL_BUTTON_LEFT: kind = down ? WM_LBUTTONDOWN : WM_LBUTTONUP; break;
    case SDL_BUTTON_RIGHT: kind = down ? WM_RBUTTONDOWN : WM_RBUTTONUP; break;
    case SDL_BUTTON_MIDDLE: kind = down ? WM_MBUTTONDOWN : WM_MBUTTONUP; break;
    default: return;
    }
    Window* window = detail::ResolveWindow(button.windowID);
    // The held buttons before and after this one changed (SDL's own state may not have seen an injected event).
    const Uint32 others = SDL_GetMouseState(nullptr, nullptr) & ~SDL_BUTTON(button.button);
    const Uint32 before = down ? others : others | SDL_BUTTON(button.button);
    const Uint32 after = down ? others | SDL_BUTTON(button.button) : others;
    const QueueState& state = State();
    // The game reads a button's place from the last move, so that move must be where the button went.
    if (!state.pointerKnown || state.pointerX != button.x || state.pointerY != button.y)
        TranslateMouseMove(window, button.x, button.y, before);
    Queue(window, kind, MouseKeyFlags(after), 0);
}

void TranslateWheel(const SDL_MouseWheelEvent& wheel)
{
    // Whole notches only (SDL gathers a touchpad's fractions into them): each message zooms the board a step.
    long notches = wheel.y;
    if (wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        notches = -notches;
    const long delta = notches * WHEEL_DELTA;
    if (delta == 0)
        return;
    const int clamped = static_cast<int>(std::clamp<long>(delta, -32768, 32767));
    const QueueState& state = State();
    Queue(detail::ResolveWindow(wheel.windowID), WM_MOUSEWHEEL,
          MakeWParam(static_cast<unsigned>(MouseKeyFlags(SDL_GetMouseState(nullptr, nullptr))), clamped),
          MakeLParam(state.pointerX, state.pointerY));
}

std::intptr_t ClientSizeLParam(Window* window)
{
    int width = 0;
    int height = 0;
    if (window)
        GetClientSize(window, width, height);
    return MakeLParam(width, height);
}

void TranslateWindowEvent(const SDL_WindowEvent& event)
{
    Window* window = detail::ResolveWindow(event.windowID);
    if (!window)
        return;
    switch (event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED: detail::SetForeground(window); break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        if (IsForeground(window))
            detail::SetForeground(nullptr);
        break;
    case SDL_WINDOWEVENT_CLOSE: Queue(window, WM_CLOSE, 0, 0); break;
    // Shown again, a window has no picture until it is drawn.
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED: Queue(window, WM_PAINT, 0, 0); break;
    case SDL_WINDOWEVENT_MINIMIZED:
        window->minimized = true;
        Queue(window, WM_SIZE, SIZE_MINIMIZED, 0);
        break;
    case SDL_WINDOWEVENT_MAXIMIZED: Queue(window, WM_SIZE, SIZE_MAXIMIZED, ClientSizeLParam(window)); break;
    case SDL_WINDOWEVENT_RESTORED:
        window->minimized = false;
        Queue(window, WM_SIZE, SIZE_RESTORED, ClientSizeLParam(window));
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: Queue(window, WM_SIZE, SIZE_RESTORED, MakeLParam(event.data1, event.data2)); break;
    default: break;
    }
}

void TranslateDisplayEvent(const SDL_DisplayEvent& event)
{
    if (event.event != SDL_DISPLAYEVENT_CONNECTED && event.event != SDL_DISPLAYEVENT_DISCONNECTED)
        return;
    Window* window = detail::GameWindow();
    if (!window)
        return;
    SDL_DisplayMode mode{};
    SDL_GetDesktopDisplayMode(0, &mode);
    Queue(window, WM_DISPLAYCHANGE, 32, MakeLParam(mode.w, mode.h));
}

void Translate(const std::vector<SDL_Event>& events)
{
    for (std::size_t index = 0; index < events.size(); ++index)
    {
        const SDL_Event& event = events[index];
        switch (event.type)
        {
        case SDL_KEYDOWN:
        {
            bool consumedNext = false;
            TranslateKeyDown(event.key, index + 1 < events.size() ? &events[index + 1] : nullptr, consumedNext);
            if (consumedNext)
                ++index;
            break;
        }
        case SDL_KEYUP: TranslateKeyUp(event.key); break;
        case SDL_TEXTINPUT:
        {
            Window* window = detail::ResolveWindow(event.text.windowID);
            for (char32_t character : detail::CodePointsFromUtf8(event.text.text))
                QueueCharacterPress(window, character);
            break;
        }
        case SDL_MOUSEMOTION:
            TranslateMouseMove(detail::ResolveWindow(event.motion.windowID), event.motion.x, event.motion.y,
                               event.motion.state);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: TranslateButton(event.button); break;
        case SDL_MOUSEWHEEL: TranslateWheel(event.wheel); break;
        case SDL_WINDOWEVENT: TranslateWindowEvent(event.window); break;
        case SDL_DISPLAYEVENT: TranslateDisplayEvent(event.display); break;
        case SDL_QUIT:
            if (Window* window = detail::GameWindow())
                Queue(window, WM_CLOSE, 0, 0);
            break;
        default: break;
        }
    }
}

void TakePosted()
{
    std::vector<Message> posted;
    {
        std::lock_guard lock(g_PostedMutex);
        posted.swap(g_Posted);
    }
    for (Message& message : posted)
    {
        // Another instance's request names no window: it is for the game window.
        if (message.message == WM_APP_RESTOREANDRAISE && !message.window)
            message.window = detail::GameWindow();
        State().ready.push_back(message);
    }
}

void Pump()
{
    TakePosted();
    if (!detail::EnsureStarted())
        return;
    SDL_PumpEvents();
    std::vector<SDL_Event> events;
    SDL_Event batch[64];
    for (;;)
    {
        const int count = SDL_PeepEvents(batch, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        if (count <= 0)
            break;
        events.insert(events.end(), batch, batch + count);
        if (count < 64)
            break;
    }
    Translate(events);
}
} // namespace

namespace detail
{
void SetForeground(Window* window)
{
    const std::uint32_t newId = window ? window->id : 0;
    const std::uint32_t oldId = g_ForegroundId.exchange(newId);
    if (oldId == newId)
        return;
    if (oldId != 0)
        if (Window* previous = ResolveWindow(oldId); previous && previous->id == oldId)
            Queue(previous, WM_ACTIVATEAPP, 0, 0);
    if (window)
        Queue(window, WM_ACTIVATEAPP, 1, 0);
}

void ForgetWindowMessages(Window* window)
{
    std::erase_if(State().ready, [window](const Message& message) { return message.window == window; });
    {
        std::lock_guard lock(g_PostedMutex);
        std::erase_if(g_Posted, [window](const Message& message) { return message.window == window; });
    }
    std::uint32_t expected = window->id;
    g_ForegroundId.compare_exchange_strong(expected, 0);
}

void ResetQueue()
{
    QueueState& state = State();
    state.ready.clear();
    state.pointerKnown = false;
    state.pressWasSystemKey.clear();
    {
        std::lock_guard lock(g_PostedMutex);
        g_Posted.clear();
    }
    g_ForegroundId = 0;
}
} // namespace detail

bool IsForeground(const Window* window) { return window && window->id != 0 && g_ForegroundId.load() == window->id; }

bool PeekMessage(Message& out)
{
    QueueState& state = State();
    if (state.ready.empty())
        Pump();
    if (state.ready.empty())
        return false;
    out = state.ready.front();
    state.ready.pop_front();
    return true;
}

bool WaitMessage(unsigned milliseconds)
{
    QueueState& state = State();
    if (state.ready.empty())
        Pump();
    if (!state.ready.empty())
        return true;
    if (clock::IsFakeClockInUse() || !detail::EnsureStarted())
    {
        clock::Sleep(milliseconds);
        Pump();
        return !state.ready.empty();
    }
    const std::uint64_t end = clock::TimeGetTime() + milliseconds;
    for (std::uint64_t now = clock::TimeGetTime(); now < end; now = clock::TimeGetTime())
    {
        // Any event ends the wait, also one that makes no message (a window moved): the wait goes on then.
        SDL_WaitEventTimeout(nullptr, static_cast<int>(end - now));
        Pump();
        if (!state.ready.empty())
            return true;
    }
    return false;
}

void PostMessage(const Message& message)
{
    {
        std::lock_guard lock(g_PostedMutex);
        g_Posted.push_back(message);
    }
    // A wait for messages on the main thread sees only SDL's events: an event of no meaning wakes it.
    if (SDL_WasInit(SDL_INIT_EVENTS) != 0)
    {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        SDL_PushEvent(&wake);
    }
}

void PostMessage(Window* window, unsigned message, std::uintptr_t wParam, std::intptr_t lParam)
{
    PostMessage(Message{window, message, wParam, lParam, 0});
}

void PostQuitMessage(int exitCode)
{
    PostMessage(Message{nullptr, WM_QUIT, static_cast<std::uintptr_t>(static_cast<std::intptr_t>(exitCode)), 0, 0});
}

bool TranslateMessage(const Message& message)
{
    return (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.typedCharacter != 0;
}

std::intptr_t DispatchMessage(const Message& message)
{
    Window* window = message.window;
    if (!window)
        return 0;
    if (window->procedure)
        return window->procedure(window, message);
    return DefWindowProc(window, message);
}

std::intptr_t DefWindowProc(Window* window, const Message& message)
{
    if (message.message == WM_APP_RESTOREANDRAISE && window)
    {
        ShowWindow(window, ShowCommand::Restore);
        SetForegroundWindow(window);
    }
    return 0;
}
} // namespace platform::window
