// Stopping the decoding workers at any moment of their loop: each stop must end its worker, whether the worker
// is starting, waking for work, decoding or about to sleep.
#include "VideoTestSupport.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <random>
#include <thread>

namespace
{
using platform::video::TheoraOutputMode;
using platform::video::TheoraVideoClip;
using platform::video::TheoraVideoManager;
using videotest::MakeVideo;
using videotest::OpenClip;

// Busy for about that long: a sleep is far too coarse to place a stop inside a worker's loop.
void Spin(std::chrono::nanoseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
    }
}

// Rounds of starting workers, waking them and stopping them after a different short delay each time, so that the
// stops fall all over the workers' loop; with a clip to decode in some rounds, also while they decode.
void StartAndStopAtVariedMoments(int rounds, std::atomic<int>& roundsDone)
{
    TheoraVideoManager manager(0);
    TheoraVideoClip* clip = OpenClip(manager, MakeVideo(videotest::ShortTestCard(60)), TheoraOutputMode::Rgb, 4);
    ASSERT_NE(clip, nullptr) << manager.GetLastError();
    std::mt19937 random(50);
    std::uniform_int_distribution<int> delayNanoseconds(0, 40000);
    for (int round = 0; round < rounds; ++round)
    {
        manager.SetNumWorkerThreads(1 + round % 3);
        if (round % 5 == 0)
        {
            // Frames shown make room in the queue: the workers decode again.
            clip->Update(1.0f / 30.0f);
            while (clip->GetNextFrame() != nullptr)
                clip->PopFrame();
        }
        manager.NotifyWork();
        Spin(std::chrono::nanoseconds(delayNanoseconds(random)));
        manager.SetNumWorkerThreads(0);
        ++roundsDone;
    }
    manager.DestroyVideoClip(clip);
}

TEST(VideoWorkerStop, AStopAtAnyMomentOfTheWorkersLoopEndsThem)
{
    // A worker that misses its stop is never joined: the rounds run aside (and are left running then), so that the
    // test fails rather than hangs once a round takes far longer than any should.
    auto roundsDone = std::make_shared<std::atomic<int>>(0);
    std::packaged_task<void()> task([roundsDone] { StartAndStopAtVariedMoments(3000, *roundsDone); });
    std::future<void> finished = task.get_future();
    std::thread rounds(std::move(task));
    int roundsSeen = -1;
    while (finished.wait_for(std::chrono::seconds(10)) != std::future_status::ready)
    {
        if (*roundsDone == roundsSeen)
        {
            rounds.detach();
            FAIL() << "a worker did not end after its stop in round " << roundsSeen;
        }
        roundsSeen = *roundsDone;
    }
    rounds.join();
    finished.get();
}
} // namespace
