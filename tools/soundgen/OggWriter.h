#pragma once
// Encodes float samples (-1 to 1) to an Ogg Vorbis file with libvorbisenc.

#include "Synth.h"

#include <string>

namespace soundgen
{
// channels holds one buffer per channel, all of one length. The stream serial number comes from the path, so the
// same input always gives the same bytes.
bool WriteOggVorbis(const std::string& path, const std::vector<const Samples*>& channels, float quality,
                    std::string& error);
} // namespace soundgen
