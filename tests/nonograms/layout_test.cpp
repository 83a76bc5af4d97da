// The field on the screen: every clue number and the grid inside the window, below the level name and clear of
// the lives, colour holders, hint and pause buttons, also on the largest levels; the finished picture clear of
// its banner; the small levels where they always stood.
#include "NonogramsScreen.h"

#include "nonograms/CNonogramsNumbers.h"
#include "nonograms/NonogramsRules.h"
#include "shell/GameHooks.h"
#include "shell/windows/CTrophyWindow.h"

#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <algorithm>
#include <string>
#include <vector>

using QEL::Vector;
using QEL::veltrum::ui::CBaseWidget;

namespace qeltest
{
namespace
{
constexpr int kKeyU = 85;
constexpr int kPacks = 6;
constexpr int kLevelsInPack = 20;

class Layout : public NonogramsScreenTest
{
  protected:
    // The title, the lives, the colour holders, the hint meter and the pause button that the level shows.
    std::vector<Box> Controls() const
    {
        std::vector<Box> boxes;
        for (int tag : {int(CNonogramsField::kLevelNameTag), 400, 401, 402, 403, 404, 405, 310, 311, 312, 100, 101, 204})
        {
            CBaseWidget* widget = m_Scene->GetChildByTag(tag, true);
            if (widget && widget->IsVisible())
                boxes.push_back(BoxOf(widget, "widget " + std::to_string(tag)));
        }
        return boxes;
    }

    // The grid and every clue number of the open level: inside the window and clear of every control; the
    // numbers also below the level name's bottom.
    void ExpectAllOnScreen(const std::string& level)
    {
        const std::vector<Box> controls = Controls();
        ASSERT_FALSE(controls.empty());
        const float titleBottom = controls.front().bottom;
        std::vector<Box> field{BoxOf(m_Scene->GetFieldContainer(), "grid")};
        const CNonogramsNumbers* numbers = Field()->GetNumbers();
        for (const auto* lines : {&numbers->GetColumnClues(), &numbers->GetRowClues()})
            for (size_t line = 0; line < lines->size(); ++line)
                for (size_t i = 0; i < (*lines)[line].size(); ++i)
                    field.push_back(BoxOf((*lines)[line][i].label, std::string(lines == &numbers->GetRowClues() ? "row " : "column ") +
                                                                       std::to_string(line) + " clue " + std::to_string(i)));
        for (const Box& box : field)
        {
            EXPECT_TRUE(box.left >= 0.0f && box.top >= titleBottom && box.right <= 1366.0f && box.bottom <= 768.0f)
                << level << ": " << Describe(box) << " below the title at " << titleBottom;
            for (const Box& control : controls)
                EXPECT_FALSE(Overlap(box, control)) << level << ": " << Describe(box) << " under " << Describe(control);
        }
    }
};

struct LargeCase
{
    int pack, level, width, height;
};

class LargeLevel : public Layout, public ::testing::WithParamInterface<LargeCase>
{
};

// The largest pictures, unsolved and solved (screenshots of both): the clues with up to six numbers above a column
// and eight left of a row stay on screen; the finished picture stands between the title and the banner.
TEST_P(LargeLevel, ShowsEveryClueAndTheFinishedPictureAboveItsBanner)
{
    const LargeCase& c = GetParam();
    const std::string name = std::to_string(c.pack) + "_" + std::to_string(c.level);
    SetConfigValue("cheats", "bool", "true");
    OpenLevel(c.pack, c.level);
    ASSERT_EQ(Field()->GetWidth(), c.width);
    ASSERT_EQ(Field()->GetHeight(), c.height);
    ExpectAllOnScreen(name);
    EXPECT_TRUE(Screenshot("nonograms_layout_" + name));

    Key(kKeyU);
    RunFor(2.5);
    ASSERT_TRUE(Field()->IsFinished());
    // The last level of a pack shows its trophy first.
    if (CTrophyWindow* notice = CTrophyWindow::GetInstance(); notice->IsShown())
    {
        ClickWidget(notice->GetChildByTag(CTrophyWindow::kCloseButton, true));
        RunFor(1.5);
    }
    const Box grid = BoxOf(m_Scene->GetFieldContainer(), "finished grid");
    const Box banner = BoxOf(m_Scene->GetChildByTag(CNonogramsField::kWinBannerTag, true), "banner");
    const Box title = BoxOf(m_Scene->GetChildByTag(CNonogramsField::kLevelNameTag, true), "title");
    EXPECT_FALSE(Overlap(grid, banner)) << Describe(grid) << " under " << Describe(banner);
    EXPECT_GE(grid.top, title.bottom) << Describe(grid) << " under " << Describe(title);
    EXPECT_TRUE(grid.bottom <= 768.0f && banner.bottom <= 768.0f) << Describe(grid) << ", " << Describe(banner);
    EXPECT_TRUE(Screenshot("nonograms_layout_solved_" + name));
}

INSTANTIATE_TEST_SUITE_P(Shipped, LargeLevel,
                         ::testing::Values(LargeCase{6, 20, 25, 25}, LargeCase{6, 16, 25, 25}, LargeCase{5, 20, 20, 20},
                                           LargeCase{6, 12, 25, 20}, LargeCase{6, 8, 20, 25}),
                         [](const ::testing::TestParamInfo<LargeCase>& info) {
                             return "Pack" + std::to_string(info.param.pack) + "Level" +
                                    std::to_string(info.param.level);
                         });

// Every shipped level opened in turn: all its clues on screen; the levels of the first three packs keep the
// place and scale they always had (the tutorial's arrows stand on those).
TEST_F(Layout, EveryShippedLevelShowsAllItsCluesAndTheFirstPacksStayPut)
{
    for (int pack = 1; pack <= kPacks; ++pack)
        for (int level = 1; level <= kLevelsInPack; ++level)
        {
            m_Scene = static_cast<CSceneNonograms*>(CSceneNonograms::Create());
            m_Scene->LoadLevel(pack, level);
            g_MainScenesManager->SetScene(m_Scene);
            Frames();
            const std::string name = std::to_string(pack) + "_" + std::to_string(level);
            ExpectAllOnScreen(name);
            if (pack > 3)
                continue;
            QEL::veltrum::ui::CImageWidget* container = m_Scene->GetFieldContainer();
            const float panel = Field()->GetColumnCluePanel()->GetSize().y;
            const float scale = FieldScale(container->GetSize().x, Field()->GetRowCluePanel()->GetSize().x, panel,
                                           container->GetSize().y);
            EXPECT_FLOAT_EQ(container->GetScale().x, scale) << name;
            const float former = panel * 0.5f * scale - (pack == 1 && level == 3 ? 60.0f : 0.0f);
            // Some of the third pack's pictures have six numbers over a column that reached the title: those
            // stand lower.
            if (pack < 3)
                EXPECT_FLOAT_EQ(container->GetPosition().y, former) << name;
            else
                EXPECT_GE(container->GetPosition().y, former) << name;
        }
}
} // namespace
} // namespace qeltest
