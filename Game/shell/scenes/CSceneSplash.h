#pragma once
// The first scene: the studio's and the program's marks ("Branch/1" to "Branch/5", each as .jpg, .png or .jpeg),
// each faded in, held and faded out in turn; a click finishes the step that runs. After the last one the scene
// named by `after_splash_scene` takes over.

#include "CBaseWidget.h"

#include <string>
#include <vector>

namespace QEL::veltrum::ui
{
class CActionQueue;
class CImageWidget;
} // namespace QEL::veltrum::ui

class CSceneSplash : public QEL::veltrum::ui::CBaseWidget
{
  public:
    static constexpr int kHighestSlideNumber = 5;
    static constexpr float kFadeSeconds = 1.0f;
    static constexpr float kHoldSeconds = 2.3f;

    // A new splash with its show built, entered in the widget pool.
    static CSceneSplash* Create();
    // The slide files in show order, as the file layer finds them.
    static std::vector<std::string> FindSlideFiles();

    ~CSceneSplash() override;

    void Init() override;
    // A click that no child takes finishes the current step of the show.
    QEL::veltrum::ui::ReturnCodes OnMouseUp(const QEL::Vector& pointer, int button) override;
    virtual void StartSlideShow();

    // Hands over to the scene of `after_splash_scene`.
    void SwitchToNextScene();

    const std::vector<QEL::veltrum::ui::CImageWidget*>& GetSlides() const { return m_Slides; }
    // Null once the show has ended.
    QEL::veltrum::ui::CActionQueue* GetSlideQueue() const { return m_SlideQueue; }

  private:
    std::vector<QEL::veltrum::ui::CImageWidget*> m_Slides;
    float m_HoldSeconds = kHoldSeconds;
    QEL::veltrum::ui::CActionQueue* m_SlideQueue = nullptr;
};
