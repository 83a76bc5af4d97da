// The frame rules of the application, driven step by step by a fake millisecond clock: the capped time step,
// the draw accumulator, the frame budget of each second and the developer speed-up.
#include "CGameApplication.h"
#include "CTimeManager.h"

#include "clock/ScopedFakeClock.h"
#include "window/VirtualKeys.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cstdlib>
#include <string>
#include <vector>

using namespace QEL;
namespace window = platform::window;

namespace
{
// The float constant is widened on purpose: 0.001f is not quite 0.001, and the difference is far
// larger than EXPECT_DOUBLE_EQ tolerates. The cap of 0.04 s below is written the same way.
constexpr double kMillisecond = static_cast<double>(0.001f);
constexpr double kCap = static_cast<double>(0.04f);

// Loads a configuration with cheats on or without the element, bypassing any file.
void SetCheats(CGameApplication& application, bool cheats)
{
    pugi::xml_document document;
    document.load_string(cheats ? "<elements><element id='cheats' type='bool' value='true'/></elements>"
                                : "<elements/>");
    application.GetConfig().ParseElements(document.child("elements"));
}

// Ties a fake clock to an application and counts what its update, draw and post-render hooks
// report.
class FrameRules : public testing::Test
{
  protected:
    void SetUp() override
    {
        m_Previous = g_GameApplication;
        g_GameApplication = &m_Application;
        // Takes the fake clock's 5000 ms as the starting point, so the first pass measures just
        // the time advanced since.
        m_Application.GetTimeManager().Init();
        // The frame time is recorded inside the hook, as game code would see it during an update.
        m_Application.SetUpdateCallback([this] { m_SeenFrameTimes.push_back(m_Application.GetFrameTime()); });
        m_Application.SetRenderCallback([this](CRenderState& state) {
            EXPECT_EQ(state.GetCount(), 1);
            ++m_Draws;
        });
        m_Application.SetPostRenderCallback([this] { ++m_PostRenders; });
    }
    void TearDown() override { g_GameApplication = m_Previous; }

    // One pass of the loop after the given milliseconds; answers whether it drew.
    bool Pass(int milliseconds)
    {
        // The clock moves before Update, which measures the step; Draw then decides by it whether
        // a frame is due.
        m_Clock.Advance(static_cast<std::uint64_t>(milliseconds));
        const int before = m_Draws;
        m_Application.Update();
        m_Application.Draw();
        return m_Draws > before;
    }

    // Declared before the application, so the fake clock is in place when the application is built
    // and outlives it.
    platform::clock::ScopedFakeClock m_Clock{5000};
    CGameApplication m_Application;
    CGameApplication* m_Previous = nullptr;
    std::vector<double> m_SeenFrameTimes;
    int m_Draws = 0;
    int m_PostRenders = 0;
};
} // namespace

// The rows place the drawing threshold above 15 ms and at or below 16 ms. In the second case 30 ms
// would leave 14 ms over; carried on, these and the next 5 ms would be due, yet that pass does not
// draw. In the cheat case a 5 ms step counts as 50 ms for the game but still as 5 ms for drawing.
TEST_F(FrameRules, TimeStepsDecideTheFrameTimeAndWhetherTheFrameIsDrawn)
{
    struct Step
    {
        int milliseconds;
        bool plusHeld;
        double frameTime; // as the update hook sees it
        bool drawn;
    };
    struct Case
    {
        const char* name;
        bool cheats;
        std::vector<Step> steps;
    } cases[] = {
        {"four 5 ms passes draw on the fourth, then the accumulator starts again",
         false,
         {{5, false, 5 * kMillisecond, false},
          {5, false, 5 * kMillisecond, false},
          {5, false, 5 * kMillisecond, false},
          {5, false, 5 * kMillisecond, true},
          {5, false, 5 * kMillisecond, false}}},
        {"16 ms is due at once; the excess of 30 ms is dropped, not carried over",
         false,
         {{16, false, 16 * kMillisecond, true}, {30, false, 30 * kMillisecond, true}, {5, false, 5 * kMillisecond, false}}},
        {"a stall of 2 s gives one capped step",
         false,
         {{2000, false, kCap, true}, {0, false, 0.0, false}}},
        {"with cheats, = held speeds the step up tenfold; the draw decision keeps the plain step",
         true,
         {{5, true, 10 * (5 * kMillisecond), false},
          {2000, true, 10 * kCap, true},
          {5, false, 5 * kMillisecond, false}}},
        {"without cheats, = held changes nothing",
         false,
         {{2000, true, kCap, true}, {5, true, 5 * kMillisecond, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new application for each case starts with an empty accumulator and a total time of
        // zero.
        CGameApplication application;
        g_GameApplication = &application;
        SetCheats(application, c.cheats);
        application.GetTimeManager().Init();
        std::vector<double> seen;
        int draws = 0;
        application.SetUpdateCallback([&] { seen.push_back(application.GetFrameTime()); });
        application.SetRenderCallback([&](CRenderState&) { ++draws; });
        double total = 0.0;
        for (std::size_t index = 0; index < c.steps.size(); ++index)
        {
            const Step& step = c.steps[index];
            SCOPED_TRACE("step " + std::to_string(index));
            // Set before Update, which reads the key while it works out the step.
            application.GetInputManager().SetKeyDown(window::VK_OEM_PLUS, step.plusHeld);
            m_Clock.Advance(static_cast<std::uint64_t>(step.milliseconds));
            const int before = draws;
            application.Update();
            application.Draw();
            // One update for each pass, whether or not it draws. This has to be an ASSERT because
            // back() on an empty vector is undefined.
            ASSERT_EQ(seen.size(), index + 1);
            EXPECT_DOUBLE_EQ(seen.back(), step.frameTime);
            EXPECT_EQ(draws > before, step.drawn);
            total += step.frameTime;
        }
        // Total time adds up the steps as the game saw them, with cap and speed-up: the cheat case
        // gives about 0.05 + 0.4 + 0.005 = 0.455 s, although the clock moved by 2.01 s.
        EXPECT_DOUBLE_EQ(application.GetTotalTime(), total);
        g_GameApplication = &m_Application;
    }
}

TEST_F(FrameRules, TheFirstSecondDraws61FramesAndEveryLaterSecond60)
{
    // Every 16 ms pass is due; a second of frame time passes every 63 passes (1.008 s).
    std::vector<int> drawnPasses;
    // 130 passes of 16 ms reach past two restarts of the count.
    for (int pass = 1; pass <= 130; ++pass)
        if (Pass(16))
            drawnPasses.push_back(pass);
    std::vector<int> expected;
    for (int pass = 1; pass <= 61; ++pass) // the first second counts from 0, so 0 to 60 are allowed
        expected.push_back(pass);
    // Pass 62 is missing from the list because the first budget is used up and only 0.992 s have
    // passed.
    for (int pass = 63; pass <= 122; ++pass) // the count restarts at 1 on pass 63: 60 frames
        expected.push_back(pass);
    // Passes 123 to 125 are refused. By pass 125 a full 2.000 s have passed in all, so the restart
    // on 126 shows that the 8 ms left over from the first second are not carried on.
    for (int pass = 126; pass <= 130; ++pass) // and again on pass 126
        expected.push_back(pass);
    EXPECT_EQ(drawnPasses, expected);
    // The post-render hook runs for drawn frames only, once each.
    EXPECT_EQ(m_PostRenders, m_Draws);
}

TEST_F(FrameRules, DebugIndexKeysMoveTheIndexAndStillReachTheKeyUpHook)
{
    std::vector<int> keysSeen;
    m_Application.SetKeyUpCallback([&](int key) { keysSeen.push_back(key); });
    // The cases run in order on one application, so each index builds on the one before. F7 adds
    // one, F6 takes one away and F5 goes back to -1 from any value.
    struct Case
    {
        int key;
        int index;
    } cases[] = {
        {window::VK_F6, -1}, // never below -1
        {window::VK_F7, 0},  {window::VK_F7, 1}, {window::VK_F7, 2}, {window::VK_F6, 1},
        {'A', 1},            // other keys leave it alone
        {window::VK_F5, -1}, {window::VK_F5, -1}, {window::VK_F7, 0},
    };
    std::vector<int> keysPressed;
    for (const Case& c : cases)
    {
        m_Application.OnKeyUp(c.key);
        keysPressed.push_back(c.key);
        EXPECT_EQ(m_Application.GetDebugIndex(), c.index) << "after key " << c.key;
    }
    // The hook gets every key in order, including those that moved the index and those that did
    // not.
    EXPECT_EQ(keysSeen, keysPressed);
}

TEST(TimeManager, StartsFromTheClockAndSeedsTheRandomGenerator)
{
    platform::clock::ScopedFakeClock clock(12345);
    CTimeManager time;
    time.Init();
    // Init seeds the generator with the clock's milliseconds, so seeding by hand with 12345 must
    // repeat the same first number. A call to rand between Init and this line would break the
    // comparison.
    const int drawn = std::rand();
    std::srand(12345u);
    EXPECT_EQ(drawn, std::rand());

    clock.Advance(250);
    // 12345 + 250, in milliseconds.
    EXPECT_EQ(time.GetCurrentTime(), 12595.0);
    EXPECT_EQ(time.GetElapsedTime(), 250.0);
    EXPECT_EQ(time.GetElapsedTime(), 250.0); // asking does not restart it
    // Converts to seconds and restarts the measurement, which is why the elapsed time asked for
    // next is 0.
    EXPECT_DOUBLE_EQ(time.GetDeltaTime(), 250 * kMillisecond);
    EXPECT_EQ(time.GetElapsedTime(), 0.0);
}
