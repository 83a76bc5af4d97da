#include "StartUp.h"

#include "CGameApplication.h"
#include "CGameRoot.h"
#include "ConsoleOutput.h"
#include "EngineMutex.h"
#include "shell/profiles/ProfileSlots.h"

#include "window/Desktop.h"
#include "window/NamedMutex.h"

#include <cstdlib>
#include <mutex>
#include <sstream>

using QEL::CGameApplication;
using QEL::Vector;

CGameRoot* g_MainScenesManager = nullptr;

namespace
{
const Vector kGameSize(1366.0f, 768.0f, 0.0f);

Vector DesktopSize()
{
    platform::window::DesktopMetrics desktop;
    if (!platform::window::GetDesktopMetrics(desktop))
        return kGameSize;
    return Vector(static_cast<float>(desktop.width), static_cast<float>(desktop.height), 0.0f);
}

// With `use_log`, the presses, releases and keys that reach the game are traced in the log.
void TraceInput(const std::string& text)
{
    QEL::CLog& log = g_GameApplication->GetLog();
    if (log.IsOpen())
        log.Info(text);
}

std::string PointerText(const Vector& pointer)
{
    std::ostringstream text;
    text << pointer.x << ", " << pointer.y;
    return text.str();
}

Vector Pointer() { return g_GameApplication->GetInputManager().GetPointerPosition(); }
} // namespace

int EntryPoint()
{
    g_EngineMutex = new std::mutex;
    // Held for the life of the process.
    static platform::window::NamedMutex instanceMutex(kInstanceMutexName);
    if (instanceMutex.AlreadyExisted())
    {
        platform::window::ActivateRunningInstance(kInstanceMutexName);
        return 0;
    }
    // A guard that cannot be set up must not keep the player from the game.
    if (!instanceMutex.IsOwned())
        QEL::ConsoleError("Single-instance guard not set - " + instanceMutex.GetErrorMessage());
    StartGame();
    std::exit(1);
}

void ConfigureApplication(CGameApplication& application)
{
    application.SetFontsListPath("xml/fonts.xml");
    application.SetLocalizationPath("xml/strings.xml");
    application.SetConfigPath("xml/config.xml");
    application.SetAtlasFolder("atlases");
    application.SetEditionFile("edition.xml");
    application.SetEditionsFolder("xml/editions");
    application.SetFullscreenSize(kGameSize);
    application.SetWindowedSize(kGameSize);
    application.SetDesignSize(kGameSize);
}

bool StartGame()
{
    auto* application = new CGameApplication();
    g_GameApplication = application;
    ConfigureApplication(*application);
    application->GetSystemInfo().SetScreenSizeQuery(DesktopSize);
    application->Init();
    InstallGameHooks(*application);

    bool useLog = false;
    application->GetConfig().GetBool("use_log", &useLog);
    if (useLog)
        application->GetLog().Open("log.txt");

    CreateProfileSlots(GameProfileServices{*application, {}, {}});
    return application->Run();
}

void InstallGameHooks(CGameApplication& application)
{
    application.SetInitCallback(OnGameInit);
    application.SetMouseMoveCallback(OnGameMouseMove);
    application.SetMouseUpCallback(OnGameMouseUp);
    application.SetMouseDownCallback(OnGameMouseDown);
    application.SetKeyUpCallback(OnGameKeyUp);
    application.SetKeyDownCallback(OnGameKeyDown);
    application.SetRenderChangeCallback(OnGameRenderChange);
    application.SetFocusChangeCallback(OnGameFocusChange);
    application.SetUpdateCallback(OnGameUpdate);
    application.SetRenderCallback(OnGameRender);
    application.SetPostRenderCallback(OnGamePostRender);
}

void OnGameInit()
{
    if (!g_MainScenesManager)
        g_MainScenesManager = new CGameRoot();
    std::string startScene;
    g_GameApplication->GetConfig().GetString("start_scene", &startScene);
    g_GameApplication->GetLog().Info("Game started, first scene \"" + startScene + "\"");
}

void OnGameUpdate()
{
    if (g_MainScenesManager)
        g_MainScenesManager->Update(static_cast<float>(g_GameApplication->GetFrameTime()));
}

void OnGameRender(QEL::CRenderState& state)
{
    if (g_MainScenesManager)
        g_MainScenesManager->Draw(state);
}

void OnGamePostRender()
{
    if (g_MainScenesManager)
        g_MainScenesManager->EndFrame();
}

void OnGameMouseMove()
{
    if (g_MainScenesManager)
        g_MainScenesManager->OnMouseMove(Pointer());
}

void OnGameMouseDown(int button)
{
    if (!g_MainScenesManager)
        return;
    TraceInput("Mouse down " + std::to_string(button) + " at " + PointerText(Pointer()));
    g_MainScenesManager->OnMouseDown(Pointer(), button);
}

void OnGameMouseUp(int button)
{
    if (!g_MainScenesManager)
        return;
    TraceInput("Mouse up " + std::to_string(button) + " at " + PointerText(Pointer()));
    g_MainScenesManager->OnMouseUp(Pointer(), button);
}

void OnGameKeyDown(int virtualKey)
{
    if (!g_MainScenesManager)
        return;
    TraceInput("Key down " + std::to_string(virtualKey));
    g_MainScenesManager->OnKeyDown(virtualKey);
}

void OnGameKeyUp(int virtualKey)
{
    if (!g_MainScenesManager)
        return;
    TraceInput("Key up " + std::to_string(virtualKey));
    g_MainScenesManager->OnKeyUp(virtualKey);
}

void OnGameRenderChange(RenderChangeType change)
{
    if (!g_MainScenesManager)
        return;
    if (change == RenderChangeType_AfterReset)
        g_MainScenesManager->SetSize(g_GameApplication->GetSystemInfo().GetScreenSize());
    g_MainScenesManager->OnRenderChange(change);
}

void OnGameFocusChange(FocusChangeType change)
{
    if (g_MainScenesManager)
        g_MainScenesManager->OnFocusChange(change);
}
