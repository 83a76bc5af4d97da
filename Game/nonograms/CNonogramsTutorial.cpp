/*
 * Runs scripted lessons on the puzzle field by walking a static table of steps. Start finds the
 * level's first step and builds the arrows, ShowStep sets up field, text and arrows for one step,
 * and OnProgress goes on through Advance once that step is satisfied. Advance either shows the
 * successor named in the table or ends the lessons and calls the finished callback. The methods
 * share the stage, the step index and raw arrow pointers, so the stage must be set before Start,
 * and Reset must run when the widget tree holding the arrows is torn down.
 */
#include "CNonogramsTutorial.h"

#include "CNonogramsField.h"
#include "NonogramsLevelFile.h"

#include "CActionQueue.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CLocalization.h"
#include "CMoveByAction.h"
#include "CResourceManager.h"
#include "CTextWidget.h"
#include "CTextureResource.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "Easing.h"
#include "EngineUtils.h"

#include <pugixml.hpp>

#include <algorithm>

using QEL::Vector;
using QEL::veltrum::ui::CActionQueue;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CImageWidget;
namespace helpers = QEL::veltrum::helpers;

namespace
{
constexpr float kArrowScale = 0.75f;
constexpr float kBobSeconds = 0.45f;
constexpr float kBobDistance = 10.0f;

// Takes y before the x range, though the cells are stored as {x, y}. Both ends are included:
// Row(4, 0, 4) gives (0,4) to (4,4), five cells. A range with x1 above x2 gives none.
std::vector<TutorialCell> Row(int y, int x1, int x2)
{
    std::vector<TutorialCell> cells;
    for (int x = x1; x <= x2; ++x)
        cells.push_back({x, y});
    return cells;
}

// Both ends are included here too: Column(2, 7, 9) gives (2,7), (2,8) and (2,9).
std::vector<TutorialCell> Column(int x, int y1, int y2)
{
    std::vector<TutorialCell> cells;
    for (int y = y1; y <= y2; ++y)
        cells.push_back({x, y});
    return cells;
}

// A click step has no cells and a count of 0. Its successor is passed in, because a click step may
// also end a level with -1.
STutorialStep Click(int index, const char* key, int next) { return {index, true, key, {}, true, 0, next}; }

// The successor is fixed at index + 1, so an opening step cannot end a level; each level's run in
// the table closes with a click step.
STutorialStep Opening(int index, const char* key, std::vector<TutorialCell> cells, bool color = true)
{
    // The count is taken before the cells are moved into the step; the moved-from vector could no
    // longer be relied on for its size.
    const int count = static_cast<int>(cells.size());
    return {index, false, key, std::move(cells), color, count, index + 1};
}

// The first list is taken by value and extended, so the caller's lists stay as they were. Step 22
// joins two columns of three into six wanted cells.
std::vector<TutorialCell> Joined(std::vector<TutorialCell> first, const std::vector<TutorialCell>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

QEL::CLocalization* Texts() { return g_GameApplication ? &g_GameApplication->GetLocalization() : nullptr; }
} // namespace

const std::vector<STutorialStep>& NonogramsTutorialSteps()
{
    // Built once, on the first call, and never changed, so references and pointers to its steps
    // stay valid for the rest of the run. A step's position must equal its index field, because
    // m_Step is used directly as a subscript.
    static const std::vector<STutorialStep> steps = {
        Click(0, "tut_1_1", 1),
        Click(1, "tut_1_2", 2),
        Click(2, "tut_1_3", 3),
        Click(3, "tut_1_4", 4),
        Opening(4, "tut_1_5", Row(4, 0, 4)),
        Click(5, "tut_1_6", 6),
        Opening(6, "tut_1_7", {{3, 3}, {3, 2}, {3, 1}}),
        Opening(7, "tut_1_8", {{2, 2}}),
        Opening(8, "tut_1_9", {{2, 3}}),
        Opening(9, "tut_1_10", {{1, 1}}, false),
        Opening(10, "tut_1_11", {{4, 1}}),
        Click(11, "tut_1_12", -1),
        Click(12, "tut_2_1", 13),
        Click(13, "tut_2_2", 14),
        Click(14, "tut_2_3", 15),
        Opening(15, "tut_2_4", {{1, 0}, {1, 1}, {1, 2}, {1, 4}}),
        Opening(16, "tut_2_5", Column(2, 0, 4)),
        Click(17, "tut_2_6", -1),
        Click(18, "tut_3_1", 19),
        Opening(19, "tut_3_2", Column(2, 7, 9)),
        Opening(20, "tut_3_3", Column(2, 4, 6)),
        Click(21, "tut_3_4", 22),
        Opening(22, "tut_3_5", Joined(Column(1, 4, 6), Column(3, 4, 6))),
        Click(23, "tut_3_6", -1),
    };
    return steps;
}

int TutorialFirstStep(int level)
{
    // These numbers are positions in the step table. Inserting a step into level 1 shifts the
    // starts 12 and 18, and the index and next values of the steps behind it.
    switch (level)
    {
    case 1:
        return 0;
    case 2:
        return 12;
    case 3:
        return 18;
    default:
        return -1;
    }
}

std::vector<TutorialArrow> ReadTutorialArrows(const pugi::xml_node& root, int step, size_t maximum)
{
    std::vector<TutorialArrow> arrows;
    // When no element has this id, pugixml's null node has no children, so the loop does not run
    // and the result is empty.
    const pugi::xml_node list = FindNonogramsElementById(root, step);
    size_t extra = 0;
    for (const pugi::xml_node& element : list.children("arrow"))
    {
        // Surplus arrows are still counted so that the message can give the full number: with a
        // maximum of 5 and seven elements, five are read, extra is 2 and the message says 7.
        if (arrows.size() >= maximum)
        {
            ++extra;
            continue;
        }
        TutorialArrow arrow;
        arrow.x = element.attribute("x").as_int(0);
        arrow.y = element.attribute("y").as_int(0);
        arrow.angle = element.attribute("angle").as_float(0.0f);
        arrow.anchor = QEL::GetHotSpotByName(element.attribute("anchor").as_string());
        arrows.push_back(arrow);
    }
    if (extra > 0)
        QEL::ConsoleError("Nonograms tutorial: step " + std::to_string(step) + " lists " +
                          std::to_string(maximum + extra) + " arrows: only the first " + std::to_string(maximum) +
                          " show");
    return arrows;
}

CNonogramsTutorial::CNonogramsTutorial(std::function<void()> finished) : m_Finished(std::move(finished)) {}

void CNonogramsTutorial::Reset()
{
    // The arrow widgets are not deleted here, since they belong to the tree; just the pointers are
    // dropped. The finished callback, the stage and the file paths are kept.
    m_Active = false;
    m_Step = 0;
    m_WantedCount = 0;
    m_Arrows.clear();
}

const STutorialStep* CNonogramsTutorial::CurrentStep() const
{
    // SetStep stores its value unchecked, so the range is tested here and callers must handle
    // null.
    return m_Step >= 0 && m_Step < static_cast<int>(NonogramsTutorialSteps().size()) ? &NonogramsTutorialSteps()[size_t(m_Step)] : nullptr;
}

bool CNonogramsTutorial::IsOpeningStep() const
{
    const STutorialStep* step = CurrentStep();
    // m_Active has to be asked as well, because m_Step keeps its last value after the lessons end.
    return m_Active && step && !step->clickToContinue;
}

// Makes kArrowCount hidden arrows under the stage's arrow layer. Without a layer or a real image
// the list stays empty, which ShowArrows takes as nothing to show.
void CNonogramsTutorial::MakeArrows()
{
    m_Arrows.clear();
    CBaseWidget* layer = m_Stage.arrowLayer;
    if (!layer)
        return;
    for (int i = 0; i < kArrowCount; ++i)
    {
        CImageWidget* arrow = CImageWidget::Create();
        arrow->SetTexture(m_ArrowImage);
        const QEL::CTextureResource* texture = arrow->GetTextureResource();
        if (!texture || texture->IsFallback() ||
            (g_GameApplication && texture == g_GameApplication->GetResourceManager().GetFallbackTextureResource()))
        {
            // Nothing to point with: the steps show their texts alone.
            QEL::ConsoleError("Nonograms tutorial: no arrow image " + m_ArrowImage + ": no arrows");
            // The arrow has not been given a parent yet, so it must be deleted by hand.
            delete arrow;
            m_Arrows.clear();
            return;
        }
        arrow->SetVisible(false);
        arrow->SetScaleF(kArrowScale, kArrowScale, kArrowScale);
        arrow->OnScaleChanged();
        // Each arrow sits in a holder of its own: ShowArrows places and turns the holder, while
        // the bob moves just the arrow inside it, so the two do not overwrite each other's
        // position.
        CBaseWidget* holder = CBaseWidget::Create();
        holder->AddChild(arrow);
        layer->AddChild(holder);
        m_Arrows.push_back(arrow);
        CActionQueue* bob = CActionQueue::Create();
        // The two moves cancel out, 10 units one way and 10 back in 0.45 seconds each, so the
        // endless 0.9 second cycle does not drift.
        bob->AddAction(new helpers::CMoveByAction(kBobSeconds, arrow, Vector(0.0f, kBobDistance, 0.0f),
                                                  helpers::EasingType_QuadInOut, -1.0f));
        bob->AddAction(new helpers::CMoveByAction(kBobSeconds, arrow, Vector(0.0f, -kBobDistance, 0.0f),
                                                  helpers::EasingType_QuadInOut, -1.0f));
        bob->SetRepeatType(QEL::veltrum::ui::RepeatType_Unlimited, 0);
        arrow->AddChild(bob);
    }
}

void CNonogramsTutorial::Start(int level)
{
    CNonogramsField* field = m_Stage.field;
    // Marks of an earlier run are cleared first, even when the level turns out to have no lessons.
    if (field)
        field->EndTutorialCells();
    const int first = TutorialFirstStep(level);
    if (first < 0)
    {
        QEL::ConsoleError("Nonograms tutorial: level " + std::to_string(level) + " has no lessons");
        return;
    }
    MakeArrows();
    // Must be set before ShowStep, which returns at once while the tutorial is inactive.
    m_Active = true;
    ShowStep(first);
}

void CNonogramsTutorial::SetText(const STutorialStep& step)
{
    QEL::veltrum::ui::CTextWidget* label = m_Stage.text;
    QEL::CLocalization* texts = Texts();
    if (!label || !texts)
        return;
    std::wstring text = texts->GetText(step.key);
    if (step.clickToContinue)
        text += L" " + texts->GetText("tutorial_click_to_continue");
    label->SetText(text);
}

void CNonogramsTutorial::ShowStep(int index)
{
    if (!m_Active)
        return;
    if (index < 0 || index >= static_cast<int>(NonogramsTutorialSteps().size()))
    {
        QEL::ConsoleError("Nonograms tutorial: no step " + std::to_string(index) + ": ignored");
        return;
    }
    // Set before MarkCells, SetText and IsStepDone run, since the counting of open cells reads the
    // current step through m_Step.
    m_Step = index;
    const STutorialStep& step = NonogramsTutorialSteps()[size_t(index)];
    CNonogramsField* field = m_Stage.field;
    if (field)
    {
        // The hint stays for the end of the lessons: its button takes no input while a step runs.
        field->HoldHint(true);
        // On a click step the field lets the pointer through, so the click reaches the scene as
        // one nobody took and comes back as OnProgress. On an opening step the field needs the
        // input itself.
        field->SetCatchTouch(!step.clickToContinue);
    }
    if (!step.clickToContinue)
        MarkCells(step.cells, step.wantsColor);
    SetText(step);
    ShowArrows(index);
    // Wanted cells may all be open already (marked empty with their finished lines).
    if (!step.clickToContinue && IsStepDone())
        Advance();
}

void CNonogramsTutorial::MarkCells(const std::vector<TutorialCell>& cells, bool colored)
{
    CNonogramsField* field = m_Stage.field;
    if (!field)
        return;
    // Counts just the cells found on the grid, so that IsStepDone does not wait for cells that
    // cannot be opened.
    m_WantedCount = 0;
    for (const TutorialCell& place : cells)
    {
        SCell* cell = field->GetCell(place.x, place.y);
        if (!cell)
        {
            QEL::ConsoleError("Nonograms tutorial: cell (" + std::to_string(place.x) + ", " +
                              std::to_string(place.y) + ") is off the level's grid: skipped");
            continue;
        }
        ++m_WantedCount;
        QEL::Color shown = cell->tutorialMark->GetOwnColor();
        shown.SetA(255);
        cell->tutorialMark->SetColor(shown, true);
        cell->tutorialMark->SetVisible(true);
    }
    field->SetTutorialExpectsColor(colored);
    field->SetTutorialMode(true);
    field->SetTutorialOpenCount(0);
    // Cells opened before the step began are counted now, as the player cannot open them again.
    field->SetTutorialOpenCount(OpenWantedCells());
}

int CNonogramsTutorial::OpenWantedCells() const
{
    const STutorialStep* step = CurrentStep();
    CNonogramsField* field = m_Stage.field;
    if (!step || !field)
        return 0;
    int open = 0;
    for (const TutorialCell& place : step->cells)
        if (const SCell* cell = field->GetCell(place.x, place.y);
            cell && cell->opened && (cell->colorId != -1) == step->wantsColor)
            ++open;
    return open;
}

bool CNonogramsTutorial::IsStepDone() const
{
    const STutorialStep* step = CurrentStep();
    CNonogramsField* field = m_Stage.field;
    if (!step || !field)
        return false;
    // The smaller number decides: a step with a count of 5 and 4 cells on the grid is done at 4.
    // With none on the grid it is done at once.
    return field->GetTutorialOpenCount() >= std::min(step->count, m_WantedCount);
}

void CNonogramsTutorial::OnProgress()
{
    if (!m_Active)
        return;
    const STutorialStep* step = CurrentStep();
    if (!step)
        return;
    // A stray click during an opening step also arrives here, and changes nothing until the wanted
    // cells are open.
    if (step->clickToContinue || IsStepDone())
        Advance();
}

void CNonogramsTutorial::HideArrows()
{
    for (CImageWidget* arrow : m_Arrows)
        arrow->SetVisible(false);
}

void CNonogramsTutorial::ShowArrows(int step)
{
    // Arrows left over from the step before are not hidden here; Advance does that before it shows
    // the next step.
    if (m_Arrows.empty() || !g_GameApplication)
        return;
    QEL::IResource* resource = g_GameApplication->GetResourceManager().GetResource(m_ArrowsFile);
    auto* file = dynamic_cast<QEL::CXMLResource*>(resource);
    if (file)
    {
        // The number of arrows made is the maximum, so the index into m_Arrows below stays in
        // range.
        const std::vector<TutorialArrow> arrows =
            ReadTutorialArrows(file->GetDocument().child("arrows_list"), step, m_Arrows.size());
        for (size_t i = 0; i < arrows.size(); ++i)
        {
            CImageWidget* arrow = m_Arrows[i];
            CBaseWidget* holder = arrow->GetParent();
            if (!holder)
                continue;
            holder->SetPositionX(float(arrows[i].x));
            holder->SetPositionY(float(arrows[i].y));
            holder->SetRotation(arrows[i].angle);
            arrow->SetVisible(true);
            holder->SetAnchor(arrows[i].anchor);
            holder->ApplyAnchorLayout();
        }
    }
    else if (!m_ArrowsFileReported)
    {
        // Reported once per tutorial object, not at each step; Reset does not clear the flag.
        m_ArrowsFileReported = true;
        QEL::ConsoleError("Nonograms tutorial: cannot read " + m_ArrowsFile + ": no arrows");
    }
    // Released even when the resource is not an XML one, because GetResource has handed it out
    // either way.
    if (resource)
        resource->Release();
}

void CNonogramsTutorial::Advance()
{
    if (!m_Active)
        return;
    const STutorialStep* step = CurrentStep();
    if (!step)
        return;
    HideArrows();
    CNonogramsField* field = m_Stage.field;
    // The old marks must go before ShowStep, which may mark the next step's cells.
    if (!step->clickToContinue && field)
        field->EndTutorialCells();
    if (step->next >= 0)
    {
        // ShowStep can call Advance again when the next step's cells are already open, so nothing
        // may follow this call but the return.
        ShowStep(step->next);
        return;
    }
    // The last step: from here on clicks and openings are the level's own.
    m_Active = false;
    // The tutorial is already inactive here, so progress reported during the callback is ignored.
    if (m_Finished)
        m_Finished();
}
