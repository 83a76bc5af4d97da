/*
 * Implements the widget tree: parent and child lists, deletion, layout, colour and layer order. A
 * widget keeps a logical position, which callers set, and a layout position, which
 * ApplyAnchorLayout derives from it and the parent's box; likewise it keeps its own colour beside
 * the shown one, which SetColor derives from the parent's. While a child list is being walked, new
 * children wait in m_PendingAdds. Destroy detaches a subtree and queues it in CWidgetPool rather
 * than deleting it on the spot, and the On... hooks let derived classes react to changes.
 */
#include "CBaseWidget.h"

#include "CGameApplication.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "IntegerAttribute.h"
#include "MathUtils.h"

#include <algorithm>
#include <cmath>

namespace QEL::veltrum::ui
{
namespace
{
// Scales one colour byte by another as a fraction of 255 and truncates: 128 and 200 give 100,
// while a factor of 255 leaves the byte as it is.
unsigned ScaleByte(unsigned factor, unsigned byte)
{
    return static_cast<unsigned>(static_cast<float>(factor) / 255.0f * static_cast<float>(byte));
}

// Adds or removes a single turn: 370 becomes 10 and -90 becomes 270. The result lies in 0 to 360
// for inputs from -360 up to just below 720.
float WrapDegreesOnce(float degrees)
{
    if (degrees >= 360.0f)
        return degrees - 360.0f;
    if (degrees < 0.0f)
        return degrees + 360.0f;
    return degrees;
}
} // namespace

CBaseWidget* CBaseWidget::Create()
{
    auto* widget = new CBaseWidget();
    widget->Init();
    CWidgetPool::GetInstance().Add(widget);
    return widget;
}

CBaseWidget::CBaseWidget() = default;

CBaseWidget::~CBaseWidget()
{
    // Listed and pending children are copied out and both lists cleared first, so code run by the
    // loops below cannot reach them through this dying widget.
    std::vector<CBaseWidget*> children = m_Children;
    children.insert(children.end(), m_PendingAdds.begin(), m_PendingAdds.end());
    m_Children.clear();
    m_PendingAdds.clear();
    // Children outliving this widget within the flush must not reach back through their parent link.
    for (CBaseWidget* child : children)
    {
        if (child->m_Parent == this)
            child->ClearParentLinks();
    }
    for (CBaseWidget* child : children)
    {
        // A child already marked is on its way out and must not be queued again from here.
        if (!child->IsMarkedForDeletion())
            child->Destroy();
    }
    if (m_DestroyCallback)
        m_DestroyCallback();
}

std::weak_ptr<const void> CBaseWidget::GetLifeToken()
{
    // Made on the first request and shared by later ones. Callers hold it weakly, so it expires
    // once PrepareForDeletion resets m_Life or the widget is gone.
    if (!m_Life)
        m_Life = std::make_shared<const char>('\0');
    return m_Life;
}

void CBaseWidget::PrepareForDeletion()
{
    // Passing true erases the widget from its parent's list even during a walk; DestroyInto passes
    // false and may leave it there until now.
    LeaveParentList(true);
    m_Life.reset();
}

// Tree

void CBaseWidget::AddChild(CBaseWidget* child)
{
    if (!child)
    {
        ConsoleError("Child is NULL!");
        return;
    }
    if (child == this)
    {
        ConsoleError("You try to add object as his child! " + child->GetName());
        return;
    }
    // Done even when the listing is deferred, so a pending child already has its parent link and
    // inherited colour.
    child->SetParent(this);
    if (IsWalking())
    {
        // Growing m_Children during a walk could move its storage under the walker, so the child
        // waits here.
        m_PendingAdds.push_back(child);
        return;
    }
    // Adding a child that is already listed moves it to the end instead of listing it twice.
    auto listed = std::find(m_Children.begin(), m_Children.end(), child);
    if (listed != m_Children.end())
        m_Children.erase(listed);
    m_Children.push_back(child);
    OnChildAdded(child);
    if (m_SortMode == kSortByLayer)
    {
        m_HighestLayer = std::max(m_HighestLayer, child->m_Layer);
        SortByLayerAndRenumber();
    }
    // These run last, once the child is listed and sorted, so the hook sees it in its final place.
    child->OnAddedToParent();
    child->ApplyAnchorLayout();
}

void CBaseWidget::AppendChildren(const std::vector<CBaseWidget*>& children)
{
    m_Children.reserve(m_Children.size() + children.size());
    size_t joined = 0;
    for (CBaseWidget* child : children)
    {
        // Unlike AddChild, which moves a listed child to the end, the batch form refuses one.
        if (!child || child == this || (child->m_Parent == this && ListsChild(child)))
        {
            ConsoleError("AppendChildren: a null, self or listed child left out");
            continue;
        }
        child->SetParent(this);
        if (IsWalking())
        {
            m_PendingAdds.push_back(child);
            continue;
        }
        m_Children.push_back(child);
        ++joined;
        OnChildAdded(child);
        m_HighestLayer = std::max(m_HighestLayer, child->m_Layer);
        child->OnAddedToParent();
        child->ApplyAnchorLayout();
    }
    // One sort serves the whole batch, where AddChild would sort for each child. If all of them
    // went to m_PendingAdds, joined is 0 and nothing is sorted.
    if (joined > 0 && m_SortMode == kSortByLayer)
        SortByLayerAndRenumber();
}

void CBaseWidget::ClearParentLinks()
{
    // Both links must go together: the layout transform has its own pointer to the parent's
    // transform, and world positions would still be read through it.
    m_Parent = nullptr;
    m_LayoutTransform.parent = nullptr;
}

void CBaseWidget::DetachFromParentLinks()
{
    ClearParentLinks();
    // With no parent left, the colour shown so far becomes the widget's own, so its look does not
    // change on leaving.
    SetColor(m_Color, true);
}

void CBaseWidget::LeaveParentList(bool evenWhileWalking)
{
    CBaseWidget* parent = m_Parent;
    if (!parent)
        return;
    // A pending entry can go even during a walk, since the walk covers m_Children.
    std::erase(parent->m_PendingAdds, this);
    auto listed = std::find(parent->m_Children.begin(), parent->m_Children.end(), this);
    if (listed != parent->m_Children.end())
    {
        // A walk of the list skips a widget marked for deletion; the end-of-frame clean-up or the flush drops it.
        if (parent->IsWalking() && !evenWhileWalking)
            return;
        parent->m_Children.erase(listed);
        parent->ForgetDeferredOpsOf(this);
    }
    ClearParentLinks();
}

void CBaseWidget::RemoveChild(CBaseWidget* child)
{
    auto listed = std::find(m_Children.begin(), m_Children.end(), child);
    if (listed == m_Children.end())
        return;
    child->DetachFromParentLinks();
    // Searched for again because detaching runs the colour hooks, and a change they made to the
    // list would invalidate the first iterator.
    m_Children.erase(std::find(m_Children.begin(), m_Children.end(), child));
    ForgetDeferredOpsOf(child);
}

void CBaseWidget::RemoveAllChildren()
{
    std::vector<CBaseWidget*> children;
    // Emptying the member first keeps the loop on a private list. Each child is then detached
    // before Destroy, so it finds no parent list to leave.
    children.swap(m_Children);
    m_DeferredOps.clear();
    for (CBaseWidget* child : children)
    {
        child->DetachFromParentLinks();
        child->Destroy();
    }
}

void CBaseWidget::SetParent(CBaseWidget* parent)
{
    m_Parent = parent;
    m_LayoutTransform.parent = parent ? &parent->m_LayoutTransform : nullptr;
    // Must follow the links, as a cascading SetColor reads m_Parent: the colour shown until now
    // becomes the own colour and is scaled by the new parent's.
    SetColor(m_Color, true);
}

void CBaseWidget::MoveToParent(CBaseWidget* newParent, bool keepWorld)
{
    if (!m_Parent)
    {
        if (newParent)
            newParent->AddChild(this);
        return;
    }
    if (newParent == m_Parent)
        return;
    // Read before RemoveChild, which cuts the link that the world transform is computed through.
    const CTransform oldWorld = m_LayoutTransform.GetWorldTransform();
    m_Parent->RemoveChild(this);
    if (newParent)
        newParent->AddChild(this);
    if (keepWorld)
    {
        // The local transform that the new parent's world transform maps onto the old world transform.
        CTransform parentWorld;
        if (m_LayoutTransform.parent)
            parentWorld = m_LayoutTransform.parent->GetWorldTransform();
        Vector offset = oldWorld.position - parentWorld.position;
        if (parentWorld.rotation != 0.0f)
        {
            // The inverse of the table rotation the parent applies, not a table rotation by minus the angle.
            const float s = TableSin(parentWorld.rotation);
            const float c = TableCos(parentWorld.rotation);
            // Table values of sine and cosine need not square to exactly 1, so dividing by their
            // real sum makes this a true inverse. For a quarter turn, s = 1 and c = 0, and the
            // offset (10, 0) becomes (0, -10).
            const float norm = c * c + s * s;
            offset = Vector((offset.x * c + offset.y * s) / norm, (offset.y * c - offset.x * s) / norm, offset.z);
        }
        // A zero scale cannot be undone, so that axis keeps its local values. Otherwise, with the
        // parent at x 100 and scale 2, an old world x of 140 gives a local x of 20.
        if (parentWorld.scale.x != 0.0f)
        {
            m_LayoutTransform.position.x = offset.x / parentWorld.scale.x;
            m_LayoutTransform.scale.x = oldWorld.scale.x / parentWorld.scale.x;
        }
        if (parentWorld.scale.y != 0.0f)
        {
            m_LayoutTransform.position.y = offset.y / parentWorld.scale.y;
            m_LayoutTransform.scale.y = oldWorld.scale.y / parentWorld.scale.y;
        }
        // Converted from radians, since StoreRotation takes degrees. It calls no hook, so
        // OnRotationChanged runs just once, below.
        StoreRotation((oldWorld.rotation - parentWorld.rotation) * 180.0f / 3.1415927f);
    }
    OnPositionChanged();
    OnRotationChanged();
    OnScaleChanged();
    // The logical position is the laid-out one less the anchor offset, so the layout puts it back in place.
    m_LogicalTransform = m_LayoutTransform;
    if (m_Parent)
    {
        Vector parentSize = m_Parent->GetOriginalSize();
        if (parentSize.x == 0.0f && parentSize.y == 0.0f && g_GameApplication)
            parentSize = g_GameApplication->GetLogicalSize();
        const Vector anchor = GetBoxPoint(m_AnchorKind, parentSize, Vector());
        const Vector parentHotSpot = GetBoxPoint(m_Parent->m_HotSpotKind, parentSize, m_Parent->m_CustomHotSpot);
        // Undoes the sum in ApplyAnchorLayout: with an anchor at 400, a hot spot at 0 and a layout
        // x of 450, the logical x is 50. Change the two together.
        m_LogicalTransform.position.x -= anchor.x - parentHotSpot.x;
        m_LogicalTransform.position.y -= anchor.y - parentHotSpot.y;
    }
    ApplyAnchorLayout();
}

void CBaseWidget::Destroy()
{
    std::vector<CBaseWidget*> doomed;
    DestroyInto(doomed);
    // Queued last and all at once: from here on the main thread's flush may delete any of them.
    CWidgetPool::GetInstance().QueueForDeletion(doomed);
}

// Gathers the widget and then its descendants, parents first, without queueing anything, so that
// Destroy can hand over the complete list in one call.
void CBaseWidget::DestroyInto(std::vector<CBaseWidget*>& doomed)
{
    doomed.push_back(this);
    // A persistent widget is still listed in doomed but is not marked, and it keeps its children.
    if (m_Persistent)
    {
        DetachFromParentLinks();
        return;
    }
    // Marked before leaving the list, because during a walk the widget stays listed and the mark
    // is what makes the walk skip it.
    m_MarkedForDeletion = true;
    LeaveParentList(false);
    std::vector<CBaseWidget*> children;
    children.swap(m_Children);
    m_DeferredOps.clear();
    // Children added during a walk already have this widget as parent; left queued, they would outlive it.
    children.insert(children.end(), m_PendingAdds.begin(), m_PendingAdds.end());
    m_PendingAdds.clear();
    for (CBaseWidget* child : children)
    {
        // A child whose parent link points elsewhere keeps that link; only links back to this
        // widget are cut.
        if (child->m_Parent == this)
            child->ClearParentLinks();
        child->DestroyInto(doomed);
    }
}

CBaseWidget* CBaseWidget::GetChildByTag(int tag, bool recursive)
{
    // The last argument makes the search respect m_ChildTagsPrivate; lookup by name passes false
    // and enters those widgets too.
    return FindChild([tag](const CBaseWidget& child) { return child.m_Tag == tag; }, recursive, true);
}

CBaseWidget* CBaseWidget::GetChildByName(const std::string& name, bool recursive)
{
    return FindChild([&name](const CBaseWidget& child) { return child.m_Name == name; }, recursive, false);
}

// Children that were added during a walk and have not entered the list yet are found too.
// A widget whose children use tags for their own bookkeeping (a text's glyphs) keeps them out of tag lookups.
CBaseWidget* CBaseWidget::FindChild(const std::function<bool(const CBaseWidget&)>& matches, bool recursive,
                                    bool byTag)
{
    // Searches depth first: a child's whole subtree is tried before its next sibling, so a deep
    // match under the first child wins over the second child itself.
    const auto search = [&](const auto& list) -> CBaseWidget* {
        for (CBaseWidget* child : list)
        {
            if (matches(*child))
                return child;
            if (recursive && !(byTag && child->m_ChildTagsPrivate))
                if (CBaseWidget* found = child->FindChild(matches, true, byTag))
                    return found;
        }
        return nullptr;
    };
    if (CBaseWidget* found = search(m_Children))
        return found;
    return search(m_PendingAdds);
}

// Properties

void CBaseWidget::SetPosition(const Vector& position)
{
    m_LayoutTransform.position = position;
    m_LogicalTransform = m_LayoutTransform;
    // With a parent, ApplyAnchorLayout calls the hook after adding the anchor offset; calling it
    // here too would run it twice, the first time with an unfinished position.
    if (!m_Parent)
        OnPositionChanged();
    ApplyAnchorLayout();
}

void CBaseWidget::SetPositionF(float x, float y, float z) { SetPosition(Vector(x, y, z)); }

void CBaseWidget::SetPositionX(float x)
{
    m_LayoutTransform.position.x = x;
    m_LogicalTransform.position.x = x;
    if (!m_Parent)
        OnPositionChanged();
    ApplyAnchorLayout();
}

void CBaseWidget::SetPositionY(float y)
{
    m_LayoutTransform.position.y = y;
    m_LogicalTransform.position.y = y;
    if (!m_Parent)
        OnPositionChanged();
    ApplyAnchorLayout();
}

// The pivot depends on both the size and the hot spot, so the setters of either must call this
// before their hook.
void CBaseWidget::RecomputePivot() { m_LayoutTransform.pivot = GetHotSpotPoint(m_HotSpotKind); }

void CBaseWidget::SetSize(const Vector& size)
{
    m_Size = size;
    RecomputePivot();
    OnSizeChanged();
    // The children's anchors are measured on this widget's box, so a new size has to lay them out
    // again.
    ApplyAnchorLayout();
}

void CBaseWidget::SetSizeF(float width, float height, float depth) { SetSize(Vector(width, height, depth)); }

void CBaseWidget::SetWidth(float width) { SetSize(Vector(width, m_Size.y, m_Size.z)); }

void CBaseWidget::SetHeight(float height) { SetSize(Vector(m_Size.x, height, m_Size.z)); }

void CBaseWidget::SetHotSpot(int kind, const Vector& customPoint)
{
    m_HotSpotKind = kind;
    m_CustomHotSpot = customPoint;
    RecomputePivot();
    OnHotSpotChanged();
}

void CBaseWidget::SetAnchor(int kind)
{
    m_AnchorKind = kind;
    ApplyAnchorLayout();
}

void CBaseWidget::SetScale(const Vector& scale)
{
    m_LayoutTransform.scale = scale;
    OnScaleChanged();
}

void CBaseWidget::SetScaleF(float x, float y, float z) { SetScale(Vector(x, y, z)); }

void CBaseWidget::SetScaleOne(float scale) { SetScale(Vector(scale, scale, scale)); }

void CBaseWidget::SetScaleX(float x)
{
    m_LayoutTransform.scale.x = x;
    OnScaleChanged();
}

void CBaseWidget::SetScaleY(float y)
{
    m_LayoutTransform.scale.y = y;
    OnScaleChanged();
}

void CBaseWidget::StoreRotation(float degrees)
{
    // Degrees are kept for callers and radians for the transform; 370 is stored as 10 degrees and
    // about 0.1745 radians. Set both here so that they never disagree.
    m_Rotation = WrapDegreesOnce(degrees);
    m_LayoutTransform.rotation = m_Rotation * 3.1415927f / 180.0f;
}

void CBaseWidget::SetRotation(float degrees)
{
    StoreRotation(degrees);
    OnRotationChanged();
}

void CBaseWidget::SetColor(const Color& color, bool cascade)
{
    // With cascade the argument is the widget's own colour, and the parent's is multiplied in: own
    // red 200 under parent red 128 shows as 100. Without it the argument is taken as already
    // worked out, and m_OwnColor stays untouched.
    Color shown = color;
    if (cascade)
    {
        m_OwnColor = color;
        if (m_Parent)
        {
            const Color parentColor = m_Parent->m_Color;
            if (m_Parent->m_CascadeColorChange && !m_IgnoreParentColor)
            {
                shown.SetR(ScaleByte(parentColor.GetR(), shown.GetR()));
                shown.SetG(ScaleByte(parentColor.GetG(), shown.GetG()));
                shown.SetB(ScaleByte(parentColor.GetB(), shown.GetB()));
            }
            if (m_Parent->m_CascadeOpacity)
                shown.SetA(ScaleByte(parentColor.GetA(), shown.GetA()));
        }
    }
    m_Color = shown;
    OnColorChanged();
    for (CBaseWidget* child : m_Children)
    {
        // Starts from the child's own colour, not its shown one, so repeated changes to the parent
        // do not darken the child further each time.
        Color childColor = child->m_OwnColor;
        if (m_CascadeOpacity)
            childColor.SetA(ScaleByte(m_Color.GetA(), childColor.GetA()));
        if (m_CascadeColorChange && !child->m_IgnoreParentColor)
        {
            childColor.SetR(ScaleByte(m_Color.GetR(), childColor.GetR()));
            childColor.SetG(ScaleByte(m_Color.GetG(), childColor.GetG()));
            childColor.SetB(ScaleByte(m_Color.GetB(), childColor.GetB()));
        }
        // False because the parent's share is already in childColor; true would apply it twice and
        // overwrite the child's own colour.
        child->SetColor(childColor, false);
    }
}

void CBaseWidget::SetOpacity(float alpha)
{
    // Alpha runs from 0 to 255, not 0 to 1: 127.9 becomes 127, 300 becomes 255 and -5 becomes 0.
    const auto byte = static_cast<unsigned>(std::clamp(std::trunc(alpha), 0.0f, 255.0f));
    m_Color.SetA(byte);
    m_OwnColor.SetA(byte);
    // Without cascade the parent's alpha is not multiplied in now, but the children are updated
    // with the new value.
    SetColor(m_Color, false);
}

void CBaseWidget::StoreLayer(int layer)
{
    // Stores the value without a range check, which SetLayer makes beforehand, and has the parent
    // re-sort if it orders children by layer.
    m_Layer = layer;
    if (m_Parent && m_Parent->m_SortMode == kSortByLayer)
        m_Parent->SortChildrenByLayer(this);
}

// A layer out of range is refused, the widget keeping its own.
void CBaseWidget::SetLayer(int layer)
{
    if (IsIntegerInRange(layer, kWidgetLayers, "Object layer", SetterSource(GetName())))
        StoreLayer(layer);
}

void CBaseWidget::SetDisabled(bool disabled)
{
    m_Disabled = disabled;
    OnDisabledChanged();
}

void CBaseWidget::SetBlendMode(int mode)
{
    m_BlendMode = mode;
    OnBlendChanged();
}

Vector CBaseWidget::GetHotSpotPoint(int kind) const { return GetBoxPoint(kind, GetSize(), m_CustomHotSpot); }

Vector CBaseWidget::WorldToLocal(const Vector& screenPoint)
{
    // The inverse and the result are built in members, so calls on one widget share that storage
    // and must not overlap.
    m_InverseScratch.Compose(m_LayoutTransform.GetWorldTransform());
    m_InverseScratch.Invert();
    m_LocalPointScratch = m_InverseScratch.TransformPoint(Vector(screenPoint.x, screenPoint.y, 1.0f));
    m_LocalPointScratch.z = 0.0f;
    return m_LocalPointScratch;
}

void CBaseWidget::UpdateCornerQuad()
{
    CMatrix world;
    world.BuildFromTransform(m_LayoutTransform.GetWorldTransform(), true);
    const Vector size = GetSize();
    // Corners go around the box in order, for 100 by 50: (0, 0), (100, 0), (100, 50), (0, 50).
    // Neighbours must share an edge, because m_HitPolygon uses the same sequence as its outline.
    m_Corners[0] = world.TransformPoint(0.0f, 0.0f);
    m_Corners[1] = world.TransformPoint(size.x, 0.0f);
    m_Corners[2] = world.TransformPoint(size.x, size.y);
    m_Corners[3] = world.TransformPoint(0.0f, size.y);
    m_HitPolygon.assign(m_Corners, m_Corners + 4);
}

void CBaseWidget::ApplyAnchorLayout()
{
    // Suspending the layout also stops the pass from reaching the children through this widget.
    if (m_LayoutSuspended)
        return;
    if (m_Parent)
    {
        Vector parentSize = m_Parent->GetOriginalSize();
        // A parent with no size of its own is treated as if it were as large as the game's logical
        // screen.
        if (parentSize.x == 0.0f && parentSize.y == 0.0f && g_GameApplication)
            parentSize = g_GameApplication->GetLogicalSize();
        const Vector anchor = GetBoxPoint(m_AnchorKind, parentSize, Vector());
        const Vector parentHotSpot = GetBoxPoint(m_Parent->m_HotSpotKind, parentSize, m_Parent->m_CustomHotSpot);
        // Derived from the logical position each time, so repeated passes do not add up. With a
        // parent 800 wide, a centre anchor at 400, a hot spot at 0 and a logical x of 50, the
        // layout x is 450.
        m_LayoutTransform.position.x = m_LogicalTransform.position.x + anchor.x - parentHotSpot.x;
        m_LayoutTransform.position.y = m_LogicalTransform.position.y + anchor.y - parentHotSpot.y;
        OnPositionChanged();
    }
    // Goes by index and rereads the size, since the hooks run on the way may change the list and
    // would invalidate an iterator.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->ApplyAnchorLayout();
}

void CBaseWidget::OnRenderChange(RenderChangeType change)
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->OnRenderChange(change);
    // Laid out again after the children have reacted, because a parent without a size depends on
    // the logical screen size.
    ApplyAnchorLayout();
}

void CBaseWidget::OnFocusChange(FocusChangeType change)
{
    // Passes the change down the tree; the base widget itself does nothing else with it.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->OnFocusChange(change);
}
} // namespace QEL::veltrum::ui
