/*
 * A horizontal slider that shows its value by cropping a fill image over a base image, with an
 * optional knob button hung on the fill. Each pointer event goes through the base class first;
 * then a press on the knob starts a drag, and a release elsewhere inside the slider sets the value
 * directly. ValueAt turns the pointer's place into a value, and SetPercent clamps it to 0 to 1,
 * updates the images and notifies if asked. Init must come first, because the other methods use
 * both images without testing them.
 */
#include "CSliderWidget.h"

#include "CButtonWidget.h"
#include "CImageWidget.h"
#include "CWidgetPool.h"

#include <pugixml.hpp>

#include <algorithm>

namespace QEL::veltrum::ui
{
namespace
{
constexpr int kLeftButton = 0;

float Clamped(float value)
{
    // Also turns a value that is no number into 0.
    if (!(value > 0.0f))
        return 0.0f;
    return std::min(value, 1.0f);
}
} // namespace

CSliderWidget* CSliderWidget::Create()
{
    auto* slider = new CSliderWidget();
    slider->Init();
    CWidgetPool::GetInstance().Add(slider);
    return slider;
}

CSliderWidget::~CSliderWidget() = default;

void CSliderWidget::Init()
{
    m_BaseImage = CImageWidget::Create();
    m_FillImage = CImageWidget::Create();
    m_FillImage->SetAnchor(HS_UL);
    m_FillImage->SetHotSpot(HS_UL, Vector());
    m_FillImage->SetCatchTouch(true);
    m_BaseImage->SetCatchTouch(true);
    m_Knob = nullptr;
    AddChild(m_BaseImage);
    m_BaseImage->AddChild(m_FillImage);
    m_Value = 100.0f;
    m_Dragging = false;
    SetCatchTouch(true);
    m_Callback = nullptr;
    m_KnobFollowsFill = true;
}

void CSliderWidget::SetTextures(const std::string& basePath, const std::string& fillPath,
                                const std::string& knobFolder)
{
    m_BaseImage->SetTexture(basePath);
    m_FillImage->SetTexture(fillPath);
    // An empty folder leaves the current knob, or the lack of one, unchanged.
    if (!knobFolder.empty())
    {
        if (m_Knob)
        {
            // The old knob leaves the fill's child list before it is destroyed, so the fill keeps
            // no pointer to it.
            m_FillImage->RemoveChild(m_Knob);
            m_Knob->Destroy();
        }
        m_Knob = CButtonWidget::Create();
        m_Knob->SetTextures(knobFolder);
        m_Knob->SetAnchor(HS_MR);
        m_FillImage->AddChild(m_Knob);
    }
    // The slider takes the fill's size, and ValueAt later divides by that width.
    SetSize(m_FillImage->GetSize());
}

void CSliderWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    const std::string base = element.attribute("base").as_string();
    const std::string fill = element.attribute("fill").as_string();
    const std::string knob = element.attribute("button").as_string();
    m_FillImage->SetPositionF(element.attribute("fill_offset_x").as_float(0.0f),
                              element.attribute("fill_offset_y").as_float(0.0f), 0.0f);
    const float percent = element.attribute("percent").as_float(0.0f);
    // Textures come before the value, because SetPercent places the knob from the sizes they
    // bring.
    SetTextures(base, fill, knob);
    SetPercent(false, percent);
}

void CSliderWidget::SetPercent(bool notify, float value)
{
    m_Value = Clamped(value);
    m_FillImage->SetCrop(m_Value, 1.0f, false);
    // The knob travels the slider's width less its own, so it stays inside. For a width of 200, a
    // knob of 20 and a value of 0.5, x is 90.
    if (!m_KnobFollowsFill && m_Knob)
        m_Knob->SetPositionX((GetSize().x - m_Knob->GetSize().x) * m_Value);
    if (notify)
        Notify(CSliderWidget_EventType_ValueSet);
}

void CSliderWidget::Notify(CSliderWidget_EventType type)
{
    if (!m_Callback)
        return;
    const Callback callback = m_Callback;
    callback(this, type, m_Value);
}

// At 50 on a slider 200 wide the value is 0.25; a pointer past either end gives 0 or 1. A slider
// with no width gives 0 and avoids the division.
float CSliderWidget::ValueAt(const Vector& pointer)
{
    const float width = GetSize().x;
    if (width <= 0.0f)
        return 0.0f;
    return Clamped(WorldToLocal(pointer).x / width);
}

ReturnCodes CSliderWidget::OnMouseDown(const Vector& pointer, int button)
{
    const ReturnCodes walked = CBaseWidget::OnMouseDown(pointer, button);
    // Without a knob the slider does not react to the pointer itself and returns what the base
    // class answered.
    if (!m_Knob || button != kLeftButton || !IsCatchTouch())
        return walked;
    if (!m_Knob->IsPointInside(pointer))
        return walked == ReturnCodes_Skipped ? ReturnCodes_None : walked;
    m_Dragging = true;
    m_DragStart = WorldToLocal(pointer);
    m_ValueAtDragStart = m_Value;
    return ReturnCodes_Handled;
}

ReturnCodes CSliderWidget::OnMouseMove(const Vector& pointer)
{
    const ReturnCodes walked = CBaseWidget::OnMouseMove(pointer);
    if (!m_Knob || !m_Dragging)
        return walked;
    // The value follows the pointer's place, not the distance dragged, and the pointer may leave
    // the slider during the drag.
    SetPercent(true, ValueAt(pointer));
    return ReturnCodes_Handled;
}

ReturnCodes CSliderWidget::OnMouseUp(const Vector& pointer, int button)
{
    const ReturnCodes walked = CBaseWidget::OnMouseUp(pointer, button);
    if (!m_Knob || button != kLeftButton || !IsCatchTouch())
        return walked;
    // A drag ends wherever the button is released and keeps the value of the last move. Released
    // is sent without another ValueSet.
    if (m_Dragging)
    {
        m_Dragging = false;
        Notify(CSliderWidget_EventType_Released);
        return ReturnCodes_Handled;
    }
    if (!IsPointInside(pointer))
        return walked == ReturnCodes_Skipped ? ReturnCodes_None : walked;
    // A click off the knob sends ValueSet and then Released, so a listener waiting for the final
    // value hears both kinds of change.
    SetPercent(true, ValueAt(pointer));
    Notify(CSliderWidget_EventType_Released);
    return ReturnCodes_Handled;
}
} // namespace QEL::veltrum::ui
