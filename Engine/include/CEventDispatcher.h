#pragma once
// A registry of listeners by event kind. Widgets and the input state derive from it, so windows can listen
// to what a widget posts.

#include "CEvent.h"

#include <functional>
#include <list>
#include <map>
#include <memory>

class CEventDispatcher
{
  public:
    using Listener = std::function<void(const CEvent&)>;

    CEventDispatcher() = default;
    virtual ~CEventDispatcher() = default;
    CEventDispatcher(const CEventDispatcher&) = delete;
    CEventDispatcher& operator=(const CEventDispatcher&) = delete;

    // Appends the listener to those of the kind (priority 0); it lives as long as the dispatcher.
    void AddEventListener(int type, Listener listener);

    // Calls the kind's listeners, highest priority first, each priority in the order added. Listeners added
    // while the event is being dispatched wait for the next one.
    void DispatchEvent(const CEvent& event);

    bool HasEventListener(int type) const;

  private:
    struct ListenerEntry
    {
        Listener call;
    };
    using PriorityLists = std::map<int, std::list<std::unique_ptr<ListenerEntry>>>;

    std::map<int, PriorityLists> m_Listeners;
};
