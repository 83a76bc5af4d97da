/*
 * Points OpenAL Soft at its wave-file backend and turns the file it leaves into float samples and
 * bursts of sound. The set-up works through environment variables and a configuration file, so it
 * must run before the library first starts. Reading walks the file's chunks by hand, taking the
 * format first and the samples after it.
 */
#include "support/WaveWriter.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace qeltest
{
namespace
{
std::string& WaveFolder()
{
    static std::string folder;
    return folder;
}
} // namespace

std::string StartWaveWriter(const std::string& folderPattern)
{
    std::string folder = (std::filesystem::temp_directory_path() / folderPattern).string();
    // mkdtemp replaces the X's inside the string itself, so the folder holds the real name from
    // here on.
    if (!mkdtemp(folder.data()))
        return {};
    // Kept in a static because the exit handler captures nothing; first used before atexit, it is
    // also destroyed only after the handler has run.
    WaveFolder() = folder;
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(WaveFolder(), error);
    });
    const std::string wave = folder + "/out.wav";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // the library looks for them.
    std::ofstream(folder + "/alsoft.conf", std::ios::binary)
        << "[general]\nchannels=stereo\nsample-type=float32\nfrequency=" << kWaveWriterRate
        << "\noutput-limiter=false\ndither=false\n[wave]\nfile=" << wave << "\n";
    setenv("ALSOFT_CONF", (folder + "/alsoft.conf").c_str(), 1);
    // Overwrites a driver chosen earlier, such as a null default.
    setenv("ALSOFT_DRIVERS", "wave", 1);
    return wave;
}

WaveFile ReadWave(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string data = bytes.str();
    WaveFile wave;
    if (data.size() < 12 || data.compare(0, 4, "RIFF") != 0 || data.compare(8, 4, "WAVE") != 0)
        return wave;
    auto u16 = [&data](size_t at) { return static_cast<uint32_t>(static_cast<uint8_t>(data[at])) |
                                           static_cast<uint32_t>(static_cast<uint8_t>(data[at + 1])) << 8; };
    auto u32 = [&u16](size_t at) { return u16(at) | u16(at + 2) << 16; };
    int bits = 0;
    uint32_t format = 0;
    size_t at = 12;
    while (at + 8 <= data.size())
    {
        const std::string id = data.substr(at, 4);
        size_t size = u32(at + 4);
        const size_t body = at + 8;
        if (id == "fmt ")
        {
            format = u16(body);
            wave.channels = static_cast<int>(u16(body + 2));
            wave.rate = static_cast<long>(u32(body + 4));
            bits = static_cast<int>(u16(body + 14));
            // The extensible format keeps its real code in the first two bytes of the subformat
            // field.
            if (format == 0xFFFE)
                format = u16(body + 24);
        }
        else if (id == "data")
        {
            // The writer may leave the size open when it is stopped early.
            if (size == 0 || body + size > data.size())
                size = data.size() - body;
            // Samples are read only if a format chunk came earlier; otherwise bits is still 0 and
            // the result has no samples.
            if (format == 3 && bits == 32)
                for (size_t i = 0; i + 4 <= size; i += 4)
                {
                    float value;
                    std::memcpy(&value, data.data() + body + i, 4);
                    wave.samples.push_back(value);
                }
            else if (format == 1 && bits == 16)
                for (size_t i = 0; i + 2 <= size; i += 2)
                    wave.samples.push_back(static_cast<float>(static_cast<int16_t>(u16(body + i))) / 32768.0f);
            break;
        }
        // Chunks are padded to even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return wave;
}

std::vector<Burst> FindBursts(const WaveFile& wave, std::size_t gapFrames)
{
    std::vector<Burst> bursts;
    std::size_t quiet = gapFrames;
    for (std::size_t frame = 0; frame < wave.Frames(); ++frame)
    {
        if (std::abs(wave.At(frame)) < 1e-3f)
        {
            ++quiet;
            continue;
        }
        // With a gap of 3, loud frames 0, 1 and 4 make one burst of 5 frames; loud frames 0, 1 and
        // 5 make two.
        if (quiet >= gapFrames)
            bursts.push_back(Burst{frame, 0});
        quiet = 0;
        bursts.back().frames = frame + 1 - bursts.back().first;
    }
    return bursts;
}
} // namespace qeltest
