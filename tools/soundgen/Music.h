#pragma once
// The game's music tracks (stereo), each an exact whole number of bars rendered as a loop: notes that ring past
// the end continue at the start, and the reverb runs over the loop twice, so the last sample joins the first.

#include "Synth.h"

#include <string>

namespace soundgen
{
struct StereoSamples
{
    Samples left, right;
};

std::vector<std::string> TrackNames();
// False for a name that is not a track.
bool MakeTrack(const std::string& name, StereoSamples& track);
} // namespace soundgen
