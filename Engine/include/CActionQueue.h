#pragma once
// A widget that owns a list of timed actions and advances them from its update, each action's queue time
// deciding when the next one starts, so actions run one after another or side by side. A queue can repeat its
// list. It runs while a widget of the tree lists it as a child; once its list is done (and no repeat is left)
// it disables itself and is destroyed through the widget pool, so a holder of a pointer to it clears that
// pointer in the queue's destroy callback.

#include "CBaseWidget.h"

#include <deque>
#include <initializer_list>

namespace QEL::veltrum::helpers
{
class CBaseAction;
}

namespace QEL::veltrum::ui
{
enum RepeatType
{
    // The queue ends when its list is done.
    RepeatType_None = 0,
    // Refills while the repeat count is above 0, counting it down: count n runs the list n + 1 times.
    RepeatType_Count = 1,
    RepeatType_Unlimited = 2,
    // Every refill runs the list in reverse order of addition.
    RepeatType_UnlimitedReversed = 3,
    RepeatType_CountReversed = 4,
};

class CActionQueue : public CBaseWidget
{
  public:
    static CActionQueue* Create();

    // Deletes every distinct action ever added, once.
    ~CActionQueue() override;

    void Init() override;
    // Paused (not updatable) queues do not advance at all.
    ReturnCodes Update(float dt) override;

    // The queue owns what it is given. A null action, or one that another queue owns, is refused with a
    // console error and stays with its caller.
    void AddAction(helpers::CBaseAction* action);
    void AddActions(helpers::CBaseAction* const* first, helpers::CBaseAction* const* last);
    void AddActions(std::initializer_list<helpers::CBaseAction*> actions);
    void SetRepeatType(int type, int count);
    int GetRepeatType() const { return m_RepeatType; }
    int GetRepeatCount() const { return m_RepeatCount; }

    // Finishes every action still to run (their end states apply at once); the next update ends or refills.
    void Stop();
    // Turns updating off; turning it on again resumes where the queue stood.
    void Pause();
    // Finishes the head action. Answers the queue while actions remain; with none left the queue ends without
    // repeating and the answer is null, as it is for a queue with nothing to skip.
    CActionQueue* SkipAction();
    helpers::CBaseAction* GetCurrentAction() const;

    // Ended: the list ran out without a refill, or the last action was skipped.
    bool IsEnded() const { return m_Ended; }
    std::size_t GetRunningCount() const { return m_Running.size(); }

  private:
    void RunEndOfList();
    void Refill(bool reversed);
    void End();
    void RemoveRunning(const helpers::CBaseAction* action);

    std::deque<helpers::CBaseAction*> m_Running;
    std::deque<helpers::CBaseAction*> m_Stored;
    int m_RepeatType = RepeatType_None;
    int m_RepeatCount = 0;
    bool m_Ended = false;
};
} // namespace QEL::veltrum::ui
