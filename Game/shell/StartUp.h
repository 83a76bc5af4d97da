#pragma once
// The program's start: the single-instance guard, the application with its file names and sizes, the
// eleven hooks through which frames and input reach the game, and the run.

namespace QEL
{
class CGameApplication;
}

// The name that only one running game may hold; the window class by which a second start finds the first.
constexpr const char* kInstanceMutexName = "QEL_MAHJONG_GAME";

// The process entry: 0 when another instance runs (it is asked to come forward); otherwise the game runs and
// the process ends with exit code 1.
int EntryPoint();
// Builds and runs the application; answers what its run answered.
bool StartGame();
// Everything the start does before the run, on the application that g_GameApplication points to: its file
// names and sizes, its Init (configuration, texts, files), the hooks, the log when configured, and the game's
// profile slots with their services.
void PrepareApplication(QEL::CGameApplication& application);
// File names "xml/config.xml", "xml/strings.xml", "xml/fonts.xml", "atlases", "edition.xml", "xml/editions"
// and the full-screen, windowed and design sizes of 1366 x 768.
void ConfigureApplication(QEL::CGameApplication& application);
// The eleven hooks of GameHooks.h, in their order.
void InstallGameHooks(QEL::CGameApplication& application);

