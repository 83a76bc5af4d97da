/*
 * Drives the whole editor scene the way a user does: typed fields, panel buttons, keys, pickers
 * and dialog answers, then looks at the grid, the level file and the current scene. Saving goes
 * through checks on the layout and may ask before it overwrites; the play and check keys save
 * first and then use the saved level. Tests that write take a pack from OwnPack and type its
 * number into the panel, because an empty pack field names the shared test level. The last group
 * starts from a running game and opens the editor from there.
 */
#include "EditorScreen.h"

#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CSceneMahjong.h"
#include "mahjong/editor/CChooseMarkWindow.h"
#include "mahjong/editor/CChooseTileWindow.h"
#include "shell/GameHooks.h"
#include "shell/windows/CConfirmWindow.h"

#include "support/TestNames.h"

#include "CInputTextWidget.h"
#include "CImageWidget.h"
#include "CScenesManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <vector>

namespace
{
using qeltest::EditorScreenTest;

// One tile of a case; the test puts it in row 4 on floor 0.
struct Placed
{
    int column, suit, type;
};

// With packAndLevel false the fields stay empty. The message is the one expected from the first
// check that fails.
struct SaveCase
{
    const char* name;
    bool packAndLevel;
    std::vector<Placed> tiles;
    const wchar_t* message;
};

class EditorSaveChecks : public EditorScreenTest, public testing::WithParamInterface<SaveCase>
{
};

TEST_P(EditorSaveChecks, TheSaveButtonNamesTheFirstFailingCheckAndWritesNothing)
{
    OpenEditor();
    // The pack's folder exists even when its number is not typed, so a missing level file means
    // that nothing was saved, not that the folder was absent.
    const int pack = OwnPack();
    for (const Placed& tile : GetParam().tiles)
        Put(tile.column, 4, 0, tile.suit, tile.type);
    if (GetParam().packAndLevel)
    {
        TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
        TypeInto(CEditorPanel::kLevelFieldTag, L"1");
    }
    ClickWidget(Panel()->GetButton(CEditorPanel::kSaveButtonTag));
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogTitle(), L"Error!");
    EXPECT_EQ(DialogText(), GetParam().message);
    EXPECT_FALSE(std::filesystem::exists(LevelFile(pack, 1)));
}

// The last case fails three checks at once: suits 5 and 7 stand alone, there are three tiles, and
// one of them is gold. The message about unpaired faces has to win. The other layouts fail one
// check each; the first has a proper pair and lacks only the pack and level.
const SaveCase kSaveCases[] = {
    {"empty pack field", false, {{2, 5, 1}, {6, 5, 1}}, CSceneMahjongEditor::kNoPackOrLevel},
    {"three tiles", true, {{2, 0, 1}, {6, 0, 1}, {10, 0, 1}}, CSceneMahjongEditor::kOddTiles},
    {"four blanks one gold", true, {{2, 0, 3}, {6, 0, 1}, {10, 0, 1}, {14, 0, 1}}, CSceneMahjongEditor::kOddGoldTiles},
    {"an unpaired face comes first", true, {{2, 5, 3}, {6, 7, 1}, {10, 0, 1}}, CSceneMahjongEditor::kUnpairedTiles},
};

INSTANTIATE_TEST_SUITE_P(Checks, EditorSaveChecks, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

class EditorScene : public EditorScreenTest
{
  protected:
    void SetUp() override { OpenEditor(); }

    // The smallest layout used here that passes the save and play checks: an even number of tiles,
    // two gold ones, and a pair of suit 5. The two blanks need no partner.
    void PutPlayableLayout()
    {
        Put(2, 4, 0, 5, 3);
        Put(6, 4, 0, 5, 3);
        Put(10, 4, 0);
        Put(14, 4, 0);
    }
};

TEST_F(EditorScene, SavingOverAnExistingLevelAsksFirstAndNoKeepsTheFile)
{
    // This level is not made by the test. It has to be in the Resources folder already, which the
    // check for an empty text confirms, and it must come out unchanged.
    const std::string path = LevelFile(2, 5);
    const std::string before = ReadFile(path);
    ASSERT_FALSE(before.empty());
    PutPlayableLayout();
    TypeInto(CEditorPanel::kPackFieldTag, L"2");
    TypeInto(CEditorPanel::kLevelFieldTag, L"5");
    ClickWidget(Panel()->GetButton(CEditorPanel::kSaveButtonTag));
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogText(), L"Level 5 in pack 2 already exist. Rewrite it ?");
    AnswerDialog(false);
    EXPECT_EQ(ReadFile(path), before);
}

TEST_F(EditorScene, YesToTheOverwriteSavesWithEmptyStepsAsZero)
{
    const int pack = OwnPack();
    PutPlayableLayout();
    // Saving straight through the grid asks nothing. It leaves a file with four objects, so the
    // button below finds an existing level and asks.
    ASSERT_TRUE(Grid()->SaveLevel(pack, 1, 0, 0, 0));
    Put(18, 4, 0);
    Put(22, 4, 0);
    TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
    TypeInto(CEditorPanel::kLevelFieldTag, L"1");
    ClickWidget(Panel()->GetButton(CEditorPanel::kSaveButtonTag));
    ASSERT_TRUE(IsDialogShown());
    AnswerDialog(true);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(LevelFile(pack, 1).c_str()));
    const pugi::xml_node root = document.child("tiles");
    EXPECT_STREQ(root.attribute("min_step_task").value(), "0");
    EXPECT_STREQ(root.attribute("max_step_task").value(), "0");
    // The first save held four objects; six prove that the file was written anew after the answer.
    EXPECT_EQ(std::distance(root.children("object").begin(), root.children("object").end()), 6);
}

struct PlayKeyCase
{
    const char* name;
    bool tiles;
    const wchar_t* message;
};

class EditorPlayKeyChecks : public EditorScreenTest, public testing::WithParamInterface<PlayKeyCase>
{
};

// Both layouts are refused, so no test play may be requested. The pair of suit 5 is fine for
// saving but has no gold tile, which play demands.
TEST_P(EditorPlayKeyChecks, FThreeNamesWhatTheLayoutLacks)
{
    OpenEditor();
    if (GetParam().tiles)
    {
        Put(2, 4, 0, 5);
        Put(6, 4, 0, 5);
    }
    PressKey(CSceneMahjongEditor::kKeyF3);
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogText(), GetParam().message);
    EXPECT_FALSE(g_SceneMahjongEditor->IsTestPlayRequested());
}

const PlayKeyCase kPlayKeyCases[] = {
    {"empty grid", false, CSceneMahjongEditor::kNoTiles},
    {"no gold tile", true, CSceneMahjongEditor::kNoGoldTiles},
};

INSTANTIATE_TEST_SUITE_P(Layouts, EditorPlayKeyChecks, testing::ValuesIn(kPlayKeyCases),
                         [](const testing::TestParamInfo<PlayKeyCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// The test level itself is written by the end-to-end run, in a game folder of its own: the tests' Resources folder
// must never hold one.
TEST_F(EditorScene, AnEmptyPackFieldNamesTheTestLevel)
{
    // Both getters give -1 for an empty pack field, and that pair leads to temp.xml instead of a
    // numbered level.
    EXPECT_EQ(Panel()->GetPack(), -1);
    EXPECT_EQ(Panel()->GetLevel(), -1);
    const std::string path = CEditorGrid::LevelFilePath(Panel()->GetPack(), Panel()->GetLevel());
    EXPECT_EQ(path, application.GetSystemInfo().GetResourcesPathUtf8() + "xml/levels/temp.xml");
}

struct TestPlayCase
{
    const char* name;
    bool yes;
};

class EditorTestPlay : public EditorScreenTest, public testing::WithParamInterface<TestPlayCase>
{
};

// The level is saved before the question appears, so the file can be read while the dialog is
// still open. Either answer starts the game; it only decides whether the game is relaxed.
TEST_P(EditorTestPlay, FThreeSavesThenPlaysTheLayoutRelaxedOnYes)
{
    OpenEditor();
    const int pack = OwnPack();
    TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
    TypeInto(CEditorPanel::kLevelFieldTag, L"1");
    Put(2, 4, 0, 5, 3);
    Put(6, 4, 0, 5, 3);
    Put(10, 4, 0);
    Put(14, 4, 0);
    PressKey(CSceneMahjongEditor::kKeyF3);
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogTitle(), L"Choose!");
    EXPECT_EQ(DialogText(), L"Do you want play with relax mode?");
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(LevelFile(pack, 1).c_str())) << "saved before the question";
    AnswerDialog(GetParam().yes);
    // The scene changes on a later frame, not inside the answer. Afterwards the editor is gone, so
    // its grid and panel must not be used any more.
    Frames(2);
    auto* game = dynamic_cast<CSceneMahjong*>(g_MainScenesManager->GetCurrentScene());
    // Also fails if the current scene is of another class, since dynamic_cast then gives null.
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->IsRelaxed(), GetParam().yes);
    EXPECT_EQ(game->GetPack(), pack);
    EXPECT_EQ(game->GetLevel(), 1);
    EXPECT_EQ(game->GetTiles().size(), 4u);
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
    // What the editor wrote on the disk (a pack would hold it as it was).
    EXPECT_TRUE(game->ReadsWrittenLevels());
}

const TestPlayCase kTestPlayCases[] = {{"yes relaxed", true}, {"no normal", false}};

INSTANTIATE_TEST_SUITE_P(Answers, EditorTestPlay, testing::ValuesIn(kTestPlayCases),
                         [](const testing::TestParamInfo<TestPlayCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(EditorScene, PlayAndCheckKeysSaveOnlyRealTilesWhileALineIsPreviewed)
{
    const int pack = OwnPack();
    TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
    TypeInto(CEditorPanel::kLevelFieldTag, L"2");
    PutPlayableLayout();
    ClickCell(2, 10);
    // The last tile clicked is the line's anchor. From column 6 to the cursor at 14 the ghosts
    // stand at 8, 10 and 12.
    ClickCell(6, 10);
    HoldShift();
    PointAt(14, 10);
    ASSERT_EQ(Grid()->GetLineGhosts().size(), 3u);
    // Four tiles of the layout, two clicked ones and three ghosts. If ghosts were counted by the
    // checks, nine would be refused as odd; the file must hold the six real tiles.
    ASSERT_EQ(Grid()->GetTileCount(), 9) << "the ghosts make the count odd";
    PressKey(CSceneMahjongEditor::kKeyF6);
    EXPECT_FALSE(IsDialogShown());
    pugi::xml_document document;
    ASSERT_TRUE(document.load_file(LevelFile(pack, 2).c_str()));
    EXPECT_EQ(std::distance(document.child("tiles").children("object").begin(),
                            document.child("tiles").children("object").end()),
              6);
    ReleaseShift();
}

TEST_F(EditorScene, FFiveSavesAndDealsTheLayoutInASceneThatIsNeverShown)
{
    const int pack = OwnPack();
    TypeInto(CEditorPanel::kPackFieldTag, std::to_wstring(pack));
    TypeInto(CEditorPanel::kLevelFieldTag, L"3");
    PutPlayableLayout();
    // Kept to prove below that the very same editor is still current, not one opened anew.
    CSceneMahjongEditor* editor = g_SceneMahjongEditor;
    PressKey(CSceneMahjongEditor::kKeyF5);
    EXPECT_FALSE(IsDialogShown());
    EXPECT_TRUE(std::filesystem::exists(LevelFile(pack, 3)));
    // Gives a scene change the same two frames that it gets in the test play, so that a wrong
    // switch would show.
    Frames(2);
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), editor);
    EXPECT_EQ(g_SceneMahjong, nullptr) << "the dry run's scene is gone";
    EXPECT_EQ(Grid()->GetTileCount(), 4);
}

TEST_F(EditorScene, LoadAsksOnlyWhenTheGridHoldsTiles)
{
    TypeInto(CEditorPanel::kPackFieldTag, L"1");
    TypeInto(CEditorPanel::kLevelFieldTag, L"1");
    ClickWidget(Panel()->GetButton(CEditorPanel::kLoadButtonTag));
    EXPECT_FALSE(IsDialogShown());
    const int loaded = Grid()->GetTileCount();
    EXPECT_GT(loaded, 0);
    // One tile fewer makes the second load visible: the count can only return to its old value if
    // the level was really read again. The anchor is used because it is a tile sure to be on the
    // grid after a load.
    Grid()->RemoveTile(Grid()->GetAnchor()->GetCell().column, Grid()->GetAnchor()->GetCell().row,
                       Grid()->GetAnchor()->GetCell().floor);
    ClickWidget(Panel()->GetButton(CEditorPanel::kLoadButtonTag));
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogTitle(), L"Warning!");
    EXPECT_EQ(DialogText(), L"Current progress will be lost!");
    AnswerDialog(true);
    EXPECT_EQ(Grid()->GetTileCount(), loaded);
}

TEST_F(EditorScene, ClearAsksAndYesEmptiesTheGrid)
{
    PutPlayableLayout();
    ClickWidget(Panel()->GetButton(CEditorPanel::kClearButtonTag));
    ASSERT_TRUE(IsDialogShown());
    EXPECT_EQ(DialogText(), L"Are you sure to want clear grid?");
    AnswerDialog(true);
    EXPECT_EQ(Grid()->GetTileCount(), 0);
    // The panel's own counter is checked as well, since it has to follow the grid.
    EXPECT_EQ(Panel()->GetCounter(CEditorPanel::kGoldCountTag), 0);
}

// Type 3 is gold and type 1 plain. A placed tile takes the cursor's type at the moment of the
// click, so the first click adds no gold and the second adds one.
TEST_F(EditorScene, GoldThenPlainOnCursorAndPreviewAlike)
{
    PressKey(CSceneMahjongEditor::kKeyG);
    EXPECT_EQ(Grid()->GetCursor()->GetType(), 3);
    EXPECT_EQ(Panel()->GetPreviewTile()->GetType(), 3);
    EXPECT_EQ(Panel()->GetPreviewTile()->GetBoneImage()->GetTexturePath(), "images/game/tiles/1/bone_gold.png");
    PressKey(CSceneMahjongEditor::kKeyN);
    EXPECT_EQ(Grid()->GetCursor()->GetType(), 1);
    EXPECT_EQ(Panel()->GetPreviewTile()->GetType(), 1);
    ClickCell(4, 4);
    EXPECT_EQ(Grid()->GetGoldCount(), 0);
    PressKey(CSceneMahjongEditor::kKeyG);
    ClickCell(8, 4);
    EXPECT_EQ(Grid()->GetGoldCount(), 1);
}

struct PickCase
{
    const char* name;
    bool markPicker;
    float dx, dy; // from the picture's top-left corner; negative: off the picture
    int suit, type;
};

class EditorPickers : public EditorScreenTest, public testing::WithParamInterface<PickCase>
{
};

TEST_P(EditorPickers, AReleaseChoosesByItsCellAndClosesThePicker)
{
    OpenEditor();
    // A starting face other than 0 and unlike the picked ones tells the outcomes apart: 9
    // afterwards means the face was kept, 0 means it became a blank.
    g_SceneMahjongEditor->SetCursorSuit(9);
    const PickCase& c = GetParam();
    // The cast gives both branches of the conditional the same pointer type, that of the pickers'
    // common base.
    CEditorPickerWindow* picker = c.markPicker ? static_cast<CEditorPickerWindow*>(g_SceneMahjongEditor->GetMarkChooser())
                                               : g_SceneMahjongEditor->GetTileChooser();
    ClickWidget(c.markPicker ? Panel()->GetMarkPickerArea() : Panel()->GetPreviewTile());
    ASSERT_TRUE(picker->IsShown());
    // Brings the picture's corners up to date before the first one, the top left, is read.
    picker->GetPicture()->UpdateCornerQuad();
    const QEL::Vector corner = picker->GetPicture()->GetHitPolygon()[0];
    // The polygon's coordinates differ from those of Click by 683 and 384; the case's offset is
    // added after that shift.
    Click(corner.x + 683.0f + c.dx, corner.y + 384.0f + c.dy);
    EXPECT_FALSE(picker->IsShown());
    EXPECT_EQ(Grid()->GetCursor()->GetSuit(), c.suit);
    EXPECT_EQ(Panel()->GetPreviewTile()->GetSuit(), c.suit);
    EXPECT_EQ(Grid()->GetCursor()->GetType(), c.type);
}

// Offsets are built from the cell size plus a few pixels to land inside: 5 * 51 + 10 and 4 * 70 +
// 10 is column 5, row 4, hence suit 42. A type cell changes only the type. A release outside
// differs between the pickers: the tile picker makes a blank, the mark picker changes nothing.
const PickCase kPickCases[] = {
    {"outside the faces makes a blank", false, -40.0f, 10.0f, 0, 1},
    {"first face", false, 10.0f, 10.0f, 1, 1},
    {"suit 42", false, 5 * 51 + 10.0f, 4 * 70 + 10.0f, 42, 1},
    {"type 2 keeps the face", false, 7 * 51 + 10.0f, 4 * 70 + 10.0f, 9, 2},
    {"gold type", false, 8 * 51 + 10.0f, 4 * 70 + 10.0f, 9, 3},
    {"mark 44", true, 10.0f, 10.0f, 44, 1},
    {"mark 49", true, 140.0f, 130.0f, 49, 1},
    {"outside the marks keeps the face", true, -40.0f, 10.0f, 9, 1},
};

INSTANTIATE_TEST_SUITE_P(Cells, EditorPickers, testing::ValuesIn(kPickCases),
                         [](const testing::TestParamInfo<PickCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(EditorScene, FieldsTakeFourDigitsAndTheDistanceStopsAtFiveHundred)
{
    TypeInto(CEditorPanel::kDistanceFieldTag, L"750");
    // The field's text is corrected too, not just the number read from it.
    EXPECT_EQ(Panel()->GetField(CEditorPanel::kDistanceFieldTag)->GetText(), L"500");
    EXPECT_EQ(Panel()->GetDistance(), 500);
    TypeInto(CEditorPanel::kMinStepsFieldTag, L"1a2-3 45");
    // Characters that are not digits are dropped before the length is limited: 1, 2, 3, 4, 5
    // remain and the fifth digit is cut.
    EXPECT_EQ(Panel()->GetField(CEditorPanel::kMinStepsFieldTag)->GetText(), L"1234");
    EXPECT_EQ(Panel()->GetMinSteps(), 1234);
    EXPECT_EQ(Panel()->GetMaxSteps(), 0) << "an empty step field reads 0";
    EXPECT_EQ(Panel()->GetPack(), -1);
    EXPECT_EQ(Panel()->GetLevel(), -1) << "no pack, no level";
    TypeInto(CEditorPanel::kPackFieldTag, L"3");
    EXPECT_EQ(Panel()->GetLevel(), 0) << "a pack without a level";
}

class EditorFromPlay : public EditorScreenTest
{
  protected:
    // Starts pack 1, level 1 and returns the scene once it is ready to take keys. Both windows are
    // hidden and given time to close before the caller presses one.
    CSceneMahjong* OpenLevelOne()
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        scene->LoadLevel(1, 1, false);
        g_MainScenesManager->SetScene(scene);
        // The goals window and the tutorial's offer open once the tiles have flown in (floor after floor) and,
        // modal, would take the key.
        RunFor(4.0);
        CNormalGoalsWindow::GetInstance()->Hide();
        CConfirmWindow::GetInstance()->Hide();
        RunFor(0.4);
        return scene;
    }
};

TEST_F(EditorFromPlay, FThreeOpensTheEditorOnTheLevelWithTheDeveloperSwitch)
{
    // Set before the level is opened, so the switch is on during the whole life of the game scene.
    SetConfigValue("cheats", "bool", "true");
    // The count is taken now, because the game scene is replaced once the editor opens.
    const size_t tiles = OpenLevelOne()->GetTiles().size();
    Key(CSceneMahjongEditor::kKeyF3);
    ASSERT_NE(g_SceneMahjongEditor, nullptr);
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), g_SceneMahjongEditor);
    EXPECT_EQ(size_t(Grid()->GetTileCount()), tiles);
    EXPECT_EQ(Panel()->GetPack(), 1);
    EXPECT_EQ(Panel()->GetLevel(), 1);
}

TEST_F(EditorFromPlay, FThreeDoesNothingWithoutTheDeveloperSwitch)
{
    CSceneMahjong* scene = OpenLevelOne();
    Key(CSceneMahjongEditor::kKeyF3);
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
    // Comparing the pointers shows that the same game goes on, not merely that no editor exists.
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), scene);
}
} // namespace
