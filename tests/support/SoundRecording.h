#pragma once
// A recording of mixed sound, two channels of float samples, and the measures the sound tests take of it.

#include <cmath>
#include <cstddef>
#include <vector>

namespace qeltest
{
// The rate the sound tests mix at.
constexpr long kRecordingRate = 44100;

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

// A stretch of the recording where the level stays above silence.
struct Burst
{
    std::size_t first = 0;
    std::size_t frames = 0;
    double Seconds() const { return static_cast<double>(frames) / static_cast<double>(kRecordingRate); }
};

// Stretches of sound in the first channel separated by at least `gapFrames` of silence, in frames of the
// recording.
std::vector<Burst> FindBursts(const WaveFile& wave, std::size_t gapFrames);
} // namespace qeltest
