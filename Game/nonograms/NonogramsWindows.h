#pragma once
// How the nonograms scene and its windows move the program's windows between scenes.

#include "shell/windows/ShellWindows.h"

#include "CWindowWidget.h"

// Takes a window off its holder and adds it to that one, unless it already lies there.
inline void MoveWindowUnder(QEL::veltrum::ui::CBaseWidget* window, QEL::veltrum::ui::CBaseWidget* holder)
{
    if (!window || !holder || window->GetParent() == holder)
        return;
    DetachFromParent(window);
    holder->AddChild(window);
}

// A hide of a window that is not shown would still play its close and end in its hidden hook.
inline void HideWindowIfShown(QEL::veltrum::ui::CWindowWidget* window)
{
    if (window && window->IsShown())
        window->Hide();
}
