#pragma once
// The options: music and sound volumes, full screen, the game's own cursor and the mahjong tile set of the
// current profile, each applied to the running game at once, and the way to the credits. The profile is
// written once the window has hidden (a tile-set choice at once). Each game names its own screen file (the
// nonograms one has no tile sets).

#include "CBaseWidget.h"
#include "CCheckboxWidget.h"
#include "CSliderWidget.h"
#include "CWindowWidget.h"

#include <vector>

class COptionsWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kCloseButton = 100;
    static constexpr int kCreditsButton = 101;
    static constexpr int kMusicSlider = 200;
    static constexpr int kSoundSlider = 201;
    static constexpr int kCursorCheckbox = 300;
    static constexpr int kFullscreenCheckbox = 301;
    static constexpr int kTileSetRows = 400;
    static constexpr unsigned kChosenRowAlpha = 255;
    static constexpr unsigned kOtherRowAlpha = 120;

    // The one instance, made on first use.
    static COptionsWindow* GetInstance();
    static COptionsWindow* Create();

    ~COptionsWindow() override;

    void Init() override;
    // After a device reset the full-screen box shows the actual mode (it may have been switched by a key), and
    // the change goes on to the children, such as the credits opened from here.
    void OnRenderChange(RenderChangeType change) override;
    // The controls take the current profile's values, without applying them again.
    void OnShow() override;
    // Writes the profile and leaves the parent.
    void OnHidden() override;

    // The current tile set's row fully opaque, the others faded.
    void UpdateTileSetRows();
    const std::vector<QEL::veltrum::ui::CBaseWidget*>& GetTileSetRows() const { return m_TileSetRows; }

  private:
    void OnFullscreenCheckbox(QEL::veltrum::ui::CCheckboxWidget_EventType event);
    void OnCursorCheckbox(QEL::veltrum::ui::CCheckboxWidget_EventType event);
    void OnMusicSlider(QEL::veltrum::ui::CSliderWidget_EventType event, float value);
    void OnSoundSlider(QEL::veltrum::ui::CSliderWidget_EventType event, float value);
    QEL::veltrum::ui::ReturnCodes OnTileSetRowEvent(QEL::veltrum::ui::CBaseWidget* row,
                                                    QEL::veltrum::ui::CBaseWidget_EventType event);
    void OpenCredits();
    void RefuseWindowedMode();
    // Shows a box's state without a click; the pointer over it is taken as entering it at its next move.
    void ShowBoxState(int tag, bool checked);
    void SetRowAlpha(QEL::veltrum::ui::CBaseWidget* row, unsigned alpha);
    int CurrentTileSet() const;

    template <class Widget>
    Widget* Find(int tag)
    {
        return dynamic_cast<Widget*>(GetChildByTag(tag, true));
    }

    std::vector<QEL::veltrum::ui::CBaseWidget*> m_TileSetRows;
};
