/*
 * Drives the nonograms scene for tests: a scene is created, given a level, handed to the scenes
 * manager if there is one, and run for a fraction of a second before the caller gets it. The open
 * methods store that scene in m_Scene, and the cell helpers reach the field through it, so a level
 * has to be opened before cells can be pointed at. Cell coordinates become window pixels through
 * the centre of the cell's picture, and the presses go to the game's own mouse handlers. The free
 * functions turn widgets into boxes that can be compared and printed.
 */
#include "NonogramsScreen.h"

#include "shell/GameHooks.h"

#include "CImageWidget.h"
#include "CScenesManager.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string>

namespace qeltest
{
Box BoxOf(QEL::veltrum::ui::CBaseWidget* widget, const std::string& what)
{
    widget->UpdateCornerQuad();
    // Starts inside out, so the first corner sets all four sides. Corners are measured from the
    // screen's centre: (-683, -384) becomes pixel (0, 0).
    Box box{1e9f, 1e9f, -1e9f, -1e9f, what};
    for (const QEL::Vector& corner : widget->GetHitPolygon())
    {
        box.left = std::min(box.left, corner.x + 683.0f);
        box.right = std::max(box.right, corner.x + 683.0f);
        box.top = std::min(box.top, corner.y + 384.0f);
        box.bottom = std::max(box.bottom, corner.y + 384.0f);
    }
    return box;
}

bool Overlap(const Box& a, const Box& b)
{
    // Strict comparisons: boxes that only share an edge, one ending at 10 and the other starting
    // at 10, do not overlap.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

std::string Describe(const Box& box)
{
    return box.what + " (" + std::to_string(int(box.left)) + ", " + std::to_string(int(box.top)) + ") - (" +
           std::to_string(int(box.right)) + ", " + std::to_string(int(box.bottom)) + ")";
}

NonogramsScreenTest::NonogramsScreenTest()
{
    // Runs before the test body, so the entries are set by the time a scene is created.
    pugi::xml_document game;
    game.load_file(QEL_SOURCE_DIR "/Game/main/games/nonograms.xml");
    for (const pugi::xml_node& element : game.child("elements").children("element"))
        SetConfigValue(element.attribute("id").as_string(), element.attribute("type").as_string(),
                       element.attribute("value").as_string());
}

CSceneNonograms* NonogramsScreenTest::OpenLevel(int pack, int level)
{
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    m_Scene->LoadLevel(pack, level);
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(m_Scene);
    RunFor(0.4);
    // Declined as it opens at the cover's end; the input is held while it closes.
    if (CConfirmWindow* question = ShownQuestion())
    {
        question->Hide();
        RunFor(0.25);
    }
    return m_Scene;
}

CSceneNonograms* NonogramsScreenTest::OpenLevelWithQuestion(int pack, int level)
{
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    m_Scene->LoadLevel(pack, level);
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(m_Scene);
    // The cover's fade, then the question's opening.
    RunFor(0.6);
    return m_Scene;
}

CSceneNonograms* NonogramsScreenTest::OpenTutorialLevel(int level)
{
    OpenLevelWithQuestion(1, level);
    if (CConfirmWindow* question = ShownQuestion())
    {
        ClickWidget(question->GetChildByTag(CConfirmWindow::kYesButton, true));
        RunFor(0.4);
    }
    return m_Scene;
}

CConfirmWindow* NonogramsScreenTest::ShownQuestion()
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // The window is shared, so one shown in another mode counts as no question.
    return dialog->IsShown() && dialog->GetMode() == 1 ? dialog : nullptr;
}

void NonogramsScreenTest::TapAt(float x, float y, int button)
{
    MoveTo(x, y);
    PressButton(button);
    ReleaseButton(button);
}

void NonogramsScreenTest::TapCell(int x, int y, int button)
{
    const QEL::Vector pixel = PixelOfCell(x, y);
    TapAt(pixel.x, pixel.y, button);
}

CSceneNonograms* NonogramsScreenTest::OpenBuiltLevel(const NonogramsLevel& file, const NonogramsBalance& balance,
                                                     int pack, int level)
{
    m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
    m_Scene->SetPack(pack);
    m_Scene->SetLevel(level);
    // The field is built straight from the given data, so pack and level are also set on the scene
    // by hand. A question shown afterwards is not declined here.
    m_Scene->GetField()->BuildLevel(file, balance, pack, level, m_Scene->GetFieldContainer());
    m_Scene->OnRenderChange(RenderChangeType_AfterReset);
    if (g_MainScenesManager)
        g_MainScenesManager->SetScene(m_Scene);
    RunFor(0.4);
    return m_Scene;
}

CNonogramsField* NonogramsScreenTest::Field() const { return m_Scene ? m_Scene->GetField() : nullptr; }

SCell* NonogramsScreenTest::Cell(int x, int y) const { return Field() ? Field()->GetCell(x, y) : nullptr; }

QEL::Vector NonogramsScreenTest::PixelOfCell(int x, int y) const
{
    SCell* cell = Cell(x, y);
    // A missing cell gives a point just outside the window, so a press there misses the board
    // instead of failing.
    return cell ? CentreOf(cell->picture) : QEL::Vector(-1.0f, -1.0f, 0.0f);
}

void NonogramsScreenTest::MoveToCell(int x, int y)
{
    const QEL::Vector pixel = PixelOfCell(x, y);
    MoveTo(pixel.x, pixel.y);
    Frames();
}

void NonogramsScreenTest::PressButton(int button) { OnGameMouseDown(button); }

void NonogramsScreenTest::ReleaseButton(int button) { OnGameMouseUp(button); }

void NonogramsScreenTest::ClickCell(int x, int y, int button)
{
    MoveToCell(x, y);
    PressButton(button);
    Frames();
    ReleaseButton(button);
    Frames();
}

void NonogramsScreenTest::DragCells(int x1, int y1, int x2, int y2, int button)
{
    MoveToCell(x1, y1);
    PressButton(button);
    Frames();
    const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
    // Integer steps along the longer axis: (0, 0) to (4, 2) visits (1, 0), (2, 1), (3, 1), (4, 2).
    // With both ends on one cell the loop is skipped, which also avoids dividing by zero.
    for (int i = 1; i <= steps; ++i)
        MoveToCell(x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps);
    ReleaseButton(button);
    Frames();
}

NonogramsLevel NonogramsScreenTest::LevelOfRows(const std::vector<std::string>& rows, const std::vector<int>& colors)
{
    NonogramsLevel level;
    level.height = static_cast<int>(rows.size());
    // The first row sets the width, so later rows must be at least as long. "a.b" adds cells at x
    // 0 and 2, with values 0 and 1.
    level.width = rows.empty() ? 0 : static_cast<int>(rows.front().size());
    level.colors = colors;
    for (int y = 0; y < level.height; ++y)
        for (int x = 0; x < level.width; ++x)
            if (rows[size_t(y)][size_t(x)] != '.')
                level.cells.push_back({x, y, rows[size_t(y)][size_t(x)] - 'a'});
    return level;
}
} // namespace qeltest
