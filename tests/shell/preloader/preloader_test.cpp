// The loading scene over the headless program: its bar and percentage, the completion and the switch, the
// loader's windows and volumes; and the loader thread's stop at the program's end.
#include "support/ShellScreen.h"

#include "CBasePlayer.h"
#include "CPlayersManager.h"
#include "CScenesManager.h"
#include "CSliderWidget.h"
#include "CSound.h"
#include "CSoundManager.h"
#include "CTextWidget.h"
#include "EngineMutex.h"
#include "shell/scenes/CScenePreloader.h"
#include "shell/scenes/LoaderThread.h"
#include "shell/windows/CConfirmWindow.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
using QEL::veltrum::managers::CScenesManager;
using QEL::veltrum::ui::CBaseWidget;

// Holds the loader before each of its pauses until the test lets it go on, one step at a time.
class StepGate
{
  public:
    // Stands in for the loader's timed pause. The length is ignored, so the test's permits alone
    // decide how long the thread stays here.
    void Pause(int)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        ++m_Waiting;
        m_Changed.notify_all();
        // The permit count is tested under the mutex, so a permit given before the loader arrives
        // is not lost and a stray wakeup does not let it through.
        m_Changed.wait(lock, [&] { return m_Allowed > 0; });
        // One pass uses up one permit: Release(3) lets three pauses through and the fourth holds.
        --m_Allowed;
        --m_Waiting;
    }
    // Lets the loader through its next pause and waits until it waits at the one after (or has ended).
    void Release(int steps = 1)
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Permits add up and may be given ahead of time. Release(100) therefore opens the gate for
        // the rest of a short run.
        m_Allowed += steps;
        m_Changed.notify_all();
    }
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Waiting > 0; });
    }

  private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    int m_Allowed = 0;
    int m_Waiting = 0;
};

// The steps run without real pauses here, and the next scene, "title", is an empty widget whose
// creator counts its calls. A test sees the switch as titlesMade going from 0 to 1.
class Preloader : public qeltest::ShellScreenTest
{
  protected:
    Preloader()
    {
        LoaderThread::SetPause([](int) {});
        CScenesManager::GetInstance().RegisterSceneCreator("title", [this] {
            ++titlesMade;
            return CBaseWidget::Create();
        });
    }
    // The gate tests set a pause function that refers to a local of the test body. It is replaced
    // here, after that local is gone, so those tests must wait for the loader to be idle before
    // they return.
    ~Preloader() override { LoaderThread::SetPause({}); }

    CScenePreloader* Start()
    {
        auto* scene = static_cast<CScenePreloader*>(CScenePreloader::Create());
        CScenesManager::GetInstance().SetScene(scene);
        return scene;
    }
    // Neither the search result nor the cast is checked: the tag must be present and belong to a
    // text widget.
    std::wstring PercentText(CScenePreloader* scene)
    {
        return static_cast<QEL::veltrum::ui::CTextWidget*>(scene->GetChildByTag(CScenePreloader::kPercentTag, true))
            ->GetText();
    }
    float BarPercent(CScenePreloader* scene)
    {
        return static_cast<QEL::veltrum::ui::CSliderWidget*>(scene->GetChildByTag(CScenePreloader::kBarTag, true))
            ->GetPercent();
    }

    int titlesMade = 0;
};

TEST_F(Preloader, TheBarMovesAtMostTheFrameTimeTowardTheTargetAndShowsItsPercentage)
{
    CScenePreloader* scene = Start();
    // With the loader finished the target is 1 before the first frame, so from here the frame time
    // alone limits the bar.
    LoaderThread::WaitUntilIdle();
    ASSERT_EQ(scene->GetTargetProgress(), 1.0f);
    float previous = scene->GetShownProgress();
    int frames = 0;
    while (scene->GetShownProgress() < 1.0f && frames < 200)
    {
        Frames(1, 40);
        ++frames;
        const float shown = scene->GetShownProgress();
        // A value above 1 is the completion marker and no longer a place on the bar, so the step
        // and text checks do not apply to it.
        if (shown > 1.0f)
            break;
        // A 40 ms frame may move the bar by 0.04; the small extra allows for float rounding.
        EXPECT_LE(shown - previous, 0.04f + 1e-5f);
        EXPECT_FLOAT_EQ(BarPercent(scene), shown);
        // The percentage is cut, not rounded: 0.529 shows as 52%.
        EXPECT_EQ(PercentText(scene), std::to_wstring(int(shown * 100.0f)) + L"%");
        previous = shown;
    }
    // 1 / 0.04 is 25 frames at the least.
    EXPECT_GE(frames, 25) << "a whole bar in fewer frames than a second of 40 ms frames";
    EXPECT_EQ(PercentText(scene), L"100%");
    Frames(1, 40);
    EXPECT_EQ(scene->GetShownProgress(), CScenePreloader::kCompleted);
    // The marker lies beyond 1, but the text must stay at 100%.
    EXPECT_EQ(PercentText(scene), L"100%");
}

TEST_F(Preloader, TheNextSceneComesAboutNineTenthsOfASecondAfterTheBarIsFull)
{
    CScenePreloader* scene = Start();
    LoaderThread::WaitUntilIdle();
    while (scene->GetShownProgress() < 1.0f)
        Frames(1, 10);
    ASSERT_EQ(scene->GetShownProgress(), CScenePreloader::kCompleted);
    // This counts frame time, not clock time, so a slow machine does not change the result.
    int milliseconds = 0;
    while (titlesMade == 0 && milliseconds < 3000)
    {
        Frames(1, 10);
        milliseconds += 10;
    }
    EXPECT_EQ(titlesMade, 1);
    EXPECT_GE(milliseconds, 880);
    EXPECT_LE(milliseconds, 960);
    EXPECT_NE(CScenesManager::GetInstance().GetCurrentScene(), scene);
}

TEST_F(Preloader, WithoutItsCoverTheSwitchStillFollows)
{
    CScenePreloader* scene = Start();
    for (QEL::veltrum::ui::CBaseWidget* child : scene->GetChildren())
        if (child->GetTag() == CScenePreloader::kCoverTag)
        {
            // The loop ends right after the removal, because removing a child may change the list
            // being walked.
            scene->RemoveChild(child);
            child->Destroy();
            break;
        }
    LoaderThread::WaitUntilIdle();
    // 400 frames of 10 ms are 4 seconds, about twice what a full bar and the wait after it take.
    for (int frame = 0; frame < 400 && titlesMade == 0; ++frame)
        Frames(1, 10);
    EXPECT_EQ(titlesMade, 1);
}

TEST_F(Preloader, AWindowThatAlreadyExistsIsNotMadeAgain)
{
    CConfirmWindow* before = CConfirmWindow::GetInstance();
    Start();
    LoaderThread::WaitUntilIdle();
    EXPECT_EQ(CConfirmWindow::GetInstance(), before);
}

TEST_F(Preloader, WithoutACurrentProfileTheDefaultProfilesVolumesApply)
{
    QEL::CPlayersManager& players = application.GetPlayersManager();
    ASSERT_EQ(players.GetCurrentIndex(), -1);
    // Set before the start, since the loader applies the volumes as it runs. Profile volumes go
    // from 0 to 100 and group volumes from 0 to 1, so 30 becomes 0.3.
    players.GetDefaultPlayer()->SetMusicVolume(30);
    players.GetDefaultPlayer()->SetSoundVolume(70);
    Start();
    LoaderThread::WaitUntilIdle();
    QEL::CSoundManager& sounds = application.GetSoundManager();
    EXPECT_FLOAT_EQ(sounds.FindSound("music_1")->GetGroupVolume(), 0.3f);
    EXPECT_FLOAT_EQ(sounds.FindSound("button_click")->GetGroupVolume(), 0.7f);
}

TEST_F(Preloader, WithACurrentProfileItsVolumesApply)
{
    MakeCurrentPlayer()->SetMusicVolume(10);
    application.GetPlayersManager().GetCurrentPlayer()->SetSoundVolume(90);
    Start();
    LoaderThread::WaitUntilIdle();
    EXPECT_FLOAT_EQ(application.GetSoundManager().FindSound("title")->GetGroupVolume(), 0.1f);
    EXPECT_FLOAT_EQ(application.GetSoundManager().FindSound("trophy")->GetGroupVolume(), 0.9f);
}

TEST_F(Preloader, TheSceneMayGoWhileTheLoaderRunsAndTheProgramsEndStopsIt)
{
    StepGate gate;
    LoaderThread::SetPause([&](int milliseconds) { gate.Pause(milliseconds); });
    Start();
    gate.WaitUntilHeld();
    gate.Release(3);
    gate.WaitUntilHeld();
    // The scene goes; the thread does not notice.
    CScenesManager::GetInstance().SetScene(CBaseWidget::Create());
    Frames(2);
    application.Exit();
    // The permits come after Exit, so Exit has to return even while the loader is held in a pause.
    // Without them the loader could stay at the gate and the wait below would not end.
    gate.Release(100);
    LoaderThread::WaitUntilIdle();
    EXPECT_FALSE(LoaderThread::IsRunning());
}

TEST(LoaderThreadSteps, RunInOrderStoringProgressBeforeTakingTheEngineLock)
{
    // A loader stopped by an earlier test starts nothing until it is reset.
    LoaderThread::Reset();
    auto progress = std::make_shared<std::atomic<float>>(0.0f);
    std::vector<std::string> journal;
    std::mutex journalMutex;
    const auto note = [&](const std::string& line) {
        std::lock_guard<std::mutex> lock(journalMutex);
        journal.push_back(line);
    };
    // The three steps differ in what they ask for: work under the engine lock, work without it and
    // without a new progress value, and progress with no work at all.
    std::vector<LoaderStep> steps{
        {0, 0.5f, true, [&] { note("held at " + std::to_string(progress->load())); }},
        {0, LoaderStep::kNoProgress, false, [&] {
             // Not held: the engine lock is free to take.
             const bool free = g_EngineMutex.try_lock();
             if (free)
                 g_EngineMutex.unlock();
             note(free ? "free" : "locked");
         }},
        {0, 1.0f, false, {}},
    };
    {
        // While the main thread holds the lock, the first step has stored its progress but waits to work.
        std::unique_lock<std::mutex> engine(g_EngineMutex);
        LoaderThread::Start(steps, progress);
        // Seeing 0.5 proves that the first step has begun. An empty journal then proves that its
        // work is still waiting for the lock held here.
        while (progress->load() != 0.5f)
            std::this_thread::yield();
        std::lock_guard<std::mutex> lock(journalMutex);
        EXPECT_TRUE(journal.empty());
    }
    // This has to stand outside the block: the first step cannot finish while this thread holds
    // the engine lock.
    LoaderThread::WaitUntilIdle();
    EXPECT_EQ(journal, (std::vector<std::string>{"held at 0.500000", "free"}));
    EXPECT_EQ(progress->load(), 1.0f);
}

TEST(LoaderThreadSteps, TheProgramsEndWaitsForTheStepInProgressAndNoFurtherStepBegins)
{
    LoaderThread::Reset();
    auto progress = std::make_shared<std::atomic<float>>(0.0f);
    std::atomic<bool> inStep{false};
    std::atomic<bool> letGo{false};
    std::atomic<int> laterSteps{0};
    std::vector<LoaderStep> steps{
        {0, 0.1f, true, [&] {
             inStep = true;
             while (!letGo)
                 std::this_thread::yield();
         }},
        {0, 0.2f, true, [&] { ++laterSteps; }},
        {0, 1.0f, false, {}},
    };
    LoaderThread::Start(steps, progress);
    while (!inStep)
        std::this_thread::yield();
    std::atomic<bool> stopped{false};
    // StopAndWait blocks until the step ends, and the step ends only when this thread sets letGo,
    // so the call needs a thread of its own.
    std::thread ending([&] {
        LoaderThread::StopAndWait();
        stopped = true;
    });
    // Let go only once the end has been asked for: a loaded machine may start the ending thread late.
    while (!LoaderThread::IsStopped())
        std::this_thread::yield();
    // Gives the ending thread many chances to return too early before the flag is looked at.
    for (int i = 0; i < 1000; ++i)
        std::this_thread::yield();
    EXPECT_FALSE(stopped) << "the end did not wait for the step in progress";
    letGo = true;
    ending.join();
    EXPECT_TRUE(stopped);
    LoaderThread::WaitUntilIdle();
    EXPECT_EQ(laterSteps, 0);
    // The second step would have stored 0.2 before its work, so 0.1 shows that it was not even
    // begun.
    EXPECT_EQ(progress->load(), 0.1f);
    // After the end nothing starts.
    LoaderThread::Start(steps, progress);
    EXPECT_FALSE(LoaderThread::IsRunning());
    LoaderThread::Reset();
}
} // namespace

namespace
{
TEST_F(Preloader, ScreenshotHalfWay)
{
    StepGate gate;
    LoaderThread::SetPause([&](int milliseconds) { gate.Pause(milliseconds); });
    CScenePreloader* scene = Start();
    gate.WaitUntilHeld();
    // Through the pauses of steps 1 to 6: the target is 0.5.
    for (int step = 0; step < 6; ++step)
    {
        gate.Release();
        // The target is awaited only after the sixth permit; the earlier ones simply add up.
        while (scene->GetTargetProgress() < 0.5f && step == 5)
            std::this_thread::yield();
    }
    // At 0.02 a frame the bar needs 25 frames to reach 0.5, and 40 leave some room.
    for (int frame = 0; frame < 40 && scene->GetShownProgress() < 0.5f; ++frame)
        Frames(1, 20);
    EXPECT_EQ(PercentText(scene), L"50%");
    ASSERT_TRUE(Screenshot("preloader"));
    // Lets the loader run out while the gate still exists.
    gate.Release(100);
    LoaderThread::WaitUntilIdle();
}
} // namespace
