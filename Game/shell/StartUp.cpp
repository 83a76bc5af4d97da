#include "StartUp.h"

#include "DesktopIdentity.h"
#include "GameHooks.h"
#include "ProductName.h"
#include "RunningGame.h"

#include "CGameApplication.h"
#include "ConsoleOutput.h"
#include "shell/profiles/ProfileSlots.h"
#include "shell/scenes/LoaderThread.h"
#include "shell/windows/CTrophyWindow.h"
#include "shell/windows/SaveFailureNotice.h"

#include "window/Desktop.h"
#include "window/MessageBox.h"
#include "window/NamedMutex.h"
#include "window/Window.h"

#include <cstdlib>

using QEL::CGameApplication;
using QEL::Vector;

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

// Said before the texts are read, whose language the configuration names, and in a box whose font (the X core
// font of SDL's message box) shows Latin letters only: so in English.
void ReportUnreadableConfiguration(CGameApplication& application)
{
    const std::string path = application.GetSystemInfo().GetResourcesPathUtf8() + application.GetConfigPath();
    QEL::ConsoleError("The game cannot start: its configuration " + path + " is missing or damaged");
    platform::window::ShowErrorMessageBox("The game cannot start", "The game's configuration file is missing or "
                                                                   "damaged. Please reinstall the game.\n\n" +
                                                                       path);
}
// Where a display answers but the game's window or its drawing cannot be made, the player learns why there; where
// none answers, the console line the window layer wrote is all that can be had.
void ReportNoGameWindow()
{
    platform::window::ShowErrorMessageBox("The game cannot start", "The game's window could not be opened:\n\n" +
                                                                       platform::window::GetLastErrorMessage());
}
} // namespace

std::string InstanceMutexName(const std::string& gameType)
{
    return gameType == "nonograms" ? kNonogramsInstanceMutexName : kMahjongInstanceMutexName;
}

int EntryPoint()
{
    // The engine's lock, g_EngineMutex, is a static object, so it exists before this runs.
    auto* application = new CGameApplication();
    g_GameApplication = application;
    application->GetSystemInfo().SetScreenSizeQuery(DesktopSize);
    ConfigureApplication(*application);
    // Only what names the game is read before the single-instance check: nothing of the program writes or
    // starts until the check has passed.
    if (!application->ReadConfiguration())
    {
        ReportUnreadableConfiguration(*application);
        return kStartFailedExitCode;
    }
    const std::string gameType = ReadGameType(application->GetConfig());
    const std::string mutexName = InstanceMutexName(gameType);
    // The single-instance name is held for the life of the process.
    static platform::window::NamedMutex instanceMutex(mutexName);
    if (instanceMutex.AlreadyExisted())
    {
        platform::window::ActivateRunningInstance(mutexName);
        return 0;
    }
    // A guard that cannot be set up must not keep the player from the game.
    if (!instanceMutex.IsOwned())
        QEL::ConsoleError("Single-instance guard not set - " + instanceMutex.GetErrorMessage());
    platform::window::SetDesktopApplicationId(DesktopApplicationId(gameType));
    application->OpenLogAndTexts();
    if (!StartGame(*application, gameType))
    {
        ReportNoGameWindow();
        std::exit(kStartFailedExitCode);
    }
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
    application.GetPlayersManager().SetFallbackSaveFolder(kProductName);
}

bool StartGame(CGameApplication& application, const std::string& gameType)
{
    PrepareGame(application, gameType);
    return application.Run();
}

bool PrepareApplication(CGameApplication& application)
{
    ConfigureApplication(application);
    if (!application.Init())
    {
        ReportUnreadableConfiguration(application);
        return false;
    }
    PrepareGame(application, ReadGameType(application.GetConfig()));
    return true;
}

void PrepareGame(CGameApplication& application, const std::string& gameType)
{
    InstallGameHooks(application, gameType);
    application.SetExitCallback(LoaderThread::StopAndWait);

    bool useLog = false;
    application.GetConfig().GetBool("use_log", &useLog);
    if (useLog)
        application.GetLog().Open("log.txt");

    CreateProfileSlots(gameType,
                       GameProfileServices{application, CTrophyWindow::IsNoticeBusy, CTrophyWindow::ShowNotice});
}

void InstallGameHooks(CGameApplication& application, const std::string& gameType)
{
    application.SetInitCallback([gameType] { OnGameInit(gameType); });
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
    application.SetCloseRequestCallback(MayCloseNow);
}
