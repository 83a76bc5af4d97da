/*
 * Synthesises short sound effects in code and hands them out by name. Each recipe starts from a
 * silent buffer of a set length and mixes tones, knocks or filtered noise into it at chosen
 * offsets. The table in Effects ties names to recipes, and EffectNames and MakeEffect both work
 * from it. MakeEffect runs the recipe and then trims, fades and levels the result, so recipes need
 * not agree on loudness among themselves. Random parts use generators seeded with fixed numbers
 * inside each recipe, so recipes share no generator.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace soundgen
{
namespace
{
constexpr double kLoudestRms = 0.2;

// Cuts what follows the last audible sample (60 dB under the peak), keeping 20 ms for the fade.
void TrimTrailingSilence(Samples& buffer)
{
    const float threshold = Peak(buffer) * 0.001f;
    size_t last = buffer.size();
    // The comparison includes equality, so an all-zero buffer, whose threshold is 0, is walked
    // back to the start instead of being kept whole.
    while (last > 0 && std::fabs(buffer[last - 1]) <= threshold)
        --last;
    // The smaller size wins, so a sound that is audible right to its end is not lengthened.
    buffer.resize(std::min(buffer.size(), last + static_cast<size_t>(SecondsToSamples(0.02))));
}

Samples Silence(double seconds)
{
    return Samples(SecondsToSamples(seconds), 0.0f);
}

long At(double seconds)
{
    return SecondsToSamples(seconds);
}

// Band-passed noise whose centre moves from one frequency to another, under a smooth swell.
void AddSweptNoise(Samples& buffer, double from, double to, double resonance, double level, std::uint32_t seed)
{
    Random random(seed);
    StateVariableFilter filter;
    const double count = static_cast<double>(buffer.size());
    for (size_t i = 0; i < buffer.size(); ++i)
    {
        const double position = i / count;
        // The centre moves by equal ratios in equal times, which the ear hears as an even glide.
        // From 350 to 2600 Hz the halfway point is about 954 Hz, not 1475. Both ends must be above
        // zero.
        filter.Set(from * std::pow(to / from, position), resonance);
        // The swell is 0 at the start, about 0.43 a quarter of the way through and 1 in the
        // middle, then falls the same way, so the noise has no hard edge.
        const double swell = std::pow(std::sin(kPi * position), 2.0) * (0.4 + 0.6 * position * (1.0 - position) * 4.0);
        buffer[i] += static_cast<float>(level * swell * filter.BandPass(random.Bipolar()));
    }
}

// A struck wooden block: a few quickly damped inharmonic modes and a filtered tap.
void AddKnock(Samples& buffer, long start, double pitch, double level, std::uint32_t seed)
{
    Tone body;
    body.frequency = pitch;
    body.duration = 0.09;
    body.attack = 0.0008;
    body.release = 0.02;
    body.decay = 0.03;
    body.level = level;
    // Ratios that are not whole numbers make it sound like wood rather than a note: for a pitch of
    // 740 Hz the upper modes lie near 1902 and 3182 Hz.
    body.partials = {{1.0, 1.0, 0.035}, {2.57, 0.45, 0.014}, {4.3, 0.22, 0.008}};
    AddTone(buffer, start, body);
    Random random(seed);
    OnePoleLowPass tap(3500.0);
    // The tap lasts 6 ms and fades to about 2% of its start, since exp(-4) is 0.018. The second
    // condition stops it at the end of the buffer when a knock starts late.
    for (long i = 0; i < At(0.006) && start + i < static_cast<long>(buffer.size()); ++i)
        buffer[start + i] +=
            static_cast<float>(level * 0.5 * std::exp(-i / (0.0015 * kSampleRate)) * tap.Process(random.Bipolar()));
}

// A bell-like chime: a fundamental with the partials of a struck bar.
Tone Chime(double frequency, double decay, double level)
{
    // Length, release and the upper partials all scale with decay, so one number stretches the
    // whole chime: a decay of 0.2 gives a duration of 0.6 s.
    Tone tone;
    tone.frequency = frequency;
    tone.duration = decay * 3.0;
    tone.attack = 0.002;
    tone.release = decay;
    tone.decay = decay;
    tone.level = level;
    tone.partials = {{1.0, 1.0, 0.0}, {2.0, 0.25, decay * 0.6}, {2.76, 0.18, decay * 0.35}, {5.4, 0.06, decay * 0.2}};
    return tone;
}

// A soft mallet note for the jingles.
Tone Mallet(double midiNote, double length, double level)
{
    Tone tone;
    tone.frequency = NoteFrequency(midiNote);
    tone.duration = length;
    tone.attack = 0.003;
    tone.release = 0.12;
    tone.decay = 0.35;
    tone.level = level;
    tone.partials = {{1.0, 1.0, 0.0}, {3.0, 0.12, 0.08}, {4.0, 0.08, 0.05}, {2.0, 0.2, 0.2}};
    return tone;
}

Samples ButtonClick()
{
    Samples s = Silence(0.09);
    Tone tick;
    tick.frequency = 2100.0;
    tick.duration = 0.05;
    tick.attack = 0.0006;
    tick.release = 0.03;
    tick.decay = 0.009;
    tick.partials = {{1.0, 1.0, 0.0}, {1.52, 0.5, 0.006}, {0.5, 0.35, 0.015}};
    AddTone(s, 0, tick);
    Random random(11);
    OnePoleLowPass filter(6000.0);
    // There is no bounds test because 4 ms always fits in the 0.09 s buffer; shortening that
    // buffer below 4 ms would need one.
    for (long i = 0; i < At(0.004); ++i)
        s[i] += 0.6f * static_cast<float>(std::exp(-i / (0.001 * kSampleRate))) * filter.Process(random.Bipolar());
    return s;
}

Samples CheckboxClick()
{
    Samples s = Silence(0.08);
    Tone tick;
    tick.frequency = 1250.0;
    tick.duration = 0.04;
    tick.attack = 0.0015;
    tick.release = 0.03;
    tick.decay = 0.014;
    tick.partials = {{1.0, 1.0, 0.0}, {2.1, 0.25, 0.006}};
    AddTone(s, 0, tick);
    return s;
}

Samples Whoosh(bool rising)
{
    Samples s = Silence(0.36);
    // Opening and closing use the same range in opposite directions, and the tone underneath
    // glides an octave the same way.
    AddSweptNoise(s, rising ? 350.0 : 2600.0, rising ? 2600.0 : 350.0, 4.0, 1.0, rising ? 21 : 22);
    Tone body;
    body.frequency = rising ? 260.0 : 520.0;
    body.glideTo = rising ? 520.0 : 260.0;
    body.duration = 0.26;
    body.attack = 0.08;
    body.release = 0.09;
    body.level = 0.12;
    AddTone(s, 0, body);
    return s;
}

Samples Trophy()
{
    Samples s = Silence(1.5);
    // A C major arpeggio from C5 to E6. The last note starts at 0.34 s and is the loudest; the
    // random glints begin just after it, from 0.35 s on.
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i)
        AddTone(s, At(i * 0.085), Chime(NoteFrequency(notes[i]), 0.32, i == 4 ? 0.9 : 0.7));
    Random random(31);
    for (int i = 0; i < 14; ++i)
    {
        // These notes belong to the C major pentatonic scale, so any random pick fits the arpeggio
        // below it.
        const double pentatonic[] = {96, 98, 100, 103, 105, 108};
        Tone glint = Chime(NoteFrequency(pentatonic[random.Next() % 6]), 0.08, 0.12);
        AddTone(s, At(0.35 + random.Uniform() * 0.6), glint);
    }
    return s;
}

Samples TileSelect()
{
    Samples s = Silence(0.14);
    AddKnock(s, 0, 740.0, 1.0, 41);
    return s;
}

Samples TileTake()
{
    Samples s = Silence(0.8);
    AddTone(s, 0, Chime(NoteFrequency(81), 0.2, 0.8));         // A5
    AddTone(s, At(0.09), Chime(NoteFrequency(88), 0.24, 0.8)); // E6
    return s;
}

Samples TileFly()
{
    Samples s = Silence(0.42);
    // Two sweeps fill the whole buffer together: a broad rising one and a quieter falling one.
    // Different seeds keep their noise from being the same.
    AddSweptNoise(s, 1400.0, 5200.0, 0.9, 0.55, 51);
    AddSweptNoise(s, 5200.0, 2500.0, 2.0, 0.25, 52);
    return s;
}

// A low, slightly rough tone made of odd harmonics, in pulses.
void AddBuzz(Samples& s, long start, double frequency, double length, double level)
{
    Tone buzz;
    buzz.frequency = frequency;
    buzz.duration = length;
    buzz.attack = 0.008;
    buzz.release = 0.05;
    buzz.level = level;
    buzz.vibratoRate = 30.0;
    buzz.vibratoDepth = 0.01;
    // Odd harmonics at 1/n strength are the start of a square wave, which gives the hard buzz. At
    // 98 Hz they run 98, 294, 490 and so on up to 1470 Hz.
    for (int harmonic = 1; harmonic <= 15; harmonic += 2)
        buzz.partials.push_back({static_cast<double>(harmonic), 1.0 / harmonic, 0.0});
    buzz.partials.erase(buzz.partials.begin()); // the default fundamental is replaced by the list
    AddTone(s, start, buzz);
}

Samples Error()
{
    Samples s = Silence(0.38);
    AddBuzz(s, 0, 98.0, 0.1, 1.0);
    AddBuzz(s, At(0.16), 98.0, 0.14, 1.0);
    // Run over the finished mix with one filter object, because the filter carries its state from
    // one sample to the next.
    OnePoleLowPass soften(1800.0);
    for (float& sample : s)
        sample = soften.Process(sample);
    return s;
}

Samples ErrorNonograms()
{
    Samples s = Silence(0.42);
    Tone bonk;
    bonk.frequency = 220.0;
    bonk.glideTo = 150.0;
    bonk.duration = 0.22;
    bonk.attack = 0.004;
    bonk.release = 0.12;
    bonk.decay = 0.18;
    bonk.partials = {{1.0, 1.0, 0.0}, {2.0, 0.45, 0.06}, {3.0, 0.3, 0.04}, {5.0, 0.12, 0.02}};
    AddTone(s, 0, bonk);
    return s;
}

Samples ShuffleReady()
{
    Samples s = Silence(0.9);
    Random random(61);
    // The index climbs with i and a random 0 or 1 is added: i = 5 picks entry 4 or 5. At i = 9 the
    // sum can reach 8, so it is held at 7, the last entry.
    const double pentatonic[] = {84, 86, 88, 91, 93, 96, 98, 100};
    for (int i = 0; i < 10; ++i)
    {
        // Rising on the whole, with a little scatter.
        const double note = pentatonic[std::min(7, i * 8 / 10 + static_cast<int>(random.Next() % 2))];
        AddTone(s, At(i * 0.045 + random.Uniform() * 0.02), Chime(NoteFrequency(note), 0.12, 0.35 + 0.04 * i));
    }
    return s;
}

Samples ShuffleUse()
{
    Samples s = Silence(0.75);
    Random random(71);
    double time = 0.0;
    for (int i = 0; i < 14; ++i)
    {
        // The seed changes with i, so the taps do not all repeat the same noise.
        AddKnock(s, At(time), 620.0 + random.Uniform() * 420.0, 0.45 + 0.4 * random.Uniform(), 100 + i);
        time += 0.03 + random.Uniform() * 0.025;
    }
    return s;
}

Samples HintUse()
{
    // D6 is about 1175 Hz, and 0.3% above it is about 3.5 Hz more, so the two chimes beat between
    // three and four times a second.
    Samples s = Silence(1.3);
    AddTone(s, 0, Chime(NoteFrequency(86), 0.45, 1.0));                // D6
    AddTone(s, At(0.004), Chime(NoteFrequency(86) * 1.003, 0.4, 0.3)); // a slow beat, like a real bell
    return s;
}

Samples Jingle(int stars)
{
    // The C major triad climbs; more stars climb higher and end on a fuller chord of the notes just played.
    const double notes[] = {72, 76, 79, 84, 88, 91};
    // One star plays 3 notes, two play 4, and three or more play all 6. The value must be at least
    // 1, because the closing chord takes the last three notes and starts at index count - 3.
    const int count = stars >= 3 ? 6 : 2 + stars;
    const double spacing = 0.11;
    Samples s = Silence(spacing * count + 0.9);
    for (int i = 0; i < count; ++i)
        AddTone(s, At(i * spacing), Mallet(notes[i], 0.1, 0.7));
    const long chordStart = At(count * spacing);
    for (int i = count - 3; i < count; ++i)
        AddTone(s, chordStart, Mallet(notes[i], 0.3 + 0.1 * stars, 0.4));
    // A low C4 is added under the chord for two or more stars only.
    if (stars > 1)
        AddTone(s, chordStart, Mallet(60, 0.3 + 0.1 * stars, 0.35));
    return s;
}

// The table is built on the first call and returned by reference, so the separate calls in
// MakeEffect search and compare within the same map. A new sound needs an entry here to be found,
// and names come out in alphabetical order.
const std::map<std::string, std::function<Samples()>>& Effects()
{
    static const std::map<std::string, std::function<Samples()>> effects = {
        {"button_click", ButtonClick},
        {"checkbox_click", CheckboxClick},
        {"open_window", [] { return Whoosh(true); }},
        {"close_window", [] { return Whoosh(false); }},
        {"trophy", Trophy},
        {"tile_select", TileSelect},
        {"tile_take", TileTake},
        {"tile_fly", TileFly},
        {"error", Error},
        {"error_nonograms", ErrorNonograms},
        {"shuffle_ready", ShuffleReady},
        {"shuffle_use", ShuffleUse},
        {"hint_use", HintUse},
        {"level_1", [] { return Jingle(1); }},
        {"level_2", [] { return Jingle(2); }},
        {"level_3", [] { return Jingle(3); }},
    };
    return effects;
}
} // namespace

std::vector<std::string> EffectNames()
{
    std::vector<std::string> names;
    for (const auto& [name, make] : Effects())
        names.push_back(name);
    return names;
}

// An unknown name returns false and leaves samples untouched. Trimming has to come before the fade
// out, so that the fade falls on the end that is kept and not on silence about to be cut.
bool MakeEffect(const std::string& name, Samples& samples)
{
    auto found = Effects().find(name);
    if (found == Effects().end())
        return false;
    samples = found->second();
    TrimTrailingSilence(samples);
    FadeIn(samples, 0.001);
    FadeOut(samples, 0.03);
    Normalise(samples, 0.7f);
    // Dense sounds (the buzzes) would be far louder than the others at the same peak.
    double energy = 0.0;
    for (float sample : samples)
        energy += static_cast<double>(sample) * sample;
    // The size cannot be zero here: the recipes make buffers longer than 20 ms, and the trimming
    // keeps at least that much.
    const double rms = std::sqrt(energy / samples.size());
    // Only lowers the level: an RMS of 0.4 halves every sample, while a sound at or under the
    // limit stays as it is.
    if (rms > kLoudestRms)
        for (float& sample : samples)
            sample *= static_cast<float>(kLoudestRms / rms);
    return true;
}
} // namespace soundgen
