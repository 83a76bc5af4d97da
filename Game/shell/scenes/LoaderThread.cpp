/*
 * Runs lists of loading steps on detached threads that the program's end can cut short. Start
 * counts a thread in, Run alternates pauses and steps, and the thread counts itself out when it
 * leaves. One mutex guards the shared state for short moments; a second is held through a step's
 * work, which gives StopAndWait something to wait on.
 */
#include "LoaderThread.h"

#include "EngineMutex.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace
{
struct LoaderState
{
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    bool stopped = false;
    // Held for the whole of a step's work, so that the end of the program can wait for it.
    std::mutex stepInProgress;
    LoaderThread::Pause pause;
};

// Never destroyed: a detached thread may still be pausing while the process runs its exit handlers.
LoaderState& State()
{
    static LoaderState* state = new LoaderState;
    return *state;
}

void Sleep(int milliseconds)
{
    LoaderState& state = State();
    LoaderThread::Pause pause;
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        // Copied out, so that the pause runs without the mutex; otherwise IsStopped and
        // StopAndWait would block for its whole length.
        pause = state.pause;
    }
    if (pause)
        pause(milliseconds);
    else if (milliseconds > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void RunStep(const LoaderStep& step, std::atomic<float>& progress)
{
    std::lock_guard<std::mutex> inProgress(State().stepInProgress);
    // Checked again under the step lock: the program's end may have come during the pause.
    if (LoaderThread::IsStopped())
        return;
    if (step.progress != LoaderStep::kNoProgress)
        progress.store(step.progress);
    if (!step.holdsEngineLock)
    {
        if (step.work)
            step.work();
        return;
    }
    // Taken after the step lock. A caller of StopAndWait must therefore not hold the engine lock:
    // the step would wait for the caller and the caller for the step.
    std::lock_guard<std::mutex> engine(g_EngineMutex);
    if (step.work)
        step.work();
}

void Run(std::vector<LoaderStep> steps, std::shared_ptr<std::atomic<float>> progress)
{
    for (const LoaderStep& step : steps)
    {
        Sleep(step.pauseMilliseconds);
        if (LoaderThread::IsStopped())
            break;
        RunStep(step, *progress);
    }
    LoaderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    // A stopped thread leaves its loop by break and gets here too, so WaitUntilIdle wakes in both
    // cases.
    --state.running;
    state.changed.notify_all();
}
} // namespace

void LoaderThread::Start(std::vector<LoaderStep> steps, std::shared_ptr<std::atomic<float>> progress)
{
    LoaderState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        if (state.stopped)
            return;
        // Counted before the thread exists, so that a WaitUntilIdle right after Start does not
        // find zero.
        ++state.running;
    }
    std::thread(Run, std::move(steps), std::move(progress)).detach();
}

void LoaderThread::StopAndWait()
{
    LoaderState& state = State();
    {
        std::lock_guard<std::mutex> lock(state.mutex);
        state.stopped = true;
    }
    // The flag is already set, so a step that gets this lock later sees it and does no work.
    std::lock_guard<std::mutex> waitForStep(state.stepInProgress);
}

void LoaderThread::WaitUntilIdle()
{
    LoaderState& state = State();
    std::unique_lock<std::mutex> lock(state.mutex);
    state.changed.wait(lock, [&] { return state.running == 0; });
}

bool LoaderThread::IsRunning()
{
    LoaderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.running > 0;
}

bool LoaderThread::IsStopped()
{
    LoaderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    return state.stopped;
}

void LoaderThread::SetPause(Pause pause)
{
    LoaderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.pause = std::move(pause);
}

void LoaderThread::Reset()
{
    // Must come before the flag is cleared, or a thread still in its pause would carry on with its
    // old steps.
    WaitUntilIdle();
    LoaderState& state = State();
    std::lock_guard<std::mutex> lock(state.mutex);
    state.stopped = false;
}
