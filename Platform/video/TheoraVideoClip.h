#pragma once
// One playing video: its decoder, its frame queue, its clock and its sound hook. Made and destroyed by the video
// manager, decoded by the manager's workers, played on the main thread.
//
// Frames are shown by the clock: a frame is due from its start time (frame number / frame rate) until the next
// one's. The main thread calls Update with each time step, takes the due frame with GetNextFrame and pops it
// once shown.

#include "video/OggTheoraDecoder.h"
#include "video/TheoraAudioInterface.h"
#include "video/TheoraDataSource.h"
#include "video/TheoraFrameQueue.h"
#include "video/TheoraOutputMode.h"
#include "video/TheoraTimer.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::video
{
class TheoraVideoManager;

class TheoraVideoClip
{
  public:
    ~TheoraVideoClip();
    TheoraVideoClip(const TheoraVideoClip&) = delete;
    TheoraVideoClip& operator=(const TheoraVideoClip&) = delete;

    // Size of the frames handed out (half the picture's width for the packed-alpha modes).
    int GetWidth() const;
    int GetHeight() const;
    // Bytes from one frame row to the next.
    int GetStride() const;
    int GetBytesPerPixel() const;
    TheoraOutputMode GetOutputMode() const;
    float GetDuration() const;
    std::int64_t GetDurationNanoseconds() const;
    float GetFPS() const;
    int GetNumFrames() const;
    // The clock's time in seconds.
    float GetTimePosition() const;

    // Advances the clock, restarts a looping clip at its end and drops the frames a later due frame replaces.
    void Update(float timeStep);
    // Hands sound the worker left pending to the audio interface; call after Update.
    void DecodedAudioCheck();
    // The due frame (front of the queue, its start time reached), or null.
    TheoraVideoFrame* GetNextFrame();
    void PopFrame();
    TheoraFrameQueue& GetFrameQueue();
    // Waits until the given fraction of the queue is decoded, the stream has ended or maxWait seconds have
    // passed; answers the fraction reached.
    float WaitForCache(float desiredFraction = 0.5f, float maxWait = 1.0f);

    void Play();
    void Pause();
    bool IsPaused() const;
    // Pauses and rewinds to the first frame.
    void Stop();
    void Restart();
    // Moves video and sound to a time in seconds; the next frame out is the one due then.
    void Seek(float time);
    bool GetAutoRestart() const;
    void SetAutoRestart(bool autoRestart);
    // Set by the decoder when it has read the whole stream.
    bool IsEndOfFile() const;
    void SetEndOfFile(bool endOfFile);
    // The stream has been decoded to its end and the clock has reached the duration (never for a looping clip).
    bool IsDone() const;

    int GetNumDisplayedFrames() const;
    int GetNumDroppedFrames() const;
    int GetNumReadyFrames() const;

    // The clock the clip plays by: its own unless an audio output has put itself in (null restores the own one).
    // Play, Pause, Stop and Seek belong on the clip rather than on this timer: they lock against the worker's
    // calls into the audio output, and a seek rewinds the decoding with the clock.
    TheoraTimer* GetTimer();
    void SetTimer(TheoraTimer* timer);
    TheoraAudioInterface* GetAudioInterface() const;
    bool HasAudio() const;
    int GetAudioChannels() const;
    int GetAudioFrequency() const;

    // Worker side: decodes one frame into the queue; false when the queue is full or the stream has ended.
    bool DecodeNextFrame();
    bool NeedsDecoding() const;

  private:
    friend class TheoraVideoManager;
    TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraDataSource> source, TheoraOutputMode mode,
                    int queueSize);
    bool Open(TheoraAudioInterfaceFactory* audioFactory, std::string& error);
    std::int64_t FrameStartNanoseconds(std::int64_t frameNumber) const;
    std::int64_t FrameNumberAt(std::int64_t nanoseconds) const;
    void KeepAudio(std::vector<float>& decoded);
    void DeliverPendingAudio();
    void RewindTo(std::int64_t nanoseconds);

    TheoraVideoManager& m_Manager;
    std::unique_ptr<TheoraDataSource> m_Source;
    TheoraOutputMode m_OutputMode;
    int m_QueueSize;
    OggTheoraDecoder m_Decoder;
    std::unique_ptr<TheoraFrameQueue> m_FrameQueue;
    TheoraTimer m_OwnTimer;
    TheoraTimer* m_Timer = &m_OwnTimer;
    std::unique_ptr<TheoraAudioInterface> m_AudioInterface;

    // Held by the worker while it decodes and by a rewind; the audio lock guards every call into the audio
    // interface (samples and timer alike); the pending lock guards the samples not yet handed over.
    std::mutex m_DecodeMutex;
    std::mutex m_AudioMutex;
    std::mutex m_PendingAudioMutex;
    std::vector<float> m_PendingAudio;
    std::vector<float> m_DecodedAudio;
    std::int64_t m_AudioSamplesToSkip = 0;
    std::int64_t m_SkipFramesBefore = 0;

    int m_Width = 0;
    int m_Height = 0;
    std::int64_t m_DurationNanoseconds = 0;
    std::atomic<bool> m_EndOfFile{false};
    std::atomic<bool> m_AutoRestart{false};
    int m_DisplayedFrames = 0;
    int m_DroppedFrames = 0;
};
} // namespace platform::video
