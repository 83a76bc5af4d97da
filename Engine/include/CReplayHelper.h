#pragma once
// Records pointer input with the time between events, and plays a queue of such events back through three
// callbacks in step with the frame time. Both recording and replaying start switched off.

#include "Vector.h"

#include <deque>
#include <functional>
#include <vector>

namespace QEL::veltrum::helpers
{
struct ReplayEvent
{
    enum Kind
    {
        Move = 0,
        ButtonUp = 1,
        ButtonDown = 2,
        TimeGap = 3,
    };

    int kind = Move;
    // Seconds; time gaps only.
    float gap = 0.0f;
    // Button events only.
    int button = 0;
    // Pointer events only, in design units.
    QEL::Vector position;
};

class CReplayHelper
{
  public:
    using MoveCallback = std::function<void(const QEL::Vector&)>;
    using ButtonCallback = std::function<void(const QEL::Vector&, int)>;

    CReplayHelper() = default;
    virtual ~CReplayHelper() = default;

    virtual MoveCallback GetMouseMoveCallback() const { return m_MoveCallback; }
    virtual void SetMouseMoveCallback(MoveCallback callback) { m_MoveCallback = std::move(callback); }
    virtual ButtonCallback GetMouseDownCallback() const { return m_DownCallback; }
    virtual void SetMouseDownCallback(ButtonCallback callback) { m_DownCallback = std::move(callback); }
    virtual ButtonCallback GetMouseUpCallback() const { return m_UpCallback; }
    virtual void SetMouseUpCallback(ButtonCallback callback) { m_UpCallback = std::move(callback); }

    // While recording, each appends the time since the previous event, then the event itself.
    void RecordMouseMove(const QEL::Vector& position);
    void RecordMouseDown(const QEL::Vector& position, int button);
    void RecordMouseUp(const QEL::Vector& position, int button);

    // Recording: the gap grows. Replaying: the clock grows, waits out time gaps and plays at most one pointer
    // event; an empty queue ends the replay with "End replay".
    void Update(float seconds);

    void StartRecording();
    void StopRecording() { m_Recording = false; }
    bool IsRecording() const { return m_Recording; }
    const std::vector<ReplayEvent>& GetRecordedEvents() const { return m_Recorded; }

    // Replaces the queue by the events and starts replaying them from a zero clock.
    void StartReplay(const std::vector<ReplayEvent>& events);
    bool IsReplaying() const { return m_Replaying; }
    float GetReplayClock() const { return m_ReplayClock; }
    size_t GetQueuedCount() const { return m_Queue.size(); }

  private:
    void Record(const ReplayEvent& event);
    void EndReplay();
    void Play(const ReplayEvent& event);

    std::vector<ReplayEvent> m_Recorded;
    std::deque<ReplayEvent> m_Queue;
    bool m_Recording = false;
    float m_GapAccumulator = 0.0f;
    MoveCallback m_MoveCallback;
    ButtonCallback m_DownCallback;
    ButtonCallback m_UpCallback;
    bool m_Replaying = false;
    float m_ReplayClock = 0.0f;
};
} // namespace QEL::veltrum::helpers
