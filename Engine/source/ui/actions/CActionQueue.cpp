#include "CActionQueue.h"

#include "CBaseAction.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"

#include <algorithm>
#include <unordered_set>

namespace QEL::veltrum::ui
{
using helpers::CBaseAction;

CActionQueue* CActionQueue::Create()
{
    auto* queue = new CActionQueue();
    queue->Init();
    CWidgetPool::GetInstance().Add(queue);
    return queue;
}

CActionQueue::~CActionQueue()
{
    std::unordered_set<CBaseAction*> deleted;
    for (CBaseAction* action : m_Stored)
        if (deleted.insert(action).second)
            delete action;
}

void CActionQueue::Init()
{
    CBaseWidget::Init();
    m_RepeatType = RepeatType_None;
    m_RepeatCount = 0;
}

void CActionQueue::AddAction(CBaseAction* action)
{
    if (!action)
    {
        ConsoleError("Action is nullptr!");
        return;
    }
    // An action of two queues would be deleted by both.
    if (action->GetOwner() && action->GetOwner() != this)
    {
        ConsoleError("Action already belongs to another queue!");
        return;
    }
    action->SetOwner(this);
    m_Running.push_back(action);
    m_Stored.push_back(action);
}

void CActionQueue::AddActions(CBaseAction* const* first, CBaseAction* const* last)
{
    for (; first != last; ++first)
        AddAction(*first);
}

void CActionQueue::AddActions(std::initializer_list<CBaseAction*> actions)
{
    AddActions(actions.begin(), actions.end());
}

void CActionQueue::SetRepeatType(int type, int count)
{
    m_RepeatType = type;
    m_RepeatCount = count;
}

void CActionQueue::Stop()
{
    while (!m_Running.empty())
    {
        CBaseAction* action = m_Running.front();
        m_Running.pop_front();
        action->Finish();
    }
}

void CActionQueue::Pause() { SetUpdatable(false); }

CActionQueue* CActionQueue::SkipAction()
{
    if (m_Running.empty())
        return nullptr;
    CBaseAction* action = m_Running.front();
    m_Running.pop_front();
    action->Finish();
    if (!m_Running.empty())
        return this;
    End();
    return nullptr;
}

CBaseAction* CActionQueue::GetCurrentAction() const { return m_Running.empty() ? nullptr : m_Running.front(); }

ReturnCodes CActionQueue::Update(float dt)
{
    // The base walk answers a paused queue with a result that lets walks go on; the queue must stop here.
    if (!IsUpdatable())
        return ReturnCodes_Skipped;
    const ReturnCodes childResult = CBaseWidget::Update(dt);
    if (childResult > ReturnCodes_Skipped)
        return childResult;
    // A running list moves something or waits for its next action's time: every pass, as on a moving screen.
    RequestEveryPass();

    for (;;)
    {
        if (m_Running.empty())
        {
            RunEndOfList();
            return ReturnCodes_None;
        }
        std::size_t index = 0;
        CBaseAction* action = m_Running.front();
        if (!action->IsStarted())
            action->Start();
        bool walkAgain = false;
        for (;;)
        {
            // An action whose target is gone holds nothing back: it ends at once.
            const bool targetGone = action->IsTargetGone();
            if (!targetGone && !action->IsQueueTimePassed() && action->GetQueueTime() != 0.0f)
            {
                action->Advance(dt);
                return ReturnCodes_None;
            }
            if (targetGone || action->IsEnded())
            {
                const bool letsNextStart = targetGone || action->GetQueueTime() == 0.0f;
                RemoveRunning(action);
                // An instantaneous action hands the frame on: the walk runs again from the head.
                walkAgain = letsNextStart && !m_Running.empty();
                break;
            }
            action->Advance(dt);
            ++index;
            if (index >= m_Running.size())
                return ReturnCodes_None;
            action = m_Running[index];
            if (!action->IsStarted())
                action->Start();
        }
        if (!walkAgain)
            return ReturnCodes_None;
    }
}

void CActionQueue::RemoveRunning(const CBaseAction* action)
{
    const auto found = std::find(m_Running.begin(), m_Running.end(), action);
    if (found != m_Running.end())
        m_Running.erase(found);
}

void CActionQueue::RunEndOfList()
{
    switch (m_RepeatType)
    {
    case RepeatType_Unlimited:
        Refill(false);
        return;
    case RepeatType_UnlimitedReversed:
        Refill(true);
        return;
    case RepeatType_Count:
    case RepeatType_CountReversed:
        if (m_RepeatCount > 0)
        {
            --m_RepeatCount;
            Refill(m_RepeatType == RepeatType_CountReversed);
            return;
        }
        break;
    default:
        break;
    }
    End();
}

void CActionQueue::Refill(bool reversed)
{
    m_Running = m_Stored;
    if (reversed)
        std::reverse(m_Running.begin(), m_Running.end());
    for (CBaseAction* action : m_Running)
        action->Reset();
}

void CActionQueue::End()
{
    SetDisabled(true);
    SetUpdatable(false);
    if (m_Ended)
        return;
    m_Ended = true;
    // An ended queue has nothing left to do; left in the tree it would pile up with every animation.
    Destroy();
}
} // namespace QEL::veltrum::ui
