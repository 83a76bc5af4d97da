#pragma once
// Owns the clips and the decoding workers; makes clips from data sources and gives each clip with a sound track
// an audio interface from the factory it was handed.

#include "video/TheoraAudioInterface.h"
#include "video/TheoraDataSource.h"
#include "video/TheoraOutputMode.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::video
{
class TheoraVideoClip;
class TheoraWorkerThread;

class TheoraVideoManager
{
  public:
    using LogFunction = std::function<void(const std::string&)>;

    // With no worker threads, clips decode only on the caller's thread (WaitForCache, DecodeNextFrame).
    explicit TheoraVideoManager(int workerThreadCount = 1);
    // Stops the workers, then destroys every clip left.
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // Where the library's messages go; without one they are dropped.
    void SetLogFunction(LogFunction logFunction);
    void SetAudioInterfaceFactory(std::unique_ptr<TheoraAudioInterfaceFactory> factory);
    TheoraAudioInterfaceFactory* GetAudioInterfaceFactory() const;

    // A clip reading the whole source, or null when the source is not a whole Ogg Theora video (the reason is
    // then in GetLastError). frameQueueSize is the number of frames decoded ahead.
    TheoraVideoClip* CreateVideoClip(std::unique_ptr<TheoraDataSource> source,
                                     TheoraOutputMode outputMode = TheoraOutputMode::Rgb, int frameQueueSize = 8);
    void DestroyVideoClip(TheoraVideoClip* clip);
    const std::string& GetLastError() const;
    int GetNumClips() const;

    // Updates every clip by the frame time.
    void Update(float timeStep);

    int GetNumWorkerThreads() const;
    void SetNumWorkerThreads(int count);

    // Worker side. RequestWork answers the clip to decode next, or null with the work count it looked at;
    // WaitForWork then sleeps until work changes from that count (a clip made, a frame shown or dropped, a rewind,
    // the end reached) or the worker's running flag is off, so an idle worker costs nothing. The flag is read
    // under the lock that the stop's notification takes: a stop that comes at any moment ends the wait.
    TheoraVideoClip* RequestWork(std::uint64_t& workSeen);
    void ReleaseWork(TheoraVideoClip* clip);
    void WaitForWork(std::uint64_t workSeen, const std::atomic<bool>& running);
    void NotifyWork();

  private:
    void Log(const std::string& message) const;
    void StopWorkers();

    struct ClipEntry
    {
        TheoraVideoClip* clip;
        bool beingDecoded;
    };

    LogFunction m_LogFunction;
    std::unique_ptr<TheoraAudioInterfaceFactory> m_AudioFactory;
    std::string m_LastError;
    mutable std::mutex m_ClipsMutex;
    std::condition_variable m_WorkChanged;
    // Counts the changes of work, under the clips' mutex: a change between a worker's look and its wait is not lost.
    std::uint64_t m_WorkChanges = 0;
    std::vector<ClipEntry> m_Clips;
    std::vector<std::unique_ptr<TheoraWorkerThread>> m_Workers;
};
} // namespace platform::video
