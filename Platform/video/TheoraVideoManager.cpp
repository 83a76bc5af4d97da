/*
 * Owns the clips and shares their decoding among worker threads. A worker asks for a clip, decodes
 * one frame and releases it, or sleeps until the change count moves. One mutex guards the clip
 * list, the beingDecoded marks and that count. One condition variable serves both idle workers and
 * a destruction waiting for a decode to finish.
 */
#include "video/TheoraVideoManager.h"

#include "video/TheoraVideoClip.h"
#include "video/TheoraWorkerThread.h"

#include <algorithm>

namespace platform::video
{
TheoraVideoManager::TheoraVideoManager(int workerThreadCount) { SetNumWorkerThreads(workerThreadCount); }

TheoraVideoManager::~TheoraVideoManager()
{
    // Workers use plain clip pointers while decoding, so they must be joined before any clip is
    // deleted.
    StopWorkers();
    for (const ClipEntry& entry : m_Clips)
        delete entry.clip;
}

void TheoraVideoManager::SetLogFunction(LogFunction logFunction) { m_LogFunction = std::move(logFunction); }

void TheoraVideoManager::Log(const std::string& message) const
{
    if (m_LogFunction)
        m_LogFunction(message);
}

void TheoraVideoManager::SetAudioInterfaceFactory(std::unique_ptr<TheoraAudioInterfaceFactory> factory)
{
    m_AudioFactory = std::move(factory);
}

TheoraAudioInterfaceFactory* TheoraVideoManager::GetAudioInterfaceFactory() const { return m_AudioFactory.get(); }

TheoraVideoClip* TheoraVideoManager::CreateVideoClip(std::unique_ptr<TheoraDataSource> source,
                                                     TheoraOutputMode outputMode, int frameQueueSize)
{
    if (!source)
    {
        m_LastError = "no data source";
        return nullptr;
    }
    const std::string description = source->GetDescription();
    // The constructor is private and open to this class as a friend, which std::make_unique could
    // not use.
    std::unique_ptr<TheoraVideoClip> clip(new TheoraVideoClip(*this, std::move(source), outputMode, frameQueueSize));
    std::string error;
    if (!clip->Open(m_AudioFactory.get(), error))
    {
        m_LastError = error;
        Log("Cannot open video '" + description + "': " + error);
        return nullptr;
    }
    m_LastError.clear();
    Log("Opened video '" + description + "': " + std::to_string(clip->GetWidth()) + "x" +
        std::to_string(clip->GetHeight()) + ", " + std::to_string(clip->GetNumFrames()) + " frames");
    {
        // The clip is listed only after Open has succeeded, so no worker meets one without a frame
        // queue. From here the list keeps it until it is destroyed.
        std::lock_guard lock(m_ClipsMutex);
        m_Clips.push_back({clip.get(), false});
    }
    NotifyWork();
    return clip.release();
}

void TheoraVideoManager::DestroyVideoClip(TheoraVideoClip* clip)
{
    std::unique_lock lock(m_ClipsMutex);
    auto isClip = [clip](const ClipEntry& entry) { return entry.clip == clip; };
    // Null, or a clip already destroyed, is not in the list and is ignored.
    if (std::find_if(m_Clips.begin(), m_Clips.end(), isClip) == m_Clips.end())
        return;
    // Waiting releases the mutex and the list may change meanwhile, so the entry is searched for
    // anew each time instead of keeping an iterator.
    m_WorkChanged.wait(lock, [&] { return !std::find_if(m_Clips.begin(), m_Clips.end(), isClip)->beingDecoded; });
    m_Clips.erase(std::find_if(m_Clips.begin(), m_Clips.end(), isClip));
    lock.unlock();
    delete clip;
}

const std::string& TheoraVideoManager::GetLastError() const { return m_LastError; }

int TheoraVideoManager::GetNumClips() const
{
    std::lock_guard lock(m_ClipsMutex);
    return static_cast<int>(m_Clips.size());
}

void TheoraVideoManager::Update(float timeStep)
{
    // Works on a copy, because a clip's Update may call NotifyWork, which locks the same mutex and
    // would deadlock.
    std::vector<TheoraVideoClip*> clips;
    {
        std::lock_guard lock(m_ClipsMutex);
        for (const ClipEntry& entry : m_Clips)
            clips.push_back(entry.clip);
    }
    for (TheoraVideoClip* clip : clips)
    {
        clip->Update(timeStep);
        clip->DecodedAudioCheck();
    }
}

int TheoraVideoManager::GetNumWorkerThreads() const { return static_cast<int>(m_Workers.size()); }

void TheoraVideoManager::SetNumWorkerThreads(int count)
{
    // The workers are joined and made anew even if the count stays the same; zero or less leaves
    // none.
    StopWorkers();
    for (int i = 0; i < count; ++i)
        m_Workers.push_back(std::make_unique<TheoraWorkerThread>(*this));
}

void TheoraVideoManager::StopWorkers()
{
    for (auto& worker : m_Workers)
        worker->Stop();
    m_Workers.clear();
}

// The clip with the fewest frames ready is decoded first, so that no clip starves while another fills up.
TheoraVideoClip* TheoraVideoManager::RequestWork(std::uint64_t& workSeen)
{
    std::lock_guard lock(m_ClipsMutex);
    workSeen = m_WorkChanges;
    ClipEntry* chosen = nullptr;
    int chosenReady = 0;
    for (ClipEntry& entry : m_Clips)
    {
        if (entry.beingDecoded || !entry.clip->NeedsDecoding())
            continue;
        // Ties go to the earlier entry: with 5, 2 and 2 frames ready, the second clip is chosen.
        const int ready = entry.clip->GetNumReadyFrames();
        if (chosen == nullptr || ready < chosenReady)
        {
            chosen = &entry;
            chosenReady = ready;
        }
    }
    if (chosen == nullptr)
        return nullptr;
    // The mark keeps other workers off this clip and holds back its destruction until ReleaseWork.
    chosen->beingDecoded = true;
    return chosen->clip;
}

void TheoraVideoManager::ReleaseWork(TheoraVideoClip* clip)
{
    {
        std::lock_guard lock(m_ClipsMutex);
        for (ClipEntry& entry : m_Clips)
            if (entry.clip == clip)
                entry.beingDecoded = false;
        // Idle workers passed over this clip while it was marked; the new count makes them look
        // again, as it may still need frames.
        ++m_WorkChanges;
    }
    // All waiters are woken, since a single wake-up could go to a worker instead of the waiting
    // DestroyVideoClip.
    m_WorkChanged.notify_all();
}

void TheoraVideoManager::WaitForWork(std::uint64_t workSeen, const std::atomic<bool>& running)
{
    std::unique_lock lock(m_ClipsMutex);
    m_WorkChanged.wait(lock, [&] { return m_WorkChanges != workSeen || !running; });
}

void TheoraVideoManager::NotifyWork()
{
    {
        std::lock_guard lock(m_ClipsMutex);
        ++m_WorkChanges;
    }
    m_WorkChanged.notify_all();
}
} // namespace platform::video
