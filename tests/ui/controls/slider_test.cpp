/*
 * Checks the slider widget in a small widget tree with generated pictures: a value is set in code,
 * by a click, by a drag or from screen attributes, then read back from the widget, its fill and
 * its knob. The slider's events are routed into one list in the fixture, so a test can compare
 * their exact order, where type 0 carries a new value and type 1 the release. Tests that use the
 * pointer set the first value silently, which leaves that list empty until the pointer acts.
 */
#include "ui/controls/ControlsFixture.h"

#include "CButtonWidget.h"
#include "CImageWidget.h"
#include "CSliderWidget.h"

#include <cmath>
#include <utility>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;

class SliderTest : public ControlsTest
{
  protected:
    // A slider centred on the screen: track 220 x 20, fill 200 x 10, knob 20 x 20.
    CSliderWidget* MakeSlider(CBaseWidget* root, bool knob = true)
    {
        WriteSolidPng("images/track.png", 220, 20, kGrey);
        WriteSolidPng("images/fill.png", 200, 10, kGreen);
        WriteStateImages("images/knob", 20, 20, {{"normal", kRed}, {"over", kYellow}, {"clicked", kBlue}});
        CSliderWidget* slider = CSliderWidget::Create();
        slider->SetTextures("images/track.png", "images/fill.png", knob ? "images/knob" : "");
        root->AddChild(slider);
        // Captures the fixture itself, so each event of the slider lands in reports in the order
        // it was sent.
        slider->SetEventCallback([this](CSliderWidget*, CSliderWidget_EventType type, float value) {
            reports.emplace_back(int(type), value);
        });
        return slider;
    }

    // Event type and value of each notification, oldest first.
    std::vector<std::pair<int, float>> reports;
};

TEST_F(SliderTest, ValuesAreClampedAndShownAsTheFillsFraction)
{
    CBaseWidget* root = MakeRoot();
    CSliderWidget* slider = MakeSlider(root);
    // The starting value lies outside the 0 to 1 range that SetPercent keeps to.
    EXPECT_FLOAT_EQ(slider->GetPercent(), 100.0f) << "until a value is set";
    // The slider takes the size of its fill, 200 x 10, and not that of the larger track.
    EXPECT_EQ(slider->GetSize(), QEL::Vector(200.0f, 10.0f, 0.0f));
    struct Case
    {
        float asked;
        float stored;
    };
    // NaN compares false with any number, so a clamp made of comparisons alone could let it
    // through; it has to end as 0. For 0.25 the fill is 200 * 0.25 = 50 wide.
    const Case cases[] = {{1.5f, 1.0f}, {-0.2f, 0.0f}, {0.25f, 0.25f}, {1.0f, 1.0f}, {std::nanf(""), 0.0f}};
    for (const Case& c : cases)
    {
        reports.clear();
        slider->SetPercent(false, c.asked);
        EXPECT_FLOAT_EQ(slider->GetPercent(), c.stored) << c.asked;
        EXPECT_FLOAT_EQ(slider->GetFillImage()->GetSize().x, 200.0f * c.stored) << c.asked;
        EXPECT_TRUE(reports.empty()) << "no notification asked";
    }
    slider->SetPercent(true, 0.5f);
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{0, 0.5f}}));
}

TEST_F(SliderTest, TheKnobRidesTheFillsEndOrThePlaceOfTheValue)
{
    CBaseWidget* root = MakeRoot();
    CSliderWidget* slider = MakeSlider(root);
    slider->SetPercent(false, 0.5f);
    CButtonWidget* knob = slider->GetKnob();
    ASSERT_NE(knob, nullptr);
    const QEL::Vector fillEnd = slider->GetFillImage()->GetLayoutTransform().GetWorldTransform().position;
    const QEL::Vector knobAt = knob->GetLayoutTransform().GetWorldTransform().position;
    // At 0.5 the fill is 100 wide, so its right end lies 100 past its own position. World
    // positions are compared because the two widgets' local positions need not share an origin.
    EXPECT_FLOAT_EQ(knobAt.x, fillEnd.x + 100.0f);

    slider->SetKnobFollowsFill(false);
    slider->SetPercent(false, 0.25f);
    // The knob's travel is the fill's width less its own, 180, which keeps it inside the fill: 180
    // * 0.25 = 45.
    EXPECT_FLOAT_EQ(knob->GetPosition().x, (200.0f - 20.0f) * 0.25f);
}

TEST_F(SliderTest, AClickOnTheTrackSetsTheValueThereAndReportsBothEvents)
{
    CBaseWidget* root = MakeRoot();
    CSliderWidget* slider = MakeSlider(root);
    slider->SetPercent(false, 0.0f);
    // The slider spans x -100 to 100; x 50 is three quarters along.
    EXPECT_EQ(Click(root, 50, 0), ReturnCodes_Handled);
    // (50 + 100) / 200 = 0.75.
    EXPECT_FLOAT_EQ(slider->GetPercent(), 0.75f);
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{0, 0.75f}, {1, 0.75f}}));

    reports.clear();
    Click(root, 50, 40);
    EXPECT_TRUE(reports.empty()) << "a release outside the slider";
    Move(root, 50, 0);
    Press(root, 50, 0);
    // A left press followed by the release of button 2 does not complete a click, so neither event
    // is sent.
    root->OnMouseUp(QEL::Vector(50, 0, 0), 2);
    EXPECT_TRUE(reports.empty()) << "the right button is not the player's slider button";
}

TEST_F(SliderTest, DraggingTheKnobReportsEachValueThenTheRelease)
{
    CBaseWidget* root = MakeRoot();
    CSliderWidget* slider = MakeSlider(root);
    slider->SetPercent(false, 0.5f);
    Move(root, 0, 0);
    EXPECT_EQ(Press(root, 0, 0), ReturnCodes_Handled);
    EXPECT_TRUE(slider->IsDragging());
    // The pointer leaves the slider's height here, yet the drag goes on and only x counts: (-50 +
    // 100) / 200 = 0.25. The next two moves overshoot both ends and are clamped to 0 and 1.
    Move(root, -50, 30);
    Move(root, -300, 0);
    Move(root, 300, 0);
    Release(root, 300, 0);
    EXPECT_FALSE(slider->IsDragging());
    // The release repeats the last value as type 1 and adds no further type 0 event.
    EXPECT_EQ(reports, (std::vector<std::pair<int, float>>{{0, 0.25f}, {0, 0.0f}, {0, 1.0f}, {1, 1.0f}}));
}

TEST_F(SliderTest, ASliderWithoutAKnobIgnoresThePointer)
{
    CBaseWidget* root = MakeRoot();
    CSliderWidget* slider = MakeSlider(root, false);
    slider->SetPercent(false, 0.2f);
    // With a knob the same click is handled and gives 0.75; here the value must stay at 0.2.
    EXPECT_EQ(Click(root, 50, 0), ReturnCodes_None);
    EXPECT_FLOAT_EQ(slider->GetPercent(), 0.2f);
    EXPECT_TRUE(reports.empty());
}

TEST_F(SliderTest, ScreenAttributesPlaceTheFillAndSetTheValueSilently)
{
    WriteSolidPng("images/track.png", 220, 20, kGrey);
    WriteSolidPng("images/fill.png", 200, 10, kGreen);
    WriteStateImages("images/knob", 20, 20, {{"normal", kRed}, {"over", kYellow}, {"clicked", kBlue}});
    WriteText("screen.xml", "<screen><object type='slider' name='s' base='images/track.png' fill='images/fill.png' "
                            "button='images/knob' fill_offset_x='10' fill_offset_y='5' percent='0.4'/>"
                            "<object type='slider' name='bare' base='images/track.png' fill='images/fill.png'/>"
                            "</screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* slider = dynamic_cast<CSliderWidget*>(root->GetChildByName("s", false));
    auto* bare = dynamic_cast<CSliderWidget*>(root->GetChildByName("bare", false));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(bare, nullptr);
    EXPECT_FLOAT_EQ(slider->GetPercent(), 0.4f);
    EXPECT_NE(slider->GetKnob(), nullptr);
    EXPECT_EQ(slider->GetFillImage()->GetPosition(), QEL::Vector(10.0f, 5.0f, 0.0f));
    // 200 * 0.4 = 80.
    EXPECT_FLOAT_EQ(slider->GetFillImage()->GetSize().x, 80.0f);
    EXPECT_EQ(bare->GetKnob(), nullptr);
    // Without a percent attribute a slider from a screen starts at 0, unlike one made in code,
    // which reads 100 until a value is set.
    EXPECT_FLOAT_EQ(bare->GetPercent(), 0.0f);
}
} // namespace
