#pragma once
// Every widget that a creation function made, and the queue of widgets to delete. Widgets are deleted only
// here, at the end of a drawn frame, so no walk within a frame meets a deleted widget. The loader thread
// creates widgets while the main thread flushes, so every operation takes the pool's own lock.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace QEL::veltrum::ui
{
class CBaseWidget;

class CWidgetPool
{
  public:
    // The pool singleton, made on first use.
    static CWidgetPool& GetInstance();

    void Add(CBaseWidget* widget);
    // From the live list to the end of the deletion queue; a widget that is not live is not queued.
    void QueueForDeletion(CBaseWidget* widget);
    // The same for several widgets at once, in their order, under one lock.
    void QueueForDeletion(const std::vector<CBaseWidget*>& widgets);
    // Deletes the queued widgets that are not persistent (and those their destructors queue), front first,
    // then asks the scene manager to release the resources nothing uses any more.
    void Flush();

    // Told of each widget just before the pool deletes it (the script interface cuts scripts off from it).
    void SetDeletionListener(std::function<void(CBaseWidget*)> listener);

    bool IsLive(const CBaseWidget* widget) const;
    bool IsQueued(const CBaseWidget* widget) const;
    size_t GetLiveCount() const;
    size_t GetQueuedCount() const;

  private:
    mutable std::mutex m_Mutex;
    std::unordered_set<const CBaseWidget*> m_Live;
    std::deque<CBaseWidget*> m_DeletionQueue;
    std::function<void(CBaseWidget*)> m_DeletionListener;
};
} // namespace QEL::veltrum::ui

extern QEL::veltrum::ui::CWidgetPool* g_WidgetPool;
