/*
 * Runs the game's profiles inside a real application over a test save folder and checks what they
 * keep: stars, trophies with their notices, the mode, and what a save and load carries over.
 * GameRun writes the definitions and texts, configures the application, makes the profile slots
 * and then loads the saved profiles, in that order, because later steps read what earlier ones set
 * up. Tests make progress through the current profile and read the outcome from it, from the run's
 * record of notices and writes, or from another slot that loads the saved document. The last
 * suites do the same with the shipped trophy lists and with level counts at and beyond their
 * bounds.
 */
#include "services/profiles/ProfilesFixture.h"

#include "shell/profiles/CNonogramsPlayer.h"
#include "shell/profiles/LevelStars.h"
#include "shell/profiles/ProfileSlots.h"
#include "shell/profiles/TrophyDefinitions.h"

#include "CGameApplication.h"

#include "support/ConsoleCapture.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <typeinfo>

using namespace QEL;

namespace
{
// The needs are small so that a few calls complete a trophy; trophy_29, which counts the others,
// takes just two. trophy_3 has its need in hexadecimal, 0x14 or 20, and one entry has no id.
const char* const kDefinitions = R"(<trophies>
  <trophy id="trophy_1" need="5"/>
  <trophy id="trophy_2" need="10"/>
  <trophy id="trophy_3" need="0x14"/>
  <trophy id="trophy_4" need="2"/>
  <trophy id="trophy_5" need="1"/>
  <trophy id="trophy_10" need="3"/>
  <trophy need="4"/>
  <trophy id="trophy_29" need="2"/>
</trophies>)";

// One program run over the test's save folder: the application with its configuration, the trophy
// definitions in the data folder, texts, a notice window that records what it shows, and the profile slots.
class GameRun
{
  public:
    // The callbacks and the write hook set up here capture this, so a run must stay at the address
    // where it was made.
    explicit GameRun(const std::string& gameType = "mahjong", const std::string& extraConfig = "")
    {
        // trophy_3 and trophy_5 have no description here, which keeps their notices from being
        // shown.
        const std::map<std::string, std::string> texts{{"common_default_player_name", "Гость"},
                                                       {"trophy_1_description", "Earn 5 stars."},
                                                       {"trophy_2_description", "Earn 10 stars."},
                                                       {"trophy_4_description", "Finish pack 1."},
                                                       {"trophy_10_description", "Make 3 moves."},
                                                       {"trophy_29_description", "Earn the others."}};
        qeltest::WriteRaw("xml/config/trophies.xml", kDefinitions);
        // Forty levels in packs of twenty make 20 and 40 the last levels of their packs. The extra
        // entries come last, so an id repeated there, such as levels_count, replaces the value
        // above it; the level count tests depend on that.
        application.GetConfig() = qeltest::MakeConfig(
            "<element id='game_type' type='string' value='" + gameType +
            "'/><element id='levels_count' type='int' value='40'/>"
            "<element id='levels_in_pack' type='int' value='20'/>" +
            extraConfig);
        std::string strings = "<strings_file version='QEV'><languages><language name='en'/></languages><strings>";
        for (const auto& [key, text] : texts)
            strings += "<s key='" + key + "' en='" + text + "'/>";
        qeltest::WriteRaw("xml/strings.xml", strings + "</strings></strings_file>");
        application.GetLocalization().Load("xml/strings.xml");
        // The profiles reach the notice window through these two functions: one tells whether a
        // notice is up, the other shows one. The flag stays set until CloseNotice, so further
        // notices have to wait.
        GameProfileServices services{application,
                                     [this] { return noticeShown; },
                                     [this](const std::string& id) {
                                         shownNotices.push_back(id);
                                         noticeShown = true;
                                     }};
        createdAsAsked = CreateProfileSlots(gameType, services);
        players().InitPaths("Quellmark", "Tiles", "");
        // One write passes through several stages; counting a single stage counts it once. The
        // hook is in place before loading and also sees the write of a new profile, so tests set
        // the counter to 0 just before what they measure.
        players().SetWriteHook([this](ProfileWriteStage stage) {
            if (stage == ProfileWriteStage::TemporaryFilesWritten)
                ++profileWrites;
        });
        players().LoadAll();
    }

    CPlayersManager& players() { return application.GetPlayersManager(); }
    // Without a current profile this is the nameless default one. Which profile it gives changes
    // with AddPlayer, so a reference taken earlier may be to another profile.
    CMahjongPlayer& current() { return *GetCurrentGamePlayer(application); }
    // The notice window has been closed by the player.
    void CloseNotice()
    {
        // The flag has to fall first, or the profile would find a notice still up and keep the
        // next one waiting.
        noticeShown = false;
        current().ShowNextTrophyNotice();
    }

    CGameApplication application;
    bool noticeShown = false;
    std::vector<std::string> shownNotices;
    int profileWrites = 0;
    bool createdAsAsked = false;
};

// A trophy's state as one value, so that a single comparison covers the count and the done flag
// and a failure prints both, as in "5 done".
struct Progress
{
    int32_t count;
    bool done;
    bool operator==(const Progress& other) const { return count == other.count && done == other.done; }
};

Progress ProgressOf(const CMahjongPlayer& player, const std::string& id)
{
    // A count of -1 stands for no record at all and so differs from a record that is still at 0.
    const TrophyRecord* record = player.FindTrophy(id);
    return record ? Progress{record->count, record->done} : Progress{-1, false};
}

std::ostream& operator<<(std::ostream& out, const Progress& progress)
{
    return out << progress.count << (progress.done ? " done" : " open");
}

TEST(GameProfiles, LevelResultsKeepTheBestAndAdvancePackStarAndOverallTrophies)
{
    GameRun run;
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    run.current().SetCurrentMode(GameMode_Normal);
    // The rows run in order on one profile and build on each other. Only the gain over the stored
    // stars counts: level 20 going from 1 to 2 to 3 stars adds one each time, so trophy_2 goes 6,
    // 7, 8, and the 2 stars of level 40 bring it to 10.
    struct Step
    {
        int32_t index;
        int32_t stars;
        // For an index outside 1 to 40 this is 0, as nothing is stored there.
        int32_t storedAfter; // the stars kept for the index
        bool saved;
        // A trophy that is done stops counting here: trophy_1 stays at 5 while trophy_2 goes on.
        // trophy_4 takes one step for each improvement of level 20 until its need of 2 is met.
        // trophy_29 gets one from trophy_1 and one from trophy_4, and then ignores trophy_5 and
        // trophy_2.
        Progress trophy1, trophy2, trophy4, trophy5, trophy29;
    } steps[] = {
        {1, 2, 2, true, {2, false}, {2, false}, {0, false}, {0, false}, {0, false}},
        {1, 1, 2, false, {2, false}, {2, false}, {0, false}, {0, false}, {0, false}}, // worse: nothing
        {2, 3, 3, true, {5, true}, {5, false}, {0, false}, {0, false}, {1, false}},   // 5 stars in all
        {20, 1, 1, true, {5, true}, {6, false}, {1, false}, {0, false}, {1, false}},  // pack 1's last level
        {20, 2, 2, true, {5, true}, {7, false}, {2, true}, {0, false}, {2, true}},    // improved again
        {20, 3, 3, true, {5, true}, {8, false}, {2, true}, {0, false}, {2, true}},    // trophy_29 only once
        {-41, 3, 0, false, {5, true}, {8, false}, {2, true}, {0, false}, {2, true}},  // the editor's test level
        {0, 3, 0, false, {5, true}, {8, false}, {2, true}, {0, false}, {2, true}},
        {41, 3, 0, false, {5, true}, {8, false}, {2, true}, {0, false}, {2, true}},
        {40, 2, 2, true, {5, true}, {10, true}, {2, true}, {1, true}, {2, true}},     // pack 2's last level
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "level " << step.index << " with " << step.stars << " stars");
        run.profileWrites = 0;
        run.current().SetLevelStars(step.index, step.stars);
        CMahjongPlayer& ann = run.current();
        EXPECT_EQ(ann.GetLevelStars(step.index), step.storedAfter);
        // Tested as more than none, because a result that also completes trophies may be written
        // more than once.
        EXPECT_EQ(run.profileWrites > 0, step.saved);
        EXPECT_EQ(ProgressOf(ann, "trophy_1"), step.trophy1);
        EXPECT_EQ(ProgressOf(ann, "trophy_2"), step.trophy2);
        EXPECT_EQ(ProgressOf(ann, "trophy_4"), step.trophy4);
        EXPECT_EQ(ProgressOf(ann, "trophy_5"), step.trophy5);
        EXPECT_EQ(ProgressOf(ann, "trophy_29"), step.trophy29);
    }
    // The kept stars are 2 + 3 + 3 + 2 = 10 of the 20 needed.
    EXPECT_EQ(ProgressOf(run.current(), "trophy_3"), (Progress{10, false}));
    // The other mode has its own stars and trophies.
    run.current().SetCurrentMode(GameMode_Relaxed);
    EXPECT_EQ(run.current().GetLevelStars(2), 0);
    EXPECT_EQ(ProgressOf(run.current(), "trophy_1"), (Progress{0, false}));
    // The form with a mode reads the other mode's table without switching to it.
    EXPECT_EQ(run.current().GetLevelStars(GameMode_Normal, 2), 3);
}

TEST(GameProfiles, UndefinedTrophiesNeverCompleteAndMissingRecordsComeFromTheDefinitions)
{
    GameRun run;
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    run.profileWrites = 0;
    // An id with no definition leaves no trace: no record, no step for trophy_29, no write and no
    // notice.
    run.current().AddTrophyProgress("trophy_77", 5);
    EXPECT_EQ(run.current().FindTrophy("trophy_77"), nullptr);
    EXPECT_EQ(ProgressOf(run.current(), "trophy_29"), (Progress{0, false}));
    EXPECT_EQ(run.profileWrites, 0);
    EXPECT_TRUE(run.shownNotices.empty());

    // A profile written before the trophies existed has no record of them.
    pugi::xml_document old;
    // The only saved record has an empty id and claims to be done with a need of 0. Loading must
    // drop it, or it would count as an earned trophy.
    old.load_string((qeltest::SystemElement("Old") +
                     "<mahjong><trophies><relaxed_mode><trophy id=\"\" count=\"0\" need=\"0\" done=\"true\"/>"
                     "</relaxed_mode></trophies></mahjong>")
                        .c_str());
    // Slot 3 is still free, so loading into it leaves Ann's profile alone. The unchecked cast
    // holds because the slots are made with the class of the game type, mahjong here.
    CMahjongPlayer& current = *static_cast<CMahjongPlayer*>(run.players().GetPlayer(3));
    current.Load(old);
    current.SetCurrentMode(GameMode_Relaxed);
    EXPECT_EQ(current.FindTrophy(""), nullptr);
    const size_t recordsBefore = current.GetTrophies(GameMode_Relaxed).size();
    current.AddTrophyProgress("trophy_10", 2);
    ASSERT_NE(current.FindTrophy("trophy_10"), nullptr);
    EXPECT_EQ(current.FindTrophy("trophy_10")->need, 3);
    EXPECT_EQ(ProgressOf(current, "trophy_10"), (Progress{2, false}));
    // Exactly one record is added, with its need of 3 from the definitions. At 2 of 3 the trophy
    // is still open, so trophy_29 is not touched.
    EXPECT_EQ(current.GetTrophies(GameMode_Relaxed).size(), recordsBefore + 1);
}

TEST(GameProfiles, TrophyNoticesShowOneAtATimeAndOnlyForTrophiesWithADescription)
{
    GameRun run;
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    CMahjongPlayer& ann = run.current();
    ann.AddTrophyProgress("trophy_5", 1); // no description: done and counted, never shown
    EXPECT_EQ(ProgressOf(ann, "trophy_5"), (Progress{1, true}));
    // A trophy without a notice still counts towards trophy_29.
    EXPECT_EQ(ProgressOf(ann, "trophy_29"), (Progress{1, false}));
    EXPECT_TRUE(run.shownNotices.empty());

    ann.AddTrophyProgress("trophy_10", 3); // completes trophy_10, which completes trophy_29
    // trophy_29 completes inside the completion of trophy_10 and asks for the window first, so
    // trophy_10 is the one that waits.
    EXPECT_EQ(run.shownNotices, (std::vector<std::string>{"trophy_29"}));
    EXPECT_EQ(ann.GetWaitingNoticeCount(), 1u);
    ann.AddTrophyProgress("trophy_4", 2);
    // trophy_4 joins behind trophy_10, and the two closings below show them in that order.
    EXPECT_EQ(ann.GetWaitingNoticeCount(), 2u);
    run.CloseNotice();
    run.CloseNotice();
    EXPECT_EQ(run.shownNotices, (std::vector<std::string>{"trophy_29", "trophy_10", "trophy_4"}));
    // Closing with nothing left to show must not repeat an earlier notice.
    run.CloseNotice();
    EXPECT_EQ(run.shownNotices.size(), 3u);
    EXPECT_EQ(ProgressOf(ann, "trophy_29"), (Progress{2, true}));
}

// The title lets no game start before a named profile exists; should progress reach the nameless default
// profile all the same, no profile is made of it behind the player's back.
TEST(GameProfiles, ProgressMadeOnTheDefaultProfileMakesNoProfileOfIt)
{
    {
        GameRun run;
        // An index of -1 means that no profile is current, so the calls below go to the default
        // one.
        ASSERT_EQ(run.players().GetCurrentIndex(), -1);
        run.current().SetCurrentMode(GameMode_Normal);
        run.current().SetLevelStars(1, 3);
        EXPECT_EQ(run.players().GetCurrentIndex(), -1);
        EXPECT_EQ(run.players().GetCreatedCount(), 0);
        EXPECT_EQ(run.current().GetLevelStars(1), 3) << "the run goes on with what it has";
    }
    // A second run over the same save folder would find a profile if the first had written one.
    // The first run has ended by now, so its shutdown is covered too.
    GameRun next;
    EXPECT_EQ(next.players().GetCurrentIndex(), -1);
    EXPECT_EQ(next.players().GetCreatedCount(), 0);
}

TEST(GameProfiles, NewProfileInADeletedProfilesSlotStartsFromNothing)
{
    GameRun run;
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    // Gives the slot stars, trophy progress, a flag and a set number that must be gone when it is
    // used again.
    run.current().SetLevelStars(1, 3);
    run.current().SetFirstComicsShowed(true);
    run.current().SetCurrentSet(4);
    ASSERT_TRUE(run.players().DeletePlayer(0));
    ASSERT_TRUE(run.players().AddPlayer(L"Bob"));
    CMahjongPlayer& bob = run.current();
    // The new profile has to land in the slot just freed, or the checks below would prove nothing.
    EXPECT_EQ(bob.GetIndex(), 0);
    EXPECT_EQ(bob.GetLevelStars(1), 0);
    EXPECT_EQ(bob.GetLastCompletedLevel(), 0);
    EXPECT_EQ(ProgressOf(bob, "trophy_1"), (Progress{0, false}));
    EXPECT_FALSE(bob.GetFirstComicsShowed());
    EXPECT_TRUE(bob.GetFirstStart());
    EXPECT_EQ(bob.GetCurrentSet(), 1);
    EXPECT_TRUE(bob.IsFullscreen());
    EXPECT_TRUE(bob.IsCustomCursor());
    EXPECT_EQ(bob.GetMaxTrophies(), 8);
}

TEST(GameProfiles, GameElementSurvivesASaveAndLoadAndTheNonogramsProfileKeepsItsMode)
{
    GameRun run;
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    CMahjongPlayer& ann = run.current();
    // The two modes get different levels, 3 in the normal and 40 in the relaxed mode, so a mix-up
    // between them would show. The normal mode is current again at the save.
    ann.SetCurrentMode(GameMode_Normal);
    ann.SetLevelStars(3, 2);
    ann.SetCurrentMode(GameMode_Relaxed);
    ann.SetLevelStars(40, 3);
    ann.SetCurrentMode(GameMode_Normal);
    ann.SetFirstComicsShowed(true);
    ann.SetFirstStart(false);
    ann.SetCurrentSet(3);
    pugi::xml_document saved;
    ann.Save(saved);
    const pugi::xml_node mahjong = saved.child("mahjong");
    EXPECT_STREQ(saved.first_child().name(), "system");
    EXPECT_STREQ(mahjong.child("current_mode").attribute("value").value(), "normal");
    EXPECT_STREQ(mahjong.child("config").attribute("current_set").value(), "3");
    // The table has an entry for index 0, which is no level, so 40 levels are saved as 41
    // elements.
    EXPECT_EQ(std::distance(mahjong.child("normal_mode").children("level").begin(),
                            mahjong.child("normal_mode").children("level").end()),
              41);
    EXPECT_STREQ(mahjong.child("trophies").child("normal_mode").child("trophy").attribute("id").value(), "trophy_1");

    // Nonograms has the relaxed mode only: what the file holds for the normal mode is taken into it.
    struct Case
    {
        const char* gameType;
        GameMode modeAfterLoad;
        int32_t normalStarsOfLevel3;
        int32_t relaxedStarsOfLevel3;
        // This is trophy_1 in the relaxed mode. Mahjong has only the 3 stars of level 40 there;
        // nonograms adds the 2 stars of level 3 and reaches 5, which completes it.
        Progress starTrophy;
    } cases[] = {{"mahjong", GameMode_Normal, 2, 0, {3, false}}, {"nonograms", GameMode_Relaxed, 0, 2, {5, true}}};
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.gameType);
        GameRun other(test.gameType);
        // The new run shares the save folder and may already have Ann in a low slot, so the
        // document goes into one further up.
        CMahjongPlayer& loaded = *static_cast<CMahjongPlayer*>(other.players().GetPlayer(5));
        loaded.Load(saved);
        EXPECT_EQ(loaded.GetName(), L"Ann");
        EXPECT_EQ(loaded.GetCurrentMode(), test.modeAfterLoad);
        EXPECT_TRUE(loaded.GetFirstComicsShowed());
        EXPECT_FALSE(loaded.GetFirstStart());
        EXPECT_EQ(loaded.GetCurrentSet(), 3);
        EXPECT_EQ(loaded.GetMaxTrophies(), 8);
        EXPECT_EQ(loaded.GetLevelStars(GameMode_Normal, 3), test.normalStarsOfLevel3);
        EXPECT_EQ(loaded.GetLevelStars(GameMode_Relaxed, 3), test.relaxedStarsOfLevel3);
        EXPECT_EQ(loaded.GetLevelStars(GameMode_Relaxed, 40), 3);
        loaded.SetCurrentMode(GameMode_Relaxed);
        EXPECT_EQ(ProgressOf(loaded, "trophy_5"), (Progress{1, true}));
        EXPECT_EQ(ProgressOf(loaded, "trophy_1"), test.starTrophy);
    }
}

TEST(GameProfiles, ANonogramsProfileSwitchedToTheNormalModeGetsItsProgressBackAndStaysRelaxed)
{
    // Played in the relaxed mode, then switched to the normal mode by a tab and played on there.
    GameRun before("mahjong");
    ASSERT_TRUE(before.players().AddPlayer(L"Ann"));
    CMahjongPlayer& ann = before.current();
    // A new profile starts in the relaxed mode, so these results belong to it without a switch.
    ann.SetLevelStars(1, 3);
    ann.SetLevelStars(2, 1);
    ann.AddTrophyProgress("trophy_10", 2);
    ann.SetCurrentMode(GameMode_Normal);
    // Level 2 now has 1 star in the relaxed and 2 in the normal mode. The merge must keep the
    // better result, not the sum.
    ann.SetLevelStars(2, 2);
    ann.SetLevelStars(3, 2);
    ann.AddTrophyProgress("trophy_10", 2);
    ann.AddTrophyProgress("trophy_5", 1);
    pugi::xml_document switched;
    ann.Save(switched);

    GameRun after("nonograms");
    CMahjongPlayer& loaded = *static_cast<CMahjongPlayer*>(after.players().GetPlayer(2));
    loaded.Load(switched);
    EXPECT_EQ(loaded.GetCurrentMode(), GameMode_Relaxed);
    struct Level
    {
        int32_t index, stars;
    } levels[] = {{1, 3}, {2, 2}, {3, 2}, {4, 0}};
    for (const Level& level : levels)
    {
        EXPECT_EQ(loaded.GetLevelStars(GameMode_Relaxed, level.index), level.stars) << level.index;
        // The normal table must be empty after the merge, or the next load would take the same
        // results over again.
        EXPECT_EQ(loaded.GetLevelStars(GameMode_Normal, level.index), 0) << level.index;
    }
    EXPECT_EQ(loaded.GetLastCompletedLevel(), 3);
    struct Trophy
    {
        const char* id;
        Progress progress;
    } trophies[] = {
        {"trophy_1", {7, true}},  // the stars as they now stand: 3 + 2 + 2
        {"trophy_2", {7, false}},
        {"trophy_5", {1, true}},  // earned in the normal mode
        {"trophy_10", {4, true}}, // 2 + 2 moves against a need of 3
        {"trophy_29", {3, true}}, // trophy_1, trophy_5 and trophy_10 earned
    };
    for (const Trophy& trophy : trophies)
        EXPECT_EQ(ProgressOf(loaded, trophy.id), trophy.progress) << trophy.id;

    // Nothing switches it again, and what was taken over is not counted twice after a save.
    loaded.SetCurrentMode(GameMode_Normal);
    EXPECT_EQ(loaded.GetCurrentMode(), GameMode_Relaxed);
    pugi::xml_document resaved;
    loaded.Save(resaved);
    // A fresh slot is used, so what it shows can come from the saved document alone.
    CMahjongPlayer& again = *static_cast<CMahjongPlayer*>(after.players().GetPlayer(3));
    again.Load(resaved);
    EXPECT_EQ(ProgressOf(again, "trophy_10"), (Progress{4, true}));
    EXPECT_EQ(again.GetLevelStars(GameMode_Relaxed, 2), 2);
}

TEST(GameProfiles, ReadingTheGameElementToleratesOddValues)
{
    GameRun run;
    pugi::xml_document document;
    // Each odd value has its own rule: "Yes" is read as true, numbers may be hexadecimal, an
    // unknown mode becomes normal, and a set number of 0 becomes 1. Level ids -1 and 41 lie
    // outside the table, and level 5 has no stars attribute.
    document.load_string((qeltest::SystemElement("Odd") +
                          "<mahjong first_comics_showed=\"Yes\"><current_mode value=\"sideways\"/>"
                          "<config max_trophies=\"0x10\" current_set=\"0\"/>"
                          "<normal_mode><level id=\"-1\" stars=\"3\"/><level id=\"41\" stars=\"3\"/>"
                          "<level id=\"0x2\" stars=\"0x3\"/><level id=\"5\"/></normal_mode></mahjong>")
                             .c_str());
    CMahjongPlayer& odd = *static_cast<CMahjongPlayer*>(run.players().GetPlayer(0));
    odd.Load(document);
    EXPECT_EQ(odd.GetCurrentMode(), GameMode_Normal);
    EXPECT_TRUE(odd.GetFirstComicsShowed());
    // The element says nothing about the first start, and a profile read from it is not taken for
    // a new one.
    EXPECT_FALSE(odd.GetFirstStart());
    EXPECT_EQ(odd.GetCurrentSet(), 1);
    EXPECT_EQ(odd.GetMaxTrophies(), 16);
    EXPECT_EQ(odd.GetLevelStars(2), 3);
    EXPECT_EQ(odd.GetLevelStars(5), 0);
    // The stars of level 41 are dropped, not moved to the last level.
    EXPECT_EQ(odd.GetLevelStars(40), 0);
}

TEST(GameProfiles, SlotsTakeTheProfileClassOfTheGameType)
{
    struct Case
    {
        const char* gameType;
        // A reference, because std::type_info cannot be copied.
        const std::type_info& profileClass;
        bool known;
    } cases[] = {
        {"mahjong", typeid(CMahjongPlayer), true},
        {"nonograms", typeid(CNonogramsPlayer), true},
        {"chess", typeid(CMahjongPlayer), false},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.gameType);
        // The capture must begin before the run is made, as the message comes from making the
        // slots in the constructor.
        qeltest::ConsoleCapture console;
        GameRun run(test.gameType);
        EXPECT_EQ(run.createdAsAsked, test.known);
        EXPECT_EQ(console.Contains(std::string("ERROR: Unknown game_type \"") + test.gameType +
                                   "\": the profiles are mahjong profiles"),
                  !test.known);
        for (int slot = 0; slot < run.players().GetSlotCount(); ++slot)
        {
            const CBasePlayer& profile = *run.players().GetPlayer(slot);
            // typeid of a reference to a polymorphic class gives the class of the object itself,
            // not CBasePlayer.
            EXPECT_EQ(typeid(profile), test.profileClass);
            EXPECT_EQ(profile.GetIndex(), slot);
            EXPECT_FALSE(profile.IsCreated());
        }
        const CBasePlayer& fallback = *run.players().GetDefaultPlayer();
        EXPECT_EQ(typeid(fallback), test.profileClass);
        EXPECT_EQ(fallback.GetIndex(), -1);
        // The default profile counts as created from the start, unlike the slots, though it has no
        // name.
        EXPECT_TRUE(fallback.IsCreated());
        EXPECT_TRUE(fallback.GetName().empty());
        EXPECT_TRUE(fallback.IsFullscreen());
    }
}

TEST(LevelStars, ArithmeticOverAStarTable)
{
    // Entry 0 is no level; the other eight entries make two packs of four.
    const StarTable stars = {0, 3, 2, 0, 1, 0, 0, 0, 0};
    // The pack number starts at 1 here: (2 - 1) * 20 + 3 = 23. PackStars below starts at 0
    // instead.
    EXPECT_EQ(LevelIndex(2, 3, 20), 23);
    EXPECT_EQ(StarsAt(stars, -1), 0);
    EXPECT_EQ(StarsAt(stars, 9), 0);
    // The run of won levels from level 1 ends at level 2, because level 3 has no stars; the star
    // on level 4 does not extend it.
    EXPECT_EQ(LastCompletedLevel(stars), 2);
    EXPECT_EQ(LastCompletedLevel({0, 0, 0}), 0);
    EXPECT_EQ(LastCompletedLevel({0, 1, 0, 2}), 3); // the last level won counts as the end
    EXPECT_EQ(LastCompletedLevel({0}), 0);
    // Pack 0 holds levels 1 to 4: 3 + 2 + 0 + 1 = 6. Pack 2 lies beyond the table and gives 0
    // without reading past its end.
    EXPECT_EQ(PackStars(stars, 0, 4), 6);
    EXPECT_EQ(PackStars(stars, 1, 4), 0);
    EXPECT_EQ(PackStars(stars, 2, 4), 0);
    EXPECT_EQ(TotalStars(stars), 6);
}

TEST(GameModes, NamesAndBack)
{
    EXPECT_EQ(GameModeToString(GameMode_Normal), "normal");
    EXPECT_EQ(GameModeToString(GameMode_Relaxed), "relaxed");
    EXPECT_EQ(GameModeToString(7), "undefined mode");
    EXPECT_EQ(GameModeFromString("relaxed"), GameMode_Relaxed);
    EXPECT_EQ(GameModeFromString("normal"), GameMode_Normal);
    // The comparison minds case, and a text that is not exactly "relaxed" gives the normal mode.
    EXPECT_EQ(GameModeFromString("Relaxed"), GameMode_Normal);
}

// A game's trophy list and texts. That every listed trophy is earned by what the player does is played through
// each game's own scene (EveryShippedTrophyIsEarnedByThePlayersOwnMoves in its play tests).
struct ShippedGame
{
    const char* game;
    // Words of the other game that its trophy texts must not use.
    std::vector<std::string> foreignWords;
};

// The game's own configuration entries, as its folder has them.
std::map<std::string, std::string> GameEntries(const std::string& game)
{
    pugi::xml_document overlay;
    // An ASSERT cannot be used in a function that returns a value. If the file does not load, the
    // map stays empty and the caller's check for trophies_file stops the test.
    EXPECT_TRUE(overlay.load_file(qeltest::SourcePath("Game/main/games/" + game + ".xml").c_str()));
    std::map<std::string, std::string> entries;
    for (const pugi::xml_node element : overlay.document_element().children("element"))
        entries[element.attribute("id").value()] = element.attribute("value").value();
    return entries;
}

class ShippedTrophies : public testing::TestWithParam<ShippedGame>
{
};

TEST_P(ShippedTrophies, EveryListedTrophyHasANeedAndItsOwnTextsInBothLanguages)
{
    const ShippedGame& shipped = GetParam();
    std::map<std::string, std::string> entries = GameEntries(shipped.game);
    ASSERT_TRUE(entries.count("trophies_file"));
    const std::string file = entries["trophies_file"];
    // A game without this entry gets an empty prefix, since the map makes missing entries on
    // access; its texts are then looked up by the bare trophy id.
    const std::string prefix = entries["trophy_text_prefix"];
    const std::string definitions = qeltest::ReadRaw(qeltest::BuiltResourcesPath(file));
    ASSERT_FALSE(definitions.empty()) << file;

    // The shipped list over the test's folder.
    const std::string copy = "xml/config/shipped_" + std::string(shipped.game) + "_trophies.xml";
    // The copy has a name of its own because the GameRun constructor writes its small test list to
    // xml/config/trophies.xml. The extra entry points the run at this copy.
    qeltest::WriteRaw(copy, definitions);
    GameRun run(shipped.game, "<element id='trophies_file' type='string' value='" + copy + "'/>");
    ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
    CMahjongPlayer& ann = run.current();
    // The list is read through a new profile, not from the file, so it holds what the game makes
    // of the definitions.
    const auto& listed = ann.GetTrophies(ann.GetCurrentMode());
    ASSERT_FALSE(listed.empty());
    int32_t others = 0;
    for (const auto& [id, record] : listed)
    {
        EXPECT_GT(record.need, 0) << id;
        // Counts the listed trophies other than trophy_29, which is the need it must have: with
        // one trophy more in the list, its need has to rise by one.
        others += id == "trophy_29" ? 0 : 1;
    }
    ASSERT_TRUE(listed.count("trophy_29"));
    EXPECT_EQ(listed.at("trophy_29").need, others) << "trophy_29 asks for every other trophy";

    pugi::xml_document strings;
    ASSERT_TRUE(strings.load_file(qeltest::BuiltResourcesPath("xml/strings.xml").c_str()));
    EXPECT_STREQ(strings.document_element().attribute("version").value(), "QEV");
    // The nodes are handles into the strings document, so the map is good only as long as that
    // document lives.
    std::map<std::string, pugi::xml_node> rows;
    for (const pugi::xml_node row : strings.document_element().child("strings").children("s"))
        rows[row.attribute("key").value()] = row;
    std::vector<std::string> keys{"common_default_player_name"};
    for (const auto& [id, record] : listed)
        for (const char* part : {"_title", "_description"})
            keys.push_back(prefix + id + part);
    for (const std::string& key : keys)
    {
        // Stops at a missing key, because the lookups below would otherwise add an empty row for
        // it.
        ASSERT_TRUE(rows.count(key)) << key;
        const std::string english = rows[key].attribute("en").value();
        EXPECT_NE(english, "") << key;
        // The foreign words are in lower case, so the text is lowered first. They are found inside
        // longer words too: "tile" also catches "Tiles".
        std::string lower = english;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        for (const std::string& word : shipped.foreignWords)
            EXPECT_EQ(lower.find(word), std::string::npos) << key << ": \"" << english << "\"";
        // One Cyrillic letter is enough, which catches an empty text or an English one left in the
        // Russian column. The text is widened first so that letters are compared and not single
        // UTF-8 bytes.
        const std::wstring russian = Utf8ToWide(rows[key].attribute("ru").value());
        EXPECT_NE(russian.find_first_of(L"абвгдеёжзийклмнопрстуфхцчшщъыьэюяАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЭЮЯ"),
                  std::wstring::npos)
            << key;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Games, ShippedTrophies,
    testing::Values(
        ShippedGame{"mahjong", {"cell", "picture", "hint"}},
        ShippedGame{"nonograms", {"tile", "pair", "shuffle", "mark"}}),
    [](const testing::TestParamInfo<ShippedGame>& info) { return std::string(info.param.game); });
} // namespace

namespace
{
struct LevelsCountCase
{
    const char* name;
    // Kept as text, since it goes into the configuration and into the expected message just as
    // written.
    const char* configured;
    int32_t used;
    bool reported;
};

class ConfiguredLevelsCount : public testing::TestWithParam<LevelsCountCase>
{
};

TEST_P(ConfiguredLevelsCount, SizesTheStarTablesWithinBoundsAndSaysSoOnceWhenItIsOutside)
{
    const LevelsCountCase& test = GetParam();
    for (const char* game : {"mahjong", "nonograms"})
    {
        SCOPED_TRACE(game);
        qeltest::ConsoleCapture console;
        // The default configuration has a levels_count of 40 already; this later entry has to win.
        GameRun run(game, std::string("<element id='levels_count' type='int' value='") + test.configured + "'/>");
        ASSERT_TRUE(run.players().AddPlayer(L"Ann"));
        // The count includes the entry for index 0, so 40 levels give 41.
        EXPECT_EQ(run.current().GetLevelsCount(), test.used + 1);
        std::vector<std::string> reports;
        for (const std::string& line : console.Lines())
            if (line.find("levels_count") != std::string::npos)
                reports.push_back(line);
        // The whole list is compared, so a second report of the same value fails as well.
        if (test.reported)
            EXPECT_EQ(reports, std::vector<std::string>{"ERROR: levels_count " + std::string(test.configured) +
                                                        " is outside 0 to 5000: " + std::to_string(test.used) +
                                                        " is used"});
        else
            EXPECT_TRUE(reports.empty());
        // The last level keeps its stars; the one after it has none to keep.
        run.current().SetLevelStars(test.used, 1);
        // One past the end must be refused without a write outside the table; for the bound of
        // 5000 this is level 5001.
        run.current().SetLevelStars(test.used + 1, 1);
        // With a count of 0 the call above was for index 0, which is no level and keeps nothing.
        EXPECT_EQ(run.current().GetLevelStars(test.used), test.used >= 1 ? 1 : 0);
        EXPECT_EQ(run.current().GetLevelStars(test.used + 1), 0);
    }
}

// The cases stand on both sides of the upper bound, 5000 and 5001, and at and below the lower one.
// The largest 32-bit value shows that the bound is applied before the one for index 0 is added, as
// that sum would overflow.
INSTANTIATE_TEST_SUITE_P(Cases, ConfiguredLevelsCount,
                         testing::Values(LevelsCountCase{"Largest", "2147483647", 5000, true},
                                         LevelsCountCase{"ThreeHundredMillion", "300000000", 5000, true},
                                         LevelsCountCase{"JustAbove", "5001", 5000, true},
                                         LevelsCountCase{"Bound", "5000", 5000, false},
                                         LevelsCountCase{"Usual", "40", 40, false},
                                         LevelsCountCase{"Zero", "0", 0, false},
                                         LevelsCountCase{"Negative", "-3", 0, true}),
                         [](const testing::TestParamInfo<LevelsCountCase>& info) { return info.param.name; });
} // namespace
