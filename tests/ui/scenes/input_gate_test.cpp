// The scene manager's input gate: what holds the player's input back, what is dropped and what is kept until the
// hold lifts.
#include "ui/widgets/WidgetFixture.h"

#include "CScenesManager.h"
#include "CWindowWidget.h"
#include "support/TestNames.h"

#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;

constexpr float kFrame = 0.016f;
constexpr int kKeyA = 65;

// A box that notes the focus changes that reach it.
class FocusBox : public CBaseWidget
{
  public:
    static FocusBox* Make()
    {
        auto* box = new FocusBox();
        box->Init();
        CWidgetPool::GetInstance().Add(box);
        return box;
    }
    void OnFocusChange(FocusChangeType change) override
    {
        changes.push_back(change);
        CBaseWidget::OnFocusChange(change);
    }
    std::vector<FocusChangeType> changes;
};

class InputGateTest : public qeltest::WidgetTest
{
  public:
    InputGateTest()
    {
        delete g_ScenesManager;
        manager = &CScenesManager::GetInstance();
        manager->InitRoot();
        scene = CBaseWidget::Create();
        scene->SetSize(Vector(1366.0f, 768.0f));
        manager->SetScene(scene);
        // A box over the whole screen notes what reaches it.
        box = FocusBox::Make();
        box->SetSize(Vector(1366.0f, 768.0f));
        box->SetCatchTouch(true);
        box->SetCatchKeyboard(true);
        box->SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
            kinds.push_back(type);
            return ReturnCodes_None;
        });
        scene->AddChild(box);
    }
    ~InputGateTest() override
    {
        manager->SetScene(nullptr);
        manager->GetRoot()->Destroy();
        delete g_ScenesManager;
    }
    void Run(float seconds)
    {
        for (float run = 0.0f; run < seconds; run += kFrame)
        {
            manager->Update(kFrame);
            manager->EndFrame();
            CWidgetPool::GetInstance().Flush();
        }
    }
    CWindowWidget* AddWindow(bool modal)
    {
        // Of no size: a click lands beside it.
        CWindowWidget* window = CWindowWidget::Create();
        window->SetModal(modal);
        scene->AddChild(window);
        return window;
    }
    CBaseWidget* AddCover()
    {
        CBaseWidget* cover = CBaseWidget::Create();
        cover->SetSize(Vector(1366.0f, 768.0f));
        cover->SetCatchTouch(true);
        scene->AddChild(cover);
        manager->SetSceneCover(cover);
        return cover;
    }
    // A key and a click in the middle of the screen, as the hooks give them.
    void KeyAndClick()
    {
        manager->OnKeyDown(kKeyA);
        manager->OnKeyUp(kKeyA);
        manager->OnMouseDown(Vector(), 0);
        manager->OnMouseUp(Vector(), 0);
    }

    CScenesManager* manager = nullptr;
    CBaseWidget* scene = nullptr;
    FocusBox* box = nullptr;
    std::vector<int> kinds;
};

struct HoldCase
{
    const char* name;
    std::function<void(InputGateTest&)> arrange;
    bool held;
    bool mayOpenWindow;
};

class InputGateHolds : public InputGateTest, public testing::WithParamInterface<HoldCase>
{
};

TEST_P(InputGateHolds, KeysAndClicksReachTheTreeOnlyWhileNothingHoldsThem)
{
    GetParam().arrange(*this);
    // The hover worked out again at an earlier release is not what this looks at.
    kinds.clear();
    EXPECT_EQ(manager->IsInputHeld(), GetParam().held);
    EXPECT_EQ(manager->MayOpenWindow(), GetParam().mayOpenWindow);
    KeyAndClick();
    if (GetParam().held)
    {
        EXPECT_TRUE(kinds.empty()) << "held input reached the box";
    }
    else if (GetParam().mayOpenWindow)
    {
        EXPECT_EQ(kinds.size(), 4u) << "free input was dropped";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, InputGateHolds,
    testing::Values(
        HoldCase{"nothing", [](InputGateTest&) {}, false, true},
        HoldCase{"a catching cover", [](InputGateTest& t) { t.AddCover(); }, true, false},
        HoldCase{"a cover that stopped catching",
                 [](InputGateTest& t) { t.AddCover()->SetCatchTouch(false); }, false, true},
        HoldCase{"a window showing", [](InputGateTest& t) { t.AddWindow(false)->Show(); }, true, false},
        HoldCase{"a window shown",
                 [](InputGateTest& t) {
                     t.AddWindow(false)->Show();
                     t.Run(0.3f);
                 },
                 false, true},
        HoldCase{"a window hiding",
                 [](InputGateTest& t) {
                     CWindowWidget* window = t.AddWindow(false);
                     window->Show();
                     t.Run(0.3f);
                     window->Hide();
                 },
                 true, false},
        HoldCase{"a modal window shown",
                 [](InputGateTest& t) {
                     t.AddWindow(true)->Show();
                     t.Run(0.3f);
                 },
                 false, false},
        // What the player sees over the black takes the input: the fade behind it stands still until it closes.
        HoldCase{"a modal window shown over a catching cover",
                 [](InputGateTest& t) {
                     t.AddCover();
                     t.AddWindow(true)->Show();
                     t.Run(0.3f);
                 },
                 false, false},
        // A modal window stops the updates of what lies before it: an animation there would hold the input for good.
        HoldCase{"a window showing under a modal window",
                 [](InputGateTest& t) {
                     CWindowWidget* below = t.AddWindow(false);
                     t.AddWindow(true)->Show();
                     t.Run(0.3f);
                     below->Show();
                 },
                 false, false}),
    [](const testing::TestParamInfo<HoldCase>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(InputGateTest, AFocusLossWhileHeldReachesTheTreeOnceTheHoldLifts)
{
    CBaseWidget* cover = AddCover();
    manager->OnFocusChange(FocusChangeType_Deactivated);
    manager->OnFocusChange(FocusChangeType_Activated);
    manager->OnFocusChange(FocusChangeType_Deactivated);
    Run(0.1f);
    EXPECT_TRUE(box->changes.empty());
    cover->SetCatchTouch(false);
    Run(0.1f);
    // Lost, back and lost again is kept as its last two changes, in their order.
    EXPECT_EQ(box->changes, (std::vector<FocusChangeType>{FocusChangeType_Activated, FocusChangeType_Deactivated}));
    box->changes.clear();
    Run(0.1f);
    EXPECT_TRUE(box->changes.empty()) << "a kept change came twice";
    manager->OnFocusChange(FocusChangeType_Deactivated);
    EXPECT_EQ(box->changes, std::vector<FocusChangeType>{FocusChangeType_Deactivated});
}

TEST_F(InputGateTest, WhenTheHoldLiftsTheWidgetUnderAStillPointerIsHovered)
{
    CBaseWidget* cover = AddCover();
    application.GetInputManager().SetPointerPosition(683, 384, true);
    ASSERT_TRUE(box->IsPointInside(application.GetInputManager().GetPointerPosition()));
    manager->OnMouseMove(application.GetInputManager().GetPointerPosition());
    Run(0.1f);
    EXPECT_FALSE(box->IsHovered());
    cover->SetCatchTouch(false);
    Run(0.1f);
    EXPECT_TRUE(box->IsHovered()) << "the first click on it would do nothing";
}

TEST_F(InputGateTest, AnActionForTheReleaseRunsAtOnceWhenFreeAndOtherwiseWhenTheHoldLifts)
{
    int runs = 0;
    manager->RunWhenInputReleased([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    CWindowWidget* window = AddWindow(false);
    window->Show();
    manager->RunWhenInputReleased([&runs] { ++runs; });
    EXPECT_EQ(runs, 1);
    Run(0.1f);
    EXPECT_EQ(runs, 1);
    Run(0.3f);
    EXPECT_EQ(runs, 2);
}
} // namespace
