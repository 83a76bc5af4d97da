#pragma once
// The start-up's creation of the profile slots: the seven slots and the default profile of the profile
// manager get the profile class of the game that the configuration's `game_type` names, as the start-up read it.
// Called after
// CGameApplication::Init (the configuration, the texts and the resource cache are ready) and before Run.

#include "shell/profiles/GameProfileServices.h"

// False for a `game_type` other than "mahjong" or "nonograms", which is reported and served with mahjong
// profiles, since everything after the start-up needs game profiles.
bool CreateProfileSlots(const std::string& gameType, const GameProfileServices& services);
