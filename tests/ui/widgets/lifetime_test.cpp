// Widgets destroyed, detached, re-attached and flushed in every order: once the pool has deleted a widget, no
// child list holds it any more, whatever became of its parent, and no window, queue or action reaches it.
#include "ui/actions/ActionTestSupport.h"

#include "CActionQueue.h"
#include "CMoveByAction.h"
#include "CSleepAction.h"
#include "CWidgetHandle.h"
#include "CWidgetPool.h"
#include "CWindowWidget.h"

#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

using namespace QEL;
using namespace QEL::veltrum::ui;
using QEL::veltrum::helpers::CCallbackAction;
using QEL::veltrum::helpers::CMoveByAction;
using QEL::veltrum::helpers::CSleepAction;
using QEL::veltrum::helpers::EasingType_Linear;

namespace
{
constexpr float kFrame = 0.1f;

std::vector<std::string> Steps(const std::string& text)
{
    std::vector<std::string> steps;
    std::istringstream in(text);
    for (std::string step; in >> step;)
        steps.push_back(step);
    return steps;
}

std::string CaseName(const std::string& steps)
{
    std::string name;
    for (const char c : steps)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

// No listed child of the widget, at any depth, is one the pool has deleted: each is live or still queued.
// Only pointers are compared, so a deleted child is found without being touched.
void ExpectOnlyLiveChildren(const CBaseWidget* widget)
{
    const CWidgetPool& pool = CWidgetPool::GetInstance();
    for (const CBaseWidget* child : widget->GetChildren())
    {
        ASSERT_TRUE(pool.IsLive(child) || pool.IsQueued(child) || child->IsPersistent())
            << "a deleted widget is still listed";
        ExpectOnlyLiveChildren(child);
    }
    for (const CBaseWidget* child : widget->GetPendingChildren())
        ASSERT_TRUE(pool.IsLive(child) || pool.IsQueued(child)) << "a deleted widget is still queued to enter";
}

class Lifetime : public qeltest::ActionTest
{
  protected:
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame(kFrame);
    }
};

// A child of a parent under the root. Steps: destroy the child (at once, or from its own update while the
// parent's list is walked, or while it waits to enter the list), detach the parent from the root or destroy it,
// re-attach the parent, end the frame.
class WidgetOrders : public Lifetime, public testing::WithParamInterface<std::string>
{
};

TEST_P(WidgetOrders, ADeletedChildIsInNoListAndIsDeletedOnce)
{
    CBaseWidget* parent = CBaseWidget::Create();
    parent->SetCascadeColorChange(true);
    root->AddChild(parent);
    qeltest::ProbeWidget* child = qeltest::ProbeWidget::Make();
    parent->AddChild(child);
    int deletions = 0;
    child->SetDestroyCallback([&deletions] { ++deletions; });
    const CWidgetHandle<CBaseWidget> handle(child);
    bool parentDestroyed = false;

    for (const std::string& step : Steps(GetParam()))
    {
        if (step == "destroy")
            child->Destroy();
        else if (step == "destroy-in-walk")
        {
            child->onUpdate = [child] { child->Destroy(); };
            parent->Update(kFrame);
        }
        else if (step == "re-add-in-walk")
        {
            // Added again while the list is walked, the child waits in the pending queue.
            qeltest::ProbeWidget* other = qeltest::ProbeWidget::Make();
            parent->AddChild(other);
            other->onUpdate = [parent, child] { parent->AddChild(child); };
            parent->Update(kFrame);
            other->onUpdate = nullptr;
        }
        else if (step == "detach")
            root->RemoveChild(parent);
        else if (step == "attach")
            root->AddChild(parent);
        else if (step == "destroy-parent")
        {
            root->RemoveChild(parent);
            parent->Destroy();
            parentDestroyed = true;
        }
        else if (step == "flush")
            EndOfFrame(root);
        else
            FAIL() << "unknown step " << step;
    }
    EndOfFrame(root);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(handle.Get(), nullptr);
    if (parentDestroyed)
        return;
    // Re-attached and re-coloured, the parent reaches only live children.
    root->AddChild(parent);
    parent->SetColor(Color(0x80FF0000u), true);
    ExpectOnlyLiveChildren(root);
    Frames(2);
    EXPECT_EQ(deletions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WidgetOrders,
    testing::Values("destroy flush", "destroy detach flush attach", "detach destroy flush attach",
                    "detach destroy attach flush", "destroy-in-walk flush", "destroy-in-walk detach flush attach",
                    "detach destroy-in-walk flush attach", "detach destroy-in-walk attach destroy flush",
                    "destroy-in-walk detach attach", "detach re-add-in-walk destroy flush attach",
                    "re-add-in-walk detach destroy flush attach", "destroy detach attach flush",
                    "destroy-in-walk destroy-parent flush", "detach destroy destroy-parent flush",
                    "destroy-parent destroy flush"),
    [](const testing::TestParamInfo<std::string>& info) { return CaseName(info.param); });

// A window that may detach itself when its hide animation ends, as the game's windows do. Steps: show, hide,
// run frames, detach or re-attach the window, end the frame.
class WindowOrders : public Lifetime, public testing::WithParamInterface<std::string>
{
  protected:
    class DetachingWindow : public CWindowWidget
    {
      public:
        static DetachingWindow* Make()
        {
            auto* window = new DetachingWindow();
            window->Init();
            CWidgetPool::GetInstance().Add(window);
            return window;
        }
        void OnShown() override { ++shown; }
        void OnHidden() override
        {
            ++hidden;
            if (GetParent())
                GetParent()->RemoveChild(this);
        }
        int shown = 0;
        int hidden = 0;
    };
};

TEST_P(WindowOrders, ShowAndHideOnADetachedWindowLeaveNoDeletedQueueInItsList)
{
    DetachingWindow* window = DetachingWindow::Make();
    window->SetCascadeColorChange(true);
    root->AddChild(window);
    for (const std::string& step : Steps(GetParam()))
    {
        if (step == "show")
            window->Show();
        else if (step == "hide")
            window->Hide();
        else if (step == "frame")
            Frame(kFrame);
        else if (step == "frames")
            Frames(5);
        else if (step == "detach")
        {
            if (window->GetParent())
                window->GetParent()->RemoveChild(window);
        }
        else if (step == "attach")
            root->AddChild(window);
        else if (step == "flush")
            EndOfFrame(root);
        else
            FAIL() << "unknown step " << step;
    }
    EndOfFrame(root);
    ExpectOnlyLiveChildren(window);
    // Re-adding cascades the colour into every child the window lists.
    root->AddChild(window);
    window->SetColor(Color(0xFF00FF00u), true);
    ExpectOnlyLiveChildren(root);
    window->Show();
    Frames(5);
    EXPECT_TRUE(window->IsShown());
    EXPECT_EQ(window->GetColor().GetA(), 255u);
    EXPECT_EQ(window->GetAnimationQueue(), nullptr);
    ExpectOnlyLiveChildren(root);
    window->Destroy();
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WindowOrders,
    testing::Values("show frame detach hide flush attach", "show frame detach show flush attach",
                    "show frames hide frames hide flush attach", "show frames hide frames show flush attach",
                    "show frames hide frames show hide flush frames attach", "show frame hide frames attach",
                    "detach show hide show flush attach", "show frame detach hide flush hide flush attach",
                    "show frame hide frame detach show flush attach frames"),
    [](const testing::TestParamInfo<std::string>& info) { return CaseName(info.param); });

// A queue under a parent ends (its list runs out, it is stopped, or its last action is skipped) in the frame in
// which the parent leaves the tree; the parent is re-attached after the flush.
struct EndingCase
{
    const char* name;
    const char* ending; // "runs-out", "stop", "skip"
    bool parentLeavesInTheSameFrame;
};

void PrintTo(const EndingCase& ending, std::ostream* out) { *out << ending.name; }

class QueueEndings : public Lifetime, public testing::WithParamInterface<EndingCase>
{
};

TEST_P(QueueEndings, AnEndedQueueLeavesItsParentsListBeforeItIsDeleted)
{
    const EndingCase& ending = GetParam();
    CBaseWidget* parent = CBaseWidget::Create();
    root->AddChild(parent);
    CActionQueue* queue = CActionQueue::Create();
    parent->AddChild(queue);
    const CWidgetHandle<CActionQueue> handle(queue);
    const std::string kind = ending.ending;
    if (kind == "runs-out")
        queue->AddAction(new CCallbackAction([] {}));
    else
        queue->AddAction(CSleepAction::Create(10.0f));
    Frame(kFrame);
    if (kind == "stop")
        queue->Stop();
    else if (kind == "skip")
    {
        EXPECT_EQ(queue->SkipAction(), nullptr);
    }
    // The frame in which the queue ends (a skipped one has ended already).
    root->Update(kFrame);
    if (ending.parentLeavesInTheSameFrame)
        root->RemoveChild(parent);
    EndOfFrame(root);
    Frames(2);
    EXPECT_EQ(handle.Get(), nullptr) << "the ended queue was deleted";
    root->AddChild(parent);
    parent->SetColor(Color(0x40FFFFFFu), true);
    EXPECT_TRUE(parent->GetChildren().empty());
    ExpectOnlyLiveChildren(root);
    Frames(2);
}

INSTANTIATE_TEST_SUITE_P(Endings, QueueEndings,
                         testing::Values(EndingCase{"RunsOutInTheTree", "runs-out", false},
                                         EndingCase{"RunsOutAsItsParentLeaves", "runs-out", true},
                                         EndingCase{"StoppedInTheTree", "stop", false},
                                         EndingCase{"StoppedAsItsParentLeaves", "stop", true},
                                         EndingCase{"SkippedInTheTree", "skip", false},
                                         EndingCase{"SkippedAsItsParentLeaves", "skip", true}),
                         [](const testing::TestParamInfo<EndingCase>& info) { return std::string(info.param.name); });

TEST_F(Lifetime, AHandleReadsNullOnceThePoolDeletesTheWidgetNotBefore)
{
    CBaseWidget* widget = CBaseWidget::Create();
    root->AddChild(widget);
    const CWidgetHandle<CBaseWidget> handle(widget);
    const CWidgetHandle<CBaseWidget> empty;
    EXPECT_EQ(handle.Get(), widget);
    EXPECT_FALSE(handle.IsGone());
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(empty.IsGone());
    widget->Destroy();
    // Destroyed, the widget lives to the end of the frame.
    EXPECT_EQ(handle.Get(), widget);
    EndOfFrame(root);
    EXPECT_EQ(handle.Get(), nullptr);
    EXPECT_TRUE(handle.IsGone());
}

TEST_F(Lifetime, APersistentWindowStaysListedAndReachableAfterItsDestroy)
{
    CWindowWidget* window = CWindowWidget::Create();
    window->SetPersistent(true);
    root->AddChild(window);
    const CWidgetHandle<CWindowWidget> handle(window);
    window->Destroy();
    EndOfFrame(root);
    EXPECT_EQ(handle.Get(), window);
    EXPECT_EQ(window->GetParent(), nullptr);
    // Left in the old list until that list is cleared, as the scenes rely on.
    ASSERT_EQ(root->GetChildren().size(), 1u);
    EXPECT_EQ(root->GetChildren().front(), window);
    // Out of the pool since its Destroy, it is its owner's to delete.
    root->RemoveChild(window);
    EXPECT_FALSE(CWidgetPool::GetInstance().IsLive(window));
    delete window;
    EXPECT_EQ(handle.Get(), nullptr);
}

TEST_F(Lifetime, AQueueThatOutlivesItsTargetEndsWithoutTouchingIt)
{
    CBaseWidget* target = CBaseWidget::Create();
    root->AddChild(target);
    CActionQueue* queue = MakeQueue();
    queue->AddAction(new CMoveByAction(1.0f, target, Vector(100.0f, 0.0f), EasingType_Linear, -1.0f));
    queue->AddAction(Note("after"));
    Frames(2);
    target->Destroy();
    EndOfFrame(root);
    Frames(3);
    EXPECT_EQ(journal, std::vector<std::string>{"3 after"});
    EXPECT_TRUE(root->GetChildren().empty()) << "the queue ended and left";
}
} // namespace
