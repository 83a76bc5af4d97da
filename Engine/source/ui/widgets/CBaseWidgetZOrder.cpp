// Child order: by insertion or by layer, with the requests made while a list is walked deferred to the
// widget's next draw.

#include "CBaseWidget.h"

#include <algorithm>

namespace QEL::veltrum::ui
{
// Compares addresses without reading through the pointer, so it can be asked about a widget that
// has left the list.
bool CBaseWidget::ListsChild(const CBaseWidget* child) const
{
    return std::find(m_Children.begin(), m_Children.end(), child) != m_Children.end();
}

// The end of the list is the front of the screen, as Draw goes from first to last: bringing A of
// A, B, C to the front gives B, C, A. A child not in the list is ignored, not added.
void CBaseWidget::PlaceInInsertionOrder(CBaseWidget* child, bool toFront)
{
    auto listed = std::find(m_Children.begin(), m_Children.end(), child);
    if (listed == m_Children.end())
        return;
    m_Children.erase(listed);
    if (toFront)
        m_Children.push_back(child);
    else
        m_Children.insert(m_Children.begin(), child);
}

void CBaseWidget::BringChildToFront(CBaseWidget* child)
{
    if (!child)
        return;
    // Reordering under an index walk would skip and repeat children: moving A of A, B, C to the
    // end while Draw is at index 0 would draw C next, then A again, and never B.
    if (IsWalking())
    {
        m_DeferredOps.push_back({Deferred_BringChildToFront, child, nullptr});
        return;
    }
    if (m_SortMode == kSortByInsertion)
    {
        PlaceInInsertionOrder(child, true);
        return;
    }
    // SortChildrenByLayer raises m_HighestLayer to match: with a highest layer of 3 this child
    // gets 4, and the next one brought forward gets 5.
    child->m_Layer = m_HighestLayer + 1;
    SortChildrenByLayer(child);
}

void CBaseWidget::SendChildToBack(CBaseWidget* child)
{
    if (!child)
        return;
    if (IsWalking())
    {
        m_DeferredOps.push_back({Deferred_SendChildToBack, child, nullptr});
        return;
    }
    if (m_SortMode == kSortByInsertion)
    {
        PlaceInInsertionOrder(child, false);
        return;
    }
    child->m_Layer = 0;
    SortChildrenByLayer(child);
}

// Without a parent the request waits in the widget's own queue until its next Draw, and is dropped
// if there is still no parent then.
void CBaseWidget::BringToFront()
{
    if (m_Parent)
        m_Parent->BringChildToFront(this);
    else
        m_DeferredOps.push_back({Deferred_BringSelfToFront, this, nullptr});
}

void CBaseWidget::SendToBack()
{
    if (m_Parent)
        m_Parent->SendChildToBack(this);
    else
        m_DeferredOps.push_back({Deferred_SendSelfToBack, this, nullptr});
}

void CBaseWidget::SortByLayerAndRenumber()
{
    // Stable, so children sharing a layer keep their order from one sort to the next.
    std::stable_sort(m_Children.begin(), m_Children.end(),
                     [](const CBaseWidget* left, const CBaseWidget* right) { return left->m_Layer < right->m_Layer; });
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->m_OrderIndex = static_cast<int>(i);
}

void CBaseWidget::SortChildrenByLayer(CBaseWidget* child)
{
    if (child)
        m_HighestLayer = std::max(m_HighestLayer, child->m_Layer);
    SortByLayerAndRenumber();
}

void CBaseWidget::ForgetDeferredOpsOf(const CBaseWidget* child)
{
    std::erase_if(m_DeferredOps, [child](const DeferredChildOp& op) { return op.widget == child; });
}

void CBaseWidget::ProcessDeferredChildOps()
{
    std::vector<DeferredChildOp> operations;
    // Swapped out because handling a request may queue a new one, and growing the vector being
    // looped over would invalidate the loop. A request deferred again waits for the next draw.
    operations.swap(m_DeferredOps);
    for (const DeferredChildOp& op : operations)
    {
        switch (op.kind)
        {
        case Deferred_BringChildToFront:
            // A request may outlive its widget's place in this list; only a current child is touched.
            if (ListsChild(op.widget))
                BringChildToFront(op.widget);
            break;
        case Deferred_SendChildToBack:
            if (ListsChild(op.widget))
                SendChildToBack(op.widget);
            break;
        case Deferred_BringSelfToFront:
            // If the parent is walking its children at this moment, the request moves on to the
            // parent's queue.
            if (m_Parent)
                m_Parent->BringChildToFront(this);
            break;
        case Deferred_SendSelfToBack:
            if (m_Parent)
                m_Parent->SendChildToBack(this);
            break;
        default:
            break;
        }
    }
}
} // namespace QEL::veltrum::ui
