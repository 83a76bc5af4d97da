// The headless program that the window tests stand on: it starts from the built Resources folder with the
// shell's art, texts and sounds, and input reaches the current scene in window pixels.
#include "support/ShellScreen.h"

#include "CImageWidget.h"
#include "CLocalization.h"
#include "CSoundManager.h"
#include "CWidgetPool.h"
#include "shell/windows/CConfirmWindow.h"
#include "shell/windows/ShellWindows.h"

#include <algorithm>

namespace
{
using QEL::veltrum::ui::CBaseWidget;

class ShellScreen : public qeltest::ShellScreenTest
{
};

TEST_F(ShellScreen, StartsOverTheBuiltResourcesWithTextsSoundsAndAPlainScene)
{
    EXPECT_EQ(application.GetLocalization().GetText("common_default_player_name"), L"Player");
    EXPECT_NE(application.GetSoundManager().FindSound("button_click"), nullptr);
    ASSERT_NE(Scene(), nullptr);
    EXPECT_EQ(Scene()->GetParent() != nullptr, true);
}

TEST_F(ShellScreen, APointerClickReachesTheSceneAtTheWindowPixel)
{
    CBaseWidget* box = CBaseWidget::Create();
    box->SetSizeF(100.0f, 50.0f, 0.0f);
    box->SetCatchTouch(true);
    Scene()->AddChild(box);
    std::vector<int> kinds;
    box->SetEventCallback([&](CBaseWidget*, QEL::veltrum::ui::CBaseWidget_EventType kind,
                              QEL::veltrum::ui::CBaseWidget_EventData) {
        kinds.push_back(int(kind));
        return QEL::veltrum::ui::ReturnCodes_None;
    });
    Frames();
    const QEL::Vector centre = CentreOf(box);
    EXPECT_NEAR(centre.x, 683.0f, 1.0f);
    EXPECT_NEAR(centre.y, 384.0f, 1.0f);
    ClickWidget(box);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), 3), kinds.end()) << "no click reached the box";
    kinds.clear();
    Click(10.0f, 10.0f);
    EXPECT_EQ(std::find(kinds.begin(), kinds.end(), 3), kinds.end());
}

TEST_F(ShellScreen, AScreenshotHoldsTheFrameDrawn)
{
    auto* image = QEL::veltrum::ui::CImageWidget::Create();
    image->SetTexture("images/ui/button/normal.png");
    Scene()->AddChild(image);
    ASSERT_TRUE(Screenshot("shell_screen_plain"));
    EXPECT_NE(PixelAt(683, 384) & 0xFFFFFF, 0u) << "the button art was not drawn at the centre";
    EXPECT_EQ(PixelAt(5, 5) & 0xFFFFFF, 0u);
}

// A scene that showed a singleton window only detaches it when it is destroyed; the shell still lets it go.
TEST_F(ShellScreen, AWindowWhoseSceneWasDestroyedIsDeletedWithTheShellsWindows)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    bool deleted = false;
    dialog->SetDestroyCallback([&] { deleted = true; });
    CBaseWidget* scene = CBaseWidget::Create();
    scene->AddChild(dialog);
    Frames();
    scene->Destroy();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    ASSERT_FALSE(deleted) << "a persistent window went with its scene";
    DestroyShellWindows();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    EXPECT_TRUE(deleted);
}
} // namespace
