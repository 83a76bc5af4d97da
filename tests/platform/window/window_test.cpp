/*
 * Exercises the window layer against SDL: window creation and modes, captions, icons, foreground
 * tracking, desktop metrics, cursors, the screen saver and process memory. Tests on GameWindow act
 * on the window its base fixture provides and read the result back through the layer's own
 * queries, through SDL or from the queued messages. The remaining tests start the layer themselves
 * where they need it and shut it down at the end, because cursor state and the fake desktop belong
 * to the process and not to a window.
 */
#include "WindowTestSupport.h"

#include "window/Cursor.h"
#include "window/Desktop.h"
#include "window/Power.h"
#include "window/ProcessMemory.h"

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace window = platform::window;
using windowtest::KindsOf;
using windowtest::TakeAll;
using windowtest::TestClassName;
using windowtest::WindowFixture;

namespace
{
// Makes a one-colour PNG in memory with libpng's simplified interface, so the icon test needs no
// picture file. The image is written twice: once to learn the size and once for real.
std::vector<unsigned char> EncodePng(int width, int height)
{
    // Opaque pixels, one 32-bit value each. On a little-endian machine the bytes lie in memory as
    // CC 66 33 FF, which is the blue, green, red, alpha order of PNG_FORMAT_BGRA.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0xFF3366CCu);
    png_image image;
    // libpng requires the control structure to be zeroed before use, since it looks at the
    // internal pointer inside.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_BGRA;
    png_alloc_size_t size = 0;
    // With a null buffer nothing is stored and size receives the number of bytes needed. A row
    // stride of 0 means tightly packed rows.
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::vector<unsigned char> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr));
    // The second call sets size to the bytes really written, so any surplus is cut off and the
    // tests can count from the true end of the file.
    bytes.resize(size);
    return bytes;
}

// Gives the tests below their own suite name; m_Window comes from the base fixture.
class GameWindow : public WindowFixture
{
};

// A new window must stay hidden until it is shown, yet already have its size and its native SDL
// window.
TEST_F(GameWindow, IsCreatedHiddenWithItsClientSize)
{
    int width = 0;
    int height = 0;
    ASSERT_TRUE(window::GetClientSize(m_Window, width, height));
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_FALSE(window::IsVisible(m_Window));
    EXPECT_FALSE(window::IsFullscreenMode(m_Window));
    EXPECT_NE(window::GetNativeWindow(m_Window), nullptr);
}

// Full screen here means a window as large as the desktop, so its client size is compared with the
// desktop metrics.
TEST_F(GameWindow, SwitchesBetweenFullScreenOverTheDesktopAndAWindow)
{
    // Read before the switch, so the expected size cannot be affected by the mode change itself.
    window::DesktopMetrics desktop;
    ASSERT_TRUE(window::GetDesktopMetrics(desktop, m_Window));
    ASSERT_TRUE(window::SetFullscreenMode(m_Window));
    EXPECT_TRUE(window::IsFullscreenMode(m_Window));
    int width = 0;
    int height = 0;
    window::GetClientSize(m_Window, width, height);
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);
    // Showing the window afterwards must not bring back the 640 by 480 it was created with.
    window::ShowWindow(m_Window, window::ShowCommand::Show);
    window::GetClientSize(m_Window, width, height);
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);

    ASSERT_TRUE(window::SetWindowedMode(m_Window, 800, 600));
    EXPECT_FALSE(window::IsFullscreenMode(m_Window));
    window::GetClientSize(m_Window, width, height);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // A zero width is refused even though the height is valid.
    EXPECT_FALSE(window::SetWindowedMode(m_Window, 0, 600));
}

TEST_F(GameWindow, CanBeCreatedInFullScreen)
{
    // The size 0 by 0 is accepted because full screen is requested and the desktop supplies the
    // size. The next test shows that a zero width without full screen gives no window.
    window::Window* full = window::CreateGameWindow({TestClassName, L"Full", 0, 0, true});
    ASSERT_NE(full, nullptr) << window::GetLastErrorMessage();
    EXPECT_TRUE(window::IsFullscreenMode(full));
    window::DesktopMetrics desktop;
    window::GetDesktopMetrics(desktop, full);
    int width = 0;
    int height = 0;
    window::GetClientSize(full, width, height);
    EXPECT_EQ(width, desktop.width);
    EXPECT_EQ(height, desktop.height);
}

// Refusals are reported by a null window or false, with the reason kept for GetLastErrorMessage.
TEST_F(GameWindow, CreationIsRefusedForAnUnknownClassOrNoSize)
{
    EXPECT_EQ(window::CreateGameWindow({L"NoSuchClass", L"", 100, 100, false}), nullptr);
    EXPECT_FALSE(window::GetLastErrorMessage().empty());
    EXPECT_EQ(window::CreateGameWindow({TestClassName, L"", 0, 100, false}), nullptr);
    // A class without a name could not be referred to later, so registration fails.
    EXPECT_FALSE(window::RegisterWindowClass({L"", {}}));
}

TEST_F(GameWindow, CaptionTakesWideTextAsUtf8)
{
    // The text covers three UTF-8 lengths: Cyrillic letters take two bytes, U+4E2D takes three and
    // U+1F004 takes four. Where wchar_t has 16 bits the last one arrives as a surrogate pair that
    // must be joined.
    window::SetWindowText(m_Window, L"Маджонг \x4E2D \U0001F004");
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window::GetNativeWindow(m_Window))),
                 "\xD0\x9C\xD0\xB0\xD0\xB4\xD0\xB6\xD0\xBE\xD0\xBD\xD0\xB3 \xE4\xB8\xAD \xF0\x9F\x80\x84");
    // Half of a pair has no valid UTF-8 form, so U+FFFD, the bytes EF BF BD, must take its place.
    window::SetWindowText(m_Window, std::wstring(1, static_cast<wchar_t>(0xD800))); // a lone surrogate
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(window::GetNativeWindow(m_Window))), "\xEF\xBF\xBD");
}

// Each damaged file below is broken in a different way, so that different checks of the PNG reader
// have to refuse it.
TEST_F(GameWindow, IconComesFromPixelsOrAPngAndDamagedPngsAreRefused)
{
    const std::vector<std::uint32_t> pixels(32 * 32, 0xFFFF0000u);
    EXPECT_TRUE(window::SetWindowIcon(m_Window, 32, 32, pixels.data()));
    EXPECT_FALSE(window::SetWindowIcon(m_Window, 0, 32, pixels.data()));

    std::vector<unsigned char> png = EncodePng(48, 48);
    EXPECT_TRUE(window::SetWindowIconFromPng(m_Window, png.data(), png.size())) << window::GetLastErrorMessage();

    // Ends halfway through the file, so the reader runs out of data.
    std::vector<unsigned char> truncated(png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2));
    std::vector<unsigned char> notPng = {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    // Signature and header take 8 + 25 = 33 bytes and the end chunk the last 12. Damage between
    // byte 40 and those 12 leaves both intact, so the refusal must come from the data in between.
    std::vector<unsigned char> corrupted = png;
    for (std::size_t index = 40; index < corrupted.size() - 12; ++index)
        corrupted[index] ^= 0x5A;
    // A header with a valid checksum that claims an enormous picture must be refused before any allocation.
    std::vector<unsigned char> enormous = png;
    // PNG stores numbers with the highest byte first. A square of this side has 2^32 pixels, or 16
    // GiB at four bytes each.
    const unsigned char side[4] = {0x00, 0x01, 0x00, 0x00}; // 65536
    // The width follows 8 bytes of signature, 4 of chunk length and 4 of chunk type; the height
    // comes right after it.
    std::copy(side, side + 4, enormous.begin() + 16);        // IHDR width
    std::copy(side, side + 4, enormous.begin() + 20);        // IHDR height
    // The checksum covers the chunk type and its 13 bytes of data, 17 bytes from offset 12, and is
    // stored at 12 + 17 = 29. Without a fresh one the reader could refuse the header for its
    // checksum and the size limit would go untested.
    const uLong checksum = crc32(0, enormous.data() + 12, 17);
    for (int byte = 0; byte < 4; ++byte)
        enormous[29 + byte] = static_cast<unsigned char>(checksum >> (24 - 8 * byte));
    // The message has to mention the size, which proves that this limit caused the refusal and not
    // some other error.
    EXPECT_FALSE(window::SetWindowIconFromPng(m_Window, enormous.data(), enormous.size()));
    EXPECT_NE(window::GetLastErrorMessage().find("size"), std::string::npos) << window::GetLastErrorMessage();
    for (const auto* bytes : {&truncated, &notPng, &corrupted, &enormous})
    {
        EXPECT_FALSE(window::SetWindowIconFromPng(m_Window, bytes->data(), bytes->size()));
        EXPECT_FALSE(window::GetLastErrorMessage().empty());
    }
    EXPECT_FALSE(window::SetWindowIconFromPng(m_Window, nullptr, 0));
}

// Follows one window through show, minimise, restore, hide and raise. Visible, minimised and
// foreground are checked separately because they change separately.
TEST_F(GameWindow, WithoutAWindowManagerShowingRaisingAndMinimisingMoveTheForeground)
{
    window::ShowWindow(m_Window, window::ShowCommand::ShowNormal);
    EXPECT_TRUE(window::IsVisible(m_Window));
    EXPECT_TRUE(window::IsForeground(m_Window));
    window::ShowWindow(m_Window, window::ShowCommand::Minimize);
    EXPECT_TRUE(window::IsMinimized(m_Window));
    EXPECT_FALSE(window::IsForeground(m_Window));
    window::ShowWindow(m_Window, window::ShowCommand::Restore);
    EXPECT_FALSE(window::IsMinimized(m_Window));
    EXPECT_TRUE(window::IsForeground(m_Window));
    window::ShowWindow(m_Window, window::ShowCommand::Hide);
    EXPECT_FALSE(window::IsVisible(m_Window));
    EXPECT_FALSE(window::IsForeground(m_Window));
    // The window is hidden at this point, and asking for the foreground must still give it.
    window::SetForegroundWindow(m_Window);
    EXPECT_TRUE(window::IsForeground(m_Window));

    std::vector<std::uintptr_t> activations;
    // Other messages are skipped, so only the order of activations counts.
    for (const auto& message : TakeAll())
        if (message.message == window::WM_ACTIVATEAPP)
            activations.push_back(message.wParam);
    // wParam is 1 on gaining the foreground and 0 on losing it. The five calls above each change
    // it once, so a repeated or dropped message would break the list.
    EXPECT_EQ(activations, (std::vector<std::uintptr_t>{1, 0, 1, 0, 1}));
}

// Covers a null window, then a second window that takes the foreground from the first and is
// destroyed while holding it.
TEST_F(GameWindow, ForegroundIsFalseForNoWindowAndForADestroyedOne)
{
    EXPECT_FALSE(window::IsForeground(nullptr));
    window::ShowWindow(m_Window, window::ShowCommand::Show);
    ASSERT_TRUE(window::IsForeground(m_Window));
    window::Window* other = window::CreateGameWindow({TestClassName, L"Other", 100, 100, false});
    window::ShowWindow(other, window::ShowCommand::Show);
    EXPECT_TRUE(window::IsForeground(other));
    EXPECT_FALSE(window::IsForeground(m_Window));
    // Messages still queued for this window would push the count below past the two that belong to
    // the first one.
    window::DestroyWindow(other);
    // The first window's activations; none for the destroyed one (a shown window's paint message aside).
    const auto messages = TakeAll();
    EXPECT_LE(std::count_if(messages.begin(), messages.end(),
                            [](const window::Message& m) { return m.message != window::WM_PAINT; }),
              2);
}

struct DesktopCase
{
    int width;
    int height;
    // One value serves both axes; 96 means unscaled and 144 means 150 percent.
    float dpi;
};

class FakeDesktop : public testing::TestWithParam<DesktopCase>
{
  protected:
    // The fake applies to the whole process. TearDown runs even after a failed ASSERT, so later
    // tests do not inherit it.
    void TearDown() override { window::ClearFakeDesktop(); }
};

// The metrics are asked for without a window, and the fake must answer with exactly the numbers it
// was given.
TEST_P(FakeDesktop, IsAnsweredInPlaceOfTheDisplays)
{
    const DesktopCase& desktop = GetParam();
    window::SetFakeDesktop(desktop.width, desktop.height, desktop.dpi);
    window::DesktopMetrics metrics;
    ASSERT_TRUE(window::GetDesktopMetrics(metrics));
    EXPECT_EQ(metrics.width, desktop.width);
    EXPECT_EQ(metrics.height, desktop.height);
    EXPECT_EQ(metrics.dpiX, desktop.dpi);
    EXPECT_EQ(metrics.dpiY, desktop.dpi);
}

// Names read like 1280x720at96dpi. The density is cast to int because to_string on a float would
// add a decimal point, which test names may not contain.
INSTANTIATE_TEST_SUITE_P(Desktops, FakeDesktop,
                         testing::Values(DesktopCase{1280, 720, 96.0f}, DesktopCase{1920, 1080, 144.0f},
                                         DesktopCase{600, 400, 96.0f}),
                         [](const testing::TestParamInfo<DesktopCase>& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) +
                                    "at" + std::to_string(static_cast<int>(info.param.dpi)) + "dpi";
                         });

TEST(RealDesktop, AnswersTheDisplaysOnceTheFakeIsCleared)
{
    // A 1 by 1 desktop at 300 dpi resembles no real one, so any trace of it left after clearing
    // fails the checks below.
    window::SetFakeDesktop(1, 1, 300.0f);
    window::ClearFakeDesktop();
    window::DesktopMetrics metrics;
    ASSERT_TRUE(window::GetDesktopMetrics(metrics)) << window::GetLastErrorMessage();
    EXPECT_GT(metrics.width, 1);
    EXPECT_GT(metrics.height, 1);
    // The offscreen driver reports no density: the desktop counts as unscaled.
    EXPECT_EQ(metrics.dpiX, 96.0f);
    window::Shutdown();
}

// Visibility depends on two independent things, a display count and a chosen cursor, and each is
// switched off in turn while the other stays on.
TEST(SystemCursor, ShowsOnlyWithACursorSetAndANonNegativeDisplayCount)
{
    ASSERT_TRUE(window::Initialise());
    EXPECT_TRUE(window::IsSystemCursorVisible());
    // ShowCursor returns the new count. It starts at 0, drops to -1 and hides the cursor, then
    // returns to 0 and shows it again.
    EXPECT_EQ(window::ShowCursor(false), -1);
    EXPECT_FALSE(window::IsSystemCursorVisible());
    EXPECT_EQ(window::ShowCursor(true), 0);
    EXPECT_TRUE(window::IsSystemCursorVisible());
    // SDL_QUERY reads the state without changing it, which confirms that SDL follows the layer's
    // own answer.
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);

    // The count is still 0 here, so the cursor is hidden only because none is set.
    window::SetNoCursor(); // the game draws its own
    EXPECT_FALSE(window::IsSystemCursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window::SetArrowCursor();
    EXPECT_TRUE(window::IsSystemCursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    window::Shutdown();
}

// The offscreen driver makes no cursor from an image; what the game asks for then is no system cursor at all, so
// that the game draws its own without the arrow over it.
TEST(SystemCursor, TheGameCursorWithoutAnImageShowsNoSystemCursor)
{
    ASSERT_TRUE(window::Initialise());
    // An 8 by 8 image with four bytes per pixel, so a full row takes 32 bytes.
    const std::vector<std::uint8_t> arrow(8 * 8 * 4, 0xFF);
    struct BadImage
    {
        const char* what;
        const std::uint8_t* pixels;
        int width, height, pitch, hotX, hotY;
    };
    // Each row breaks a single rule. A pitch of 16 is less than the 32 bytes of a row, and a hot
    // spot at x = 8 lies just outside the valid range 0 to 7.
    const BadImage bads[] = {
        {"no pixels", nullptr, 8, 8, 32, 0, 0},         {"no width", arrow.data(), 0, 8, 32, 0, 0},
        {"short rows", arrow.data(), 8, 8, 16, 0, 0},   {"hot spot outside", arrow.data(), 8, 8, 32, 8, 0},
        {"negative hot spot", arrow.data(), 8, 8, 32, 0, -1},
    };
    for (const BadImage& bad : bads)
        EXPECT_FALSE(window::MakeGameCursor(bad.pixels, bad.width, bad.height, bad.pitch, bad.hotX, bad.hotY))
            << bad.what;
    EXPECT_FALSE(window::MakeGameCursor(arrow.data(), 8, 8, 32, 0, 0)) << "offscreen video has no cursors";
    // Selecting the game cursor is allowed although no image was made; the result is a hidden
    // system cursor instead of an error.
    window::SetGameCursor();
    EXPECT_FALSE(window::IsGameCursorShownBySystem());
    EXPECT_FALSE(window::IsSystemCursorVisible());
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
    window::SetArrowCursor();
    EXPECT_TRUE(window::IsSystemCursorVisible());
    window::Shutdown();
}

// The request and SDL's screen saver switch run opposite ways: while the display is required, the
// screen saver is disabled.
TEST(KeepAwake, HoldsTheScreenSaverOffOnlyWhileTheDisplayIsRequired)
{
    ASSERT_TRUE(window::Initialise());
    EXPECT_FALSE(window::IsDisplayRequired()); // a window lets the screen saver start
    window::SetDisplayRequired(true);
    EXPECT_TRUE(window::IsDisplayRequired());
    EXPECT_FALSE(SDL_IsScreenSaverEnabled());
    window::SetDisplayRequired(false);
    EXPECT_FALSE(window::IsDisplayRequired());
    window::Shutdown();
}

// Compares the memory counters before and after a large block is written.
TEST(ProcessMemory, WorkingSetGrowsWithTouchedMemory)
{
    window::ProcessMemoryCounters before;
    ASSERT_TRUE(window::GetProcessMemoryInfo(before));
    EXPECT_GT(before.workingSetSize, 0u);
    EXPECT_GE(before.peakWorkingSetSize, before.workingSetSize);
    EXPECT_GE(before.pagefileUsage, before.workingSetSize);

    constexpr std::size_t touched = 64u << 20;
    // Filling with 1 writes to every page. Memory that is merely reserved need not count towards
    // the working set.
    std::vector<unsigned char> block(touched, 1);
    window::ProcessMemoryCounters after;
    ASSERT_TRUE(window::GetProcessMemoryInfo(after));
    // Half of the 64 MiB is enough, which leaves room for other pages being dropped from the
    // working set meanwhile.
    EXPECT_GE(after.workingSetSize, before.workingSetSize + touched / 2);
    // Reading the block after the measurement keeps it in use until then.
    EXPECT_EQ(block[touched - 1], 1);
}
} // namespace
