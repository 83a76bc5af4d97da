/*
 * Keeps track of created widgets and deletes them later, when Flush is called. A widget moves from
 * m_Live to m_DeletionQueue when its deletion is asked for, and since only a live one is queued, a
 * second request does nothing. m_Mutex guards both containers and the listener, and Flush holds it
 * only for short steps, so that destructors and the listener can call back in.
 */
#include "CWidgetPool.h"

#include "CBaseWidget.h"
#include "CScenesManager.h"

#include <algorithm>

QEL::veltrum::ui::CWidgetPool* g_WidgetPool = nullptr;

namespace QEL::veltrum::ui
{
CWidgetPool& CWidgetPool::GetInstance()
{
    // Made once even when the loader thread creates the first widget.
    static std::once_flag made;
    std::call_once(made, [] {
        if (!g_WidgetPool)
            g_WidgetPool = new CWidgetPool();
    });
    return *g_WidgetPool;
}

void CWidgetPool::Add(CBaseWidget* widget)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Live.insert(widget);
}

void CWidgetPool::QueueForDeletion(CBaseWidget* widget)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Live.erase(widget) > 0)
        m_DeletionQueue.push_back(widget);
}

void CWidgetPool::QueueForDeletion(const std::vector<CBaseWidget*>& widgets)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (CBaseWidget* widget : widgets)
    {
        if (m_Live.erase(widget) > 0)
            m_DeletionQueue.push_back(widget);
    }
}

void CWidgetPool::SetDeletionListener(std::function<void(CBaseWidget*)> listener)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_DeletionListener = std::move(listener);
}

void CWidgetPool::Flush()
{
    std::function<void(CBaseWidget*)> listener;
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (m_DeletionQueue.empty())
            return;
        // Copied so it can be called without the lock; one set during this flush takes effect in
        // the next.
        listener = m_DeletionListener;
    }
    // Reads the queue afresh each turn, so children queued by a destructor go in the same flush. A
    // persistent widget leaves the queue without being deleted.
    for (;;)
    {
        CBaseWidget* widget = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            if (m_DeletionQueue.empty())
                break;
            widget = m_DeletionQueue.front();
            m_DeletionQueue.pop_front();
        }
        // Deleted outside the lock: the destructor destroys its children, which queues them here.
        if (!widget->IsPersistent())
        {
            // Out of any child list and its handles expired, whatever became of its parent.
            widget->PrepareForDeletion();
            if (listener)
                listener(widget);
            delete widget;
        }
    }
    // Not reached when the queue was empty at the start.
    QEL::veltrum::managers::CScenesManager::GetInstance().RequestResourceCollect();
}

// Compares addresses and doesn't touch the widget, so the pointer may be to one already deleted.
bool CWidgetPool::IsLive(const CBaseWidget* widget) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live.count(widget) > 0;
}

bool CWidgetPool::IsQueued(const CBaseWidget* widget) const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return std::find(m_DeletionQueue.begin(), m_DeletionQueue.end(), widget) != m_DeletionQueue.end();
}

size_t CWidgetPool::GetLiveCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Live.size();
}

size_t CWidgetPool::GetQueuedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_DeletionQueue.size();
}
} // namespace QEL::veltrum::ui
