#pragma once
// Adds a change to a widget's scale over the duration.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CScaleByAction : public CBaseAction
{
  public:
    CScaleByAction(float duration, ui::CBaseWidget* target, const Vector& change, int easing, float queueTime);

    void Start() override;
    // Before a start, the change goes onto the scale the widget has then.
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    Vector m_Change;
    Vector m_StartScale;
    bool m_HasStart = false;
};
} // namespace QEL::veltrum::helpers
