#pragma once
// The shell's windows that exist once per program (the dialog, the notices, the options...). Each is made on
// first use and kept in its class's own pointer, which it hands over here, so that they are all let go together
// before their application ends: a process that builds a second application (the tests do) must not meet windows
// whose pictures the first one loaded.

#include "CWidgetPool.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
class CWindowWidget;
}

// Remembers the pointer that holds one of those windows.
void RememberShellWindow(QEL::veltrum::ui::CWindowWidget** slot);
// Detaches and destroys every remembered window and empties its pointer; the widget pool deletes them.
void DestroyShellWindows();
// A persistent widget (a window, an emitter kept across scenes) made deletable, detached and destroyed; the
// widget pool deletes it at its next flush, also when a scene it lay in has gone before.
void DestroyPersistent(QEL::veltrum::ui::CBaseWidget* widget);
// Takes a window that has finished hiding off whatever holds it (a scene, another window), if anything does.
void DetachFromParent(QEL::veltrum::ui::CBaseWidget* window);
// Takes a window off its holder and adds it to that one, unless it already lies there.
void MoveUnder(QEL::veltrum::ui::CBaseWidget* window, QEL::veltrum::ui::CBaseWidget* holder);
// Hidden when shown: a hide of a window that is not shown would still play its close and end in its hidden hook.
void HideIfShown(QEL::veltrum::ui::CWindowWidget* window);

// A window made as the engine makes its widgets: constructed, set up by its Init and entered in the widget pool.
template <typename Window> Window* MakeShellWindow()
{
    auto* window = new Window();
    window->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(window);
    return window;
}

// The window that the slot holds, made by the class's Create and remembered on first use.
template <typename Window> Window* GetShellWindow(QEL::veltrum::ui::CWindowWidget*& slot)
{
    if (!slot)
    {
        slot = Window::Create();
        RememberShellWindow(&slot);
    }
    return static_cast<Window*>(slot);
}
