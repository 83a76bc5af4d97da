#pragma once
// The nonograms game's profile: the mahjong profile's fields and operations, but its mode is not read from
// the file, so it stays relaxed.

#include "shell/profiles/CMahjongPlayer.h"

class CNonogramsPlayer : public CMahjongPlayer
{
  public:
    explicit CNonogramsPlayer(GameProfileServices services) : CMahjongPlayer(std::move(services)) {}

    void Load(const pugi::xml_document& document) override;
};
