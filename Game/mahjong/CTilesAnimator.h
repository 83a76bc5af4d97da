#pragma once
// The animations of the mahjong tiles on the current scene: the fly-in of a level, the flight of a taken pair with
// its particle trails, the fly-away at a win or before a tile-set change, the shuffle and the shake of a blocked
// tile. Each animation is one action queue under the scene's effects layer; its end calls what the scene handed.

#include "CGameTile.h"

#include <functional>
#include <vector>

namespace QEL::veltrum::particles
{
class CEmmiterWidget;
}
namespace QEL::veltrum::ui
{
class CActionQueue;
class CBaseWidget;
} // namespace QEL::veltrum::ui

// The scene that the animations run on, handed in by the newest scene as it sets itself up: the widget that holds
// the queues, the tiles' container, the scene's shuffle-running flag, and what the scene does once a shuffled heap is
// to be dealt again and once a pair has flown. Empty, no animation is launched.
struct TilesStage
{
    // The scene that handed the stage: only it takes it back.
    const QEL::veltrum::ui::CBaseWidget* scene = nullptr;
    QEL::veltrum::ui::CBaseWidget* effects = nullptr;
    QEL::veltrum::ui::CBaseWidget* container = nullptr;
    std::function<bool()> isShuffleRunning;
    std::function<void(bool running)> setShuffleRunning;
    std::function<void()> dealAgain;
    std::function<void()> afterPair;
};

class CTilesAnimator
{
  public:
    static constexpr int kEmitterCount = 20;
    static constexpr const char* kEmitterFile = "xml/effects/mahjong_fly_tile.xml";
    static constexpr float kFlightTime = 0.5f;
    static constexpr float kShuffleMoveTime = 0.35f;

    // Created and initialised on first use; lives for the whole run.
    static CTilesAnimator& GetInstance();
    // The animator when it was made, else null.
    static CTilesAnimator* Find();
    // The animator and its emitters go while the application that drew them still lives (a test's end).
    static void DestroyInstance();
    virtual ~CTilesAnimator();

    void Init();
    // The scene whose tiles are animated from now on.
    void SetStage(TilesStage stage) { m_Stage = std::move(stage); }
    // Emptied when that scene handed the stage; a newer scene's stays.
    void ReleaseStage(const QEL::veltrum::ui::CBaseWidget* scene);
    // The emitters, all free and cleared, move under the stage's tiles container.
    void AttachEmitters();
    // The emitters that went down with a scene's tiles container, out of the tree, are deleted.
    void ReleaseOrphanedEmitters();
    // With no tile in play the callback runs at once and nothing is queued.
    void FlyIn(const std::vector<CGameTile*>& tiles, std::function<void()> callback);
    void FlyAway(const std::vector<CGameTile*>& tiles, std::function<void()> callback);
    // Gather, re-deal, spread; a shuffle asked for while one runs does nothing.
    void ShuffleTiles(const std::vector<CGameTile*>& tiles);
    // The pair rises to the middle and drops below the screen; then the scene decides how play goes on.
    void FlyOutPair(CGameTile* first, CGameTile* second);
    void ShakeTile(CGameTile* tile);

    // A free slot's emitter without live particles, marked taken; null when there is none.
    QEL::veltrum::particles::CEmmiterWidget* TakeEmitter();
    void ReleaseEmitter(QEL::veltrum::particles::CEmmiterWidget* emitter);
    int CountFreeEmitters() const;

    float GetShakeMaxAngle() const { return m_ShakeMaxAngle; }
    float GetShakeTime() const { return m_ShakeTime; }
    int GetShakeStepCount() const { return m_ShakeStepCount; }
    // Tests set the shake without a configuration.
    void SetShake(float maxAngle, float time, int stepCount);

  private:
    struct EmitterSlot
    {
        QEL::veltrum::particles::CEmmiterWidget* emitter = nullptr;
        bool free = true;
    };

    CTilesAnimator() = default;
    void CreateMissingEmitters();
    // The queue runs under the stage's effects holder; with no stage it is dropped.
    void Launch(QEL::veltrum::ui::CActionQueue* queue);
    QEL::Vector ContainerSize() const;
    void OnPairFlown(CGameTile* first, CGameTile* second, QEL::veltrum::particles::CEmmiterWidget* firstEmitter,
                     QEL::veltrum::particles::CEmmiterWidget* secondEmitter);

    float m_ShakeMaxAngle = 0.0f;
    float m_ShakeTime = 0.0f;
    int m_ShakeStepCount = 0;
    std::vector<EmitterSlot> m_Emitters;
    TilesStage m_Stage;
};
