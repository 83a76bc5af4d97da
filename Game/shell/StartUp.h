#pragma once
// The program's start: the single-instance guard, the application with its file names and sizes, the
// eleven hooks through which frames and input reach the game, and the run.

namespace QEL
{
class CGameApplication;
}

#include <string>

// The names that only one running copy of each game may hold. Each game keeps a save folder of its own, so the
// two games run side by side, while two copies of one game never share theirs.
constexpr const char* kMahjongInstanceMutexName = "QEL_MAHJONG_GAME";
constexpr const char* kNonogramsInstanceMutexName = "QEL_NONOGRAMS_GAME";

// The exit code of a start that could not show the game: its configuration unreadable, or no window (no display).
// A normal run ends with 1, a second start with 0.
constexpr int kStartFailedExitCode = 2;

// The single-instance name of the game that `game_type` names; any other value is served as mahjong, as the
// profile slots are.
std::string InstanceMutexName(const std::string& gameType);

// The process entry: 0 when another copy of the configured game runs (it is asked to come forward); otherwise
// the game runs and the process ends with exit code 1. The configuration is read first, since it names the game;
// kStartFailedExitCode, with a message, when it cannot be read or no window opens.
int EntryPoint();
// Prepares the game that `game_type` names on the application whose Init has run, and runs it; answers what its
// run answered.
bool StartGame(QEL::CGameApplication& application, const std::string& gameType);
// Everything the start does before the run, on the application that g_GameApplication points to: its file
// names and sizes, its Init (configuration, texts, files), then PrepareGame. False, with the game not prepared,
// when the configuration could not be read.
bool PrepareApplication(QEL::CGameApplication& application);
// The hooks (handed the game), the log when configured, and the game's profile slots with their services.
void PrepareGame(QEL::CGameApplication& application, const std::string& gameType);
// File names "xml/config.xml", "xml/strings.xml", "xml/fonts.xml", "atlases", "edition.xml", "xml/editions"
// and the full-screen, windowed and design sizes of 1366 x 768; the product's name for the save folder that the
// configuration leaves unnamed.
void ConfigureApplication(QEL::CGameApplication& application);
// The eleven hooks of GameHooks.h, in their order; the init hook registers the scenes of that game.
void InstallGameHooks(QEL::CGameApplication& application, const std::string& gameType);

