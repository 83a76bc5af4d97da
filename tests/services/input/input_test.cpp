/*
 * Checks the path of input from window pixels to listeners. Pointer positions are converted from
 * pixels to design units centred on the window, using a viewport that must be updated first. Keys
 * and the typed character are held as state to be polled, while the wheel is sent as an event
 * through the same listener mechanism that the dispatcher tests exercise on its own.
 */
#include "CEventDispatcher.h"
#include "CGameApplication.h"
#include "CInputManager.h"
#include "CSystemInfo.h"

#include <gtest/gtest.h>

using namespace QEL;

// In a 1024x768 window the scale is 1024/1366, about 0.75. Pixel x 0 lies 512 left of the centre,
// and 512/0.75 gives 683 design units. Pixel y 10 lies 374 above it, which gives about -499 and is
// clamped to -384, because the point is in the band outside the design area.
TEST(PointerMapping, BringsPixelsIntoDesignUnitsCentredOnTheWindow)
{
    struct Case
    {
        const char* name;
        Vector window;
        int x, y;
        Vector expected;
    } cases[] = {
        {"centre", {1366, 768}, 683, 384, {0, 0}},
        {"top left", {1366, 768}, 0, 0, {-683, -384}},
        {"bottom right", {1366, 768}, 1366, 768, {683, 384}},
        // 4:3 shows the whole design width, with bands above and below.
        {"4:3 left edge", {1024, 768}, 0, 384, {-683, 0}},
        {"4:3 right edge", {1024, 768}, 1024, 384, {683, 0}},
        {"band above 4:3", {1024, 768}, 512, 10, {0, -384}},
        {"half size", {683, 384}, 0, 0, {-683, -384}},
        // The stretched 5:4 window maps each axis by its own scale.
        {"5:4 corner", {1280, 1024}, 1280, 1024, {683, 384}},
        // Below the visible area y is clamped; x never is.
        {"below", {1366, 768}, 683, 2000, {0, 384}},
        {"above", {1366, 768}, 683, -500, {0, -384}},
        {"far right", {1366, 768}, 5000, 384, {4317, 0}},
        {"band above a narrow window", {1000, 780}, 500, 0, {0, -384}},
        {"narrow window inside", {1000, 780}, 500, 390, {0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSystemInfo info;
        Vector logical;
        // Fills both info and logical, which the mapping then reads, so it has to run first. Both
        // are new for each case, so no scale carries over.
        info.UpdateViewport(c.window, Vector(1366, 768), logical);
        const Vector mapped = CInputManager::MapToDesignUnits(c.x, c.y, info, logical);
        EXPECT_NEAR(mapped.x, c.expected.x, 1e-2);
        EXPECT_NEAR(mapped.y, c.expected.y, 1e-2);
        EXPECT_EQ(mapped.z, 0.0f);
    }
}

TEST(PointerMapping, TheInputStateMapsThroughTheApplication)
{
    CGameApplication application;
    CGameApplication* previous = g_GameApplication;
    // The global points at a local object for the length of this test, so the old value has to be
    // put back before that object is destroyed.
    g_GameApplication = &application;
    application.SetDesignSize(Vector(1366, 768));
    application.GetSystemInfo().UpdateViewport(Vector(1024, 768), application.GetLogicalSize());
    EXPECT_EQ(application.GetLogicalSize(), Vector(1366, 768));

    CInputManager& input = application.GetInputManager();
    // The last argument asks for the mapping: with true, pixel 0 becomes -683, and with false the
    // numbers are stored as given.
    input.SetPointerPosition(0, 384, true);
    EXPECT_EQ(input.GetPointerPosition(), Vector(-683, 0));
    input.SetPointerPosition(10, 20, false);
    EXPECT_EQ(input.GetPointerPosition(), Vector(10, 20));
    g_GameApplication = previous;
}

TEST(KeyTable, HoldsKeysFromDownToUpAndIgnoresCodesOutsideIt)
{
    CInputManager input;
    input.SetKeyDown(0xBB, true);
    input.SetKeyDown(65, true);
    // A held key may report down repeatedly. The state is a flag and not a count, so the single
    // release below clears it.
    input.SetKeyDown(65, true);
    input.SetKeyDown(65, false);
    EXPECT_TRUE(input.IsKeyDown(0xBB));
    EXPECT_FALSE(input.IsKeyDown(65));
    // 256 is the first code past the end of the table, and -1 lies before its start.
    for (int code : {256, 300, -1, 1000000})
    {
        input.SetKeyDown(code, true);
        EXPECT_FALSE(input.IsKeyDown(code)) << code;
    }
    // Had codes been cut to one byte, 256 would have set key 0 and 300 would have set key 44.
    EXPECT_FALSE(input.IsKeyDown(0));
    EXPECT_FALSE(input.IsKeyDown(44));
    input.ClearKeys();
    EXPECT_FALSE(input.IsKeyDown(0xBB));
}

TEST(TypedCharacter, IsExactlyTheLastOne)
{
    CInputManager input;
    EXPECT_EQ(input.GetTypedChar(), L"");
    input.SetTypedChar(L'a');
    input.SetTypedChar(L'\u00e9');
    EXPECT_EQ(input.GetTypedChar(), L"\u00e9");
}

TEST(EventDispatcher, CallsListenersOfTheKindInTheOrderAdded)
{
    CEventDispatcher dispatcher;
    std::vector<std::string> calls;
    dispatcher.AddEventListener(5, [&](const CEvent& event) { calls.push_back("first " + std::to_string(event.button)); });
    dispatcher.AddEventListener(6, [&](const CEvent&) { calls.push_back("other kind"); });
    dispatcher.AddEventListener(5, [&](const CEvent&) { calls.push_back("second"); });

    CEvent event(5);
    event.button = 2;
    dispatcher.DispatchEvent(event);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "second"}));

    calls.clear();
    // Dispatching a kind without listeners is allowed and calls nothing.
    dispatcher.DispatchEvent(CEvent(42));
    EXPECT_TRUE(calls.empty());
    EXPECT_FALSE(dispatcher.HasEventListener(42));
    EXPECT_TRUE(dispatcher.HasEventListener(6));
}

TEST(EventDispatcher, ListenersAddedDuringADispatchWaitForTheNextOne)
{
    CEventDispatcher dispatcher;
    int added = 0;
    int calls = 0;
    dispatcher.AddEventListener(1, [&](const CEvent&) {
        ++calls;
        // Each run of the outer listener adds one more inner listener. The second dispatch thus
        // runs the one added by the first, while the one it adds itself waits, so added ends at 1
        // and not 2.
        dispatcher.AddEventListener(1, [&](const CEvent&) { ++added; });
    });
    dispatcher.DispatchEvent(CEvent(1));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(added, 0);
    dispatcher.DispatchEvent(CEvent(1));
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(added, 1);
}

TEST(WheelEvent, CarriesTheZoomFactorAndThePointer)
{
    CInputManager input;
    input.SetPointerPositionUnmapped(Vector(12, -7));
    std::vector<float> factors;
    input.AddEventListener(CInputManager::kWheelEvent, [&](const CEvent& event) {
        factors.push_back(event.value);
        EXPECT_EQ(event.pointer, Vector(12, -7));
        EXPECT_EQ(event.sender, nullptr);
    });
    input.DispatchWheelEvent(120);
    input.DispatchWheelEvent(-120);
    input.DispatchWheelEvent(0);
    // The factor depends on the sign of the delta alone: above zero gives 1.1, and anything else,
    // including 0, gives 0.9.
    EXPECT_EQ(factors, (std::vector<float>{1.1f, 0.9f, 0.9f}));
}
