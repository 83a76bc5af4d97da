#pragma once
// Shows a value from 0 to 1 as the left part of a fill image over a base image, with an optional knob button
// that the player drags or a click on the track; changes reach one callback: CSliderWidget_EventType_ValueSet
// for every value set with notification, CSliderWidget_EventType_Released when the player lets go. Screens
// declare it as "slider".

#include "CBaseWidget.h"

#include <cstdint>
#include <functional>
#include <string>

namespace QEL::veltrum::ui
{
class CButtonWidget;
class CImageWidget;
class CSliderWidget;

enum CSliderWidget_EventType : int32_t
{
    CSliderWidget_EventType_ValueSet = 0,
    CSliderWidget_EventType_Released = 1,
};

class CSliderWidget : public CBaseWidget
{
  public:
    using Callback = std::function<void(CSliderWidget*, CSliderWidget_EventType, float)>;

    static CSliderWidget* Create();

    ~CSliderWidget() override;

    void Init() override;
    // "base", "fill", "button" (knob folder), "fill_offset_x", "fill_offset_y", "percent".
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // Without a knob the pointer is ignored.
    ReturnCodes OnMouseMove(const Vector& pointer) override;
    ReturnCodes OnMouseDown(const Vector& pointer, int button) override;
    ReturnCodes OnMouseUp(const Vector& pointer, int button) override;

    // The value clamped to [0, 1]; with notify the callback hears CSliderWidget_EventType_ValueSet.
    void SetPercent(bool notify, float value);
    float GetPercent() const { return m_Value; }
    void SetEventCallback(Callback callback) { m_Callback = std::move(callback); }
    // Base and fill images; a knob made from its folder when the folder is not empty.
    void SetTextures(const std::string& basePath, const std::string& fillPath, const std::string& knobFolder);
    // On: the knob rides the fill's right end; off: it is placed along the slider by the value.
    void SetKnobFollowsFill(bool follows) { m_KnobFollowsFill = follows; }
    bool IsKnobFollowingFill() const { return m_KnobFollowsFill; }
    bool IsDragging() const { return m_Dragging; }

    CImageWidget* GetBaseImage() const { return m_BaseImage; }
    CImageWidget* GetFillImage() const { return m_FillImage; }
    CButtonWidget* GetKnob() const { return m_Knob; }

  protected:
    CSliderWidget() = default;

  private:
    float ValueAt(const Vector& pointer);
    void Notify(CSliderWidget_EventType type);

    CImageWidget* m_BaseImage = nullptr;
    CImageWidget* m_FillImage = nullptr;
    CButtonWidget* m_Knob = nullptr;
    bool m_Dragging = false;
    Vector m_DragStart;
    float m_ValueAtDragStart = 0.0f;
    Callback m_Callback;
    float m_Value = 100.0f;
    bool m_KnobFollowsFill = true;
};
} // namespace QEL::veltrum::ui
