#include "COperatingSystem.h"

#include "CGameApplication.h"
#include "ConsoleOutput.h"
#include "FileData.h"

#include "clock/Clock.h"
#include "gfx/Device.h"
#include "gfx/GLDevice.h"
#include "window/Console.h"
#include "window/Cursor.h"
#include "window/Desktop.h"
#include "window/MessageQueue.h"
#include "window/Power.h"
#include "window/VirtualKeys.h"
#include "window/Window.h"

#include <cstdio>

bool g_IgnoreMouseButtons = false;

namespace QEL
{
COperatingSystem* COperatingSystem::s_WindowOwner = nullptr;

namespace window = platform::window;

namespace
{
// Tried after the application's windowed and design sizes, largest first.
const Vector kFallbackWindowSizes[] = {{1067, 600, 0}, {854, 480, 0}, {800, 600, 0}, {640, 480, 0}};
constexpr int kLeftButton = 0;
constexpr int kRightButton = 2;
constexpr unsigned kPausedSleepMilliseconds = 100;

void PrintWhite(const char* text)
{
    window::SetConsoleTextAttribute(kConsoleWhite);
    std::fputs(text, stdout);
    std::fflush(stdout);
}
} // namespace

COperatingSystem::COperatingSystem(CGameApplication& application) : m_Application(application)
{
    // Registered before anything starts the window system, the class name is also the one the desktop sees
    // (so that another start of the game finds this window by it).
    RegisterClass();
}

COperatingSystem::~COperatingSystem()
{
    if (s_WindowOwner == this)
        s_WindowOwner = nullptr;
}

void COperatingSystem::RegisterClass()
{
    // The class outlives any one service (tests make many): its procedure goes to the service whose window
    // exists now.
    window::WindowClass windowClass;
    windowClass.className = kWindowClassName;
    windowClass.procedure = [](window::Window* target, const window::Message& message) {
        return s_WindowOwner ? s_WindowOwner->WindowProc(target, message) : window::DefWindowProc(target, message);
    };
    window::RegisterWindowClass(windowClass);
}

bool COperatingSystem::CreateGameWindow()
{
    const Vector windowSize = m_Application.GetSystemInfo().GetWindowSize();
    RegisterClass();
    s_WindowOwner = this;

    window::WindowCreation creation;
    creation.className = kWindowClassName;
    creation.title = ChooseTitle();
    creation.clientWidth = static_cast<int>(windowSize.x);
    creation.clientHeight = static_cast<int>(windowSize.y);
    creation.fullscreen = m_Application.IsFullscreen();
    // The surface is chosen with the window; the device draws straight into it when it has depth and stencil.
    if (window::Initialise())
        platform::gfx::RequestWindowSurface();
    window::Window* created = window::CreateGameWindow(creation);
    if (!created)
    {
        ConsoleError("Cannot create the game window - " + window::GetLastErrorMessage());
        return false;
    }
    m_Window = created;
    ApplyWindowIcon();
    window::ShowWindow(created, window::ShowCommand::ShowNormal);
    window::ShowCursor(false);
    window::ShowCursor(true);
    return true;
}

void COperatingSystem::Run()
{
    while (!m_Application.IsQuit())
        RunPass();
    PrintWhite("Stopped\n");
}

bool COperatingSystem::RunPass()
{
    window::Message message;
    const bool tookMessage = window::PeekMessage(message);
    if (tookMessage)
    {
        // A quit message does not end the loop: only the application's quit flag does.
        if (message.message == window::WM_QUIT)
            PrintWhite("WM_Quit\n");
        window::TranslateMessage(message);
        window::DispatchMessage(message);
        m_Application.NoteMessage();
    }
    else if (m_Application.IsPaused())
        platform::clock::Sleep(1);
    else
    {
        // Nothing to handle: wait for a message until the next draw is due, or on a still screen until the pass
        // that was asked for, rather than wake a thousand times a second to update a screen nobody sees change.
        window::WaitMessage(m_Application.GetMillisecondsToNextPass());
    }

    if (m_Application.IsPaused())
        platform::clock::Sleep(kPausedSleepMilliseconds);
    else
    {
        m_Application.Update();
        m_Application.Draw();
        // Messages come one a pass here, so the click that activated the window follows its activation:
        // buttons stay ignored until the input that was waiting with the activation has been handled.
        if (!tookMessage)
            g_IgnoreMouseButtons = false;
    }
    return tookMessage;
}

SDL_Window* COperatingSystem::GetDeviceWindow() const
{
    return static_cast<SDL_Window*>(window::GetNativeWindow(m_Window.load()));
}

void COperatingSystem::SetWindowTitle(std::wstring title)
{
    if (m_Window)
        window::SetWindowText(m_Window, title);
}

void COperatingSystem::SetFullscreen(bool fullscreen)
{
    window::Window* gameWindow = m_Window;
    CSystemInfo& systemInfo = m_Application.GetSystemInfo();
    window::SetDisplayRequired(fullscreen);
    if (fullscreen)
    {
        window::DesktopMetrics desktop;
        window::GetDesktopMetrics(desktop, gameWindow);
        const Vector screen(static_cast<float>(desktop.width), static_cast<float>(desktop.height), 0.0f);
        systemInfo.UpdateViewport(screen, m_Application.GetLogicalSize());
        // The window takes its new size first, so that the device's back buffer matches it.
        if (gameWindow)
            window::SetFullscreenMode(gameWindow);
        m_Application.GetRender().CreateDevice();
    }
    else
    {
        Vector chosen;
        if (!ChooseWindowSize(chosen))
        {
            // No window fits this desktop: play in full screen, and remember it for the player.
            m_Application.StoreFullscreenState(true);
            SetFullscreen(true);
            if (CBasePlayer* current = m_Application.GetPlayersManager().GetCurrentPlayer())
                current->SetFullscreen(true);
            window::SetDisplayRequired(true);
            return;
        }
        systemInfo.UpdateViewport(chosen, m_Application.GetLogicalSize());
        if (gameWindow)
            window::SetWindowedMode(gameWindow, static_cast<int>(chosen.x), static_cast<int>(chosen.y));
        m_Application.GetRender().CreateDevice();
    }
    ApplyWindowIcon();
    RaiseWindow();
}

bool COperatingSystem::HasFittingWindowSize()
{
    Vector scratch;
    return ChooseWindowSize(scratch);
}

bool COperatingSystem::IsForeground() { return window::IsForeground(m_Window.load()); }

bool COperatingSystem::ChooseWindowSize(Vector& out)
{
    const Vector first[] = {m_Application.GetWindowedSize(), m_Application.GetDesignSize()};
    for (const Vector& size : first)
        if (FitsOnDesktop(size))
        {
            out.x = size.x;
            out.y = size.y;
            return true;
        }
    for (const Vector& size : kFallbackWindowSizes)
        if (FitsOnDesktop(size))
        {
            out.x = size.x;
            out.y = size.y;
            return true;
        }
    return false;
}

bool COperatingSystem::FitsOnDesktop(Vector size)
{
    if (size.x == -1.0f && size.y == -1.0f)
        size = m_Application.GetWindowedSize();
    window::DesktopMetrics desktop;
    if (!window::GetDesktopMetrics(desktop, m_Window.load()))
        return false;
    // The desktop in 96-dots-per-inch units: a scaled desktop offers fewer design pixels.
    const int width = static_cast<int>(desktop.width / (desktop.dpiX / 96.0f));
    const int height = static_cast<int>(desktop.height / (desktop.dpiY / 96.0f));
    return size.x + kDesktopMargin < width && size.y + kDesktopMargin < height;
}

void COperatingSystem::NotifyDeactivated() { m_Application.OnFocusChange(FocusChangeType_Deactivated); }

void COperatingSystem::NotifyActivated() { m_Application.OnFocusChange(FocusChangeType_Activated); }

std::intptr_t COperatingSystem::WindowProc(window::Window* target, const window::Message& message)
{
    switch (message.message)
    {
    case window::WM_KEYDOWN:
    case window::WM_KEYUP:
    case window::WM_CHAR: return OnKeyMessage(message);
    case window::WM_MOUSEMOVE:
    case window::WM_LBUTTONDOWN:
    case window::WM_LBUTTONUP:
    case window::WM_RBUTTONDOWN:
    case window::WM_RBUTTONUP:
    case window::WM_MOUSEWHEEL: return OnMouseMessage(message);
    case window::WM_ACTIVATEAPP: OnActivateApp(target, message.wParam != 0); return 0;
    case window::WM_ENTERSIZEMOVE: OnEnterSizeMove(); return 0;
    case window::WM_EXITSIZEMOVE: OnExitSizeMove(); return window::DefWindowProc(target, message);
    default: return OnWindowMessage(target, message);
    }
}

std::intptr_t COperatingSystem::OnWindowMessage(window::Window* target, const window::Message& message)
{
    switch (message.message)
    {
    case window::WM_CLOSE: m_Application.RequestClose(); return 0;
    case window::WM_DESTROY: m_Application.Exit(); return 0;
    case window::WM_SIZE:
        // Restored, resized or maximised, the window shows nothing it kept: the next frame is shown whole.
        ForgetShownFrame();
        if (message.wParam == window::SIZE_MAXIMIZED)
            m_Application.SetFullscreen(true);
        return 0;
    case window::WM_NCLBUTTONDBLCLK: m_Application.SetFullscreen(true); return 0;
    case window::WM_DISPLAYCHANGE:
        m_Application.GetRender().CreateDevice();
        m_Application.SetFullscreen(m_Application.IsFullscreen());
        return 0;
    case window::WM_PAINT: ForgetShownFrame(); return 0;
    case window::WM_SYSCOMMAND: return OnSystemCommand(target, message);
    default: return window::DefWindowProc(target, message);
    }
}

void COperatingSystem::OnActivateApp(window::Window* target, bool active)
{
    if (!active)
    {
        m_Application.SetPaused(true);
        m_Application.GetRender().CheckDevice();
        NotifyDeactivated();
        if (m_Application.IsFullscreen() && target)
            window::ShowWindow(target, window::ShowCommand::Minimize);
        return;
    }
    g_IgnoreMouseButtons = true;
    m_DropReleasesUntilPress = true;
    ForgetShownFrame();
    m_Application.SetPaused(false);
    m_Application.GetRender().CheckDevice();
    // The inactive time must not reach the next frame.
    m_Application.GetTimeManager().GetDeltaTime();
    NotifyActivated();
}

void COperatingSystem::OnEnterSizeMove()
{
    m_Application.SetPaused(true);
    m_Application.GetSoundManager().PauseAll();
    m_Application.GetRender().CheckDevice();
}

void COperatingSystem::OnExitSizeMove()
{
    m_Application.SetPaused(false);
    m_Application.GetSoundManager().ResumeAll();
    m_Application.GetRender().CheckDevice();
    m_Application.GetTimeManager().GetDeltaTime();
}

std::intptr_t COperatingSystem::OnKeyMessage(const window::Message& message)
{
    CInputManager& input = m_Application.GetInputManager();
    const int key = static_cast<int>(message.wParam);
    if (message.message == window::WM_KEYDOWN)
    {
        if (message.typedCharacter != 0)
            input.SetTypedChar(message.typedCharacter);
        m_Application.OnKeyDown(key);
        input.SetKeyDown(key, true);
    }
    else if (message.message == window::WM_KEYUP)
    {
        m_Application.OnKeyUp(key);
        input.SetKeyDown(key, false);
    }
    // WM_CHAR: the typed character came with its key-down.
    return 0;
}

std::intptr_t COperatingSystem::OnMouseMessage(const window::Message& message)
{
    CInputManager& input = m_Application.GetInputManager();
    switch (message.message)
    {
    case window::WM_MOUSEMOVE:
        input.SetPointerPosition(window::GetXLParam(message.lParam), window::GetYLParam(message.lParam), true);
        m_Application.OnMouseMove();
        break;
    case window::WM_LBUTTONDOWN: OnMouseButton(true, kLeftButton); break;
    case window::WM_LBUTTONUP: OnMouseButton(false, kLeftButton); break;
    case window::WM_RBUTTONDOWN: OnMouseButton(true, kRightButton); break;
    case window::WM_RBUTTONUP: OnMouseButton(false, kRightButton); break;
    case window::WM_MOUSEWHEEL:
    {
        const int delta = window::GetWheelDeltaWParam(message.wParam);
        const float notches = static_cast<float>(delta) / window::WHEEL_DELTA;
        m_Application.OnMouseWheel(static_cast<int>(notches));
        input.DispatchWheelEvent(delta);
        break;
    }
    default: break;
    }
    return 0;
}

void COperatingSystem::ForgetShownFrame()
{
    // What the window showed is gone: the next frame is shown even when it repeats the last one.
    if (platform::gfx::IDevice* device = m_Application.GetRender().GetDevice())
        device->ForgetShownFrame();
}

void COperatingSystem::OnMouseButton(bool down, int button)
{
    if (down)
    {
        if (g_IgnoreMouseButtons)
            return;
        m_DropReleasesUntilPress = false;
        m_Application.OnMouseDown(button);
    }
    else
    {
        if (g_IgnoreMouseButtons || m_DropReleasesUntilPress)
            return;
        m_Application.OnMouseUp(button);
    }
}

std::intptr_t COperatingSystem::OnSystemCommand(window::Window* target, const window::Message& message)
{
    const std::uintptr_t command = message.wParam & 0xFFF0;
    if (m_Application.IsFullscreen() && (command == window::SC_SCREENSAVE || command == window::SC_MONITORPOWER))
        return 0;
    if (command == window::SC_KEYMENU && message.lParam == window::VK_RETURN)
    {
        m_Application.SetFullscreen(!m_Application.IsFullscreen());
        // The player keeps the mode the game ended in: a desktop with room for no window stays in full screen.
        if (CBasePlayer* current = m_Application.GetPlayersManager().GetCurrentPlayer())
            current->SetFullscreen(m_Application.IsFullscreen());
    }
    return window::DefWindowProc(target, message);
}

std::wstring COperatingSystem::ChooseTitle()
{
    bool ce = false;
    m_Application.GetConfig().GetBool("ce", &ce);
    return m_Application.GetLocalization().GetText(ce ? "common_window_title" : "common_window_title_se");
}

void COperatingSystem::ApplyWindowIcon()
{
    window::Window* gameWindow = m_Window;
    if (!gameWindow)
        return;
    // Read as plain bytes: through the resource cache a PNG would become a texture.
    const FileData icon = m_Application.GetFileSystem().ReadFile(kWindowIconPath, "rb");
    if (icon.failed || !icon.data)
        return;
    if (!window::SetWindowIconFromPng(gameWindow, icon.data.get(), static_cast<std::size_t>(icon.size)))
        ConsoleError("Window icon not set - " + window::GetLastErrorMessage());
}

void COperatingSystem::RaiseWindow()
{
    if (window::Window* gameWindow = m_Window)
        window::SetForegroundWindow(gameWindow);
}
} // namespace QEL
