/*
 * Renders tones by adding sine partials into a buffer, and offers fades, level scaling and filters
 * to shape sound. Times are in seconds and become sample counts at kSampleRate. AddTone mixes into
 * what is there and does not resize, so a buffer needs its length first. The filters carry state
 * from sample to sample, so each signal needs its own and samples must go in order.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

namespace soundgen
{
double NoteFrequency(double midiNote)
{
    return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0);
}

double ToneLength(const Tone& tone)
{
    return tone.duration + tone.release;
}

void AddTone(Samples& buffer, long start, const Tone& tone, bool wrap)
{
    const long size = static_cast<long>(buffer.size());
    if (size == 0)
        return;
    const long count = SecondsToSamples(ToneLength(tone));
    const double step = 1.0 / kSampleRate;
    // Phase is summed step by step, so slides and vibrato bend the pitch without jumps in the
    // wave.
    std::vector<double> phases(tone.partials.size(), 0.0);
    std::vector<double> decays(tone.partials.size(), 1.0);
    std::vector<double> decayFactors(tone.partials.size(), 1.0);
    for (size_t p = 0; p < tone.partials.size(); ++p)
    {
        double tau = tone.partials[p].decay > 0.0 ? tone.partials[p].decay : tone.decay;
        // A constant factor per sample gives the exponential: with tau 0.22 s the level falls to
        // 1/e after 9702 samples.
        decayFactors[p] = tau > 0.0 ? std::exp(-step / tau) : 1.0;
    }
    for (long i = 0; i < count; ++i)
    {
        const double t = i * step;
        double envelope = tone.level;
        if (t < tone.attack)
            envelope *= 0.5 - 0.5 * std::cos(kPi * t / tone.attack);
        if (t > tone.duration)
            envelope *= 0.5 + 0.5 * std::cos(kPi * std::min(1.0, (t - tone.duration) / tone.release));
        double frequency = tone.frequency;
        // The slide is even in pitch: from 200 to 800 Hz it passes 400 halfway.
        if (tone.glideTo > 0.0)
            frequency *= std::pow(tone.glideTo / tone.frequency, std::min(1.0, t / tone.duration));
        if (tone.vibratoDepth > 0.0)
            frequency *= 1.0 + tone.vibratoDepth * std::sin(2.0 * kPi * tone.vibratoRate * t);
        double value = 0.0;
        for (size_t p = 0; p < tone.partials.size(); ++p)
        {
            const Partial& partial = tone.partials[p];
            const double partialFrequency = frequency * partial.ratio;
            phases[p] += partialFrequency * step;
            phases[p] -= std::floor(phases[p]);
            // Partials from 19845 Hz up are muted before they can reach the Nyquist limit and
            // alias; phase and decay run on in case the pitch comes back down.
            if (partialFrequency < kSampleRate * 0.45)
                value += partial.level * decays[p] * std::sin(2.0 * kPi * phases[p]);
            decays[p] *= decayFactors[p];
        }
        long index = start + i;
        // The second wrap handles a negative start: -3 in a buffer of 100 becomes 97.
        if (wrap)
            index = ((index % size) + size) % size;
        else if (index < 0 || index >= size)
            continue;
        buffer[index] += static_cast<float>(envelope * value);
    }
}

void FadeIn(Samples& buffer, double seconds)
{
    const long count = std::min<long>(SecondsToSamples(seconds), static_cast<long>(buffer.size()));
    for (long i = 0; i < count; ++i)
        buffer[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / count));
}

void FadeOut(Samples& buffer, double seconds)
{
    const long size = static_cast<long>(buffer.size());
    const long count = std::min<long>(SecondsToSamples(seconds), size);
    for (long i = 0; i < count; ++i)
        buffer[size - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / count));
}

float Peak(const Samples& buffer)
{
    float peak = 0.0f;
    for (float sample : buffer)
        peak = std::max(peak, std::fabs(sample));
    return peak;
}

void Normalise(Samples& buffer, float peak)
{
    const float current = Peak(buffer);
    if (current <= 0.0f)
        return;
    const float gain = peak / current;
    for (float& sample : buffer)
        sample *= gain;
}

void StateVariableFilter::Set(double frequency, double resonance)
{
    // The cap at 7056 Hz keeps m_f below 0.97.
    m_f = static_cast<float>(2.0 * std::sin(kPi * std::min(frequency, kSampleRate * 0.16) / kSampleRate));
    m_q = static_cast<float>(1.0 / std::max(0.5, resonance));
}

float StateVariableFilter::BandPass(float input)
{
    // Order matters: high uses the new low and the old band. LowPass and HighPass return what the
    // latest call here left.
    m_low += m_f * m_band;
    m_high = input - m_low - m_q * m_band;
    m_band += m_f * m_high;
    return m_band;
}

// A 1000 Hz cutoff gives about 0.133, the share of the gap to the input that each sample closes.
OnePoleLowPass::OnePoleLowPass(double cutoff)
    : m_coefficient(static_cast<float>(1.0 - std::exp(-2.0 * kPi * cutoff / kSampleRate)))
{
}
} // namespace soundgen
