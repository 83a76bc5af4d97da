// The splash scene over slide files written into the test's own folder: which files become slides and in which
// order, what each click skips, and the hand-over to the next scene.
#include "ui/widgets/WidgetFixture.h"

#include "CActionQueue.h"
#include "CImageWidget.h"
#include "CScenesManager.h"
#include "shell/scenes/CSceneSplash.h"
#include "support/ConfigEntries.h"
#include "support/ConsoleCapture.h"
#include "support/HeadlessRender.h"
#include "support/ImageEncoding.h"
#include "support/ImageFiles.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
using namespace QEL::veltrum::ui;
using QEL::Vector;
using QEL::veltrum::managers::CScenesManager;

constexpr float kFrame = 0.1f;

// A small picture of the kind its extension names.
void WriteSlide(const std::string& path)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (path.ends_with(".png"))
    {
        qeltest::WriteSolidPng(path, 8, 8, 0xFF3366CCu);
        return;
    }
    const qeltest::Bytes jpeg = qeltest::EncodeJpeg(8, 8, std::vector<uint32_t>(64, 0x3366CCu), 90);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpeg.data()), std::streamsize(jpeg.size()));
}

class SplashTest : public qeltest::WidgetTest
{
  protected:
    SplashTest()
    {
        delete g_ScenesManager;
        m_Window = qeltest::StartHeadlessRender(application, false, 1366, 768);
        CScenesManager& manager = CScenesManager::GetInstance();
        manager.InitRoot();
        manager.RegisterSceneCreator("splash", [] { return CSceneSplash::Create(); });
        manager.RegisterSceneCreator("next", [this] {
            next = CBaseWidget::Create();
            return next;
        });
        UseNextScene("next");
    }

    ~SplashTest() override
    {
        g_ScenesManager->SetScene(nullptr);
        g_ScenesManager->GetRoot()->Destroy();
        CWidgetPool::GetInstance().Flush();
        delete g_ScenesManager;
        application.GetResourceManager().ReleaseUnused();
    }

    void UseNextScene(const std::string& name)
    {
        qeltest::SetConfigString(application.GetConfig(), "after_splash_scene", name);
    }

    CSceneSplash* StartSplash()
    {
        g_ScenesManager->SwitchScene("splash");
        return dynamic_cast<CSceneSplash*>(g_ScenesManager->GetCurrentScene());
    }

    // One frame: the update walk, then the end of a drawn frame.
    void Frame(float seconds = kFrame)
    {
        g_ScenesManager->Update(seconds);
        g_ScenesManager->EndFrame();
        CWidgetPool::GetInstance().Flush();
    }

    void RunFor(float seconds)
    {
        for (int frame = 0; frame < int(seconds * 50.0f + 0.5f); ++frame)
            Frame(0.02f);
    }

    // A release of the left button as the game's input hook hands it to the root.
    void ClickAnywhere() { g_ScenesManager->GetRoot()->OnMouseUp(Vector(120.0f, 80.0f, 0.0f), 0); }

    static float Alpha(const CBaseWidget* slide) { return float(slide->GetColor().GetA()); }

    CBaseWidget* next = nullptr;

  private:
    std::unique_ptr<platform::gfx::OffscreenWindow> m_Window;
};

struct SlideFiles
{
    const char* name;
    std::vector<std::string> written;
    std::vector<std::string> shown;
};

void PrintTo(const SlideFiles& files, std::ostream* out) { *out << files.name; }

class SplashSlideFiles : public SplashTest, public testing::WithParamInterface<SlideFiles>
{
};

TEST_P(SplashSlideFiles, BecomeTransparentSlidesInNumberThenExtensionOrder)
{
    for (const std::string& file : GetParam().written)
        WriteSlide(file);
    std::string console;
    CSceneSplash* splash = nullptr;
    {
        qeltest::ConsoleCapture capture;
        splash = StartSplash();
        console = capture.Text();
    }
    ASSERT_NE(splash, nullptr);
    EXPECT_EQ(CSceneSplash::FindSlideFiles(), GetParam().shown);
    ASSERT_EQ(splash->GetSlides().size(), GetParam().shown.size());
    std::string expectedConsole;
    for (size_t index = 0; index < GetParam().shown.size(); ++index)
    {
        const std::string& file = GetParam().shown[index];
        const CImageWidget* slide = splash->GetSlides()[index];
        EXPECT_EQ(slide->GetParent(), splash) << file;
        EXPECT_EQ(Alpha(slide), 0.0f) << file;
        // The resource cache takes no ".jpeg" for a picture: such a slide is made, but its picture says so.
        if (file.ends_with(".jpeg"))
            expectedConsole += "ERROR: Resouce type don't registered - " + file + "\n";
        else
            EXPECT_EQ(slide->GetTexturePath(), file);
    }
    // Missing numbers and extensions are skipped silently.
    EXPECT_EQ(console, expectedConsole);
}

std::vector<std::string> EveryNumberAndExtension()
{
    std::vector<std::string> files;
    for (int number = 1; number <= 5; ++number)
        for (const char* extension : {".jpg", ".png", ".jpeg"})
            files.push_back("Branch/" + std::to_string(number) + extension);
    return files;
}

INSTANTIATE_TEST_SUITE_P(
    Splash, SplashSlideFiles,
    testing::Values(
        SlideFiles{"ExtensionsOfOneNumber",
                   {"Branch/1.jpeg", "Branch/1.png", "Branch/1.jpg"},
                   {"Branch/1.jpg", "Branch/1.png", "Branch/1.jpeg"}},
        SlideFiles{"NumbersBeforeExtensions",
                   {"Branch/3.jpeg", "Branch/2.jpg", "Branch/1.jpeg", "Branch/1.png"},
                   {"Branch/1.png", "Branch/1.jpeg", "Branch/2.jpg", "Branch/3.jpeg"}},
        SlideFiles{"GapsAreSkipped", {"Branch/5.png", "Branch/2.jpg"}, {"Branch/2.jpg", "Branch/5.png"}},
        // Above 5, below 1, other extensions and other letter cases are never looked for.
        SlideFiles{"OnlyOneToFiveWithTheThreeExtensions",
                   {"Branch/6.jpg", "Branch/10.png", "Branch/0.png", "Branch/4.JPG", "Branch/4.bmp", "Branch/4.jpeg",
                    "Branch/01.png", "branch/2.png"},
                   {"Branch/4.jpeg"}},
        SlideFiles{"FifteenAtMost", [] {
                       std::vector<std::string> files = EveryNumberAndExtension();
                       files.push_back("Branch/6.png");
                       return files;
                   }(),
                   EveryNumberAndExtension()},
        SlideFiles{"NoSlideAtAll", {}, {}}),
    [](const testing::TestParamInfo<SlideFiles>& info) { return std::string(info.param.name); });

struct ClickCase
{
    const char* name;
    int clicks;
    float firstAlpha;
    float secondAlpha;
    bool switched;
};

void PrintTo(const ClickCase& clicks, std::ostream* out) { *out << clicks.name; }

class SplashClicks : public SplashTest, public testing::WithParamInterface<ClickCase>
{
};

// Each click finishes the step that runs: a fade jumps to its end, a hold ends; three clicks take a slide from
// its fade-in to the end of its fade-out, and the click after the last fade-out switches without an update.
TEST_P(SplashClicks, EachClickFinishesOneStepOfTheShow)
{
    WriteSlide("Branch/1.png");
    WriteSlide("Branch/2.png");
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    ASSERT_EQ(splash->GetSlides().size(), 2u);
    Frame();
    // A tenth of the first fade-in has run.
    EXPECT_NEAR(Alpha(splash->GetSlides()[0]), 25.0f, 1.5f);
    const CImageWidget* first = splash->GetSlides()[0];
    const CImageWidget* second = splash->GetSlides()[1];
    for (int click = 0; click < GetParam().clicks; ++click)
        ClickAnywhere();
    EXPECT_EQ(Alpha(first), GetParam().firstAlpha);
    EXPECT_EQ(Alpha(second), GetParam().secondAlpha);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene() == next && next, GetParam().switched);
    if (GetParam().switched)
    {
        EXPECT_EQ(splash->GetSlideQueue(), nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(Splash, SplashClicks,
                         testing::Values(ClickCase{"FirstFadeInEnds", 1, 255, 0, false},
                                         ClickCase{"FirstHoldEnds", 2, 255, 0, false},
                                         ClickCase{"FirstFadeOutEnds", 3, 0, 0, false},
                                         ClickCase{"SecondFadeInEnds", 4, 0, 255, false},
                                         ClickCase{"SecondHoldEnds", 5, 0, 255, false},
                                         ClickCase{"LastFadeOutEnds", 6, 0, 0, false},
                                         ClickCase{"ClickAfterTheLastFadeSwitches", 7, 0, 0, true}),
                         [](const testing::TestParamInfo<ClickCase>& info) { return std::string(info.param.name); });

TEST_F(SplashTest, AfterThreeClicksTheNextSlideFadesInOnTheNextUpdate)
{
    WriteSlide("Branch/1.jpg");
    WriteSlide("Branch/3.png");
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    for (int click = 0; click < 3; ++click)
        ClickAnywhere();
    Frame();
    EXPECT_EQ(Alpha(splash->GetSlides()[0]), 0.0f);
    EXPECT_NEAR(Alpha(splash->GetSlides()[1]), 25.0f, 1.5f);
}

TEST_F(SplashTest, UntouchedEachSlideTakesFourPointThreeSecondsThenTheNextSceneTakesOver)
{
    WriteSlide("Branch/1.png");
    WriteSlide("Branch/2.png");
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    const CImageWidget* second = splash->GetSlides()[1];
    // 1 s fade-in, 2.3 s hold, 1 s fade-out for each, one after the other, in frames of a fiftieth of a second.
    RunFor(6.3f);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);
    EXPECT_EQ(Alpha(splash->GetSlides()[0]), 0.0f);
    EXPECT_EQ(Alpha(second), 255.0f);
    // 8.2 s: the second fade-out still runs; 9 s: it has ended.
    RunFor(1.9f);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);
    EXPECT_GT(Alpha(second), 0.0f);
    RunFor(0.8f);
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), next);
}

TEST_F(SplashTest, WithoutSlidesTheFirstUpdateSwitches)
{
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->GetSlides().empty());
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);
    Frame();
    EXPECT_NE(next, nullptr);
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), next);
}

// With no scene to go to the splash stays; its emptied queue is deleted, and later clicks find no queue.
TEST_F(SplashTest, WithNoNextSceneTheSplashStaysAndLaterClicksDoNothing)
{
    UseNextScene("no_such_scene");
    WriteSlide("Branch/2.png");
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    qeltest::ConsoleCapture console;
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_TRUE(console.Contains("ERROR: No scene is registered as \"no_such_scene\" - the current scene stays"));
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);
    EXPECT_EQ(splash->GetSlideQueue(), nullptr);
    ClickAnywhere();
    Frame();
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);

    // The same when the clicks themselves empty the queue.
    g_ScenesManager->SwitchScene("splash");
    splash = dynamic_cast<CSceneSplash*>(g_ScenesManager->GetCurrentScene());
    ASSERT_NE(splash, nullptr);
    for (int click = 0; click < 4; ++click)
        ClickAnywhere();
    EXPECT_EQ(splash->GetSlideQueue(), nullptr);
    ClickAnywhere();
    Frame();
    ClickAnywhere();
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), splash);
}
// The developer reload builds the current scene again: the new show answers clicks as the first did.
TEST_F(SplashTest, BuiltAgainTheShowStartsOverAndStillAnswersClicks)
{
    WriteSlide("Branch/1.png");
    CSceneSplash* splash = StartSplash();
    ASSERT_NE(splash, nullptr);
    ClickAnywhere();
    splash->RemoveAllChildren();
    splash->Init();
    ASSERT_EQ(splash->GetSlides().size(), 1u);
    EXPECT_EQ(Alpha(splash->GetSlides()[0]), 0.0f);
    Frame();
    ASSERT_NE(splash->GetSlideQueue(), nullptr);
    ClickAnywhere();
    EXPECT_EQ(Alpha(splash->GetSlides()[0]), 255.0f);
    for (int click = 0; click < 3; ++click)
        ClickAnywhere();
    EXPECT_EQ(g_ScenesManager->GetCurrentScene(), next);
}
} // namespace
