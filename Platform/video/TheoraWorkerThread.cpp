#include "video/TheoraWorkerThread.h"

#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoManager.h"

namespace platform::video
{
TheoraWorkerThread::TheoraWorkerThread(TheoraVideoManager& manager) : m_Manager(manager), m_Thread([this] { Run(); })
{
}

TheoraWorkerThread::~TheoraWorkerThread() { Stop(); }

void TheoraWorkerThread::Stop()
{
    m_Running = false;
    m_Manager.NotifyWork();
    if (m_Thread.joinable())
        m_Thread.join();
}

void TheoraWorkerThread::Run()
{
    while (m_Running)
    {
        std::uint64_t workSeen = 0;
        TheoraVideoClip* clip = m_Manager.RequestWork(workSeen);
        if (clip == nullptr)
        {
            // A stop may already have come since the loop's check, and counted as the change looked for.
            m_Manager.WaitForWork(workSeen, m_Running);
            continue;
        }
        clip->DecodeNextFrame();
        m_Manager.ReleaseWork(clip);
    }
}
} // namespace platform::video
