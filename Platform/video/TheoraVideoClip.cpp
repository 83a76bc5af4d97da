/*
 * Decodes a stream ahead into a bounded frame queue and plays it back by a clock that the clip or
 * an audio output keeps. DecodeNextFrame, run by a worker or by WaitForCache, fills queue slots
 * with converted pictures and gathers sound in a pending list; the main thread drops late frames
 * in Update and pops shown ones. Open must succeed first, since it creates the queue. Where locks
 * nest, the order is decode, audio, pending, and none of them is recursive.
 */
#include "video/TheoraVideoClip.h"

#include "video/TheoraVideoManager.h"
#include "video/YuvToRgb.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace platform::video
{
namespace
{
constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;
// An audio clock reports the clip's end through a float duration; allow for its rounding.
constexpr std::int64_t EndTolerance = 1'000'000;
// Larger pictures are taken for damaged headers rather than allocated.
constexpr int MaximumPictureSide = 8192;
} // namespace

// A queue size below 1 is raised to 1. The source is not read until Open.
TheoraVideoClip::TheoraVideoClip(TheoraVideoManager& manager, std::unique_ptr<TheoraDataSource> source,
                                 TheoraOutputMode mode, int queueSize)
    : m_Manager(manager), m_Source(std::move(source)), m_OutputMode(mode), m_QueueSize(std::max(1, queueSize))
{
}

TheoraVideoClip::~TheoraVideoClip()
{
    // An audio interface may have put itself in as the clock, so the pointer returns to the own
    // timer before that object goes.
    m_Timer = &m_OwnTimer;
    m_AudioInterface.reset();
}

bool TheoraVideoClip::Open(TheoraAudioInterfaceFactory* audioFactory, std::string& error)
{
    if (!m_Decoder.Open(*m_Source, error))
        return false;
    const int pictureWidth = m_Decoder.GetPictureWidth();
    const int pictureHeight = m_Decoder.GetPictureHeight();
    if (pictureWidth > MaximumPictureSide || pictureHeight > MaximumPictureSide)
    {
        error = "the picture size is out of range";
        return false;
    }
    // The halving drops an odd column: 641 pixels give 320, and a picture 1 pixel wide gives 0,
    // which is refused below.
    m_Width = IsPackedAlpha(m_OutputMode) ? pictureWidth / 2 : pictureWidth;
    m_Height = pictureHeight;
    if (m_Width == 0)
    {
        error = "the picture is too narrow to carry alpha";
        return false;
    }
    // The duration is the start of the frame just past the last one: 250 frames at 25/1 give
    // 10,000,000,000 ns.
    m_DurationNanoseconds = FrameStartNanoseconds(m_Decoder.GetFrameCount());
    m_FrameQueue = std::make_unique<TheoraFrameQueue>(m_QueueSize, m_Width, m_Height, GetBytesPerPixel());
    // The clip passes itself to the factory, so this comes after its size, duration and queue are
    // set. The clip owns the returned object; without one, DecodeNextFrame asks the decoder for no
    // sound.
    if (m_Decoder.HasAudio() && audioFactory != nullptr)
        m_AudioInterface.reset(
            audioFactory->CreateInstance(this, m_Decoder.GetAudioChannels(), m_Decoder.GetAudioRate()));
    return true;
}

std::int64_t TheoraVideoClip::FrameStartNanoseconds(std::int64_t frameNumber) const
{
    // The product can outgrow 64 bits: at 30000/1001, frame 10,000,000 reaches about 1.0e19 before
    // the division. The division cuts the fraction, so frame 1 starts at 33,366,666 ns.
    const __int128 scaled = static_cast<__int128>(frameNumber) * m_Decoder.GetFpsDenominator() * NanosecondsPerSecond;
    return static_cast<std::int64_t>(scaled / m_Decoder.GetFpsNumerator());
}

std::int64_t TheoraVideoClip::FrameNumberAt(std::int64_t nanoseconds) const
{
    // The inverse of FrameStartNanoseconds, rounded down to the frame showing at that time: at
    // 25/1, 100,000,000 ns is 2.5 frames in and gives frame 2.
    const __int128 scaled = static_cast<__int128>(nanoseconds) * m_Decoder.GetFpsNumerator();
    return static_cast<std::int64_t>(scaled / (static_cast<__int128>(m_Decoder.GetFpsDenominator()) * NanosecondsPerSecond));
}

int TheoraVideoClip::GetWidth() const { return m_Width; }

int TheoraVideoClip::GetHeight() const { return m_Height; }

int TheoraVideoClip::GetStride() const { return m_Width * GetBytesPerPixel(); }

int TheoraVideoClip::GetBytesPerPixel() const { return platform::video::GetBytesPerPixel(m_OutputMode); }

TheoraOutputMode TheoraVideoClip::GetOutputMode() const { return m_OutputMode; }

float TheoraVideoClip::GetDuration() const { return static_cast<float>(static_cast<double>(m_DurationNanoseconds) / 1e9); }

std::int64_t TheoraVideoClip::GetDurationNanoseconds() const { return m_DurationNanoseconds; }

float TheoraVideoClip::GetFPS() const
{
    return static_cast<float>(static_cast<double>(m_Decoder.GetFpsNumerator()) / m_Decoder.GetFpsDenominator());
}

int TheoraVideoClip::GetNumFrames() const { return static_cast<int>(m_Decoder.GetFrameCount()); }

float TheoraVideoClip::GetTimePosition() const { return static_cast<float>(m_Timer->GetTime()); }

void TheoraVideoClip::Update(float timeStep)
{
    {
        // The clock may be the audio interface, which a worker could be feeding right now. The
        // scope must close before Restart, because RewindTo takes the same lock again.
        std::lock_guard audioLock(m_AudioMutex);
        m_Timer->Update(timeStep);
    }
    const std::int64_t now = m_Timer->GetTimeNanoseconds();
    // Waiting for the end flag as well keeps a clock that has run ahead from cutting off frames
    // not yet decoded. With the tolerance, a 10 s clip restarts from 9.999 s on.
    if (m_AutoRestart && m_EndOfFile && now >= m_DurationNanoseconds - EndTolerance)
    {
        Restart();
        return;
    }
    bool dropped = false;
    // The front frame goes only when the one behind it is due too: with starts at 0, 40 and 80 ms
    // and the clock at 50 ms, the first is dropped and the second stays. A lone frame is kept
    // however late it is.
    for (TheoraVideoFrame* next = m_FrameQueue->GetSecondAvailableFrame();
         next != nullptr && next->GetStartNanoseconds() <= now; next = m_FrameQueue->GetSecondAvailableFrame())
    {
        m_FrameQueue->Pop();
        ++m_DroppedFrames;
        dropped = true;
    }
    if (dropped)
        m_Manager.NotifyWork();
}

void TheoraVideoClip::DecodedAudioCheck()
{
    if (!m_AudioInterface)
        return;
    // Held from the swap through InsertData, so that a worker cannot slip a later batch in ahead
    // of this one. The pending lock covers just the swap, leaving KeepAudio free to run during the
    // insertion.
    std::lock_guard audioLock(m_AudioMutex);
    std::vector<float> samples;
    {
        std::lock_guard pendingLock(m_PendingAudioMutex);
        samples.swap(m_PendingAudio);
    }
    if (!samples.empty())
        m_AudioInterface->InsertData(samples.data(), static_cast<int>(samples.size()));
}

TheoraVideoFrame* TheoraVideoClip::GetNextFrame()
{
    // The frame stays in the queue, so repeated calls give the same one until PopFrame, a drop in
    // Update or a rewind; the pointer should not be used after that.
    TheoraVideoFrame* frame = m_FrameQueue->GetFirstAvailableFrame();
    if (frame == nullptr || frame->GetStartNanoseconds() > m_Timer->GetTimeNanoseconds())
        return nullptr;
    return frame;
}

void TheoraVideoClip::PopFrame()
{
    // With nothing ready, neither the queue nor the count of shown frames changes. Otherwise the
    // freed slot is work for a sleeping worker, hence the notification.
    if (m_FrameQueue->GetFirstAvailableFrame() == nullptr)
        return;
    m_FrameQueue->Pop();
    ++m_DisplayedFrames;
    m_Manager.NotifyWork();
}

TheoraFrameQueue& TheoraVideoClip::GetFrameQueue() { return *m_FrameQueue; }

float TheoraVideoClip::WaitForCache(float desiredFraction, float maxWait)
{
    const int size = m_FrameQueue->GetSize();
    // At least one frame is wanted, even for a fraction of 0, and at most a full queue: of 8
    // frames, 0.5 asks for 4 and 0.3 for 3.
    const int wanted = std::clamp(static_cast<int>(std::ceil(desiredFraction * size)), 1, size);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<float>(std::max(0.0f, maxWait));
    while (m_FrameQueue->GetReadyCount() < wanted && !m_EndOfFile && std::chrono::steady_clock::now() < deadline)
    {
        // Without workers nobody else fills the queue, so this thread decodes one frame a pass and
        // checks the end and the deadline in between.
        if (m_Manager.GetNumWorkerThreads() == 0)
        {
            DecodeNextFrame();
            continue;
        }
        m_Manager.NotifyWork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return static_cast<float>(m_FrameQueue->GetReadyCount()) / static_cast<float>(size);
}

void TheoraVideoClip::Play()
{
    std::lock_guard audioLock(m_AudioMutex);
    m_Timer->Play();
}

void TheoraVideoClip::Pause()
{
    std::lock_guard audioLock(m_AudioMutex);
    m_Timer->Pause();
}

bool TheoraVideoClip::IsPaused() const { return m_Timer->IsPaused(); }

void TheoraVideoClip::Stop()
{
    // Both calls take the audio lock themselves; holding it across them would deadlock.
    Pause();
    RewindTo(0);
}

void TheoraVideoClip::Restart() { RewindTo(0); }

void TheoraVideoClip::Seek(float time)
{
    // Times outside the clip are clamped. Seeking a 250-frame clip at 25/1 to its end gives frame
    // number 250, so every frame is skipped and decoding runs straight to the end flag.
    const std::int64_t target = std::clamp<std::int64_t>(SecondsToNanoseconds(time), 0, m_DurationNanoseconds);
    RewindTo(target);
}

// Decoding restarts from the first page and skips to the target: the videos are short, and a rewind this way
// is exact for sound and pictures alike.
void TheoraVideoClip::RewindTo(std::int64_t nanoseconds)
{
    // Waits out a decode in progress, so that no frame or sound from before the rewind can arrive
    // after the queue and the pending list are cleared.
    std::lock_guard decodeLock(m_DecodeMutex);
    m_Decoder.Rewind();
    m_SkipFramesBefore = FrameNumberAt(nanoseconds);
    {
        std::lock_guard pendingLock(m_PendingAudioMutex);
        m_PendingAudio.clear();
        // The skip counts single samples across channels: 1.5 s of stereo at 48,000 Hz is 72,000
        // sample frames, so 144,000 samples. Multiplying by the channels last keeps the cut on a
        // whole sample frame.
        const __int128 frames = static_cast<__int128>(nanoseconds) * GetAudioFrequency() / NanosecondsPerSecond;
        m_AudioSamplesToSkip = static_cast<std::int64_t>(frames) * GetAudioChannels();
    }
    // From here a worker may pick the clip again, but it waits at the decode lock until the clock
    // has moved too.
    m_EndOfFile = false;
    m_FrameQueue->Clear();
    {
        std::lock_guard audioLock(m_AudioMutex);
        m_Timer->Seek(static_cast<double>(nanoseconds) / 1e9);
    }
    // Wakes workers that found the queue full or the stream ended. This takes the manager's clip
    // mutex under the decode lock, so code holding that mutex must never wait for a decode lock.
    m_Manager.NotifyWork();
}

bool TheoraVideoClip::GetAutoRestart() const { return m_AutoRestart; }

void TheoraVideoClip::SetAutoRestart(bool autoRestart) { m_AutoRestart = autoRestart; }

bool TheoraVideoClip::IsEndOfFile() const { return m_EndOfFile; }

void TheoraVideoClip::SetEndOfFile(bool endOfFile)
{
    m_EndOfFile = endOfFile;
    m_Manager.NotifyWork();
}

bool TheoraVideoClip::IsDone() const
{
    return !m_AutoRestart && m_EndOfFile && m_Timer->GetTimeNanoseconds() >= m_DurationNanoseconds - EndTolerance;
}

int TheoraVideoClip::GetNumDisplayedFrames() const { return m_DisplayedFrames; }

int TheoraVideoClip::GetNumDroppedFrames() const { return m_DroppedFrames; }

int TheoraVideoClip::GetNumReadyFrames() const { return m_FrameQueue->GetReadyCount(); }

TheoraTimer* TheoraVideoClip::GetTimer() { return m_Timer; }

// The clip does not own the timer and carries no time or pause state over from the previous one.
void TheoraVideoClip::SetTimer(TheoraTimer* timer) { m_Timer = timer != nullptr ? timer : &m_OwnTimer; }

TheoraAudioInterface* TheoraVideoClip::GetAudioInterface() const { return m_AudioInterface.get(); }

bool TheoraVideoClip::HasAudio() const { return m_Decoder.HasAudio(); }

int TheoraVideoClip::GetAudioChannels() const { return m_Decoder.GetAudioChannels(); }

int TheoraVideoClip::GetAudioFrequency() const { return m_Decoder.GetAudioRate(); }

// The manager asks this under its clip mutex, so it takes none of the clip's own locks. The answer
// may be stale by the time of the decode, which checks both conditions again.
bool TheoraVideoClip::NeedsDecoding() const { return !m_EndOfFile && !m_FrameQueue->IsFull(); }

void TheoraVideoClip::KeepAudio(std::vector<float>& decoded)
{
    std::lock_guard pendingLock(m_PendingAudioMutex);
    // Cuts the sound before a seek target, over several batches if needed: with 144,000 samples to
    // skip, a batch of 100,000 is dropped whole and 44,000 remain for the next.
    const std::int64_t skipped = std::min<std::int64_t>(m_AudioSamplesToSkip, static_cast<std::int64_t>(decoded.size()));
    m_AudioSamplesToSkip -= skipped;
    m_PendingAudio.insert(m_PendingAudio.end(), decoded.begin() + skipped, decoded.end());
    decoded.clear();
}

// The worker never waits for the main thread: what it cannot hand over now waits for the next decode or for
// DecodedAudioCheck.
void TheoraVideoClip::DeliverPendingAudio()
{
    if (!m_AudioInterface)
        return;
    std::unique_lock audioLock(m_AudioMutex, std::try_to_lock);
    if (!audioLock.owns_lock())
        return;
    std::vector<float> samples;
    {
        std::lock_guard pendingLock(m_PendingAudioMutex);
        samples.swap(m_PendingAudio);
    }
    if (!samples.empty())
        m_AudioInterface->InsertData(samples.data(), static_cast<int>(samples.size()));
}

bool TheoraVideoClip::DecodeNextFrame()
{
    std::lock_guard decodeLock(m_DecodeMutex);
    if (m_EndOfFile)
        return false;
    // The slot is secured before decoding: with a full queue the decoder does not advance, and no
    // picture is lost.
    TheoraVideoFrame* frame = m_FrameQueue->RequestEmptyFrame();
    if (frame == nullptr)
        return false;
    const bool decodeAudio = m_AudioInterface != nullptr;
    for (;;)
    {
        YuvPicture picture;
        std::int64_t frameNumber = 0;
        const bool decoded = m_Decoder.DecodeNextFrame(picture, frameNumber, decodeAudio, m_DecodedAudio);
        // Runs before the result is tested, so sound read on the way to the stream's end or past
        // skipped frames is still counted and kept.
        KeepAudio(m_DecodedAudio);
        if (!decoded)
        {
            m_EndOfFile = true;
            DeliverPendingAudio();
            return false;
        }
        // Skipped pictures must still be decoded, because Theora's later frames build on earlier
        // ones; only the conversion is saved.
        if (frameNumber < m_SkipFramesBefore)
            continue;
        ConvertYuvToRgb(picture, m_OutputMode, frame->GetBuffer(), frame->GetStride());
        // The end is computed as the next frame's start, so the spans meet without gaps despite
        // the rounding. Pixels and timing are complete before the commit.
        frame->SetTiming(frameNumber, FrameStartNanoseconds(frameNumber), FrameStartNanoseconds(frameNumber + 1));
        m_FrameQueue->CommitFrame(frame);
        // The scan counted the frames: the end is known as soon as the last one is queued, not one decode later.
        if (frameNumber + 1 >= m_Decoder.GetFrameCount())
        {
            if (decodeAudio)
            {
                // Sound may run on past the last picture. Once the end flag is set no further
                // decode would fetch it, so the rest is read first.
                m_Decoder.DecodeRemainingAudio(m_DecodedAudio);
                KeepAudio(m_DecodedAudio);
            }
            m_EndOfFile = true;
        }
        DeliverPendingAudio();
        return true;
    }
}
} // namespace platform::video
