#pragma once
// A decoding worker: takes the clip that most needs frames from the video manager and decodes one frame at a
// time, until stopped.

#include <atomic>
#include <thread>

namespace platform::video
{
class TheoraVideoManager;

class TheoraWorkerThread
{
  public:
    explicit TheoraWorkerThread(TheoraVideoManager& manager);
    ~TheoraWorkerThread();
    TheoraWorkerThread(const TheoraWorkerThread&) = delete;
    TheoraWorkerThread& operator=(const TheoraWorkerThread&) = delete;

    // Asks the thread to end and waits for it.
    void Stop();

  private:
    void Run();

    TheoraVideoManager& m_Manager;
    std::atomic<bool> m_Running{true};
    std::thread m_Thread;
};
} // namespace platform::video
