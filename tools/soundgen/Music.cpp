/*
 * Reads track recipes from XML into scores and renders a score as a seamless stereo loop.
 * LoadMusicRecipe checks a track before storing it, and the renderer relies on those checks: a
 * tempo that divides evenly, at least one chord and at least one phrase seed. MakeTrack sizes the
 * buffers first, since the voices only add into them and wrap at their length. Reverb follows once
 * the dry voices are in, and level scaling comes last. Random draws use fixed or recipe seeds, so
 * a score renders the same each time.
 */
#include "Music.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <sstream>

namespace soundgen
{
namespace
{
// Builds a root-position triad as MIDI notes. With key 60, a minor chord on root 9 and shift -1,
// base is 57 and the notes are 57, 60 and 64.
std::array<int, 3> ChordNotes(const TrackScore& score, const Chord& chord, int octaveShift)
{
    const int base = score.key + chord.root + 12 * octaveShift;
    return {base, base + (chord.minor ? 3 : 4), base + 7};
}

bool InChord(const TrackScore& score, const Chord& chord, int note)
{
    // The remainder of a negative number is negative in C++, hence the second wrap. With key 60
    // and root 7, note 62 gives -5, then 7, so it counts as the fifth.
    const int pitchClass = ((note - score.key - chord.root) % 12 + 12) % 12;
    return pitchClass == 0 || pitchClass == (chord.minor ? 3 : 4) || pitchClass == 7;
}

// Pans a tone into both channels.
void AddPanned(StereoSamples& out, long start, Tone tone, double pan) // pan -1 left .. 1 right
{
    // The squared cosine and sine gains add up to 1, so loudness stays even across the pan range:
    // 0 gives about 0.71 on both sides, -0.45 about 0.91 left and 0.42 right. The level is saved
    // because tone.level is overwritten for the left channel first.
    const double level = tone.level;
    tone.level = level * std::cos((pan + 1.0) * kPi / 4.0);
    AddTone(out.left, start, tone, true);
    tone.level = level * std::sin((pan + 1.0) * kPi / 4.0);
    AddTone(out.right, start, tone, true);
}

void AddPads(const TrackScore& score, long barLength, StereoSamples& out)
{
    const double barSeconds = static_cast<double>(barLength) / kSampleRate;
    for (size_t bar = 0; bar < score.bars.size(); ++bar)
    {
        std::array<int, 3> notes = ChordNotes(score, score.bars[bar], -1);
        for (size_t voice = 0; voice < notes.size(); ++voice)
        {
            Tone pad;
            pad.frequency = NoteFrequency(notes[voice]);
            // With the release of 0.7 s a chord rings 0.65 s into the next bar, under the slow
            // attack of the new one; the last bar rings into the first.
            pad.duration = barSeconds - 0.05;
            pad.attack = 0.35;
            pad.release = 0.7;
            pad.level = 0.085;
            pad.vibratoRate = 0.3 + 0.1 * voice;
            pad.vibratoDepth = 0.0015;
            pad.partials = {{1.0, 1.0, 0.0}, {2.0, 0.28, 0.0}, {3.0, 0.1, 0.0}, {4.0, 0.04, 0.0}};
            // Slightly detuned copies in the two channels widen the pad.
            Tone left = pad, right = pad;
            left.frequency *= 0.9985;
            right.frequency *= 1.0015;
            AddTone(out.left, static_cast<long>(bar) * barLength, left, true);
            AddTone(out.right, static_cast<long>(bar) * barLength, right, true);
        }
    }
}

Tone Pluck(int note, double level)
{
    Tone tone;
    tone.frequency = NoteFrequency(note);
    tone.duration = 0.35;
    tone.attack = 0.002;
    tone.release = 0.25;
    tone.decay = 0.22;
    tone.level = level;
    // The fundamental has decay 0 and so takes the tone's 0.22 s; the upper partials die sooner,
    // so the pluck starts bright and turns mellow.
    tone.partials = {{1.0, 1.0, 0.0}, {2.0, 0.45, 0.09}, {3.0, 0.2, 0.05}, {4.0, 0.08, 0.03}};
    return tone;
}

void AddBassAndArpeggio(const TrackScore& score, long beatLength, StereoSamples& out)
{
    const double beatSeconds = static_cast<double>(beatLength) / kSampleRate;
    for (size_t bar = 0; bar < score.bars.size(); ++bar)
    {
        const long barStart = static_cast<long>(bar) * 4 * beatLength;
        std::array<int, 3> low = ChordNotes(score, score.bars[bar], -2);
        for (int beat : {0, 2})
        {
            // The fifth under the root on beat three, unless that would sink below C2.
            const int fifth = low[2] - 12 >= 36 ? low[2] - 12 : low[2];
            Tone bass = Pluck(beat == 0 ? low[0] : fifth, 0.26);
            bass.duration = beatSeconds * 1.6;
            bass.decay = 0.6;
            bass.partials = {{1.0, 1.0, 0.0}, {2.0, 0.3, 0.2}, {3.0, 0.06, 0.1}};
            AddPanned(out, barStart + beat * beatLength, bass, 0.0);
        }
        if (!score.arpeggio)
            continue;
        std::array<int, 3> mid = ChordNotes(score, score.bars[bar], 0);
        const int pattern[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int eighth = 0; eighth < 8; ++eighth)
        {
            int note = mid[pattern[eighth]];
            if (eighth == 5)
                note += 12;
            const double accent = eighth % 2 == 0 ? 0.13 : 0.09;
            // Multiplying before halving keeps an odd beatLength from drifting: with 33075 samples
            // a beat, eighth 3 starts at 49612 and eighth 4 exactly two beats in.
            AddPanned(out, barStart + eighth * beatLength / 2, Pluck(note, accent), -0.45);
        }
    }
}

// Melody: four-bar phrases on the major pentatonic scale, a gentle random walk that lands on chord tones on the
// strong beats. Equal phrase seeds give equal phrases, which gives the tune its repeats.
void AddMelody(const TrackScore& score, long beatLength, StereoSamples& out)
{
    static const int kRhythms[4][8] = {
        {2, 1, 1, 0, 0, 0, 0, 0}, // half, quarter, quarter (in beats)
        {1, 1, 1, 1, 0, 0, 0, 0},
        {3, 1, 0, 0, 0, 0, 0, 0},
        {1, 1, 2, 0, 0, 0, 0, 0},
    };
    const int pentatonic[5] = {0, 2, 4, 7, 9};
    std::vector<int> scale;
    for (int octave = 0; octave < 2; ++octave)
        for (int step : pentatonic)
            scale.push_back(score.key + 12 * octave + step);
    scale.push_back(score.key + 24);

    const double beatSeconds = static_cast<double>(beatLength) / kSampleRate;
    for (size_t phrase = 0; phrase * 4 < score.bars.size(); ++phrase)
    {
        // A fresh generator for each phrase makes the draws depend on the seed alone, while the
        // chords still steer where strong beats land. The modulo needs at least one seed.
        Random random(0xC0FFEEu + 7919u * static_cast<std::uint32_t>(score.phrases[phrase % score.phrases.size()]));
        int position = 3; // the fifth above the tonic: low in the range, with room to climb
        int previousStep = 1;
        for (int barInPhrase = 0; barInPhrase < 4; ++barInPhrase)
        {
            const size_t bar = phrase * 4 + barInPhrase;
            if (bar >= score.bars.size())
                break;
            const Chord& chord = score.bars[bar];
            const int* rhythm = kRhythms[random.Next() % 4];
            // The last bar of a phrase holds one long note: room to breathe.
            static const int kHold[8] = {4, 0, 0, 0, 0, 0, 0, 0};
            // The rhythm draw above happens in this bar too; skipping it would shift the sequence
            // and could change the held note.
            if (barInPhrase == 3)
                rhythm = kHold;
            int beat = 0;
            for (int n = 0; n < 8 && rhythm[n] > 0; ++n)
            {
                const int length = rhythm[n];
                int step = static_cast<int>(random.Next() % 5) - 2; // -2 .. 2
                // Lean back towards the middle of the range, and never hold one pitch for three notes.
                step += position > 6 ? -1 : position < 2 ? 1 : 0;
                if (step == 0 && previousStep == 0)
                    step = position > 4 ? -1 : 1;
                previousStep = step;
                position = std::clamp(position + step, 1, static_cast<int>(scale.size()) - 1);
                // On beats 0 and 2 the search tries the scale note above, then the one below,
                // then, away from the ends of the scale, returns to where it began. With key 60
                // and a major chord on root 5, position 1 (note 62) tries 64, then settles on 60.
                if (beat % 2 == 0)
                    for (int reach = 0; reach < 3 && !InChord(score, chord, scale[position]); ++reach)
                        position =
                            std::clamp(position + (reach % 2 == 0 ? 1 : -2), 0, static_cast<int>(scale.size()) - 1);
                Tone note;
                note.frequency = NoteFrequency(scale[position]);
                note.duration = length * beatSeconds * 0.85;
                note.attack = 0.02;
                note.release = 0.3;
                note.decay = 0.9 + 0.3 * length;
                note.level = score.melodyLevel * (beat == 0 ? 1.0 : 0.85);
                note.vibratoRate = 5.0;
                note.vibratoDepth = length >= 2 ? 0.003 : 0.0;
                note.partials = {{1.0, 1.0, 0.0}, {2.0, 0.18, 0.5}, {3.0, 0.1, 0.3}, {4.0, 0.03, 0.2}};
                AddPanned(out, (static_cast<long>(bar) * 4 + beat) * beatLength, note, 0.25);
                beat += length;
            }
        }
    }
}

void AddShaker(const TrackScore& score, long beatLength, StereoSamples& out)
{
    Random random(0x5A4E);
    const long length = static_cast<long>(out.left.size());
    const long burst = SecondsToSamples(0.045);
    for (long eighth = 0; eighth < static_cast<long>(score.bars.size()) * 8; ++eighth)
    {
        const double level = eighth % 2 == 1 ? 0.05 : 0.028;
        float previous = 0.0f;
        for (long i = 0; i < burst; ++i)
        {
            const float white = random.Bipolar();
            const float high = white - previous; // first difference: a bright, thin hiss
            previous = white;
            // Three factors shape the burst: a 4 ms rise, a decay with a 12 ms time constant, and
            // a raised cosine that takes the remaining 2% or so down to zero without a click.
            const double envelope = std::sin(kPi * std::min(1.0, i / (0.004 * kSampleRate)) / 2.0) *
                                    std::exp(-i / (0.012 * kSampleRate)) * (0.5 + 0.5 * std::cos(kPi * i / burst));
            const long index = (eighth * beatLength / 2 + i) % length;
            out.left[index] += static_cast<float>(level * envelope * high * 0.8);
            out.right[index] += static_cast<float>(level * envelope * high);
        }
    }
}

// A small Schroeder reverb run over the loop twice; the second pass, whose input already carries the loop's tail,
// is kept.
class Reverb
{
public:
    // Unequal delays keep the echoes from piling up at one interval. The spread lengthens them so
    // that two channels can differ: the first comb is 1310 samples at spread 0 and 1411 at 2.3.
    explicit Reverb(double spread)
    {
        for (double ms : {29.7, 37.1, 41.1, 43.7})
            m_combs.push_back({std::vector<float>(SecondsToSamples((ms + spread) / 1000.0), 0.0f), 0, 0.0f});
        for (double ms : {5.0, 1.7})
            m_allpasses.push_back({std::vector<float>(SecondsToSamples((ms + spread * 0.1) / 1000.0), 0.0f), 0, 0.0f});
    }
    // The combs run side by side and build the decaying echoes; the allpasses follow in series and
    // thicken them. The result holds no dry signal, so the caller mixes it in.
    float Process(float input)
    {
        float sum = 0.0f;
        for (Line& comb : m_combs)
        {
            float delayed = comb.buffer[comb.position];
            comb.filtered = delayed * 0.7f + comb.filtered * 0.3f; // damping of the highs
            // The damping filter has a gain of at most 1, so the feedback of 0.8 makes each round
            // trip quieter and the tail dies out.
            comb.buffer[comb.position] = input + comb.filtered * 0.8f;
            comb.position = (comb.position + 1) % comb.buffer.size();
            sum += delayed;
        }
        float value = sum * 0.25f;
        for (Line& allpass : m_allpasses)
        {
            float delayed = allpass.buffer[allpass.position];
            float stored = value + delayed * 0.6f;
            allpass.buffer[allpass.position] = stored;
            allpass.position = (allpass.position + 1) % allpass.buffer.size();
            value = delayed - stored * 0.6f;
        }
        return value;
    }

private:
    struct Line
    {
        std::vector<float> buffer;
        size_t position;
        float filtered;
    };
    std::vector<Line> m_combs, m_allpasses;
};

void AddLoopedReverb(Samples& channel, double spread, float wet)
{
    Reverb reverb(spread);
    const size_t size = channel.size();
    // This pass only fills the delay lines. An echo falls by 60 dB in about 31 trips, roughly 1.4
    // s in the longest comb, so even a single bar at tempo 90 (2.67 s) is enough to settle it.
    for (size_t i = 0; i < size; ++i)
        reverb.Process(channel[i]);
    Samples tail(size);
    for (size_t i = 0; i < size; ++i)
        tail[i] = reverb.Process(channel[i]);
    for (size_t i = 0; i < size; ++i)
        channel[i] += wet * tail[i];
}
bool ParseKey(const std::string& text, int& note)
{
    static const std::map<char, int> letters = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.size() < 2 || !letters.count(text[0]))
        return false;
    size_t position = 1;
    int semitone = letters.at(text[0]);
    // The size check above guarantees text[1]. An accidental moves position on, so "C#" fails the
    // next check for want of an octave digit.
    if (text[position] == '#' || text[position] == 'b')
        semitone += text[position++] == '#' ? 1 : -1;
    if (position + 1 != text.size() || text[position] < '0' || text[position] > '8')
        return false;
    // MIDI puts C4 at 60, hence the extra octave: F4 gives 12 * 5 + 5 = 65, Bb3 gives 12 * 4 + 10
    // = 58.
    note = 12 * (text[position] - '0' + 1) + semitone;
    return true;
}

// Roman numerals on the major scale: upper case a major triad, lower case a minor one.
bool ParseChord(const std::string& text, Chord& chord)
{
    static const char* numerals[] = {"i", "ii", "iii", "iv", "v", "vi", "vii"};
    static const int degrees[] = {0, 2, 4, 5, 7, 9, 11};
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int i = 0; i < 7; ++i)
        if (lower == numerals[i])
        {
            const bool upper = std::all_of(text.begin(), text.end(),
                                           [](char c) { return std::isupper(static_cast<unsigned char>(c)); });
            const bool allLower = std::all_of(text.begin(), text.end(),
                                              [](char c) { return std::islower(static_cast<unsigned char>(c)); });
            // Mixed case such as Vi matches a numeral but names neither kind of triad; chord is
            // left untouched.
            if (!upper && !allLower)
                return false;
            chord.root = degrees[i];
            chord.minor = allLower;
            return true;
        }
    return false;
}
} // namespace

// Stops at the first bad track, with the earlier ones already in scores. A later track of the same
// name replaces the earlier one, and a readable document without tracks succeeds.
bool LoadMusicRecipe(const std::string& path, std::map<std::string, TrackScore>& scores, std::string& error)
{
    pugi::xml_document document;
    if (!document.load_file(path.c_str()))
    {
        error = "cannot read music recipe " + path;
        return false;
    }
    for (pugi::xml_node node : document.document_element().children("track"))
    {
        const std::string name = node.attribute("name").value();
        TrackScore score;
        score.tempo = node.attribute("tempo").as_int(0);
        score.shaker = node.attribute("shaker").as_bool(false);
        score.arpeggio = node.attribute("arpeggio").as_bool(true);
        score.melodyLevel = node.attribute("melody_level").as_double(0.3);
        // A whole number of samples a beat keeps every bar, and so the loop, sample-exact.
        if (name.empty() || score.tempo <= 0 || (kSampleRate * 60L) % score.tempo != 0)
        {
            error = "track " + name + ": needs a name and a tempo that divides " + std::to_string(kSampleRate * 60L);
            return false;
        }
        if (!ParseKey(node.attribute("key").value(), score.key))
        {
            error = "track " + name + ": key is a note name such as F4";
            return false;
        }
        std::istringstream chords(node.attribute("chords").value());
        for (std::string word; chords >> word;)
        {
            Chord chord;
            if (!ParseChord(word, chord))
            {
                error = "track " + name + ": unknown chord " + word;
                return false;
            }
            score.bars.push_back(chord);
        }
        std::istringstream phrases(node.attribute("phrases").value());
        for (int seed = 0; phrases >> seed;)
            score.phrases.push_back(seed);
        // AddMelody takes a remainder by the phrase count, so an empty list must not get through.
        if (score.bars.empty() || score.phrases.empty())
        {
            error = "track " + name + ": needs chords and phrases";
            return false;
        }
        scores[name] = std::move(score);
    }
    return true;
}

void MakeTrack(const TrackScore& score, StereoSamples& track)
{
    const long beatLength = kSampleRate * 60L / score.tempo;
    const long barLength = 4 * beatLength;
    const size_t length = static_cast<size_t>(barLength) * score.bars.size();
    track.left.assign(length, 0.0f);
    track.right.assign(length, 0.0f);
    AddPads(score, barLength, track);
    AddBassAndArpeggio(score, beatLength, track);
    AddMelody(score, beatLength, track);
    if (score.shaker)
        AddShaker(score, beatLength, track);
    AddLoopedReverb(track.left, 0.0, 0.35f);
    AddLoopedReverb(track.right, 2.3, 0.35f);
    // One gain, taken from the louder channel, keeps the stereo balance; a silent track is left
    // alone, which avoids dividing by zero.
    const float peak = std::max(Peak(track.left), Peak(track.right));
    if (peak > 0.0f)
        for (Samples* channel : {&track.left, &track.right})
            for (float& sample : *channel)
                sample *= 0.72f / peak;
}
} // namespace soundgen
