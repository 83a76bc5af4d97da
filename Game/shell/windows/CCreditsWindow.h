#pragma once
// The credits: an opaque full-screen window whose content scrolls upward from below the screen, pass after
// pass, until the player closes it. It is opened from the options and by the game scenes after their last
// comics, which go on through the close function once the window has hidden.

#include "CWindowWidget.h"
#include "CWidgetHandle.h"

#include <functional>
#include <optional>

namespace QEL::veltrum::ui
{
class CActionQueue;
}

class CCreditsWindow : public QEL::veltrum::ui::CWindowWidget
{
  public:
    static constexpr int kContainer = 300;
    static constexpr int kCloseButton = 400;
    // The design height: the content starts this far down and moves one of it every 15 seconds.
    static constexpr float kScrollUnit = 768.0f;
    static constexpr float kSecondsPerUnit = 15.0f;

    // One pass of the scroll: from y = kScrollUnit until the bottom of the lowest child has left the top.
    struct Scroll
    {
        float distance = 0.0f;
        float seconds = 0.0f;
    };
    // The pass for the container's children; none when no child lies at a positive y.
    static std::optional<Scroll> MeasureScroll(const QEL::veltrum::ui::CBaseWidget& container);

    // The one instance, made on first use.
    static CCreditsWindow* GetInstance();
    static CCreditsWindow* Create();

    ~CCreditsWindow() override;

    void Init() override;
    // After a device reset the window takes the visible area's size and lays itself out again.
    void OnRenderChange(RenderChangeType change) override;
    // While fully opaque, nothing after the credits in the parent's walk is drawn.
    QEL::veltrum::ui::ReturnCodes Draw(QEL::CRenderState& state) override;
    // A new scroll from the bottom at every show.
    void OnShow() override;
    // Saves the profile, leaves the parent and calls the close function once.
    void OnHidden() override;
    // Opaque and full size at once: no fade in.
    void PlayShowAnimation() override;

    // Called once, when the window next finishes hiding; an empty function clears it.
    void SetCloseCallback(std::function<void()> callback) { m_CloseCallback = std::move(callback); }

    QEL::veltrum::ui::CBaseWidget* GetContainer() const { return m_Container; }
    // The running scroll, null before the first show or when there is nothing to scroll.
    QEL::veltrum::ui::CActionQueue* GetScrollQueue() const;

  private:
    QEL::veltrum::ui::CBaseWidget* m_Container = nullptr;
    std::function<void()> m_CloseCallback;
    QEL::veltrum::ui::CWidgetHandle<QEL::veltrum::ui::CActionQueue> m_ScrollQueue;
};
