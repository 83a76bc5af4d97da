#pragma once
// The blinking pair of hint glows that the scene lays over the two tiles of a playable pair.

#include "CBaseWidget.h"

namespace QEL::veltrum::ui
{
class CImageWidget;
}

class CHintMarker : public QEL::veltrum::ui::CBaseWidget
{
  public:
    // Alpha units a second: 0 to 255 in 0.85 s each way.
    static constexpr float kBlinkSpeed = 300.0f;
    // The glow takes a step this often (every other frame at 60 a second), whatever the frame rate: about 30 steps
    // a second look as smooth on so faint a light, and a still board draws half the frames.
    static constexpr float kStepSeconds = 0.03f;

    static CHintMarker* Create();

    void Init() override;
    QEL::veltrum::ui::ReturnCodes Update(float dt) override;

    void SetTileSet(int tileSet);
    // Over two positions inside the tiles container, blinking from the current alpha.
    void Show(const QEL::Vector& first, const QEL::Vector& second);
    // Back to the start of the blink, invisible.
    void Hide();

    bool IsActive() const { return m_Active; }
    float GetAlpha() const { return m_Alpha; }
    QEL::veltrum::ui::CImageWidget* GetFirstImage() const { return m_First; }
    QEL::veltrum::ui::CImageWidget* GetSecondImage() const { return m_Second; }

  protected:
    CHintMarker() = default;

  private:
    QEL::veltrum::ui::CImageWidget* m_First = nullptr;
    QEL::veltrum::ui::CImageWidget* m_Second = nullptr;
    bool m_Rising = true;
    bool m_Active = false;
    float m_Alpha = 0.0f;
    float m_SinceStep = 0.0f;
};
