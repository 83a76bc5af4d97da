#pragma once
// The preloader's second thread: it runs the loading steps one after the other, each after its pause, storing
// each step's progress for the main thread to show and holding the engine's lock around the steps that make
// widgets or fill the sound bank. It shares nothing with the scene that started it but the progress value, so
// the scene may go at any time; and the program, before it ends, waits for the step in progress and lets no
// further step begin.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

struct LoaderStep
{
    static constexpr float kNoProgress = -1.0f;

    int pauseMilliseconds = 0;
    // Stored before the lock is taken, so the bar moves toward it while the step waits; kNoProgress: none.
    float progress = kNoProgress;
    bool holdsEngineLock = true;
    std::function<void()> work;
};

class LoaderThread
{
  public:
    using Pause = std::function<void(int milliseconds)>;

    // Starts a detached thread running the steps in order. The progress value is shared with the caller.
    static void Start(std::vector<LoaderStep> steps, std::shared_ptr<std::atomic<float>> progress);

    // The program's end: no step begins any more, and this returns once the step in progress (if any) has
    // finished. Later starts run nothing.
    static void StopAndWait();
    // Waits until every thread started so far has ended (or was stopped).
    static void WaitUntilIdle();
    // True while a started thread has not ended.
    static bool IsRunning();
    // True from StopAndWait until Reset.
    static bool IsStopped();

    // The pause before a step; a real sleep unless replaced (tests run the steps without waiting).
    static void SetPause(Pause pause);
    // Lets threads run again after StopAndWait (a new application in the same process).
    static void Reset();
};
