#pragma once
// Keeps a benchmark's frames from repeating one another, as the game's frames do not while anything on the screen
// moves: one widget a design unit to the right on every other frame. (The GL device neither draws nor swaps a
// frame that repeats the one in the window, and a widget that has not moved keeps the matrices it built.)

#include "CBaseWidget.h"

class CFrameNudge
{
  public:
    // The widget must outlive the nudge, which puts it back in its place at the end.
    explicit CFrameNudge(QEL::veltrum::ui::CBaseWidget& widget) : m_Widget(widget), m_Home(widget.GetPosition()) {}
    ~CFrameNudge() { m_Widget.SetPosition(m_Home); }
    CFrameNudge(const CFrameNudge&) = delete;
    CFrameNudge& operator=(const CFrameNudge&) = delete;

    // Before each frame.
    void Next()
    {
        m_Away = !m_Away;
        QEL::Vector place = m_Home;
        if (m_Away)
            place.x += 1.0f;
        m_Widget.SetPosition(place);
    }

  private:
    QEL::veltrum::ui::CBaseWidget& m_Widget;
    const QEL::Vector m_Home;
    bool m_Away = false;
};
