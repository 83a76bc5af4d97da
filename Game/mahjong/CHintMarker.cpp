#include "CHintMarker.h"

#include "CBaseTile.h"

#include "CImageWidget.h"
#include "CWidgetPool.h"
#include "FramePasses.h"

#include <utility>

using QEL::veltrum::ui::CImageWidget;

namespace
{
constexpr float kHintScale = 0.75f;
// The frame loop's own tolerance for a moment asked for: a step taken is a change the loop was told of.
constexpr float kStepTolerance = 1e-4f;
}

CHintMarker* CHintMarker::Create()
{
    auto* marker = new CHintMarker();
    marker->Init();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Add(marker);
    return marker;
}

void CHintMarker::Init()
{
    // The marker has no size of its own: anchored by its upper-left corner, like the tiles, its glows take the
    // positions of the tiles container, where a tile's home is its centre.
    SetHotSpot(QEL::veltrum::ui::HS_UL, QEL::Vector());
    SetAnchor(QEL::veltrum::ui::HS_UL);
    ApplyAnchorLayout();
    for (CImageWidget** image : {&m_First, &m_Second})
    {
        *image = CImageWidget::Create();
        (*image)->SetAnchor(QEL::veltrum::ui::HS_UL);
        (*image)->SetOpacity(0.0f);
        (*image)->SetScaleF(kHintScale, kHintScale, 1.0f);
        AddChild(*image);
    }
    SetTileSet(1);
    m_Rising = true;
    m_Active = false;
    m_Alpha = 0.0f;
}

void CHintMarker::SetTileSet(int tileSet)
{
    m_First->SetTexture(TileImagePath(tileSet, "hint.png"));
    m_Second->SetTexture(TileImagePath(tileSet, "hint.png"));
}

void CHintMarker::Show(const QEL::Vector& first, const QEL::Vector& second)
{
    m_First->SetPosition(first);
    m_Second->SetPosition(second);
    m_First->SetOpacity(m_Alpha);
    m_Second->SetOpacity(m_Alpha);
    m_Active = true;
    SetVisible(true);
}

void CHintMarker::Hide()
{
    m_Rising = true;
    m_Active = false;
    m_Alpha = 0.0f;
    m_SinceStep = 0.0f;
    SetVisible(false);
}

QEL::veltrum::ui::ReturnCodes CHintMarker::Update(float dt)
{
    CBaseWidget::Update(dt);
    if (!m_Active)
        return QEL::veltrum::ui::ReturnCodes_None;
    m_SinceStep += dt;
    if (m_SinceStep + kStepTolerance < kStepSeconds)
    {
        QEL::RequestPassWithin(kStepSeconds - m_SinceStep);
        return QEL::veltrum::ui::ReturnCodes_None;
    }
    // The step carries all the time since the last one, so the blink keeps its speed.
    const float elapsed = std::exchange(m_SinceStep, 0.0f);
    QEL::RequestPassWithin(kStepSeconds);
    if (m_Rising)
    {
        m_Alpha += kBlinkSpeed * elapsed;
        if (m_Alpha >= 255.0f)
        {
            m_Alpha = 255.0f;
            m_Rising = false;
        }
    }
    else
    {
        m_Alpha -= kBlinkSpeed * elapsed;
        if (m_Alpha <= 0.0f)
        {
            m_Alpha = 0.0f;
            m_Rising = true;
        }
    }
    m_First->SetOpacity(m_Alpha);
    m_Second->SetOpacity(m_Alpha);
    return QEL::veltrum::ui::ReturnCodes_None;
}
