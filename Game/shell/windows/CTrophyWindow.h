#pragma once
// The small window that announces one newly earned trophy with its title and description. The game profiles'
// notice queue fills it and shows it above every scene; once it has finished hiding it detaches itself and asks
// the current profile for the next waiting notice (then any other profile, should the player have changed
// profile meanwhile), so trophies earned together are shown one after the other.

#include "CButtonWidget.h"
#include "CWindowWidget.h"

#include <string>

namespace QEL::veltrum::ui
{
class CTextWidget;
}

class CTrophyWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kCloseButton = 100;
    static constexpr int kTitleText = 400;
    static constexpr int kDescriptionText = 401;
    // Above every scene and every window a scene holds.
    static constexpr int kNoticeLayer = 1215752191;

    // The one instance, made on first use.
    static CTrophyWindow* GetInstance();
    static CTrophyWindow* Create();

    // The notice queue's two hooks. A notice is busy from its show until it has finished hiding, so a trophy
    // earned during the hide animation waits for it instead of taking the window over.
    static bool IsNoticeBusy();
    // Fills the window with the trophy, puts it on the scene manager's root in front of everything and shows it,
    // once the scene manager's gate lets a window open.
    static void ShowNotice(const std::string& trophyId);

    void Init() override;
    // Detaches the window, then shows the next waiting notice: the current profile's, else another profile's.
    void OnHidden() override;

    // The localised texts of id + "_title" and id + "_description".
    void SetTrophy(const std::string& trophyId);

    bool IsBusy() const { return m_Busy; }

  private:
    static void OpenNotice(const std::string& trophyId);
    void OnButton(QEL::veltrum::ui::CBaseWidget* sender, QEL::veltrum::ui::CButtonWidget_EventType event);

    QEL::veltrum::ui::CTextWidget* m_Title = nullptr;
    QEL::veltrum::ui::CTextWidget* m_Description = nullptr;
    bool m_Busy = false;
};
