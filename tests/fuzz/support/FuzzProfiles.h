#pragma once
// The profile manager of the engine with the game's profile classes (the first input byte picks mahjong or
// nonograms), over the save folder that the shipped configuration names.
#include <cstddef>
#include <cstdint>
#include <string>

namespace qelfuzz
{
// Which of the save folder's files an input replaces before every profile is read.
enum class ProfileInput
{
    PlayerFile,  // "player_0.dat", with a side file that records its length
    PlayersList, // "players.dat", beside a whole profile in slot 0
};

void LoadProfiles(ProfileInput input, const uint8_t* data, size_t size);

// With QEL_FUZZ_SEED_FOLDER set, the target writes files the engine itself saved there as its seeds and ends.
void WriteProfileSeedsIfAsked(ProfileInput input);
} // namespace qelfuzz
