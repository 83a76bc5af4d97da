// The play of a mahjong level on its scene: selection and pairs, the counters, the shuffle, the decision after
// each removal (win, dead end) and the win with its stars; the panning, the keys, the pause and the lesson's
// panel and arrows.

#include "CSceneMahjong.h"

#include "CTilesAnimator.h"

#include "CNormalGoalsWindow.h"
#include "CNormalWinWindow.h"
#include "CPauseWindow.h"
#include "CRelaxedGoalsWindow.h"
#include "CRelaxedWinWindow.h"
#include "MahjongScore.h"
#include "MahjongWindows.h"
#include "editor/CSceneMahjongEditor.h"

#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/comics/GameEnding.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CSelectPackWindow.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CHideAction.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"
#include "CTextWidget.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
using QEL::veltrum::ui::CTextWidget;
using QEL::veltrum::ui::ReturnCodes;
using QEL::Vector;

namespace
{
// Null when there is no application. Both AddTrophies and RecordStars test for it, so play goes on
// with nothing recorded.
CMahjongPlayer* CurrentPlayer()
{
    return g_GameApplication ? GetCurrentGamePlayer(*g_GameApplication) : nullptr;
}

// The lookup comes before the play, so a name the sound manager does not hold is passed over in
// silence.
void PlayIfBanked(const std::string& name)
{
    if (g_GameApplication && g_GameApplication->GetSoundManager().FindSound(name))
        g_GameApplication->GetSoundManager().Play(name);
}

// Every id gains one point per call, so a single event can feed several trophies at once.
void AddTrophies(std::initializer_list<const char*> ids)
{
    if (CMahjongPlayer* player = CurrentPlayer())
        for (const char* id : ids)
            player->AddTrophyProgress(id, 1);
}

int LevelsInPack() { return CSelectionWindow::ConfiguredLevelsInPack(); }

// The flag starts out false and is read again on each call, so without an application the cheat
// keys stay off.
bool CheatsOn()
{
    bool cheats = false;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetBool("cheats", &cheats);
    return cheats;
}
} // namespace

// A null tile only clears the selection. A tile that pairs with the selected one leaves the board
// with it; any other tile takes over the selection, so a mismatch moves the selection instead of
// dropping it. The hint is hidden first, even when the click then changes nothing.
void CSceneMahjong::SelectTile(CGameTile* tile)
{
    HideHint();
    // The selection is kept as an index into m_Tiles. The range check turns -1, or an index past
    // the end, into no selection.
    CGameTile* selected =
        m_Selected >= 0 && m_Selected < static_cast<int>(m_Tiles.size()) ? m_Tiles[size_t(m_Selected)] : nullptr;
    if (tile && tile == selected)
        return;
    // The old selection is undone before the pair test. Its pointer stays in the local variable,
    // which the test below still needs after m_Selected has become -1.
    if (selected)
    {
        selected->SetSelected(false);
        selected->GetActiveLightImage()->SetVisible(false);
        m_Selected = -1;
    }
    if (!tile)
        return;
    if (selected && PairRule(tile->GetSuit(), selected->GetSuit()))
    {
        ++m_Steps;
        UpdateStepCounter();
        // This only starts the removal. The win or dead end is decided later, when the animator
        // has flown the pair out and calls the stage's afterPair hook.
        RemovePair(selected, tile);
        // Each comparison counts as 0 or 1: a gold tile paired with a plain one adds 1, two gold
        // tiles add 2.
        m_GoldRemoved += (selected->GetType() == CBaseTile::kGoldType) + (tile->GetType() == CBaseTile::kGoldType);
        UpdateGoldCounter();
        AddTrophies({"trophy_10", "trophy_11", "trophy_12"});
        if (IsMarkSuit(selected->GetSuit()) || IsMarkSuit(tile->GetSuit()))
            AddTrophies({"trophy_16", "trophy_17", "trophy_18"});
        UpdateShuffleCharge();
        PlayIfBanked("tile_take");
        return;
    }
    tile->SetSelected(true);
    tile->GetActiveLightImage()->SetVisible(true);
    m_Selected = tile->GetIndex();
    PlayIfBanked("tile_select");
}

// Takes both tiles out of the game logic at once, while their pictures are still to fly. They are
// marked removed here; the taken mark follows in CTilesAnimator::OnPairFlown at the end of the
// flight.
void CSceneMahjong::RemovePair(CGameTile* first, CGameTile* second)
{
    for (CGameTile* tile : {first, second})
    {
        tile->SetSelected(false);
        tile->GetActiveLightImage()->SetVisible(false);
        tile->SetRemoved(true);
        tile->SetCatchTouch(false);
        // The layer is raised before the flight starts, because FlyOutPair puts each trail one
        // layer below its tile. The parent must re-sort its children after the change.
        tile->SetLayer(kFlyingTileLayer);
        if (CBaseWidget* parent = tile->GetParent())
            parent->SortChildrenByLayer(tile);
        const TileCell cell = tile->GetCell();
        // The cells must be empty before UpdateFreeStates runs below, so that the neighbours are
        // judged without this pair.
        m_Board.Set(cell.column, cell.row, cell.floor, kNoTile);
    }
    CTilesAnimator::GetInstance().FlyOutPair(first, second);
    m_Selected = -1;
    if (!IsTutorialRunning())
    {
        UpdateFreeStates(true, false);
        return;
    }
    // In a lesson the order of refreshing and advancing depends on the step, since some steps set
    // the free tiles themselves.
    switch (m_Tutorial.GetStep())
    {
    case CTutorialHelper::kFirstPair:
    case CTutorialHelper::kSecondPair:
        // The next lesson sets the free tiles itself.
        m_Tutorial.Advance();
        break;
    case CTutorialHelper::kFlowers:
    case CTutorialHelper::kSeasons:
    case CTutorialHelper::kGold:
    case CTutorialHelper::kEnd:
        // Once more after the lesson's end: back in free play the board may call for the next lesson.
        UpdateFreeStates(true, false);
        m_Tutorial.Advance();
        UpdateFreeStates(true, false);
        break;
    default:
        UpdateFreeStates(true, false);
        break;
    }
}

// Runs after each pair has flown out, and from the win key with forceWin set. Until the level is
// won it only looks for a dead end; once m_Finished is set, later calls return at once, so pairs
// still in flight cannot open the win a second time.
void CSceneMahjong::DecideAfterRemoval(bool forceWin)
{
    if (m_Finished)
        return;
    // CheckWin does more than answer: on a win it also locks the tiles container and records the
    // stars. Call it once per decision.
    const bool won = CheckWin();
    if (!won && !forceWin)
    {
        CPathBuilder& builder = CPathBuilder::GetInstance();
        const std::vector<DealTile> tiles = MakeDealTiles();
        // The lessons block tiles and hold the shuffle for their own step: no dead-end dialog until they end. A
        // dead end in their free play is the shuffle's lesson, whose button is the way on.
        if (IsTutorialRunning() && m_Tutorial.HoldsDeadEnds())
        {
            if (m_Tutorial.GetStep() == CTutorialHelper::kFreePlay && builder.FindPair(tiles).first < 0)
                m_Tutorial.ShowStep(CTutorialHelper::kShuffle);
            return;
        }
        // A pair is still open, so play simply goes on.
        if (builder.FindPair(tiles).first >= 0)
            return;
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        // Several pairs can be in flight together and each ends in this method. The first to find
        // the dead end opens the dialog, and the others leave it as it is.
        if (dialog->IsShown())
            return;
        // CollectFreeTiles fills the list that GetFreeTiles returns, so it has to run before the
        // size is read on the next line.
        builder.CollectFreeTiles(tiles, false);
        DeadEnd deadEnd = ChooseDeadEnd(static_cast<int>(builder.GetFreeTiles().size()), m_ShuffleCharge, m_ShuffleNeed);
        // The lessons spent the shuffle: the teaching level re-deals for free rather than start a newcomer over.
        if (IsTutorialRunning() && deadEnd == DeadEnd::ShuffleRefused)
            deadEnd = DeadEnd::Shuffle;
        switch (deadEnd)
        {
        case DeadEnd::Deadlock:
            ShowDeadEnd("dialog_deadlock_title", "dialog_deadlock_text", &CSceneMahjong::RestartLevel);
            break;
        case DeadEnd::Shuffle:
            ShowDeadEnd("dialog_shuffle_title", "dialog_shuffle_text", &CSceneMahjong::Shuffle);
            break;
        case DeadEnd::ShuffleRefused:
            ShowDeadEnd("dialog_shuffle_no_title", "dialog_shuffle_no_text", &CSceneMahjong::RestartLevel);
            break;
        }
        return;
    }
    m_Finished = true;
    if (forceWin)
        m_Stars = 3;
    // The lessons end with the level.
    if (IsTutorialRunning() && m_TutorialPanel && m_TutorialPanel->IsVisible())
        HideTutorialPanel();
    // A normal win needs only the gold tiles gone, so plain ones may remain; they fly off before
    // the window appears. With nothing left in play FlyAway calls back straight away. The relaxed
    // window opens without that flight.
    if (!m_Relaxed)
        CTilesAnimator::GetInstance().FlyAway(m_Tiles, [this] { ShowNormalWin(); });
    else
        ShowOverScene(CRelaxedWinWindow::GetInstance(), WindowsHolder());
}

// The reply is a pointer to a method of this scene, so each kind of dead end can choose its own
// way on: a shuffle, a restart or the level list.
void CSceneMahjong::ShowDeadEnd(const char* titleKey, const char* textKey, void (CSceneMahjong::*reply)())
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // One button: Esc, which declines, must lead on as the button does, or the level stays stuck.
    const auto answer = [this, reply] { (this->*reply)(); };
    dialog->Setup(0, answer, answer);
    // The dialog is also used for the tutorial offer, so its buttons and texts are set anew on
    // each showing.
    dialog->SetTextKeys(titleKey, textKey);
    MoveUnder(dialog, this);
    dialog->BringToFront();
    dialog->Show();
    PlayIfBanked("error");
}

// In relaxed mode every tile must be gone, in normal mode only the gold ones: a board with ten
// plain tiles left and no gold is won. On a win the container stops taking input, and the stars
// are computed and recorded before this returns.
bool CSceneMahjong::CheckWin()
{
    for (CGameTile* tile : m_Tiles)
        if (tile && tile->IsInPlay() && (m_Relaxed || tile->GetType() == CBaseTile::kGoldType))
            return false;
    if (m_TilesContainer)
    {
        m_TilesContainer->SetCatchTouch(false);
        m_TilesContainer->SetDisabled(true);
    }
    m_Stars = StarsForSteps(m_Steps, m_MinStepTask, m_MaxStepTask, m_Relaxed);
    RecordStars(m_Stars);
    return true;
}

// Levels are numbered from 1 across all packs: with 20 levels in a pack, level 5 of pack 3 is (3 -
// 1) * 20 + 5 = 45. The result is -1 for a pack or level below 1 and for a level beyond the pack's
// size; level 21 of pack 1 would otherwise share its number with level 1 of pack 2.
int CSceneMahjong::RecordedLevelIndex() const
{
    const int levelsInPack = LevelsInPack();
    if (m_Pack < 1 || m_Level < 1 || m_Level > levelsInPack)
        return -1;
    return (m_Pack - 1) * levelsInPack + m_Level;
}

// Nothing is written without a player or for a level that has no number, such as the editor's test
// level.
void CSceneMahjong::RecordStars(int stars)
{
    const int index = RecordedLevelIndex();
    if (CMahjongPlayer* player = CurrentPlayer(); player && index >= 1)
        player->SetLevelStars(index, stars);
}

// Adds one charge and brings the bar, frame and button in line with it. SelectTile calls it once
// per removed pair; Shuffle calls it to start again from zero.
void CSceneMahjong::UpdateShuffleCharge()
{
    ++m_ShuffleCharge;
    // The test is for equality, so the sound comes at the moment the charge is reached and not
    // again with each further pair.
    if (m_ShuffleCharge == m_ShuffleNeed)
        PlayIfBanked("shuffle_ready");
    const bool charged = m_ShuffleCharge >= m_ShuffleNeed;
    // The visible part runs from 0.1 upwards: 5 of 10 charges give 0.1 + 0.8 * 0.5 = 0.5, while no
    // charge gives 0. The check on m_ShuffleNeed also keeps the division away from zero.
    if (auto* bar = dynamic_cast<CImageWidget*>(m_ShuffleChargeBar); bar && m_ShuffleNeed > 0)
        bar->SetCrop(1.0f, m_ShuffleCharge > 0 ? 0.1f + 0.8f * float(m_ShuffleCharge) / float(m_ShuffleNeed) : 0.0f,
                     true);
    if (m_ShuffleFrame)
        m_ShuffleFrame->SetVisible(!charged);
    if (m_ShuffleChargeBar)
        m_ShuffleChargeBar->SetVisible(!charged && m_ShuffleNeed > 0);
    if (m_ShuffleButton)
    {
        // Bar and button take turns: the button appears and takes clicks only when the charge is
        // full, and by then the bar is hidden.
        m_ShuffleButton->SetVisible(charged);
        m_ShuffleButton->SetCatchTouch(charged);
    }
}

// Entry i always describes m_Tiles[i], and RebuildDeal relies on that when it copies the results
// back. Missing tiles therefore keep their place in the list.
std::vector<DealTile> CSceneMahjong::MakeDealTiles() const
{
    std::vector<DealTile> deal(m_Tiles.size());
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        const CGameTile* tile = m_Tiles[i];
        DealTile& entry = deal[i];
        if (!tile)
        {
            // An empty slot counts as both taken and removed.
            entry.taken = entry.removed = true;
            continue;
        }
        entry.cell = tile->GetCell();
        entry.suit = tile->GetSuit();
        entry.type = tile->GetType();
        entry.home = tile->GetHomePosition();
        entry.taken = tile->IsTaken();
        entry.removed = tile->IsRemoved();
        entry.blocked = tile->IsBlocked();
        entry.dealtAtRandom = tile->IsDealtAtRandom();
    }
    return deal;
}

// Lets the path builder work on a copy of the deal, then carries suits, gold and the random mark
// back to the tiles in play. Home positions are not touched, so moves already queued towards them
// stay right. The free states are left to the caller.
void CSceneMahjong::RebuildDeal(bool keepSuits)
{
    std::vector<DealTile> deal = MakeDealTiles();
    CPathBuilder::GetInstance().Build(deal, m_Board, m_Distance, m_Relaxed, keepSuits, false);
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        CGameTile* tile = m_Tiles[i];
        if (!tile || !tile->IsInPlay())
            continue;
        if (tile->GetSuit() != deal[i].suit)
            tile->SetSuit(deal[i].suit);
        if (deal[i].IsGold())
            tile->SetType(CBaseTile::kGoldType, deal[i].plainGold);
        // Kept on the tile because the next MakeDealTiles reads it back into the deal.
        tile->SetDealtAtRandom(deal[i].dealtAtRandom);
    }
}

// Only the button completes the shuffle lesson. The dead-end dialog calls Shuffle directly, which
// leaves the lesson's step alone.
void CSceneMahjong::OnShuffleButton()
{
    Shuffle();
    if (IsTutorialRunning() && m_Tutorial.GetStep() == CTutorialHelper::kShuffle)
        m_Tutorial.Advance();
}

void CSceneMahjong::Shuffle()
{
    CTilesAnimator::GetInstance().ShuffleTiles(m_Tiles);
    HideHint();
    AddTrophies({"trophy_13", "trophy_14", "trophy_15"});
    // UpdateShuffleCharge adds one before anything else, so starting from -1 leaves the charge at
    // 0 with the widgets refreshed.
    m_ShuffleCharge = -1;
    UpdateShuffleCharge();
}

// The timer starts over even when no hint is showing, so each click or shuffle puts off the next
// hint.
void CSceneMahjong::HideHint()
{
    if (m_HintMarker && m_HintMarker->IsActive())
        m_HintMarker->Hide();
    m_HintTimer = 0.0f;
}

// Runs as FlyAway's callback, after the remaining tiles have left.
void CSceneMahjong::ShowNormalWin()
{
    CNormalWinWindow* window = CNormalWinWindow::GetInstance();
    window->SetResult(m_GoldRemoved, m_Steps, m_Stars);
    ShowOverScene(window, WindowsHolder());
}

// Shakes the clicked tile together with the tiles that hold it. Neighbours lie two columns apart
// and may be shifted by one row: for a tile at column 5, row 4, the tiles on top are sought in
// columns 4 to 6 and rows 3 to 5 of the next floor, the side ones in columns 3 and 7.
void CSceneMahjong::ShakeTile(CGameTile* tile)
{
    if (!tile)
        return;
    CTilesAnimator& animator = CTilesAnimator::GetInstance();
    animator.ShakeTile(tile);
    // One tile can be found from several cells. The shaking mark, set at once by the animator,
    // keeps it from being started twice.
    const auto shake = [&animator](CGameTile* other) {
        if (other && other->IsInPlay() && !other->IsShaking())
            animator.ShakeTile(other);
    };
    const TileCell cell = tile->GetCell();
    // The tiles lying on it.
    if (cell.floor < kBoardFloors - 1)
        for (int column = std::max(0, cell.column - 1); column <= std::min(kBoardColumns - 1, cell.column + 1); ++column)
            for (int row = std::max(0, cell.row - 1); row <= std::min(kBoardRows - 1, cell.row + 1); ++row)
                shake(GetTileAt(column, row, cell.floor + 1));
    // The tiles that close both its sides.
    std::vector<CGameTile*> left, right;
    for (int row = cell.row - 1; row <= cell.row + 1; ++row)
    {
        if (cell.column - 2 >= 0)
            if (CGameTile* other = GetTileAt(cell.column - 2, row, cell.floor))
                left.push_back(other);
        if (cell.column + 2 <= kBoardColumns - 1)
            if (CGameTile* other = GetTileAt(cell.column + 2, row, cell.floor))
                right.push_back(other);
    }
    // With one side open the tile is not held from the sides, so no neighbour on its floor shakes.
    if (!left.empty() && !right.empty())
    {
        for (CGameTile* other : left)
            shake(other);
        for (CGameTile* other : right)
            shake(other);
    }
}

// The free states are refreshed before the lesson moves on, so the next step starts from the new
// darkening.
void CSceneMahjong::ToggleDarken()
{
    m_DarkenBlocked = !m_DarkenBlocked;
    UpdateFreeStates(true, false);
    if (IsTutorialRunning() && m_Tutorial.GetStep() == CTutorialHelper::kDarken)
        m_Tutorial.Advance();
}

void CSceneMahjong::ShowPause()
{
    CPauseWindow* pause = CPauseWindow::GetInstance();
    // Under the black of a fade it would hold up the fade and the change behind it; over another window it
    // would speak of progress already saved.
    if (pause->IsShown() || !IsPlayLive())
        return;
    pause->BringToFront();
    pause->SetLayer(kPauseWindowLayer);
    if (CBaseWidget* parent = pause->GetParent())
        parent->SortChildrenByLayer(pause);
    pause->Show();
}

// Without a windows layer the scene itself holds the windows.
CBaseWidget* CSceneMahjong::WindowsHolder() { return m_WindowsLayer ? m_WindowsLayer : this; }

// Above the windows: a modal window (the win, a dead end) must not freeze a fade half-way.
void CSceneMahjong::RunOverWindows(CActionQueue* queue)
{
    (m_EffectsLayer ? m_EffectsLayer : static_cast<CBaseWidget*>(this))->AddChild(queue);
}

// Both conditions count: lessons that are active on a level that is not a tutorial level do not
// alter play.
bool CSceneMahjong::IsTutorialRunning() const { return m_Tutorial.IsActive() && IsTutorialLevel(); }

// The lessons start at once and do not wait for the panel's fade.
void CSceneMahjong::StartTutorial()
{
    if (m_TutorialPanel)
    {
        CActionQueue* queue = CActionQueue::Create();
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(kTutorialFade, m_TutorialPanel, 0, -1.0f));
        RunOverWindows(queue);
    }
    m_Tutorial.Start();
}

// The arguments say enabled while the widgets store disabled, hence the negation. Visibility of
// the shuffle button is a separate matter, ruled by UpdateShuffleCharge.
void CSceneMahjong::EnableButtons(bool darken, bool shuffle)
{
    if (m_DarkenButton)
        m_DarkenButton->SetDisabled(!darken);
    if (m_ShuffleButton)
        m_ShuffleButton->SetDisabled(!shuffle);
}

// Serves the tutorial panel as well as the arrows. A missing widget is ignored, and the fade runs
// over the windows so that an open one does not stop it.
void CSceneMahjong::FadeArrow(CBaseWidget* arrow, bool shown)
{
    if (!arrow)
        return;
    CActionQueue* queue = CActionQueue::Create();
    if (shown)
        queue->AddAction(new QEL::veltrum::helpers::CShowAction(kTutorialFade, arrow, 0, -1.0f));
    else
        queue->AddAction(new QEL::veltrum::helpers::CHideAction(kTutorialFade, arrow, 0, -1.0f));
    RunOverWindows(queue);
}

void CSceneMahjong::ShowDarkenArrow(bool shown) { FadeArrow(m_DarkenArrow, shown); }

void CSceneMahjong::ShowShuffleArrow(bool shown) { FadeArrow(m_ShuffleArrow, shown); }

void CSceneMahjong::HideTutorialPanel() { FadeArrow(m_TutorialPanel, false); }

CTextWidget* CSceneMahjong::GetTutorialText() const { return dynamic_cast<CTextWidget*>(m_TutorialText); }

void CSceneMahjong::SetTutorialText(const std::wstring& text)
{
    if (CTextWidget* label = GetTutorialText())
        label->SetText(text);
}

// Remembers where the pointer and the container were. The press alone does not pan; OnMouseMove
// decides that once the pointer has travelled far enough.
ReturnCodes CSceneMahjong::OnMouseDown(const Vector& pointer, int button)
{
    m_PressPoint = pointer;
    m_ContainerStart = m_TilesContainer ? m_TilesContainer->GetPosition() : Vector();
    m_Dragging = false;
    m_Pressed = true;
    return CBaseWidget::OnMouseDown(pointer, button);
}

ReturnCodes CSceneMahjong::OnMouseMove(const Vector& pointer)
{
    // A missing container counts as scale 1, which ends a pan below before the container is used.
    const float scale = m_TilesContainer ? m_TilesContainer->GetScale().x : 1.0f;
    if (!m_Dragging)
    {
        const float dx = pointer.x - m_PressPoint.x, dy = pointer.y - m_PressPoint.y;
        // Panning needs a held button, a zoomed board and a move beyond the threshold, so a
        // slightly unsteady click still reaches the tile.
        if (m_Pressed && m_TilesContainer && scale > 1.0f && std::sqrt(dx * dx + dy * dy) > kDragThreshold)
            m_Dragging = true;
        if (!m_Dragging)
            return CBaseWidget::OnMouseMove(pointer);
    }
    if (scale == 1.0f)
    {
        m_Dragging = false;
        return CBaseWidget::OnMouseMove(pointer);
    }
    // Measured from the press and not from the last move, so clamping leaves no drift: a container
    // that started at 100, with the pointer going from 400 to 430, lands at 130.
    const Vector moved(m_ContainerStart.x + pointer.x - m_PressPoint.x, m_ContainerStart.y + pointer.y - m_PressPoint.y,
                       m_ContainerStart.z);
    // std::clamp requires a lower bound no greater than the upper. When the pan range is inverted,
    // std::max makes both equal and the container stays at the minimum.
    m_TilesContainer->SetPosition(Vector(std::clamp(moved.x, m_PanMinX, std::max(m_PanMinX, m_PanMaxX)),
                                         std::clamp(moved.y, m_PanMinY, std::max(m_PanMinY, m_PanMaxY)), moved.z));
    return QEL::veltrum::ui::ReturnCodes_Handled;
}

ReturnCodes CSceneMahjong::OnMouseUp(const Vector& pointer, int button)
{
    // Copied before the reset on the next line, which would otherwise lose whether a pan was going
    // on.
    const bool dragged = m_Dragging;
    m_Dragging = m_Pressed = false;
    // The release that ends a pan belongs to the pan: the tile under the pointer must not take it as a click.
    if (dragged)
        return QEL::veltrum::ui::ReturnCodes_Handled;
    const ReturnCodes handled = CBaseWidget::OnMouseUp(pointer, button);
    if (handled != QEL::veltrum::ui::ReturnCodes_None)
        return handled;
    // A release that no child handled landed beside the tiles, and it clears the selection.
    SelectTile(nullptr);
    return QEL::veltrum::ui::ReturnCodes_None;
}

// Child widgets get the key first, and one they handle goes no further. Esc works for every
// player; the keys after the cheat check need the config flag.
ReturnCodes CSceneMahjong::OnKeyUp(int key)
{
    const ReturnCodes handled = CBaseWidget::OnKeyUp(key);
    if (handled != QEL::veltrum::ui::ReturnCodes_None)
        return handled;
    if (key == kEscapeKey)
    {
        ShowPause();
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    if (!CheatsOn())
        return handled;
    if (key == kWinKey)
    {
        // The forced win sets m_Stars to 3 without writing it to the player, so the record is made
        // here.
        RecordStars(3);
        DecideAfterRemoval(true);
    }
    else if (key == kShuffleKey)
        CTilesAnimator::GetInstance().ShuffleTiles(m_Tiles);
    else if (key == CSceneMahjongEditor::kKeyF3)
        CSceneMahjongEditor::Open(m_Pack, m_Level);
    return QEL::veltrum::ui::ReturnCodes_None;
}
