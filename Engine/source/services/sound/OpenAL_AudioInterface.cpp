/*
 * Plays a video's sound track through one pooled OpenAL source and acts as the clip's timer, so
 * that the pictures follow the sound. InsertData stages samples as 16-bit values and queues them
 * in buffers of a tenth of a second. Update takes off the played buffers and derives the clip's
 * time from their frames plus the position in the remaining queue. Without a source, samples are
 * dropped and the base timer counts alone. The private queue helpers take no lock and rely on the
 * caller holding m_Mutex.
 */
#include "OpenAL_AudioInterface.h"

#include "CSoundManager.h"

#include "video/TheoraVideoClip.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace QEL
{
// Staging has room for two seconds of interleaved samples: 44100 Hz in stereo gives 44100 * 2 * 2
// = 176400. m_Staging is sized from m_StagingCapacity, so that member has to be declared first.
OpenAL_AudioInterface::OpenAL_AudioInterface(CSoundManager& sounds, platform::video::TheoraVideoClip* owner,
                                             int channelCount, int frequency)
    : TheoraAudioInterface(owner, channelCount, frequency), m_Sounds(sounds),
      m_StagingCapacity(IsPlayableTrack(channelCount, frequency) ? frequency * channelCount * 2 : 0),
      m_Staging(std::make_unique<int16_t[]>(static_cast<std::size_t>(m_StagingCapacity)))
{
    // The pool may have no free source. m_Source then stays zero, which the other methods take as
    // having no sound output.
    SoundSource* record = IsPlayableTrack(channelCount, frequency) ? m_Sounds.GetFreeSource() : nullptr;
    if (record != nullptr)
    {
        m_Source = record->source;
        // A pooled source may still hold the last sound's buffer.
        alSourceStop(m_Source);
        alSourcei(m_Source, AL_BUFFER, 0);
        alSourcef(m_Source, AL_PITCH, 1.0f);
        alSourcef(m_Source, AL_GAIN, 1.0f);
        alSourcei(m_Source, AL_LOOPING, AL_FALSE);
    }
    if (owner != nullptr)
        owner->SetTimer(this);
}

OpenAL_AudioInterface::~OpenAL_AudioInterface()
{
    std::lock_guard lock(m_Mutex);
    if (m_Source == 0)
        return;
    // The buffers come off before the source returns to the pool, where another sound may take it
    // at once.
    DropQueuedBuffers();
    alSourcei(m_Source, AL_BUFFER, 0);
    m_Sounds.ReleaseSource(m_Source);
}

bool OpenAL_AudioInterface::IsPlayableTrack(int channelCount, int frequency)
{
    return channelCount >= 1 && channelCount <= 2 && frequency >= kMinFrequency && frequency <= kMaxFrequency;
}

int16_t OpenAL_AudioInterface::ToSample16(float sample)
{
    // NaN would pass through the clamp, and converting it to an integer is undefined, so it
    // becomes silence.
    if (std::isnan(sample))
        return 0;
    return static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

int OpenAL_AudioInterface::GetSamplesPerBuffer() const
{
    // 44100 Hz in stereo gives 4410 * 2 = 8820 samples. As a multiple of the channel count, a full
    // buffer never splits a frame.
    return std::max(1, m_Frequency / 10) * std::max(1, m_NumChannels);
}

void OpenAL_AudioInterface::InsertData(float* samples, int sampleCount)
{
    std::lock_guard lock(m_Mutex);
    if (m_Source == 0)
        return;
    const int perBuffer = GetSamplesPerBuffer();
    for (int i = 0; i < sampleCount; ++i)
    {
        if (m_StagedCount >= m_StagingCapacity)
            break;
        m_Staging[static_cast<std::size_t>(m_StagedCount++)] = ToSample16(samples[i]);
        if (m_StagedCount == perBuffer)
            QueueStagedSamples();
    }
}

void OpenAL_AudioInterface::QueueStagedSamples()
{
    if (m_StagedCount == 0)
        return;
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR)
    {
        // The samples are dropped because the count must start again: InsertData queues only when
        // it equals the buffer size exactly, and would not match once past it.
        m_StagedCount = 0;
        return;
    }
    ReviveStoppedSource();
    const ALenum format = m_NumChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    alBufferData(buffer, format, m_Staging.get(), static_cast<ALsizei>(m_StagedCount * sizeof(int16_t)),
                 m_Frequency);
    alSourceQueueBuffers(m_Source, 1, &buffer);
    // Counted in frames, since time is frames divided by frequency: 8820 stereo samples are 4410
    // frames.
    const int frames = m_StagedCount / m_NumChannels;
    m_QueuedBuffers.push_back({buffer, frames});
    m_FramesQueued += frames;
    // alBufferData has copied the samples, so the array can be refilled at once.
    m_StagedCount = 0;
    // A held video's sound waits for Play.
    if (!IsPaused() && !IsSourcePlaying())
        alSourcePlay(m_Source);
}

// A stopped source counts every buffer on it as played, even one queued after it stopped: it is emptied and
// rewound first, so that new sound waits on it as not yet played.
void OpenAL_AudioInterface::ReviveStoppedSource()
{
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    if (state != AL_STOPPED)
        return;
    CollectProcessedBuffers();
    // The collected frames are now in m_FramesPlayed; keeping the old position would count them
    // twice.
    m_QueuePosition = 0.0f;
    alSourceRewind(m_Source);
}

int OpenAL_AudioInterface::CollectProcessedBuffers()
{
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    int collected = 0;
    // m_QueuedBuffers mirrors the source's own queue, oldest first, so its front is the next
    // buffer OpenAL gives back. A buffer must be unqueued before it can be deleted.
    for (; collected < processed && !m_QueuedBuffers.empty(); ++collected)
    {
        QueuedBuffer front = m_QueuedBuffers.front();
        m_QueuedBuffers.pop_front();
        alSourceUnqueueBuffers(m_Source, 1, &front.buffer);
        alDeleteBuffers(1, &front.buffer);
        m_FramesPlayed += front.frames;
    }
    return collected;
}

void OpenAL_AudioInterface::DropQueuedBuffers()
{
    // Stopping a playing source marks its buffers as processed, and only processed buffers can be
    // unqueued. Their frames are not added to m_FramesPlayed; Seek sets that counter itself.
    alSourceStop(m_Source);
    for (QueuedBuffer& record : m_QueuedBuffers)
    {
        alSourceUnqueueBuffers(m_Source, 1, &record.buffer);
        alDeleteBuffers(1, &record.buffer);
    }
    m_QueuedBuffers.clear();
    alSourceRewind(m_Source);
}

bool OpenAL_AudioInterface::IsSourcePlaying() const
{
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void OpenAL_AudioInterface::Update(float timeStep)
{
    std::lock_guard lock(m_Mutex);
    if (m_Source == 0)
    {
        TheoraTimer::Update(timeStep);
        return;
    }
    const bool decodedToEnd = m_Clip != nullptr && m_Clip->IsEndOfFile();
    // The last samples of the track never fill a whole buffer.
    if (decodedToEnd && !IsPaused())
        QueueStagedSamples();
    // AL_SEC_OFFSET counts from the first buffer still queued, so it is read again whenever
    // buffers leave. In between, the position grows by the frame time.
    if (CollectProcessedBuffers() > 0)
        alGetSourcef(m_Source, AL_SEC_OFFSET, &m_QueuePosition);
    if (IsSourcePlaying())
        m_QueuePosition += timeStep;
    else if (decodedToEnd && !IsPaused() && m_QueuedBuffers.empty())
        // The sound has ended before the pictures: they run on by the frame time.
        m_QueuePosition += timeStep;

    // Two played buffers of 4410 frames at 44100 Hz make 0.2 s; with a queue position of 0.03 s
    // the time is 0.23 s.
    double time = static_cast<double>(m_FramesPlayed) / m_Frequency + m_QueuePosition;
    if (m_Clip != nullptr)
        time = std::min(time, static_cast<double>(m_Clip->GetDuration()));
    SetTime(time);
}

void OpenAL_AudioInterface::Pause()
{
    std::lock_guard lock(m_Mutex);
    if (m_Source != 0)
        alSourcePause(m_Source);
    TheoraTimer::Pause();
}

void OpenAL_AudioInterface::Play()
{
    std::lock_guard lock(m_Mutex);
    TheoraTimer::Play();
    if (m_Source == 0)
        return;
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    // A paused source goes on from where it was held, with its queue untouched.
    if (state == AL_PAUSED)
    {
        alSourcePlay(m_Source);
        return;
    }
    if (state == AL_PLAYING)
        return;
    // Playing a stopped source would replay the buffers it has finished: take them off first.
    if (CollectProcessedBuffers() > 0)
        alGetSourcef(m_Source, AL_SEC_OFFSET, &m_QueuePosition);
    if (!m_QueuedBuffers.empty())
        alSourcePlay(m_Source);
}

void OpenAL_AudioInterface::Seek(double time)
{
    std::lock_guard lock(m_Mutex);
    TheoraTimer::Seek(time);
    if (m_Source == 0)
        return;
    DropQueuedBuffers();
    // Samples staged before the seek belong to the old position and must not be played at the new
    // one.
    m_StagedCount = 0;
    m_QueuePosition = 0.0f;
    // Both counters start at the sought time, so Update goes on from there: 2.5 s at 44100 Hz is
    // 110250 frames.
    m_FramesQueued = static_cast<int>(m_Frequency * time);
    m_FramesPlayed = m_FramesQueued;
}

uint32_t OpenAL_AudioInterface::GetSource() const { return m_Source; }

int OpenAL_AudioInterface::GetQueuedBufferCount() const
{
    std::lock_guard lock(m_Mutex);
    return static_cast<int>(m_QueuedBuffers.size());
}

int OpenAL_AudioInterface::GetStagedCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_StagedCount;
}

int OpenAL_AudioInterface::GetFramesQueued() const
{
    std::lock_guard lock(m_Mutex);
    return m_FramesQueued;
}

int OpenAL_AudioInterface::GetFramesPlayed() const
{
    std::lock_guard lock(m_Mutex);
    return m_FramesPlayed;
}
} // namespace QEL
