// The shipped splash in the headless program: its two slides, each looked at in the middle of its hold.
#include "support/ShellScreen.h"

#include "CImageWidget.h"
#include "CScenesManager.h"
#include "shell/GameHooks.h"
#include "shell/scenes/CSceneSplash.h"

#include <string>
#include <vector>

namespace
{
using QEL::veltrum::managers::CScenesManager;

class SplashScreen : public qeltest::ShellScreenTest
{
};

TEST_F(SplashScreen, ShowsTheStudiosMarkThenTheProgramsMarkFullScreen)
{
    ASSERT_NE(g_MainScenesManager, nullptr);
    g_MainScenesManager->SwitchScene("splash");
    auto* splash = dynamic_cast<CSceneSplash*>(g_MainScenesManager->GetCurrentScene());
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->GetSlides().size(), 2u);
    const std::vector<std::string> files{"Branch/1.png", "Branch/2.png"};
    for (size_t index = 0; index < files.size(); ++index)
    {
        SCOPED_TRACE(files[index]);
        const QEL::veltrum::ui::CImageWidget* slide = splash->GetSlides()[index];
        EXPECT_EQ(slide->GetTexturePath(), files[index]);
        EXPECT_EQ(slide->GetOriginalSize(), QEL::Vector(1366.0f, 768.0f, 0.0f));
    }

    // The middle of the first hold: 1 s fade-in and half of the 2.3 s hold.
    RunFor(2.1);
    EXPECT_EQ(splash->GetSlides()[0]->GetColor().GetA(), 255u);
    ASSERT_TRUE(Screenshot("splash_1"));
    // The slide reaches every corner: none of them is the black of an empty screen.
    for (const auto& [x, y] : {std::pair{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
        EXPECT_NE(PixelAt(x, y) & 0xFFFFFFu, 0u) << x << ", " << y;

    RunFor(4.3);
    EXPECT_EQ(splash->GetSlides()[0]->GetColor().GetA(), 0u);
    EXPECT_EQ(splash->GetSlides()[1]->GetColor().GetA(), 255u);
    ASSERT_TRUE(Screenshot("splash_2"));
    EXPECT_EQ(g_MainScenesManager->GetCurrentScene(), splash);
}
} // namespace
