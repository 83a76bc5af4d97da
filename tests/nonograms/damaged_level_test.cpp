// Level files the game cannot play (missing, unreadable, a grid it does not take, no cell of the picture left): the
// player is told in the confirmation dialog and goes back to the level list, inside the game when a level is being
// played, on the title when the damaged level is the first one opened; the console keeps its line and no stars are
// recorded. Every grid the game takes is drawn under every cell and plays, and a level colour the palette lacks
// offers no swatch.
#include "NonogramsScreen.h"

#include "nonograms/NonogramsLevelFile.h"

#include "shell/comics/CComics.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include "shell/profiles/CMahjongPlayer.h"

#include "support/ConsoleCapture.h"
#include "support/PixelColour.h"
#include "support/TestNames.h"

#include "CButtonWidget.h"
#include "CResourceManager.h"
#include "CResourcesMap.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace
{
namespace fs = std::filesystem;
using QEL::veltrum::ui::CBaseWidget;
// The dialog's sheet beside its text frame.
constexpr qeltest::Rgb kDialogSheet{0xF7, 0xEB, 0xD6};
// The grid's block texture inside a cell.
constexpr qeltest::Rgb kGridCream{0xFB, 0xF3, 0xE4};

struct DamagedCase
{
    const char* name;
    // The file standing in for the shipped one; none: no file at all.
    std::optional<std::string> text;
    const char* consoleLine;
};

const DamagedCase kDamagedCases[] = {
    {"zero wide", R"(<cells width="0" height="5"><cell x="0" y="0" color="0"/></cells><colors><color color_id="4"/></colors>)",
     "a grid of 0 x 5"},
    {"a hundred thousand wide", R"(<cells width="100000" height="5"/><colors><color color_id="4"/></colors>)",
     "a grid of 100000 x 5"},
    {"a height past 25", R"(<cells width="5" height="26"><cell x="1" y="1" color="0"/></cells>)", "a grid of 5 x 26"},
    {"missing", std::nullopt, "xml/levels_nonograms/1/3.xml"},
    // No cell of the picture is left to find: such a level is no puzzle, and was once won at once with 3 stars.
    {"every cell off the grid",
     R"(<cells width="5" height="5"><cell x="5" y="0" color="0"/><cell x="0" y="-1" color="0"/>)"
     R"(<cell x="7" y="9" color="0"/></cells><colors><color color_id="4"/></colors>)",
     "cell (7, 9) lies off the grid"},
    {"no cell at all", R"(<cells width="5" height="5"/><colors><color color_id="4"/></colors>)",
     "no cell of its picture is left"},
    {"every cell in a colour the level lacks",
     R"(<cells width="5" height="5"><cell x="1" y="1" color="2"/></cells><colors><color color_id="4"/></colors>)",
     "names level colour 2, which the level has not"},
    {"no xml", "a level? <cells", "has no \"cells\""},
};

class DamagedLevel : public qeltest::NonogramsScreenTest, public testing::WithParamInterface<DamagedCase>
{
  protected:
    // Pack 1 level 3 is read from the test's folder through the edition's map: the case's text, or no file.
    void DamageLevel3()
    {
        const DamagedCase& c = GetParam();
        const fs::path resources = application.GetSystemInfo().GetResourcesPathUtf8();
        const auto relative = [&](const fs::path& file) { return fs::relative(fs::absolute(file), resources).generic_string(); };
        if (c.text)
            std::ofstream("damaged_level.xml") << *c.text;
        fs::create_directories("editions/damaged");
        std::ofstream("editions/damaged/resources_map.xml")
            << "<resources><resource path=\"" << NonogramsLevelPath(1, 3) << "\" real_path=\""
            << relative(c.text ? "damaged_level.xml" : "no_such_level.xml") << "\"/></resources>";
        std::ofstream("edition_damaged.xml")
            << "<elements><element id=\"edition\" type=\"string\" value=\"damaged\"/></elements>";
        application.GetResourcesMap().Load(relative("edition_damaged.xml"), relative("editions"),
                                           application.GetResourceManager());
        application.GetResourceManager().ReleaseUnused();
    }
    int ComicsCount() const
    {
        int count = 0;
        for (CBaseWidget* child : m_Scene->GetChildren())
            count += dynamic_cast<CComics*>(child) ? 1 : 0;
        return count;
    }
    static CBaseWidget* CurrentScene() { return QEL::veltrum::managers::CScenesManager::GetInstance().GetCurrentScene(); }
    static CConfirmWindow* ShownDialog()
    {
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        return dialog->IsShown() ? dialog : nullptr;
    }
    static std::wstring DialogText(CConfirmWindow* dialog, int tag)
    {
        auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(dialog->GetChildByTag(tag, true));
        return text ? text->GetText() : L"";
    }
    // The dialog as a player reads it (in front of everything: its sheet's colour where its sheet lies), then its
    // OK.
    void ExpectToldAndAccept(const std::string& console)
    {
        CConfirmWindow* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
        RunFor(0.5);
        ASSERT_TRUE(Screenshot("nonograms_damaged_level_" + std::string(GetParam().name)));
        const QEL::Vector centre = CentreOf(dialog);
        EXPECT_TRUE(qeltest::Near(PixelAt(int(centre.x) - 390, int(centre.y)), kDialogSheet, 12));
        EXPECT_FALSE(Field() && Field()->IsFinished()) << "a level with nothing to find was won";
        EXPECT_EQ(dialog->GetMode(), 0);
        EXPECT_EQ(DialogText(dialog, CConfirmWindow::kTitleText), L"This level cannot be played");
        EXPECT_EQ(DialogText(dialog, CConfirmWindow::kBodyText),
                  L"Level 3 of pack 1 cannot be played: its file is missing or damaged. Please choose another level.");
        EXPECT_NE(console.find(GetParam().consoleLine), std::string::npos) << console;
        ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    }
};

TEST_P(DamagedLevel, FromALevelBeingPlayedThePlayerIsToldAndGetsTheLevelListInTheGame)
{
    auto* profile = dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer());
    OpenLevel(1, 2);
    DamageLevel3();
    CSceneNonograms* playing = m_Scene;
    qeltest::ConsoleCapture console;
    m_Scene->NextLevel();
    RunFor(1.2);
    // The level being played stays, uncovered, and keeps its own number.
    EXPECT_EQ(g_SceneNonograms, playing);
    EXPECT_EQ(CurrentScene(), playing);
    EXPECT_EQ(playing->GetLevel(), 2);
    EXPECT_FALSE(playing->GetCover()->IsCatchTouch());
    EXPECT_EQ(console.Text().find("Pack: 1, Level: 3") != std::string::npos, true);
    ExpectToldAndAccept(console.Text());
    RunFor(0.6);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    EXPECT_TRUE(levels->IsShown());
    EXPECT_TRUE(levels->IsInGame());
    EXPECT_EQ(levels->GetPack(), 0);
    EXPECT_EQ(ComicsCount(), 0) << "the final comics started";
    EXPECT_EQ(profile->GetLevelStars(3), 0);
}

TEST_P(DamagedLevel, OpenedFromTheTitleThePlayerIsToldAndGetsTheTitlesLevelList)
{
    auto* profile = dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer());
    DamageLevel3();
    qeltest::ConsoleCapture console;
    OpenLevelWithQuestion(1, 3);
    EXPECT_TRUE(m_Scene->IsLevelDamaged());
    ExpectToldAndAccept(console.Text());
    RunFor(1.0);
    EXPECT_NE(dynamic_cast<CSceneTitle*>(CurrentScene()), nullptr);
    EXPECT_EQ(g_SceneNonograms, nullptr);
    RunFor(0.6);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    EXPECT_TRUE(levels->IsShown());
    EXPECT_FALSE(levels->IsInGame());
    EXPECT_EQ(levels->GetPack(), 0);
    EXPECT_EQ(profile->GetLevelStars(3), 0);
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLevel, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

class EveryGridSide : public qeltest::NonogramsScreenTest, public testing::WithParamInterface<std::pair<int, int>>
{
  protected:
    // The cells whose centre pixel is not near the colour, named for the message.
    std::string CellsNotShowing(qeltest::Rgb colour, int below)
    {
        const auto [width, height] = GetParam();
        std::string cells;
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
            {
                const QEL::Vector pixel = PixelOfCell(x, y);
                if (!qeltest::Near(PixelAt(int(pixel.x), int(pixel.y) + below), colour, 12))
                    cells += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
            }
        return cells;
    }
};

// Every side from 1 to 25 cells, also under five and past the last whole block of five: the grid's texture lies
// under every cell, and a click on each cell opens it and shows its colour.
TEST_P(EveryGridSide, DrawsTheGridUnderEveryCellAndOpensEachCellClicked)
{
    const auto [width, height] = GetParam();
    ASSERT_TRUE(IsNonogramsSideAccepted(width) && IsNonogramsSideAccepted(height));
    const std::string name = std::to_string(width) + "x" + std::to_string(height);
    OpenBuiltLevel(LevelOfRows(std::vector<std::string>(size_t(height), std::string(size_t(width), 'a')), {4}),
                   {3, -1});
    ASSERT_EQ(Field()->GetWidth(), width);
    ASSERT_EQ(Field()->GetHeight(), height);
    // The pointer off the grid: no cross hair lights a line.
    MoveTo(2.0f, 2.0f);
    Frames();
    ASSERT_TRUE(Screenshot("nonograms_grid_" + name));
    EXPECT_EQ(CellsNotShowing(kGridCream, 0), "") << "cells off the drawn grid";

    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            TapCell(x, y);
    std::string closed;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            if (!Cell(x, y)->opened)
                closed += " (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    EXPECT_EQ(closed, "") << "cells a click did not open";
    EXPECT_EQ(Field()->GetErrors(), 0);
    EXPECT_TRUE(Field()->IsFinished());
    RunFor(0.5);
    // A large picture earns the trophy of a hundred cells, whose notice holds up the field until it is closed.
    if (CTrophyWindow* notice = CTrophyWindow::GetInstance(); notice->IsShown())
        ClickWidget(notice->GetChildByTag(CTrophyWindow::kCloseButton, true));
    // The cursor off the picture, which it would hide in part.
    MoveTo(2.0f, 2.0f);
    RunFor(2.5);
    ASSERT_TRUE(Screenshot("nonograms_grid_" + name + "_solved"));
    EXPECT_EQ(CellsNotShowing(qeltest::Channels(Field()->GetPalette()[4].GetPackedColor()), 3), "")
        << "cells that show no colour";
}

INSTANTIATE_TEST_SUITE_P(Grids, EveryGridSide,
                         testing::Values(std::pair{1, 1}, std::pair{3, 3}, std::pair{4, 2}, std::pair{7, 7},
                                         std::pair{12, 8}, std::pair{8, 12}, std::pair{5, 5}, std::pair{24, 3},
                                         std::pair{6, 25}, std::pair{25, 25}),
                         [](const testing::TestParamInfo<std::pair<int, int>>& info) {
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

class MissingColour : public qeltest::NonogramsScreenTest
{
};

TEST_F(MissingColour, ALevelColourThePaletteLacksOffersNoSwatch)
{
    qeltest::ConsoleCapture console;
    OpenBuiltLevel(LevelOfRows({"aa...", ".....", ".....", ".....", "....b"}, {4, 9999}), {3, -1});
    CBaseWidget* offered = m_Scene->GetChildByTag(310, true);
    CBaseWidget* lacking = m_Scene->GetChildByTag(311, true);
    CBaseWidget* unused = m_Scene->GetChildByTag(312, true);
    EXPECT_TRUE(offered->IsVisible());
    EXPECT_FALSE(lacking->IsVisible());
    EXPECT_FALSE(unused->IsVisible());
    EXPECT_FALSE(Field()->IsColorOffered(1));
    // Its cell is no part of the picture, which is said on the console.
    EXPECT_EQ(Cell(4, 4)->colorId, -1);
    EXPECT_NE(console.Text().find("palette colour 9999"), std::string::npos) << console.Text();
}
} // namespace
