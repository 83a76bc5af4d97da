#pragma once
// Small synthesis toolkit for the generated sounds: deterministic noise, tones with smooth envelopes, filters and
// level helpers. Everything works on float samples at kSampleRate.

#include <cstdint>
#include <vector>

namespace soundgen
{
constexpr int kSampleRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

// xorshift32: the same sequence on every machine, so the generated files never change.
class Random
{
public:
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    float Uniform() { return (Next() >> 8) * (1.0f / 16777216.0f); } // [0, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }              // [-1, 1)

private:
    std::uint32_t m_state;
};

inline int SecondsToSamples(double seconds)
{
    return static_cast<int>(seconds * kSampleRate + 0.5);
}
double NoteFrequency(double midiNote);

// One partial of a tone: frequency ratio to the fundamental, level, and its own decay time (0: the tone's).
struct Partial
{
    double ratio = 1.0;
    double level = 1.0;
    double decay = 0.0;
};

// A struck or held tone: raised-cosine attack, exponential decay (0 for none), raised-cosine release at the end.
struct Tone
{
    double frequency = 440.0;
    double duration = 0.5; // until the release starts
    double attack = 0.005;
    double decay = 0.0; // time constant in seconds; 0 holds the level
    double release = 0.05;
    double level = 1.0;
    double vibratoRate = 0.0, vibratoDepth = 0.0; // Hz, fraction of the frequency
    double glideTo = 0.0;                         // end frequency of a slide over the duration; 0 for none
    std::vector<Partial> partials = {{1.0, 1.0, 0.0}};
};

// Adds the tone to the buffer from sample start on; with wrap, samples past the end continue at the start, which
// makes a loop whose tail rings into its head.
void AddTone(Samples& buffer, long start, const Tone& tone, bool wrap = false);

double ToneLength(const Tone& tone);

// Raised-cosine fades that take the edges to exact silence.
void FadeIn(Samples& buffer, double seconds);
void FadeOut(Samples& buffer, double seconds);
// Scales the buffer so that its largest magnitude becomes peak.
void Normalise(Samples& buffer, float peak);
float Peak(const Samples& buffer);

// State-variable filter, retunable per sample (for sweeps).
class StateVariableFilter
{
public:
    void Set(double frequency, double resonance);
    float BandPass(float input);
    float LowPass() const { return m_low; }
    float HighPass() const { return m_high; }

private:
    float m_f = 0.1f, m_q = 1.0f, m_low = 0.0f, m_band = 0.0f, m_high = 0.0f;
};

class OnePoleLowPass
{
public:
    explicit OnePoleLowPass(double cutoff);
    float Process(float input)
    {
        m_state += m_coefficient * (input - m_state);
        return m_state;
    }

private:
    float m_coefficient, m_state = 0.0f;
};
} // namespace soundgen
