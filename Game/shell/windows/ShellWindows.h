#pragma once
// The shell's windows that exist once per program (the dialog, the notices, the options...). Each is made on
// first use and kept in its class's own pointer, which it hands over here, so that they are all let go together
// before their application ends: a process that builds a second application (the tests do) must not meet windows
// whose pictures the first one loaded.

namespace QEL::veltrum::ui
{
class CWindowWidget;
}

// Remembers the pointer that holds one of those windows.
void RememberShellWindow(QEL::veltrum::ui::CWindowWidget** slot);
// Detaches and destroys every remembered window and empties its pointer; the widget pool deletes them.
void DestroyShellWindows();

// The window kept in the slot: made by its class's Create and remembered on first use.
template <typename Window> Window* GetShellWindow(QEL::veltrum::ui::CWindowWidget*& slot)
{
    if (!slot)
    {
        slot = Window::Create();
        RememberShellWindow(&slot);
    }
    return static_cast<Window*>(slot);
}
