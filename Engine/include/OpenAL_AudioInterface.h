#pragma once
// A video's sound through OpenAL, and the clock its pictures follow: the decoded samples are queued on a source
// borrowed from the sound manager's pool in buffers of a tenth of a second, and the clip's time is what OpenAL
// has actually played. Without a free source, or for a track it cannot play, the video plays silent on an
// ordinary clock.

#include "video/TheoraAudioInterface.h"
#include "video/TheoraTimer.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>

namespace QEL
{
class CSoundManager;

class OpenAL_AudioInterface : public platform::video::TheoraAudioInterface, public platform::video::TheoraTimer
{
  public:
    // The tracks it plays: mono or stereo, from the lowest rate speech is recorded at to the highest that sound
    // hardware plays. A damaged header gives any other number, which would size the staging buffer.
    static constexpr int kMinFrequency = 8000;
    static constexpr int kMaxFrequency = 192000;
    static bool IsPlayableTrack(int channelCount, int frequency);

    // Borrows a source from the pool and becomes the clip's timer; a track that is not playable borrows none.
    OpenAL_AudioInterface(CSoundManager& sounds, platform::video::TheoraVideoClip* owner, int channelCount,
                          int frequency);
    // Stops the source, frees its queue and gives it back to the pool.
    ~OpenAL_AudioInterface() override;
    OpenAL_AudioInterface(const OpenAL_AudioInterface&) = delete;
    OpenAL_AudioInterface& operator=(const OpenAL_AudioInterface&) = delete;

    // Decoding worker: stages the samples as 16-bit and queues every full tenth of a second.
    void InsertData(float* samples, int sampleCount) override;

    // Main thread: collects the finished buffers and sets the clip time from what has been played.
    void Update(float timeStep) override;
    void Pause() override;
    void Play() override;
    // Drops everything queued and staged; the clock and the counters restart at the seek time.
    void Seek(double time) override;

    // The pooled source, 0 when none was free.
    uint32_t GetSource() const;
    // Buffers handed to OpenAL and not yet collected.
    int GetQueuedBufferCount() const;
    int GetStagedCount() const;
    int GetFramesQueued() const;
    int GetFramesPlayed() const;
    // Samples (all channels) in each buffer queued: a whole number of frames, a tenth of a second.
    int GetSamplesPerBuffer() const;

    // A decoded sample as queued: clamped to [-1, 1], scaled by 32767 and truncated.
    static int16_t ToSample16(float sample);

  private:
    struct QueuedBuffer
    {
        uint32_t buffer;
        int frames;
    };

    void QueueStagedSamples();
    void ReviveStoppedSource();
    // Takes every buffer the source has finished off the queue; answers how many.
    int CollectProcessedBuffers();
    void DropQueuedBuffers();
    bool IsSourcePlaying() const;

    CSoundManager& m_Sounds;
    int m_StagingCapacity;
    int m_StagedCount = 0;
    std::unique_ptr<int16_t[]> m_Staging;
    float m_QueuePosition = 0.0f;
    std::deque<QueuedBuffer> m_QueuedBuffers;
    uint32_t m_Source = 0;
    int m_FramesQueued = 0;
    int m_FramesPlayed = 0;
    // The worker's samples and the main thread's clock both reach the queue and the counters.
    mutable std::mutex m_Mutex;
};
} // namespace QEL
