#pragma once
// A reference to a widget that knows when the widget is gone: it reads null from the moment the widget pool
// deletes the widget. Timed actions and windows keep their targets this way, since a target may leave the
// tree and be deleted while they still run. Handles are taken and read on the main thread.

#include <memory>

namespace QEL::veltrum::ui
{
template <class Widget>
class CWidgetHandle
{
  public:
    CWidgetHandle() = default;
    explicit CWidgetHandle(Widget* widget) : m_Widget(widget)
    {
        if (widget)
            m_Life = widget->GetLifeToken();
    }

    // The widget, or null when none was given or it has been deleted since.
    Widget* Get() const { return m_Life.expired() ? nullptr : m_Widget; }
    // A widget was given and has been deleted since.
    bool IsGone() const { return m_Widget != nullptr && m_Life.expired(); }
    void Reset()
    {
        m_Widget = nullptr;
        m_Life.reset();
    }

  private:
    Widget* m_Widget = nullptr;
    std::weak_ptr<const void> m_Life;
};
} // namespace QEL::veltrum::ui
