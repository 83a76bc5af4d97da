#pragma once
// The base of every on-screen object: a node of the widget tree with name and tag, a transform laid out by hot
// spot and anchor, size, colour with its cascade, layer and child order, the input, update and draw walks and
// one event callback. Widgets are made by their class's Create and deleted only by the widget pool.

#include "CEventDispatcher.h"
#include "CMatrix.h"
#include "CMatrix3.h"
#include "CTransform.h"
#include "Color.h"
#include "FocusChangeType.h"
#include "RenderChangeType.h"
#include "Vector.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pugi
{
class xml_node;
}

namespace QEL
{
class CRenderState;
}

namespace QEL::veltrum::ui
{
// The result of every walk and event callback: 0 and 1 let a walk go on over the remaining siblings, any
// other value stops it and travels up unchanged.
enum ReturnCodes : int32_t
{
    ReturnCodes_None = 0,
    ReturnCodes_Skipped = 1,
    ReturnCodes_Handled = 2,
};

// The kinds handed to a widget's event callback.
enum CBaseWidget_EventType : int32_t
{
    CBaseWidget_EventType_KeyDown = 0,
    CBaseWidget_EventType_KeyUp = 1,
    CBaseWidget_EventType_MouseDown = 2,
    CBaseWidget_EventType_MouseUpInside = 3,
    CBaseWidget_EventType_MouseMoveInside = 4,
    CBaseWidget_EventType_MouseMoveOutside = 5,
    CBaseWidget_EventType_MouseWheel = 6,
    CBaseWidget_EventType_MouseUpOutside = 7,
    CBaseWidget_EventType_MouseEnter = 8,
    CBaseWidget_EventType_MouseLeave = 9,
};

// Passed by value with every event: the pointer (zero for keys and the wheel) and the button, wheel delta or key.
struct CBaseWidget_EventData
{
    Vector position;
    int32_t code = 0;
};

// The CEvent kinds the walks post to a widget's own listeners.
enum WidgetEventKind
{
    WidgetEventKind_PressedInside = 0,
    WidgetEventKind_ReleasedInside = 1,
    WidgetEventKind_PointerEntered = 5,
    WidgetEventKind_PointerLeft = 6,
};

// Hot-spot and anchor kinds: which point of a box is meant.
enum HotSpotKind : int32_t
{
    HS_UL = 0,
    HS_MU = 1,
    HS_UR = 2,
    HS_ML = 3,
    HS_MID = 4,
    HS_MR = 5,
    HS_DL = 6,
    HS_MD = 7,
    HS_DR = 8,
    HS_CUSTOM = 9,
};

class CBaseWidget;

using WidgetEventCallback = std::function<ReturnCodes(CBaseWidget*, CBaseWidget_EventType, CBaseWidget_EventData)>;

// A copy of the text with the first occurrence of the pattern replaced, or every one; the search goes on after
// the inserted text, so a replacement that contains the pattern is not replaced again.
std::string ReplaceAll(const std::string& text, const std::string& pattern, const std::string& replacement, bool all);
std::wstring ReplaceAll(const std::wstring& text, const std::wstring& pattern, const std::wstring& replacement,
                        bool all);

// The winding-number test of a point against a polygon; fewer than three points contain nothing.
bool IsPointInPolygon(const Vector& point, const std::vector<Vector>& polygon);

// The point of a box of the given size for a hot-spot kind (the custom point for kind 9, zero for unknown kinds).
Vector GetBoxPoint(int kind, const Vector& size, const Vector& customPoint);

// With a parent: every "object" element from the given one onwards is created by type, loaded and added to
// the parent. Without one: the element's attributes and children are applied to the widget.
void LoadWidgetTree(CBaseWidget* widget, const pugi::xml_node& element, CBaseWidget* parent);

CEventDispatcher::Listener MakeEventListener(std::function<void(const CEvent&)> listener);

class CBaseWidget : public CEventDispatcher
{
  public:
    // Sort modes of the child list.
    static constexpr int kSortByInsertion = 0;
    static constexpr int kSortByLayer = 1;

    // Kinds of the deferred child operations.
    enum DeferredKind
    {
        Deferred_BringChildToFront = 0,
        Deferred_SendChildToBack = 1,
        Deferred_BringSelfToFront = 4,
        Deferred_SendSelfToBack = 5,
    };

    // A plain container, entered in the widget pool.
    static CBaseWidget* Create();

    CBaseWidget();
    // Destroys the children still listed (persistent ones are only detached), then runs the destroy callback.
    ~CBaseWidget() override;
    CBaseWidget(const CBaseWidget&) = delete;
    CBaseWidget& operator=(const CBaseWidget&) = delete;

    virtual void Init() {}
    virtual void Restart() {}
    virtual Vector GetSize() const { return m_Size; }
    virtual Vector GetOriginalSize() const { return m_Size; }
    virtual bool IsPointInside(const Vector& point);
    virtual void OnPositionChanged() {}
    virtual void OnBlendChanged() {}
    virtual void OnRotationChanged() {}
    virtual void OnScaleChanged() {}
    virtual void OnSizeChanged() {}
    virtual void OnColorChanged() {}
    virtual void OnHotSpotChanged() {}
    virtual void LoadFromXMLNode(const pugi::xml_node& element);
    virtual void OnLoaded() {}
    virtual void OnReserved() {}
    virtual void OnDisabledChanged() {}
    virtual void OnChildAdded(CBaseWidget* /*child*/) {}
    virtual void OnAddedToParent() {}
    virtual void OnRenderChange(RenderChangeType change);
    virtual void OnFocusChange(FocusChangeType change);
    virtual bool IsDisabled() const { return m_Disabled; }
    virtual void SetScale9(bool scale9) { m_Scale9 = scale9; }
    virtual ReturnCodes OnMouseMove(const Vector& pointer);
    virtual ReturnCodes OnMouseDown(const Vector& pointer, int button);
    virtual ReturnCodes OnMouseUp(const Vector& pointer, int button);
    virtual ReturnCodes OnMouseWheel(int delta);
    virtual ReturnCodes OnKeyDown(int key);
    virtual ReturnCodes OnKeyUp(int key);
    virtual ReturnCodes Update(float dt);
    virtual ReturnCodes DrawSelf(CRenderState& /*state*/) { return ReturnCodes_None; }
    virtual ReturnCodes DrawAfterChildren(CRenderState& /*state*/) { return ReturnCodes_None; }
    virtual ReturnCodes Draw(CRenderState& state);

    virtual const std::string& GetName() const { return m_Name; }
    virtual void SetName(const std::string& name) { m_Name = name; }
    virtual int GetTag() const { return m_Tag; }
    virtual void SetTag(int tag) { m_Tag = tag; }
    virtual int GetOrderIndex() const { return m_OrderIndex; }
    virtual void SetOrderIndex(int index) { m_OrderIndex = index; }
    virtual bool IsCatchTouch() const { return m_CatchTouch; }
    virtual void SetCatchTouch(bool value) { m_CatchTouch = value; }
    virtual bool IsCatchKeyboard() const { return m_CatchKeyboard; }
    virtual void SetCatchKeyboard(bool value) { m_CatchKeyboard = value; }
    virtual bool IsUpdatable() const { return m_Updatable; }
    virtual void SetUpdatable(bool value) { m_Updatable = value; }
    virtual bool IsDrawable() const { return m_Drawable; }
    virtual void SetDrawable(bool value) { m_Drawable = value; }
    virtual bool IsVisible() const { return m_Visible; }
    virtual void SetVisible(bool value) { m_Visible = value; }
    virtual bool IsMarkedForDeletion() const { return m_MarkedForDeletion; }
    virtual void SetMarkedForDeletion(bool value) { m_MarkedForDeletion = value; }
    virtual bool GetCascadeOpacity() const { return m_CascadeOpacity; }
    virtual void SetCascadeOpacity(bool value) { m_CascadeOpacity = value; }
    virtual bool GetCascadeColorChange() const { return m_CascadeColorChange; }
    virtual void SetCascadeColorChange(bool value) { m_CascadeColorChange = value; }
    virtual bool IsIgnoreParentColor() const { return m_IgnoreParentColor; }
    virtual void SetIgnoreParentColor(bool value) { m_IgnoreParentColor = value; }
    virtual bool IsHovered() const { return m_Hovered; }
    virtual void SetHovered(bool value) { m_Hovered = value; }
    virtual bool IsDebug() const { return m_Debug; }
    virtual void SetDebug(bool value) { m_Debug = value; }
    virtual bool IsPressed() const { return m_Pressed; }
    virtual void SetPressed(bool value) { m_Pressed = value; }
    virtual bool IsHotSpotPivot() const { return m_HotSpotPivot; }
    virtual void SetHotSpotPivot(bool value) { m_HotSpotPivot = value; }
    virtual int GetSortMode() const { return m_SortMode; }
    virtual void SetSortMode(int mode) { m_SortMode = mode; }
    virtual bool IsPersistent() const { return m_Persistent; }
    virtual void SetPersistent(bool value) { m_Persistent = value; }
    virtual bool IsOwnedPart() const { return m_OwnedPart; }
    virtual void SetOwnedPart(bool value) { m_OwnedPart = value; }
    virtual bool IsSystemWidget() const { return m_SystemWidget; }
    virtual void SetSystemWidget(bool value) { m_SystemWidget = value; }
    virtual bool IsLayoutSuspended() const { return m_LayoutSuspended; }
    virtual void SetLayoutSuspended(bool value) { m_LayoutSuspended = value; }
    virtual bool IsBulkUpdate() const { return m_BulkUpdate; }
    virtual void SetBulkUpdate(bool value) { m_BulkUpdate = value; }

    // Tree.
    void AddChild(CBaseWidget* child);
    // Many new children at the end of the list, grown once and sorted once: their layers must be set before they
    // join. Null, this widget and children already listed are left out with a console line.
    void AppendChildren(const std::vector<CBaseWidget*>& children);
    void RemoveChild(CBaseWidget* child);
    void RemoveAllChildren();
    void SetParent(CBaseWidget* parent);
    CBaseWidget* GetParent() const { return m_Parent; }
    // With keepWorld the widget keeps its place, turn and scale on screen under the new parent.
    void MoveToParent(CBaseWidget* newParent, bool keepWorld);
    // Persistent widgets are only detached; others are marked for deletion with their subtree and queued in
    // the pool.
    void Destroy();
    CBaseWidget* GetChildByTag(int tag, bool recursive);
    CBaseWidget* GetChildByName(const std::string& name, bool recursive);
    const std::vector<CBaseWidget*>& GetChildren() const { return m_Children; }
    // Children whose tags serve the widget's own bookkeeping (a text's glyphs): recursive lookups by tag from
    // an ancestor do not enter this widget's list.
    void SetChildTagsPrivate(bool value) { m_ChildTagsPrivate = value; }
    bool AreChildTagsPrivate() const { return m_ChildTagsPrivate; }
    const std::deque<CBaseWidget*>& GetPendingChildren() const { return m_PendingAdds; }

    // Properties.
    void SetPosition(const Vector& position);
    void SetPositionF(float x, float y, float z);
    void SetPositionX(float x);
    void SetPositionY(float y);
    // The logical position (before the anchor layout).
    Vector GetPosition() const { return m_LogicalTransform.position; }
    // The laid-out position in the parent's frame.
    Vector GetLayoutPosition() const { return m_LayoutTransform.position; }
    void SetSize(const Vector& size);
    void SetSizeF(float width, float height, float depth);
    void SetWidth(float width);
    void SetHeight(float height);
    void SetHotSpot(int kind, const Vector& customPoint);
    int GetHotSpot() const { return m_HotSpotKind; }
    void SetAnchor(int kind);
    int GetAnchor() const { return m_AnchorKind; }
    void SetScale(const Vector& scale);
    void SetScaleF(float x, float y, float z);
    void SetScaleOne(float scale);
    void SetScaleX(float x);
    void SetScaleY(float y);
    Vector GetScale() const { return m_LayoutTransform.scale; }
    void SetRotation(float degrees);
    float GetRotation() const { return m_Rotation; }
    void SetColor(const Color& color, bool cascade);
    void SetOpacity(float alpha);
    Color GetColor() const { return m_Color; }
    Color GetOwnColor() const { return m_OwnColor; }
    void SetLayer(int layer);
    int GetLayer() const { return m_Layer; }
    int GetHighestLayer() const { return m_HighestLayer; }
    void SetDisabled(bool disabled);
    int GetBlendMode() const { return m_BlendMode; }
    void SetBlendMode(int mode);
    void SetEventCallback(WidgetEventCallback callback) { m_EventCallback = std::move(callback); }
    void SetDestroyCallback(std::function<void()> callback) { m_DestroyCallback = std::move(callback); }
    Vector GetHotSpotPoint(int kind) const;
    Vector WorldToLocal(const Vector& screenPoint);
    CTransform GetLocalTransform() const { return m_LayoutTransform; }
    const CTransform& GetLayoutTransform() const { return m_LayoutTransform; }
    void UpdateCornerQuad();
    const std::vector<Vector>& GetHitPolygon() const { return m_HitPolygon; }
    void ApplyAnchorLayout();

    // Z-order.
    void BringChildToFront(CBaseWidget* child);
    void SendChildToBack(CBaseWidget* child);
    void BringToFront();
    void SendToBack();
    void SortChildrenByLayer(CBaseWidget* child);
    void ProcessDeferredChildOps();
    bool HasDeferredChildOps() const { return !m_DeferredOps.empty(); }
    bool IsWalking() const { return m_WalkDepth > 0; }

    // Expires when the pool deletes the widget; what a CWidgetHandle watches. Taken on the main thread.
    std::weak_ptr<const void> GetLifeToken();

    // The end-of-frame pass: pending children enter their lists, children marked for deletion leave them.
    void CleanupChildren();

    // Screens: the file's root element configures this widget and its "object" elements become children.
    void LoadFromXML(const std::string& path);
    // Applies one element's common attributes, class attributes and children to this widget.
    void ApplyXMLElement(const pugi::xml_node& element);

  protected:
    // Calls the event callback when there is one.
    ReturnCodes SendEvent(CBaseWidget_EventType type, const CBaseWidget_EventData& data);
    void PostWidgetEvent(int kind, const Vector& pointer, int button);
    void RecomputePivot();
    void StoreRotation(float degrees);
    void StoreLayer(int layer);
    void SortByLayerAndRenumber();

  private:
    friend class CWidgetPool;
    // Just before the pool deletes it: out of its parent's lists, whatever the parent's place in the tree, and
    // every handle to it expired.
    void PrepareForDeletion();
    // Marks this subtree and collects it in the order the pool deletes it, parents first.
    void DestroyInto(std::vector<CBaseWidget*>& doomed);
    void ClearParentLinks();
    // Leaves the parent's child list and pending queue; while the list is walked only on the flush's demand.
    void LeaveParentList(bool evenWhileWalking);
    CBaseWidget* FindChild(const std::function<bool(const CBaseWidget&)>& matches, bool recursive, bool byTag);
    struct DeferredChildOp
    {
        int kind = 0;
        CBaseWidget* widget = nullptr;
        CBaseWidget* reference = nullptr;
    };

    template <typename Offer> ReturnCodes WalkChildrenForInput(bool pointerWalk, Offer offer);
    void DetachFromParentLinks();
    void ForgetDeferredOpsOf(const CBaseWidget* child);
    void PlaceInInsertionOrder(CBaseWidget* child, bool toFront);
    bool ListsChild(const CBaseWidget* child) const;
    void DrawDebugOutline();

    std::vector<DeferredChildOp> m_DeferredOps;
    Vector m_Corners[4];
    // The draw cache: the transform the local matrix was built from, the local matrix, the parent matrix it
    // was last combined with, and the combined matrix. Empty until the first draw with children.
    bool m_DrawCacheValid = false;
    CTransform m_CachedTransform;
    CMatrix m_CachedLocal;
    CMatrix m_CachedParent;
    CMatrix m_CachedCombined;

    std::string m_Name;
    int m_BlendMode = 3;
    int m_Tag = -1;
    int m_OrderIndex = 0;
    bool m_CatchTouch = false;
    bool m_CatchKeyboard = true;
    bool m_Updatable = true;
    bool m_Drawable = true;
    bool m_Disabled = false;
    bool m_Scale9 = false;
    bool m_Visible = true;
    bool m_MarkedForDeletion = false;
    bool m_CascadeOpacity = true;
    bool m_CascadeColorChange = false;
    bool m_IgnoreParentColor = false;
    bool m_Hovered = false;
    bool m_Debug = false;
    bool m_Pressed = false;
    bool m_HotSpotPivot = false;
    int m_SortMode = kSortByLayer;
    bool m_Persistent = false;
    bool m_OwnedPart = false;
    bool m_SystemWidget = false;
    bool m_LayoutSuspended = false;
    bool m_BulkUpdate = false;
    bool m_ChildTagsPrivate = false;
    Vector m_Size;
    int m_HotSpotKind = HS_MID;
    Vector m_CustomHotSpot;
    CTransform m_LayoutTransform;
    CTransform m_LogicalTransform;
    Color m_Color;
    Color m_OwnColor;
    float m_Rotation = 0.0f;
    int m_Layer = 0;
    int m_HighestLayer = 0;
    int m_AnchorKind = HS_MID;
    std::vector<Vector> m_HitPolygon = std::vector<Vector>(4);
    // A depth rather than a flag, so a walk started from inside another walk of the same list keeps it up.
    int m_WalkDepth = 0;
    std::vector<CBaseWidget*> m_Children;
    std::deque<CBaseWidget*> m_PendingAdds;
    CBaseWidget* m_Parent = nullptr;
    WidgetEventCallback m_EventCallback;
    std::function<void()> m_DestroyCallback;
    CMatrix3 m_InverseScratch;
    Vector m_LocalPointScratch;
    // Made when the first handle is taken.
    std::shared_ptr<const void> m_Life;
};
} // namespace QEL::veltrum::ui
