/*
 * Takes a window through Show and Hide frame by frame and checks its fade, scale, hooks, input
 * blocking, veil, sounds and XML attributes. The fixture puts a large probe widget under the
 * window; what this probe hears or updates shows what the window lets through. Show and Hide
 * change the state and call their first hook at once, while the end hooks come some frames later,
 * so the number of frames run between two calls decides what a test sees. HookWindow notes the
 * hooks in a journal owned by the fixture.
 */
#include "ui/actions/ActionTestSupport.h"

#include "CActionQueue.h"
#include "CSoundManager.h"
#include "CWidgetPool.h"
#include "CWindowWidget.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

using namespace QEL;
using namespace QEL::veltrum::ui;

namespace
{
// The opening and closing fades each take two frames of this length, so one frame always lands in
// the middle of a fade.
constexpr float kFrame = 0.1f;

// Notes its hooks; like the game's windows it may detach itself when hidden.
class HookWindow : public CWindowWidget
{
  public:
    static HookWindow* Make(std::vector<std::string>* journal)
    {
        auto* window = new HookWindow();
        window->Init();
        CWidgetPool::GetInstance().Add(window);
        // The hooks write through this pointer without a check, so none of them may run before it
        // is set.
        window->m_Journal = journal;
        return window;
    }

    void OnShow() override { m_Journal->push_back("show"); }
    void OnShown() override { m_Journal->push_back("shown"); }
    void OnHide() override { m_Journal->push_back("hide"); }
    // Runs from a frame, some time after Hide. The parent is checked because the window may have
    // been taken out of the tree already.
    void OnHidden() override
    {
        m_Journal->push_back("hidden");
        if (detachWhenHidden && GetParent())
            GetParent()->RemoveChild(this);
    }

    bool detachWhenHidden = false;

  private:
    std::vector<std::string>* m_Journal = nullptr;
};

class WindowWidget : public qeltest::ActionTest
{
  protected:
    // The probe is added before the window, so the window is asked first in input and update walks
    // and can stop them. The probe's callback answers None, so it does not affect the result of a
    // walk.
    WindowWidget()
    {
        root->SetCatchTouch(true);
        beneath = qeltest::ProbeWidget::Make(&updates, "beneath");
        beneath->SetCatchTouch(true);
        beneath->SetSizeF(2000.0f, 2000.0f, 0.0f);
        beneath->SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData) {
            events.push_back(type);
            return ReturnCodes_None;
        });
        root->AddChild(beneath);
        window = HookWindow::Make(&journal);
        window->SetSizeF(200.0f, 100.0f, 0.0f);
        root->AddChild(window);
    }

    void RunFrames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kFrame);
    }

    // Every input kind, far outside the window's box.
    void SendAllInput()
    {
        // Outside the 200 x 100 window but inside the 2000 x 2000 probe under it.
        const Vector outside(600.0f, 300.0f);
        root->OnMouseMove(outside);
        root->OnMouseDown(outside, 0);
        root->OnMouseUp(outside, 0);
        root->OnKeyDown(65);
        root->OnKeyUp(65);
    }

    qeltest::ProbeWidget* beneath;
    HookWindow* window;
    std::vector<std::string> updates;
    std::vector<CBaseWidget_EventType> events;
};
} // namespace

// The catch flags are on from the start, but a disabled widget is offered no input, so the window
// takes none before Show.
TEST_F(WindowWidget, StartsHiddenDisabledAndTransparent)
{
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(window->IsDisabled());
    EXPECT_EQ(window->GetColor().GetA(), 0u);
    EXPECT_EQ(window->GetOwnColor().GetA(), 0u);
    EXPECT_FALSE(window->IsModal());
    EXPECT_TRUE(window->IsDarker());
    EXPECT_TRUE(window->IsEscClose());
    EXPECT_TRUE(window->IsCatchTouch());
    EXPECT_TRUE(window->IsCatchKeyboard());
    EXPECT_TRUE(window->IsUpdatable());
    EXPECT_EQ(window->GetOpenSound(), "open_window");
    EXPECT_EQ(window->GetCloseSound(), "close_window");
    EXPECT_FALSE(window->GetVeil());
}

// Follows both animations by frame. Opening reaches full alpha and scale 1 after two frames and
// calls its end hook in the fourth; closing keeps the same times but grows on to 1.3 where the
// opening had started from 0.4.
TEST_F(WindowWidget, ShowFadesAndGrowsInThenHideFadesAndGrowsOut)
{
    window->Show();
    EXPECT_TRUE(window->IsShown());
    EXPECT_FALSE(window->IsDisabled());
    // This hook and the enabled state come from Show itself, before any frame has run.
    EXPECT_EQ(journal, std::vector<std::string>{"show"});
    EXPECT_EQ(window->GetColor().GetA(), 0u);
    EXPECT_FLOAT_EQ(window->GetScale().x, 0.4f);

    Frame(kFrame);
    EXPECT_GT(window->GetColor().GetA(), 0u);
    EXPECT_LT(window->GetColor().GetA(), 255u);
    Frame(kFrame);
    EXPECT_EQ(window->GetColor().GetA(), 255u);
    EXPECT_FLOAT_EQ(window->GetScale().x, 1.0f);
    // The frame after the scale's end removes it; the next one calls the end hook.
    Frame(kFrame);
    EXPECT_EQ(journal, std::vector<std::string>{"show"});
    Frame(kFrame);
    EXPECT_EQ(journal, (std::vector<std::string>{"show", "shown"}));

    window->Hide();
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(window->IsDisabled());
    RunFrames(2);
    EXPECT_EQ(window->GetColor().GetA(), 0u);
    EXPECT_FLOAT_EQ(window->GetScale().x, 1.3f);
    RunFrames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"show", "shown", "hide", "hidden"}));
    // One more frame after the end hook removes the finished queue.
    RunFrames(1);
    EXPECT_EQ(window->GetAnimationQueue(), nullptr);
}

// A modal window answers Handled even for a point its box does not contain, so the widgets under
// it hear nothing at all.
TEST_F(WindowWidget, ShownModalWindowStopsEveryEventEvenOutsideItsBox)
{
    window->SetModal(true);
    window->Show();
    SendAllInput();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(root->OnMouseDown(Vector(600.0f, 300.0f), 0), ReturnCodes_Handled);

    // Hidden, the window is disabled and its parent offers it nothing.
    window->Hide();
    // No frame has run since Hide: input gets through at once and does not wait for the fade to
    // end.
    SendAllInput();
    EXPECT_FALSE(events.empty());
}

// The point has to be outside the window's box: inside it, a visible leaf that catches touch would
// keep the pointer even when it is not modal.
TEST_F(WindowWidget, NonModalWindowLetsEventsThrough)
{
    window->Show();
    SendAllInput();
    EXPECT_EQ(events, (std::vector<CBaseWidget_EventType>{CBaseWidget_EventType_MouseMoveInside,
                                                          CBaseWidget_EventType_MouseEnter,
                                                          CBaseWidget_EventType_MouseDown,
                                                          CBaseWidget_EventType_MouseUpInside,
                                                          CBaseWidget_EventType_KeyDown,
                                                          CBaseWidget_EventType_KeyUp}));
}

TEST_F(WindowWidget, ShownModalWindowStopsTheUpdatesBeneathItUntilItHides)
{
    window->SetModal(true);
    window->Show();
    updates.clear();
    // Three frames are enough for the opening to finish, so the window must go on updating itself
    // while it stops the walk to the widgets under it.
    RunFrames(3);
    EXPECT_TRUE(updates.empty());
    // The window itself animates meanwhile.
    EXPECT_EQ(window->GetColor().GetA(), 255u);

    window->Hide();
    Frame(kFrame);
    EXPECT_EQ(updates, std::vector<std::string>{"update beneath"});
    // The window is still fading, so the updates come back with Hide and not with the end of the
    // animation.
    EXPECT_GT(window->GetColor().GetA(), 0u);

    // A non-modal window leaves them running.
    window->SetModal(false);
    window->Show();
    updates.clear();
    Frame(kFrame);
    EXPECT_EQ(updates, std::vector<std::string>{"update beneath"});
}

// The key is taken on its release, not on its press. The journal holds "hide" but no "hidden"
// because no frame has run since.
TEST_F(WindowWidget, EscHidesTheWindowAndGoesNoFurther)
{
    window->Show();
    events.clear();
    EXPECT_EQ(root->OnKeyUp(CWindowWidget::kEscapeKey), ReturnCodes_Handled);
    EXPECT_FALSE(window->IsShown());
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(journal, (std::vector<std::string>{"show", "hide"}));

    // Without Esc close the key passes on.
    window->SetEscClose(false);
    window->Show();
    // The result is None because the key now reaches the probe, which answers None. The event list
    // was still empty, so it holds just this one entry.
    EXPECT_EQ(root->OnKeyUp(CWindowWidget::kEscapeKey), ReturnCodes_None);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(events, std::vector<CBaseWidget_EventType>{CBaseWidget_EventType_KeyUp});
}

// The window asks its children before it looks at the key itself, so a child can use Esc for its
// own purpose and keep the window open.
TEST_F(WindowWidget, ChildThatHandlesEscKeepsTheWindowOpen)
{
    CBaseWidget* field = CBaseWidget::Create();
    field->SetEventCallback([](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        return type == CBaseWidget_EventType_KeyUp && data.code == CWindowWidget::kEscapeKey ? ReturnCodes_Handled
                                                                                            : ReturnCodes_None;
    });
    window->AddChild(field);
    window->Show();
    EXPECT_EQ(window->OnKeyUp(CWindowWidget::kEscapeKey), ReturnCodes_Handled);
    EXPECT_TRUE(window->IsShown());
}

TEST_F(WindowWidget, VeilOnlyWhileDarkerVisibleAndShown)
{
    window->Show();
    // Brings the window to alpha 255, which gives the veil its largest alpha, 127. After that each
    // condition is switched off alone and restored before the next.
    RunFrames(5);
    std::optional<CWindowWidget::Veil> veil = window->GetVeil();
    ASSERT_TRUE(veil);
    EXPECT_EQ(veil->color.GetPackedColor(), 0x7F000000u);

    window->SetDarker(false);
    EXPECT_FALSE(window->GetVeil());
    window->SetDarker(true);
    window->SetVisible(false);
    EXPECT_FALSE(window->GetVeil());
    window->SetVisible(true);

    // Fading out, the window draws no veil.
    window->Hide();
    Frame(kFrame);
    EXPECT_GT(window->GetColor().GetA(), 0u);
    EXPECT_FALSE(window->GetVeil());
}

// The veil's alpha is half the window's, rounded down, at every moment of the fade: an alpha of
// 101 would give 50.
TEST_F(WindowWidget, VeilFadesWithTheWindow)
{
    window->Show();
    Frame(kFrame);
    const unsigned alpha = window->GetColor().GetA();
    ASSERT_GT(alpha, 0u);
    ASSERT_LT(alpha, 255u);
    EXPECT_EQ(window->GetVeil()->color.GetA(), alpha / 2);
}

TEST_F(WindowWidget, VeilCoversTheVisibleAreaWhateverTheWindowShape)
{
    // No frame is needed: the veil exists as soon as the window is shown, even though its alpha is
    // still 0.
    window->Show();
    const Vector windowSizes[] = {{1366.0f, 768.0f}, {1920.0f, 1080.0f}, {1024.0f, 768.0f}, {2560.0f, 1080.0f}};
    for (const Vector& size : windowSizes)
    {
        SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
        application.GetSystemInfo().UpdateViewport(size, Vector(1366.0f, 768.0f), application.GetLogicalSize());
        const Vector visible = application.GetSystemInfo().GetScreenSize();
        const std::optional<CWindowWidget::Veil> veil = window->GetVeil();
        ASSERT_TRUE(veil);
        // Both values are measured from the centre, so thickness is half the height here and is
        // doubled like halfWidth. The veil may be larger than the visible area by at most 2 units
        // in all.
        EXPECT_GE(2.0f * veil->halfWidth, visible.x);
        EXPECT_GE(2.0f * veil->thickness, visible.y);
        EXPECT_LE(2.0f * veil->halfWidth, visible.x + 2.0f);
        EXPECT_LE(2.0f * veil->thickness, visible.y + 2.0f);
    }
}

TEST_F(WindowWidget, ShowDuringAHideCancelsTheHideWithoutItsEnd)
{
    // Makes a mistaken end of the hide visible in the tree too: the window would leave its parent,
    // which is checked below.
    window->detachWhenHidden = true;
    window->Show();
    RunFrames(5);
    window->Hide();
    Frame(kFrame);
    window->Show();
    // Far more than the four frames an end hook needs, so a hide that was still pending would have
    // shown itself by now.
    RunFrames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"show", "shown", "hide", "show", "shown"}));
    EXPECT_EQ(window->GetParent(), root);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetColor().GetA(), 255u);
    EXPECT_FLOAT_EQ(window->GetScale().x, 1.0f);

    // The reverse: the show's end does not answer for the window hidden meanwhile.
    journal.clear();
    window->detachWhenHidden = false;
    window->Hide();
    RunFrames(10);
    window->Show();
    Frame(kFrame);
    // The show had run for one frame, so its end hook was still to come and must be dropped
    // together with its animation.
    window->Hide();
    RunFrames(10);
    EXPECT_EQ(journal, (std::vector<std::string>{"hide", "hidden", "show", "hide", "hidden"}));
    EXPECT_EQ(window->GetColor().GetA(), 0u);
}

// Show does not check whether the window is shown already: alpha goes back to 0 and both hooks run
// a second time.
TEST_F(WindowWidget, ShowingAShownWindowReplaysTheAnimation)
{
    window->Show();
    RunFrames(5);
    window->Show();
    EXPECT_EQ(window->GetColor().GetA(), 0u);
    RunFrames(5);
    EXPECT_EQ(journal, (std::vector<std::string>{"show", "shown", "show", "shown"}));
}

TEST_F(WindowWidget, HundredOpenAndCloseCyclesLeaveTheTreeAsItWas)
{
    const std::size_t treeBefore = qeltest::ActionTest::TreeSize(root);
    const std::size_t liveBefore = CWidgetPool::GetInstance().GetLiveCount();
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        window->Show();
        // Six frames let each animation end and its queue be removed, which takes five.
        RunFrames(6);
        window->Hide();
        RunFrames(6);
    }
    // Quick cycles that cancel each other leave nothing behind either.
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        window->Show();
        Frame(kFrame);
        window->Hide();
        Frame(kFrame);
    }
    // The last quick hide has nothing to cancel it, so it needs these frames to finish before the
    // tree is counted.
    RunFrames(6);
    EXPECT_EQ(qeltest::ActionTest::TreeSize(root), treeBefore);
    EXPECT_EQ(CWidgetPool::GetInstance().GetLiveCount(), liveBefore);
    // The full cycles give 100. Of the quick ones, 99 hides are cancelled by the next Show after a
    // single frame and only the last one ends, which makes 101.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "hidden"), 101);
}

// The end of the opening must not reach a window that is gone, so "shown" stays out of the
// journal. The journal belongs to the fixture and can be read after the window has been deleted.
TEST_F(WindowWidget, WindowDeletedMidAnimationTakesItsQueueWithIt)
{
    window->Show();
    Frame(kFrame);
    window->Destroy();
    RunFrames(5);
    EXPECT_EQ(journal, std::vector<std::string>{"show"});
}

// The sounds have to be loaded before Show, as a name the bank does not have plays nothing. Both
// start in Show and Hide themselves, without a frame in between.
TEST_F(WindowWidget, OpenAndCloseSoundsPlay)
{
    LoadWindowSounds();
    CSoundManager& sounds = application.GetSoundManager();
    ASSERT_TRUE(sounds.HasDevice()) << "the tests run with OpenAL Soft's null output";
    window->Show();
    EXPECT_TRUE(sounds.IsPlaying("open_window"));
    EXPECT_FALSE(sounds.IsPlaying("close_window"));
    window->Hide();
    EXPECT_TRUE(sounds.IsPlaying("close_window"));
}

// The two names are independent: clearing the open sound leaves the default "close_window" in
// place.
TEST_F(WindowWidget, EmptyOpenSoundPlaysNothingButTheCloseSoundStillPlays)
{
    LoadWindowSounds();
    CSoundManager& sounds = application.GetSoundManager();
    ASSERT_TRUE(sounds.HasDevice()) << "the tests run with OpenAL Soft's null output";
    window->SetOpenSound("");
    window->Show();
    EXPECT_FALSE(sounds.IsPlaying("open_window"));
    window->Hide();
    EXPECT_TRUE(sounds.IsPlaying("close_window"));

    // A name the bank lacks plays nothing and says nothing.
    window->SetOpenSound("no_such_sound");
    window->Show();
    EXPECT_FALSE(sounds.IsPlaying("open_window"));
}

// "yes", "True", "1", "true" and "Y" count as yes; "0", "false", "no" and "x" count as no. The
// first case shows that a missing is_modal is read as no and does not leave the old value, since
// the window was modal before loading.
TEST_F(WindowWidget, ScreenAttributesSetModalDarkerAndEsc)
{
    struct Case
    {
        const char* element;
        bool modal, darker, esc;
    };
    // Each case starts from a window that is modal, not darker and not closing on Esc.
    const Case cases[] = {
        {"<object/>", false, false, false},
        {"<object is_modal=\"yes\"/>", true, false, false},
        {"<object is_modal=\"True\" is_darker=\"1\" esc=\"true\"/>", true, true, true},
        {"<object is_modal=\"0\" is_darker=\"false\" esc=\"no\"/>", false, false, false},
        {"<object is_modal=\"x\" esc=\"Y\"/>", false, false, true},
    };
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.element);
        // All cases share one window, so its flags are set back each time, or a case would start
        // from the result of the one before.
        window->SetModal(true);
        window->SetDarker(false);
        window->SetEscClose(false);
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(test.element));
        window->LoadFromXMLNode(document.first_child());
        EXPECT_EQ(window->IsModal(), test.modal);
        EXPECT_EQ(window->IsDarker(), test.darker);
        EXPECT_EQ(window->IsEscClose(), test.esc);
    }
}
