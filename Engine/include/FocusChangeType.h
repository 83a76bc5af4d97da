#pragma once
// The focus-change hook's argument: the game window was activated (0) or deactivated (1).

enum FocusChangeType
{
    FocusChangeType_Activated = 0,
    FocusChangeType_Deactivated = 1,
};
