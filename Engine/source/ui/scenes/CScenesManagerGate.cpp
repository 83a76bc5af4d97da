// The input gate of the scene manager: one place that holds the player's input back while the screen is not
// ready for it, as an event filter drops events before any window sees them.

#include "CScenesManager.h"

#include "CBaseWidget.h"
#include "CGameApplication.h"
#include "CWindowWidget.h"

namespace QEL::veltrum::managers
{
using ui::CBaseWidget;

namespace
{
struct HoldSearch
{
    bool windowAnimating = false;
    bool modalShown = false;
    bool stopped = false;
};

// Walks the tree as the update walk does, last child first, and stops after a shown modal window, which stops
// the updates of everything before it: an animation there stands still and would hold the input for good.
void SearchHolds(const CBaseWidget* widget, HoldSearch& found)
{
    if (!widget->IsUpdatable() || widget->IsMarkedForDeletion())
        return;
    const auto* window = dynamic_cast<const ui::CWindowWidget*>(widget);
    if (window && window->GetAnimationQueue())
    {
        found.windowAnimating = true;
        return;
    }
    const std::vector<CBaseWidget*>& children = widget->GetChildren();
    for (size_t i = children.size(); i-- > 0 && !found.stopped && !found.windowAnimating;)
        SearchHolds(children[i], found);
    if (window && window->IsModal() && window->IsShown())
        found.modalShown = found.stopped = true;
}

HoldSearch SearchHoldsUnder(const CBaseWidget* root)
{
    HoldSearch found;
    if (root)
        SearchHolds(root, found);
    return found;
}
} // namespace

bool CScenesManager::IsSceneCovered() const
{
    const CBaseWidget* cover = m_SceneCover.Get();
    if (!cover || !m_CurrentScene || cover->IsMarkedForDeletion() || !cover->IsCatchTouch())
        return false;
    // A scene that is gone, or not yet current, covers nothing.
    for (const CBaseWidget* widget = cover; widget; widget = widget->GetParent())
        if (widget == m_CurrentScene)
            return true;
    return false;
}

bool CScenesManager::IsInputHeld() const
{
    const HoldSearch found = SearchHoldsUnder(m_Root);
    // A modal window shown over a cover takes the input: it is what the player sees and must be able to close.
    return found.windowAnimating || (IsSceneCovered() && !found.modalShown);
}

bool CScenesManager::MayOpenWindow() const
{
    const HoldSearch found = SearchHoldsUnder(m_Root);
    return !found.windowAnimating && !found.modalShown && !IsSceneCovered();
}

bool CScenesManager::HoldsBack()
{
    if (!m_Root)
        return true;
    if (!IsInputHeld())
        return false;
    m_InputWasHeld = true;
    return true;
}

void CScenesManager::OnKeyDown(int key)
{
    if (HoldsBack())
    {
        // The character typed with the key goes with it.
        if (g_GameApplication)
            g_GameApplication->GetInputManager().SetTypedChar(0);
        return;
    }
    m_Root->OnKeyDown(key);
}

void CScenesManager::OnMouseMove(const Vector& position)
{
    if (HoldsBack())
        return;
    m_Replay->RecordMouseMove(position);
    m_Root->OnMouseMove(position);
}

void CScenesManager::OnMouseDown(const Vector& position, int button)
{
    if (HoldsBack())
        return;
    m_Replay->RecordMouseDown(position, button);
    m_Root->OnMouseDown(position, button);
}

void CScenesManager::OnMouseUp(const Vector& position, int button)
{
    if (HoldsBack())
        return;
    m_Replay->RecordMouseUp(position, button);
    m_Root->OnMouseUp(position, button);
}

void CScenesManager::OnReplayMouseMove(const Vector& position) { OnMouseMove(position); }

void CScenesManager::OnReplayMouseDown(const Vector& position, int button) { OnMouseDown(position, button); }

void CScenesManager::OnReplayMouseUp(const Vector& position, int button) { OnMouseUp(position, button); }

void CScenesManager::OnFocusChange(FocusChangeType change)
{
    if (!m_Root)
        return;
    if (!HoldsBack())
    {
        m_Root->OnFocusChange(change);
        return;
    }
    if (m_OwedFocusChanges.empty() || m_OwedFocusChanges.back() != change)
        m_OwedFocusChanges.push_back(change);
    // Lost, back and lost again is as good as lost and back, then lost.
    if (m_OwedFocusChanges.size() > 2)
        m_OwedFocusChanges.erase(m_OwedFocusChanges.begin(), m_OwedFocusChanges.end() - 2);
}

void CScenesManager::RunWhenInputReleased(std::function<void()> action)
{
    if (!action)
        return;
    if (m_Root && IsInputHeld())
    {
        m_ReleaseActions.push_back(std::move(action));
        return;
    }
    action();
}

void CScenesManager::ReleaseHeldInput()
{
    if (!m_Root)
        return;
    const bool held = IsInputHeld();
    const bool released = !held && (m_InputWasHeld || !m_OwedFocusChanges.empty() || !m_ReleaseActions.empty());
    m_InputWasHeld = held;
    if (!released)
        return;
    std::vector<FocusChangeType> owed;
    owed.swap(m_OwedFocusChanges);
    // Each goes through the gate again: a pause the first opens holds the input for the next.
    for (FocusChangeType change : owed)
        OnFocusChange(change);
    std::vector<std::function<void()>> actions;
    actions.swap(m_ReleaseActions);
    for (std::function<void()>& action : actions)
        RunWhenInputReleased(std::move(action));
    if (m_InputWasHeld || IsInputHeld())
    {
        m_InputWasHeld = true;
        return;
    }
    // A widget under a pointer that stood still while the input was held is hovered now, so its first click
    // counts. A pointer that never came over the window hovers nothing.
    if (!g_GameApplication)
        return;
    const CInputManager& input = g_GameApplication->GetInputManager();
    if (input.HasPointerPosition())
        m_Root->OnMouseMove(input.GetPointerPosition());
}
} // namespace QEL::veltrum::managers
