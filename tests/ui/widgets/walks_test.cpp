/*
 * Builds small widget trees and calls the input, update and draw functions on the root (now and
 * then on a single widget), then compares what the widgets recorded with an exact sequence. Input
 * tests record through EventLog, whose answer steers whether a walk goes on; update and draw tests
 * use ProbeWidget, which writes lines such as "update a" into a shared journal. Input and update
 * go from the last child to the first, drawing from the first to the last, so the order of the
 * AddChild or AddBox calls decides every expected list. Several tests change a child list from
 * inside a callback, then run the clean-up or the next draw to see when the change takes effect.
 */
#include "ui/widgets/WidgetFixture.h"
#include "support/TestNames.h"

#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using qeltest::ProbeWidget;

// Notes the callback kinds a widget receives and the CEvent kinds it posts; answers with a chosen result.
struct EventLog
{
    // Callbacks and posted events are kept apart because one can come without the other: a release
    // outside reaches kinds as MouseUpOutside but puts nothing in posted.
    std::vector<int> kinds;
    std::vector<int> posted;
    // Runs parallel to kinds, one entry for each callback: the button for a press, the key for a
    // key event, the amount for the wheel.
    std::vector<int> codes;
    // Left empty, it stands for ReturnCodes_None. It is called after the event has been noted, so
    // an answer that tears down the tree still leaves its record.
    std::function<ReturnCodes(CBaseWidget_EventType)> answer;

    // Both lambdas keep a pointer to this log, so the log must neither move nor go out of scope
    // while the widget can still receive events.
    void Attach(CBaseWidget* widget)
    {
        widget->SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
            kinds.push_back(type);
            codes.push_back(data.code);
            return answer ? answer(type) : ReturnCodes_None;
        });
        // In these tests 0 comes with a press, 1 with a release inside, 5 with an enter and 6 with
        // a leave. Other kinds are not listened for, so an empty posted list speaks for these four
        // alone.
        for (int kind : {0, 1, 5, 6})
            widget->AddEventListener(kind, [this](const CEvent& event) { posted.push_back(event.type); });
    }
    // Drops the records but keeps the answer and the callbacks, so one log can serve several steps
    // of a test.
    void Clear()
    {
        kinds.clear();
        posted.clear();
        codes.clear();
    }
};

// Gives each test a fresh root, which the tests use as the entry point of the walks.
class WalksTest : public qeltest::WidgetTest
{
  protected:
    WalksTest()
    {
        root = MakeRoot();
        // Without this the pointer tests would see nothing: a widget that does not catch touch
        // returns Skipped and does not ask its children.
        root->SetCatchTouch(true);
    }
    CBaseWidget* root = nullptr;
};

// One answer of the upper widget, and whether the lower one still hears of the click after it.
struct OverlapCase
{
    ReturnCodes topAnswer;
    bool bottomGetsTheClick;
};

// gtest finds this by argument-dependent lookup and prints the answer as a number in failure
// messages, where it would otherwise dump the raw bytes of the struct.
void PrintTo(const OverlapCase& testCase, std::ostream* out) { *out << int(testCase.topAnswer); }

class OverlappingSiblingsTest : public WalksTest, public testing::WithParamInterface<OverlapCase>
{
};

// The boxes span 0 to 100 and 50 to 150 on both axes, so (75, 75) lies in both. The top one was
// added last and is therefore asked first in every case; its answer alone decides whether the
// bottom one is asked too.
TEST_P(OverlappingSiblingsTest, TheLaterSiblingGetsTheClickFirstAndItsResultDecidesTheRest)
{
    CBaseWidget* bottom = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* top = AddBox(root, 50, 50, 100, 100);
    EventLog bottomLog;
    EventLog topLog;
    bottomLog.Attach(bottom);
    topLog.Attach(top);
    topLog.answer = [answer = GetParam().topAnswer](CBaseWidget_EventType) { return answer; };

    const ReturnCodes result = root->OnMouseUp(Vector(75, 75), 0);
    EXPECT_EQ(topLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseUpInside});
    EXPECT_EQ(bottomLog.kinds.size(), GetParam().bottomGetsTheClick ? 1u : 0u);
    // The result of the whole walk is checked for Handled alone; the other cases look only at who
    // was asked.
    if (GetParam().topAnswer == ReturnCodes_Handled)
    {
        EXPECT_EQ(result, ReturnCodes_Handled);
    }
}

// None and Skipped let the walk go on. The code 7 stands for a result that is neither of those nor
// Handled, and it stops the walk just as Handled does.
INSTANTIATE_TEST_SUITE_P(Cases, OverlappingSiblingsTest,
                         testing::Values(OverlapCase{ReturnCodes_Handled, false}, OverlapCase{ReturnCodes_None, true},
                                         OverlapCase{ReturnCodes_Skipped, true}, OverlapCase{ReturnCodes(7), false}),
                         [](const testing::TestParamInfo<OverlapCase>& info) {
                             const ReturnCodes answer = info.param.topAnswer;
                             const char* said = answer == ReturnCodes_Handled   ? "handled"
                                                : answer == ReturnCodes_None    ? "none"
                                                : answer == ReturnCodes_Skipped ? "skipped"
                                                                                : "another code";
                             // gtest needs a unique name for each case and accepts no spaces in
                             // it, so both the index and the text go through CaseName.
                             return qeltest::CaseName(info.index, std::string("top answers ") + said);
                         });

// The point (20, 20) lies in both boxes, and a parent asks its children before it takes the press
// itself. Once the child answers Handled the parent gets no callback and does not become pressed
// either, so the two states cannot be set by one press here.
TEST_F(WalksTest, AHandledPressInAChildKeepsItsParentFromSeeingIt)
{
    CBaseWidget* parent = AddBox(root, 0, 0, 200, 200);
    CBaseWidget* child = AddBox(parent, 10, 10, 50, 50);
    EventLog parentLog;
    EventLog childLog;
    parentLog.Attach(parent);
    childLog.Attach(child);
    childLog.answer = [](CBaseWidget_EventType) { return ReturnCodes_Handled; };
    EXPECT_EQ(root->OnMouseDown(Vector(20, 20), 2), ReturnCodes_Handled);
    EXPECT_EQ(childLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseDown});
    EXPECT_EQ(childLog.codes, std::vector<int>{2});
    EXPECT_EQ(childLog.posted, std::vector<int>{0});
    EXPECT_TRUE(child->IsPressed());
    EXPECT_TRUE(parentLog.kinds.empty());
    EXPECT_FALSE(parent->IsPressed());
}

// Two full-size boxes lie on the same spot and the upper one does not catch touch. It must drop
// out together with its subtree, while the sibling under it still gets the press.
TEST_F(WalksTest, AWidgetWithoutCatchTouchNeitherReceivesNorBlocks)
{
    CBaseWidget* below = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* deaf = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* deafChild = AddBox(deaf, 0, 0, 100, 100);
    deaf->SetCatchTouch(false);
    EventLog belowLog;
    EventLog deafLog;
    EventLog deafChildLog;
    belowLog.Attach(below);
    deafLog.Attach(deaf);
    deafChildLog.Attach(deafChild);
    // Makes a wrong walk visible twice: if the child were asked, its own log would fill and its
    // Handled would keep the press from the box below.
    deafChildLog.answer = [](CBaseWidget_EventType) { return ReturnCodes_Handled; };
    // Asked directly first, because the root's result would not show what this widget returned.
    // The call goes past the root, so belowLog still ends with one press and not two.
    EXPECT_EQ(deaf->OnMouseDown(Vector(10, 10), 0), ReturnCodes_Skipped);
    root->OnMouseDown(Vector(10, 10), 0);
    EXPECT_TRUE(deafLog.kinds.empty());
    EXPECT_TRUE(deafChildLog.kinds.empty());
    EXPECT_EQ(belowLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseDown});
}

// The cover has no callback, so its behaviour follows from its state alone. A visible leaf that
// catches touch takes moves, presses and releases inside its box; the later steps change one
// condition at a time.
TEST_F(WalksTest, ACatchingLeafWithoutACallbackKeepsThePointerWhileAContainerPassesItOn)
{
    CBaseWidget* below = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* cover = AddBox(root, 0, 0, 100, 100);
    EventLog belowLog;
    belowLog.Attach(below);
    EXPECT_EQ(root->OnMouseMove(Vector(10, 10)), ReturnCodes_Handled);
    EXPECT_EQ(root->OnMouseDown(Vector(10, 10), 0), ReturnCodes_Handled);
    EXPECT_EQ(root->OnMouseUp(Vector(10, 10), 0), ReturnCodes_Handled);
    EXPECT_TRUE(belowLog.kinds.empty()) << "a click passed through the cover";

    // Beside it, hidden, or holding a child (a layer), it passes the pointer on.
    root->OnMouseUp(Vector(150, 150), 0);
    // The point (150, 150) is outside both boxes. The cover lets the release go on, and the box
    // below is told about it as a release outside.
    EXPECT_EQ(belowLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseUpOutside});
    belowLog.Clear();
    cover->SetVisible(false);
    root->OnMouseUp(Vector(10, 10), 0);
    EXPECT_EQ(belowLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseUpInside});
    belowLog.Clear();
    cover->SetVisible(true);
    // One child is enough to turn the cover from a leaf into a container. The child lies at 80 to
    // 90, away from (10, 10), and does not catch touch, so it cannot be what takes or passes the
    // release.
    AddBox(cover, 80, 80, 10, 10)->SetCatchTouch(false);
    root->OnMouseUp(Vector(10, 10), 0);
    EXPECT_EQ(belowLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseUpInside});
}

// A press inside the box and a key are both tried, since the key does not depend on a position:
// neither arrives, so it is the disabled state that keeps them away.
TEST_F(WalksTest, ADisabledChildIsNotOfferedInput)
{
    CBaseWidget* box = AddBox(root, 0, 0, 100, 100);
    EventLog log;
    log.Attach(box);
    box->SetDisabled(true);
    root->OnMouseDown(Vector(10, 10), 0);
    root->OnKeyDown(65);
    EXPECT_TRUE(log.kinds.empty());
}

// Four moves, two inside the box and two outside. The move callback comes every time, while enter
// and leave come only when the hover state changes.
TEST_F(WalksTest, HoverEntersOnceAndLeavesOnce)
{
    CBaseWidget* box = AddBox(root, 0, 0, 100, 100);
    EventLog log;
    log.Attach(box);
    root->OnMouseMove(Vector(10, 10));
    // The order matters: the move is reported first, and its answer can still hold back the enter
    // that follows.
    EXPECT_EQ(log.kinds, (std::vector<int>{CBaseWidget_EventType_MouseMoveInside, CBaseWidget_EventType_MouseEnter}));
    EXPECT_EQ(log.posted, std::vector<int>{5});
    EXPECT_TRUE(box->IsHovered());
    log.Clear();
    root->OnMouseMove(Vector(20, 20));
    EXPECT_EQ(log.kinds, std::vector<int>{CBaseWidget_EventType_MouseMoveInside});
    log.Clear();
    root->OnMouseMove(Vector(200, 20));
    EXPECT_EQ(log.kinds, (std::vector<int>{CBaseWidget_EventType_MouseMoveOutside, CBaseWidget_EventType_MouseLeave}));
    EXPECT_EQ(log.posted, std::vector<int>{6});
    EXPECT_FALSE(box->IsHovered());
    log.Clear();
    // A second move outside is still reported as MouseMoveOutside, but the box is no longer
    // hovered, so there is no second leave and nothing is posted.
    root->OnMouseMove(Vector(300, 20));
    EXPECT_EQ(log.kinds, std::vector<int>{CBaseWidget_EventType_MouseMoveOutside});
    EXPECT_TRUE(log.posted.empty());
}

// Two neighbours, the later one (walked first) left by the move that enters the earlier: its leave answered
// handled must not keep the move from the one entered.
TEST_F(WalksTest, TheMoveThatLeavesOneWidgetEntersTheNextWhateverTheLeaveAnswers)
{
    CBaseWidget* entered = AddBox(root, 0, 0, 100, 100);
    // Covers 100 to 200 beside the first box's 0 to 100. It is added second so that the walk
    // reaches it first, and its leave is answered before the other box is asked.
    CBaseWidget* left = AddBox(root, 100, 0, 100, 100);
    EventLog leftLog;
    leftLog.Attach(left);
    leftLog.answer = [](CBaseWidget_EventType type) {
        // Only the leave is answered Handled. The move outside that comes before it gets None, so
        // a stopped walk could be blamed on nothing but the leave.
        return type == CBaseWidget_EventType_MouseLeave ? ReturnCodes_Handled : ReturnCodes_None;
    };
    EventLog enteredLog;
    enteredLog.Attach(entered);
    root->OnMouseMove(Vector(150, 10));
    ASSERT_TRUE(left->IsHovered());
    // The first move, at x = 150, was already reported to this box as a move outside; that entry
    // has to go before the exact comparison below.
    enteredLog.Clear();
    root->OnMouseMove(Vector(50, 10));
    EXPECT_FALSE(left->IsHovered());
    EXPECT_TRUE(entered->IsHovered());
    EXPECT_EQ(enteredLog.kinds,
              (std::vector<int>{CBaseWidget_EventType_MouseMoveInside, CBaseWidget_EventType_MouseEnter}));
}

// The move callback's answer gates what follows it: with Skipped the hover flag is still set, but
// neither the MouseEnter callback nor the posted kind 5 comes.
TEST_F(WalksTest, AMoveAnsweredWithANonZeroResultHoversWithoutAnEnterEvent)
{
    CBaseWidget* box = AddBox(root, 0, 0, 100, 100);
    EventLog log;
    log.Attach(box);
    log.answer = [](CBaseWidget_EventType type) {
        return type == CBaseWidget_EventType_MouseMoveInside ? ReturnCodes_Skipped : ReturnCodes_None;
    };
    root->OnMouseMove(Vector(10, 10));
    EXPECT_TRUE(box->IsHovered());
    EXPECT_EQ(log.kinds, std::vector<int>{CBaseWidget_EventType_MouseMoveInside});
    EXPECT_TRUE(log.posted.empty());
}

// A click is decided by where the release falls. The box gets MouseUpInside and posts kind 1
// although it never saw a press, so code that listens for clicks cannot assume that a press came
// first.
TEST_F(WalksTest, AReleaseInsideIsAClickWhereverThePressBegan)
{
    CBaseWidget* box = AddBox(root, 0, 0, 100, 100);
    EventLog log;
    log.Attach(box);
    root->OnMouseDown(Vector(300, 300), 0);
    // A press outside gives no callback at all, unlike a release outside, which is reported.
    EXPECT_TRUE(log.kinds.empty());
    root->OnMouseUp(Vector(50, 50), 0);
    EXPECT_EQ(log.kinds, std::vector<int>{CBaseWidget_EventType_MouseUpInside});
    EXPECT_EQ(log.posted, std::vector<int>{1});
    log.Clear();

    // The reverse: pressed inside, released outside. The release must still reach the box, or it
    // would stay pressed; it is reported as MouseUpOutside and posts no click, so posted holds
    // just the 0 of the press.
    root->OnMouseDown(Vector(50, 50), 2);
    EXPECT_TRUE(box->IsPressed());
    root->OnMouseUp(Vector(300, 300), 2);
    EXPECT_EQ(log.kinds, (std::vector<int>{CBaseWidget_EventType_MouseDown, CBaseWidget_EventType_MouseUpOutside}));
    EXPECT_EQ(log.posted, std::vector<int>{0});
    EXPECT_FALSE(box->IsPressed());
}

TEST_F(WalksTest, TheWheelReachesOnlyHoveredWidgetsAndKeysReachEveryCatchingWidget)
{
    CBaseWidget* hovered = AddBox(root, 0, 0, 100, 100);
    CBaseWidget* away = AddBox(root, 500, 0, 100, 100);
    EventLog hoveredLog;
    EventLog awayLog;
    hoveredLog.Attach(hovered);
    awayLog.Attach(away);
    // The wheel call carries no position, so it relies on the hover flag left by the last move.
    // This move has to come first, and its own callbacks are cleared before the wheel is checked.
    root->OnMouseMove(Vector(10, 10));
    hoveredLog.Clear();
    awayLog.Clear();
    root->OnMouseWheel(120);
    EXPECT_EQ(hoveredLog.kinds, std::vector<int>{CBaseWidget_EventType_MouseWheel});
    EXPECT_EQ(hoveredLog.codes, std::vector<int>{120});
    EXPECT_TRUE(awayLog.kinds.empty());

    hoveredLog.Clear();
    // Keys ignore hover and position: the box at x = 500 gets both of them, as does the hovered
    // one.
    root->OnKeyDown(83);
    root->OnKeyUp(83);
    EXPECT_EQ(hoveredLog.kinds, (std::vector<int>{CBaseWidget_EventType_KeyDown, CBaseWidget_EventType_KeyUp}));
    EXPECT_EQ(awayLog.kinds, (std::vector<int>{CBaseWidget_EventType_KeyDown, CBaseWidget_EventType_KeyUp}));
    EXPECT_EQ(awayLog.codes, (std::vector<int>{83, 83}));

    // The top-most catching widget can stop the keys; one without catch keyboard never sees them.
    hoveredLog.Clear();
    awayLog.Clear();
    // The box away from the pointer was added last, so it is asked first and its Handled ends the
    // walk. The answer stays in place for the second key, which then gets through only because
    // this box is no longer asked.
    awayLog.answer = [](CBaseWidget_EventType) { return ReturnCodes_Handled; };
    EXPECT_EQ(root->OnKeyDown(27), ReturnCodes_Handled);
    EXPECT_TRUE(hoveredLog.kinds.empty());
    away->SetCatchKeyboard(false);
    root->OnKeyDown(27);
    EXPECT_EQ(hoveredLog.kinds, std::vector<int>{CBaseWidget_EventType_KeyDown});
}

// Three children, of which two are passed over for different reasons: b is marked by Destroy but
// still in the list, c is not updatable. That leaves one line in the journal.
TEST_F(WalksTest, UpdateGoesFromTheLastChildAndSkipsWidgetsMarkedForDeletion)
{
    std::vector<std::string> journal;
    auto* a = ProbeWidget::Make(&journal, "a");
    auto* b = ProbeWidget::Make(&journal, "b");
    auto* c = ProbeWidget::Make(&journal, "c");
    root->AddChild(a);
    root->AddChild(b);
    root->AddChild(c);
    b->Destroy();
    c->SetUpdatable(false);
    root->Update(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update a"}));
    // On the root itself the same flag makes Update return Skipped.
    root->SetUpdatable(false);
    EXPECT_EQ(root->Update(0.01f), ReturnCodes_Skipped);
}

// AddChild during the root's own update walk does not touch the list being walked. The new child
// is neither updated nor drawn in this frame and joins in CleanupChildren.
TEST_F(WalksTest, AChildAddedDuringUpdateWaitsForTheEndOfTheFrame)
{
    std::vector<std::string> journal;
    auto* spawner = ProbeWidget::Make(&journal, "spawner");
    root->AddChild(spawner);
    auto* spawned = ProbeWidget::Make(&journal, "spawned");
    spawner->onUpdate = [&] {
        root->AddChild(spawned);
        // Makes the hook a one-off, so the second Update does not add the same widget again.
        spawner->onUpdate = nullptr;
    };
    root->Update(0.01f);
    root->Draw(renderState);
    EXPECT_EQ(journal, (std::vector<std::string>{"update spawner", "draw spawner"}));
    root->CleanupChildren();
    journal.clear();
    root->Update(0.01f);
    root->Draw(renderState);
    // With both in the list the two directions show side by side: the newcomer is last, so it is
    // updated first and drawn last.
    EXPECT_EQ(journal, (std::vector<std::string>{"update spawned", "update spawner", "draw spawner", "draw spawned"}));
}

// Destroy only marks the widget. It stays in the list and can still be drawn in the same frame, so
// its memory has to last until the clean-up has taken it out.
TEST_F(WalksTest, AWidgetDestroyedDuringUpdateIsDrawnUntilTheCleanUp)
{
    std::vector<std::string> journal;
    auto* doomed = ProbeWidget::Make(&journal, "doomed");
    root->AddChild(doomed);
    doomed->onUpdate = [&] { doomed->Destroy(); };
    root->Update(0.01f);
    root->Draw(renderState);
    EXPECT_EQ(journal, (std::vector<std::string>{"update doomed", "draw doomed"}));
    root->CleanupChildren();
    EXPECT_TRUE(root->GetChildren().empty());
}

// A callback that switches the scene empties lists while they are walked.
TEST_F(WalksTest, NoWalkReadsPastAListThatShrankUnderIt)
{
    CBaseWidget* scene = AddBox(root, 0, 0, 500, 500);
    std::vector<CBaseWidget*> buttons;
    // All four lie on the same spot and the last is asked first, so three siblings are still ahead
    // of the walk when the callback empties the list.
    for (int i = 0; i < 4; ++i)
        buttons.push_back(AddBox(scene, 0, 0, 100, 100));
    EventLog log;
    log.Attach(buttons.back());
    // Two walks are under way at this moment, one over the root's children and one over the
    // scene's, and this callback shortens both lists. Answering None makes both walks try to go
    // on, which is the case under test.
    log.answer = [&](CBaseWidget_EventType) {
        root->RemoveChild(scene);
        scene->Destroy();
        return ReturnCodes_None;
    };
    root->OnMouseDown(Vector(10, 10), 0);
    // The scene can still be read after Destroy because the pool deletes it later, not on the
    // spot.
    EXPECT_TRUE(scene->GetChildren().empty());
    EXPECT_TRUE(root->GetChildren().empty());

    CBaseWidget* other = AddBox(root, 0, 0, 10, 10);
    std::vector<std::string> journal;
    auto* a = ProbeWidget::Make(&journal, "a");
    auto* b = ProbeWidget::Make(&journal, "b");
    auto* c = ProbeWidget::Make(&journal, "c");
    other->AddChild(a);
    other->AddChild(b);
    other->AddChild(c);
    // c is last and so updated first; by then a and b are gone from the list and must not be
    // updated. RemoveAllChildren takes the children out without deleting them, which is why a and
    // b can be added again below.
    c->onUpdate = [&] { other->RemoveAllChildren(); };
    // The same for drawing, which runs the other way: a is drawn first and empties the list, so b
    // must not be drawn.
    a->onDraw = [&](QEL::CRenderState&) { other->RemoveAllChildren(); };
    other->Update(0.01f);
    EXPECT_EQ(journal, (std::vector<std::string>{"update c"}));
    other->AddChild(a);
    other->AddChild(b);
    root->Draw(renderState);
    EXPECT_EQ(journal, (std::vector<std::string>{"update c", "draw a"}));
}

// Each of the two parents has a child that is neither hidden nor transparent itself, so an empty
// journal shows that the parent's state cut off the subtree.
TEST_F(WalksTest, HiddenAndTransparentWidgetsKeepTheirSubtreesFromDrawing)
{
    std::vector<std::string> journal;
    auto* hidden = ProbeWidget::Make(&journal, "hidden");
    auto* hiddenChild = ProbeWidget::Make(&journal, "hiddenChild");
    auto* clear = ProbeWidget::Make(&journal, "clear");
    auto* clearChild = ProbeWidget::Make(&journal, "clearChild");
    hidden->AddChild(hiddenChild);
    clear->AddChild(clearChild);
    root->AddChild(hidden);
    root->AddChild(clear);
    hidden->SetVisible(false);
    clear->SetOpacity(0);
    // The two cases end differently: a hidden widget reports Skipped, a fully transparent one
    // reports None, though neither draws anything.
    EXPECT_EQ(hidden->Draw(renderState), ReturnCodes_Skipped);
    EXPECT_EQ(clear->Draw(renderState), ReturnCodes_None);
    root->Draw(renderState);
    EXPECT_TRUE(journal.empty());
}

TEST_F(WalksTest, ChildrenDrawInListOrderUnderTheParentsMatrixAndAStopEndsTheFrame)
{
    std::vector<std::string> journal;
    auto* parent = ProbeWidget::Make(&journal, "parent");
    parent->SetPositionF(100, 50, 0);
    parent->SetScaleOne(2);
    root->AddChild(parent);
    auto* first = ProbeWidget::Make(&journal, "first");
    auto* second = ProbeWidget::Make(&journal, "second");
    auto* third = ProbeWidget::Make(&journal, "third");
    parent->AddChild(first);
    parent->AddChild(second);
    parent->AddChild(third);
    second->SetPositionF(10, 0, 0);
    root->Draw(renderState);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw parent", "draw first", "draw second", "draw third"}));
    // The first child has no position or scale of its own, so it is drawn with exactly the
    // parent's matrix: scale 2, moved by (100, 50).
    EXPECT_FLOAT_EQ(first->drawnWith.a, 2);
    EXPECT_FLOAT_EQ(first->drawnWith.tx, 100);
    EXPECT_FLOAT_EQ(first->drawnWith.ty, 50);
    // The count is 1 again after a full draw and also after the one cut short below, so what a
    // draw adds to the render state must be taken off on every way out.
    EXPECT_EQ(renderState.GetCount(), 1);

    // Moving the parent rebuilds what the children are drawn with.
    parent->SetPositionF(-20, 0, 0);
    root->Draw(renderState);
    EXPECT_FLOAT_EQ(first->drawnWith.tx, -20);

    // Answers Handled from Draw without drawing, to end the walk from the middle of the tree.
    class Stopper : public CBaseWidget
    {
      public:
        ReturnCodes Draw(QEL::CRenderState&) override { return ReturnCodes_Handled; }
    };
    auto* stopper = new Stopper();
    // Made with plain new, so it has to be handed to the pool by hand.
    CWidgetPool::GetInstance().Add(stopper);
    parent->SetSortMode(CBaseWidget::kSortByInsertion);
    parent->AddChild(stopper);
    // At the back it is first in the drawing order. The parent has drawn itself by then, but none
    // of its other children have.
    parent->SendChildToBack(stopper);
    journal.clear();
    EXPECT_EQ(root->Draw(renderState), ReturnCodes_Handled);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw parent"}));
    EXPECT_EQ(renderState.GetCount(), 1);
}

// The position gives no hint whether the cached matrix has been built: even at -9999 the child
// must get the parent's real offset on its very first draw.
TEST_F(WalksTest, ADrawCacheIsBuiltOnTheFirstDrawWhateverThePosition)
{
    auto* parent = ProbeWidget::Make();
    parent->SetPositionF(-9999, 0, 0);
    root->AddChild(parent);
    auto* child = ProbeWidget::Make();
    parent->AddChild(child);
    root->Draw(renderState);
    EXPECT_FLOAT_EQ(child->drawnWith.tx, -9999);
}

TEST_F(WalksTest, FrontRequestsDuringAWalkTakeEffectAtTheNextDrawBeforeAnythingIsDrawn)
{
    std::vector<std::string> journal;
    auto* a = ProbeWidget::Make(&journal, "a");
    auto* b = ProbeWidget::Make(&journal, "b");
    root->AddChild(a);
    root->AddChild(b);
    // Asked for while the root walks its children, so the request is stored and the order stays a,
    // b until the next draw. Carrying it out at once would shift entries under the walk.
    b->onUpdate = [&] { root->BringChildToFront(a); };
    root->Update(0.01f);
    b->onUpdate = nullptr;
    EXPECT_EQ(root->GetChildren().front(), a);
    EXPECT_TRUE(root->HasDeferredChildOps());
    journal.clear();
    // The stored request is carried out before the first child is drawn, so the new order already
    // holds for this frame and not just for the one after it.
    root->Draw(renderState);
    EXPECT_EQ(journal, (std::vector<std::string>{"draw b", "draw a"}));
}

TEST_F(WalksTest, ADeferredRequestForAWidgetThatLeftTheListDoesNothing)
{
    auto* a = ProbeWidget::Make();
    auto* b = ProbeWidget::Make();
    auto* gone = ProbeWidget::Make();
    root->AddChild(a);
    root->AddChild(gone);
    root->AddChild(b);
    // Leaves two requests for the same child and then destroys that child, all within one walk.
    // Both requests still name it when the end of the frame comes.
    a->onUpdate = [&] {
        root->BringChildToFront(gone);
        root->SendChildToBack(gone);
        gone->Destroy();
    };
    root->Update(0.01f);
    // The hook uses gone, which the end of the frame deletes, so it must not run again.
    a->onUpdate = nullptr;
    // The end of frame drops it and the pool deletes it before the next draw.
    EndOfFrame(root);
    root->Draw(renderState);
    EXPECT_EQ(root->GetChildren(), (std::vector<CBaseWidget*>{a, b}));
    // b still has layer 0: the dropped requests have not changed the layers of the children that
    // stayed.
    EXPECT_EQ(b->GetLayer(), 0);
    EXPECT_FALSE(root->HasDeferredChildOps());

    // A widget taken out with RemoveChild leaves no request behind either.
    CBaseWidget* loose = ProbeWidget::Make();
    root->AddChild(loose);
    a->onUpdate = [&] { root->BringChildToFront(loose); };
    root->Update(0.01f);
    root->RemoveChild(loose);
    EXPECT_FALSE(root->HasDeferredChildOps());
    // It has no parent any more, so destroying it is left to the test.
    loose->Destroy();
}

// Without a parent there is no list to reorder, so the widget stores the request in itself. It
// outlasts AddChild and is carried out at the widget's next draw.
TEST_F(WalksTest, AWidgetWithoutAParentBringsItselfToFrontOnceItHasOne)
{
    auto* a = ProbeWidget::Make();
    auto* b = ProbeWidget::Make();
    root->AddChild(b);
    a->BringToFront();
    EXPECT_TRUE(a->HasDeferredChildOps());
    root->AddChild(a);
    // Puts b behind a in the list, so a has to end above layer 4 to come to the front. Without
    // this step a, added last, would be there already.
    b->SetLayer(4);
    EXPECT_EQ(root->GetChildren().back(), b);
    // Drawing a itself, not the root, is enough to carry out its own request, and this changes the
    // order in the parent's list.
    a->Draw(renderState);
    EXPECT_EQ(root->GetChildren().back(), a);
    EXPECT_GT(a->GetLayer(), b->GetLayer());
}
} // namespace
