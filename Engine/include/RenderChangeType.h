#pragma once
// The render-change hook's argument: the graphics device is about to be created or reset (0), or it was (1).

enum RenderChangeType
{
    RenderChangeType_BeforeReset = 0,
    RenderChangeType_AfterReset = 1,
};
