#pragma once
// The game's music tracks (stereo), each an exact whole number of bars rendered as a loop: notes that ring past
// the end continue at the start, and the reverb runs over the loop twice, so the last sample joins the first.

#include "Synth.h"

#include <map>
#include <string>

namespace soundgen
{
struct StereoSamples
{
    Samples left, right;
};

struct Chord
{
    int root = 0; // semitones above the key
    bool minor = false;
};

// One track of the music recipe.
struct TrackScore
{
    int key = 60;             // MIDI note of the tonic in the melody's octave
    int tempo = 90;           // beats a minute; 44100 * 60 / tempo must be a whole number of samples
    std::vector<Chord> bars;  // one chord a bar, four beats each
    std::vector<int> phrases; // melody seed of each four-bar phrase, repeated as needed; equal seeds, equal phrases
    bool shaker = false;
    bool arpeggio = true;
    double melodyLevel = 0.3;
};

// Reads the committed music recipe; false with a message in error when it is malformed.
bool LoadMusicRecipe(const std::string& path, std::map<std::string, TrackScore>& scores, std::string& error);

void MakeTrack(const TrackScore& score, StereoSamples& track);
} // namespace soundgen
