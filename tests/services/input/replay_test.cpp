/*
 * Drives the replay helper by hand, with Update calls standing for frames. A recording is a flat
 * list in which time gaps and pointer events alternate, and playback spends the clock on gaps and
 * then hands one pointer event to the matching callback. The fixture turns callbacks into short
 * text lines, so order, position and button can be compared at once. The replay tests cover
 * timing, the one-event limit, a recorded session played back, and absent callbacks.
 */
#include "CGameApplication.h"
#include "CReplayHelper.h"

#include "support/ConsoleCapture.h"

#include <gtest/gtest.h>

using namespace QEL;
using QEL::veltrum::helpers::CReplayHelper;
using QEL::veltrum::helpers::ReplayEvent;

namespace
{
// Builds the waiting step of a replay, in seconds.
ReplayEvent Gap(float seconds)
{
    ReplayEvent event;
    event.kind = ReplayEvent::TimeGap;
    event.gap = seconds;
    return event;
}

// Builds a move or button step. For a move the button keeps its default, as the move callback
// takes a position only.
ReplayEvent Pointer(int kind, Vector position, int button = 0)
{
    ReplayEvent event;
    event.kind = kind;
    event.position = position;
    event.button = button;
    return event;
}

class Replay : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Previous = g_GameApplication;
        // The fixture's own application takes the global's place, so the pointer moved by playback
        // can be read back from m_Application. TearDown restores the old one before the member is
        // destroyed.
        g_GameApplication = &m_Application;
        m_Helper.SetMouseMoveCallback([this](const Vector& p) { m_Played.push_back("move " + Describe(p)); });
        m_Helper.SetMouseDownCallback(
            [this](const Vector& p, int button) { m_Played.push_back("down " + Describe(p) + " " + std::to_string(button)); });
        m_Helper.SetMouseUpCallback(
            [this](const Vector& p, int button) { m_Played.push_back("up " + Describe(p) + " " + std::to_string(button)); });
    }
    void TearDown() override { g_GameApplication = m_Previous; }

    // Coordinates are cut to whole numbers, so the tests here use whole positions.
    static std::string Describe(const Vector& p) { return std::to_string(int(p.x)) + "," + std::to_string(int(p.y)); }

    CGameApplication m_Application;
    CGameApplication* m_Previous = nullptr;
    CReplayHelper m_Helper;
    std::vector<std::string> m_Played;
};
} // namespace

TEST_F(Replay, IdleHelperKeepsNothingAndPlaysNothing)
{
    qeltest::ConsoleCapture console;
    m_Helper.RecordMouseMove(Vector(1, 1));
    m_Helper.RecordMouseDown(Vector(1, 1), 0);
    m_Helper.Update(0.5f);
    EXPECT_TRUE(m_Helper.GetRecordedEvents().empty());
    EXPECT_TRUE(m_Played.empty());
    EXPECT_FALSE(m_Helper.IsReplaying());
    EXPECT_TRUE(console.Lines().empty());
}

TEST_F(Replay, PlaysAMoveAfterItsGapAndKeepsTheRestOfTheClock)
{
    // The clock reaches 0.4 after two updates, which is short of the 0.5 gap. The third makes it
    // 0.6, so the move plays and 0.1 stays on the clock for the next gap.
    m_Helper.StartReplay({Gap(0.5f), Pointer(ReplayEvent::Move, Vector(40, -20))});
    qeltest::ConsoleCapture console;
    m_Helper.Update(0.2f);
    m_Helper.Update(0.2f);
    EXPECT_TRUE(m_Played.empty());
    m_Helper.Update(0.2f);
    EXPECT_EQ(m_Played, std::vector<std::string>{"move 40,-20"});
    EXPECT_NEAR(m_Helper.GetReplayClock(), 0.1f, 1e-6);
    // Playback also sets the application's pointer, with the recorded position taken as it is and
    // not mapped from pixels again.
    EXPECT_EQ(m_Application.GetInputManager().GetPointerPosition(), Vector(40, -20));
    EXPECT_TRUE(m_Helper.IsReplaying());
    EXPECT_TRUE(console.Lines().empty());

    // The update that plays the last pointer event leaves the replay running; the next one finds
    // the list used up and ends it.
    m_Helper.Update(0.2f);
    EXPECT_FALSE(m_Helper.IsReplaying());
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"End replay"});
}

TEST_F(Replay, PlaysAtMostOnePointerEventPerUpdate)
{
    m_Helper.StartReplay({Pointer(ReplayEvent::ButtonDown, Vector(1, 2), 0), Pointer(ReplayEvent::ButtonUp, Vector(3, 4), 2),
                          Gap(0.0f), Pointer(ReplayEvent::Move, Vector(5, 6)), Gap(1.0f)});
    qeltest::ConsoleCapture console;
    m_Helper.Update(0.01f);
    EXPECT_EQ(m_Played, std::vector<std::string>{"down 1,2 0"});
    m_Helper.Update(0.01f);
    // The zero gap costs no update of its own: it is passed and the move behind it plays in the
    // same call.
    m_Helper.Update(0.01f);
    EXPECT_EQ(m_Played, (std::vector<std::string>{"down 1,2 0", "up 3,4 2", "move 5,6"}));
    // A trailing gap ends the replay once it has passed.
    m_Helper.Update(0.5f);
    EXPECT_TRUE(m_Helper.IsReplaying());
    m_Helper.Update(0.5f);
    EXPECT_FALSE(m_Helper.IsReplaying());
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"End replay"});
}

TEST_F(Replay, RecordingKeepsTheTimeBetweenEvents)
{
    m_Helper.StartRecording();
    m_Helper.Update(0.25f);
    m_Helper.RecordMouseMove(Vector(10, 10));
    // Two updates with no event between them add up to a single gap of 0.75.
    m_Helper.Update(0.5f);
    m_Helper.Update(0.25f);
    m_Helper.RecordMouseDown(Vector(11, 12), 0);
    // No time has passed since the button went down, yet a gap of 0 is still stored, so each event
    // keeps a gap in front of it.
    m_Helper.RecordMouseUp(Vector(11, 12), 2);
    m_Helper.StopRecording();
    m_Helper.RecordMouseMove(Vector(99, 99));

    // This refers to the helper's own list, and StartReplay later receives the same reference, so
    // starting a replay must not empty that list before taking the events from it.
    const std::vector<ReplayEvent>& recorded = m_Helper.GetRecordedEvents();
    // Three events with a gap before each make six; the move after StopRecording is not among
    // them.
    ASSERT_EQ(recorded.size(), 6u);
    const int kinds[] = {ReplayEvent::TimeGap, ReplayEvent::Move, ReplayEvent::TimeGap,
                         ReplayEvent::ButtonDown, ReplayEvent::TimeGap, ReplayEvent::ButtonUp};
    for (size_t i = 0; i < recorded.size(); ++i)
        EXPECT_EQ(recorded[i].kind, kinds[i]) << i;
    EXPECT_FLOAT_EQ(recorded[0].gap, 0.25f);
    EXPECT_FLOAT_EQ(recorded[2].gap, 0.75f);
    EXPECT_FLOAT_EQ(recorded[4].gap, 0.0f);
    EXPECT_EQ(recorded[3].position, Vector(11, 12));
    EXPECT_EQ(recorded[5].button, 2);
    EXPECT_TRUE(m_Played.empty());

    // What was recorded plays back in the same rhythm.
    m_Helper.StartReplay(recorded);
    m_Helper.Update(0.25f);
    EXPECT_EQ(m_Played, std::vector<std::string>{"move 10,10"});
    m_Helper.Update(0.5f);
    // The clock stands at 0.5 of the 0.75 gap, so nothing new has played yet.
    EXPECT_EQ(m_Played.size(), 1u);
    m_Helper.Update(0.25f);
    // An update of zero seconds is enough for the release, since its gap is 0 and the one-event
    // limit alone held it back.
    m_Helper.Update(0.0f);
    EXPECT_EQ(m_Played, (std::vector<std::string>{"move 10,10", "down 11,12 0", "up 11,12 2"}));
}

TEST_F(Replay, CallbacksAreReplaceableAndOptional)
{
    EXPECT_TRUE(static_cast<bool>(m_Helper.GetMouseMoveCallback()));
    // With no callback set, the down event is still used up in its own update, silently. The
    // release then plays in the second update as usual.
    m_Helper.SetMouseDownCallback(nullptr);
    EXPECT_FALSE(static_cast<bool>(m_Helper.GetMouseDownCallback()));
    m_Helper.StartReplay({Pointer(ReplayEvent::ButtonDown, Vector(1, 2), 0), Pointer(ReplayEvent::ButtonUp, Vector(1, 2), 0)});
    m_Helper.Update(0.1f);
    m_Helper.Update(0.1f);
    EXPECT_EQ(m_Played, std::vector<std::string>{"up 1,2 0"});
}
