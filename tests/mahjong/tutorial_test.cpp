/*
 * Plays the first level's tutorial on the real screen and checks what each step frees, blocks and
 * shows. The fixture opens the shipped level and accepts the offer, or lays a small board of
 * chosen tiles and starts the tutorial itself. A full game is a loop that reads the current step,
 * performs the action that step waits for, and checks the screen again when the step changes. The
 * confirm window, the path builder and the current scene are shared objects, so windows must be
 * closed and animations ended before the next state is read.
 */
#include "MahjongScreen.h"

#include "mahjong/CNormalWinWindow.h"
#include "mahjong/CPathBuilder.h"
#include "mahjong/CRelaxedWinWindow.h"
#include "mahjong/CTutorialHelper.h"

#include "shell/GameHooks.h"
#include "shell/profiles/CMahjongPlayer.h"
#include "shell/windows/CConfirmWindow.h"

#include "support/TestNames.h"

#include "CButtonWidget.h"
#include "CGameApplication.h"
#include "CLocalization.h"
#include "CScenesManager.h"
#include "CTextWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using qeltest::MahjongScreenTest;
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CButtonWidget;
using Step = CTutorialHelper::Step;

// Judged by the picture on show, as a player would: a button wearing its disabled image is off. A
// null pointer or a widget that is not a button counts as off too.
bool IsEnabled(CBaseWidget* widget)
{
    auto* button = dynamic_cast<CButtonWidget*>(widget);
    return button && button->GetCurrentImage() != button->GetDisabledImage();
}

// A widget that has faded to alpha 0 counts as hidden even while its visible flag is still set,
// and so does a null pointer.
bool IsShown(const CBaseWidget* widget) { return widget && widget->IsVisible() && widget->GetColor().GetA() > 0; }

// Goes by the block flag on each tile, not by the free rule of the board. A lesson blocks tiles
// which the rule would let go, so the two answers can differ, and several tests below compare
// them. The tiles come in the scene's own order.
std::vector<CGameTile*> FreeTiles(CSceneMahjong* scene)
{
    std::vector<CGameTile*> free;
    for (CGameTile* tile : scene->GetTiles())
        if (tile && tile->IsInPlay() && !tile->IsBlocked())
            free.push_back(tile);
    return free;
}

bool InRange(int suit, int low, int high) { return suit >= low && suit <= high; }

// Holds the ways to start a tutorial, the check of each step's looks and the player that works
// through a whole level. The two fields at the end steer that player and count what it met.
class TutorialTest : public MahjongScreenTest
{
  protected:
    void SetUp() override
    {
        MahjongScreenTest::SetUp();
        UseTileSet(1);
    }
    // The first level with its offer taken by the dialog's yes.
    CSceneMahjong* OpenWithTutorial(bool relaxed = false)
    {
        CSceneMahjong* scene = OpenLevelWithOffer(1, 1, relaxed);
        CConfirmWindow* offer = CConfirmWindow::GetInstance();
        // A fatal assertion cannot be used in a function that returns a value, so a missing offer
        // is only recorded here and the click goes ahead.
        EXPECT_TRUE(offer->IsShown()) << "no tutorial offer";
        ClickWidget(offer->GetChildByTag(CConfirmWindow::kYesButton, true));
        RunFor(0.5);
        return scene;
    }
    // The first level's place laid with the given tiles, its windows closed and the tutorial started.
    CSceneMahjong* StartTutorialOn(const MahjongLevel& level)
    {
        auto* scene = static_cast<CSceneMahjong*>(CSceneMahjong::Create());
        // The level is loaded before the scene goes on screen; the goals window and then the offer
        // are closed afterwards, since either would stand over the tiles.
        scene->LoadLevel(1, 1, false, level);
        g_MainScenesManager->SetScene(scene);
        CloseGoals();
        RunFor(0.4);
        // The offer is hidden without an answer, so the call to StartTutorial below is what starts
        // the lessons.
        CConfirmWindow::GetInstance()->Hide();
        RunFor(0.4);
        scene->StartTutorial();
        return scene;
    }
    std::wstring Text(const std::string& key) { return application.GetLocalization().GetText(key); }
    std::wstring PanelText(CSceneMahjong* scene)
    {
        // The substitute text tells a missing text widget apart from one that is merely empty.
        return scene->GetTutorialText() ? scene->GetTutorialText()->GetText() : L"<no text>";
    }
    // Both tiles clicked through the pointer; the flight is ended and the decision taken.
    void TakePair(CGameTile* first, CGameTile* second)
    {
        // Real clicks let the scene refuse a blocked tile as it would for a player. Steps, wins
        // and dead ends are decided after the flight, so callers may read them only once this
        // returns.
        ClickWidget(first);
        ClickWidget(second);
        FinishAnimations();
        RunFor(0.4);
    }
    // What each step shows as it is entered.
    void ExpectStepLooks(CSceneMahjong* scene, int step, bool relaxed)
    {
        // The same checks run for many steps in one game; the trace puts the step's number into
        // each failure message.
        SCOPED_TRACE("step " + std::to_string(step));
        CTutorialHelper& tutorial = scene->GetTutorial();
        const std::vector<CGameTile*> free = FreeTiles(scene);
        // Turns tiles into a set of cells, so that the comparison does not depend on the order in
        // which the scene lists them.
        const auto cellsOf = [](const std::vector<CGameTile*>& tiles) {
            std::set<std::tuple<int, int, int>> cells;
            for (const CGameTile* tile : tiles)
                cells.insert({tile->GetCell().column, tile->GetCell().row, tile->GetCell().floor});
            return cells;
        };
        const bool darken = IsEnabled(scene->GetDarkenButton()), shuffle = IsEnabled(scene->GetShuffleButton());
        // Each arrow belongs to a single step and must be gone in the others, which is why both
        // are checked before the switch.
        EXPECT_EQ(IsShown(scene->GetDarkenArrow()), step == Step::kDarken);
        EXPECT_EQ(IsShown(scene->GetShuffleArrow()), step == Step::kShuffle);
        // The shuffle lesson is the one step whose text differs in a relaxed level.
        const std::string key = step == Step::kShuffle && relaxed ? "tutorial_shuffle_relaxed" : tutorial.GetTextKey(step);
        EXPECT_EQ(PanelText(scene), Text(key));
        // A key without a text could match an empty panel and pass the check above, so the text
        // itself must hold something.
        EXPECT_FALSE(Text(key).empty());
        switch (step)
        {
        case Step::kFirstPair:
        case Step::kSecondPair:
        {
            const auto& cells = step == Step::kFirstPair ? CTutorialHelper::kFirstPairCells
                                                          : CTutorialHelper::kSecondPairCells;
            // Exactly the two cells of the lesson may be free: a third free tile fails as surely
            // as a missing one.
            EXPECT_EQ(cellsOf(free), (std::set<std::tuple<int, int, int>>{{cells[0].column, cells[0].row, cells[0].floor},
                                                                          {cells[1].column, cells[1].row, cells[1].floor}}));
            EXPECT_FALSE(darken);
            EXPECT_FALSE(shuffle);
            break;
        }
        case Step::kDarken:
            // The lesson waits for the button alone, so no tile can be taken. None in play may be
            // shaded yet, as shading is what the button is about to switch on.
            EXPECT_TRUE(free.empty());
            EXPECT_TRUE(darken);
            EXPECT_FALSE(shuffle);
            for (CGameTile* tile : scene->GetTiles())
            {
                EXPECT_FALSE(tile->IsInPlay() && tile->IsShadowed()) << "tile " << tile->GetIndex();
            }
            break;
        case Step::kFlowers:
        case Step::kSeasons:
        case Step::kGold:
            // Ends the check here if the count is off, because the lines below read both tiles.
            ASSERT_EQ(free.size(), 2u);
            EXPECT_TRUE(PairRule(free[0]->GetSuit(), free[1]->GetSuit()));
            if (step == Step::kFlowers)
            {
                // Flowers are suits 39 to 42 and seasons 35 to 38. The two faces need not be
                // equal; PairRule above decides whether they match.
                EXPECT_TRUE(InRange(free[0]->GetSuit(), 39, 42) && InRange(free[1]->GetSuit(), 39, 42));
            }
            if (step == Step::kSeasons)
            {
                EXPECT_TRUE(InRange(free[0]->GetSuit(), 35, 38) && InRange(free[1]->GetSuit(), 35, 38));
            }
            if (step == Step::kGold)
            {
                // One gold tile in the pair is enough for this lesson.
                EXPECT_TRUE(free[0]->GetType() == CBaseTile::kGoldType || free[1]->GetType() == CBaseTile::kGoldType);
            }
            // The lesson's tiles are free by the rule too: the player can take them.
            for (const CGameTile* tile : free)
            {
                EXPECT_TRUE(IsTileFree(scene->GetBoard(), tile->GetCell()));
            }
            EXPECT_TRUE(darken);
            EXPECT_FALSE(shuffle);
            break;
        case Step::kShuffle:
            // The opposite of the darken lesson: no tile is free, darkening is off, and the
            // shuffle button is the only way on.
            EXPECT_TRUE(free.empty());
            EXPECT_FALSE(darken);
            EXPECT_TRUE(shuffle);
            EXPECT_TRUE(scene->GetShuffleButton()->IsVisible()) << "the shuffle needs its charge";
            break;
        case Step::kFreePlay:
        case Step::kEnd:
            // Outside the lessons the block flags must agree with the free rule again, tile by
            // tile. The steps differ only in the shuffle, which stays off in free play until its
            // lesson has been given.
            for (CGameTile* tile : scene->GetTiles())
                if (tile->IsInPlay())
                {
                    EXPECT_EQ(tile->IsBlocked(), !IsTileFree(scene->GetBoard(), tile->GetCell()))
                        << "tile " << tile->GetIndex();
                }
            EXPECT_TRUE(darken);
            EXPECT_EQ(shuffle, step == Step::kEnd);
            break;
        default:
            ADD_FAILURE() << "no such step";
        }
    }
    // As a learner may play: plain pairs first, so that the gold (which wins a normal level) goes last; the first
    // such pair in the tiles' order, or with pickLastPair the last one.
    TilePair PickPair(CSceneMahjong* scene) const
    {
        const std::vector<CGameTile*> free = FreeTiles(scene);
        // An index of -1 means that no plain pair has been found so far.
        TilePair last{-1, -1};
        // Starting j after i tries each pair once and keeps a tile from being matched with itself.
        for (size_t i = 0; i < free.size(); ++i)
            for (size_t j = i + 1; j < free.size(); ++j)
                if (free[i]->GetType() != CBaseTile::kGoldType && free[j]->GetType() != CBaseTile::kGoldType &&
                    PairRule(free[i]->GetSuit(), free[j]->GetSuit()))
                    {
                    // Callers use these indices as positions in the scene's tile list, so a tile's
                    // index has to equal its place there.
                    const TilePair pair{free[i]->GetIndex(), free[j]->GetIndex()};
                    if (!pickLastPair)
                        return pair;
                    last = pair;
                }
        if (last.first >= 0)
            return last;
        // Reached when no plain pair is free. The path builder may then offer gold tiles, and a
        // negative first index tells the caller that there is no pair at all.
        return CPathBuilder::GetInstance().FindPair(scene->MakeDealTiles());
    }
    // Plays the level through the lessons to its win by pointer events, checking each step as it comes.
    std::vector<int> PlayThrough(CSceneMahjong* scene, bool relaxed)
    {
        CTutorialHelper& tutorial = scene->GetTutorial();
        // The starting step goes in at once, so the list is not empty when its last entry is read
        // below.
        std::vector<int> entered{tutorial.GetStep()};
        ExpectStepLooks(scene, tutorial.GetStep(), relaxed);
        // The limit turns a game that makes no progress into a failed test instead of an endless
        // loop.
        for (int move = 0; move < 80 && !scene->IsFinished(); ++move)
        {
            const int step = tutorial.GetStep();
            if (step == Step::kDarken)
            {
                ClickWidget(scene->GetDarkenButton());
                RunFor(0.4);
            }
            else if (step == Step::kShuffle)
            {
                ClickWidget(scene->GetShuffleButton());
                FinishAnimations();
                RunFor(0.4);
            }
            else if (step == Step::kFreePlay || step == Step::kEnd)
            {
                CConfirmWindow* dialog = CConfirmWindow::GetInstance();
                // The dialog has to be answered before a pair is looked for, since it means that
                // no pair is left and that the tiles will be dealt again.
                if (dialog->IsShown())
                {
                    EXPECT_EQ(step, Step::kEnd) << "a dead-end dialog during the lessons";
                    ++deadEnds;
                    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
                    FinishAnimations();
                    RunFor(0.5);
                    // A restart puts another scene in place, so the old pointer must not be played
                    // on; the loop ends here.
                    if (g_SceneMahjong != scene)
                    {
                        ADD_FAILURE() << "the teaching level started again in step " << step;
                        break;
                    }
                    // The board has been dealt anew, so the next turn reads the step and the free
                    // tiles afresh. This turn still counts towards the limit of 80.
                    continue;
                }
                const TilePair pair = PickPair(scene);
                // Neither a pair nor a dialog means that the player would be stuck.
                if (pair.first < 0)
                {
                    ADD_FAILURE() << "no pair and no dialog in step " << step;
                    break;
                }
                TakePair(scene->GetTiles()[size_t(pair.first)], scene->GetTiles()[size_t(pair.second)]);
            }
            else
            {
                const std::vector<CGameTile*> free = FreeTiles(scene);
                // In a pair lesson the two free tiles are the move to make; with another count
                // there is no telling which to click, so the game stops.
                if (free.size() != 2)
                {
                    ADD_FAILURE() << free.size() << " free tiles in step " << step;
                    break;
                }
                TakePair(free[0], free[1]);
            }
            // Only changes are noted, so staying in free play for several pairs adds one entry,
            // while coming back to it after a lesson adds another. If one move passes through two
            // steps, only the later one is listed.
            if (tutorial.GetStep() != entered.back())
            {
                entered.push_back(tutorial.GetStep());
                ExpectStepLooks(scene, tutorial.GetStep(), relaxed);
            }
        }
        return entered;
    }

    // Set by a test before it plays, to send the same deal down another line of play.
    bool pickLastPair = false;
    // Adds up over all games that one test plays; it is not set back between them.
    int deadEnds = 0;
};

TEST_F(TutorialTest, TheFirstLevelHoldsItsLessonsPairsOnFixedFaces)
{
    MahjongLevel level;
    ASSERT_TRUE(ReadMahjongLevel(application.GetResourceManager(), 1, 1, level));
    // Gives -1 for a cell without a tile, so the check for a suit above 0 catches a missing tile
    // as well as a face left to the deal.
    const auto suitAt = [&level](const TileCell& cell) {
        for (const LevelTile& tile : level.tiles)
            if (tile.cell == cell)
                return tile.suit;
        return -1;
    };
    for (const auto* cells : {CTutorialHelper::kFirstPairCells, CTutorialHelper::kSecondPairCells})
    {
        EXPECT_GT(suitAt(cells[0]), 0);
        EXPECT_TRUE(PairRule(suitAt(cells[0]), suitAt(cells[1])))
            << suitAt(cells[0]) << " and " << suitAt(cells[1]);
    }
    const auto count = [&level](int low, int high) {
        return std::count_if(level.tiles.begin(), level.tiles.end(),
                             [=](const LevelTile& tile) { return InRange(tile.suit, low, high); });
    };
    // Only faces fixed in the level file are counted; tiles waiting for the deal have suit 0 and
    // fall outside both ranges.
    EXPECT_EQ(count(39, 42), 2) << "flowers";
    EXPECT_EQ(count(35, 38), 2) << "seasons";
    // Gold is a matter of type, not of face, so these tiles count whether or not their suit is
    // fixed.
    EXPECT_GE(std::count_if(level.tiles.begin(), level.tiles.end(),
                            [](const LevelTile& tile) { return tile.type == CBaseTile::kGoldType; }),
              2);
}

struct PlayCase
{
    const char* name;
    bool relaxed;
};

// TutorialTest already brings the base of a test fixture, so only the parameter interface is
// added; TestWithParam would bring that base a second time.
class TutorialPlayTable : public TutorialTest, public testing::WithParamInterface<PlayCase>
{
};

TEST_P(TutorialPlayTable, TheShippedFirstLevelIsPlayedThroughEveryLessonToItsWin)
{
    const bool relaxed = GetParam().relaxed;
    CSceneMahjong* scene = OpenWithTutorial(relaxed);
    ASSERT_TRUE(scene->GetTutorial().IsActive());
    EXPECT_TRUE(IsShown(scene->GetTutorialPanel()));
    const std::vector<int> entered = PlayThrough(scene, relaxed);
    // Steps have one digit each, so the string reads as the path taken and a position in it is a
    // position in the list.
    std::string order;
    for (int step : entered)
        order += std::to_string(step);
    // The first three in order; then free play with the board's lessons between; the shuffle after them; the end.
    ASSERT_GE(entered.size(), 4u) << order;
    // First pair, second pair, darkening, then free play.
    EXPECT_EQ(order.substr(0, 4), "0127");
    // Free play returns between lessons; a set answers whether a step came at all, however often.
    std::set<int> lessons(entered.begin(), entered.end());
    for (int step : {3, 4, 5, 8})
    {
        EXPECT_TRUE(lessons.count(step)) << "step " << step << " never came: " << order;
    }
    // Step 6 is the gold lesson, which a relaxed level leaves out.
    EXPECT_EQ(lessons.count(6), relaxed ? 0u : 1u) << order;
    // Gives the place where a step was first entered. A step that never came gives the length of
    // the list, which would count as late, so the checks above that each step came are needed too.
    const auto at = [&entered](int step) { return std::find(entered.begin(), entered.end(), step) - entered.begin(); };
    EXPECT_GT(at(5), at(3));
    EXPECT_GT(at(5), at(4));
    if (!relaxed)
    {
        EXPECT_GT(at(5), at(6));
    }
    EXPECT_EQ(entered.back(), Step::kEnd) << order;
    EXPECT_TRUE(scene->IsFinished()) << order;
    // The win window is looked for only after the last flight has ended and the screen has had
    // time to open it.
    FinishAnimations();
    RunFor(0.5);
    if (relaxed)
    {
        EXPECT_TRUE(CRelaxedWinWindow::GetInstance()->IsShown());
    }
    else
    {
        EXPECT_TRUE(CNormalWinWindow::GetInstance()->IsShown());
    }
    // The panel faded after the first pair of the last step.
    EXPECT_FALSE(IsShown(scene->GetTutorialPanel()));
}

INSTANTIATE_TEST_SUITE_P(Cases, TutorialPlayTable,
                         testing::Values(PlayCase{"normal", false}, PlayCase{"relaxed", true}),
                         [](const testing::TestParamInfo<PlayCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// The lessons spend the shuffle's charge: whatever pairs a learner takes afterwards, a dead end is met with a
// re-deal, never with the restart of the first level.
TEST_F(TutorialTest, ADeadEndAfterTheShuffleLessonIsMetWithAFreeShuffleNotARestart)
{
    // Two gold marks without partners stay once the 7s are gone; the lesson has spent the shuffle's charge.
    std::vector<LevelTile> tiles;
    // The 7s make the only pair; 44 and 45 match neither them nor each other.
    const int suits[] = {7, 7, 44, 45};
    for (int i = 0; i < 4; ++i)
    {
        LevelTile tile;
        // Columns 0, 4, 8 and 12 keep the tiles apart, so none blocks another.
        tile.cell = {i * 4, 0, 0};
        tile.suit = suits[i];
        tile.type = i < 2 ? 1 : CBaseTile::kGoldType;
        tiles.push_back(tile);
    }
    CSceneMahjong* scene = StartTutorialOn(qeltest::LevelOfTiles(std::move(tiles)));
    // As the lesson does: the shuffle used, then the last step.
    scene->Shuffle();
    FinishAnimations();
    RunFor(0.4);
    scene->GetTutorial().ShowStep(Step::kEnd);
    // The case depends on this: the charge must be too small for another shuffle when the dead end
    // comes.
    ASSERT_LT(scene->GetShuffleCharge(), scene->GetShuffleNeed());
    CGameTile* sevens[2] = {nullptr, nullptr};
    // The tiles are found by face, not by index, since the shuffle may have moved the faces. The
    // first 7 fills slot 0 and the next one slot 1.
    for (CGameTile* tile : scene->GetTiles())
        if (tile->GetSuit() == 7)
            sevens[sevens[0] ? 1 : 0] = tile;
    ASSERT_TRUE(sevens[0] && sevens[1]);
    TakePair(sevens[0], sevens[1]);
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    ASSERT_TRUE(dialog->IsShown());
    // The same window serves the tutorial offer and other questions, so being shown is not enough;
    // its text proves that it is the shuffle which is offered.
    EXPECT_EQ(static_cast<QEL::veltrum::ui::CTextWidget*>(dialog->GetChildByTag(CConfirmWindow::kBodyText, true))
                  ->GetText(),
              Text("dialog_shuffle_text"));
    ClickWidget(dialog->GetChildByTag(CConfirmWindow::kOkButton, true));
    RunFor(0.7);
    // A restart would have put a new scene in place of this one.
    EXPECT_EQ(g_SceneMahjong, scene) << "the teaching level started again";
}

TEST_F(TutorialTest, ALearnerFollowingTheLessonsIsNeverSentBackToTheStart)
{
    int learner = 0;
    // Six games in all: three deals, each played once with the first plain pair and once with the
    // last.
    for (const bool last : {false, true})
        for (const unsigned seed : {3u, 4u, 5u})
        {
            SCOPED_TRACE(std::string(last ? "last" : "first") + " pairs, deal " + std::to_string(seed));
            // A new learner each time: the offer comes to a profile that has not played the level.
            auto* player = dynamic_cast<CMahjongPlayer*>(MakeCurrentPlayer(L"Learner " + std::to_wstring(++learner)));
            ASSERT_NE(player, nullptr);
            player->SetCurrentSet(1);
            // Seeded before the level opens, because the tiles are dealt while it is opening.
            std::srand(seed);
            pickLastPair = last;
            CSceneMahjong* scene = OpenWithTutorial(false);
            const std::vector<int> entered = PlayThrough(scene, false);
            std::string order;
            for (int step : entered)
                order += std::to_string(step);
            // Checked for each game, since a restart in the middle would leave another scene in
            // the global pointer.
            EXPECT_EQ(g_SceneMahjong, scene);
            EXPECT_TRUE(scene->IsFinished()) << order << ", dead ends " << deadEnds;
            EXPECT_EQ(entered.back(), Step::kEnd) << order;
            FinishAnimations();
            RunFor(0.5);
            // The window is shared by all six games and would otherwise still be open when the
            // next learner gets the offer.
            CNormalWinWindow::GetInstance()->Hide();
            RunFor(0.5);
        }
}

TEST_F(TutorialTest, DeclinedTheFirstLevelPlaysAsAnyOther)
{
    CSceneMahjong* scene = OpenLevelWithOffer(1, 1);
    CConfirmWindow* offer = CConfirmWindow::GetInstance();
    ASSERT_TRUE(offer->IsShown());
    ClickWidget(offer->GetChildByTag(CConfirmWindow::kNoButton, true));
    RunFor(0.5);
    // With the offer declined, both buttons work from the start, whereas the first lessons keep
    // them off.
    EXPECT_FALSE(scene->GetTutorial().IsActive());
    EXPECT_FALSE(IsShown(scene->GetTutorialPanel()));
    EXPECT_TRUE(IsEnabled(scene->GetDarkenButton()));
    EXPECT_TRUE(IsEnabled(scene->GetShuffleButton()));
    const TilePair pair = CPathBuilder::GetInstance().FindPair(scene->MakeDealTiles());
    ASSERT_GE(pair.first, 0);
    TakePair(scene->GetTiles()[size_t(pair.first)], scene->GetTiles()[size_t(pair.second)]);
    // After a move the scene works out the block flags again; without a tutorial they must follow
    // the free rule alone.
    for (CGameTile* tile : scene->GetTiles())
        if (tile->IsInPlay())
        {
            EXPECT_EQ(tile->IsBlocked(), !IsTileFree(scene->GetBoard(), tile->GetCell()));
        }
    // One pair taken counts as one step, not two.
    EXPECT_EQ(scene->GetSteps(), 1);
}

TEST_F(TutorialTest, InTheFirstLessonAnyOtherTileShakesAndStaysUnselected)
{
    CSceneMahjong* scene = OpenWithTutorial();
    CGameTile* other = nullptr;
    // The tile must be free by the rule and lie outside the lesson's two cells, so that only the
    // lesson can be the reason for refusing it. The last such tile is used.
    for (CGameTile* tile : scene->GetTiles())
        if (IsTileFree(scene->GetBoard(), tile->GetCell()) && !(tile->GetCell() == CTutorialHelper::kFirstPairCells[0]) &&
            !(tile->GetCell() == CTutorialHelper::kFirstPairCells[1]))
            other = tile;
    ASSERT_NE(other, nullptr) << "a tile that the free rule alone would let go";
    ClickWidget(other);
    EXPECT_TRUE(other->IsShaking());
    // -1 stands for no tile selected.
    EXPECT_EQ(scene->GetSelected(), -1);
}

TEST_F(TutorialTest, TheDarkenLessonTakesNoTileNorShuffleUntilTheButtonThenFreesByTheRule)
{
    CSceneMahjong* scene = OpenWithTutorial();
    // Goes through the first two lessons by cell, which leads to the darkening step whatever faces
    // were dealt elsewhere.
    for (const auto* cells : {CTutorialHelper::kFirstPairCells, CTutorialHelper::kSecondPairCells})
        TakePair(scene->GetTileAt(cells[0].column, cells[0].row, cells[0].floor),
                 scene->GetTileAt(cells[1].column, cells[1].row, cells[1].floor));
    ASSERT_EQ(scene->GetTutorial().GetStep(), Step::kDarken);
    EXPECT_FALSE(CConfirmWindow::GetInstance()->IsShown()) << "every tile is blocked, yet no dead end is told";
    CGameTile* flower = nullptr;
    // Any flower still in play will do, as the lesson blocks all tiles; this keeps the last one
    // found.
    for (CGameTile* tile : scene->GetTiles())
        if (tile->IsInPlay() && InRange(tile->GetSuit(), 39, 42))
            flower = tile;
    ASSERT_NE(flower, nullptr);
    ClickWidget(flower);
    EXPECT_EQ(scene->GetSelected(), -1);
    // Remembered so that the refused shuffle can be shown to cost nothing.
    const int charge = scene->GetShuffleCharge();
    ClickWidget(scene->GetShuffleButton());
    EXPECT_FALSE(scene->IsShuffleRunning());
    EXPECT_EQ(scene->GetShuffleCharge(), charge);
    // This click both switches the shading on and ends the lesson, so the step and the shadows are
    // checked together below.
    ClickWidget(scene->GetDarkenButton());
    RunFor(0.5);
    EXPECT_EQ(scene->GetTutorial().GetStep(), Step::kFreePlay);
    EXPECT_TRUE(scene->IsDarkenBlocked());
    EXPECT_FALSE(IsShown(scene->GetDarkenArrow()));
    EXPECT_EQ(PanelText(scene), Text("tutorial_continue"));
    for (CGameTile* tile : scene->GetTiles())
        if (tile->IsInPlay())
        {
            const bool free = IsTileFree(scene->GetBoard(), tile->GetCell());
            EXPECT_EQ(tile->IsBlocked(), !free);
            // With shading on, a shadow marks exactly the blocked tiles in play.
            EXPECT_EQ(tile->IsShadowed(), !free);
        }
}

TEST_F(TutorialTest, OnlyTheScenesOwnPassStartsALesson)
{
    // Set before the scene opens, for the developer's key pressed further down.
    SetConfigValue("cheats", "bool", "true");
    CSceneMahjong* scene = OpenWithTutorial();
    CTutorialHelper& tutorial = scene->GetTutorial();
    // Jumps past the opening lessons, which would otherwise keep all other tiles blocked.
    tutorial.ShowStep(Step::kFreePlay);
    // The flowers on top lie free: a quiet pass must not call their lesson, the scene's own pass does.
    scene->UpdateFreeStates(true, true);
    EXPECT_EQ(tutorial.GetStep(), Step::kFreePlay);
    scene->UpdateFreeStates(true, false);
    EXPECT_EQ(tutorial.GetStep(), Step::kFlowers);
    // The developer's shuffle deals again in free play; whatever lesson follows stands on tiles the rule frees.
    tutorial.ShowStep(Step::kFreePlay);
    Key(83);
    FinishAnimations();
    for (CGameTile* tile : FreeTiles(scene))
    {
        EXPECT_TRUE(IsTileFree(scene->GetBoard(), tile->GetCell())) << "tile " << tile->GetIndex();
    }
}

TEST_F(TutorialTest, ALessonWhoseTilesWereTakenInFreePlayDoesNotHoldBackTheEnd)
{
    CSceneMahjong* scene = OpenWithTutorial();
    CTutorialHelper& tutorial = scene->GetTutorial();
    tutorial.ShowStep(Step::kFreePlay);
    // Gathered by face from the whole board, free or not, so that both lessons lose their tiles
    // completely.
    std::vector<CGameTile*> flowers, seasons;
    for (CGameTile* tile : scene->GetTiles())
    {
        if (InRange(tile->GetSuit(), 39, 42))
            flowers.push_back(tile);
        if (InRange(tile->GetSuit(), 35, 38))
            seasons.push_back(tile);
    }
    ASSERT_GE(flowers.size(), 2u);
    ASSERT_GE(seasons.size(), 2u);
    // Taken before their lesson came (as a pair chosen freely in step 7 may be), the gold lesson over.
    for (CGameTile* tile : flowers)
        tile->SetTaken(true);
    for (CGameTile* tile : seasons)
        tile->SetTaken(true);
    // Entering the gold lesson and advancing from it returns to free play with that lesson done,
    // though no gold tile was taken.
    tutorial.ShowStep(Step::kGold);
    tutorial.Advance();
    ASSERT_EQ(tutorial.GetStep(), Step::kFreePlay);
    scene->UpdateFreeStates(true, false);
    // With no flowers or seasons in play and the gold lesson over, nothing stands before the
    // shuffle's lesson, and the pass opens it.
    EXPECT_EQ(tutorial.GetStep(), Step::kShuffle);
}

struct DeadEndCase
{
    const char* name;
    int step;
    // Whether the dead end must be told in the confirm window.
    bool dialog;
    // The step after the dead end: in free play the shuffle's lesson shows the way on.
    int stepAfter;
};

class TutorialDeadEndTable : public TutorialTest, public testing::WithParamInterface<DeadEndCase>
{
};

TEST_P(TutorialDeadEndTable, DeadEndsAreToldOnlyOnceTheLessonsAreOver)
{
    const DeadEndCase& c = GetParam();
    // Four free tiles on the first level's place: one pair, then two faces without partners.
    CSceneMahjong* scene = StartTutorialOn(
        qeltest::LevelOfTiles({{{0, 2, 0}, 1, 5}, {{4, 2, 0}, 1, 5}, {{8, 2, 0}, 1, 7}, {{12, 2, 0}, 3, 9}}));
    // In the list above each tile gives its cell, then type, then suit: two 5s that match, a 7,
    // and a type 3 tile with suit 9.
    scene->GetTutorial().ShowStep(c.step);
    scene->EnableButtons(true, true);
    scene->UpdateFreeStates(true, false);
    // The pass just made may open a lesson and so change the step; the wanted step is set again
    // before the pair is taken.
    scene->GetTutorial().ShowStep(c.step);
    // Places 0 and 1 hold the two 5s. Once they are gone, the 7 and the 9 are left without a
    // partner.
    scene->SelectTile(scene->GetTiles()[0]);
    scene->SelectTile(scene->GetTiles()[1]);
    FinishAnimations();
    EXPECT_EQ(CConfirmWindow::GetInstance()->IsShown(), c.dialog);
    EXPECT_EQ(scene->GetTutorial().GetStep(), c.stepAfter);
    // In both cases the player has a way on, so the shuffle button must be working and visible.
    EXPECT_TRUE(IsEnabled(scene->GetShuffleButton()));
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
}

INSTANTIATE_TEST_SUITE_P(Cases, TutorialDeadEndTable,
                         testing::Values(DeadEndCase{"free play", Step::kFreePlay, false, Step::kShuffle},
                                         DeadEndCase{"after the lessons", Step::kEnd, true, Step::kEnd}),
                         [](const testing::TestParamInfo<DeadEndCase>& info) {
                             return qeltest::CaseName(info.index, info.param.name);
                         });

// The last gold pair wins the level once it has flown: the flowers left free must not call their lesson over the
// emptied board, and the panel goes with the win.
TEST_F(TutorialTest, NoLessonOpensOverTheWonBoard)
{
    CSceneMahjong* scene = StartTutorialOn(
        qeltest::LevelOfTiles({{{0, 2, 0}, 1, 39}, {{4, 2, 0}, 1, 40}, {{8, 2, 0}, 3, 5}, {{12, 2, 0}, 3, 5}}));
    RunFor(0.4);
    scene->GetTutorial().ShowStep(Step::kFreePlay);
    // Darkening is on and the shuffle off, as in real free play.
    scene->EnableButtons(true, false);
    scene->UpdateFreeStates(true, false);
    // Proves that this board does call the lesson, so its absence after the win is not for want of
    // free flowers.
    ASSERT_EQ(scene->GetTutorial().GetStep(), Step::kFlowers) << "the flowers' lesson while gold is left";
    // Back to free play, since the flowers' lesson would block the gold tiles selected next.
    scene->GetTutorial().ShowStep(Step::kFreePlay);
    // Places 2 and 3 hold the gold 5s, the only gold on the board.
    scene->SelectTile(scene->GetTiles()[2]);
    scene->SelectTile(scene->GetTiles()[3]);
    // Read while the pair is still flying: the selection alone must not open a lesson either.
    EXPECT_EQ(scene->GetTutorial().GetStep(), Step::kFreePlay);
    FinishAnimations();
    RunFor(0.5);
    EXPECT_TRUE(scene->IsFinished());
    // 39 and 40 are still on the board and free, yet the step has not moved, because the level is
    // already won.
    EXPECT_EQ(scene->GetTutorial().GetStep(), Step::kFreePlay);
    EXPECT_FALSE(IsShown(scene->GetTutorialPanel()));
    EXPECT_TRUE(CNormalWinWindow::GetInstance()->IsShown());
}

TEST_F(TutorialTest, ATutorialStepPicture)
{
    CSceneMahjong* scene = OpenWithTutorial();
    RunFor(0.5);
    // Taken half a second after the offer's answer has settled, so that the picture shows the
    // first lesson at rest.
    ASSERT_TRUE(Screenshot("mahjong_tutorial_step_0"));
    // Takes both opening pairs, so the second picture shows the darkening lesson.
    for (const auto* cells : {CTutorialHelper::kFirstPairCells, CTutorialHelper::kSecondPairCells})
        TakePair(scene->GetTileAt(cells[0].column, cells[0].row, cells[0].floor),
                 scene->GetTileAt(cells[1].column, cells[1].row, cells[1].floor));
    RunFor(0.5);
    ASSERT_TRUE(Screenshot("mahjong_tutorial_step_2"));
}
} // namespace
