/*
 * Checks that the window layer keeps its last error message per thread. Two calls are made to fail
 * in different ways, and the text each thread reads back is compared.
 */
#include "window/Window.h"

#include <gtest/gtest.h>

#include <latch>
#include <string>
#include <thread>

namespace window = platform::window;

namespace
{
// Both threads fail before either reads its message, so one shared message would show the later failure to both.
TEST(LastErrorMessage, IsKeptPerThreadSoTwoThreadsFailuresDoNotOverwriteEachOther)
{
    // Counts both threads in: neither passes arrive_and_wait until the other has failed too, so
    // each message is read after both failures.
    std::latch bothFailed(2);
    std::string unnamedClassMessage;
    std::string missingWindowMessage;
    std::thread unnamedClass([&] {
        EXPECT_FALSE(window::RegisterWindowClass(window::WindowClass{}));
        bothFailed.arrive_and_wait();
        unnamedClassMessage = window::GetLastErrorMessage();
    });
    std::thread missingWindow([&] {
        const std::uint32_t pixel = 0xFFFFFFFFu;
        EXPECT_FALSE(window::SetWindowIcon(nullptr, 1, 1, &pixel));
        bothFailed.arrive_and_wait();
        missingWindowMessage = window::GetLastErrorMessage();
    });
    // Joining first makes the two strings safe to read here, since the threads write them.
    unnamedClass.join();
    missingWindow.join();

    EXPECT_EQ(unnamedClassMessage, "a window class needs a name");
    EXPECT_EQ(missingWindowMessage, "no such window");
}

TEST(LastErrorMessage, IsEmptyOnAThreadThatHasNotFailed)
{
    EXPECT_FALSE(window::RegisterWindowClass(window::WindowClass{}));
    // The starting text differs from the expected empty one, so the check cannot pass unless the
    // other thread really assigned its message.
    std::string otherThreadMessage = "unread";
    std::thread([&] { otherThreadMessage = window::GetLastErrorMessage(); }).join();
    EXPECT_EQ(otherThreadMessage, "");
}
} // namespace
