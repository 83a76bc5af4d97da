/*
 * Checks how CSystemInfo fits a 1366x768 design into a window: the scale, the scaled design size,
 * the part of the logical plane that is visible and the offset that centres the design.
 * UpdateViewport computes them together, and the getters then read them back. A window without
 * area must leave the earlier results in place.
 */
#include "CSystemInfo.h"

#include <gtest/gtest.h>

using namespace QEL;

TEST(Viewport, FitsTheDesignToEachWindowShape)
{
    // The offset is half of scaled design minus window, so it is negative where the window has
    // room to spare: 1024x768 scales by 1024/1366, the height becomes 575.72, and (575.72 - 768) /
    // 2 = -96.14. At 2560x1080 the height sets the scale, 1080/768 = 1.40625, and 2560 / 1.40625 =
    // 1820.44 units are visible. The 5:4 row alone scales x and y differently.
    struct Case
    {
        const char* name;
        Vector window;
        Vector scale, scaledDesign, visible;
        float offsetX, offsetY;
    } cases[] = {
        {"same size", {1366, 768}, {1, 1}, {1366, 768}, {1366, 768}, 0, 0},
        // Narrower than the design: fitted by width, so no control at the sides is cut.
        {"4:3 shows the whole design", {1024, 768}, {1024.0f / 1366, 1024.0f / 1366}, {1024, 575.72f}, {1366, 768}, 0,
         -96.14f},
        {"small 4:3", {800, 600}, {800.0f / 1366, 800.0f / 1366}, {800, 449.78f}, {1366, 768}, 0, -75.11f},
        {"16:10 shows the whole design", {1280, 800}, {1280.0f / 1366, 1280.0f / 1366}, {1280, 719.65f},
         {1366, 768}, 0, -40.18f},
        {"large 16:10", {1920, 1200}, {1920.0f / 1366, 1920.0f / 1366}, {1920, 1079.47f}, {1366, 768}, 0, -60.26f},
        {"21:9 shows more than the design", {2560, 1080}, {1.40625f, 1.40625f}, {1920.9375f, 1080},
         {1820.44f, 768}, -319.53f, 0},
        {"5:4 stretches", {1280, 1024}, {1280.0f / 1366, 1024.0f / 768}, {1280, 1024}, {1366, 768}, 0, 0},
        {"narrow scales by width", {1000, 780}, {1000.0f / 1366, 1000.0f / 1366}, {1000, 562.225464f}, {1366, 768},
         0, -108.887268f},
        {"wide screen shows all height", {1920, 1080}, {1.40625f, 1.40625f}, {1920.9375f, 1080}, {1365.33337f, 768},
         0.46875f, 0},
        {"tall window keeps the design height", {1366, 1366}, {1366.0f / 1366, 1366.0f / 1366}, {1366, 768},
         {1366, 768}, 0, -299},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CSystemInfo info;
        // Starts with values that no row expects, so the comparison below shows that
        // UpdateViewport has written it.
        Vector logical(1, 2, 3);
        info.UpdateViewport(c.window, Vector(1366, 768), logical);
        EXPECT_EQ(logical, Vector(1366, 768));
        EXPECT_EQ(info.GetWindowSize(), c.window);
        EXPECT_NEAR(info.GetViewScale().x, c.scale.x, 1e-4);
        EXPECT_NEAR(info.GetViewScale().y, c.scale.y, 1e-4);
        EXPECT_NEAR(info.GetScaledDesignSize().x, c.scaledDesign.x, 1e-2);
        EXPECT_NEAR(info.GetScaledDesignSize().y, c.scaledDesign.y, 1e-2);
        EXPECT_NEAR(info.GetScreenSize().x, c.visible.x, 1e-2);
        EXPECT_NEAR(info.GetScreenSize().y, c.visible.y, 1e-2);
        EXPECT_NEAR(info.GetOffsetX(), c.offsetX, 1e-2);
        EXPECT_NEAR(info.GetOffsetY(), c.offsetY, 1e-2);
    }
}

TEST(Viewport, WindowWithoutAreaKeepsTheLastSizes)
{
    CSystemInfo info;
    Vector logical;
    info.UpdateViewport(Vector(1024, 768), Vector(1366, 768), logical);
    // Taken at face value, this size would make the scale 0; the expectations below are still
    // those of the 1024x768 call.
    info.UpdateViewport(Vector(0, 0), Vector(1366, 768), logical);
    EXPECT_FLOAT_EQ(info.GetViewScale().x, 1024.0f / 1366.0f);
    EXPECT_EQ(info.GetScreenSize(), Vector(1366, 768));
    EXPECT_NEAR(info.GetOffsetY(), -96.14f, 1e-2);
}
