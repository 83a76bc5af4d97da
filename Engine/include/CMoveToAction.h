#pragma once
// Moves a widget's logical position to a point; x and y are eased.

#include "CBaseAction.h"
#include "CWidgetHandle.h"
#include "Vector.h"

namespace QEL::veltrum::ui
{
class CBaseWidget;
}

namespace QEL::veltrum::helpers
{
class CMoveToAction : public CBaseAction
{
  public:
    CMoveToAction(float duration, ui::CBaseWidget* target, const Vector& position, int easing, float queueTime);

    void Start() override;
    void Finish() override;
    bool IsEnded() override;
    bool IsTargetGone() const override { return m_Target.IsGone(); }
    void Update(float dt) override;

  private:
    ui::CWidgetHandle<ui::CBaseWidget> m_Target;
    Vector m_Position;
    Vector m_StartPosition;
    Vector m_Change;
};
} // namespace QEL::veltrum::helpers
