#include "TrophiesEarned.h"

#include "shell/profiles/CMahjongPlayer.h"

#include <algorithm>
#include <map>

namespace qeltest
{
namespace
{
// Advanced by whatever becomes done, never by a move of its own.
constexpr const char* kEveryTrophy = "trophy_29";
// Fifty moves at a time, so that the profile is not written thousands of times.
constexpr int32_t kMovesAtATime = 50;

std::map<std::string, int32_t> Counts(const CMahjongPlayer& profile)
{
    std::map<std::string, int32_t> counts;
    for (const auto& [id, record] : profile.GetTrophies(profile.GetCurrentMode()))
        counts[id] = record.count;
    return counts;
}

// The trophies the move advanced: its own, as the game counts them.
std::vector<std::string> AdvancedBy(CMahjongPlayer& profile, const GameMove& move)
{
    const std::map<std::string, int32_t> before = Counts(profile);
    move.make();
    std::vector<std::string> advanced;
    for (const auto& [id, count] : Counts(profile))
    {
        const auto was = before.find(id);
        if (id != kEveryTrophy && count > (was == before.end() ? 0 : was->second))
            advanced.push_back(id);
    }
    return advanced;
}

bool AllDone(const CMahjongPlayer& profile, const std::vector<std::string>& ids)
{
    return std::all_of(ids.begin(), ids.end(), [&](const std::string& id) {
        const TrophyRecord* record = profile.FindTrophy(id);
        return !record || record->done;
    });
}
} // namespace

std::string TrophiesNotEarned(CMahjongPlayer& profile, const std::vector<GameMove>& moves)
{
    std::string problems;
    // Every move made before any is repeated: a trophy done shows its notice over the game, in the way of the
    // next move.
    std::vector<std::vector<std::string>> advancedByMove;
    for (const GameMove& move : moves)
    {
        advancedByMove.push_back(AdvancedBy(profile, move));
        if (advancedByMove.back().empty())
            problems += move.name + " advanced no trophy\n";
    }
    for (const std::vector<std::string>& advanced : advancedByMove)
        for (int made = 1; made < 100000 && !AllDone(profile, advanced); made += kMovesAtATime)
            for (const std::string& id : advanced)
                profile.AddTrophyProgress(id, kMovesAtATime);
    for (int32_t index = 1; index < profile.GetLevelsCount(); ++index)
        profile.SetLevelStars(index, 3);
    for (const auto& [id, record] : profile.GetTrophies(profile.GetCurrentMode()))
        if (!record.done)
            problems += id + " is never earned (" + std::to_string(record.count) + " of " +
                        std::to_string(record.need) + ")\n";
    return problems;
}
} // namespace qeltest
