// The input, update and draw walks and the end-of-frame clean-up. A callback may change the list being
// walked (a scene switch empties it), so every walk re-checks the index against the list's current length
// before it reads a child.

#include "CBaseWidget.h"

#include "CGameApplication.h"
#include "CRenderState.h"
#include "WidgetDrawing.h"

#include <algorithm>

namespace QEL::veltrum::ui
{
namespace
{
// None and Skipped let a walk carry on to the next child; any other code ends it and goes up to
// the caller.
bool GoesOn(ReturnCodes result) { return result == ReturnCodes_None || result == ReturnCodes_Skipped; }

// The answer of a widget without a callback: a visible one that catches touch and holds no children (a cover, a
// backdrop) keeps what lands on it; a container, a layer, answers with its children's result.
ReturnCodes AnswerWithoutCallback(CBaseWidget& widget, ReturnCodes children, const Vector& pointer)
{
    // A container stays out even with the pointer inside it, so an empty spot in a layer lets the
    // event through to what lies behind.
    if (!widget.IsVisible() || !widget.GetChildren().empty())
        return children;
    return widget.IsPointInside(pointer) ? ReturnCodes_Handled : children;
}

// Raises a widget's walking depth for the lifetime of the guard.
class WalkGuard
{
  public:
    // A count and not a flag, because a callback may start a second walk on the same widget, whose
    // end must not clear the mark of the outer one.
    explicit WalkGuard(int& depth) : m_Depth(depth) { ++m_Depth; }
    ~WalkGuard() { --m_Depth; }
    WalkGuard(const WalkGuard&) = delete;
    WalkGuard& operator=(const WalkGuard&) = delete;

  private:
    int& m_Depth;
};
} // namespace

ReturnCodes CBaseWidget::SendEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data)
{
    if (!m_EventCallback)
        return ReturnCodes_None;
    // A copy, so a callback that replaces the widget's callback does not destroy the one running.
    const WidgetEventCallback callback = m_EventCallback;
    // Callers touch members after this returns, so a callback may mark its widget for deletion but
    // must not delete it outright.
    return callback(this, type, data);
}

void CBaseWidget::PostWidgetEvent(int kind, const Vector& pointer, int button)
{
    CEvent event(kind);
    event.sender = this;
    event.position = pointer;
    event.button = button;
    DispatchEvent(event);
}

// Offers the event from the last child to the first, the reverse of Draw, so the child drawn on
// top is asked first. The result is the answer of the last child asked, or None when none was. If
// a callback at index 4 empties the list, indexes 3 to 0 fail the length check and the loop runs
// out without reading a child.
template <typename Offer> ReturnCodes CBaseWidget::WalkChildrenForInput(bool pointerWalk, Offer offer)
{
    ReturnCodes result = ReturnCodes_None;
    WalkGuard guard(m_WalkDepth);
    const size_t count = m_Children.size();
    for (size_t i = count; i-- > 0;)
    {
        if (i >= m_Children.size())
            continue;
        CBaseWidget* child = m_Children[i];
        const bool catches = pointerWalk ? child->IsCatchTouch() : child->IsCatchKeyboard();
        // Passing over a child leaves out its whole subtree. A CButtonWidget that looks disabled
        // is still asked, because it clears its own disabled flag.
        if (!catches || child->IsDisabled())
            continue;
        result = offer(child);
        if (!GoesOn(result))
            break;
    }
    return result;
}

// The stored m_Hovered turns plain positions into enter and leave: outside, inside, inside,
// outside gives one enter on the second move and one leave on the fourth, provided the children
// let the moves through and the callback answers None to them.
ReturnCodes CBaseWidget::OnMouseMove(const Vector& pointer)
{
    if (!IsCatchTouch())
        return ReturnCodes_Skipped;
    const ReturnCodes children =
        WalkChildrenForInput(true, [&pointer](CBaseWidget* child) { return child->OnMouseMove(pointer); });
    if (!GoesOn(children))
        return children;
    if (!m_EventCallback)
        return AnswerWithoutCallback(*this, children, pointer);
    const CBaseWidget_EventData data{pointer, 0};
    if (IsPointInside(pointer))
    {
        const ReturnCodes moved = SendEvent(CBaseWidget_EventType_MouseMoveInside, data);
        if (m_Hovered)
            return moved;
        m_Hovered = true;
        // Any answer but None, Skipped included, holds back both the enter event and the posted
        // one, although m_Hovered is already set.
        if (moved != ReturnCodes_None)
            return moved;
        const ReturnCodes entered = SendEvent(CBaseWidget_EventType_MouseEnter, data);
        PostWidgetEvent(WidgetEventKind_PointerEntered, pointer, 0);
        return entered;
    }
    const ReturnCodes moved = SendEvent(CBaseWidget_EventType_MouseMoveOutside, data);
    if (!m_Hovered)
        return moved;
    m_Hovered = false;
    if (moved != ReturnCodes_None)
        return moved;
    // A leave never ends the walk, whatever its callback answers: the move that leaves this widget must still reach
    // the one it enters.
    SendEvent(CBaseWidget_EventType_MouseLeave, data);
    PostWidgetEvent(WidgetEventKind_PointerLeft, pointer, 0);
    return children;
}

ReturnCodes CBaseWidget::OnMouseDown(const Vector& pointer, int button)
{
    if (!IsCatchTouch())
        return ReturnCodes_Skipped;
    const ReturnCodes children = WalkChildrenForInput(
        true, [&pointer, button](CBaseWidget* child) { return child->OnMouseDown(pointer, button); });
    if (!GoesOn(children))
        return children;
    if (!m_EventCallback)
        return AnswerWithoutCallback(*this, children, pointer);
    if (!IsPointInside(pointer))
        return children;
    m_Pressed = true;
    const ReturnCodes result = SendEvent(CBaseWidget_EventType_MouseDown, {pointer, button});
    PostWidgetEvent(WidgetEventKind_PressedInside, pointer, button);
    return result;
}

ReturnCodes CBaseWidget::OnMouseUp(const Vector& pointer, int button)
{
    if (!IsCatchTouch())
        return ReturnCodes_Skipped;
    const ReturnCodes children = WalkChildrenForInput(
        true, [&pointer, button](CBaseWidget* child) { return child->OnMouseUp(pointer, button); });
    if (!GoesOn(children))
        return children;
    if (!m_EventCallback)
        return AnswerWithoutCallback(*this, children, pointer);
    ReturnCodes result;
    if (IsPointInside(pointer))
    {
        result = SendEvent(CBaseWidget_EventType_MouseUpInside, {pointer, button});
        PostWidgetEvent(WidgetEventKind_ReleasedInside, pointer, button);
    }
    else
    {
        result = SendEvent(CBaseWidget_EventType_MouseUpOutside, {pointer, button});
    }
    // Cleared after the callback, since CButtonWidget asks IsPressed() during the release to tell
    // a click from a press that began elsewhere.
    m_Pressed = false;
    return result;
}

ReturnCodes CBaseWidget::OnMouseWheel(int delta)
{
    if (!IsCatchTouch())
        return ReturnCodes_Skipped;
    const ReturnCodes children =
        WalkChildrenForInput(true, [delta](CBaseWidget* child) { return child->OnMouseWheel(delta); });
    if (!GoesOn(children))
        return children;
    // The wheel carries no position: the pointer is where the input state last saw it.
    if (!m_EventCallback)
        return g_GameApplication
                   ? AnswerWithoutCallback(*this, children, g_GameApplication->GetInputManager().GetPointerPosition())
                   : children;
    // m_Hovered dates from the last OnMouseMove that got as far as this widget's own test; no hit
    // test is made here.
    if (!m_Hovered)
        return children;
    // The delta travels in the field that holds the button for mouse events, and the position is a
    // default one, not the pointer's.
    return SendEvent(CBaseWidget_EventType_MouseWheel, {Vector(), delta});
}

// Keys have no position, so child order alone decides who answers first. A widget without a
// callback does not swallow a key the way a cover swallows a click.
ReturnCodes CBaseWidget::OnKeyDown(int key)
{
    if (!IsCatchKeyboard())
        return ReturnCodes_Skipped;
    const ReturnCodes children = WalkChildrenForInput(false, [key](CBaseWidget* child) { return child->OnKeyDown(key); });
    if (!GoesOn(children) || !m_EventCallback)
        return children;
    return SendEvent(CBaseWidget_EventType_KeyDown, {Vector(), key});
}

ReturnCodes CBaseWidget::OnKeyUp(int key)
{
    if (!IsCatchKeyboard())
        return ReturnCodes_Skipped;
    const ReturnCodes children = WalkChildrenForInput(false, [key](CBaseWidget* child) { return child->OnKeyUp(key); });
    if (!GoesOn(children) || !m_EventCallback)
        return children;
    return SendEvent(CBaseWidget_EventType_KeyUp, {Vector(), key});
}

bool CBaseWidget::IsPointInside(const Vector& point)
{
    UpdateCornerQuad();
    return IsPointInPolygon(point, m_HitPolygon);
}

ReturnCodes CBaseWidget::Update(float dt)
{
    if (!m_Updatable)
        return ReturnCodes_Skipped;
    if (m_Children.empty())
        return ReturnCodes_None;
    ReturnCodes result = ReturnCodes_None;
    WalkGuard guard(m_WalkDepth);
    const size_t count = m_Children.size();
    for (size_t i = count; i-- > 0;)
    {
        if (i >= m_Children.size())
            continue;
        CBaseWidget* child = m_Children[i];
        if (child->IsMarkedForDeletion())
            continue;
        result = child->Update(dt);
        // A child that marked itself during its update cannot stop its siblings' updates. It must
        // still exist here; CleanupChildren takes it out later.
        if (child->IsMarkedForDeletion())
            continue;
        if (!GoesOn(result))
            break;
    }
    return result;
}

void CBaseWidget::DrawDebugOutline()
{
    const Color outline(0xB4FFFFFFu);
    for (int corner = 0; corner < 4; ++corner)
    {
        const Vector& from = m_HitPolygon[corner];
        const Vector& to = m_HitPolygon[(corner + 1) % 4];
        DrawWidgetLine(3.0f, from.x, from.y, to.x, to.y, outline);
    }
}

ReturnCodes CBaseWidget::Draw(CRenderState& state)
{
    // Runs before this draw raises m_WalkDepth, so its own walk does not defer the requests again.
    // A parent does not call Draw on a hidden child, whose requests therefore wait until it shows.
    if (!m_DeferredOps.empty())
        ProcessDeferredChildOps();
    if (!m_Drawable || !m_Visible)
        return ReturnCodes_Skipped;
    if (m_Color.GetA() == 0)
        return ReturnCodes_None;
    if (m_Debug)
        DrawDebugOutline();
    DrawSelf(state);
    {
        WalkGuard guard(m_WalkDepth);
        // When Push fails the children are left out and there is no Pop, but DrawAfterChildren
        // still runs.
        if (!m_Children.empty() && state.Push())
        {
            // Two results are cached: the local matrix, reused while the layout transform is the
            // same, and its product with the parent's matrix, reused while both are. If only the
            // parent moved, just the multiplication is redone. m_HotSpotPivot feeds the local
            // matrix but is not compared, so changing it alone calls for clearing
            // m_DrawCacheValid.
            const bool transformUnchanged =
                m_DrawCacheValid && m_CachedTransform.pivot.x == m_LayoutTransform.pivot.x &&
                m_CachedTransform.pivot.y == m_LayoutTransform.pivot.y &&
                m_CachedTransform.rotation == m_LayoutTransform.rotation &&
                m_CachedTransform.scale.x == m_LayoutTransform.scale.x &&
                m_CachedTransform.scale.y == m_LayoutTransform.scale.y &&
                m_CachedTransform.position.x == m_LayoutTransform.position.x &&
                m_CachedTransform.position.y == m_LayoutTransform.position.y;
            if (!transformUnchanged)
                m_CachedLocal.BuildFromTransform(m_LayoutTransform, m_HotSpotPivot);
            if (transformUnchanged && m_CachedParent == state.GetTop())
            {
                state.SetTop(m_CachedCombined);
            }
            else
            {
                // Saved before MultiplyTop changes the top; otherwise the next draw would compare
                // the parent's matrix with the product.
                m_CachedParent = state.GetTop();
                state.MultiplyTop(m_CachedLocal);
                m_CachedCombined = state.GetTop();
            }
            m_CachedTransform = m_LayoutTransform;
            m_DrawCacheValid = true;

            const size_t count = m_Children.size();
            for (size_t i = 0; i < count && i < m_Children.size(); ++i)
            {
                CBaseWidget* child = m_Children[i];
                if (!child->IsDrawable() || !child->IsVisible() || child->GetColor().GetA() == 0)
                    continue;
                const ReturnCodes result = child->Draw(state);
                if (!GoesOn(result))
                {
                    // The Push above needs its Pop on this early exit too, or whatever is drawn
                    // next would inherit this widget's matrix. DrawAfterChildren is skipped as
                    // well.
                    state.Pop();
                    return result;
                }
            }
            state.Pop();
        }
    }
    DrawAfterChildren(state);
    return ReturnCodes_None;
}

// Queued adds come first, so a child that joins the list already marked leaves it in the same
// pass; the survivors are then cleaned up in turn.
void CBaseWidget::CleanupChildren()
{
    if (m_MarkedForDeletion || m_OwnedPart)
        return;
    while (!m_PendingAdds.empty())
    {
        CBaseWidget* child = m_PendingAdds.front();
        m_PendingAdds.pop_front();
        AddChild(child);
    }
    const bool anyMarked = std::any_of(m_Children.rbegin(), m_Children.rend(),
                                       [](const CBaseWidget* child) { return child->IsMarkedForDeletion(); });
    if (anyMarked)
    {
        for (CBaseWidget* child : m_Children)
        {
            if (!child->IsMarkedForDeletion())
                continue;
            // A deferred request holds a raw pointer and is checked by address alone, so a stale
            // one could match a later widget at the same address.
            ForgetDeferredOpsOf(child);
            // Out of the list, the child must not reach back here should this widget be deleted first.
            if (child->m_Parent == this)
                child->ClearParentLinks();
        }
        // Only the pointers go; the survivors keep their order and no widget is deleted here.
        std::erase_if(m_Children, [](const CBaseWidget* child) { return child->IsMarkedForDeletion(); });
    }
    for (size_t i = m_Children.size(); i-- > 0;)
    {
        if (i < m_Children.size())
            m_Children[i]->CleanupChildren();
    }
}
} // namespace QEL::veltrum::ui
