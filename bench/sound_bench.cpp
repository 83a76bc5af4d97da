// The sound manager's per-iteration update with a full pool: 16 playing sounds, two of them streamed music,
// on OpenAL Soft's null output; and the cost of refilling one stream buffer.

#include "services/sound/SoundTestSupport.h"

#include "OggMemoryStream.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{
const bool g_NullOutput = setenv("ALSOFT_DRIVERS", "null", 0) == 0;

// A resources folder of its own in a temporary working directory, removed at the end.
class SoundBenchFolder
{
  public:
    SoundBenchFolder()
    {
        char pattern[] = "/tmp/qel-sound-bench-XXXXXX";
        m_Root = mkdtemp(pattern);
        m_Previous = std::filesystem::current_path();
        std::filesystem::current_path(m_Root);
    }
    ~SoundBenchFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_Previous, error);
        std::filesystem::remove_all(m_Root, error);
    }

  private:
    std::filesystem::path m_Root;
    std::filesystem::path m_Previous;
};

void BM_UpdateWithSixteenPlayingSoundsTwoStreamed(benchmark::State& state)
{
    SoundBenchFolder folder;
    qeltest::SoundFixture sound;
    std::string bank;
    // Long effects, so that all fourteen still play while the benchmark runs; two looped stereo tracks.
    sound.File("s/effect.ogg", qeltest::ToneOgg(60.0));
    sound.File("m/track.ogg", qeltest::EncodeOgg(qeltest::Tone(20.0, 44100, 2, 330.0), 2, 44100));
    for (int i = 0; i < 14; ++i)
        bank += "<sound name=\"effect_" + std::to_string(i) + "\" path=\"s/effect.ogg\" group=\"sounds\"/>\n";
    for (int i = 0; i < 2; ++i)
        bank += "<sound name=\"music_" + std::to_string(i) +
                "\" path=\"m/track.ogg\" streamed=\"true\" looped=\"true\" group=\"music\"/>\n";
    sound.Bank(bank);
    QEL::CSoundManager& manager = sound.Started();
    for (int i = 0; i < 14; ++i)
        manager.Play("effect_" + std::to_string(i));
    for (int i = 0; i < 2; ++i)
        manager.Play("music_" + std::to_string(i));

    for (auto _ : state)
        manager.Update();

    int playing = 0;
    for (int i = 0; i < 14; ++i)
        playing += manager.IsPlaying("effect_" + std::to_string(i));
    for (int i = 0; i < 2; ++i)
        playing += manager.IsPlaying("music_" + std::to_string(i));
    state.counters["playing"] = playing;
    manager.Shutdown();
}
BENCHMARK(BM_UpdateWithSixteenPlayingSoundsTwoStreamed)->MinTime(3.0)->Unit(benchmark::kMicrosecond);

// The work of one refill: 128000 bytes of stereo PCM decoded from a looped track.
void BM_DecodeOneStreamBuffer(benchmark::State& state)
{
    const std::string bytes = qeltest::EncodeOgg(qeltest::Tone(20.0, 44100, 2, 330.0), 2, 44100);
    QEL::OggMemoryStream memory{bytes.data(), static_cast<int64_t>(bytes.size()), 0};
    OggVorbis_File decoder{};
    if (ov_open_callbacks(&memory, &decoder, nullptr, 0, QEL::OggMemoryCallbacks()) != 0)
    {
        state.SkipWithError("the track did not open");
        return;
    }
    std::vector<char> buffer(QEL::CSound::kStreamBufferBytes);
    for (auto _ : state)
        benchmark::DoNotOptimize(QEL::DecodePcm(decoder, buffer.data(), buffer.size(), true));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(buffer.size()));
    ov_clear(&decoder);
}
BENCHMARK(BM_DecodeOneStreamBuffer)->Unit(benchmark::kMicrosecond);
} // namespace
