/*
 * Keeps listeners by event type and priority, and calls them from the highest priority down, in
 * registration order within one priority. AddEventListener appends at priority 0, and a dispatch
 * for a type without listeners does nothing.
 */
#include "CEventDispatcher.h"

void CEventDispatcher::AddEventListener(int type, Listener listener)
{
    m_Listeners[type][0].push_back(std::make_unique<ListenerEntry>(ListenerEntry{std::move(listener)}));
}

bool CEventDispatcher::HasEventListener(int type) const
{
    const auto found = m_Listeners.find(type);
    if (found == m_Listeners.end())
        return false;
    for (const auto& [priority, listeners] : found->second)
        if (!listeners.empty())
            return true;
    return false;
}

void CEventDispatcher::DispatchEvent(const CEvent& event)
{
    const auto found = m_Listeners.find(event.type);
    if (found == m_Listeners.end())
        return;
    PriorityLists& priorities = found->second;
    for (auto level = priorities.rbegin(); level != priorities.rend(); ++level)
    {
        // Entries are never removed and list iterators stay valid while listeners append more.
        auto& listeners = level->second;
        // The size is taken before the loop, so a listener added to this priority during the
        // dispatch is not called for the current event.
        size_t remaining = listeners.size();
        for (auto entry = listeners.begin(); remaining > 0; ++entry, --remaining)
            if ((*entry)->call)
                (*entry)->call(event);
    }
}
