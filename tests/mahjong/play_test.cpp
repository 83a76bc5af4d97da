/*
 * Plays levels through a real scene and checks the rules, the counters, the profile and the
 * windows that follow. FreeTiles and its kin write a MahjongLevel, Open loads it into a scene and
 * waits until the tiles have landed, and Take removes a pair and ends its flight, after which the
 * scene has already decided on a win, a dead end or further play. A restart or a next level makes
 * a new scene, so g_SceneMahjong is read again after it. The windows are shared by all scenes,
 * which is why some tests wait longer to see that no choice is carried out twice. The step counter
 * and the dead-end choice are tested as plain functions.
 */
#include "MahjongScreen.h"

#include "mahjong/CMahjongWinWindow.h"
#include "mahjong/CNormalGoalsWindow.h"
#include "mahjong/CNormalWinWindow.h"
#include "mahjong/CPauseWindow.h"
#include "mahjong/CRelaxedGoalsWindow.h"
#include "mahjong/CRelaxedWinWindow.h"
#include "mahjong/MahjongScore.h"

#include "shell/GameHooks.h"
#include "shell/comics/CComics.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/scenes/CSceneTitle.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/CCreditsWindow.h"
#include "shell/windows/CSelectLevelWindow.h"
#include "shell/windows/CTrophyWindow.h"

#include "support/TestNames.h"
#include "support/TrophiesEarned.h"

#include "CImageWidget.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cmath>

#include <string>
#include <utility>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;

// Rows of free tiles four half-cells apart on floor 0, two half-cells between rows; suits and types by tile.
MahjongLevel FreeTiles(const std::vector<int>& suits, const std::vector<int>& types = {}, int minSteps = 40,
                       int maxSteps = 60)
{
    std::vector<LevelTile> tiles;
    for (size_t i = 0; i < suits.size(); ++i)
    {
        LevelTile tile;
        // Eight tiles make a row: i = 9 gives column (9 % 8) * 4 = 4 and row (9 / 8) * 2 = 2. The
        // gap between columns keeps a tile from being held at its sides.
        tile.cell = {static_cast<int>(i % 8) * 4, static_cast<int>(i / 8) * 2, 0};
        tile.suit = suits[i];
        // A short type list is filled up with plain tiles (type 1), so {3, 3} makes just the first
        // two tiles gold.
        tile.type = i < types.size() ? types[i] : 1;
        tiles.push_back(tile);
    }
    return qeltest::LevelOfTiles(std::move(tiles), minSteps, maxSteps);
}

std::wstring TextOf(QEL::veltrum::ui::CBaseWidget* window, int tag)
{
    // A missing window, an unknown tag and a widget that is no text all give the same marker text,
    // so a comparison fails with something readable instead of following a null pointer.
    auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(window ? window->GetChildByTag(tag, true) : nullptr);
    return text ? text->GetText() : L"<no text>";
}

class MahjongPlayTest : public MahjongScreenTest
{
  protected:
    void SetUp() override
    {
        MahjongScreenTest::SetUp();
        // Made after the base set-up, which has to have the application running first. A player of
        // another class would leave null here, which Trophy reports as -1.
        m_Player = dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer());
    }
    // The scene with that level at pack and level, made current; the fade has run and the goals are closed.
    CSceneMahjong* Open(const MahjongLevel& level, bool relaxed = false, int pack = 1, int levelNumber = 5,
                        bool closeGoals = true)
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        // The level is handed over ready-made, so pack and level number serve only for what
        // depends on them: captions, stars and the level that follows. Loading comes before the
        // scene is made current.
        scene->LoadLevel(pack, levelNumber, relaxed, level);
        g_MainScenesManager->SetScene(scene);
        RunFor(0.5);
        // The goals open once the tiles have landed.
        FinishAnimations();
        if (closeGoals)
        {
            HideGoals();
            RunFor(0.3);
            FinishAnimations();
        }
        return scene;
    }
    static void HideGoals()
    {
        // Hides both windows, so the caller need not know which of them the mode has opened.
        CNormalGoalsWindow::GetInstance()->Hide();
        CRelaxedGoalsWindow::GetInstance()->Hide();
    }
    // Both tiles selected in turn; the pair's flight is ended at once.
    void Take(CSceneMahjong* scene, int first, int second)
    {
        // The indices follow the order in which the level lists its tiles. The two must be free
        // and match, or the second call merely moves the selection. When this returns the flight
        // is over and the scene has made its decision, so windows and counters can be read at
        // once.
        scene->SelectTile(scene->GetTiles()[size_t(first)]);
        scene->SelectTile(scene->GetTiles()[size_t(second)]);
        Frames();
        FinishAnimations();
    }
    // A free pair of plain tiles, whatever the deal gave them.
    static std::pair<int, int> PlainPair(CSceneMahjong* scene)
    {
        // Gives the first pair in list order with both tiles in play, unblocked and not gold, or
        // -1 and -1 when there is none. Leaving gold alone matters in normal play, where taking
        // the last gold tile wins the level and would end a longer test early.
        const std::vector<CGameTile*>& tiles = scene->GetTiles();
        for (size_t i = 0; i < tiles.size(); ++i)
            for (size_t j = i + 1; j < tiles.size(); ++j)
                if (tiles[i]->IsInPlay() && tiles[j]->IsInPlay() && !tiles[i]->IsBlocked() &&
                    !tiles[j]->IsBlocked() && tiles[i]->GetType() != 3 && tiles[j]->GetType() != 3 &&
                    PairRule(tiles[i]->GetSuit(), tiles[j]->GetSuit()))
                    return {int(i), int(j)};
        return {-1, -1};
    }
    int Trophy(const std::string& id) const
    {
        // Gives -1 for a trophy the profile does not know and 0 for one not yet advanced, so a
        // misspelt id cannot pass for an unearned trophy.
        const TrophyRecord* record = m_Player ? m_Player->FindTrophy(id) : nullptr;
        return record ? record->count : -1;
    }
    CMahjongPlayer* m_Player = nullptr;
};

TEST_F(MahjongPlayTest, SelectionMovesToANonMatchingTileStaysOnItselfAndEmptySpaceClearsIt)
{
    // Tiles 0 and 1 are a 5 and a 9, which do not match, so the second click has to move the
    // selection. Their partners stay untouched, and the step count must still be 0 at the end.
    CSceneMahjong* scene = Open(FreeTiles({5, 9, 5, 9}, {3, 3}));
    CGameTile* first = scene->GetTiles()[0];
    CGameTile* other = scene->GetTiles()[1];
    ClickWidget(first);
    EXPECT_EQ(scene->GetSelected(), 0);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_TRUE(IsPlaying("tile_select"));
    ClickWidget(other);
    EXPECT_EQ(scene->GetSelected(), 1);
    EXPECT_FALSE(first->IsSelected());
    EXPECT_FALSE(first->GetActiveLightImage()->IsVisible());
    EXPECT_TRUE(other->GetActiveLightImage()->IsVisible());
    ClickWidget(other);
    EXPECT_EQ(scene->GetSelected(), 1);
    EXPECT_TRUE(other->IsSelected());
    // A point of the screen away from the tiles.
    Click(40.0f, 700.0f);
    EXPECT_EQ(scene->GetSelected(), -1);
    EXPECT_FALSE(other->IsSelected());
    EXPECT_EQ(scene->GetSteps(), 0);
}

TEST_F(MahjongPlayTest, APairCountsAStepTheGoldAndThePairTrophies)
{
    // Four of the six tiles are gold. The first pair takes two of them, hence 2/4, and the last
    // pair keeps the level going after the marks have been taken.
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 44, 47, 9, 9}, {3, 3, 1, 1, 3, 3}));
    Take(scene, 0, 1);
    EXPECT_EQ(scene->GetSteps(), 1);
    EXPECT_EQ(scene->GetGoldRemoved(), 2);
    EXPECT_EQ(scene->GetGoldCounterText()->GetText(), L"2/4");
    EXPECT_EQ(scene->GetStepCounterText()->GetText(), L"1/40");
    for (CGameTile* tile : {scene->GetTiles()[0], scene->GetTiles()[1]})
    {
        EXPECT_TRUE(tile->IsRemoved());
        EXPECT_TRUE(tile->IsTaken());
        EXPECT_FALSE(tile->IsVisible());
        // The board cell must be emptied as well as the tile hidden, since the board decides which
        // neighbours are free.
        EXPECT_EQ(scene->GetBoard().At(tile->GetCell().column, tile->GetCell().row, 0), kNoTile);
    }
    EXPECT_TRUE(IsPlaying("tile_take"));
    for (const char* id : {"trophy_10", "trophy_11", "trophy_12"})
        EXPECT_EQ(Trophy(id), 1) << id;
    // These three count pairs of marks only: the 5s leave them at 0, and 44 with 47 brings them to
    // 1, while the first three count both pairs.
    for (const char* id : {"trophy_16", "trophy_17", "trophy_18"})
        EXPECT_EQ(Trophy(id), 0) << id;
    Take(scene, 2, 3);
    for (const char* id : {"trophy_10", "trophy_11", "trophy_12"})
        EXPECT_EQ(Trophy(id), 2) << id;
    for (const char* id : {"trophy_16", "trophy_17", "trophy_18"})
        EXPECT_EQ(Trophy(id), 1) << id;
    EXPECT_FALSE(scene->IsFinished());
}

// Every trophy of the shipped list is earned by what a player does: the moves are made through the scene, and only
// what they advanced on the profile is advanced further (a move the game stopped counting earns nothing).
TEST_F(MahjongPlayTest, EveryShippedTrophyIsEarnedByThePlayersOwnMoves)
{
    ASSERT_NE(m_Player, nullptr);
    ASSERT_GT(m_Player->GetTrophies(m_Player->GetCurrentMode()).size(), 10u) << "the shipped list";
    // A plain pair, a pair of marked tiles, and plain pairs enough for a shuffle after them.
    std::vector<int> suits{5, 5, 44, 47}, types{3, 3, 1, 1};
    for (int i = 0; i < 16; ++i)
    {
        // Sixteen tiles with the faces 6 to 13, two of each.
        suits.push_back(6 + i / 2);
        types.push_back(1);
    }
    CSceneMahjong* scene = Open(FreeTiles(suits, types));
    // The shuffle deals the faces again: the tiles of a pair are found by their faces when it is taken.
    const auto takeFaces = [&](int first, int second) {
        const std::vector<CGameTile*>& tiles = scene->GetTiles();
        const auto tileOf = [&](int suit, int besides) {
            for (size_t i = 0; i < tiles.size(); ++i)
                if (int(i) != besides && tiles[i]->IsInPlay() && tiles[i]->GetSuit() == suit)
                    return int(i);
            return -1;
        };
        // The first tile is left out of the second search; otherwise the two 5s would both be
        // found as the same tile. The check below also ends the move when one of the faces is no
        // longer in play.
        const int a = tileOf(first, -1), b = tileOf(second, a);
        ASSERT_TRUE(a >= 0 && b >= 0) << "faces " << first << " and " << second;
        Take(scene, a, b);
    };
    const std::vector<qeltest::GameMove> moves{{"a shuffle", [&] { ClickWidget(scene->GetShuffleButton()); }},
                                               {"a pair taken", [&] { takeFaces(5, 5); }},
                                               {"a pair of marked tiles taken", [&] { takeFaces(44, 47); }}};
    EXPECT_EQ(qeltest::TrophiesNotEarned(*m_Player, moves), "");
}

struct StepCase
{
    int steps;
    std::wstring text;
    std::string image;
    int stars;
};

class StepCounterTable : public testing::TestWithParam<StepCase>
{
};

TEST_P(StepCounterTable, ShowsTheGoalInReachAndTheStarsItGives)
{
    const StepCase& c = GetParam();
    // Both goals are passed in directly, 40 steps for three stars and 60 for two, so no scene is
    // needed.
    const StepCounterLook look = LookOfStepCounter(c.steps, 40, 60);
    EXPECT_EQ(look.text, c.text);
    EXPECT_EQ(look.imageKey, c.image);
    EXPECT_EQ(StarsForSteps(c.steps, 40, 60, false), c.stars);
    // The last argument is the relaxed mode, in which the count does not matter: even 61 steps
    // give three stars.
    EXPECT_EQ(StarsForSteps(c.steps, 40, 60, true), 3);
}

// The rows stand on both sides of each limit. A goal still counts when it is met exactly: 40 is
// gold and 41 silver, 60 is silver and 61 bronze. Past the second goal there is nothing left to
// reach, so the text is the bare number.
INSTANTIATE_TEST_SUITE_P(Targets40And60, StepCounterTable,
                         testing::Values(StepCase{0, L"0/40", "steps_counter_gold", 3},
                                         StepCase{40, L"40/40", "steps_counter_gold", 3},
                                         StepCase{41, L"41/60", "steps_counter_silver", 2},
                                         StepCase{60, L"60/60", "steps_counter_silver", 2},
                                         StepCase{61, L"61", "steps_counter_bronze", 1}),
                         [](const testing::TestParamInfo<StepCase>& info) {
                             return qeltest::CaseName(info.index, std::to_string(info.param.steps) + " steps");
                         });

TEST(DeadEndRule, FewerThanTwoFreeTilesIsADeadlockElseTheChargeDecides)
{
    // The arguments are the free tiles, the charge and the charge needed. The free tiles are
    // looked at first: with one of them even a full charge of 10 is a deadlock. From two on, a
    // charge equal to the need or above it offers the shuffle, and 9 of 10 refuses it.
    EXPECT_EQ(ChooseDeadEnd(0, 10, 10), DeadEnd::Deadlock);
    EXPECT_EQ(ChooseDeadEnd(1, 10, 10), DeadEnd::Deadlock);
    EXPECT_EQ(ChooseDeadEnd(2, 10, 10), DeadEnd::Shuffle);
    EXPECT_EQ(ChooseDeadEnd(5, 11, 10), DeadEnd::Shuffle);
    EXPECT_EQ(ChooseDeadEnd(5, 9, 10), DeadEnd::ShuffleRefused);
    EXPECT_EQ(ChooseDeadEnd(3, 0, 0), DeadEnd::Shuffle) << "relaxed: always charged";
}

TEST_F(MahjongPlayTest, TheShuffleIsChargedAtStartEmptiedByAShuffleAndReadyAgainAfterTenPairs)
{
    std::vector<int> suits, types;
    for (int i = 0; i < 24; ++i)
    {
        // Two tiles each of the faces 1 to 12. The last two are gold and are left alone, so the
        // level is not won while ten plain pairs are taken out of the other 22 tiles.
        suits.push_back(1 + i / 2);
        types.push_back(i >= 22 ? 3 : 1);
    }
    CSceneMahjong* scene = Open(FreeTiles(suits, types));
    EXPECT_EQ(scene->GetShuffleCharge(), 10);
    EXPECT_EQ(scene->GetShuffleNeed(), 10);
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    EXPECT_FALSE(scene->GetShuffleChargeBar()->IsVisible());

    ClickWidget(scene->GetShuffleButton());
    EXPECT_EQ(scene->GetShuffleCharge(), 0);
    EXPECT_FALSE(scene->GetShuffleButton()->IsVisible());
    EXPECT_TRUE(scene->GetShuffleChargeBar()->IsVisible());
    EXPECT_EQ(Trophy("trophy_13"), 1);
    // The faces left were dealt again, pair by pair.
    std::vector<int> dealt;
    for (CGameTile* tile : scene->GetTiles())
        dealt.push_back(tile->GetSuit());
    // Sorted on both sides, because a shuffle may move the faces but must neither lose nor add
    // one.
    std::sort(dealt.begin(), dealt.end());
    std::vector<int> written = suits;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(dealt, written);

    for (int pair = 1; pair <= 10; ++pair)
    {
        // Silenced in each round, so the sound looked for after the loop can come only from the
        // tenth pair.
        StopSounds();
        // Looked up anew in each round, since the shuffle has moved the faces and the pair before
        // is gone.
        const auto [a, b] = PlainPair(scene);
        ASSERT_GE(a, 0) << pair;
        Take(scene, a, b);
        EXPECT_EQ(scene->GetShuffleCharge(), pair);
        EXPECT_EQ(scene->GetShuffleButton()->IsVisible(), pair == 10) << pair;
    }
    EXPECT_TRUE(IsPlaying("shuffle_ready"));
    EXPECT_FALSE(scene->GetShuffleChargeBar()->IsVisible());
}

TEST_F(MahjongPlayTest, RelaxedPlayAlwaysOffersTheShuffle)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}), true);
    // With a need of 0 the empty charge after a shuffle is still enough, so the button stays and
    // the bar has nothing to show.
    EXPECT_EQ(scene->GetShuffleNeed(), 0);
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    scene->Shuffle();
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    EXPECT_FALSE(scene->GetShuffleChargeBar()->IsVisible());
}

// A pair to take, then what is left: a 5 on a gold 5 (one free tile), or four free faces without a partner.
MahjongLevel DeadEndLevel(bool oneFreeTile)
{
    // The pair of 7s is the one that can be taken. A gold tile among the rest keeps that pair from
    // winning the level, as it would on a board without gold.
    MahjongLevel level = FreeTiles({7, 7});
    if (oneFreeTile)
    {
        // The braces hold cell, type and suit in that order. The two 5s would match, but the upper
        // lies on the lower, so they are never free at the same time and one free tile is left.
        level.tiles.push_back({{0, 8, 0}, 3, 5});
        level.tiles.push_back({{0, 8, 1}, 1, 5});
    }
    else
        for (int i = 0; i < 4; ++i)
            level.tiles.push_back({{i * 4, 8, 0}, i == 0 ? 3 : 1, 11 + i});
    return level;
}

TEST_F(MahjongPlayTest, OneFreeTileLeftIsADeadlockWhoseButtonRestartsTheLevel)
{
    CSceneMahjong* scene = Open(DeadEndLevel(true));
    Take(scene, 0, 1);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetParent(), scene);
    EXPECT_EQ(dialog->GetMode(), 0);
    EXPECT_EQ(TextOf(dialog, CConfirmWindow::kTitleText), L"No way forward");
    EXPECT_TRUE(IsPlaying("error"));
    // Lets the dialog finish opening before its button is clicked.
    RunFor(0.3);
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    // Long enough for the dialog to close and for the new scene to take over.
    RunFor(0.7);
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_EQ(g_SceneMahjong->GetPack(), 1);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 5);
}

TEST_F(MahjongPlayTest, EscOnADeadEndDialogLeadsOnAsItsButtonDoes)
{
    CSceneMahjong* scene = Open(DeadEndLevel(true));
    Take(scene, 0, 1);
    ASSERT_TRUE(CConfirmWindow::GetInstance()->IsShown());
    RunFor(0.3);
    Key(27);
    // The same wait as after the button in the test before, since Esc has to bring about the same
    // restart.
    RunFor(0.7);
    EXPECT_NE(g_SceneMahjong, scene) << "the level restarted";
}

TEST_F(MahjongPlayTest, ACharged_ShuffleIsOfferedAtADeadEndAndItsButtonShuffles)
{
    CSceneMahjong* scene = Open(DeadEndLevel(false));
    // Leaves the faces 11 to 14, all free and without a match. The charge is full from the start,
    // so the shuffle can be offered.
    Take(scene, 0, 1);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(TextOf(dialog, CConfirmWindow::kTitleText), L"No pairs left");
    EXPECT_EQ(TextOf(dialog, CConfirmWindow::kBodyText), L"No free pair is left. The tiles will be shuffled.");
    // A second decision while the dialog is up asks nothing more.
    StopSounds();
    scene->DecideAfterRemoval(false);
    EXPECT_FALSE(IsPlaying("error"));
    RunFor(0.3);
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(0.3);
    EXPECT_EQ(g_SceneMahjong, scene);
    // The button has run the shuffle in the same scene and used up the charge, and the trophy
    // count shows that it ran once.
    EXPECT_EQ(scene->GetShuffleCharge(), 0);
    EXPECT_EQ(Trophy("trophy_13"), 1);
}

TEST_F(MahjongPlayTest, AnUnchargedDeadEndRefusesTheShuffleAndRestarts)
{
    // Marks keep their faces through a shuffle: two without partners stay free after the 7s go.
    CSceneMahjong* scene = Open(FreeTiles({7, 7, 44, 45}, {1, 1, 3}));
    // Uses up the charge the level starts with. The one pair taken afterwards brings it to 1, far
    // below the 10 needed.
    scene->Shuffle();
    FinishAnimations();
    // The two 7s are the only faces to deal again, so they must come back to the same two tiles.
    // Take relies on that.
    ASSERT_EQ(scene->GetTiles()[0]->GetSuit(), 7);
    Take(scene, 0, 1);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(scene->GetShuffleCharge(), 1);
    EXPECT_EQ(TextOf(dialog, CConfirmWindow::kBodyText),
              L"No free pair is left and the shuffle is not charged: the level starts again.");
    RunFor(0.3);
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(0.7);
    EXPECT_NE(g_SceneMahjong, scene);
}

TEST_F(MahjongPlayTest, RelaxedPlayIsWonOnlyWhenTheBoardIsEmptyWithThreeStars)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}, {3, 3}), true);
    Take(scene, 0, 1);
    // The gold is gone after the first pair, which would win a normal level. Relaxed play goes on
    // until the last two tiles are taken.
    EXPECT_FALSE(scene->IsFinished());
    Take(scene, 2, 3);
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(scene->GetStars(), 3);
    EXPECT_TRUE(CRelaxedWinWindow::GetInstance()->IsShown());
    EXPECT_FALSE(CNormalWinWindow::GetInstance()->IsShown());
    // Pack 1, level 5 is stored under 5, as the profile counts levels across the packs.
    EXPECT_EQ(m_Player->GetLevelStars(5), 3);
}

TEST_F(MahjongPlayTest, ANormalLevelWithoutGoldIsWonByItsFirstPairAndASecondDecisionWinsNothing)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}));
    Take(scene, 0, 1);
    // No gold on the board means that none is left to take, so the decision after the first pair
    // is already a win. One step is well within 40, hence three stars.
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(scene->GetStars(), 3);
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    // The board takes no more clicks once the level is won.
    EXPECT_FALSE(scene->GetTilesContainer()->IsCatchTouch());
    EXPECT_EQ(m_Player->GetLevelStars(5), 3);
    // The window closed by another way; a late flight's decision must not bring it back.
    win->Hide();
    RunFor(0.3);
    scene->DecideAfterRemoval(false);
    EXPECT_FALSE(win->IsShown());
}

struct RecordCase
{
    const char* name;
    int pack, level;
    int index;
};

class StarRecordTable : public MahjongPlayTest, public testing::WithParamInterface<RecordCase>
{
};

// Neither the editor's test level nor a level numbered 0 is one of the packs' levels: no stars, no pack trophy.
TEST_P(StarRecordTable, RecordsNothingOutsideThePacksLevels)
{
    const RecordCase& c = GetParam();
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}), false, c.pack, c.level);
    Take(scene, 0, 1);
    ASSERT_TRUE(scene->IsFinished());
    // All numbers from 0 to 40 are looked at, because a simple sum would hit another level: pack
    // 2, level 0 comes to 20 + 0 = 20, the last of pack 1, and pack 1, level 21 comes to 21, the
    // first of pack 2.
    for (int index = 0; index <= 40; ++index)
        EXPECT_EQ(m_Player->GetLevelStars(index), 0) << index;
    EXPECT_EQ(Trophy("trophy_4"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, StarRecordTable,
                         testing::Values(RecordCase{"test level", -1, -1, 0}, RecordCase{"pack 2 level 0", 2, 0, 20},
                                         RecordCase{"pack 1 level 21", 1, 21, 21}),
                         [](const testing::TestParamInfo<RecordCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(MahjongPlayTest, TheDeveloperWinKeyGivesThreeStarsWithTilesLeft)
{
    SetConfigValue("cheats", "bool", "true");
    // Both step goals are 0, so the single step taken below is over them and would be worth one
    // star. The three stars can come only from the key.
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}, {3, 3}, 0, 0), false, 2, 4);
    Take(scene, 2, 3);
    // 85 is the code of the U key. The test switches the cheats setting on before it uses the key.
    Key(85);
    FinishAnimations();
    EXPECT_TRUE(scene->IsFinished());
    EXPECT_EQ(scene->GetStars(), 3);
    // Pack 2, level 4 is number 20 + 4 = 24.
    EXPECT_EQ(m_Player->GetLevelStars(24), 3);
    EXPECT_TRUE(CNormalWinWindow::GetInstance()->IsShown());
}

TEST_F(MahjongPlayTest, TheLevelAfterTheTwentiethIsTheNextPacksFirst)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5}), false, 2, 20);
    scene->NextLevel();
    RunFor(0.5);
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_EQ(g_SceneMahjong->GetPack(), 3);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 1);
}

TEST_F(MahjongPlayTest, AfterTheLastLevelTheFinalComicsShowsThenTheCreditsThenTheTitle)
{
    // With 40 levels in all, level 20 of pack 2 is number 40, the last one. In the test before,
    // the same level leads on to pack 3.
    SetConfigValue("levels_count", "int", "40");
    CSceneMahjong* scene = Open(FreeTiles({5, 5}), false, 2, 20);
    scene->NextLevel();
    RunFor(0.5);
    // No new scene follows: the comics is added to this one, so it is looked for among the scene's
    // children.
    ASSERT_EQ(g_SceneMahjong, scene);
    CComics* comics = nullptr;
    for (QEL::veltrum::ui::CBaseWidget* child : scene->GetChildren())
        if (auto* found = dynamic_cast<CComics*>(child))
            comics = found;
    ASSERT_NE(comics, nullptr);
    RunFor(1.5);
    EXPECT_TRUE(comics->IsVisible());
    EXPECT_EQ(comics->GetColor().GetA(), 255u) << "the comics faded in over the level";
    // Last in the list of children, so no other part of the scene comes after it.
    EXPECT_EQ(scene->GetChildren().back(), comics);
    ASSERT_TRUE(Screenshot("mahjong_final_comics"));
    // What the player sees: the comics' page in the middle of the screen, not the black of the curtain.
    ReadBack();
    // The mask drops the alpha byte and keeps the colour, where 0 is black.
    EXPECT_NE(PixelAt(683, 300) & 0xFFFFFFu, 0u);
    ClickWidget(comics->GetCloseButton());
    RunFor(1.0);
    CCreditsWindow* credits = CCreditsWindow::GetInstance();
    ASSERT_TRUE(credits->IsShown());
    EXPECT_EQ(credits->GetParent(), scene);
    RunFor(2.0);
    ASSERT_TRUE(Screenshot("mahjong_final_credits"));
    // The widget with tag 400 closes the credits, and the title follows.
    ClickWidget(credits->GetChildByTag(400, true));
    RunFor(1.0);
    EXPECT_NE(dynamic_cast<CSceneTitle*>(g_MainScenesManager->GetCurrentScene()), nullptr);
    RunFor(1.0);
    ASSERT_TRUE(Screenshot("mahjong_final_title"));
}

// The editor's test play reads what the editor wrote on the disk; so do the scenes of its restarts and next levels.
TEST_F(MahjongPlayTest, TheEditorsTestPlayPassesItsReadingOnToTheNextScene)
{
    // Both values are tried, so a new scene that merely starts with one fixed setting fails in one
    // of the rounds.
    for (bool written : {false, true})
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        // Set before the load, because it decides where LoadLevel reads the level from.
        scene->SetReadsWrittenLevels(written);
        scene->LoadLevel(1, 3, false);
        g_MainScenesManager->SetScene(scene);
        CloseGoals();
        RunFor(0.4);
        scene->RestartLevel();
        RunFor(0.7);
        ASSERT_NE(g_SceneMahjong, scene);
        EXPECT_EQ(g_SceneMahjong->ReadsWrittenLevels(), written);
        EXPECT_FALSE(g_SceneMahjong->GetTiles().empty());
    }
}

TEST_F(MahjongPlayTest, AReplayAndARestartLoadTheLevelOnce)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5}), false, 1, 3);
    Take(scene, 0, 1);
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    RunFor(0.3);
    ClickWidget(win->GetChildByTag(CMahjongWinWindow::kReplayButton, true));
    RunFor(0.7);
    CSceneMahjong* replayed = g_SceneMahjong;
    ASSERT_NE(replayed, scene);
    EXPECT_EQ(replayed->GetLevel(), 3);
    // The choice has to be cleared once it is acted on, since the window is shared with the new
    // scene and would otherwise carry it along.
    EXPECT_EQ(win->GetChoice(), 0);
    // Another second on the clock gives a second replay time to show itself as a further change of
    // scene.
    RunFor(1.0);
    EXPECT_EQ(g_SceneMahjong, replayed) << "the replay ran again";
    EXPECT_FALSE(replayed->IsLoadRequested());
    // A restart (the pause window's) hides no window that is not shown, so nothing acts twice.
    HideGoals();
    replayed->RestartLevel();
    RunFor(0.7);
    CSceneMahjong* restarted = g_SceneMahjong;
    ASSERT_NE(restarted, replayed);
    EXPECT_EQ(restarted->GetLevel(), 3);
    RunFor(1.0);
    EXPECT_EQ(g_SceneMahjong, restarted);
}

TEST_F(MahjongPlayTest, TheHintShowsAPairAfterTenIdleSecondsAndASelectionHidesIt)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 9, 5, 8}, {3}));
    // Shortens the wait for the hint from its ten seconds to half a second. Clearing the selection
    // on the next line starts the idle time from here.
    scene->SetHintDelay(0.5f);
    scene->SelectTile(nullptr);
    RunFor(0.4);
    ASSERT_FALSE(scene->GetHintMarker()->IsActive());
    // A still board's loop sleeps until the glow is due, and while it blinks until its next step.
    EXPECT_NEAR(application.GetPassWantedWithin(), 0.5 - scene->GetHintTimer(), 1e-6);
    // About 0.4 of the 0.5 s have passed, so some 0.1 s remain. The small margin allows for time
    // that does not fall exactly on a pass.
    EXPECT_LT(application.GetPassWantedWithin(), 0.11);
    RunFor(0.2);
    CHintMarker* hint = scene->GetHintMarker();
    ASSERT_TRUE(hint->IsActive());
    EXPECT_GT(application.GetPassWantedWithin(), 0.0);
    EXPECT_LE(application.GetPassWantedWithin(), CHintMarker::kStepSeconds);
    // Tile 1 is the 9, which has no part in the pair of 5s: a selection of any tile ends the hint.
    ClickWidget(scene->GetTiles()[1]);
    EXPECT_FALSE(hint->IsActive());
    EXPECT_LT(scene->GetHintTimer(), 1.0f);
}

// On a still board the loop sleeps from one step of the glow to the next: each pass it makes is a step, which it
// was told of, so the screen stays still and the passes come no faster than the glow's steps.
TEST_F(MahjongPlayTest, AStillBoardPassesOnlyAtTheGlowsSteps)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 9, 5, 8}, {3}));
    scene->SetHintDelay(0.1f);
    scene->SelectTile(nullptr);
    CHintMarker* hint = scene->GetHintMarker();
    double simulated = 0.0;
    int passes = 0;
    int steps = 0;
    while (simulated < 4.0)
    {
        // Steps the clock by as much as the application asks to sleep, as its own loop would. At
        // least 1 ms is taken, so the simulated time always moves on and the loop ends.
        const unsigned wait = std::max(1u, application.GetMillisecondsToNextPass());
        const float alphaBefore = hint->GetAlpha();
        Frames(1, int(wait));
        simulated += wait / 1000.0;
        // The first three seconds cover the start, the delay and the appearance of the glow. Only
        // the last second is measured.
        if (simulated < 3.0)
            continue;
        ++passes;
        steps += hint->GetAlpha() != alphaBefore ? 1 : 0;
    }
    ASSERT_TRUE(hint->IsActive());
    EXPECT_TRUE(application.IsStill());
    // One second holds 1 / kStepSeconds steps, rounded up, and one more may fall in because the
    // measured second need not begin on a step.
    EXPECT_LE(passes, int(std::ceil(1.0 / CHintMarker::kStepSeconds)) + 1) << "every due draw would be 60";
    // At most one pass may leave the glow as it was, so nearly all of them are real steps and not
    // idle wake-ups.
    EXPECT_GE(steps, passes - 1);
}

TEST_F(MahjongPlayTest, TheHintGlowsOverTheTwoTilesOfItsPair)
{
    // Tiles 0 and 3 are the only pair.
    CSceneMahjong* scene = Open(FreeTiles({5, 9, 8, 5, 11, 12}, {3}));
    scene->SetHintDelay(0.5f);
    scene->SelectTile(nullptr);
    // The first 0.6 s get past the delay of 0.5 s. The rest is the time the glow takes to go from
    // 0 to 255 at its blink speed, so it is near its brightest for the checks and the picture.
    RunFor(0.6 + 255.0 / CHintMarker::kBlinkSpeed);
    CHintMarker* hint = scene->GetHintMarker();
    ASSERT_TRUE(hint->IsActive());
    std::vector<QEL::Vector> glows{CentreOf(hint->GetFirstImage()), CentreOf(hint->GetSecondImage())};
    // The marker may name the pair in either order. Sorted from left to right, the glows line up
    // with tile 0 in column 0 and tile 3 in column 12.
    if (glows[0].x > glows[1].x)
        std::swap(glows[0], glows[1]);
    const std::vector<QEL::Vector> tiles{CentreOf(scene->GetTiles()[0]), CentreOf(scene->GetTiles()[3])};
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_NEAR(glows[i].x, tiles[i].x, 1.0f) << i;
        EXPECT_NEAR(glows[i].y, tiles[i].y, 1.0f) << i;
    }
    EXPECT_GT(hint->GetAlpha(), 200.0f);
    ASSERT_TRUE(Screenshot("mahjong_hint"));
}

// The idle time is the player's at the board: a window over the level holds it, and takes a glow already shown.
TEST_F(MahjongPlayTest, NoHintComesUnderAWindowAndOneShownGoesWhenAWindowOpens)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 9, 8, 5}, {3}));
    CHintMarker* hint = scene->GetHintMarker();
    scene->SetHintDelay(0.5f);
    scene->SelectTile(nullptr);
    scene->ShowPause();
    // Twice the hint delay passes under the pause. Had the idle time gone on, the glow would be
    // there and the timer far above 0.1.
    RunFor(1.0);
    EXPECT_FALSE(hint->IsActive());
    EXPECT_LT(scene->GetHintTimer(), 0.1f);
    Key(27);
    RunFor(0.4);
    ASSERT_FALSE(CPauseWindow::GetInstance()->IsShown());
    // The idle time counts again only with the pause gone, so the rest of the wait above and this
    // one together have to cover the 0.5 s.
    RunFor(0.4);
    ASSERT_TRUE(hint->IsActive());
    scene->ShowPause();
    // Two passes without a long wait: the glow has to go as the window opens, not when the blink
    // ends.
    Frames(2);
    EXPECT_FALSE(hint->IsActive());
    EXPECT_FALSE(hint->IsVisible());
}

TEST_F(MahjongPlayTest, ALevelWithoutTilesTakesClicksHintsAndTileSetsWithoutAMarker)
{
    CSceneMahjong* scene = Open(MahjongLevel());
    // There is no marker here, so each of these calls has to do without it: clearing the
    // selection, an idle time that runs past the delay, and the change of tile set.
    ASSERT_EQ(scene->GetHintMarker(), nullptr);
    scene->SelectTile(nullptr);
    scene->SetHintDelay(0.1f);
    RunFor(0.2);
    m_Player->SetCurrentSet(2);
    scene->ApplyTileSet();
    EXPECT_EQ(scene->GetTileSet(), 2);
}

// Goal and win windows.
TEST_F(MahjongPlayTest, TheGoalsWindowTellsTheGoldAndBothStepGoalsAndEscClosesIt)
{
    // Twelve of the 24 tiles are made gold, and the goals are 40 and 55 moves; these are the three
    // numbers the window has to name.
    std::vector<int> suits(24, 5), types(24, 1);
    for (int i = 0; i < 12; ++i)
        types[size_t(i)] = 3;
    Open(FreeTiles(suits, types, 40, 55), false, 2, 3, false);
    CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
    ASSERT_TRUE(goals->IsShown());
    EXPECT_EQ(TextOf(goals, CNormalGoalsWindow::kGoldText), L"Take all 12 gold tiles");
    EXPECT_EQ(TextOf(goals, CNormalGoalsWindow::kTwoStarsText), L"In 55 moves or fewer");
    EXPECT_EQ(TextOf(goals, CNormalGoalsWindow::kThreeStarsText), L"In 40 moves or fewer");
    // The number runs on across packs of 20 levels: (2 - 1) * 20 + 3 = 23. The caption has tag 450
    // in the goal and win windows alike.
    EXPECT_EQ(TextOf(goals, 450), L"Pack 2, level 23");
    // Keys count once the window has opened.
    RunFor(0.25);
    Key(27);
    RunFor(0.3);
    EXPECT_FALSE(goals->IsShown());
}

TEST_F(MahjongPlayTest, TheRelaxedGoalsWindowNamesTheLevel)
{
    Open(FreeTiles({5, 5}), true, 2, 3, false);
    CRelaxedGoalsWindow* goals = CRelaxedGoalsWindow::GetInstance();
    ASSERT_TRUE(goals->IsShown());
    // The windows are shared, so it is worth checking that the other mode's goals did not open as
    // well.
    EXPECT_FALSE(CNormalGoalsWindow::GetInstance()->IsShown());
    EXPECT_EQ(TextOf(goals, 450), L"Pack 2, level 23");
}

struct WinCase
{
    const char* name;
    int steps, stars;
    std::wstring two, three;
};

class WinWindowTable : public MahjongPlayTest, public testing::WithParamInterface<WinCase>
{
};

TEST_P(WinWindowTable, ReportsTheStepsAgainstBothGoalsAndTheStars)
{
    const WinCase& c = GetParam();
    Open(FreeTiles({5, 5, 7, 7}, {3, 3}, 40, 55), false, 2, 3);
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    // Clears what opening the level has played, so the sound checked at the end belongs to the
    // result.
    StopSounds();
    // The result is handed straight to the window, which compares it with the goals of the open
    // level, 40 and 55. No pair has to be taken for that.
    win->SetResult(2, c.steps, c.stars);
    EXPECT_EQ(TextOf(win, CNormalWinWindow::kGoldText), L"Gold tiles taken: 2");
    EXPECT_EQ(TextOf(win, CNormalWinWindow::kTwoStarsText), c.two);
    EXPECT_EQ(TextOf(win, CNormalWinWindow::kThreeStarsText), c.three);
    for (int i = 0; i < 3; ++i)
    {
        // Tags 1 to 3 are the earned stars and 11 to 13 the missing ones in the same places. Two
        // stars show 1, 2 and 13 and hide the other three.
        EXPECT_EQ(win->GetChildByTag(1 + i, true)->IsVisible(), i < c.stars) << i;
        EXPECT_EQ(win->GetChildByTag(11 + i, true)->IsVisible(), i >= c.stars) << i;
    }
    EXPECT_TRUE(IsPlaying("level_" + std::to_string(c.stars)));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WinWindowTable,
    testing::Values(WinCase{"two stars at 50", 50, 2, L"Two stars: done in 50 moves",
                            L"Three stars: missed, the goal was 40 moves"},
                    WinCase{"one star at 60", 60, 1, L"Two stars: missed, the goal was 55 moves",
                            L"Three stars: missed, the goal was 40 moves"},
                    WinCase{"three stars at 30", 30, 3, L"Two stars: done in 30 moves", L"Three stars: done in 30 moves"}),
    [](const testing::TestParamInfo<WinCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(MahjongPlayTest, EscLeavesTheWinWindowOpenAndTheCaptionNamesTheLevel)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}, {3, 3}, 0, 1), false, 2, 3);
    // The only gold pair, so the level is won at once.
    Take(scene, 0, 1);
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    EXPECT_EQ(TextOf(win, 450), L"Pack 2, level 23");
    RunFor(0.3);
    Key(27);
    RunFor(0.3);
    EXPECT_TRUE(win->IsShown());
}

TEST_F(MahjongPlayTest, ALevelChosenFromTheWinWindowsListStartsAndTheWinWindowCloses)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5}), false, 1, 3);
    Take(scene, 0, 1);
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    RunFor(0.3);
    ClickWidget(win->GetChildByTag(CMahjongWinWindow::kLevelListButton, true));
    RunFor(0.3);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    ASSERT_TRUE(levels->IsShown());
    EXPECT_EQ(levels->GetParent(), scene->GetWindowsLayer());
    // The win window stays open under the list until a level has been chosen.
    EXPECT_TRUE(win->IsShown());
    // As the title that comes before every game hands it on.
    levels->SetGameType(GameType());
    levels->GetArea(0)->UpdateCornerQuad();
    // Area 0 is the entry of level 1, since the areas count from 0 and the levels from 1.
    ClickWidget(levels->GetArea(0));
    RunFor(0.7);
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_EQ(g_SceneMahjong->GetPack(), 1);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 1);
    EXPECT_FALSE(win->IsShown());
    EXPECT_FALSE(levels->IsShown());
}

struct LandingCase
{
    const char* name;
    int pack, level;
    bool offer;
};

class GoalsAfterLandingTable : public MahjongPlayTest, public testing::WithParamInterface<LandingCase>
{
};

// Read over seconds of moving tiles, the goals (and the first level's lesson offer) would hide the fly-in.
TEST_P(GoalsAfterLandingTable, TheGoalsAndTheOfferOpenOnceTheTilesHaveLanded)
{
    const LandingCase& c = GetParam();
    MahjongLevel level = FreeTiles({5, 5, 7, 7}, {3, 3});
    // These two lie on tiles 0 and 2 and give the level a second floor, which flies in after the
    // first and so makes the landing longer.
    level.tiles.push_back({{0, 0, 1}, 1, 9});
    level.tiles.push_back({{8, 0, 1}, 1, 9});
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    scene->LoadLevel(c.pack, c.level, false, level);
    g_MainScenesManager->SetScene(scene);
    CNormalGoalsWindow* goals = CNormalGoalsWindow::GetInstance();
    CConfirmWindow* offer = CConfirmWindow::GetInstance();
    // Two floors: the second flies 0.5 s after the first, each flight 0.5 s, then a rest of 0.5 s.
    RunFor(0.9);
    // Half a unit of play is allowed in x and y, as a flight need not end on exactly the home
    // position.
    const auto landed = [scene] {
        for (CGameTile* tile : scene->GetTiles())
            if (std::abs(tile->GetPosition().x - tile->GetHomePosition().x) > 0.5f ||
                std::abs(tile->GetPosition().y - tile->GetHomePosition().y) > 0.5f)
                return false;
        return true;
    };
    EXPECT_FALSE(landed());
    EXPECT_FALSE(goals->IsShown());
    EXPECT_FALSE(offer->IsShown());
    // The upper floor starts at 0.5 s and lands at 1.0 s, so it was still flying at 0.9 s. The
    // clock now comes to 2.3 s, past the rest that ends at 1.5 s.
    RunFor(1.4);
    EXPECT_TRUE(landed());
    EXPECT_TRUE(goals->IsShown());
    EXPECT_EQ(offer->IsShown(), c.offer);
}

INSTANTIATE_TEST_SUITE_P(Levels, GoalsAfterLandingTable,
                         testing::Values(LandingCase{"a level", 2, 3, false},
                                         LandingCase{"the tutorial's level", 1, 1, true}),
                         [](const testing::TestParamInfo<LandingCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

struct ShakeCase
{
    const char* name;
    bool leftTaken;
    bool rightShakes;
};

class ShakeNeighboursTable : public MahjongPlayTest, public testing::WithParamInterface<ShakeCase>
{
};

// A tile covered from above, with a neighbour two columns off on each side: the side neighbours shake with it only
// while both sides are held.
TEST_P(ShakeNeighboursTable, TheSideNeighboursShakeOnlyWhenBothSidesAreHeld)
{
    const ShakeCase& c = GetParam();
    // Tile 0 lies under tile 1, with tile 2 on its left and tile 3 on its right. Tiles 2 and 4 are
    // the 7s: taking them opens the left side, while tile 0 stays blocked by the tile on it. The
    // gold and the pairs that remain keep the level going after that.
    CSceneMahjong* scene =
        Open(qeltest::LevelOfTiles({{{4, 2, 0}, 1, 11}, {{4, 2, 1}, 1, 12}, {{2, 2, 0}, 1, 7}, {{6, 2, 0}, 3, 12},
                                    {{16, 2, 0}, 1, 7}, {{20, 2, 0}, 3, 13}, {{24, 2, 0}, 1, 13}, {{28, 2, 0}, 1, 11}}));
    if (c.leftTaken)
        Take(scene, 2, 4);
    CGameTile* held = scene->GetTiles()[0];
    ASSERT_TRUE(held->IsBlocked());
    scene->ShakeTile(held);
    EXPECT_TRUE(held->IsShaking());
    EXPECT_TRUE(scene->GetTiles()[1]->IsShaking()) << "the tile on it";
    // The right neighbour is still there in both cases. With the left one gone the held tile has
    // an open side, so the right one is no longer what holds it.
    EXPECT_EQ(scene->GetTiles()[3]->IsShaking(), c.rightShakes);
    EXPECT_EQ(scene->GetTiles()[2]->IsShaking(), !c.leftTaken);
}

INSTANTIATE_TEST_SUITE_P(Sides, ShakeNeighboursTable,
                         testing::Values(ShakeCase{"both sides held", false, true},
                                         ShakeCase{"left neighbour taken", true, false}),
                         [](const testing::TestParamInfo<ShakeCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

TEST_F(MahjongPlayTest, ARemovedTileLiesAtNoCell)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5, 7, 7}, {3, 3}));
    CGameTile* first = scene->GetTiles()[0];
    // Copied before the pair is taken, so both lookups ask for the same cell.
    const TileCell cell = first->GetCell();
    EXPECT_EQ(scene->GetTileAt(cell.column, cell.row, cell.floor), first);
    Take(scene, 0, 1);
    EXPECT_EQ(scene->GetTileAt(cell.column, cell.row, cell.floor), nullptr);
}

struct CaptionCase
{
    const char* name;
    const char* language;
    int pack, level;
    std::wstring caption;
    // The number of the level's entry in the level list.
    std::wstring number;
};

class CaptionTable : public MahjongPlayTest, public testing::WithParamInterface<CaptionCase>
{
  protected:
    // What the player sees of the text widget is what that text draws: the rows of the window around it are the
    // same pixels with the text set to it, and they show something.
    void ExpectDrawnAs(QEL::veltrum::ui::CBaseWidget* widget, const std::wstring& expected)
    {
        auto* text = dynamic_cast<QEL::veltrum::ui::CTextWidget*>(widget);
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->IsVisible());
        const int middle = int(CentreOf(text).y);
        // Draws a frame and reads back 48 rows around the text, cut off at the screen's edges. The
        // rows are compared pixel by pixel, so the picture must be at rest: anything moving in
        // them would make two readings differ with the same text.
        const auto band = [this, middle] {
            Frames();
            ReadBack();
            std::vector<uint32_t> pixels;
            for (int y = std::max(0, middle - 24); y < std::min(kHeight, middle + 24); ++y)
                for (int x = 0; x < kWidth; ++x)
                    pixels.push_back(PixelAt(x, y));
            return pixels;
        };
        const std::vector<uint32_t> shown = band();
        // Kept and put back after the last reading, because the window goes on being used by the
        // test.
        const std::wstring was = text->GetText();
        text->SetText(expected);
        const std::vector<uint32_t> drawn = band();
        // Nothing hides it: without a text the rows show something else.
        text->SetText(L"");
        const std::vector<uint32_t> blank = band();
        text->SetText(was);
        EXPECT_TRUE(shown == drawn) << "the screen does not read the text expected";
        EXPECT_FALSE(shown == blank) << "the text is not seen";
    }
    // The entry of the level in the level list (1-based within its pack): its open or its locked look's number.
    static QEL::veltrum::ui::CBaseWidget* ListEntryNumber(int level)
    {
        CSelectLevelWindow* list = CSelectLevelWindow::GetInstance();
        // An entry has two looks, and the visible one is the one the player sees. Tags count from
        // the look's first: level 3 is at look + 2. With neither visible the result is null, which
        // ExpectDrawnAs reports as a failed check.
        for (int look : {CSelectionWindow::kFirstOpenLook, CSelectionWindow::kFirstLockedLook})
            if (QEL::veltrum::ui::CBaseWidget* entry = list->GetChildByTag(look + level - 1, true); entry && entry->IsVisible())
                return entry->GetChildByTag(CSelectLevelWindow::kNumberText, true);
        return nullptr;
    }
};

// The caption's level number is the one the level list shows for it, counted across packs.
TEST_P(CaptionTable, TheGoalsAndTheWinNameTheLevelAsItsListEntryDoes)
{
    const CaptionCase& c = GetParam();
    // The language is changed before the scene and its windows are filled, so that their texts are
    // made in it.
    if (std::string(c.language) != "en")
        UseLanguage(c.language);
    CSceneMahjong* scene = Open(FreeTiles({5, 5}, {3, 3}), false, c.pack, c.level, false);
    RunFor(0.3);
    EXPECT_EQ(TextOf(CNormalGoalsWindow::GetInstance(), 450), c.caption);
    ExpectDrawnAs(CNormalGoalsWindow::GetInstance()->GetChildByTag(450, true), c.caption);
    HideGoals();
    RunFor(0.3);
    Take(scene, 0, 1);
    // The last level's trophy comes first.
    if (CTrophyWindow* trophy = CTrophyWindow::GetInstance(); trophy->IsShown())
    {
        RunFor(0.3);
        ClickWidget(trophy->GetChildByTag(CTrophyWindow::kCloseButton, true));
    }
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    RunFor(0.3);
    EXPECT_EQ(TextOf(win, 450), c.caption);
    ExpectDrawnAs(win->GetChildByTag(450, true), c.caption);
    // The test level belongs to no pack, so there is no list entry to compare with.
    if (c.pack < 1)
        return;
    ClickWidget(win->GetChildByTag(CMahjongWinWindow::kLevelListButton, true));
    RunFor(0.4);
    ASSERT_TRUE(CSelectLevelWindow::GetInstance()->IsShown());
    ExpectDrawnAs(ListEntryNumber(c.level), c.number);
    EXPECT_NE(c.caption.find(c.number), std::wstring::npos);
    ASSERT_TRUE(Screenshot("mahjong_caption_list_" + qeltest::CaseName(0, c.name)));
}

// The number in the list is (pack - 1) * 20 + level: pack 6, level 20 gives 5 * 20 + 20 = 120.
INSTANTIATE_TEST_SUITE_P(
    Levels, CaptionTable,
    testing::Values(CaptionCase{"pack 2 level 3", "en", 2, 3, L"Pack 2, level 23", L"23"},
                    CaptionCase{"pack 6 level 20", "en", 6, 20, L"Pack 6, level 120", L"120"},
                    CaptionCase{"pack 6 level 20 ru", "ru", 6, 20, L"Набор 6, уровень 120", L"120"},
                    CaptionCase{"the editor's test level", "en", -1, -1, L"Test level", L""},
                    CaptionCase{"the editor's test level ru", "ru", -1, -1, L"Тестовый уровень", L""}),
    [](const testing::TestParamInfo<CaptionCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

struct UnplayableCase
{
    const char* name;
    const char* text;
};

class UnplayableLevelTable : public MahjongPlayTest, public testing::WithParamInterface<UnplayableCase>
{
};

// A level that cannot be played says so over the empty board, and its button (or Esc) opens the pack's level list.
TEST_P(UnplayableLevelTable, TellsThePlayerAndLeadsBackToTheLevelList)
{
    const UnplayableCase& c = GetParam();
    pugi::xml_document document;
    // The result of the parse is not looked at. Text without an element leaves a null root, and
    // cut-off text leaves the nodes read before the break; the level parser gets either and has to
    // come out without a playable level.
    document.load_string(c.text);
    MahjongLevel level;
    ParseMahjongLevel(document.document_element(), "test", level);
    // The goals are not closed by the helper, as the test has to see that they never opened.
    CSceneMahjong* scene = Open(level, false, 3, 7, false);
    EXPECT_TRUE(scene->IsUnplayable());
    EXPECT_TRUE(scene->GetTiles().empty());
    EXPECT_FALSE(CNormalGoalsWindow::GetInstance()->IsShown());
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetMode(), 0);
    EXPECT_EQ(TextOf(dialog, CConfirmWindow::kTitleText), L"Level cannot be played");
    RunFor(0.3);
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(0.5);
    CSelectLevelWindow* levels = CSelectLevelWindow::GetInstance();
    ASSERT_TRUE(levels->IsShown());
    EXPECT_EQ(levels->GetParent(), scene->GetWindowsLayer());
    // The scene's pack 3 is number 2 in the list, which counts from 0.
    EXPECT_EQ(levels->GetPack(), 2);
}

// Sound objects alone are not enough: three of them cannot be cleared in pairs, so an odd count is
// turned away like a damaged text.
INSTANTIATE_TEST_SUITE_P(
    Files, UnplayableLevelTable,
    testing::Values(UnplayableCase{"empty", ""}, UnplayableCase{"junk", "\x7f\x45LF junk"},
                    UnplayableCase{"truncated", "<tiles><object x=\"2\" y=\"2\" floor=\"0\"/><object x"},
                    UnplayableCase{"no objects", "<tiles min_step_task=\"4\"/>"},
                    UnplayableCase{"odd count",
                                   "<tiles><object x=\"2\" y=\"2\" floor=\"0\"/><object x=\"6\" y=\"2\" "
                                   "floor=\"0\"/><object x=\"10\" y=\"2\" floor=\"0\"/></tiles>"},
                    UnplayableCase{"every object damaged",
                                   "<tiles><object x=\"40\" y=\"2\" floor=\"0\"/><object x=\"6\" y=\"2\" "
                                   "floor=\"0\" suit=\"77\"/></tiles>"}),
    [](const testing::TestParamInfo<UnplayableCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

class UnplayableLevelPictures : public MahjongPlayTest, public testing::WithParamInterface<const char*>
{
};

TEST_P(UnplayableLevelPictures, TheMessageOverTheEmptyBoard)
{
    const std::string language = GetParam();
    if (language != "en")
        UseLanguage(language);
    // A level without tiles brings up the same message as the damaged texts above, so no text has
    // to be parsed for the picture.
    Open(MahjongLevel(), false, 3, 7, false);
    RunFor(0.5);
    ASSERT_TRUE(CConfirmWindow::GetInstance()->IsShown());
    EXPECT_NE(TextOf(CConfirmWindow::GetInstance(), CConfirmWindow::kBodyText), L"");
    ASSERT_TRUE(Screenshot("mahjong_level_damaged_" + language));
}

INSTANTIATE_TEST_SUITE_P(Languages, UnplayableLevelPictures, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

TEST_F(MahjongPlayTest, NextLevelFromTheWinWindowStartsTheFollowingLevel)
{
    CSceneMahjong* scene = Open(FreeTiles({5, 5}), true, 1, 3);
    // The two tiles are the whole board, so this pair wins in relaxed play too.
    Take(scene, 0, 1);
    CRelaxedWinWindow* win = CRelaxedWinWindow::GetInstance();
    ASSERT_TRUE(win->IsShown());
    RunFor(0.3);
    ClickWidget(win->GetChildByTag(CMahjongWinWindow::kNextButton, true));
    RunFor(0.7);
    ASSERT_NE(g_SceneMahjong, scene);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 4);
    // The mode goes on to the next scene along with the level number.
    EXPECT_TRUE(g_SceneMahjong->IsRelaxed());
    // A next level carried out twice would have reached level 5 by the end of this second.
    RunFor(1.0);
    EXPECT_EQ(g_SceneMahjong->GetLevel(), 4);
}
} // namespace

namespace
{
class MahjongWindowPictures : public MahjongPlayTest, public testing::WithParamInterface<const char*>
{
};

// The goals, a game under way and both wins, in each language, for the eye.
TEST_P(MahjongWindowPictures, GoalsPlayAndWins)
{
    const std::string language = GetParam();
    if (language != "en")
        UseLanguage(language);
    // Needed for the win key, which ends both games below without playing them out.
    SetConfigValue("cheats", "bool", "true");
    auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    scene->LoadLevel(2, 3, false);
    g_MainScenesManager->SetScene(scene);
    RunFor(0.6);
    FinishAnimations();
    RunFor(0.4);
    ASSERT_TRUE(CNormalGoalsWindow::GetInstance()->IsShown());
    ASSERT_TRUE(Screenshot("mahjong_goals_normal_" + language));
    HideGoals();
    RunFor(0.3);
    // Takes up to three pairs, fewer if the deal offers none. Gold is left alone, so the game is
    // still under way for the picture.
    for (int pair = 0; pair < 3; ++pair)
        if (const auto [a, b] = PlainPair(scene); a >= 0)
            Take(scene, a, b);
    // Selects one tile of a further pair without its partner, so the picture also shows a selected
    // tile.
    if (const auto [a, b] = PlainPair(scene); a >= 0)
        scene->SelectTile(scene->GetTiles()[size_t(a)]);
    RunFor(0.4);
    ASSERT_TRUE(Screenshot("mahjong_play_" + language));
    Key(85);
    FinishAnimations();
    CNormalWinWindow* win = CNormalWinWindow::GetInstance();
    // Fixed numbers replace the real result, so the picture does not depend on how many pairs were
    // taken above.
    win->SetResult(3, 50, 2);
    RunFor(0.4);
    ASSERT_TRUE(win->IsShown());
    ASSERT_TRUE(Screenshot("mahjong_win_normal_" + language));

    // A second scene takes over while the win window of the first is still up, and the same level
    // is now opened in relaxed mode.
    auto* relaxed = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
    relaxed->LoadLevel(2, 3, true);
    g_MainScenesManager->SetScene(relaxed);
    RunFor(0.6);
    FinishAnimations();
    RunFor(0.4);
    ASSERT_TRUE(CRelaxedGoalsWindow::GetInstance()->IsShown());
    ASSERT_TRUE(Screenshot("mahjong_goals_relaxed_" + language));
    HideGoals();
    RunFor(0.3);
    Key(85);
    RunFor(0.4);
    ASSERT_TRUE(CRelaxedWinWindow::GetInstance()->IsShown());
    ASSERT_TRUE(Screenshot("mahjong_win_relaxed_" + language));
}

INSTANTIATE_TEST_SUITE_P(Languages, MahjongWindowPictures, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
