#pragma once
// One sound of the bank: an Ogg Vorbis file decoded whole into one OpenAL buffer, or streamed through a queue
// of ten buffers that the main loop refills. It borrows a source from the manager's pool while it plays.
// Every public operation takes the manager's lock, so the music playlist may drive sounds directly.

#include "OggMemoryStream.h"

#include <cstdint>
#include <string>
#include <vector>

namespace QEL
{
class COGGResource;
class CSoundManager;

class CSound
{
  public:
    static constexpr int kStreamBufferCount = 10;
    static constexpr size_t kStreamBufferBytes = 128000;

    explicit CSound(CSoundManager& manager);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // False when the path does not end in "ogg" or the data is not a usable Ogg Vorbis stream; the sound then
    // never plays. Called before the sound is shared with other threads.
    bool Load(const std::string& path, bool looped, bool streamed, float volume);
    // Starts the sound (a static one again from its start); a stream that is playing only takes the new gain.
    // Nothing happens when the sound is not ready or every pool source is in use.
    void Play();
    // Stops the sound and gives its source back; a stream forgets its buffers and rewinds.
    void Stop();
    // Refills a stream's processed buffers; gives back the source of a sound that has stopped by itself.
    void UpdateStream();

    std::string GetGroup() const;
    void SetGroup(const std::string& group);
    // Stores the group's volume and applies volume x group volume to the source at once.
    void SetGroupVolume(float groupVolume);

    // True while the sound's source is playing or paused.
    bool IsPlaying() const;
    bool IsReady() const;
    bool IsLooped() const;
    bool IsStreamed() const;
    bool IsPaused() const;
    float GetVolume() const;
    float GetGroupVolume() const;
    uint32_t GetSource() const;
    std::vector<uint32_t> GetStreamBuffers() const;

  private:
    friend class CSoundManager;

    bool LoadOgg(const std::string& path, bool streamed);
    bool CheckChannels(const std::string& path);
    // Decodes a static sound from its start to its end into its one buffer.
    void DecodeWhole();
    // Decodes into the buffer and hands what was decoded to OpenAL.
    PcmDecodeResult FillBuffer(uint32_t buffer, size_t bytes);
    void StartStream();
    void RefillStream();
    void ApplyGain();
    int SourceState() const;
    // The focus watcher's and the window's pause: only sounds that are playing are held.
    void Pause();
    void Resume();

    CSoundManager& m_Manager;
    bool m_Looped = false;
    std::vector<uint32_t> m_StreamBuffers;
    uint32_t m_Source = 0;
    uint32_t m_Buffer = 0;
    int m_Format = 0;
    long m_Frequency = 0;
    bool m_Streamed = false;
    bool m_Ready = false;
    bool m_Playing = false;
    bool m_Paused = false;
    std::string m_Group;
    float m_Volume = 1.0f;
    float m_GroupVolume = 1.0f;
    COGGResource* m_Resource = nullptr;
    OggMemoryStream m_Memory;
    OggVorbis_File m_Decoder{};
    bool m_DecoderOpen = false;
    // A stream that is not looped has decoded its last sample; it ends once its source has stopped.
    bool m_StreamEnded = false;
    std::vector<char> m_Scratch;
};
} // namespace QEL
