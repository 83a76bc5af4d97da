#pragma once
// One timed step of an action queue: a tween of one property of one widget over a duration, shaped by an
// easing curve, or one instantaneous deed. The queue advances it every frame; its queue time says how long
// after its start it holds back the next action (0 lets the next one start in the same frame).

#include "Easing.h"

namespace QEL::veltrum::ui
{
class CActionQueue;
}

namespace QEL::veltrum::helpers
{
class CBaseAction
{
  public:
    // A plain action that does nothing and ends at once (the script constructor).
    static CBaseAction* ScriptCreate();

    // Told of each action about to be deleted (the script interface cuts scripts off from it).
    using DeletionListener = void (*)(CBaseAction*);
    static void SetDeletionListener(DeletionListener listener);

    CBaseAction() = default;
    virtual ~CBaseAction();
    CBaseAction(const CBaseAction&) = delete;
    CBaseAction& operator=(const CBaseAction&) = delete;

    // Queue timer to 0 and started.
    virtual void Start();
    // Applies the end state at once, in any state; the flags are left alone.
    virtual void Finish() {}
    // Back to not started, for a repeat: timers to 0 and the queue time as given.
    virtual void Reset();
    virtual bool IsEnded() { return true; }
    virtual void Update(float /*dt*/) {}
    // A tween whose target has been deleted: it does nothing more, and the queue ends it at once.
    virtual bool IsTargetGone() const { return false; }

    // The queue's step: the queue timer grows by dt (the flag is set once it reaches the queue time), then Update.
    void Advance(float dt);

    // Fills the curve from the easing type; EasingType_None and unknown indices keep the current curve.
    void SelectEasing();
    void SetEasingType(int type);

    float GetQueueTimer() const { return m_QueueTimer; }
    float GetQueueTime() const { return m_QueueTime; }
    float GetGivenQueueTime() const { return m_GivenQueueTime; }
    float GetDuration() const { return m_Duration; }
    float GetElapsed() const { return m_Elapsed; }
    int GetEasingType() const { return m_EasingType; }
    EasingFunction GetEasing() const { return m_Easing; }
    bool IsQueueTimePassed() const { return m_QueueTimePassed; }
    bool IsStarted() const { return m_Started; }

    // The queue that owns the action, null until one adds it. An action belongs to one queue only, which
    // deletes it.
    ui::CActionQueue* GetOwner() const { return m_Owner; }
    void SetOwner(ui::CActionQueue* owner) { m_Owner = owner; }

  protected:
    // A negative queue time stands for the duration.
    void SetTiming(float duration, float queueTime);
    // The set-up every tween shares: its curve, and its timing only when it has something to act on; answers
    // whether it has.
    bool SetUpTween(bool hasTarget, float duration, int easing, float queueTime);
    // One step of the tween clock; false when there is nothing to animate (no target, or an instant tween).
    bool AdvanceTween(bool hasTarget, float dt);
    // The tween clock: elapsed grows by dt up to the duration; answers the new elapsed time.
    float StepElapsed(float dt);
    // The tween clock reached the duration.
    bool HasRunOut() const { return m_Elapsed >= m_Duration; }
    // The curve's value at the elapsed time.
    float Ease(float start, float change) const;

  private:
    float m_QueueTimer = 0.0f;
    float m_QueueTime = 0.0f;
    float m_GivenQueueTime = 0.0f;
    float m_Duration = 0.0f;
    float m_Elapsed = 0.0f;
    int m_EasingType = EasingType_Linear;
    EasingFunction m_Easing = Ease_Linear;
    bool m_QueueTimePassed = false;
    bool m_Started = false;
    ui::CActionQueue* m_Owner = nullptr;
};
} // namespace QEL::veltrum::helpers
