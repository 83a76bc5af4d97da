#pragma once
// Scrolls a content container inside its own box, horizontally or vertically: by dragging with inertia and by
// the mouse wheel. The content is clipped to the box with the stencil buffer. It can drive a linked slider as
// a scroll indicator. Screens declare it as "list"; game code adds the items to the content.

#include "CBaseWidget.h"
#include "CMesh.h"

#include <cstdint>
#include <functional>

namespace QEL::veltrum::ui
{
class CSliderWidget;

class CListViewWidget : public CBaseWidget
{
  public:
    static constexpr int kHorizontal = 0;
    static constexpr int kVertical = 1;
    // The pointer must move this far from the press before the list takes it as a drag.
    static constexpr float kDragThreshold = 10.0f;
    // Seconds of the application's total time.
    using TimeSource = std::function<double()>;

    static CListViewWidget* Create();

    ~CListViewWidget() override;

    void Init() override;
    // "inertion_stopage", "inertion_power", "items_distance", "direction" ("horizontal" or vertical).
    void LoadFromXMLNode(const pugi::xml_node& element) override;
    // The drag area keeps the list's size.
    void OnSizeChanged() override;
    ReturnCodes OnMouseWheel(int delta) override;
    // The inertia: the velocity loses the stopage per second and scrolls the content.
    ReturnCodes Update(float dt) override;
    // Masks the list's box in the stencil buffer and clips what follows to it.
    ReturnCodes DrawSelf(CRenderState& state) override;
    ReturnCodes DrawAfterChildren(CRenderState& state) override;

    virtual float GetItemsDistance() const { return m_ItemsDistance; }
    virtual void SetItemsDistance(float distance) { m_ItemsDistance = distance; }
    virtual float GetInertionPower() const { return m_InertionPower; }
    virtual void SetInertionPower(float power) { m_InertionPower = power; }
    virtual float GetInertionStopage() const { return m_InertionStopage; }
    virtual void SetInertionStopage(float stopage) { m_InertionStopage = stopage; }
    virtual int32_t GetDirection() const { return m_Direction; }
    virtual void SetDirection(int32_t direction) { m_Direction = direction; }

    // Places the content at the offset along the direction, clamped to [list - content, 0]; nothing when the
    // content fits or the offset is no number.
    void ScrollTo(float offset);
    CBaseWidget* GetContent() const { return m_Content; }
    CBaseWidget* GetDragArea() const { return m_DragArea; }
    void SetLinkedSlider(CSliderWidget* slider) { m_LinkedSlider = slider; }
    CSliderWidget* GetLinkedSlider() const { return m_LinkedSlider; }
    float GetVelocity() const { return m_Velocity; }
    bool IsDragging() const { return m_Dragging; }
    // The content's logical position along the direction.
    float GetScrollOffset() const;
    // The application's total time unless a test gives its own clock.
    void SetTimeSource(TimeSource source) { m_TimeSource = std::move(source); }

  protected:
    CListViewWidget() = default;

  private:
    ReturnCodes OnDragAreaEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    void RecordStart(const Vector& localPointer);
    float Along(const Vector& value) const { return m_Direction == kHorizontal ? value.x : value.y; }
    double Now() const;

    CBaseWidget* m_Content = nullptr;
    bool m_Dragging = false;
    bool m_Pressed = false;
    Vector m_DragStart;
    Vector m_ContentStart;
    double m_StartTime = 0.0;
    float m_Velocity = 0.0f;
    float m_ItemsDistance = 10.0f;
    float m_InertionPower = 0.5f;
    float m_InertionStopage = 100.0f;
    int32_t m_Direction = kVertical;
    CSliderWidget* m_LinkedSlider = nullptr;
    CBaseWidget* m_DragArea = nullptr;
    TimeSource m_TimeSource;
    CMesh m_MaskMesh;
};
} // namespace QEL::veltrum::ui
