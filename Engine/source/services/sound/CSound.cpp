/*
 * Plays one OGG sound through OpenAL, either decoded whole into one buffer at load time or
 * streamed through a few small buffers. Play borrows a source from the manager; Stop, or
 * UpdateStream once the sound has ended, returns it. A streamed sound keeps its decoder open and
 * needs regular UpdateStream calls to refill its queue. The manager's mutex guards the playing
 * state and is recursive, since locked methods call one another.
 */
#include "CSound.h"

#include "COGGResource.h"
#include "CResourceManager.h"
#include "CSoundManager.h"
#include "ConsoleOutput.h"

#include <AL/al.h>

#include <algorithm>
#include <limits>
#include <mutex>

namespace QEL
{
namespace
{
bool EndsWithOgg(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot + 1, std::string::npos, "ogg") == 0;
}
} // namespace

CSound::CSound(CSoundManager& manager) : m_Manager(manager) {}

// Stop comes first because OpenAL does not delete a buffer still attached to a source. The
// resource is released last, as the decoder reads from its bytes.
CSound::~CSound()
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    Stop();
    if (m_Buffer != 0)
        alDeleteBuffers(1, &m_Buffer);
    m_Buffer = 0;
    m_Ready = false;
    if (m_DecoderOpen)
        ov_clear(&m_Decoder);
    m_DecoderOpen = false;
    if (m_Resource)
        m_Resource->Release();
    m_Resource = nullptr;
}

// Runs before the sound joins the bank, so no other thread can reach it yet and decoding holds no lock.
bool CSound::Load(const std::string& path, bool looped, bool streamed, float volume)
{
    m_Looped = looped;
    m_Streamed = streamed;
    m_Volume = volume;
    if (!EndsWithOgg(path))
        return false;
    return LoadOgg(path, streamed);
}

bool CSound::LoadOgg(const std::string& path, bool streamed)
{
    CResourceManager* resources = m_Manager.GetResourceManager();
    IResource* resource = resources ? resources->GetResource(path) : nullptr;
    if (!resource)
        return false;
    // The manager also returns a resource for a file it could not read, so missing data has to be
    // checked here.
    if (!resource->GetData() || resource->GetSize() <= 0)
    {
        resources->NoteDamaged(path);
        resource->Release();
        return false;
    }
    // From here the sound owns the reference. The failures below leave it to the destructor.
    m_Resource = static_cast<COGGResource*>(resource);
    // The decoder keeps the address of m_Memory, so the sound must not move in memory while the
    // decoder is open.
    m_Memory = OggMemoryStream{m_Resource->GetData(), m_Resource->GetSize(), 0};
    if (ov_open_callbacks(&m_Memory, &m_Decoder, nullptr, 0, OggMemoryCallbacks()) != 0)
    {
        ConsoleLog("Error: this is not OGG file! " + path);
        resources->NoteDamaged(path);
        return false;
    }
    m_DecoderOpen = true;
    if (!CheckChannels(path))
    {
        resources->NoteDamaged(path);
        return false;
    }
    const vorbis_info* info = ov_info(&m_Decoder, -1);
    m_Frequency = info->rate;
    m_Format = info->channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    // Without a device there is no buffer to fill, yet the sound still counts as ready.
    if (!streamed && m_Manager.HasDevice())
    {
        alGenBuffers(1, &m_Buffer);
        DecodeWhole();
        // The static sound keeps only its PCM in OpenAL; decoding memory (the scratch PCM and the decoder's
        // tables, a hundred kilobytes a sound) is not needed again.
        std::vector<char>().swap(m_Scratch);
        ov_clear(&m_Decoder);
        m_DecoderOpen = false;
    }
    m_Ready = true;
    return true;
}

// Only mono and stereo map onto the 16-bit formats; every link of a chained file must fit.
bool CSound::CheckChannels(const std::string& path)
{
    const long links = ov_streams(&m_Decoder);
    for (long link = 0; link < links; ++link)
    {
        const vorbis_info* info = ov_info(&m_Decoder, static_cast<int>(link));
        if (info && info->channels > 2)
        {
            ConsoleLog("Error: only mono and stereo sounds can play, this one has " + std::to_string(info->channels) +
                       " channels! " + path);
            return false;
        }
    }
    return true;
}

// The length that the stream states comes from its last page, which a damaged file may get wrong by any amount:
// only what the data really decodes to is kept, and no more than the stated length, nor more than a first piece,
// is set aside up front. Later pieces double, so that a long sound takes few rounds and a damaged one little memory.
void CSound::DecodeWhole()
{
    // A frame is one 16-bit sample for each channel. The limit is the largest whole number of
    // frames that fits ALsizei: for stereo 2147483644 bytes.
    const size_t frameBytes = m_Format == AL_FORMAT_MONO16 ? 2 : 4;
    const size_t limit = std::numeric_limits<ALsizei>::max() / frameBytes * frameBytes;
    constexpr size_t kFirstPiece = size_t(256) << 10;
    constexpr size_t kLargestPiece = size_t(16) << 20;
    const ogg_int64_t samples = ov_pcm_total(&m_Decoder, -1);
    size_t piece = kFirstPiece;
    // A first piece of 262144 bytes holds 65536 stereo frames. A stated 10000 frames therefore
    // sets aside only 40000 bytes.
    if (samples > 0 && static_cast<uint64_t>(samples) < kFirstPiece / frameBytes)
        piece = std::max<size_t>(static_cast<size_t>(samples) * frameBytes, frameBytes);
    m_Scratch.clear();
    while (m_Scratch.size() < limit)
    {
        const size_t start = m_Scratch.size();
        m_Scratch.resize(start + std::min(piece, limit - start));
        const PcmDecodeResult result = DecodePcm(m_Decoder, m_Scratch.data() + start, m_Scratch.size() - start, false);
        // Cuts off what the decoder did not fill, so the next piece follows on without a gap.
        m_Scratch.resize(start + result.bytes);
        if (result.ended || result.failed || result.bytes == 0)
            break;
        piece = std::min(piece * 2, kLargestPiece);
    }
    if (!m_Scratch.empty())
        alBufferData(m_Buffer, m_Format, m_Scratch.data(), static_cast<ALsizei>(m_Scratch.size()),
                     static_cast<ALsizei>(m_Frequency));
}

// The looping argument makes the decoder start over at the end, for streamed sounds only. Fewer
// bytes than asked may arrive; with none the buffer is left as it was, and callers must not queue
// it.
PcmDecodeResult CSound::FillBuffer(uint32_t buffer, size_t bytes)
{
    m_Scratch.resize(bytes);
    const PcmDecodeResult result = DecodePcm(m_Decoder, m_Scratch.data(), bytes, m_Streamed && m_Looped);
    if (result.bytes > 0)
        alBufferData(buffer, m_Format, m_Scratch.data(), static_cast<ALsizei>(result.bytes),
                     static_cast<ALsizei>(m_Frequency));
    return result;
}

// Does nothing when the sound is not ready or no source is free. A source still held from an
// earlier Play is used again, so a paused static sound carries on where it was.
void CSound::Play()
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    if (!m_Ready)
        return;
    if (m_Source == 0)
    {
        SoundSource* record = m_Manager.GetFreeSource();
        if (!record)
            return;
        m_Source = record->source;
        alSourcef(m_Source, AL_PITCH, 1.0f);
        if (m_Streamed)
            StartStream();
        else
        {
            alSourcei(m_Source, AL_LOOPING, m_Looped ? AL_TRUE : AL_FALSE);
            alSourcei(m_Source, AL_BUFFER, static_cast<ALint>(m_Buffer));
        }
    }
    ApplyGain();
    if (m_Streamed)
    {
        // A stream that is already playing is left alone, whereas alSourcePlay starts a playing
        // static sound again from its beginning.
        if (SourceState() == AL_PLAYING)
            return;
        alSourceStop(m_Source);
        alSourceRewind(m_Source);
    }
    alSourcePlay(m_Source);
    m_Playing = true;
    m_Paused = false;
}

void CSound::StartStream()
{
    // Source looping would repeat the queued buffers and never mark them processed. Looped streams
    // are handled in FillBuffer.
    alSourcei(m_Source, AL_LOOPING, AL_FALSE);
    m_StreamEnded = false;
    for (int i = 0; i < kStreamBufferCount; ++i)
    {
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        m_StreamBuffers.push_back(buffer);
        m_Buffer = buffer;
        // A short sound may end before the last buffer. The remaining ones are still created, but
        // stay off the queue.
        if (m_StreamEnded)
            continue;
        const PcmDecodeResult result = FillBuffer(buffer, kStreamBufferBytes);
        if (result.bytes > 0)
            alSourceQueueBuffers(m_Source, 1, &buffer);
        m_StreamEnded = result.ended || result.failed;
    }
}

// Returns the source and sets a stream back to its beginning for the next Play. A static sound
// keeps its buffer.
void CSound::Stop()
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    if (m_Streamed && m_Source != 0)
    {
        // Stopping marks the queued buffers as processed; only then can they be unqueued, and only
        // unqueued buffers can be deleted.
        alSourceStop(m_Source);
        ALint queued = 0;
        alGetSourcei(m_Source, AL_BUFFERS_QUEUED, &queued);
        for (ALint i = 0; i < queued; ++i)
        {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_Source, 1, &buffer);
        }
        if (!m_StreamBuffers.empty())
            alDeleteBuffers(static_cast<ALsizei>(m_StreamBuffers.size()), m_StreamBuffers.data());
        m_StreamBuffers.clear();
        m_Buffer = 0;
        m_StreamEnded = false;
        if (m_DecoderOpen)
            ov_time_seek(&m_Decoder, 0.0);
    }
    if (m_Source != 0)
    {
        alSourceStop(m_Source);
        // Detached before the source goes back, so that its next user does not inherit this
        // buffer.
        alSourcei(m_Source, AL_BUFFER, 0);
        m_Manager.ReleaseSource(m_Source);
        m_Source = 0;
    }
    m_Playing = false;
    m_Paused = false;
}

// Has to be called regularly while the sound plays: it refills a stream and gives back the source
// of a static sound that has ended.
void CSound::UpdateStream()
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    if (!m_Ready || m_Source == 0)
        return;
    if (m_Streamed)
    {
        RefillStream();
        return;
    }
    // A paused sound keeps its source: only one that has stopped by itself is finished.
    const int state = SourceState();
    if (state == AL_STOPPED || state == AL_INITIAL)
    {
        alSourcei(m_Source, AL_BUFFER, 0);
        m_Manager.ReleaseSource(m_Source);
        m_Source = 0;
        m_Playing = false;
    }
}

// Swaps played buffers for newly decoded ones, with the mutex held by the caller. After the last
// sample, buffers are only taken off, so the queue runs empty and the source stops.
void CSound::RefillStream()
{
    ALint processed = 0;
    alGetSourcei(m_Source, AL_BUFFERS_PROCESSED, &processed);
    for (ALint i = 0; i < processed; ++i)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(m_Source, 1, &buffer);
        m_Buffer = buffer;
        if (m_StreamEnded)
            continue;
        const PcmDecodeResult result = FillBuffer(buffer, kStreamBufferBytes);
        if (result.bytes > 0)
            alSourceQueueBuffers(m_Source, 1, &buffer);
        m_StreamEnded = result.ended || result.failed;
    }
    // Only a stream that has stopped after its last sample is over; a paused one keeps its place.
    if (m_StreamEnded && SourceState() == AL_STOPPED)
        Stop();
}

// A volume of 0.5 in a group at 0.5 plays at 0.25. Without a source nothing is set; the next Play
// applies the gain.
void CSound::ApplyGain()
{
    if (m_Source != 0)
        alSourcef(m_Source, AL_GAIN, m_Volume * m_GroupVolume);
}

// Without a source it returns 0, which equals none of OpenAL's state values, so the callers'
// comparisons simply fail.
int CSound::SourceState() const
{
    if (m_Source == 0)
        return 0;
    ALint state = 0;
    alGetSourcei(m_Source, AL_SOURCE_STATE, &state);
    return state;
}

// Only a sound that is really playing is paused, so m_Paused is not set for one that has stopped.
void CSound::Pause()
{
    if (SourceState() != AL_PLAYING)
        return;
    alSourcePause(m_Source);
    m_Paused = true;
}

void CSound::Resume()
{
    if (!m_Paused)
        return;
    m_Paused = false;
    if (m_Source != 0)
        alSourcePlay(m_Source);
}

// Returns a copy, since a reference could be read after the lock is gone.
std::string CSound::GetGroup() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_Group;
}

void CSound::SetGroup(const std::string& group)
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    m_Group = group;
}

void CSound::SetGroupVolume(float groupVolume)
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    m_GroupVolume = groupVolume;
    ApplyGain();
}

// A paused sound counts as playing here; IsPaused tells the two apart.
bool CSound::IsPlaying() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    const int state = SourceState();
    return state == AL_PLAYING || state == AL_PAUSED;
}

bool CSound::IsReady() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_Ready;
}

bool CSound::IsLooped() const { return m_Looped; }
bool CSound::IsStreamed() const { return m_Streamed; }

bool CSound::IsPaused() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_Paused;
}

float CSound::GetVolume() const { return m_Volume; }

float CSound::GetGroupVolume() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_GroupVolume;
}

uint32_t CSound::GetSource() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_Source;
}

// A copy made under the lock, because Stop empties the list.
std::vector<uint32_t> CSound::GetStreamBuffers() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Manager.GetMutex());
    return m_StreamBuffers;
}
} // namespace QEL
