// Level files the game cannot play (missing, unreadable, a grid it does not take): the player is told in the
// confirmation dialog and goes back to the level list, inside the game when a level is being played, on the title
// when the damaged level is the first one opened; the console keeps its line. Every grid the game takes plays, and
// a level colour the palette lacks offers no swatch.
#include "NonogramsScreen.h"

#include "nonograms/NonogramsLevelFile.h"

#include "shell/comics/CComics.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CSelectLevelWindow.h"

#include "support/ConsoleCapture.h"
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
    {"both sides under five", R"(<cells width="3" height="3"><cell x="1" y="1" color="0"/></cells>)", "a grid of 3 x 3"},
    {"missing", std::nullopt, "xml/levels_nonograms/1/3.xml"},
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
    // The dialog as a player reads it, then its OK.
    void ExpectToldAndAccept(const std::string& console)
    {
        CConfirmWindow* dialog = ShownDialog();
        ASSERT_NE(dialog, nullptr);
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
}

TEST_P(DamagedLevel, OpenedFromTheTitleThePlayerIsToldAndGetsTheTitlesLevelList)
{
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
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedLevel, testing::ValuesIn(kDamagedCases),
                         [](const testing::TestParamInfo<DamagedCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

class AcceptedSizes : public qeltest::NonogramsScreenTest, public testing::WithParamInterface<std::pair<int, int>>
{
};

TEST_P(AcceptedSizes, EveryGridTheGameTakesPlaysToItsFarCorner)
{
    const auto [width, height] = GetParam();
    ASSERT_TRUE(IsNonogramsSideAccepted(width) && IsNonogramsSideAccepted(height));
    // Every cell coloured but the first: a click on each corner opens it.
    std::vector<std::string> rows(size_t(height), std::string(size_t(width), 'a'));
    rows[0][0] = '.';
    OpenBuiltLevel(LevelOfRows(rows, {4}), {3, -1});
    ASSERT_EQ(Field()->GetWidth(), width);
    for (const auto& [x, y] : {std::pair{width - 1, height - 1}, std::pair{width - 1, 0}, std::pair{0, height - 1}})
    {
        ClickCell(x, y);
        EXPECT_TRUE(Cell(x, y)->opened) << x << ", " << y;
    }
    EXPECT_EQ(Field()->GetErrors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Grids, AcceptedSizes,
                         testing::Values(std::pair{5, 5}, std::pair{25, 25}, std::pair{5, 25}, std::pair{25, 5},
                                         std::pair{10, 15}),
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
