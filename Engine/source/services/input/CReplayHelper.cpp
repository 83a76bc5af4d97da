/*
 * Records pointer moves and button events with the time between them, and plays such a list back
 * through callbacks. Each recorded event is stored as a pair, first a TimeGap and then the event.
 * Update drives both modes with the frame time: while recording it only lengthens the current gap,
 * and while replaying it waits out the gaps and plays at most one event per call.
 */
#include "CReplayHelper.h"

#include "CGameApplication.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"

namespace QEL::veltrum::helpers
{
void CReplayHelper::StartRecording()
{
    m_Recording = true;
    m_GapAccumulator = 0.0f;
}

void CReplayHelper::StartReplay(const std::vector<ReplayEvent>& events)
{
    m_Queue.assign(events.begin(), events.end());
    m_ReplayClock = 0.0f;
    m_Replaying = true;
}

void CReplayHelper::Record(const ReplayEvent& event)
{
    if (!m_Recording)
        return;
    ReplayEvent gap;
    gap.kind = ReplayEvent::TimeGap;
    // After updates of 0.016 and 0.017 seconds the gap is 0.033; a second event within the same
    // update gets a gap of 0.
    gap.gap = m_GapAccumulator;
    m_GapAccumulator = 0.0f;
    m_Recorded.push_back(gap);
    m_Recorded.push_back(event);
}

void CReplayHelper::RecordMouseMove(const QEL::Vector& position)
{
    ReplayEvent event;
    event.kind = ReplayEvent::Move;
    event.position = position;
    Record(event);
}

void CReplayHelper::RecordMouseDown(const QEL::Vector& position, int button)
{
    ReplayEvent event;
    event.kind = ReplayEvent::ButtonDown;
    event.position = position;
    event.button = button;
    Record(event);
}

void CReplayHelper::RecordMouseUp(const QEL::Vector& position, int button)
{
    ReplayEvent event;
    event.kind = ReplayEvent::ButtonUp;
    event.position = position;
    event.button = button;
    Record(event);
}

void CReplayHelper::EndReplay()
{
    m_Replaying = false;
    QEL::ConsoleLog("End replay");
}

void CReplayHelper::Play(const ReplayEvent& event)
{
    switch (event.kind)
    {
    case ReplayEvent::Move:
        // The position is set before the callback runs, so code that asks the input manager from
        // there sees the replayed point.
        if (g_GameApplication)
            g_GameApplication->GetInputManager().SetPointerPositionUnmapped(event.position);
        if (m_MoveCallback)
            m_MoveCallback(event.position);
        break;
    case ReplayEvent::ButtonDown:
        if (m_DownCallback)
            m_DownCallback(event.position, event.button);
        break;
    case ReplayEvent::ButtonUp:
        if (m_UpCallback)
            m_UpCallback(event.position, event.button);
        break;
    default:
        break;
    }
}

void CReplayHelper::Update(float seconds)
{
    if (m_Recording)
    {
        // Recording takes precedence, so a replay's clock stands still meanwhile.
        m_GapAccumulator += seconds;
        return;
    }
    if (!m_Replaying)
        return;
    // Recorded input comes at its recorded times.
    RequestEveryPass();
    m_ReplayClock += seconds;
    // The replay ends on the update after its last event, not together with it.
    if (m_Queue.empty())
    {
        EndReplay();
        return;
    }
    while (m_Queue.front().kind == ReplayEvent::TimeGap)
    {
        if (m_ReplayClock < m_Queue.front().gap)
            return;
        // Left-over time counts toward the next gap, so delays do not add up: a clock of 0.05
        // against a gap of 0.03 keeps 0.02.
        m_ReplayClock -= m_Queue.front().gap;
        m_Queue.pop_front();
        if (m_Queue.empty())
        {
            EndReplay();
            return;
        }
    }
    // A callback may start a new replay; play a copy and remove this event first.
    const ReplayEvent event = m_Queue.front();
    m_Queue.pop_front();
    Play(event);
}
} // namespace QEL::veltrum::helpers
