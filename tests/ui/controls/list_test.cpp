/*
 * Scrolls a list widget by direct calls, simulated drags and the wheel, and checks its offset,
 * speed, linked slider and clipping. MakeList gives the list a time source that reads the
 * fixture's now, so the speed of a release depends on the seconds a test passes to Drag and not on
 * real time. A drag sets the offset at once; the speed left at release acts when a test calls
 * Update. With a 400 high list and 1000 of content, offsets run from 0 down to -600. The last test
 * draws on the GL device and reads pixels back.
 */
#include "ui/controls/ControlsFixture.h"

#include "CButtonWidget.h"
#include "CImageWidget.h"
#include "CListViewWidget.h"
#include "CSliderWidget.h"

#include <cmath>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;

class ListTest : public ControlsTest
{
  protected:
    // The flag is handed to the base fixture. It is off for tests that compare numbers, and the
    // pixel fixture below turns it on.
    explicit ListTest(bool gl = false) : ControlsTest(gl, 400, 600) {}

    // A vertical list 200 x 400 centred on the screen with content 200 x 1000, on the test's clock.
    CListViewWidget* MakeList(CBaseWidget* root, float contentHeight = 1000.0f)
    {
        CListViewWidget* list = CListViewWidget::Create();
        list->SetSizeF(200, 400, 0);
        list->GetContent()->SetSizeF(200, contentHeight, 0);
        // The list reads now through the fixture's pointer each time it asks, so a change to now
        // is seen at once. The fixture has to outlive the list.
        list->SetTimeSource([this] { return now; });
        root->AddChild(list);
        return list;
    }
    // A drag that begins at (0, fromY) and is released at (0, toY) the given seconds later: the press is
    // made 11 units before, so that reaching fromY passes the threshold and starts the drag there.
    void Drag(CBaseWidget* root, float fromY, float toY, double seconds)
    {
        // The press is placed on the side the pointer comes from. Drag(100, -150) presses at 111,
        // reaches 100 with the drag begun, and goes on through -25 to -150; the offset changes by
        // -250, without the 11 units of the approach.
        const float before = toY > fromY ? fromY - 11.0f : fromY + 11.0f;
        Move(root, 0, before);
        Press(root, 0, before);
        Move(root, 0, fromY);
        // Looks at the root's first child, so a test that uses Drag must have added its list
        // before anything else.
        EXPECT_TRUE(dynamic_cast<CListViewWidget*>(root->GetChildren().front())->IsDragging());
        Move(root, 0, (fromY + toY) / 2.0f);
        Move(root, 0, toY);
        // All the time passes here, between the last move and the release. With 0 seconds the
        // press and the release carry the same time.
        now += seconds;
        Release(root, 0, toY);
    }

    // Moves forward when a test or Drag adds to it. Calling Update does not change it, so the
    // inertia steps are given separately.
    double now = 1.0;
};

TEST_F(ListTest, ScrollingIsClampedToTheContentAndShownOnTheLinkedSlider)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    CSliderWidget* slider = Keep(CSliderWidget::Create());
    list->SetLinkedSlider(slider);
    struct Case
    {
        float asked;
        float offset;
    };
    // The range is 400 - 1000 = -600 up to 0. Asking for 50 gives 0 and asking for -700 gives
    // -600, while the slider shows the part scrolled: -150 gives 150 / 600 = 0.25.
    const Case cases[] = {{-300, -300}, {50, 0}, {-600, -600}, {-700, -600}, {-150, -150}, {0, 0}};
    for (const Case& c : cases)
    {
        list->ScrollTo(c.asked);
        EXPECT_FLOAT_EQ(list->GetScrollOffset(), c.offset) << c.asked;
        EXPECT_FLOAT_EQ(slider->GetPercent(), std::fabs(c.offset) / 600.0f) << c.asked;
    }
    // The offset was 0 before this call and must still be 0: a NaN that got through would spoil
    // every later sum with the offset.
    list->ScrollTo(std::nanf(""));
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), 0.0f);

    // Content of 300 in a list of 400 leaves nothing to scroll, and there would be no positive
    // range to divide by for the slider. The slider keeps the 100 it had from the start.
    CListViewWidget* fitting = MakeList(root, 300.0f);
    CSliderWidget* idle = Keep(CSliderWidget::Create());
    fitting->SetLinkedSlider(idle);
    fitting->ScrollTo(-50);
    EXPECT_FLOAT_EQ(fitting->GetScrollOffset(), 0.0f) << "content that fits does not scroll";
    EXPECT_FLOAT_EQ(idle->GetPercent(), 100.0f) << "and its slider is not moved";
}

TEST_F(ListTest, ADragBeyondEitherEndStopsThere)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    Drag(root, 100, -150, 10.0);
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), -250.0f) << "moved by the pointer since the drag began";
    // From -250 the first drag of -360 would reach -610 and stops at -600; the second pushes
    // against the end already reached. On the way back the first gives -240, and the second would
    // give 120 but stops at 0. Update is not called, so inertia has no part in these values.
    Drag(root, 180, -180, 10.0);
    Drag(root, 180, -180, 10.0);
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), -600.0f);
    Drag(root, -180, 180, 10.0);
    Drag(root, -180, 180, 10.0);
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), 0.0f);
}

TEST_F(ListTest, AShortPressIsTheItemsClickAndADragIsNot)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    WriteStateImages("images/item", 100, 40, {{"normal", kRed}, {"over", kGreen}, {"clicked", kBlue}});
    CButtonWidget* item = CButtonWidget::Create();
    item->SetTextures("images/item");
    item->SetAnchor(HS_UL);
    item->SetPositionF(50, 180, 0);
    list->GetContent()->AddChild(item);
    int clicks = 0;
    item->SetCallback([&clicks](CBaseWidget*, CButtonWidget_EventType) { ++clicks; });

    // The pointer is moved onto the item before the press, as real input would arrive.
    Move(root, 0, -10);
    Press(root, 0, -10);
    Move(root, 0, -2);
    now += 0.1;
    Release(root, 0, -2);
    EXPECT_EQ(clicks, 1) << "8 units is below the drag threshold";
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), 0.0f);
    // The time was moved on by 0.1 s and the pointer by 8 units, so a speed could have been worked
    // out; a press that did not become a drag must leave it at 0.
    EXPECT_FLOAT_EQ(list->GetVelocity(), 0.0f) << "no drag, no inertia";

    Move(root, 0, 0);
    Press(root, 0, 0);
    // 60 units in one move is well past the threshold, so from here on the press belongs to the
    // list and not to the item.
    Move(root, 0, -60);
    EXPECT_TRUE(list->IsDragging());
    EXPECT_EQ(Release(root, 0, -60), ReturnCodes_Handled) << "the release after a drag stops the walk";
    EXPECT_EQ(clicks, 1) << "the items do not take it as a click";
    EXPECT_FALSE(list->IsDragging());
}

TEST_F(ListTest, TheReleaseSpeedDecaysByTheStopagePerSecond)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    list->ScrollTo(-100);
    // 200 units in 0.5 s after the drag began: 200 / 0.5 x 0.5 x 0.05 = 10 units per second.
    Drag(root, 100, -100, 0.5);
    // The sign follows the drag: upwards is negative, as the offset is. The drag took the content
    // from -100 to -300, clear of both ends.
    EXPECT_FLOAT_EQ(list->GetVelocity(), -10.0f);
    const float released = list->GetScrollOffset();
    // The speed loses 100 x 0.1 = 10 and is 0 before the content is moved, so the offset stays as
    // it was at release.
    list->Update(0.1f);
    EXPECT_FLOAT_EQ(list->GetVelocity(), 0.0f) << "a stopage of 100 ends it within 0.1 s";
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), released);

    // A faster flick loses 100 units per second every update and carries the content on meanwhile.
    list->SetInertionPower(5.0f);
    // Ten times the power gives ten times the speed: 200 / 0.5 x 5 x 0.05 = 100. The offset is now
    // -500.
    Drag(root, 100, -100, 0.5);
    EXPECT_FLOAT_EQ(list->GetVelocity(), -100.0f);
    const float start = list->GetScrollOffset();
    list->Update(0.25f);
    EXPECT_FLOAT_EQ(list->GetVelocity(), -75.0f);
    // The step uses the speed after its loss, 75 and not 100: 0.25 x 75 = 18.75, from -500 to
    // -518.75.
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), start - 0.25f * 75.0f);
    list->Update(0.5f);
    EXPECT_FLOAT_EQ(list->GetVelocity(), -25.0f);
    // The loss for half a second is 50 but only 25 is left, so the speed stops at 0 and does not
    // turn positive, which would send the content back.
    list->Update(0.5f);
    EXPECT_FLOAT_EQ(list->GetVelocity(), 0.0f);
}

TEST_F(ListTest, AReleaseWithNoTimeSinceThePressGivesNoInertia)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    list->ScrollTo(-300);
    // No time between press and release would mean a division by zero in the speed. It must come
    // out as 0, or the Update below would carry an infinite or NaN offset. The drag itself still
    // counts: -300 - 150 = -450.
    Drag(root, 100, -50, 0.0);
    EXPECT_FLOAT_EQ(list->GetVelocity(), 0.0f);
    list->Update(0.016f);
    EXPECT_TRUE(std::isfinite(list->GetScrollOffset()));
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), -450.0f);
}

TEST_F(ListTest, OneWheelUnitScrollsAQuarterOfTheListAndStopsTheInertia)
{
    CBaseWidget* root = MakeRoot();
    CListViewWidget* list = MakeList(root);
    list->ScrollTo(-300);
    Drag(root, 100, -100, 0.5);
    ASSERT_NE(list->GetVelocity(), 0.0f);
    const float before = list->GetScrollOffset();
    // The wheel call is made on the list directly and carries no position, so the list goes by
    // where the pointer was last moved. This puts it inside; x 150 further down is beyond the half
    // width of 100.
    Move(root, 0, 0);
    EXPECT_EQ(list->OnMouseWheel(1), ReturnCodes_Handled);
    // A quarter of the 400 high list is 100, so the offset goes from -500 to -400.
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), before + 100.0f);
    EXPECT_FLOAT_EQ(list->GetVelocity(), 0.0f);
    Move(root, 150, 0);
    EXPECT_EQ(list->OnMouseWheel(-1), ReturnCodes_None) << "the pointer is outside the list";
    EXPECT_FLOAT_EQ(list->GetScrollOffset(), before + 100.0f);
}

TEST_F(ListTest, ScreenAttributes)
{
    // The first list sets each attribute to a value other than its default; the second leaves them
    // out and shows the defaults.
    WriteText("screen.xml", "<screen><object type='list' name='h' width='300' height='100' direction='horizontal' "
                            "inertion_power='2' inertion_stopage='50' items_distance='4'/>"
                            "<object type='list' name='v' width='100' height='300'/></screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* horizontal = dynamic_cast<CListViewWidget*>(root->GetChildByName("h", false));
    auto* vertical = dynamic_cast<CListViewWidget*>(root->GetChildByName("v", false));
    ASSERT_NE(horizontal, nullptr);
    ASSERT_NE(vertical, nullptr);
    EXPECT_EQ(horizontal->GetDirection(), CListViewWidget::kHorizontal);
    EXPECT_FLOAT_EQ(horizontal->GetInertionPower(), 2.0f);
    EXPECT_FLOAT_EQ(horizontal->GetInertionStopage(), 50.0f);
    EXPECT_FLOAT_EQ(horizontal->GetItemsDistance(), 4.0f);
    // The drag area takes the size given for the list, so the whole box can be dragged.
    EXPECT_EQ(horizontal->GetDragArea()->GetSize(), QEL::Vector(300.0f, 100.0f, 0.0f));
    EXPECT_EQ(vertical->GetDirection(), CListViewWidget::kVertical);
    EXPECT_FLOAT_EQ(vertical->GetInertionPower(), 0.5f);
    EXPECT_FLOAT_EQ(vertical->GetInertionStopage(), 100.0f);
    EXPECT_FLOAT_EQ(vertical->GetItemsDistance(), 10.0f);

    // Content of 900 in a list 300 wide can scroll by 600, so -250 is taken as asked, and along x
    // alone.
    horizontal->GetContent()->SetSizeF(900, 100, 0);
    horizontal->ScrollTo(-250);
    EXPECT_FLOAT_EQ(horizontal->GetContent()->GetPosition().x, -250.0f);
    EXPECT_FLOAT_EQ(horizontal->GetContent()->GetPosition().y, 0.0f);
}

class ListPixelTest : public ListTest
{
  protected:
    ListPixelTest() : ListTest(true) {}
};

TEST_F(ListPixelTest, ItemsShowOnlyInsideTheListsBoxWhateverItsHotSpot)
{
    // The image is larger than the 100 x 80 box in both directions, so without clipping its green
    // would reach the points checked outside.
    WriteSolidPng("images/big.png", 400, 600, kGreen);
    for (int hotSpot : {HS_MID, HS_UL, HS_DR})
    {
        CBaseWidget* root = MakeRoot();
        CListViewWidget* list = MakeList(root);
        list->SetSizeF(100, 80, 0);
        list->SetHotSpot(hotSpot, QEL::Vector());
        list->SetPositionF(0, 0, 0);
        CImageWidget* item = CImageWidget::Create();
        item->SetTexture("images/big.png");
        item->SetAnchor(HS_UL);
        item->SetHotSpot(HS_UL, QEL::Vector());
        list->GetContent()->AddChild(item);
        DrawFrame(root);
        ReadBack();
        // The hot spot is what sits at (0, 0), so the box's corner is found by going back by the
        // hot spot's place in the box. One at (50, 40) gives left -50 and top -40.
        const QEL::Vector corner = list->GetHotSpotPoint(hotSpot);
        const float left = -corner.x;
        const float top = -corner.y;
        // Two points just inside opposite corners must be green, and points 3 units outside the
        // left, bottom and right edges black.
        EXPECT_EQ(PixelAtDesign(left + 2, top + 2), kGreen) << "hot spot " << hotSpot;
        EXPECT_EQ(PixelAtDesign(left + 97, top + 77), kGreen) << "hot spot " << hotSpot;
        EXPECT_EQ(PixelAtDesign(left - 3, top + 40), kBlack) << "hot spot " << hotSpot;
        EXPECT_EQ(PixelAtDesign(left + 50, top + 83), kBlack) << "hot spot " << hotSpot;
        EXPECT_EQ(PixelAtDesign(left + 103, top + 40), kBlack) << "hot spot " << hotSpot;
    }
}
} // namespace
