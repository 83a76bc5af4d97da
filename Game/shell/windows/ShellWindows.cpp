/*
 * Keeps the addresses of the pointers that hold the shell's windows, so that DestroyShellWindows
 * can empty each pointer and destroy its window. DestroyPersistent does the destroying and leaves
 * the deletion to the widget pool. The other functions move or hide a window and accept null.
 */
#include "ShellWindows.h"

#include "CWindowWidget.h"

#include <algorithm>
#include <vector>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CWindowWidget;

namespace
{
std::vector<CWindowWidget**>& Slots()
{
    static std::vector<CWindowWidget**> slots;
    return slots;
}
} // namespace

void RememberShellWindow(CWindowWidget** slot)
{
    // Slots stay listed after their windows are destroyed, so a window made anew hands over a slot
    // already known, which must not be listed twice.
    std::vector<CWindowWidget**>& slots = Slots();
    if (slot && std::find(slots.begin(), slots.end(), slot) == slots.end())
        slots.push_back(slot);
}

void DestroyShellWindows()
{
    for (CWindowWidget** slot : Slots())
    {
        // The pointer is emptied before the window is destroyed, so the slot never names a
        // destroyed window.
        CWindowWidget* window = *slot;
        *slot = nullptr;
        if (!window)
            continue;
        DestroyPersistent(window);
    }
}

void DestroyPersistent(CBaseWidget* widget)
{
    if (!widget)
        return;
    DetachFromParent(widget);
    widget->SetPersistent(false);
    // A persistent widget that went down with its scene left the pool there (its owner's to delete): back in,
    // so that the flush deletes it with its children.
    QEL::veltrum::ui::CWidgetPool& pool = QEL::veltrum::ui::CWidgetPool::GetInstance();
    if (!pool.IsLive(widget) && !pool.IsQueued(widget))
        pool.Add(widget);
    widget->Destroy();
}

void DetachFromParent(CBaseWidget* window)
{
    if (window && window->GetParent())
        window->GetParent()->RemoveChild(window);
}

void MoveUnder(CBaseWidget* window, CBaseWidget* holder)
{
    if (!window || !holder || window->GetParent() == holder)
        return;
    DetachFromParent(window);
    holder->AddChild(window);
}

void HideIfShown(CWindowWidget* window)
{
    if (window && window->IsShown())
        window->Hide();
}
