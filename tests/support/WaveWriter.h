#pragma once
// OpenAL Soft's wave writer as a test's sound card: every device the test program opens writes its mix to one
// file, which is read back and measured in samples.

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

namespace qeltest
{
// The rate the writer is set to mix at.
constexpr long kWaveWriterRate = 44100;

// Sets OpenAL Soft, before it first starts, to write every device to a wave file in a new temporary folder
// (named from `folderPattern`, ending in XXXXXX) that is removed at exit; answers the file's path, empty if the
// folder could not be made. The file is complete once the device is closed.
std::string StartWaveWriter(const std::string& folderPattern);

struct WaveFile
{
    int channels = 0;
    long rate = 0;
    std::vector<float> samples;

    // One channel's level over a span of frames.
    double Rms(size_t firstFrame, size_t frameCount, int channel = 0) const
    {
        double sum = 0.0;
        for (size_t i = firstFrame; i < firstFrame + frameCount; ++i)
        {
            const double value = samples[i * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
            sum += value * value;
        }
        return frameCount ? std::sqrt(sum / static_cast<double>(frameCount)) : 0.0;
    }
    size_t Frames() const { return channels ? samples.size() / static_cast<size_t>(channels) : 0; }
    float At(size_t frame, int channel = 0) const
    {
        return samples[frame * static_cast<size_t>(channels) + static_cast<size_t>(channel)];
    }
};

// Reads a RIFF wave file of 16-bit integer or 32-bit float samples; empty on anything else.
WaveFile ReadWave(const std::string& path);

// A stretch of the recording where the level stays above silence.
struct Burst
{
    std::size_t first = 0;
    std::size_t frames = 0;
    double Seconds() const { return static_cast<double>(frames) / static_cast<double>(kWaveWriterRate); }
};

// Stretches of sound in the first channel separated by at least `gapFrames` of silence, in frames of the
// recording.
std::vector<Burst> FindBursts(const WaveFile& wave, std::size_t gapFrames);
} // namespace qeltest
