/*
 * Moves and turns the mahjong tiles: the flight in, the flight away, the shuffle, the removal of a
 * pair with its particle trails, and the shake. One shared instance works on a stage that the
 * scene hands over, which holds the container, the effects layer and the hooks back into the game.
 * Each animation is built as an action queue, launched on the effects layer, and its last action
 * reports back or restores the tiles. Trails come from a pool of persistent emitters, which
 * AttachEmitters puts into the current container before play. The stage can be released while the
 * animator lives on, so hooks are tested before they are called.
 */
#include "CTilesAnimator.h"

#include "shell/windows/ShellWindows.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CEmmiterWidget.h"
#include "CGameApplication.h"
#include "CMoveToAction.h"
#include "CMoveToBezierAction.h"
#include "CMoveToBezierParticleAction.h"
#include "CPlaySoundAction.h"
#include "CRotateToAction.h"
#include "CSleepAction.h"
#include "ConsoleOutput.h"

#include <cmath>
#include <cstdlib>
#include <memory>

using QEL::Vector;
using QEL::veltrum::helpers::CBaseAction;
using QEL::veltrum::helpers::CCallbackAction;
using QEL::veltrum::helpers::CMoveToAction;
using QEL::veltrum::helpers::CMoveToBezierAction;
using QEL::veltrum::helpers::CMoveToBezierParticleAction;
using QEL::veltrum::helpers::CPlaySoundAction;
using QEL::veltrum::helpers::CRotateToAction;
using QEL::veltrum::helpers::CSleepAction;
using QEL::veltrum::particles::CEmmiterWidget;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;

namespace
{
constexpr int kEaseLinear = 0;
constexpr int kEaseSineIn = 17;
constexpr int kEaseSineOut = 18;
constexpr float kFloorPause = 0.5f;
constexpr float kShuffleSleep = 0.36f;
constexpr float kShuffleRest = 0.3f;
// Used as a modulus, so the radius drawn is a whole number from 0 to 70.
constexpr int kShuffleRadius = 71;
// How far above the container's centre the control points of a removed pair's curves lie.
constexpr float kPairRise = 100.0f;

std::unique_ptr<CTilesAnimator> g_TilesAnimator;

void PlayIfBanked(const char* name)
{
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound(name))
        g_GameApplication->GetSoundManager().Play(name);
}

// A null action is reported and left out, and the rest of the queue still runs.
void Add(CActionQueue* queue, CBaseAction* action)
{
    if (!action)
    {
        QEL::ConsoleError("Action is nullptr!");
        return;
    }
    queue->AddAction(action);
}

// The first tile in play: its size stands for every tile's.
CGameTile* FirstInPlay(const std::vector<CGameTile*>& tiles)
{
    for (CGameTile* tile : tiles)
        if (tile && tile->IsInPlay())
            return tile;
    return nullptr;
}

// Both ends are included: for half = 3 the remainder is 0 to 6 and the result -3 to 3. Zero or
// less gives 0.
int UniformAround(int half) { return half > 0 ? std::rand() % (2 * half + 1) - half : 0; }

// A point one span beyond a random side of the box centred on the centre, spread at random along that side.
Vector PointBeyondASide(const Vector& centre, const Vector& span, int spreadX, int spreadY)
{
    Vector point;
    // The first toss chooses between the left and right sides and the top and bottom ones, the
    // second picks one of the two. With centre 500 and span 1000, x becomes -500 or 1500.
    if (std::rand() % 2)
    {
        point.x = std::rand() % 2 ? centre.x - span.x : centre.x + span.x;
        point.y = centre.y + float(UniformAround(spreadY));
    }
    else
    {
        point.y = std::rand() % 2 ? centre.y - span.y : centre.y + span.y;
        point.x = centre.x + float(UniformAround(spreadX));
    }
    return point;
}
} // namespace

// Creates the animator on first use. Find is for callers that must not bring it to life, such as a
// scene handing back its parts.
CTilesAnimator& CTilesAnimator::GetInstance()
{
    if (!g_TilesAnimator)
    {
        g_TilesAnimator.reset(new CTilesAnimator());
        g_TilesAnimator->Init();
    }
    return *g_TilesAnimator;
}

CTilesAnimator* CTilesAnimator::Find() { return g_TilesAnimator.get(); }

// Only the scene that owns the stage can clear it. A new level's scene is created before the old
// one is gone, and the old one's farewell must not wipe the newer stage.
void CTilesAnimator::ReleaseStage(const CBaseWidget* scene)
{
    if (m_Stage.scene == scene)
        m_Stage = TilesStage();
}

// Without an effects layer the queue is destroyed unplayed, so none of its moves or callbacks
// happen.
void CTilesAnimator::Launch(CActionQueue* queue)
{
    if (m_Stage.effects)
        m_Stage.effects->AddChild(queue);
    else
        queue->Destroy();
}

Vector CTilesAnimator::ContainerSize() const { return m_Stage.container ? m_Stage.container->GetSize() : Vector(); }

// The emitters belong to the widget tree and its pool, which may be gone at program exit.
CTilesAnimator::~CTilesAnimator() = default;

// The emitters are persistent and have to be destroyed by hand before the animator goes. Call this
// while the widget tree still exists; with no animator it does nothing.
void CTilesAnimator::DestroyInstance()
{
    if (!g_TilesAnimator)
        return;
    for (EmitterSlot& slot : g_TilesAnimator->m_Emitters)
        DestroyPersistent(slot.emitter);
    g_TilesAnimator.reset();
}

void CTilesAnimator::Init()
{
    if (g_GameApplication)
    {
        const QEL::CConfig& config = g_GameApplication->GetConfig();
        config.GetFloat("shake_anim_max_angle", &m_ShakeMaxAngle);
        config.GetFloat("shake_anim_time", &m_ShakeTime);
        config.GetInt("shake_anim_step_count", &m_ShakeStepCount);
    }
    // The slots must exist first, as CreateMissingEmitters only fills those it finds.
    m_Emitters.resize(kEmitterCount);
    CreateMissingEmitters();
}

// Fills the empty slots and marks every slot free, including those that already had an emitter.
void CTilesAnimator::CreateMissingEmitters()
{
    for (EmitterSlot& slot : m_Emitters)
    {
        if (!slot.emitter)
        {
            slot.emitter = CEmmiterWidget::Create();
            slot.emitter->LoadFromFile(kEmitterFile);
            slot.emitter->SetPersistent(true);
            slot.emitter->SetAnchor(0);
            slot.emitter->ApplyAnchorLayout();
        }
        slot.free = true;
    }
}

// Emptied slots are filled again by CreateMissingEmitters at the next AttachEmitters.
void CTilesAnimator::ReleaseOrphanedEmitters()
{
    // A scene that leaves the game (for the title, the editor) takes its tiles container down; the emitters it held
    // would be nobody's. The next level makes new ones.
    for (EmitterSlot& slot : m_Emitters)
        if (slot.emitter && !slot.emitter->GetParent())
        {
            DestroyPersistent(slot.emitter);
            slot.emitter = nullptr;
            slot.free = true;
        }
}

void CTilesAnimator::SetShake(float maxAngle, float time, int stepCount)
{
    m_ShakeMaxAngle = maxAngle;
    m_ShakeTime = time;
    m_ShakeStepCount = stepCount;
}

// Moves the whole pool into the stage's container, so the stage must be set before this call.
// Trails still running are cut off, and the emitters stay hidden until a pair needs them.
void CTilesAnimator::AttachEmitters()
{
    CreateMissingEmitters();
    CBaseWidget* container = m_Stage.container;
    for (EmitterSlot& slot : m_Emitters)
    {
        slot.free = true;
        if (!slot.emitter)
            continue;
        slot.emitter->Stop();
        slot.emitter->ClearParticles();
        // Each emitter leaves its former container before it joins the new one.
        if (CBaseWidget* parent = slot.emitter->GetParent())
            parent->RemoveChild(slot.emitter);
        slot.emitter->SetVisible(false);
        if (container)
            container->AddChild(slot.emitter);
    }
}

// A free slot is not enough: an emitter released a moment ago may still have particles fading out,
// and reusing it would wipe them. Null means that no emitter is ready.
CEmmiterWidget* CTilesAnimator::TakeEmitter()
{
    for (EmitterSlot& slot : m_Emitters)
        if (slot.free && slot.emitter && slot.emitter->GetLiveCount() == 0)
        {
            slot.free = false;
            return slot.emitter;
        }
    return nullptr;
}

// Null is accepted and changes nothing, which FlyOutPair uses when it got no first trail.
void CTilesAnimator::ReleaseEmitter(CEmmiterWidget* emitter)
{
    for (EmitterSlot& slot : m_Emitters)
        if (emitter && slot.emitter == emitter)
            slot.free = true;
}

// Counts the free marks alone, so the number can be higher than what TakeEmitter would hand out
// while old particles are still alive.
int CTilesAnimator::CountFreeEmitters() const
{
    int count = 0;
    for (const EmitterSlot& slot : m_Emitters)
        count += slot.free ? 1 : 0;
    return count;
}

// Places the tiles outside the container and sends them home floor by floor. The pauses follow
// changes of floor in the list, so the tiles should come sorted by floor: floors 0, 0, 1, 1, 2
// give two pauses, one second in all.
void CTilesAnimator::FlyIn(const std::vector<CGameTile*>& tiles, std::function<void()> callback)
{
    const CGameTile* first = FirstInPlay(tiles);
    if (!first)
    {
        // With nothing to move the callback still runs, so whatever waits for the landing goes on.
        if (callback)
            callback();
        return;
    }
    const Vector s = ContainerSize() + first->GetSize();
    const Vector half = s * 0.5f;
    CActionQueue* queue = CActionQueue::Create();
    int lastFloor = 0;
    for (CGameTile* tile : tiles)
    {
        if (!tile || !tile->IsInPlay())
            continue;
        tile->SetVisible(true);
        // The span is the container plus one tile, so a tile starts fully outside: for a container
        // 1000 wide and a tile 100 wide, x is -550 or 1650.
        tile->SetPosition(PointBeyondASide(half, s, int(half.x), int(half.y)));
        if (tile->GetCell().floor != lastFloor)
        {
            lastFloor = tile->GetCell().floor;
            Add(queue, CPlaySoundAction::Create("tile_fly"));
            Add(queue, CSleepAction::Create(kFloorPause));
            Add(queue, CPlaySoundAction::Create("tile_fly"));
        }
        Add(queue, new CMoveToAction(kFlightTime, tile, tile->GetHomePosition(), kEaseSineOut, 0.0f));
    }
    // One more flight time, so that the callback comes after the last tile has landed.
    Add(queue, CSleepAction::Create(kFlightTime));
    if (callback)
        Add(queue, CCallbackAction::Create(std::move(callback)));
    Launch(queue);
}

// The reverse of FlyIn without the pauses between floors. The tiles are only moved and keep their
// state.
void CTilesAnimator::FlyAway(const std::vector<CGameTile*>& tiles, std::function<void()> callback)
{
    const CGameTile* first = FirstInPlay(tiles);
    if (!first)
    {
        if (callback)
            callback();
        return;
    }
    const Vector s = ContainerSize() + first->GetSize();
    const Vector c = s * 0.5f;
    CActionQueue* queue = CActionQueue::Create();
    for (CGameTile* tile : tiles)
    {
        if (!tile || !tile->IsInPlay())
            continue;
        // Spread over the design screen's half width and height.
        const Vector target = PointBeyondASide(c, s, 683, 384);
        Add(queue, new CMoveToAction(kFlightTime, tile, target, kEaseSineIn, 0.0f));
    }
    Add(queue, CSleepAction::Create(kFlightTime));
    if (callback)
        Add(queue, CCallbackAction::Create(std::move(callback)));
    PlayIfBanked("tile_fly");
    Launch(queue);
}

void CTilesAnimator::ShuffleTiles(const std::vector<CGameTile*>& tiles)
{
    // Does nothing while a shuffle is running or when no stage is set. The mark is set before the
    // queue is built and cleared by the queue's last callback.
    if (!m_Stage.isShuffleRunning || m_Stage.isShuffleRunning())
        return;
    m_Stage.setShuffleRunning(true);
    PlayIfBanked("shuffle_use");
    const Vector c = ContainerSize() * 0.5f;
    CActionQueue* queue = CActionQueue::Create();
    for (CGameTile* tile : tiles)
    {
        if (!tile || !tile->IsInPlay())
            continue;
        // The radius is drawn evenly, so the heap is denser towards the centre.
        const float r = float(std::rand() % kShuffleRadius);
        const float angle = float(std::rand()) / float(RAND_MAX) * 6.28f;
        const Vector target(c.x + r * std::cos(angle), c.y - r * std::sin(angle), 0.0f);
        Add(queue, new CMoveToAction(kShuffleMoveTime, tile, target, kEaseSineOut, 0.0f));
    }
    Add(queue, CSleepAction::Create(kShuffleSleep));
    // The suits change here, while the tiles lie heaped around the centre. The hook is looked up
    // when the callback runs, so a stage released in the meantime is simply skipped.
    Add(queue, CCallbackAction::Create([this] {
        if (m_Stage.dealAgain)
            m_Stage.dealAgain();
    }));
    // These targets are read now, before the new deal is made. That works because dealing again
    // changes suits and types but not home positions.
    for (CGameTile* tile : tiles)
        if (tile && tile->IsInPlay())
            Add(queue, new CMoveToAction(kShuffleMoveTime, tile, tile->GetHomePosition(), kEaseSineOut, 0.0f));
    Add(queue, CSleepAction::Create(kShuffleSleep));
    Add(queue, CSleepAction::Create(kShuffleRest));
    Add(queue, CCallbackAction::Create([this] {
        if (m_Stage.setShuffleRunning)
            m_Stage.setShuffleRunning(false);
    }));
    Launch(queue);
}

// Each tile rises in a curve towards the middle and drops out below, the two side by side. In a
// container 1000 wide with tiles 80 wide, their curves end at x 460 and 540.
void CTilesAnimator::FlyOutPair(CGameTile* a, CGameTile* b)
{
    if (!a || !b)
        return;
    const CBaseWidget* container = m_Stage.container;
    const Vector c = ContainerSize() * 0.5f;
    const Vector screen = g_GameApplication ? g_GameApplication->GetSystemInfo().GetScreenSize() : Vector();
    const float depth = (container ? container->GetScale().y : 1.0f) * screen.y;
    const float leftX = c.x - a->GetSize().x / 2.0f;
    const float rightX = c.x + b->GetSize().x / 2.0f;
    Vector controlA(leftX, c.y - kPairRise, c.z), controlB(rightX, c.y - kPairRise, c.z);
    Vector endA(leftX, a->GetSize().y / 2.0f + depth, c.z), endB(rightX, b->GetSize().y / 2.0f + depth, c.z);
    // When the first tile starts further right, the two exchange sides, so that each leaves on the
    // side it came from.
    if (a->GetPosition().x > b->GetPosition().x)
    {
        std::swap(controlA, controlB);
        endA = Vector(rightX, b->GetSize().y / 2.0f + depth, c.z);
        endB = Vector(leftX, a->GetSize().y / 2.0f + depth, c.z);
    }

    CActionQueue* queue = CActionQueue::Create();
    CEmmiterWidget* trailA = TakeEmitter();
    CEmmiterWidget* trailB = trailA ? TakeEmitter() : nullptr;
    if (!trailB)
    {
        // One trail alone is not shown: the taken one goes straight back to the pool.
        ReleaseEmitter(trailA);
        // Cleared so that the final callback does not stop and release an emitter that is back in
        // the pool.
        trailA = nullptr;
    }
    if (trailA && trailB)
    {
        const std::pair<CEmmiterWidget*, CGameTile*> trails[] = {{trailA, a}, {trailB, b}};
        for (const auto& [emitter, tile] : trails)
        {
            emitter->ClearParticles();
            emitter->Play(0.0f);
            emitter->SetVisible(true);
            const Vector scale = emitter->GetScale();
            const Vector at = tile->GetPosition();
            // The position is divided by the emitter's scale to cancel it out: a tile at 300 with
            // scale 0.5 gives 600. A scale of zero leaves the position undivided.
            emitter->SetZoneOrigin(Vector(scale.x != 0.0f ? at.x / scale.x : at.x,
                                          scale.y != 0.0f ? at.y / scale.y : at.y, at.z));
            emitter->SetLayer(tile->GetLayer() - 1);
            if (CBaseWidget* parent = emitter->GetParent())
                parent->SortChildrenByLayer(emitter);
        }
        Add(queue, CMoveToBezierParticleAction::Create(trailA, kFlightTime, endA, controlA, kEaseSineIn, 0.0f));
        Add(queue, CMoveToBezierParticleAction::Create(trailB, kFlightTime, endB, controlB, kEaseSineIn, 0.0f));
    }
    Add(queue, CMoveToBezierAction::Create(a, kFlightTime, endA, controlA, kEaseSineIn, 0.0f));
    Add(queue, CMoveToBezierAction::Create(b, kFlightTime, endB, controlB, kEaseSineIn, -1.0f));
    Add(queue, CCallbackAction::Create([this, a, b, trailA, trailB] { OnPairFlown(a, b, trailA, trailB); }));
    Launch(queue);
}

// The tiles are marked taken and the trails returned before afterPair runs, because the scene's
// decision there reads the taken marks. Particles still alive keep a returned emitter from being
// reused until they are gone.
void CTilesAnimator::OnPairFlown(CGameTile* first, CGameTile* second, CEmmiterWidget* firstEmitter,
                                 CEmmiterWidget* secondEmitter)
{
    for (CGameTile* tile : {first, second})
    {
        tile->SetTaken(true);
        tile->SetVisible(false);
    }
    for (CEmmiterWidget* emitter : {firstEmitter, secondEmitter})
        if (emitter)
        {
            emitter->Stop();
            ReleaseEmitter(emitter);
        }
    if (m_Stage.afterPair)
        m_Stage.afterPair();
}

// Swings the tile to alternating sides with shrinking angles, then sets it upright. The shaking
// mark stays on until the last callback.
void CTilesAnimator::ShakeTile(CGameTile* tile)
{
    if (!tile)
        return;
    tile->SetShaking(true);
    // A tile shaken again in mid-swing starts from upright.
    tile->SetRotation(0.0f);
    CActionQueue* queue = CActionQueue::Create();
    const int steps = m_ShakeStepCount;
    // No steps configured: nothing turns, but the tile still comes back to rest.
    if (steps > 0)
    {
        const float stepAngle = m_ShakeMaxAngle / float(steps);
        const float stepTime = m_ShakeTime / float(steps);
        float angle = m_ShakeMaxAngle;
        for (int i = 0; i < steps; ++i)
        {
            Add(queue, new CRotateToAction(stepTime, tile, angle, angle > 0.0f, kEaseLinear, -1.0f));
            // Each swing is one step smaller and to the other side: a maximum of 10 in 5 steps
            // gives 10, -8, 6, -4, 2.
            angle = (angle > 0.0f ? angle - stepAngle : angle + stepAngle) * -1.0f;
        }
    }
    // The last swing ends one step away from upright, so the rotation is set to zero here.
    Add(queue, CCallbackAction::CreateWithArgument(
                   [](void* argument) {
                       auto* shaken = static_cast<CGameTile*>(argument);
                       shaken->SetRotation(0.0f);
                       shaken->SetShaking(false);
                   },
                   tile));
    PlayIfBanked("error");
    Launch(queue);
}
