// The credits over a plain scene of the headless program: the length of a scroll pass, the endless loop, a new
// start at every opening, the close function, and what the opaque window hides.
#include "support/ShellScreen.h"
#include "support/TestNames.h"

#include "CActionQueue.h"
#include "CLocalization.h"
#include "CRenderState.h"
#include "shell/windows/CCreditsWindow.h"

#include <optional>
#include <vector>

namespace
{
using QEL::veltrum::ui::CBaseWidget;

// Seconds to run after a close. This has to outlast the hide animation, because the close function
// and the detaching from the scene come only at its end.
constexpr double kPastTheHideAnimation = 0.4;
// The content moves one design height every 15 seconds.
constexpr float kUnitsPerSecond = 768.0f / 15.0f;

class CreditsWindow : public qeltest::ShellScreenTest
{
  protected:
    void SetUp() override { MakeCurrentPlayer(); }

    // The instance is shared and leaves its parent on closing, so each opening adds it to the
    // scene again. Replacement content and a close function are set before this call.
    CCreditsWindow* Open()
    {
        CCreditsWindow* credits = CCreditsWindow::GetInstance();
        Scene()->AddChild(credits);
        credits->Show();
        Frames();
        return credits;
    }
    // Replaces the shipped lines by boxes at these heights (y, height).
    void UseContent(const std::vector<std::pair<float, float>>& boxes)
    {
        CBaseWidget* container = CCreditsWindow::GetInstance()->GetContainer();
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_NE(container, nullptr);
        container->RemoveAllChildren();
        for (const auto& [y, height] : boxes)
            container->AddChild(Box(y, height));
    }
    static CBaseWidget* Box(float y, float height)
    {
        CBaseWidget* box = CBaseWidget::Create();
        box->SetSizeF(100.0f, height, 0.0f);
        box->SetPositionF(0.0f, y, 0.0f);
        return box;
    }
    // Advances the window's own update walk, in which its scroll runs, by frames of a 60th of a second.
    static void Scroll(CCreditsWindow* credits, float seconds)
    {
        // Adding a half rounds to the nearest frame, so a product just under a whole number loses
        // none: 29.5 seconds make 1770 frames.
        const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
        for (int frame = 0; frame < frames; ++frame)
            credits->Update(1.0f / 60.0f);
    }
    // At 768 the content's top is at the bottom edge of the window. The value falls as the lines
    // rise and is negative once that top has passed the upper edge.
    static float ContentY() { return CCreditsWindow::GetInstance()->GetContainer()->GetPosition().y; }
};

struct Content
{
    const char* name;
    std::vector<std::pair<float, float>> boxes;
    bool scrolls;
    // Not compared when scrolls is false, as there is no measured pass to hold against it.
    float distance;
};

class CreditsPasses : public CreditsWindow, public testing::WithParamInterface<Content>
{
};

TEST_P(CreditsPasses, APassRunsFromTheBottomUntilTheLowestChildHasLeftTheTop)
{
    const Content& content = GetParam();
    CBaseWidget* container = CBaseWidget::Create();
    for (const auto& [y, height] : content.boxes)
        container->AddChild(Box(y, height));
    // Measured on a loose container that belongs to no window. The result is held by value, so the
    // container is destroyed before the checks; a failed ASSERT would otherwise return past
    // Destroy.
    const std::optional<CCreditsWindow::Scroll> scroll = CCreditsWindow::MeasureScroll(*container);
    container->Destroy();
    ASSERT_EQ(scroll.has_value(), content.scrolls);
    if (!content.scrolls)
        return;
    EXPECT_FLOAT_EQ(scroll->distance, content.distance);
    EXPECT_FLOAT_EQ(scroll->seconds, content.distance / kUnitsPerSecond);
}

// The distance is 768 plus the y and height of the child that decides: 768 + 2000 + 304 = 3072,
// which is 60 seconds at 51.2 units per second. With two children at 500 the first one's height
// gives 1308, where the second would give 1358. A child at exactly 0 does not count as below the
// top, so the fourth case has no scroll.
INSTANTIATE_TEST_SUITE_P(
    Contents, CreditsPasses,
    testing::Values(Content{"LowestAt2000Height304TakesSixtySeconds", {{0, 80}, {2000, 304}, {1200, 50}}, true, 3072},
                    Content{"TheFirstOfTwoAtTheSameHeightCounts", {{500, 40}, {500, 90}}, true, 1308},
                    Content{"ChildrenAboveTheTopDoNotCount", {{-900, 40}, {100, 20}}, true, 888},
                    Content{"NoChildBelowTheTopGivesNoScroll", {{0, 80}, {-50, 20}}, false, 0},
                    Content{"NoChildGivesNoScroll", {}, false, 0}),
    [](const testing::TestParamInfo<Content>& info) { return qeltest::CaseName(info.index, info.param.name); });

// One pass is 768 + 2304 = 3072 units. The checks follow it from 768 at the start to -768 after 30
// seconds and about -2278 after 59.5, then look for the same height half a second into each of the
// next two passes.
TEST_F(CreditsWindow, ContentOf2304UnitsScrollsOnePassInSixtySecondsForever)
{
    UseContent({{0, 80}, {2000, 304}});
    CCreditsWindow* credits = Open();
    EXPECT_EQ(credits->GetOwnColor().GetA(), 255u) << "the credits fade in";
    EXPECT_FLOAT_EQ(credits->GetScale().x, 1.0f);
    EXPECT_NEAR(ContentY(), 768.0f, 1.0f);
    Scroll(credits, 30.0f);
    EXPECT_NEAR(ContentY(), 768.0f - 1536.0f, 2.0f);
    Scroll(credits, 29.5f);
    EXPECT_NEAR(ContentY(), 768.0f - 59.5f * kUnitsPerSecond, 2.0f);
    // The pass ends at 60 s and the next one starts again from the bottom (the queue takes two frames to
    // begin its list again).
    Scroll(credits, 1.0f);
    // Half a second into the second pass the content is 25.6 units up. A frame is about 0.85
    // units, so two frames lost at a restart stay within 4; the last check has two restarts behind
    // it and allows 8.
    EXPECT_NEAR(ContentY(), 768.0f - 0.5f * kUnitsPerSecond, 4.0f);
    Scroll(credits, 60.0f);
    EXPECT_NEAR(ContentY(), 768.0f - 0.5f * kUnitsPerSecond, 8.0f);
}

TEST_F(CreditsWindow, ReopeningStartsTheScrollFromTheBottomAgain)
{
    CCreditsWindow* credits = Open();
    QEL::veltrum::ui::CActionQueue* first = credits->GetScrollQueue();
    ASSERT_NE(first, nullptr);
    // 20 seconds move the content 1024 units, from 768 to -256, so a scroll that merely carried on
    // would be far from the 768 expected after reopening.
    Scroll(credits, 20.0f);
    EXPECT_LT(ContentY(), 0.0f);
    Key(CCreditsWindow::kEscapeKey);
    RunFor(kPastTheHideAnimation);
    ASSERT_EQ(credits->GetParent(), nullptr);

    Open();
    EXPECT_NEAR(ContentY(), 768.0f, 1.0f);
    EXPECT_NE(credits->GetScrollQueue(), nullptr);
    Frames();
    int scrolls = 0;
    // Counts only the queues that repeat without limit, so a finite action queue among the
    // children does not disturb the result. Two would mean that both openings move the same
    // container.
    for (CBaseWidget* child : credits->GetChildren())
        if (auto* queue = dynamic_cast<QEL::veltrum::ui::CActionQueue*>(child))
            scrolls += queue->GetRepeatType() == QEL::veltrum::ui::RepeatType_Unlimited ? 1 : 0;
    EXPECT_EQ(scrolls, 1) << "the former scroll still runs beside the new one";
}

enum class Close
{
    Button,
    Escape
};

struct Closing
{
    const char* name;
    Close close;
};

class CreditsClosing : public CreditsWindow, public testing::WithParamInterface<Closing>
{
  protected:
    void CloseCredits()
    {
        if (GetParam().close == Close::Button)
            ClickWidget(CCreditsWindow::GetInstance()->GetChildByTag(CCreditsWindow::kCloseButton, true));
        else
            Key(CCreditsWindow::kEscapeKey);
    }
};

TEST_P(CreditsClosing, TheCloseFunctionRunsOnceAfterTheHideAndTheWindowLeavesTheScene)
{
    int closed = 0;
    CCreditsWindow* credits = CCreditsWindow::GetInstance();
    credits->SetCloseCallback([&] { ++closed; });
    Open();
    CloseCredits();
    // Checked straight after the input, while the hide animation is still under way.
    EXPECT_EQ(closed, 0) << "called before the hide animation ended";
    RunFor(kPastTheHideAnimation);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(credits->GetParent(), nullptr);

    // Opened again without a new function: the count staying at 1 shows that the window lets go of
    // the function once it has run.
    Open();
    CloseCredits();
    RunFor(kPastTheHideAnimation);
    EXPECT_EQ(closed, 1) << "a second close without a new function ran the old one";
}

INSTANTIATE_TEST_SUITE_P(Closes, CreditsClosing,
                         testing::Values(Closing{"CloseButton", Close::Button}, Closing{"Escape", Close::Escape}),
                         [](const testing::TestParamInfo<Closing>& info) { return qeltest::CaseName(info.index, info.param.name); });

TEST_F(CreditsWindow, WhileOpaqueNothingDrawnAfterThemShows)
{
    CCreditsWindow* credits = Open();
    QEL::CRenderState state;
    EXPECT_EQ(credits->Draw(state), QEL::veltrum::ui::ReturnCodes_Handled);
    Key(CCreditsWindow::kEscapeKey);
    // A few frames only, not the whole hide: the window must be caught partly faded, with its
    // alpha below 255, where Draw stops reporting the drawing as handled.
    Frames();
    EXPECT_LT(credits->GetOwnColor().GetA(), 255u);
    EXPECT_EQ(credits->Draw(state), QEL::veltrum::ui::ReturnCodes_None);
}

class CreditsScreenshots : public CreditsWindow, public testing::WithParamInterface<const char*>
{
};

TEST_P(CreditsScreenshots, TheScrollingLinesShowTheArtAndTheLocalisedTexts)
{
    const std::string language = GetParam();
    UseLanguage(language);
    CCreditsWindow* credits = Open();
    // The program's name near the top, then the libraries.
    for (const auto& [seconds, name] : {std::pair{13.5f, "credits_top_"}, std::pair{15.5f, "credits_libraries_"}})
    {
        // The times add up: the first picture is taken 13.5 seconds into the pass, the second at
        // 29.
        Scroll(credits, seconds);
        ASSERT_TRUE(Screenshot(name + language));
    }
    // The scene beneath is covered.
    EXPECT_NE(PixelAt(20, 20) & 0xFFFFFF, 0u);
}

INSTANTIATE_TEST_SUITE_P(Languages, CreditsScreenshots, testing::Values("en", "ru"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
} // namespace
