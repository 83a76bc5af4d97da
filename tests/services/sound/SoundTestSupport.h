/*
 * Gives sound tests their input and their view of playback. Tone makes samples, EncodeOgg turns
 * them into a file in memory, and SoundFixture writes such files and a bank to disk, then starts a
 * manager that loads them. The probes ask OpenAL directly about a source, so they need a current
 * context. Write files and the bank before calling Started, which reads the bank at once.
 */
#pragma once
// Helpers for the sound tests: Ogg Vorbis files made at test time with libvorbisenc, a sound manager over a
// resources folder of the test's own, and waits with a bound.

#include "services/files/FilesFixture.h"
#include "support/SoundRecording.h"

#include "CLog.h"
#include "CResourceManager.h"
#include "CSound.h"
#include "CSoundManager.h"

#include <AL/al.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace qeltest
{
// Interleaved float samples as one Ogg Vorbis file (VBR quality 0.5); `pagePerPacket` gives many small pages.
inline std::string EncodeOgg(const std::vector<float>& samples, int channels, long rate, bool pagePerPacket = false)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // Fails for a rate or channel count the encoder has no mode for; only info exists by then, so
    // only info is cleared.
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.5f) != 0)
    {
        vorbis_info_clear(&info);
        return {};
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1234);

    std::string out;
    auto writePage = [&out](const ogg_page& page) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    };
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing, unlike pageout, empties the stream even when a page is not full, so the audio
    // begins on a fresh page as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        writePage(page);

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    const size_t chunk = 1024;
    size_t done = 0;
    bool ended = false;
    while (!ended)
    {
        // For example, 2500 frames go in as 1024, 1024 and 452, then 0. Writing 0 tells the
        // encoder that the input has ended, and it marks the last packet as the end of the stream.
        const size_t count = std::min(chunk, frames - done);
        if (count == 0)
            vorbis_analysis_wrote(&dsp, 0);
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            done += count;
        }
        // The encoder gathers samples until a block is complete, so one chunk may give no block or
        // several.
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1)
            {
                ogg_stream_packetin(&stream, &packet);
                // Flush closes a page after each packet, while pageout waits for a full one.
                // Pageout also lets out a part-filled page once the last packet is in, so the end
                // is seen in both modes.
                while ((pagePerPacket ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) != 0)
                {
                    writePage(page);
                    if (ogg_page_eos(&page))
                        ended = true;
                }
            }
        }
    }
    // The info goes last because the encoder state refers to it.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// A sine tone, the same in every channel.
inline std::vector<float> Tone(double seconds, long rate, int channels = 1, double frequency = 441.0,
                               double amplitude = 0.5)
{
    // Part frames are cut off: 0.5 s at 44100 Hz gives 22050 frames. At that rate the default 441
    // Hz repeats every 100 frames.
    const size_t frames = static_cast<size_t>(seconds * static_cast<double>(rate));
    std::vector<float> samples(frames * static_cast<size_t>(channels));
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] = static_cast<float>(
                amplitude * std::sin(2.0 * M_PI * frequency * static_cast<double>(i) / static_cast<double>(rate)));
    return samples;
}

inline std::string ToneOgg(double seconds, long rate = 44100, int channels = 1)
{
    return EncodeOgg(Tone(seconds, rate, channels), channels, rate);
}

// Polls every 2 ms until the condition holds or the time is up; answers the condition.
inline bool WaitUntil(const std::function<bool()>& condition, double seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition())
    {
        // The condition is asked once more after the deadline, so a change during the last sleep
        // still counts.
        if (std::chrono::steady_clock::now() > end)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Source 0 stands for no source and answers 0, which equals none of OpenAL's source states.
inline int SourceState(uint32_t source)
{
    ALint state = 0;
    if (source != 0)
        alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// The offset counts from the start of the buffers now on the source, so with queued buffers it
// drops back when played ones are taken off.
inline float SecondsPlayed(uint32_t source)
{
    ALfloat offset = 0.0f;
    alGetSourcef(source, AL_SEC_OFFSET, &offset);
    return offset;
}

inline float SourceGain(uint32_t source)
{
    // A real gain is never negative, so -1 shows that the query failed.
    ALfloat gain = -1.0f;
    alGetSourcef(source, AL_GAIN, &gain);
    return gain;
}

// A sound manager over a resources folder of the test's own. The manager goes before the cache it holds
// resources of.
class SoundFixture
{
  public:
    void File(const std::string& path, const std::string& bytes) { files.Disk(path, bytes); }
    void Bank(const std::string& sounds)
    {
        files.Disk("xml/sounds.xml", "<?xml version=\"1.0\"?>\n<sounds>\n" + sounds + "</sounds>\n");
    }

    QEL::CSoundManager& Manager()
    {
        if (!manager)
        {
            // The manager gets a plain pointer to the cache, so the cache is made first and must
            // outlive it.
            cache = std::make_unique<QEL::CResourceManager>(files.Open(false), log);
            manager = std::make_unique<QEL::CSoundManager>(cache.get());
        }
        return *manager;
    }
    // Init and the bank, as the engine load and the loader thread do.
    QEL::CSoundManager& Started()
    {
        Manager().Init();
        Manager().LoadFromXML("xml/sounds.xml");
        return *manager;
    }
    // Only for names in the loaded bank, since the result of the lookup is dereferenced directly.
    QEL::CSound& Sound(const std::string& name) { return *Manager().FindSound(name); }

    FilesFixture files;
    QEL::CLog log;
    std::unique_ptr<QEL::CResourceManager> cache;
    std::unique_ptr<QEL::CSoundManager> manager;
};

} // namespace qeltest
