/*
 * Compares step counts with the two goals, and free tiles with the shuffle's charge; nothing is
 * stored.
 */
#include "MahjongScore.h"

int StarsForSteps(int steps, int minSteps, int maxSteps, bool relaxed)
{
    if (relaxed || steps <= minSteps)
        return 3;
    return steps <= maxSteps ? 2 : 1;
}

StepCounterLook LookOfStepCounter(int steps, int minSteps, int maxSteps)
{
    // With goals 10 and 15, 10 steps show "10/10", 11 show "11/15" and 16 show "16".
    if (steps <= minSteps)
        return {std::to_wstring(steps) + L"/" + std::to_wstring(minSteps), "steps_counter_gold"};
    if (steps <= maxSteps)
        return {std::to_wstring(steps) + L"/" + std::to_wstring(maxSteps), "steps_counter_silver"};
    return {std::to_wstring(steps), "steps_counter_bronze"};
}

DeadEnd ChooseDeadEnd(int freeTiles, int shuffleCharge, int shuffleNeed)
{
    // Tested before the charge, so even a full one offers no shuffle here.
    if (freeTiles < 2)
        return DeadEnd::Deadlock;
    return shuffleCharge >= shuffleNeed ? DeadEnd::Shuffle : DeadEnd::ShuffleRefused;
}
