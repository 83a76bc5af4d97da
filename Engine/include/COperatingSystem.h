#pragma once
// The window service on the platform's window layer: creates and switches the game window, runs the message
// loop (one message, or a wait for one until the next draw is due, on a still screen until the pass that was asked
// for; then a frame unless paused) and turns window messages into the application's input entries and hooks.

#include "IOperatingSystem.h"

#include "window/Messages.h"

#include <atomic>
#include <cstdint>

struct SDL_Window;

namespace platform::window
{
class Window;
}

// Set when the application is activated and cleared after the first updating pass that finds no message
// waiting: the mouse buttons of that time are dropped, so the click that activates the window does not reach
// the game.
extern bool g_IgnoreMouseButtons;

namespace QEL
{
class CGameApplication;

class COperatingSystem : public IOperatingSystem
{
  public:
    static constexpr const wchar_t* kWindowClassName = L"QuellmarkGameEngineClass";
    static constexpr int kDesktopMargin = 50;
    // The window's icon, read from the resources.
    static constexpr const char* kWindowIconPath = "images/window_icon.png";

    explicit COperatingSystem(CGameApplication& application);
    ~COperatingSystem() override;
    COperatingSystem(const COperatingSystem&) = delete;
    COperatingSystem& operator=(const COperatingSystem&) = delete;

    bool CreateGameWindow() override;
    void Run() override;
    void SetWindowTitle(std::wstring title) override;
    void SetFullscreen(bool fullscreen) override;
    bool HasFittingWindowSize() override;
    bool IsForeground() override;
    bool ChooseWindowSize(Vector& out) override;
    bool FitsOnDesktop(Vector size) override;

    // One pass of the message loop (Run repeats it until the quit flag is set); answers whether it took a
    // message.
    bool RunPass();
    // The class's window procedure: handles one dispatched message.
    std::intptr_t WindowProc(platform::window::Window* window, const platform::window::Message& message);

    // The focus-change hook with "deactivated" and "activated".
    void NotifyDeactivated();
    void NotifyActivated();

    platform::window::Window* GetWindow() const { return m_Window; }
    // The window the graphics device draws into (an SDL window); null until the window exists.
    SDL_Window* GetDeviceWindow() const;

  private:
    void RegisterClass();
    // The window procedure's steps, one family of messages each.
    std::intptr_t OnWindowMessage(platform::window::Window* window, const platform::window::Message& message);
    void OnActivateApp(platform::window::Window* window, bool active);
    void OnEnterSizeMove();
    void OnExitSizeMove();
    std::intptr_t OnKeyMessage(const platform::window::Message& message);
    std::intptr_t OnMouseMessage(const platform::window::Message& message);
    void OnMouseButton(bool down, int button);
    void ForgetShownFrame();
    std::intptr_t OnSystemCommand(platform::window::Window* window, const platform::window::Message& message);
    std::wstring ChooseTitle();
    void ApplyWindowIcon();
    void RaiseWindow();

    // The service whose window the class's procedure serves.
    static COperatingSystem* s_WindowOwner;

    CGameApplication& m_Application;
    // Read by the sound's focus watcher; set once, before the watcher starts.
    std::atomic<platform::window::Window*> m_Window{nullptr};
    // After an activation, button releases are dropped until the next press: a release whose press was
    // dropped would otherwise still click the widget under the pointer.
    bool m_DropReleasesUntilPress = false;
};
} // namespace QEL
