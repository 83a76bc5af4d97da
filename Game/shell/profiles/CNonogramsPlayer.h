#pragma once
// The nonograms game's profile: the mahjong profile's fields and operations in the one mode nonograms has, the
// relaxed one. Its mode is not read from the file and nothing switches it; progress that an earlier build let
// into the normal mode is taken back into the relaxed mode when the profile is read.

#include "shell/profiles/CMahjongPlayer.h"

class CNonogramsPlayer : public CMahjongPlayer
{
  public:
    explicit CNonogramsPlayer(GameProfileServices services) : CMahjongPlayer(std::move(services)) {}

    void Load(const pugi::xml_document& document) override;
    // Stays relaxed: stars won in another mode would be lost at the next start, which reads no mode.
    void SetCurrentMode(GameMode mode) override;
};
