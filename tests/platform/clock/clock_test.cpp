/*
 * Checks the platform clock both running on real time and replaced by a fake that moves only when
 * told to or slept on. The fake is seen from other threads too, so it is shared state and each
 * test keeps its ScopedFakeClock in a local scope. Real-time checks use bounds, while fake-time
 * checks compare exact values.
 */
#include "clock/Clock.h"
#include "clock/ScopedFakeClock.h"

#include <gtest/gtest.h>

#include <thread>

namespace timer = platform::clock;

namespace
{
TEST(RealClock, AdvancesInMillisecondsAcrossASleep)
{
    ASSERT_FALSE(timer::IsFakeClockInUse());
    EXPECT_EQ(timer::TimeBeginPeriod(1), 0u);
    const std::uint64_t before = timer::TimeGetTime();
    timer::Sleep(25);
    const std::uint64_t after = timer::TimeGetTime();
    EXPECT_GE(after - before, 25u);
    // The loose upper bound tolerates a slow machine yet catches a wrong unit: 25 ms counted in
    // microseconds would give 25000.
    EXPECT_LT(after - before, 5000u);
    EXPECT_EQ(timer::TimeEndPeriod(1), 0u);
}

TEST(RealClock, NeverGoesBackAcrossThreads)
{
    std::uint64_t last = timer::TimeGetTime();
    std::uint64_t seenOnOtherThread = 0;
    std::thread other([&] { seenOnOtherThread = timer::TimeGetTime(); });
    // Joining first makes the plain variable safe to read without an atomic.
    other.join();
    EXPECT_GE(seenOnOtherThread, last);
    for (int sample = 0; sample < 10000; ++sample)
    {
        const std::uint64_t now = timer::TimeGetTime();
        // ASSERT stops at the first backward step instead of reporting up to 10000 failures.
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(FakeClock, StandsStillUntilAdvancedAndSleepsAdvanceItAtOnce)
{
    timer::ScopedFakeClock fake(5000);
    EXPECT_TRUE(timer::IsFakeClockInUse());
    EXPECT_EQ(timer::TimeGetTime(), 5000u);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(timer::TimeGetTime(), 5000u);
    fake.Advance(16);
    EXPECT_EQ(fake.Now(), 5016u);
    const auto start = std::chrono::steady_clock::now();
    timer::Sleep(5000);
    // A real wait would take the whole five seconds; the margin leaves room for a machine that stalls.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(4500));
    // 5016 plus the 5000 slept.
    EXPECT_EQ(timer::TimeGetTime(), 10016u);
    std::uint64_t seenOnOtherThread = 0;
    std::thread other([&] { seenOnOtherThread = timer::TimeGetTime(); });
    other.join();
    EXPECT_EQ(seenOnOtherThread, 10016u);
}

TEST(FakeClock, EndingTheScopeGivesTheRealClockBack)
{
    const std::uint64_t realBefore = timer::TimeGetTime();
    {
        timer::ScopedFakeClock fake(0);
        EXPECT_EQ(timer::TimeGetTime(), 0u);
    }
    EXPECT_FALSE(timer::IsFakeClockInUse());
    EXPECT_GE(timer::TimeGetTime(), realBefore);
    timer::AdvanceFakeClock(1000000); // does nothing to the real clock
    EXPECT_LT(timer::TimeGetTime(), realBefore + 1000000);
}
} // namespace
