/*
 * Runs a window that fades and scales in and out, can darken the visible area and can claim input
 * as a modal one. Show and Hide follow the same path: cancel the running animation, switch m_Shown
 * and the disabled state, call the hook, start a CActionQueue and play a sound. The queue ends
 * with a callback to OnShown or OnHidden, which is dropped if another Show or Hide comes first.
 * m_Shown changes at once, ahead of the animation, and has a say in both the veil and the answer
 * of Update.
 */
#include "CWindowWidget.h"

#include "CActionQueue.h"
#include "CCallbackAction.h"
#include "CGameApplication.h"
#include "CHideAction.h"
#include "CScaleToAction.h"
#include "CShowAction.h"
#include "CWidgetPool.h"
#include "WidgetDrawing.h"

#include <pugixml.hpp>

#include <cmath>

namespace QEL::veltrum::ui
{
using helpers::CCallbackAction;
using helpers::CHideAction;
using helpers::CScaleToAction;
using helpers::CShowAction;

namespace
{
constexpr float kAnimationSeconds = 0.2f;

// The screen files' flag form: true when the text starts with 1, t, T, y or Y.
bool IsTrueText(const char* text)
{
    return text && (*text == '1' || *text == 't' || *text == 'T' || *text == 'y' || *text == 'Y');
}

// The part of the design area that the window shows, in design units.
Vector VisibleArea()
{
    if (!g_GameApplication)
        return {1366.0f, 768.0f, 0.0f};
    const Vector visible = g_GameApplication->GetSystemInfo().GetScreenSize();
    // A size with a zero or negative side is passed over for the logical size.
    if (visible.x > 0.0f && visible.y > 0.0f)
        return visible;
    return g_GameApplication->GetLogicalSize();
}
} // namespace

CWindowWidget* CWindowWidget::Create()
{
    auto* window = new CWindowWidget();
    window->Init();
    CWidgetPool::GetInstance().Add(window);
    return window;
}

CWindowWidget::~CWindowWidget() = default;

// Starts closed: disabled and at zero opacity until Show, though not hidden through SetVisible.
void CWindowWidget::Init()
{
    CBaseWidget::Init();
    SetCatchKeyboard(true);
    SetCatchTouch(true);
    SetUpdatable(true);
    SetDisabled(true);
    SetOpacity(0.0f);
    m_Modal = false;
    m_Shown = false;
    m_Darker = true;
    m_OpenSound = "open_window";
    m_CloseSound = "close_window";
    m_EscClose = true;
}

void CWindowWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    CBaseWidget::LoadFromXMLNode(element);
    // Set even when the attribute is missing, so a template's is_modal doesn't carry over to an
    // object that leaves it out; is_darker and esc do carry over.
    m_Modal = IsTrueText(element.attribute("is_modal").value());
    if (const pugi::xml_attribute darker = element.attribute("is_darker"))
        m_Darker = darker.as_bool();
    if (const pugi::xml_attribute esc = element.attribute("esc"))
        m_EscClose = esc.as_bool();
}

// Gets the base class's answer after the event has been through it, so children still have their
// turn; a modal window then claims the event whatever they answered.
ReturnCodes CWindowWidget::AnswerInput(ReturnCodes walkResult) const
{
    return m_Modal ? ReturnCodes_Handled : walkResult;
}

ReturnCodes CWindowWidget::OnMouseMove(const Vector& pointer) { return AnswerInput(CBaseWidget::OnMouseMove(pointer)); }

ReturnCodes CWindowWidget::OnMouseDown(const Vector& pointer, int button)
{
    return AnswerInput(CBaseWidget::OnMouseDown(pointer, button));
}

ReturnCodes CWindowWidget::OnMouseUp(const Vector& pointer, int button)
{
    return AnswerInput(CBaseWidget::OnMouseUp(pointer, button));
}

ReturnCodes CWindowWidget::OnKeyDown(int key) { return AnswerInput(CBaseWidget::OnKeyDown(key)); }

ReturnCodes CWindowWidget::OnKeyUp(int key)
{
    const ReturnCodes result = CBaseWidget::OnKeyUp(key);
    // Children come first: a key they handled neither closes the window nor reaches OnEnterKey.
    if (m_EscClose && key == kEscapeKey && result != ReturnCodes_Handled)
    {
        Hide();
        return ReturnCodes_Handled;
    }
    if (key == kEnterKey && m_Shown && result != ReturnCodes_Handled && OnEnterKey())
        return ReturnCodes_Handled;
    return AnswerInput(result);
}

ReturnCodes CWindowWidget::Update(float dt)
{
    CBaseWidget::Update(dt);
    return m_Modal && m_Shown ? ReturnCodes_Handled : ReturnCodes_None;
}

std::optional<CWindowWidget::Veil> CWindowWidget::GetVeil() const
{
    if (!m_Darker || !IsVisible() || !m_Shown)
        return std::nullopt;
    // One unit beyond the visible area on every side, so no seam shows at its edges.
    const Vector area = VisibleArea();
    // For an area of 1366 by 768 this gives halfWidth 684 and thickness 385. The alpha is half the
    // window's own, rounded down, so 255 becomes 127.
    Veil veil;
    veil.halfWidth = area.x / 2.0f + 1.0f;
    veil.thickness = area.y / 2.0f + 1.0f;
    const auto alpha = static_cast<unsigned>(std::trunc(static_cast<float>(GetColor().GetA()) * 0.5f));
    veil.color.SetColor(alpha, 0, 0, 0);
    return veil;
}

ReturnCodes CWindowWidget::DrawSelf(CRenderState& /*state*/)
{
    if (const std::optional<Veil> veil = GetVeil())
        DrawWidgetLine(veil->thickness, -veil->halfWidth, 0.0f, veil->halfWidth, 0.0f, veil->color);
    return ReturnCodes_None;
}

void CWindowWidget::Show()
{
    // Cancelled first, so the callback of an unfinished hide can't run after the window is open
    // again.
    CancelAnimation();
    m_Shown = true;
    SetDisabled(false);
    OnShow();
    PlayShowAnimation();
    PlaySound(m_OpenSound);
}

void CWindowWidget::Hide()
{
    CancelAnimation();
    // The veil goes away here and not at the end of the fade, because GetVeil asks for m_Shown.
    m_Shown = false;
    SetDisabled(true);
    OnHide();
    PlayHideAnimation();
    PlaySound(m_CloseSound);
}

void CWindowWidget::PlayShowAnimation()
{
    // Sets the starting point itself, since an earlier hide leaves the scale at up to 1.3.
    SetOpacity(0.0f);
    SetScale(Vector(0.4f, 0.4f, 0.4f));
    CActionQueue* queue = CActionQueue::Create();
    queue->AddAction(new CShowAction(kAnimationSeconds, this, helpers::EasingType_SineIn, 0.0f));
    queue->AddAction(
        new CScaleToAction(kAnimationSeconds, this, Vector(1.0f, 1.0f, 1.0f), helpers::EasingType_SineIn, -1.0f));
    queue->AddAction(new CCallbackAction([this] { OnShown(); }));
    RunAnimation(queue);
}

// Sets no starting values, so a window closed while still opening goes on from where it is.
void CWindowWidget::PlayHideAnimation()
{
    CActionQueue* queue = CActionQueue::Create();
    queue->AddAction(new CHideAction(kAnimationSeconds, this, helpers::EasingType_SineOut, 0.0f));
    queue->AddAction(
        new CScaleToAction(kAnimationSeconds, this, Vector(1.3f, 1.3f, 1.3f), helpers::EasingType_SineOut, -1.0f));
    queue->AddAction(new CCallbackAction([this] { OnHidden(); }));
    RunAnimation(queue);
}

CActionQueue* CWindowWidget::GetAnimationQueue() const
{
    CActionQueue* queue = m_AnimationQueue.Get();
    return queue && !queue->IsMarkedForDeletion() ? queue : nullptr;
}

// Adds the queue as a child of the window; m_AnimationQueue is just a handle for finding and
// cancelling it.
void CWindowWidget::RunAnimation(CActionQueue* queue)
{
    CancelAnimation();
    m_AnimationQueue = CWidgetHandle<CActionQueue>(queue);
    AddChild(queue);
}

void CWindowWidget::CancelAnimation()
{
    CActionQueue* queue = m_AnimationQueue.Get();
    m_AnimationQueue.Reset();
    // Destroyed without finishing: its end hook never runs. It leaves the child list at once, or, while that
    // list is walked, at the end of the frame or at the latest when the pool deletes it.
    if (queue && !queue->IsMarkedForDeletion())
        queue->Destroy();
}

// An empty name means silence.
void CWindowWidget::PlaySound(const std::string& name) const
{
    // The manager plays nothing for a name its bank lacks.
    if (g_GameApplication && !name.empty())
        g_GameApplication->GetSoundManager().Play(name);
}
} // namespace QEL::veltrum::ui
