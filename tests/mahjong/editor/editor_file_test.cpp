/*
 * Checks the XML level file that the editor writes and reads back: which tiles are saved and in
 * what order, how a saved level refills the grid and the panel, and what becomes of bad objects,
 * absent step targets and a file that cannot be written. The tests put tiles on the grid, save
 * through the grid or the panel's button, then parse the file with pugixml or load it through the
 * scene. The level files lie in a pack from OwnPack, so the pack number has to be taken before a
 * path is built.
 */
#include "EditorScreen.h"

#include "support/ConsoleCapture.h"
#include "support/TestNames.h"

#include "CInputTextWidget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using qeltest::EditorScreenTest;

// Members follow the file's attribute order, type before suit, while Put takes suit before type:
// Put(10, 2, 0, 5, 3) is expected as {10, 2, 0, 3, 5}.
struct SavedObject
{
    int x, y, floor, type, suit;
    bool operator==(const SavedObject&) const = default;
};

// Keeps document order, so comparing the vectors also checks the order of writing. An absent
// attribute reads as 0.
std::vector<SavedObject> ObjectsOf(const pugi::xml_node& root)
{
    std::vector<SavedObject> objects;
    for (const pugi::xml_node& object : root.children("object"))
        objects.push_back({object.attribute("x").as_int(), object.attribute("y").as_int(),
                           object.attribute("floor").as_int(), object.attribute("type").as_int(),
                           object.attribute("suit").as_int()});
    return objects;
}

class EditorFile : public EditorScreenTest
{
  protected:
    void SetUp() override
    {
        OpenEditor();
        pack = OwnPack();
    }

    // The temporary stream is destroyed at the end of the statement, which closes the file, so a
    // load on the next line sees the whole text. The folder must exist already, because ofstream
    // creates files but not folders.
    void WriteLevel(int level, const std::string& text)
    {
        std::ofstream(LevelFile(pack, level), std::ios::binary) << text;
    }

    int pack = 0;
};

TEST_F(EditorFile, SaveWritesEachRealTileOnceFloorByFloorAlongTheDiagonals)
{
    Put(4, 4, 0, 5);
    Put(10, 2, 0, 5, 3);
    Put(0, 18, 0, 44);
    Put(30, 0, 0, 47);
    Put(4, 4, 1, 43, 2);
    Put(6, 4, 0);
    // A line preview's ghosts stand on the grid while it is saved.
    ClickCell(2, 10);
    // The click left a tile at 2, 10 as the line's anchor; with Shift held and the cursor at 10,
    // 10, ghosts stand between the two. Of that row only the clicked tile may reach the file.
    HoldShift();
    PointAt(10, 10);
    ASSERT_FALSE(Grid()->GetLineGhosts().empty());
    ASSERT_TRUE(Grid()->SaveLevel(pack, 3, 120, 0, 45));
    ReleaseShift();

    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(LevelFile(pack, 3).c_str()));
    const pugi::xml_node root = document.child("tiles");
    std::vector<std::string> attributes;
    for (const pugi::xml_attribute& attribute : root.attributes())
        attributes.push_back(std::string(attribute.name()) + "=" + attribute.value());
    EXPECT_EQ(attributes, (std::vector<std::string>{"pack=" + std::to_string(pack), "level=3", "distance=120",
                                                     "min_step_task=0", "max_step_task=45"}));
    // Within a floor the objects go by falling x minus y: 30, 8, 2, 0, -8, -18 on floor 0. The
    // tile on floor 1 comes last although its difference is 0, because a floor is finished before
    // the next one starts.
    const std::vector<SavedObject> expected = {{30, 0, 0, 1, 47}, {10, 2, 0, 3, 5}, {6, 4, 0, 1, 0},
                                               {4, 4, 0, 1, 5},   {2, 10, 0, 1, 0}, {0, 18, 0, 1, 44},
                                               {4, 4, 1, 2, 43}};
    EXPECT_EQ(ObjectsOf(root), expected);
    const pugi::xml_node first = root.child("object");
    std::vector<std::string> order;
    for (const pugi::xml_attribute& attribute : first.attributes())
        order.push_back(attribute.name());
    EXPECT_EQ(order, (std::vector<std::string>{"x", "y", "floor", "type", "suit"}));
}

TEST_F(EditorFile, LoadRebuildsTheSavedGridAndFillsThePanel)
{
    Put(4, 4, 0, 5);
    Put(8, 4, 0, 5, 3);
    Put(6, 4, 1, 45);
    Put(20, 12, 0, 48, 3);
    ASSERT_TRUE(Grid()->SaveLevel(pack, 2, 80, 12, 20));
    // Emptied first, so that the tiles found below can only come from the file.
    Grid()->Clear();
    ASSERT_EQ(Grid()->GetTileCount(), 0);
    g_SceneMahjongEditor->LoadLevel(pack, 2);
    EXPECT_EQ(Grid()->GetTileCount(), 4);
    EXPECT_EQ(Grid()->GetGoldCount(), 2);
    EXPECT_EQ(Grid()->GetFloorCount(), 2);
    EXPECT_EQ(Grid()->GetVisibleFloors(), 2);
    const struct
    {
        TileCell cell;
        int suit, type;
    } tiles[] = {{{4, 4, 0}, 5, 1}, {{8, 4, 0}, 5, 3}, {{6, 4, 1}, 45, 1}, {{20, 12, 0}, 48, 3}};
    for (const auto& tile : tiles)
    {
        const CEditorTile* loaded = Grid()->GetTileAt(tile.cell.column, tile.cell.row, tile.cell.floor);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetSuit(), tile.suit);
        EXPECT_EQ(loaded->GetType(), tile.type);
    }
    EXPECT_EQ(Panel()->GetPack(), pack);
    EXPECT_EQ(Panel()->GetLevel(), 2);
    EXPECT_EQ(Panel()->GetDistance(), 80);
    EXPECT_EQ(Panel()->GetMinSteps(), 12);
    EXPECT_EQ(Panel()->GetMaxSteps(), 20);
}

TEST_F(EditorFile, ObjectsOffTheBoardOrInATakenCellAreSkippedWithAConsoleLine)
{
    // The last valid column, row and floor are 30, 18 and 19, so objects 1, 3 and 4 each go one
    // past a limit. Object 2 repeats the cell of object 0. Objects 0 and 5 remain, and the one on
    // floor 19 makes the floor count 20.
    WriteLevel(4, R"(<tiles distance="900">
  <object x="2" y="2" floor="0" type="1" suit="5"/>
  <object x="31" y="2" floor="0" type="1" suit="5"/>
  <object x="2" y="2" floor="0" type="3" suit="7"/>
  <object x="4" y="19" floor="0" type="1" suit="5"/>
  <object x="6" y="2" floor="20" type="1" suit="5"/>
  <object x="6" y="2" floor="19" type="1" suit="5"/>
</tiles>)");
    qeltest::ConsoleCapture console;
    g_SceneMahjongEditor->LoadLevel(pack, 4);
    EXPECT_EQ(Grid()->GetTileCount(), 2);
    ASSERT_NE(Grid()->GetTileAt(2, 2, 0), nullptr);
    EXPECT_EQ(Grid()->GetTileAt(2, 2, 0)->GetSuit(), 5) << "the first object keeps its cell";
    EXPECT_NE(Grid()->GetTileAt(6, 2, 19), nullptr);
    EXPECT_EQ(Grid()->GetFloorCount(), 20);
    const std::string text = console.Text();
    // Objects are numbered from 0 in file order and skipped ones still count: the third object is
    // number 2 although object 1 was dropped.
    EXPECT_NE(text.find("object 2 overlaps object 0 on its floor: skipped"), std::string::npos) << text;
    EXPECT_NE(text.find("off the board"), std::string::npos) << text;
    EXPECT_EQ(Panel()->GetDistance(), CEditorPanel::kLargestDistance);
}

struct TargetCase
{
    const char* name;
    const char* attributes;
    const wchar_t* minField;
    const wchar_t* maxField;
};

class EditorStepTargets : public EditorScreenTest, public testing::WithParamInterface<TargetCase>
{
};

// Compares the field's text and not only its number, because an empty field and one holding 0 both
// read as 0.
TEST_P(EditorStepTargets, AnAbsentTargetLoadsAsAnEmptyField)
{
    OpenEditor();
    const int pack = OwnPack();
    std::ofstream(LevelFile(pack, 1), std::ios::binary)
        << "<tiles " << GetParam().attributes << "><object x=\"2\" y=\"2\" floor=\"0\"/></tiles>";
    g_SceneMahjongEditor->LoadLevel(pack, 1);
    EXPECT_EQ(Panel()->GetField(CEditorPanel::kMinStepsFieldTag)->GetText(), GetParam().minField);
    EXPECT_EQ(Panel()->GetField(CEditorPanel::kMaxStepsFieldTag)->GetText(), GetParam().maxField);
    EXPECT_GE(Panel()->GetMinSteps(), 0) << "an empty field saves as 0";
}

// The attributes are pasted as they stand into the tiles tag. An attribute present without a value
// gives 0, while an absent one or -1 leaves the field empty.
const TargetCase kTargetCases[] = {
    {"both absent", "", L"", L""},
    {"both given", "min_step_task=\"14\" max_step_task=\"30\"", L"14", L"30"},
    {"one absent", "max_step_task=\"30\"", L"", L"30"},
    {"given but empty", "min_step_task=\"\" max_step_task=\"\"", L"0", L"0"},
    {"an earlier editors minus one", "min_step_task=\"-1\" max_step_task=\"-1\"", L"", L""},
};

INSTANTIATE_TEST_SUITE_P(Targets, EditorStepTargets, testing::ValuesIn(kTargetCases),
                         [](const testing::TestParamInfo<TargetCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(EditorFile, ASaveThatCannotWriteItsFileSaysSoAndWritesNothing)
{
    // Cutting the path at its last slash gives the pack's folder. Without it the level file cannot
    // be created.
    std::filesystem::remove_all(LevelFile(pack, 1).substr(0, LevelFile(pack, 1).rfind('/')));
    // Two plain tiles of one suit pass the checks made before saving, so the write itself is what
    // fails.
    Put(4, 4, 0, 5);
    Put(8, 4, 0, 5);
    TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
    TypeInto(CEditorPanel::kLevelFieldTag, L"1");
    ClickWidget(Panel()->GetButton(CEditorPanel::kSaveButtonTag));
    RunFor(0.3);
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogTitle(), L"Error!");
    const std::string path = LevelFile(pack, 1);
    // Widening the path character by character matches the dialog as long as the path is plain
    // ASCII.
    EXPECT_EQ(DialogText(), L"Can't write level file " + std::wstring(path.begin(), path.end()));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(Grid()->GetTileCount(), 2);
    AnswerDialog(true);
    EXPECT_FALSE(IsDialogShown());
}
} // namespace
