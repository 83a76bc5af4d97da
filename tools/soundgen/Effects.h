#pragma once
// The game's sound effects, synthesised by name (mono).

#include "Synth.h"

#include <string>

namespace soundgen
{
std::vector<std::string> EffectNames();
// False for a name that is not an effect.
bool MakeEffect(const std::string& name, Samples& samples);
} // namespace soundgen
