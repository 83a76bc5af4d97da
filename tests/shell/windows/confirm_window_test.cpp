// The message box over a plain scene of the headless program, driven by pointer and keys: which function runs,
// and when; a question asked from an answer; the shipped screen's button rows.
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CLocalization.h"
#include "CTextWidget.h"
#include "shell/windows/CConfirmWindow.h"

#include <algorithm>
#include <array>

namespace
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CTextWidget;

// Seconds to run after an answer. The answer's function waits for the hide animation to end, so a
// run shorter than that animation would still find both counters at zero.
constexpr double kPastTheHideAnimation = 0.4;

// The dialog is one shared instance reached through GetInstance, so each test sets its mode and
// functions anew before relying on them. The counters live in the fixture, which GoogleTest builds
// afresh for each test, so they start from zero.
class ConfirmWindow : public qeltest::ShellScreenTest
{
  protected:
    // Mode 0 offers OK, mode 1 offers Yes and No. The run after Show gives the pop-in time to
    // finish before a test clicks. The functions capture the fixture, so they must not run after
    // it is gone.
    CConfirmWindow* Ask(int mode)
    {
        CConfirmWindow* dialog = CConfirmWindow::GetInstance();
        dialog->Setup(mode, [this] { ++accepted; }, [this] { ++declined; });
        dialog->SetTextKeys("dialog_low_resolution_title", "dialog_low_resolution_text");
        Scene()->AddChild(dialog);
        dialog->Show();
        RunFor(0.4);
        return dialog;
    }
    CBaseWidget* Part(int tag) { return CConfirmWindow::GetInstance()->GetChildByTag(tag, true); }
    // The cast is unchecked, so the tag must belong to a text widget, such as the title or the
    // body.
    std::wstring Text(int tag) { return static_cast<CTextWidget*>(Part(tag))->GetText(); }

    int accepted = 0;
    int declined = 0;
};

enum class Close
{
    Ok,
    Yes,
    No,
    Escape,
    Enter
};

// One way of closing the dialog and the counts expected afterwards. In each row exactly one of the
// two counts is 1.
struct Answer
{
    const char* name;
    int mode;
    Close close;
    int accepted;
    int declined;
};

class ConfirmAnswers : public ConfirmWindow, public testing::WithParamInterface<Answer>
{
};

TEST_P(ConfirmAnswers, OneFunctionRunsOnceTheHideAnimationHasEndedAndTheDialogLeavesTheScene)
{
    const Answer& answer = GetParam();
    CConfirmWindow* dialog = Ask(answer.mode);
    switch (answer.close)
    {
    case Close::Ok:
        ClickWidget(Part(CConfirmWindow::kOkButton));
        break;
    case Close::Yes:
        ClickWidget(Part(CConfirmWindow::kYesButton));
        break;
    case Close::No:
        ClickWidget(Part(CConfirmWindow::kNoButton));
        break;
    case Close::Escape:
        Key(CConfirmWindow::kEscapeKey);
        break;
    case Close::Enter:
        Key(CConfirmWindow::kEnterKey);
        break;
    }
    // The dialog counts as not shown straight after the answer, while its function is still
    // waiting for the animation.
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(accepted + declined, 0) << "a function ran at the click, before the hide animation";
    RunFor(kPastTheHideAnimation);
    EXPECT_EQ(accepted, answer.accepted);
    EXPECT_EQ(declined, answer.declined);
    EXPECT_EQ(dialog->GetParent(), nullptr);
    // The remembered button must be cleared once the answer is delivered, or it could carry over
    // into the next question on the same instance.
    EXPECT_EQ(dialog->GetPressedButton(), CConfirmWindow::kNoButtonPressed);
    // A further second gives a repeated call time to show up: for NoDeclines the sum must stay 0 +
    // 1 = 1.
    RunFor(1.0);
    EXPECT_EQ(accepted + declined, answer.accepted + answer.declined) << "a function ran twice";
}

// The keys do not depend on a visible button: Escape declines even in mode 0, which shows only OK,
// and Enter accepts in both modes.
INSTANTIATE_TEST_SUITE_P(Closes, ConfirmAnswers,
                         testing::Values(Answer{"OkAccepts", 0, Close::Ok, 1, 0},
                                         Answer{"EscapeInModeZeroDeclines", 0, Close::Escape, 0, 1},
                                         Answer{"YesAccepts", 1, Close::Yes, 1, 0},
                                         Answer{"NoDeclines", 1, Close::No, 0, 1},
                                         Answer{"EscapeDeclines", 1, Close::Escape, 0, 1},
                                         Answer{"EnterInModeZeroAccepts", 0, Close::Enter, 1, 0},
                                         Answer{"EnterAcceptsAsYes", 1, Close::Enter, 1, 0}),
                         [](const testing::TestParamInfo<Answer>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(ConfirmWindow, EachModeShowsAndEnablesOnlyItsOwnButtonsAndDecorations)
{
    struct Shown
    {
        int mode;
        bool ok;
        bool yesNo;
    };
    // Mode 5 stands for a value that is neither 0 nor 1: no button may be visible or enabled. The
    // dialog is never shown here, so Setup alone has to bring about each state.
    for (const Shown& shown : {Shown{0, true, false}, Shown{1, false, true}, Shown{5, false, false}})
    {
        CConfirmWindow::GetInstance()->Setup(shown.mode, {}, {});
        // A button's decoration has the button's tag plus 200 and must follow the button's
        // visibility.
        for (int tag : {CConfirmWindow::kOkButton, CConfirmWindow::kOkButton + 200})
            EXPECT_EQ(Part(tag)->IsVisible(), shown.ok) << "mode " << shown.mode << " tag " << tag;
        for (int tag : {CConfirmWindow::kYesButton, CConfirmWindow::kNoButton, CConfirmWindow::kYesButton + 200,
                        CConfirmWindow::kNoButton + 200})
            EXPECT_EQ(Part(tag)->IsVisible(), shown.yesNo) << "mode " << shown.mode << " tag " << tag;
        // A button keeps its disabled state as its look.
        const auto looksDisabled = [this](int tag) {
            auto* button = static_cast<QEL::veltrum::ui::CButtonWidget*>(Part(tag));
            return button->GetCurrentImage() == button->GetDisabledImage();
        };
        EXPECT_EQ(looksDisabled(CConfirmWindow::kOkButton), !shown.ok);
        EXPECT_EQ(looksDisabled(CConfirmWindow::kYesButton), !shown.yesNo);
        EXPECT_EQ(looksDisabled(CConfirmWindow::kNoButton), !shown.yesNo);
    }
}

TEST_F(ConfirmWindow, NoButtonOfOneModeLiesUnderAButtonOfTheOther)
{
    Ask(1);
    const auto box = [this](int tag) {
        // The limits start inverted so that the first corner replaces all four. A polygon without
        // corners would leave left at 1e9 and right at -1e9, which the ASSERT_LT below rejects for
        // Yes and No.
        float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
        Part(tag)->UpdateCornerQuad();
        for (const QEL::Vector& corner : Part(tag)->GetHitPolygon())
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::min(top, corner.y);
            bottom = std::max(bottom, corner.y);
        }
        return std::array<float, 4>{left, right, top, bottom};
    };
    const auto ok = box(CConfirmWindow::kOkButton);
    for (int tag : {CConfirmWindow::kYesButton, CConfirmWindow::kNoButton})
    {
        const auto other = box(tag);
        ASSERT_LT(other[0], other[1]);
        // Boxes are left, right, top, bottom, with y growing downwards. A gap on either axis is
        // enough, and touching edges count as apart: x from 100 to 200 beside 200 to 300 passes.
        const bool apart = other[1] <= ok[0] || ok[1] <= other[0] || other[3] <= ok[2] || ok[3] <= other[2];
        EXPECT_TRUE(apart) << "button " << tag << " overlaps OK";
    }
    // In the yes-and-no mode a click where OK would be answers nothing.
    ClickWidget(Part(CConfirmWindow::kOkButton));
    // Runs as long as a real answer would need, so a wrongly accepted click would have hidden the
    // dialog and raised a counter by now.
    RunFor(kPastTheHideAnimation);
    EXPECT_TRUE(CConfirmWindow::GetInstance()->IsShown());
    EXPECT_EQ(accepted + declined, 0);
}

TEST_F(ConfirmWindow, ASecondSetupBeforeTheHideReplacesBothFunctions)
{
    CConfirmWindow* dialog = Ask(1);
    int laterAccepted = 0;
    int laterDeclined = 0;
    ClickWidget(Part(CConfirmWindow::kNoButton));
    // The No click is already registered but its function has not run. The press must survive this
    // Setup, and the function is taken from the new pair when the hide ends.
    dialog->Setup(1, [&] { ++laterAccepted; }, [&] { ++laterDeclined; });
    RunFor(kPastTheHideAnimation);
    EXPECT_EQ(accepted + declined, 0);
    EXPECT_EQ(laterAccepted, 0);
    EXPECT_EQ(laterDeclined, 1);
}

TEST_F(ConfirmWindow, AFunctionThatAsksTheNextQuestionGetsItsDialogShown)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    bool secondAnswered = false;
    dialog->Setup(
        0,
        [&] {
            // This replaces the function that is running at this moment, yet its captures are used
            // again below, so the dialog must keep the running function alive until it returns.
            dialog->Setup(1, [&] { secondAnswered = true; }, {});
            dialog->SetTexts(L"Second", L"Again?");
            Scene()->AddChild(dialog);
            dialog->Show();
        },
        {});
    dialog->SetTexts(L"First", L"Go on?");
    Scene()->AddChild(dialog);
    dialog->Show();
    RunFor(0.4);
    ClickWidget(Part(CConfirmWindow::kOkButton));
    // Covers two animations in a row: the first question's hide, at whose end the second is asked,
    // then the second's pop-in.
    RunFor(kPastTheHideAnimation + 0.4);
    EXPECT_TRUE(dialog->IsShown());
    // Finishing the first hide must not detach the dialog after the function has attached it
    // again.
    EXPECT_EQ(dialog->GetParent(), Scene());
    EXPECT_EQ(dialog->GetMode(), 1);
    EXPECT_EQ(Text(CConfirmWindow::kTitleText), L"Second");
    EXPECT_TRUE(Part(CConfirmWindow::kYesButton)->IsVisible());
    ClickWidget(Part(CConfirmWindow::kYesButton));
    RunFor(kPastTheHideAnimation);
    EXPECT_TRUE(secondAnswered);
}

TEST_F(ConfirmWindow, TextsComeFromKeysOrAsGiven)
{
    CConfirmWindow* dialog = CConfirmWindow::GetInstance();
    // The second key does not exist, so the body must fall back to the localization's default
    // text.
    dialog->SetTextKeys("dialog_low_resolution_title", "no_such_key");
    EXPECT_EQ(Text(CConfirmWindow::kTitleText), L"Screen Too Small");
    EXPECT_EQ(Text(CConfirmWindow::kBodyText), application.GetLocalization().GetDefaultText());
    dialog->SetTexts(L"^ not markup", L"");
    EXPECT_EQ(Text(CConfirmWindow::kTitleText), L"^ not markup");
}

class ConfirmScreenshots : public ConfirmWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(ConfirmScreenshots, BothModesShowTheArtAndTheLocalisedTexts)
{
    // Copied into a string so that the comparison with "ru" below compares characters, not
    // pointers.
    const std::string language = GetParam();
    UseLanguage(language);
    Ask(0);
    ASSERT_TRUE(Screenshot("dialog_ok_" + language));
    ClickWidget(Part(CConfirmWindow::kOkButton));
    RunFor(kPastTheHideAnimation);
    Ask(1);
    const QEL::Vector yes = CentreOf(Part(CConfirmWindow::kYesButton));
    // The second picture is taken with the pointer resting on Yes.
    MoveTo(yes.x, yes.y);
    ASSERT_TRUE(Screenshot("dialog_yes_no_" + language));
    // The darkening overlay covers the scene beneath; the panel is lit.
    EXPECT_LT(PixelAt(20, 20) & 0xFF, 0x40u);
    // The mask keeps the pixel's lowest byte, 0 to 255: below 64 counts as darkened, above 128 as
    // lit.
    EXPECT_GT(PixelAt(683, 295) & 0xFF, 0x80u);
    const std::wstring yesText = application.GetLocalization().GetText("dialog_button_yes");
    EXPECT_EQ(yesText, language == "ru" ? L"Да" : L"Yes");
}

// The language doubles as the test's name, so it may hold only letters, digits and underscores. A
// language added here also needs its own word in the check above, which expects "Yes" for
// everything but "ru".
INSTANTIATE_TEST_SUITE_P(Languages, ConfirmScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
