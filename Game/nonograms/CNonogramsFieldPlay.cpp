// The moves of a nonograms level and their effects (CNonogramsField's third file): the play state decides each
// opening, error, hint charge, automatic mark and the win; the field shows them with timed actions, sounds,
// particles and trophy progress. It also holds the marks shown and hidden at once that the other two files use:
// they call down into this one, never back.
#include "CNonogramsField.h"

#include "CNonogramsNumbers.h"

#include "shell/profiles/CMahjongPlayer.h"

#include "CActionQueue.h"
#include "CAlphaToAction.h"
#include "CButtonWidget.h"
#include "CCallbackAction.h"
#include "CEmmiterWidget.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CImageWidget.h"
#include "CMoveToAction.h"
#include "CMoveToBezierParticleAction.h"
#include "CPlayersManager.h"
#include "CPlaySoundAction.h"
#include "CScaleByAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CSleepAction.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "Easing.h"

#include <algorithm>
#include <cstdlib>

using QEL::Color;
using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
namespace helpers = QEL::veltrum::helpers;

namespace
{
constexpr float kOpenSeconds = 0.3f;
constexpr float kWinSeconds = 0.35f;
constexpr float kLineStep = 0.03f;
constexpr int kDefaultLevelsInPack = 20;

// Null without an application, without a current player or with a player of another type; the
// callers then record nothing.
CMahjongPlayer* CurrentProfile()
{
    QEL::CBasePlayer* player = g_GameApplication ? g_GameApplication->GetPlayersManager().GetCurrentPlayer() : nullptr;
    return dynamic_cast<CMahjongPlayer*>(player);
}

// Adds one step to each trophy named, so trophies that count the same deed at different lengths
// move on together.
void AddTrophyProgress(std::initializer_list<const char*> trophies)
{
    if (CMahjongPlayer* profile = CurrentProfile())
        for (const char* trophy : trophies)
            profile->AddTrophyProgress(trophy, 1);
}
} // namespace

void CNonogramsField::PlaySound(const std::string& name)
{
    if (g_GameApplication)
        g_GameApplication->GetSoundManager().Play(name);
}

void CNonogramsField::ShowAtOnce(CBaseWidget* widget, bool visible, float opacity)
{
    if (!widget)
        return;
    // Opacity follows visibility, so a hidden widget is left at 0 and a later fade does not start
    // from an old value.
    widget->SetOpacity(visible ? opacity : 0.0f);
    widget->SetVisible(visible);
}

void CNonogramsField::HideHighlights()
{
    // Goes over the whole grid instead of remembering what was lit, so it can be called in
    // whatever state the highlights are.
    for (auto& column : GetColumns())
        for (SCell& cell : column)
        {
            ShowAtOnce(cell.lineMarker, false);
            ShowAtOnce(cell.cursor, false);
            ShowAtOnce(cell.countLabel, false);
        }
    if (m_Numbers)
        m_Numbers->ResetHighlights();
}

// The order here is fixed: the checks, the lesson's count, the change in the play, the numbers,
// the effects, the automatic marks and last the win. The play changes at once even with a delay;
// what waits is the cell's own animation and sound.
void CNonogramsField::OpenCell(SCell* cell, bool automatic, float delay)
{
    if (!m_Play.CanOpen(cell))
        return;
    // Read before the lesson is told below, since its hook may end the step and hide this mark.
    const bool markShown = cell->tutorialMark && cell->tutorialMark->IsVisible();
    if (!m_Play.TutorialTakes(*cell, markShown, m_LastReleasedButton))
        return;
    if (m_Play.IsTutorialMode())
    {
        // Counted before the hook is called, so that the lesson sees a number that includes this
        // opening.
        m_Play.SetTutorialOpenCount(m_Play.GetTutorialOpenCount() + 1);
        // The last wanted cell moves the lessons on before its own opening shows.
        if (m_Host.tutorialOpening)
            m_Host.tutorialOpening();
    }
    const SOpening opening = m_Play.Open(*cell, automatic, m_LastReleasedButton);
    // The numbers hear of the cell after Open has changed the play they read.
    if (m_Numbers)
        m_Numbers->OnCellOpened(cell->x, cell->y);
    ShowOpening(*cell, opening, delay);
    AutoMarkCompletedLines();
    CheckWin();
}

void CNonogramsField::ShowOpening(SCell& cell, const SOpening& opening, float delay)
{
    CActionQueue* queue = CActionQueue::Create();
    if (delay > 0.0f)
        queue->AddAction(new helpers::CSleepAction(delay));
    // Takes the image's present scale as the goal, sets it to zero and lets the queue grow it
    // back: a picture at 1.05 goes to 0 and returns to 1.05. The image must be at its full scale
    // when this is called, or the smaller one becomes the goal.
    const auto popIn = [&](CImageWidget* image) {
        const float s = image->GetScale().x;
        image->SetScaleF(0.0f, 0.0f, 0.0f);
        queue->AddAction(new helpers::CScaleToAction(kOpenSeconds, image, Vector(s, s, 0.0f),
                                                     helpers::EasingType_Linear, 0.0f));
    };
    switch (opening.kind)
    {
    // Even a queue with nothing to show is added to the field, so that it is not left without a
    // parent.
    case CellOpening::Nothing: AddChild(queue); break;
    case CellOpening::WrongMark:
    case CellOpening::EmptyMark:
    {
        const bool wrong = opening.kind == CellOpening::WrongMark;
        CImageWidget* mark = wrong ? cell.wrongMark : cell.emptyMark;
        popIn(mark);
        queue->AddAction(new helpers::CPlaySoundAction(wrong ? "error_nonograms" : "tile_select"));
        queue->AddAction(new helpers::CShowAction(kOpenSeconds, mark, helpers::EasingType_Linear, -1.0f));
        AddChild(queue);
        break;
    }
    // The remaining kinds show the cell's picture, errors among them, which differ by their sound
    // alone. A new kind without a case of its own would land here too.
    default:
        popIn(cell.picture);
        queue->AddAction(new helpers::CShowAction(kOpenSeconds, cell.picture, helpers::EasingType_Linear, 0.0f));
        AddChild(queue);
        queue->AddAction(new helpers::CPlaySoundAction(IsError(opening.kind) ? "error_nonograms" : "tile_select"));
        break;
    }
    // A negative index means that no error was counted. The life icon and the hint meter below
    // react at once, without the delay given to the cell.
    if (opening.errorIndex >= 0)
        ShowLifeLost(opening.errorIndex);
    if (opening.hintCharged)
    {
        ShowHintMeter(opening.hintFull);
        AddTrophyProgress({"trophy_10", "trophy_11", "trophy_12"});
    }
}

void CNonogramsField::OpenLine(const DragLine& line)
{
    const std::vector<float> delays = LineDelays(line);
    // A line dragged in a tutorial step ends with the step: the rest of it is not the next step's business.
    const bool tutorial = IsTutorialMode();
    // OpenCell can end the tutorial step through the host's hook, and EndTutorialCells then raises
    // the counter. A value that differs from this copy shows that the step is over.
    const int stepsEnded = m_TutorialStepsEnded;
    size_t i = 0;
    // The line's ends must be in ascending order; with x1 above x2 the loop opens nothing.
    for (int x = line.x1; x <= line.x2; ++x)
        for (int y = line.y1; y <= line.y2; ++y)
        {
            // The break leaves the inner loop alone, but the test stays true, so each later column
            // stops at its first cell as well.
            if (tutorial && stepsEnded != m_TutorialStepsEnded)
                break;
            // The index moves on even for a cell that OpenCell refuses, so the cells after it keep
            // their own delays. Past the end of the list the last delay is used again.
            OpenCell(GetCell(x, y), false, delays[std::min(i++, delays.size() - 1)]);
        }
    CActionQueue* queue = CActionQueue::Create();
    // The errors are already counted, but the loss waits for the line to be seen: five cells give
    // 5 * 0.03 + 0.25 = 0.4 seconds.
    queue->AddAction(new helpers::CSleepAction(float(line.Count()) * kLineStep + 0.25f));
    queue->AddAction(new helpers::CCallbackAction([this] { CheckGameOver(); }));
    AddChild(queue);
}

void CNonogramsField::AddError() { ShowLifeLost(m_Play.CountError()); }

void CNonogramsField::ShowLifeLost(int errorIndex)
{
    // Errors past the last life redden nothing; past the sixth life no icon is left to redden.
    if (errorIndex >= GetLives() || errorIndex >= static_cast<int>(m_LifeIcons.size()))
        return;
    CBaseWidget* icon = m_LifeIcons[size_t(errorIndex)];
    if (!icon)
        return;
    Color red;
    red.SetColor(255, 255, 0, 0);
    icon->SetColor(red, true);
    CActionQueue* queue = CActionQueue::Create();
    // The two steps cancel out, 0.1 up and 0.1 down, so the icon ends at the scale it had.
    queue->AddAction(
        new helpers::CScaleByAction(0.25f, icon, Vector(0.1f, 0.1f, 0.0f), helpers::EasingType_SineOut, -1.0f));
    queue->AddAction(
        new helpers::CScaleByAction(0.25f, icon, Vector(-0.1f, -0.1f, 0.0f), helpers::EasingType_SineIn, -1.0f));
    AddChild(queue);
}

void CNonogramsField::CheckGameOver()
{
    // Input is tested first, so a field that takes none does not ask the play for the loss at all.
    // Each dragged line queues its own check; once one has reported the loss, input is off and the
    // later ones stop here.
    if (!IsCatchTouch() || !m_Play.TakeGameOver())
        return;
    if (m_Host.gameOver)
        m_Host.gameOver();
    SetCatchTouch(false);
}

void CNonogramsField::AutoMarkCompletedLines() { ShowMarkedLines(m_Play.MarkCompletedLines()); }

void CNonogramsField::ShowMarkedLines(const std::vector<SCell*>& marked)
{
    // At once, without a sound: an empty cell that showed a wrong mark now shows the empty mark.
    for (SCell* cell : marked)
    {
        ShowAtOnce(cell->wrongMark, false);
        ShowAtOnce(cell->emptyMark, true);
    }
}

// ChargeHint's result is handed on as the sign that this very step filled the meter, which sets
// off the sound.
void CNonogramsField::AdvanceHintMeter() { ShowHintMeter(m_Play.ChargeHint()); }

void CNonogramsField::ShowHintMeter(bool justFull)
{
    if (justFull)
        PlaySound("shuffle_ready");
    const int charge = m_Play.GetHintCharge(), maximum = m_Play.GetHintMaximum();
    if (m_HintMeterFill)
        m_HintMeterFill->SetCrop(1.0f, HintMeterFill(charge, maximum), true);
    // Meter and button take turns: below the maximum the meter is shown and the button hidden, at
    // the maximum the other way round.
    const bool charging = charge < maximum;
    if (m_HintMeterBack)
        m_HintMeterBack->SetVisible(charging);
    if (m_HintMeterFill)
        m_HintMeterFill->SetVisible(charging);
    if (m_HintButton)
    {
        m_HintButton->SetVisible(!charging);
        // Asks for more than a full meter: while a lesson holds the hint, the button is shown but
        // takes no input.
        m_HintButton->SetCatchTouch(HintTakesInput());
    }
}

void CNonogramsField::HoldHint(bool held)
{
    m_HintHeld = held;
    if (m_HintButton)
        m_HintButton->SetCatchTouch(HintTakesInput());
}

bool CNonogramsField::HintTakesInput() const { return !m_HintHeld && m_Play.IsHintReady(); }

void CNonogramsField::EndTutorialCells()
{
    for (auto& column : GetColumns())
        for (SCell& cell : column)
        {
            if (!cell.tutorialMark)
                continue;
            // The mark's colour is kept and its alpha alone set to 0. OpenCell goes by visibility,
            // so the mark has to be made invisible too.
            Color hidden = cell.tutorialMark->GetOwnColor();
            hidden.SetA(0);
            cell.tutorialMark->SetColor(hidden, true);
            cell.tutorialMark->SetVisible(false);
        }
    SetTutorialMode(false);
    // This is what stops a line that OpenLine is still opening.
    ++m_TutorialStepsEnded;
    HideHighlights();
}

void CNonogramsField::PlaceFlyEmitter()
{
    if (!m_FlyEmitter || !m_HintButton)
        return;
    // The start is the button's world position less half its scaled hot spot: x 600 with a hot
    // spot of 80 at scale 0.5 gives 580. The vertical part is taken from z, in the hot spot and in
    // the scale alike.
    const QEL::CTransform world = m_HintButton->GetLayoutTransform().GetWorldTransform();
    const Vector hotSpot = m_HintButton->GetHotSpotPoint(m_HintButton->GetHotSpot());
    const Vector start(world.position.x - 0.5f * hotSpot.x * world.scale.x,
                       world.position.y - 0.5f * hotSpot.z * world.scale.z, 0.0f);
    const Vector scale = m_FlyEmitter->GetScale();
    // The position is divided by the emitter's own scale, so a start of 580 at scale 2 is set as
    // 290. A scale of zero leaves the value undivided.
    m_FlyEmitter->SetPosition(Vector(scale.x != 0.0f ? start.x / scale.x : start.x,
                                     scale.y != 0.0f ? start.y / scale.y : start.y, 0.0f));
}

void CNonogramsField::UseHint()
{
    if (IsFinished() || IsLost())
        return;
    const std::vector<SCell*> candidates = m_Play.HintCandidates();
    // With no cell left to open, the meter still moves on and is redrawn, but no sound, flight or
    // trophy step follows.
    if (candidates.empty())
    {
        AdvanceHintMeter();
        return;
    }
    PlaySound("hint_use");
    if (m_FlyEmitter)
        m_FlyEmitter->Play(0.0f);
    PlaceFlyEmitter();
    // The list is not empty at this point, so the remainder is never taken by zero.
    SCell* cell = candidates[size_t(std::rand()) % candidates.size()];
    const QEL::CTransform world = cell->picture->GetLayoutTransform().GetWorldTransform();
    const Vector end(world.position.x, world.position.y, 0.0f);
    // Each number is drawn in a declaration of its own, which fixes their order; calls written
    // straight into the argument list could run in any order.
    const int across = std::rand(), down = std::rand(), flipAcross = std::rand(), flipDown = std::rand();
    const Vector control = HintControlPoint(end, across, down, flipAcross, flipDown);
    CActionQueue* queue = CActionQueue::Create();
    // Without an emitter the queue holds the callback alone, so the cell opens without waiting for
    // a flight.
    if (m_FlyEmitter)
        queue->AddAction(new helpers::CMoveToBezierParticleAction(0.5f, m_FlyEmitter, end, control,
                                                                  helpers::EasingType_Linear, -1.0f));
    // The cell is held by pointer through the flight, so the grid must not be rebuilt meanwhile.
    // OpenCell asks the play again on landing, as the player may have opened the cell in that half
    // second.
    queue->AddAction(new helpers::CCallbackAction([this, cell] {
        if (m_FlyEmitter)
        {
            m_FlyEmitter->Stop();
            m_FlyEmitter->Shoot(m_FlyEmitter->GetPoolSize() / 2);
        }
        OpenCell(cell, true, 0.0f);
    }));
    AddChild(queue);
    AdvanceHintMeter();
    AddTrophyProgress({"trophy_13", "trophy_14", "trophy_15"});
}

void CNonogramsField::CheckWin()
{
    if (!m_Play.TakeWin())
        return;
    // ShowWin looks at which markers and cursors are visible to fade them, so it has to run before
    // HideHighlights clears them.
    ShowWin();
    HideHighlights();
    RecordStars();
}

void CNonogramsField::ShowWin()
{
    // Two queues run side by side: the first fades the board and swells the pictures column by
    // column, the second brings them back to their scale.
    CActionQueue* first = CActionQueue::Create();
    CActionQueue* second = CActionQueue::Create();
    for (CBaseWidget* panel : {static_cast<CBaseWidget*>(m_RowCluePanel), static_cast<CBaseWidget*>(m_ColumnCluePanel)})
        if (panel)
            first->AddAction(new helpers::CHideAction(kWinSeconds, panel, helpers::EasingType_SineIn, 0.0f));
    for (auto& column : GetColumns())
        for (SCell& cell : column)
        {
            // The fades are for the empty cells: their pictures come in as the background while
            // the marks on them go.
            if (cell.colorId != -1)
                continue;
            first->AddAction(new helpers::CShowAction(kWinSeconds, cell.picture, helpers::EasingType_SineIn, 0.0f));
            for (CBaseWidget* mark : {static_cast<CBaseWidget*>(cell.emptyMark), static_cast<CBaseWidget*>(cell.wrongMark),
                                      static_cast<CBaseWidget*>(cell.lineMarker), static_cast<CBaseWidget*>(cell.cursor)})
                if (mark->IsVisible())
                    first->AddAction(new helpers::CHideAction(kWinSeconds, mark, helpers::EasingType_Linear, 0.0f));
        }
    for (CBaseWidget* widget : {m_WinPicture, m_WinBanner})
        if (widget)
        {
            // Made visible at opacity 0 first, so that the fade starts from nothing.
            widget->SetOpacity(0.0f);
            widget->SetVisible(true);
            first->AddAction(new helpers::CAlphaToAction(kWinSeconds, widget, 255.0f, helpers::EasingType_SineIn, 0.0f));
        }
    if (m_Container)
        first->AddAction(new helpers::CMoveToAction(kWinSeconds, m_Container, Vector(0.0f, m_WinY, 0.0f), helpers::EasingType_SineIn, 0.45f));
    // The head start of the swelling wave over the one that settles it.
    second->AddAction(new helpers::CSleepAction(0.7f));
    for (int x = 0; x < GetWidth(); ++x)
    {
        // One scale for the whole column, derived from its place across the grid, so the wave runs
        // sideways.
        const float s = WinWaveScale(x, GetWidth(), m_CellBaseScale.x);
        for (SCell& cell : GetColumns()[size_t(x)])
        {
            first->AddAction(new helpers::CScaleToAction(0.25f, cell.picture, Vector(s, s, m_CellBaseScale.z),
                                                         helpers::EasingType_SineIn, 0.0f));
            second->AddAction(
                new helpers::CScaleToAction(0.25f, cell.picture, m_CellBaseScale, helpers::EasingType_SineIn, 0.0f));
        }
        // Both queues pause equally per column, which keeps the second wave in step with the
        // first. Over 20 columns the pauses add up to one second.
        first->AddAction(new helpers::CSleepAction(0.05f));
        second->AddAction(new helpers::CSleepAction(0.05f));
    }
    AddChild(first);
    AddChild(second);
}

void CNonogramsField::RecordStars()
{
    const int stars = m_Play.Stars();
    if (m_Host.levelWon)
        m_Host.levelWon(stars);
    // The default stands where there is no application to ask.
    int levelsInPack = kDefaultLevelsInPack;
    if (g_GameApplication)
        g_GameApplication->GetConfig().GetInt("levels_in_pack", &levelsInPack);
    // Levels are numbered through all packs, with packs counted from 1: at 20 levels a pack, pack
    // 2, level 3 is stored as 23.
    if (CMahjongPlayer* profile = CurrentProfile())
        profile->SetLevelStars((m_Pack - 1) * levelsInPack + m_Level, stars);
}

void CNonogramsField::OpenAllCells()
{
    // The candidates are fetched once, before the first opening. As automatic openings they count
    // no errors.
    for (SCell* cell : m_Play.HintCandidates())
        OpenCell(cell, true, 0.0f);
    // OpenCell checks for the win after each opening; this call covers the case where there was no
    // candidate and the loop opened nothing.
    CheckWin();
}
