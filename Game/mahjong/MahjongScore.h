#pragma once
// The plain rules of a level's score and of its dead ends: the stars that steps earn against the two step goals,
// the step counter that tells them during play, and which dialog a dead end opens.

#include <string>

// Three stars within the three-star goal (and always in relaxed play), two within the two-star goal, else one.
int StarsForSteps(int steps, int minSteps, int maxSteps, bool relaxed);

struct StepCounterLook
{
    std::wstring text;
    // The scene configuration's key of the counter's picture.
    std::string imageKey;
};
// "steps/goal" against the goal still in reach, with the picture of the stars a win would earn now.
StepCounterLook LookOfStepCounter(int steps, int minSteps, int maxSteps);

enum class DeadEnd
{
    // Fewer than two free tiles: only a restart helps.
    Deadlock,
    // The shuffle is charged: it is offered.
    Shuffle,
    // Not charged: the restart.
    ShuffleRefused,
};
DeadEnd ChooseDeadEnd(int freeTiles, int shuffleCharge, int shuffleNeed);
