#pragma once
// The application's frame and input hooks: each carries its event to the scene manager and the widget tree.
// They do nothing until OnGameInit has made the scene manager, except the post-render hook, which always
// flushes the widget pool.

#include "FocusChangeType.h"
#include "RenderChangeType.h"

#include <string>

namespace QEL
{
class CRenderState;
}

namespace QEL::veltrum::managers
{
class CScenesManager;
}

// The scene manager as the hooks see it; set by OnGameInit.
extern QEL::veltrum::managers::CScenesManager* g_MainScenesManager;

// The cursor image and the overlay's font.
inline constexpr const char* kCursorImage = "images/cursor.png";
inline constexpr float kCursorScale = 0.75f;
inline constexpr const char* kOverlayFont = "text";

// The scene manager, its scenes by name (those of the game that `game_type` named), the root with the overlay,
// the cursor, the type registry, then the scene named by `start_scene`.
void OnGameInit(const std::string& gameType);
// Ends what OnGameInit made: the scene, the root tree and the scene manager (for a program that builds one
// application after another, as tests and benchmarks do).
void EndGameScenes();
void OnGameUpdate();
void OnGameRender(QEL::CRenderState& state);
void OnGamePostRender();
void OnGameMouseMove();
void OnGameMouseDown(int button);
void OnGameMouseUp(int button);
void OnGameKeyDown(int key);
void OnGameKeyUp(int key);
void OnGameRenderChange(RenderChangeType change);
void OnGameFocusChange(FocusChangeType change);

// Registers the shell's and the games' scene creators with the scene manager; the title is made for that game.
void RegisterGameScenes(QEL::veltrum::managers::CScenesManager& manager, const std::string& gameType);
