#pragma once
// Whether a game's shipped trophies can all be earned by what its player does: each move made once through the
// game itself, what it advanced on the profile read back and advanced again in bulk until done (as thousands of
// such moves would), and every level won with three stars through the profile's own star rule.

#include <functional>
#include <string>
#include <vector>

class CMahjongPlayer;

namespace qeltest
{
struct GameMove
{
    std::string name;
    std::function<void()> make;
};

// What stands in the way, a line each: a move that advanced no trophy, a listed trophy of the profile's current
// mode left undone. Empty when every listed trophy is earned.
std::string TrophiesNotEarned(CMahjongPlayer& profile, const std::vector<GameMove>& moves);
} // namespace qeltest
