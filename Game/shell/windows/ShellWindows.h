#pragma once
// The shell's windows that exist once per program (the dialog, the notices, the options...). Each is made on
// first use and kept in its class's own pointer, which it hands over here, so that they are all let go together
// before their application ends: a process that builds a second application (the tests do) must not meet windows
// whose pictures the first one loaded.

namespace QEL::veltrum::ui
{
class CBaseWidget;
class CWindowWidget;
}

// Remembers the pointer that holds one of those windows.
void RememberShellWindow(QEL::veltrum::ui::CWindowWidget** slot);
// Detaches and destroys every remembered window and empties its pointer; the widget pool deletes them.
void DestroyShellWindows();
// Takes a window that has finished hiding off whatever holds it (a scene, another window), if anything does.
void DetachFromParent(QEL::veltrum::ui::CBaseWidget* window);
