// Playback by the clock: which frame is due when, dropped frames, looping, the end of the stream, seeking and
// stopping.
#include "VideoTestSupport.h"

using platform::video::TheoraOutputMode;
using platform::video::TheoraVideoClip;
using platform::video::TheoraVideoFrame;
using platform::video::TheoraVideoManager;
using namespace videotest;

namespace
{
// Plays one frame step at a time and answers the frame numbers shown.
std::vector<std::int64_t> PlayFrames(TheoraVideoClip& clip, int steps, float step)
{
    std::vector<std::int64_t> shown;
    for (int i = 0; i < steps; ++i)
    {
        // Waits for the worker, so the numbers collected depend on the clock steps and not on
        // decoding speed.
        TheoraVideoFrame* frame = WaitForDueFrame(clip);
        // The clip is done or nothing came within the time limit; the result is then shorter than
        // steps, which callers notice by comparing it.
        if (frame == nullptr)
            break;
        // Read before the pop, after which the frame must no longer be used.
        shown.push_back(frame->GetFrameNumber());
        clip.PopFrame();
        clip.Update(step);
    }
    return shown;
}

TEST(ClipTiming, EachFrameStepShowsTheNextFrameExactlyOnItsBoundary)
{
    // Float steps of 1/30 s summed in float drift off the frame boundaries; the clock must not.
    videogen::VideoRecipe recipe = ShortTestCard(90);
    recipe.width = 16;
    recipe.height = 16;
    TheoraVideoManager manager;
    // Four queue slots for 90 frames, so the worker has to refill the queue all through the
    // playback.
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(recipe), TheoraOutputMode::Rgb, 4);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    const std::vector<std::int64_t> shown = PlayFrames(*clip, 90, 1.0f / 30.0f);
    // Must hold before the loop indexes the vector up to 89.
    ASSERT_EQ(shown.size(), 90u);
    for (std::int64_t n = 0; n < 90; ++n)
        EXPECT_EQ(shown[n], n);
    EXPECT_EQ(clip->GetNumDroppedFrames(), 0);
    EXPECT_EQ(clip->GetNumDisplayedFrames(), 90);
}

TEST(ClipTiming, NextFrameIsNotHandedOutBeforeItsTime)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(4)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    ASSERT_NE(WaitForDueFrame(*clip), nullptr);
    clip->PopFrame();
    // With the cache filled first, a null frame below can only mean "not due yet", not "not
    // decoded yet".
    clip->WaitForCache(1.0f, 5.0f);
    // 0.030 s is short of the boundary at 0.0333 s; the further 0.004 s makes 0.034 s and passes
    // it.
    clip->Update(0.030f);
    EXPECT_EQ(clip->GetNextFrame(), nullptr) << "frame 1 is due at 1/30 s";
    clip->Update(0.004f);
    ASSERT_NE(clip->GetNextFrame(), nullptr);
    EXPECT_EQ(clip->GetNextFrame()->GetFrameNumber(), 1);
}

TEST(ClipTiming, FramesOvertakenByTheClockAreDroppedAndCounted)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(8)), TheoraOutputMode::Rgb, 8);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    // All eight frames fit in the queue and are ready, so the jump below skips decoded frames and
    // the count does not depend on the worker.
    ASSERT_GE(clip->WaitForCache(1.0f, 5.0f), 1.0f);
    // Frame 5 lasts from 5/30 to 6/30 s, so 5.5 periods falls in its middle and overtakes the five
    // frames 0 to 4.
    clip->Update(5.5f / 30.0f);
    TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 5);
    EXPECT_EQ(MarkerFrameNumber(*frame, TheoraOutputMode::Rgb), 5);
    EXPECT_EQ(clip->GetNumDroppedFrames(), 5);
}

TEST(ClipTiming, APausedClockHoldsTheFrame)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(4)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    clip->Pause();
    EXPECT_TRUE(clip->IsPaused());
    // A paused clock swallows the step: the 0.5 s added after Play is later the whole position.
    clip->Update(1.0f);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.0f);
    clip->Play();
    clip->Update(0.5f);
    // Four frames last only about 0.133 s, so the position is not held at the duration when the
    // clip does not loop.
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.5f);
}

TEST(ClipEnd, AClipWithoutLoopEndsOnItsLastFrameAndIsDoneAtItsDuration)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(6)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    // After the sixth step the clock stands at 6/30 s, the clip's duration, so it is done without
    // a further update.
    const std::vector<std::int64_t> shown = PlayFrames(*clip, 6, 1.0f / 30.0f);
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(clip->IsDone());
    EXPECT_EQ(clip->GetNextFrame(), nullptr);
    clip->Update(1.0f);
    EXPECT_TRUE(clip->IsDone());
}

TEST(ClipEnd, NotDoneBeforeTheDurationEvenWhenEverythingIsDecoded)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(3)), TheoraOutputMode::Rgb, 8);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    // Three frames fit in eight slots, so the worker reaches the end of the stream while the clock
    // is still at zero.
    clip->WaitForCache(1.0f, 5.0f);
    EXPECT_TRUE(clip->IsEndOfFile());
    EXPECT_FALSE(clip->IsDone());
    // 2.5 periods is inside the last frame; the half period after it brings the clock to 3/30 s,
    // the duration.
    clip->Update(2.5f / 30.0f);
    EXPECT_FALSE(clip->IsDone());
    clip->Update(0.5f / 30.0f);
    EXPECT_TRUE(clip->IsDone());
}

TEST(ClipLoop, ALoopingClipStartsAgainFromFrameZeroAndIsNeverDone)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(4)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    clip->SetAutoRestart(true);
    std::vector<std::int64_t> shown;
    std::vector<int> markers;
    // Twelve steps make three passes over the four frames.
    for (int i = 0; i < 12; ++i)
    {
        TheoraVideoFrame* frame = WaitForDueFrame(*clip);
        ASSERT_NE(frame, nullptr) << "step " << i;
        shown.push_back(frame->GetFrameNumber());
        // Taken from the pixels, so a loop that restarted the numbering but not the pictures would
        // be noticed.
        markers.push_back(MarkerFrameNumber(*frame, TheoraOutputMode::Rgb));
        clip->PopFrame();
        clip->Update(1.0f / 30.0f);
        EXPECT_FALSE(clip->IsDone());
    }
    EXPECT_EQ(shown, (std::vector<std::int64_t>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    EXPECT_EQ(markers, (std::vector<int>{0, 1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
    // The clock wraps with the loop instead of adding up the passes.
    EXPECT_LT(clip->GetTimePosition(), clip->GetDuration());
}

TEST(ClipSeek, RewindingToTheStartShowsFrameZeroAgain)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(8)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    PlayFrames(*clip, 5, 1.0f / 30.0f);
    // The unary plus turns each lambda into a plain function pointer; without it the two would
    // have different types and could not share a list. The first rewind starts from mid-clip, the
    // second from a clip already done.
    for (auto rewind : {+[](TheoraVideoClip& c) { c.Seek(0.0f); }, +[](TheoraVideoClip& c) { c.Restart(); }})
    {
        rewind(*clip);
        EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.0f);
        EXPECT_FALSE(clip->IsDone());
        TheoraVideoFrame* frame = WaitForDueFrame(*clip);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetFrameNumber(), 0);
        EXPECT_EQ(MarkerFrameNumber(*frame, TheoraOutputMode::Rgb), 0);
        // Frame 0 was looked at but not popped, so these eight steps begin with it and run to the
        // end of the clip.
        PlayFrames(*clip, 8, 1.0f / 30.0f);
        EXPECT_TRUE(clip->IsDone()) << "a rewound clip plays to its end again";
    }
}

TEST(ClipSeek, SeekingIntoTheMiddleShowsTheFrameDueThen)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(8)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    // The middle of frame 6, away from its boundaries, so float rounding cannot select a
    // neighbour.
    clip->Seek(6.5f / 30.0f);
    TheoraVideoFrame* frame = WaitForDueFrame(*clip);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 6);
    EXPECT_EQ(MarkerFrameNumber(*frame, TheoraOutputMode::Rgb), 6);
}

TEST(ClipSeek, StopHoldsTheClipPausedOnFrameZero)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(8)));
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    PlayFrames(*clip, 4, 1.0f / 30.0f);
    clip->Stop();
    EXPECT_TRUE(clip->IsPaused());
    // Would pass the end of the eight frames if the clock were still running.
    clip->Update(1.0f);
    TheoraVideoFrame* frame = WaitForDueFrame(*clip);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 0);
    clip->Play();
    // Frame 0 was not popped above, so playback resumes with it.
    EXPECT_EQ(PlayFrames(*clip, 3, 1.0f / 30.0f), (std::vector<std::int64_t>{0, 1, 2}));
}

TEST(VideoManager, ClipsDecodeSideBySideAndCanBeDestroyedWhileTheWorkersRun)
{
    // Fewer workers than clips, so the six clips have to share them.
    TheoraVideoManager manager(2);
    EXPECT_EQ(manager.GetNumWorkerThreads(), 2);
    std::vector<TheoraVideoClip*> clips;
    const std::vector<unsigned char> video = MakeVideo(ShortTestCard(30));
    // OpenClip takes the bytes by value, so each clip gets its own copy of the video.
    for (int i = 0; i < 6; ++i)
        clips.push_back(OpenClip(manager, video, TheoraOutputMode::Bgra, 3));
    for (TheoraVideoClip* clip : clips)
        ASSERT_NE(clip, nullptr);
    EXPECT_EQ(manager.GetNumClips(), 6);
    for (int step = 0; step < 10; ++step)
    {
        manager.Update(1.0f / 30.0f);
        // Takes whatever is ready without waiting; which frames arrive depends on the threads, so
        // the test makes no claim about them.
        for (TheoraVideoClip* clip : clips)
            if (clip->GetNextFrame() != nullptr)
                clip->PopFrame();
    }
    // Each video is longer than the ten steps and its queue holds only three frames, so decoding
    // may still be under way when its clip is destroyed.
    for (TheoraVideoClip* clip : clips)
        manager.DestroyVideoClip(clip);
    EXPECT_EQ(manager.GetNumClips(), 0);
}

TEST(VideoManager, CreatedClipsAreReportedToTheLogFunction)
{
    std::vector<std::string> messages;
    TheoraVideoManager manager;
    // The function keeps a reference to messages, which is declared before the manager and so
    // outlives it.
    manager.SetLogFunction([&](const std::string& message) { messages.push_back(message); });
    ASSERT_NE(OpenClip(manager, MakeVideo(ShortTestCard(2))), nullptr);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("32x32"), std::string::npos) << messages[0];
}
} // namespace

namespace
{
TEST(VideoManager, WithoutWorkersTheCallerDecodesWhileWaitingForTheCache)
{
    TheoraVideoManager manager(0);
    EXPECT_EQ(manager.GetNumWorkerThreads(), 0);
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(4)), TheoraOutputMode::Rgb, 2);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    // With no worker, the frames can only come from this call; filling both queue slots counts as
    // a full cache although the video has four frames.
    EXPECT_FLOAT_EQ(clip->WaitForCache(1.0f, 1.0f), 1.0f);
    ASSERT_NE(clip->GetNextFrame(), nullptr);
    EXPECT_EQ(clip->GetNextFrame()->GetFrameNumber(), 0);
}
} // namespace

namespace
{
// Stands in for an audio clock: its time is whatever the sound has played, capped at the clip's float duration.
class PlayedSoundTimer : public platform::video::TheoraTimer
{
  public:
    explicit PlayedSoundTimer(TheoraVideoClip& clip) : m_Clip(clip) {}
    // Sets an absolute time and ignores the step. The cast gives std::min two doubles, as
    // GetDuration returns a float.
    void Update(float) override { SetTime(std::min(m_PlayedSeconds, static_cast<double>(m_Clip.GetDuration()))); }
    // Set directly by the test to pretend that much sound has been heard.
    double m_PlayedSeconds = 0;

  private:
    TheoraVideoClip& m_Clip;
};

TEST(ClipTiming, AnOutsideTimerDecidesWhichFrameIsShownAndWhenTheClipIsDone)
{
    TheoraVideoManager manager;
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(ShortTestCard(7)), TheoraOutputMode::Rgb, 8);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    PlayedSoundTimer timer(*clip);
    clip->SetTimer(&timer);
    EXPECT_EQ(clip->GetTimer(), &timer);
    // All seven frames fit in the queue, so from here on the timer alone decides which one is
    // handed out.
    clip->WaitForCache(1.0f, 5.0f);
    clip->Update(10.0f);
    ASSERT_NE(clip->GetNextFrame(), nullptr);
    EXPECT_EQ(clip->GetNextFrame()->GetFrameNumber(), 0) << "the step is ignored; no sound has played";
    // 4.2 periods lies within frame 4, which runs from 4/30 to 5/30 s.
    timer.m_PlayedSeconds = 4.2 / 30.0;
    clip->Update(0.0f);
    ASSERT_NE(clip->GetNextFrame(), nullptr);
    EXPECT_EQ(clip->GetNextFrame()->GetFrameNumber(), 4);
    EXPECT_FALSE(clip->IsDone());
    // Far past the end, so the timer caps it at the clip's duration of 7/30 s.
    timer.m_PlayedSeconds = 5.0;
    clip->Update(0.0f);
    EXPECT_TRUE(clip->IsDone()) << "a clock held at the float duration still ends the clip";
    // The timer is a local declared after the manager and is destroyed first, so the clip has to
    // let go of it here; it then uses another timer of its own.
    clip->SetTimer(nullptr);
    EXPECT_NE(clip->GetTimer(), &timer);
}
} // namespace
