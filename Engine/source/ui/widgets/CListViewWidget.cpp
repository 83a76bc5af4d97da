/*
 * A scrolling list whose content box slides along one axis behind a stencil mask the size of the
 * list. A drag area of the same size receives the pointer: a press records a starting point,
 * movement past a threshold becomes a drag, and the release leaves a velocity that Update wears
 * down. Drag, wheel and inertia all move the content through ScrollTo, which limits the offset and
 * sets the linked slider. DrawSelf starts the clipping and DrawAfterChildren ends it, so the two
 * must stay paired around the children.
 */
#include "CListViewWidget.h"

#include "CGameApplication.h"
#include "CMatrix.h"
#include "CMesh.h"
#include "CRender.h"
#include "CSliderWidget.h"
#include "CTransform.h"
#include "CWidgetPool.h"
#include "FramePasses.h"

#include <pugixml.hpp>

#include <cmath>
#include <string>

namespace QEL::veltrum::ui
{
namespace
{
// The release velocity is scaled down so that a flick carries the content a short way.
constexpr float kReleaseVelocityScale = 0.05f;
// One wheel unit moves the content by a quarter of the list's length: 100 for a list 400 long.
constexpr float kWheelStep = 0.25f;
} // namespace

CListViewWidget* CListViewWidget::Create()
{
    auto* list = new CListViewWidget();
    list->Init();
    CWidgetPool::GetInstance().Add(list);
    return list;
}

CListViewWidget::~CListViewWidget() = default;

void CListViewWidget::Init()
{
    m_ItemsDistance = 10.0f;
    SetCatchTouch(true);
    m_Content = CBaseWidget::Create();
    m_Content->SetAnchor(HS_UL);
    m_Content->SetHotSpot(HS_UL, Vector());
    m_Content->SetCatchTouch(true);
    AddChild(m_Content);
    m_Direction = kVertical;
    m_Dragging = false;
    m_Pressed = false;
    m_LinkedSlider = nullptr;
    m_Velocity = 0.0f;
    m_InertionPower = 0.5f;
    m_InertionStopage = 100.0f;
    m_DragArea = CBaseWidget::Create();
    m_DragArea->SetEventCallback([this](CBaseWidget*, CBaseWidget_EventType type, CBaseWidget_EventData data) {
        return OnDragAreaEvent(type, data);
    });
    m_DragArea->SetCatchTouch(true);
    AddChild(m_DragArea);
}

// Missing numbers keep the defaults from Init. The direction has no such fallback: anything but
// "horizontal" makes the list vertical.
void CListViewWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    if (const pugi::xml_attribute stopage = element.attribute("inertion_stopage"))
        m_InertionStopage = stopage.as_float();
    if (const pugi::xml_attribute power = element.attribute("inertion_power"))
        m_InertionPower = power.as_float();
    if (const pugi::xml_attribute distance = element.attribute("items_distance"))
        m_ItemsDistance = distance.as_float();
    m_Direction = std::string(element.attribute("direction").as_string()) == "horizontal" ? kHorizontal : kVertical;
    m_DragArea->SetSize(GetSize());
}

void CListViewWidget::OnSizeChanged()
{
    // The size can change before Init has made the drag area.
    if (m_DragArea)
        m_DragArea->SetSize(GetSize());
}

// With neither a time source nor an application the time stays 0, so no time passes during a drag
// and its release leaves no velocity.
double CListViewWidget::Now() const
{
    if (m_TimeSource)
        return m_TimeSource();
    return g_GameApplication ? g_GameApplication->GetTotalTime() : 0.0;
}

float CListViewWidget::GetScrollOffset() const { return Along(m_Content->GetPosition()); }

// Offsets run from 0 at the start of the content down to list size minus content size at its end.
// For a list of 300 and content of 1000 the lowest is -700: -900 becomes -700, and -350 puts the
// slider at 0.5.
void CListViewWidget::ScrollTo(float offset)
{
    if (!std::isfinite(offset))
        return;
    const float listSize = Along(GetSize());
    const float contentSize = Along(m_Content->GetSize());
    // Content shorter than the list stays where it is, as there is nothing to scroll to.
    if (listSize > contentSize)
        return;
    const float lowest = listSize - contentSize;
    if (offset > 0.0f)
        offset = 0.0f;
    if (offset < lowest)
        offset = lowest;
    if (m_Direction == kHorizontal)
        m_Content->SetPositionX(offset);
    else
        m_Content->SetPositionY(offset);
    // The slider is set without notifying, so its callback does not send the list a scroll in
    // return. With equal sizes lowest is 0, and the test avoids dividing by it.
    if (m_LinkedSlider)
        m_LinkedSlider->SetPercent(false, lowest != 0.0f ? std::fabs(offset) / std::fabs(lowest) : 0.0f);
}

// Pointer, content position and time belong to one moment and are taken together. The pointer is
// in the list's coordinates, which do not move with the content.
void CListViewWidget::RecordStart(const Vector& localPointer)
{
    m_DragStart = localPointer;
    m_ContentStart = m_Content->GetPosition();
    m_StartTime = Now();
}

ReturnCodes CListViewWidget::OnDragAreaEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    switch (type)
    {
    case CBaseWidget_EventType_MouseDown:
        m_Pressed = true;
        RecordStart(WorldToLocal(data.position));
        return ReturnCodes_None;
    case CBaseWidget_EventType_MouseMoveInside:
    case CBaseWidget_EventType_MouseMoveOutside: {
        if (!m_Pressed)
            return ReturnCodes_None;
        const Vector local = WorldToLocal(data.position);
        if (!m_Dragging)
        {
            const float dx = local.x - m_DragStart.x;
            const float dy = local.y - m_DragStart.y;
            if (std::sqrt(dx * dx + dy * dy) > kDragThreshold)
            {
                m_Dragging = true;
                // The start is taken again where the threshold is crossed, so the content does not
                // jump by the distance already covered. The release velocity is also measured from
                // this moment.
                RecordStart(local);
            }
        }
        if (!m_Dragging)
            return ReturnCodes_None;
        // With the content at -100, a start at 50 and the pointer now at 20, the new offset is
        // -130.
        ScrollTo(Along(m_ContentStart) + Along(local) - Along(m_DragStart));
        return type == CBaseWidget_EventType_MouseMoveInside ? ReturnCodes_Handled : ReturnCodes_None;
    }
    case CBaseWidget_EventType_MouseUpInside:
    case CBaseWidget_EventType_MouseUpOutside: {
        m_Pressed = false;
        const bool dragged = m_Dragging;
        m_Dragging = false;
        // Only a drag flings the content, and only over a time that has passed: a release in the same
        // instant as its press would divide by zero.
        const double elapsed = Now() - m_StartTime;
        // Cleared for a plain click too, which thus stops a fling still running.
        m_Velocity = 0.0f;
        if (dragged && elapsed > 0.0)
        {
            const float moved = Along(WorldToLocal(data.position)) - Along(m_DragStart);
            // This is the average speed since the drag began. Moving 200 in 0.1 seconds with a
            // power of 0.5 gives 2000 * 0.5 * 0.05, or 50 units per second.
            const float velocity = float(double(moved) / elapsed) * m_InertionPower * kReleaseVelocityScale;
            if (std::isfinite(velocity))
                m_Velocity = velocity;
        }
        return dragged ? ReturnCodes_Handled : ReturnCodes_None;
    }
    default:
        return ReturnCodes_None;
    }
}

ReturnCodes CListViewWidget::Update(float dt)
{
    CBaseWidget::Update(dt);
    if (m_Velocity != 0.0f)
    {
        RequestEveryPass();
        // The loss is linear: at a stopage of 100, a velocity of 50 is gone after half a second.
        // Both branches stop at 0, so the content cannot turn round and drift back.
        const float loss = m_InertionStopage * dt;
        if (m_Velocity > 0.0f)
            m_Velocity = m_Velocity > loss ? m_Velocity - loss : 0.0f;
        else
            m_Velocity = -m_Velocity > loss ? m_Velocity + loss : 0.0f;
        ScrollTo(GetScrollOffset() + dt * m_Velocity);
    }
    return ReturnCodes_None;
}

ReturnCodes CListViewWidget::OnMouseWheel(int delta)
{
    CBaseWidget::OnMouseWheel(delta);
    if (!g_GameApplication || !IsPointInside(g_GameApplication->GetInputManager().GetPointerPosition()))
        return ReturnCodes_None;
    // The wheel takes over from a running fling, which would otherwise go on moving the content.
    m_Velocity = 0.0f;
    ScrollTo(GetScrollOffset() + Along(GetSize()) * kWheelStep * float(delta));
    return ReturnCodes_Handled;
}

// The rectangle drawn between BeginStencilMask and BeginStencilClip is the area the children are
// clipped to.
ReturnCodes CListViewWidget::DrawSelf(CRenderState& /*state*/)
{
    if (!g_GameApplication)
        return ReturnCodes_None;
    CRender& render = g_GameApplication->GetRender();
    render.BeginStencilMask();
    // The mask is centred on the middle of the box, wherever the list's hot spot puts its position.
    const CTransform world = GetLayoutTransform().GetWorldTransform();
    CMatrix matrix;
    matrix.BuildFromTransform(world, true);
    const Vector size = GetSize();
    CTransform box;
    // The middle goes through the full world matrix: a box of 200 by 100 uses the local point
    // 100,50.
    box.position = matrix.TransformPoint(size.x * 0.5f, size.y * 0.5f);
    box.scale = world.scale;
    m_MaskMesh.DrawRect(box, size);
    render.BeginStencilClip();
    return ReturnCodes_None;
}

// Tests the same condition as DrawSelf, so the clip is ended only where it could have been begun.
ReturnCodes CListViewWidget::DrawAfterChildren(CRenderState& /*state*/)
{
    if (g_GameApplication)
        g_GameApplication->GetRender().EndStencilClip();
    return ReturnCodes_None;
}
} // namespace QEL::veltrum::ui
