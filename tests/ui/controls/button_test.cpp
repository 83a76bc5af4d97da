/*
 * Drives buttons and check boxes through pointer input and compares what they show, report and
 * play. MakeButton and MakeBox write the state images, load them into a widget under the root and
 * record what it reports in the fixture's vectors. Tests then click, or move, press and release
 * one by one, and compare the current image by pointer with the image of the expected state. Those
 * vectors and the playing sounds last from one click to the next, so tests clear them where they
 * need a fresh start.
 */
#include "ui/controls/ControlsFixture.h"

#include "CButtonWidget.h"
#include "CCheckboxWidget.h"
#include "CImageWidget.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using namespace controlstest;

// One colour and file for each state of a button; the names are the file names that SetTextures
// finds in the folder.
const std::vector<StateImage> kButtonLooks = {
    {"normal", kRed}, {"over", kGreen}, {"clicked", kBlue}, {"disabled", kGrey}};
// A check box has one look more than a button: clicked_over, shown when it is checked and the
// pointer is on it.
const std::vector<StateImage> kBoxLooks = {{"normal", kRed},
                                           {"over", kGreen},
                                           {"clicked", kBlue},
                                           {"clicked_over", kYellow},
                                           {"disabled", kGrey}};

// Holds what the widgets under test reported, so a test can compare whole sequences and not just
// the last event.
class ButtonTest : public ControlsTest
{
  protected:
    // A 100 x 50 button centred on the screen.
    CButtonWidget* MakeButton(CBaseWidget* root)
    {
        // The files must exist before SetTextures runs, since the button takes its images and its
        // size from them.
        WriteStateImages("images/button", 100, 50, kButtonLooks);
        CButtonWidget* button = CButtonWidget::Create();
        button->SetTextures("images/button");
        root->AddChild(button);
        button->SetCallback([this](CBaseWidget*, CButtonWidget_EventType type) { callbacks.push_back(type); });
        // 100 is reported for a click and 101 for a click on a button that shows its disabled
        // look. Listening to both lets a test compare the listeners with the callback.
        for (int kind : {100, 101})
            button->AddEventListener(kind, [this](const CEvent& event) { events.push_back(event.type); });
        return button;
    }
    // Without a callback the box also stays silent when clicked, which one of the tests relies on.
    CCheckboxWidget* MakeBox(CBaseWidget* root, bool withCallback = true)
    {
        WriteStateImages("images/box", 40, 40, kBoxLooks);
        CCheckboxWidget* box = CCheckboxWidget::Create();
        box->SetTextures("images/box");
        root->AddChild(box);
        if (withCallback)
            box->SetCallback([this](CBaseWidget*, CCheckboxWidget_EventType type) { callbacks.push_back(type); });
        return box;
    }

    // Holds event types of buttons and check boxes alike, in the order they came; a test that uses
    // both widgets has to keep them apart itself.
    std::vector<int> callbacks;
    std::vector<int> events;
};

// Walks one button through a sequence of inputs. The steps depend on each other: each starts from
// the pointer, press and look that the one before left behind, so reordering them changes what is
// expected.
TEST_F(ButtonTest, StateTableOfLooksCallbacksEventsAndSounds)
{
    CBaseWidget* root = MakeRoot();
    CButtonWidget* button = MakeButton(root);
    ASSERT_EQ(button->GetSize(), QEL::Vector(100.0f, 50.0f, 0.0f));

    enum Action
    {
        MoveTo,
        PressAt,
        ReleaseAt,
        Disable,
        Enable
    };
    struct Step
    {
        const char* what;
        Action action;
        // Only x varies, as y is always 0. The button reaches from -50 to 50, so 10 is on it and
        // 150 is beside it but still on the 400-wide screen.
        float x;
        const char* look;
        std::vector<int> callbacks;
        bool sound;
    };
    // A click needs both its press and its release on the button. After one, the look is normal
    // although the pointer is still there. Coming back with the button held after a press outside
    // shows over, and the release then does nothing. Leaving after a press inside keeps the
    // clicked look until the release. While the disabled look is set no input changes it, and a
    // click reports 101 without a sound.
    const Step steps[] = {
        {"pointer away", MoveTo, 150, "normal", {}, false},
        {"pointer enters", MoveTo, 10, "over", {}, false},
        {"press inside", PressAt, 10, "clicked", {}, false},
        {"release inside: a click", ReleaseAt, 10, "normal", {100}, true},
        {"pointer leaves", MoveTo, 150, "normal", {}, false},
        {"press outside", PressAt, 150, "normal", {}, false},
        {"pointer comes back while held", MoveTo, 10, "over", {}, false},
        {"release inside after a press outside", ReleaseAt, 10, "over", {}, false},
        {"press inside again", PressAt, 10, "clicked", {}, false},
        {"pointer leaves while held", MoveTo, 150, "clicked", {}, false},
        {"release outside", ReleaseAt, 150, "normal", {}, false},
        {"disabled", Disable, 0, "disabled", {}, false},
        {"hovering a disabled button", MoveTo, 10, "disabled", {}, false},
        {"press on a disabled button", PressAt, 10, "disabled", {}, false},
        {"click on a disabled button", ReleaseAt, 10, "disabled", {101}, false},
        {"enabled again", Enable, 0, "normal", {}, false},
    };
    for (const Step& step : steps)
    {
        // Reports and sounds are cleared before each step, so they belong to that step alone. The
        // tones last two seconds and would otherwise still be playing during the steps that follow
        // a click.
        callbacks.clear();
        events.clear();
        StopSounds();
        switch (step.action)
        {
        case MoveTo: Move(root, step.x, 0.0f); break;
        case PressAt: Press(root, step.x, 0.0f); break;
        case ReleaseAt: Release(root, step.x, 0.0f); break;
        case Disable: button->SetDisabled(true); break;
        case Enable: button->SetDisabled(false); break;
        }
        // The names are compared as std::string because comparing the char pointers would compare
        // addresses. Any name other than the first three selects the disabled image.
        CImageWidget* expected = std::string(step.look) == "normal"    ? button->GetNormalImage()
                                 : std::string(step.look) == "over"    ? button->GetOverImage()
                                 : std::string(step.look) == "clicked" ? button->GetClickedImage()
                                                                       : button->GetDisabledImage();
        EXPECT_EQ(button->GetCurrentImage(), expected) << step.what;
        // The current image could be right while another one is still drawn over it, so the
        // visible images are counted as well.
        int visible = 0;
        for (CImageWidget* image : {button->GetNormalImage(), button->GetOverImage(), button->GetClickedImage(),
                                    button->GetDisabledImage()})
            visible += image->IsVisible() ? 1 : 0;
        EXPECT_EQ(visible, 1) << step.what;
        EXPECT_EQ(callbacks, step.callbacks) << step.what;
        EXPECT_EQ(events, step.callbacks) << step.what << ": the listeners hear what the callback hears";
        EXPECT_EQ(IsPlaying("button_click"), step.sound) << step.what;
        EXPECT_FALSE(button->IsDisabled()) << step.what << ": a disabled button still takes input";
    }
}

// The result tells the caller of the walk whether the button used the input, so inputs it doesn't
// use must come back as None.
TEST_F(ButtonTest, ClicksStopTheWalkOnlyWhenTheButtonActed)
{
    CBaseWidget* root = MakeRoot();
    MakeButton(root);
    EXPECT_EQ(Move(root, 10, 0), ReturnCodes_Handled);
    EXPECT_EQ(Press(root, 10, 0), ReturnCodes_Handled);
    EXPECT_EQ(Release(root, 10, 0), ReturnCodes_Handled);
    // The first release used up the press. The pointer is still on the button, so only the missing
    // press can be the reason for None.
    EXPECT_EQ(Release(root, 10, 0), ReturnCodes_None) << "a release without a press is no click";
    EXPECT_EQ(Release(root, 150, 0), ReturnCodes_None);
}

TEST_F(ButtonTest, AButtonPlaysItsSoundWithoutACallbackAndACheckBoxDoesNot)
{
    CBaseWidget* root = MakeRoot();
    CButtonWidget* button = MakeButton(root);
    // The listeners added by MakeButton remain, so the click is still seen in events although no
    // callback is set.
    button->SetCallback(nullptr);
    button->SetSound("other");
    Click(root, 0, 0);
    EXPECT_TRUE(IsPlaying("other"));
    EXPECT_FALSE(IsPlaying("button_click"));
    EXPECT_EQ(events, std::vector<int>{100});

    CCheckboxWidget* box = MakeBox(root, false);
    // The box now covers y from 80 to 120 and the button only -25 to 25, so the click at (0, 100)
    // reaches the box alone.
    box->SetPositionF(0, 100, 0);
    Click(root, 0, 100);
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedOverImage()) << "the look changes";
    // The look has changed, so the click did arrive; only the sound is left out when no callback
    // is set.
    EXPECT_FALSE(IsPlaying("checkbox_click"));
}

// The button and the check box look for a missing disabled image in different places, so the same
// setup is tried on both.
TEST_F(ButtonTest, TheDisabledImageFallsBackToTheNormalOneOrTakesAnAtlasFrame)
{
    // No disabled.png is written, which is what makes the widgets fall back.
    WriteStateImages("images/plain", 30, 20, {{"normal", kRed}, {"over", kGreen}, {"clicked", kBlue}});
    CButtonWidget* plain = Keep(CButtonWidget::Create());
    // The folder is given with a closing slash here and without one below; both must lead to paths
    // with a single slash.
    plain->SetTextures("images/plain/");
    EXPECT_EQ(plain->GetDisabledImage()->GetTexturePath(), "images/plain/normal.png");
    EXPECT_EQ(plain->GetSize(), QEL::Vector(30.0f, 20.0f, 0.0f)) << "the button takes the normal image's size";

    WriteSolidPng("atlases/sheet.png", 64, 64, kGrey);
    WriteText("atlases/sheet.xml", "<atlas><image id='images/plain/disabled.png' atlas='sheet.png' x='0' "
                                   "y='0' width='30' height='20'/></atlas>");
    // From here on the atlas knows the disabled image, although there is still no such file in the
    // folder. The first button had to load its textures before this to show the fallback.
    application.GetTextureAtlases().LoadAtlases("atlases");
    ASSERT_NE(application.GetTextureAtlases().FindEntry("images/plain/disabled.png"), nullptr);
    CButtonWidget* framed = Keep(CButtonWidget::Create());
    framed->SetTextures("images/plain");
    EXPECT_EQ(framed->GetDisabledImage()->GetTexturePath(), "images/plain/disabled.png");

    WriteStateImages("images/boxplain", 16, 16, {{"normal", kRed}});
    CCheckboxWidget* box = Keep(CCheckboxWidget::Create());
    WriteText("atlases/boxes.xml", "<atlas><image id='images/boxplain/disabled.png' atlas='sheet.png' "
                                   "x='0' y='0' width='16' height='16'/></atlas>");
    // The atlases are loaded again because boxes.xml was written after the first call.
    application.GetTextureAtlases().LoadAtlases("atlases");
    box->SetTextures("images/boxplain");
    EXPECT_EQ(box->GetDisabledImage()->GetTexturePath(), "images/boxplain/normal.png")
        << "a check box asks the file layer only";
}

TEST_F(ButtonTest, TransparentPixelsOfAnAlphaButtonTakeNoClick)
{
    // A 40 x 40 ring: the middle 20 x 20 is transparent.
    std::vector<uint32_t> ring(40 * 40, kRed);
    // Rows and columns 10 to 29 are cleared, which leaves a red band 10 pixels wide on each side.
    for (int y = 10; y < 30; ++y)
        for (int x = 10; x < 30; ++x)
            ring[size_t(y) * 40 + size_t(x)] = 0x00000000u;
    // All four looks have the same hole, so the result doesn't depend on which look is showing
    // when the click comes.
    for (const char* name : {"normal", "over", "clicked", "disabled"})
        WritePng(std::string("images/ring/") + name + ".png", 40, 40, ring);
    WriteText("screen.xml", "<screen><object type='button' name='ring' texture='images/ring' use_alpha='yes'/>"
                            "</screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* button = dynamic_cast<CButtonWidget*>(root->GetChildByName("ring", false));
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->IsUseAlpha());
    button->SetCallback([this](CBaseWidget*, CButtonWidget_EventType type) { callbacks.push_back(type); });

    Click(root, 0, 0);
    EXPECT_TRUE(callbacks.empty()) << "the hole in the middle";
    // 15 left of the centre is column 5 of the 40-pixel image, within the left band.
    Click(root, -15, 0);
    EXPECT_EQ(callbacks, std::vector<int>{100}) << "the ring itself";
    // The same click at the centre that was refused before now counts, which shows that the
    // transparent pixels alone had stopped it.
    button->SetUseAlpha(false);
    callbacks.clear();
    Click(root, 0, 0);
    EXPECT_EQ(callbacks, std::vector<int>{100}) << "without use alpha the box counts";
}

// Loads buttons from a screen file, to check which attributes they read and what they use when one
// is absent.
TEST_F(ButtonTest, AScreenButtonReadsItsFolderSoundAndDisabledLook)
{
    WriteStateImages("images/button", 100, 50, kButtonLooks);
    WriteText("screen.xml", "<screen><object type='button' name='b' texture='images/button' sound='other' "
                            "disable='1'/><object type='button' name='quiet' texture='images/button' sound=''/>"
                            "<object type='button' name='plain' texture='images/button'/></screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* button = dynamic_cast<CButtonWidget*>(root->GetChildByName("b", false));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSound(), "other");
    EXPECT_FALSE(button->IsUseAlpha());
    EXPECT_EQ(button->GetCurrentImage(), button->GetDisabledImage());
    // The disable attribute changes the look only. IsDisabled stays false, so the button keeps
    // taking input, as it does after SetDisabled.
    EXPECT_FALSE(button->IsDisabled());
    EXPECT_EQ(dynamic_cast<CButtonWidget*>(root->GetChildByName("quiet", false))->GetSound(), "");
    // With no sound attribute the button keeps its default sound.
    EXPECT_EQ(dynamic_cast<CButtonWidget*>(root->GetChildByName("plain", false))->GetSound(), "button_click");
}

// Normally a button takes the size of its normal image, here 32 x 32. With scale9 the size from
// the screen file has to win.
TEST_F(ButtonTest, ANineSliceButtonKeepsTheSizeItsScreenGives)
{
    WriteStateImages("images/button", 32, 32, kButtonLooks);
    WriteText("screen.xml", "<screen><object type='button' name='b' texture='images/button' scale9='1' "
                            "width='120' height='60'/></screen>");
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    auto* button = dynamic_cast<CButtonWidget*>(root->GetChildByName("b", false));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetSize(), QEL::Vector(120.0f, 60.0f, 0.0f));
    // All four images must be stretched, not only the one showing, or the button would change size
    // with its state.
    for (CImageWidget* image : {button->GetNormalImage(), button->GetOverImage(), button->GetClickedImage(),
                                button->GetDisabledImage()})
        EXPECT_EQ(image->GetSize(), QEL::Vector(120.0f, 60.0f, 0.0f));
}

// Follows the checked state through three clicks, then through leaving and a release outside,
// neither of which may change it.
TEST_F(ButtonTest, ACheckBoxClickedTwiceReportsCheckedThenUnchecked)
{
    CBaseWidget* root = MakeRoot();
    CCheckboxWidget* box = MakeBox(root);
    EXPECT_EQ(box->GetSize(), QEL::Vector(40.0f, 40.0f, 0.0f));
    EXPECT_EQ(Click(root, 0, 0), ReturnCodes_Handled);
    EXPECT_EQ(callbacks, std::vector<int>{CCheckboxWidget_EventType_Checked});
    // Click leaves the pointer on the box, so the expected look is clicked_over and not clicked;
    // after the second click it is over, for the same reason.
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedOverImage());
    EXPECT_TRUE(IsPlaying("checkbox_click"));
    // Without this the tone of the first click would still be playing and the check after the
    // second one would prove nothing.
    StopSounds();
    Click(root, 0, 0);
    EXPECT_EQ(callbacks, (std::vector<int>{CCheckboxWidget_EventType_Checked, CCheckboxWidget_EventType_Unchecked}));
    EXPECT_EQ(box->GetCurrentImage(), box->GetOverImage());
    EXPECT_TRUE(IsPlaying("checkbox_click"));

    // Leaving restores the resting look of the state.
    Click(root, 0, 0);
    Move(root, 150, 0);
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedImage());
    Move(root, 0, 0);
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedOverImage());
    Press(root, 0, 0);
    // The pointer isn't moved beforehand; the release position alone tells the box that the
    // pointer has left.
    Release(root, 150, 0);
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedImage()) << "a release outside keeps the state";
    // Three full clicks gave three reports; the press that was released outside added none.
    EXPECT_EQ(callbacks.size(), 3u);
}

// The checked state and the disabled state are kept apart: either may change without the other
// being lost.
TEST_F(ButtonTest, ACheckBoxReEnabledShowsTheStateItHad)
{
    CBaseWidget* root = MakeRoot();
    CCheckboxWidget* box = MakeBox(root);
    box->SetCheckedLook(true);
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedImage());
    EXPECT_TRUE(callbacks.empty()) << "setting the look reports nothing";
    EXPECT_FALSE(IsPlaying("checkbox_click"));

    box->SetDisabled(true);
    EXPECT_EQ(box->GetCurrentImage(), box->GetDisabledImage());
    // Unlike a button, a disabled check box does report IsDisabled, and so the click below doesn't
    // reach it.
    EXPECT_TRUE(box->IsDisabled());
    Click(root, 0, 0);
    EXPECT_TRUE(callbacks.empty()) << "a disabled box takes no input";
    box->SetDisabled(false);
    // The click above left the pointer on the box, yet the resting checked look is shown, not
    // clicked_over.
    EXPECT_EQ(box->GetCurrentImage(), box->GetClickedImage()) << "the checked look comes back";

    box->SetDisabled(true);
    // The new state is stored while the box is disabled and becomes visible only when it is
    // enabled again.
    box->SetCheckedLook(false);
    EXPECT_EQ(box->GetCurrentImage(), box->GetDisabledImage()) << "the disabled look stays while disabled";
    box->SetDisabled(false);
    EXPECT_EQ(box->GetCurrentImage(), box->GetNormalImage());
    EXPECT_FALSE(box->IsChecked());
}
} // namespace
