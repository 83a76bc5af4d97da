#include "MahjongScreen.h"

#include "CActionQueue.h"

#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CRelaxedGoalsWindow.h"

#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"

#include "CScenesManager.h"
#include "CWidgetPool.h"

#include <utility>

namespace qeltest
{
MahjongLevel LevelOfTiles(std::vector<LevelTile> tiles, int minSteps, int maxSteps)
{
    MahjongLevel level;
    level.minStepTask = minSteps;
    level.maxStepTask = maxSteps;
    level.tiles = std::move(tiles);
    return level;
}

void MahjongScreenTest::UseTileSet(int tileSet)
{
    auto* player = dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer());
    ASSERT_NE(player, nullptr);
    player->SetCurrentSet(tileSet);
}

CSceneMahjong* MahjongScreenTest::OpenEmptyScene(const std::string& screenFile)
{
    auto* scene = new CSceneMahjong(screenFile);
    scene->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(scene);
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(scene);
    return scene;
}

CSceneMahjong* MahjongScreenTest::OpenLevel(int pack, int level, bool relaxed)
{
    CSceneMahjong* scene = OpenLevelWithOffer(pack, level, relaxed);
    if (CConfirmWindow* offer = CConfirmWindow::GetInstance(); offer->IsShown())
    {
        offer->Hide();
        RunFor(0.4);
    }
    return scene;
}

CSceneMahjong* MahjongScreenTest::OpenLevelWithOffer(int pack, int level, bool relaxed)
{
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    scene->LoadLevel(pack, level, relaxed);
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(scene);
    CloseGoals();
    RunFor(0.4);
    // The fly-in of a tall level lasts longer than the goals window: tests start with the tiles in place.
    FinishAnimations();
    return scene;
}

void MahjongScreenTest::FinishAnimations()
{
    if (!g_SceneMahjong || !g_SceneMahjong->GetEffectsLayer())
        return;
    // An animation's end may start the next one (a won pair's flight starts the fly-away).
    for (int round = 0; round < 4; ++round)
    {
        const std::vector<QEL::veltrum::ui::CBaseWidget*> running = g_SceneMahjong->GetEffectsLayer()->GetChildren();
        for (QEL::veltrum::ui::CBaseWidget* child : running)
            if (auto* queue = dynamic_cast<QEL::veltrum::ui::CActionQueue*>(child))
                while (!queue->IsEnded() && queue->SkipAction())
                {
                }
        Frames(1);
    }
    Frames(1);
}

void MahjongScreenTest::CloseGoals()
{
    // The goals window opens once the tiles that fly in after the overlay's fade have landed; closed at once, it is
    // gone 0.4 s later.
    RunFor(0.4);
    FinishAnimations();
    CNormalGoalsWindow::GetInstance()->Hide();
    CRelaxedGoalsWindow::GetInstance()->Hide();
}

QEL::Vector MahjongScreenTest::PixelOfTile(CGameTile* tile, float x, float y)
{
    const QEL::Vector centre = CentreOf(tile);
    const float scale = tile->GetScale().x;
    return QEL::Vector(centre.x + x * scale, centre.y + y * scale, 0.0f);
}

float MahjongScreenTest::FaceBrightness(CGameTile* tile) const
{
    return FaceBrightnessAt(CentreOf(tile), tile->GetScale().x);
}

float MahjongScreenTest::FaceBrightnessAt(const QEL::Vector& centre, float scale) const
{
    // The middle of the face, which lies right of and above the bone's centre.
    double sum = 0.0;
    int count = 0;
    for (int dy = -11; dy <= 5; dy += 2)
        for (int dx = -5; dx <= 11; dx += 2)
        {
            const QEL::Vector p(centre.x + float(dx) * scale, centre.y + float(dy) * scale, 0.0f);
            const uint32_t pixel = PixelAt(int(p.x), int(p.y));
            sum += ((pixel >> 16) & 0xFF) * 0.3 + ((pixel >> 8) & 0xFF) * 0.59 + (pixel & 0xFF) * 0.11;
            ++count;
        }
    return float(sum / count);
}
} // namespace qeltest
