/*
 * Plays keyframed animations read from an XML clip file. Loading builds a tree of parts, each a
 * clip widget with its own picture and keyframes, under the widget that was asked to load. Only
 * that root keeps time: Update cuts the frame time into fixed steps, Advance moves the clock by
 * the animation type, and ApplyProgress sends the position, as a fraction of the total time, down
 * the tree to pose the parts. Loading resets the animation type and stops the clock, so the type
 * has to be set and Play called after it.
 */
#include "CClipWidget.h"

#include "CBaseAction.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CWidgetPool.h"
#include "CXMLResource.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"
#include "IntegerAttribute.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace QEL::veltrum::ui
{
namespace
{
constexpr float kRadiansToDegrees = 180.0f / 3.1415927f;
// Clips nest their parts a few levels deep; a file nesting them without end would exhaust the stack.
constexpr int kMaxPartDepth = 64;

std::string WithForwardSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
} // namespace

CClipWidget* CClipWidget::Create()
{
    auto* clip = new CClipWidget();
    clip->Init();
    CWidgetPool::GetInstance().Add(clip);
    return clip;
}

void CClipWidget::Init()
{
    m_Loaded = false;
    m_Speed = 1.0f;
    m_EndCallback = nullptr;
    SetUpdatable(true);
}

void CClipWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    LoadFromXML(element.attribute("path").as_string(), element.attribute("animation").as_string());
    // Has to follow LoadFromXML, which resets the type to a forward loop, and come before Play,
    // which picks its starting end from the type. Passing m_EndCallback back leaves the callback
    // as it was.
    SetAnimationType(GetAnimationTypeByName(element.attribute("anim_type").as_string(), AnimationType_ForwardLoop),
                     m_EndCallback);
    if (element.attribute("play_from_start").as_bool(false))
        Play(true);
}

void CClipWidget::ClearParts()
{
    for (CClipWidget* part : m_Parts)
    {
        // Each part is detached before it is destroyed, and m_Parts is emptied afterwards so that
        // no pointer to it remains.
        RemoveChild(part);
        part->Destroy();
    }
    m_Parts.clear();
    m_Keyframes.clear();
    m_TotalTime = 0.0f;
    m_CurrentTime = 0.0f;
}

void CClipWidget::LoadFromXML(const std::string& path, const std::string& animationName)
{
    ClearParts();
    // Says that a load was tried, not that it worked. After a failure m_TotalTime is still 0 from
    // ClearParts, which keeps Update idle.
    m_Loaded = true;
    m_StepTime = kStep;
    m_Accumulator = 0.0f;
    m_Stopped = true;
    m_PingPongForward = true;
    m_AnimationType = AnimationType_ForwardLoop;
    m_Depth = 0;
    if (!g_GameApplication)
        return;
    IResource* resource = g_GameApplication->GetResourceManager().GetResource(path);
    auto* file = dynamic_cast<CXMLResource*>(resource);
    if (!file)
    {
        ConsoleError("Clip file is not an XML file - " + path);
        // A resource of another type still carries the reference taken by GetResource, so it is
        // given back before leaving.
        if (resource)
            resource->Release();
        return;
    }
    const pugi::xml_node root = file->GetDocument().document_element();
    // An empty name picks the first element under the root, passing over comments and text.
    const pugi::xml_node animation =
        animationName.empty() ? root.find_child([](const pugi::xml_node& node) { return node.type() == pugi::node_element; })
                              : root.child(animationName.c_str());
    const pugi::xml_attribute time = animation.attribute("time");
    if (!root)
    {
        // The cache has said why the file has no root.
    }
    else if (!animation)
        ConsoleError("No animation " + animationName + " in clip - " + path);
    else if (!time || !(time.as_float(-1.0f) >= 0.0f))
        ConsoleError("Animation " + std::string(animation.name()) + " without a time in clip - " + path);
    else
    {
        // The negated test above refuses NaN as well as negative times. Zero is let through: such
        // a clip shows its first pose and never advances.
        m_TotalTime = time.as_float();
        bool tooDeep = false;
        for (pugi::xml_node element = animation.first_child(); element; element = element.next_sibling())
        {
            if (element.type() == pugi::node_element)
                BuildPart(element, path, tooDeep);
        }
        if (tooDeep)
            ConsoleError("Parts nested deeper than " + std::to_string(kMaxPartDepth) + " levels in clip - " + path +
                         " - the deeper parts are skipped");
        ApplyProgress(0.0f);
    }
    file->Release();
}

void CClipWidget::BuildPart(const pugi::xml_node& element, const std::string& path, bool& tooDeep)
{
    // The part's m_Loaded stays false after Create, so its own Update runs no clock; its pose
    // comes from the parent's ApplyProgress.
    CClipWidget* part = Create();
    part->SetOwnedPart(true);
    part->m_Depth = m_Depth + 1;
    if (part->m_Depth > 1)
        part->SetAnchor(HS_UL);
    const float centerX = element.attribute("centerX").as_float(0.0f);
    const float centerY = element.attribute("centerY").as_float(0.0f);

    CImageWidget* image = CImageWidget::Create();
    image->SetOwnedPart(true);
    image->SetTag(kImageTag);
    image->SetTexture(WithForwardSlashes(element.attribute("texture").as_string()));
    image->SetBulkUpdate(true);
    part->AddChild(image);
    part->m_Image = image;
    part->SetSize(image->GetSize());

    // Only the exact word "line" gives linear motion; a missing or different value gives the sine
    // easing.
    part->m_Easing = std::strcmp(element.attribute("moving_type").as_string(), "line") == 0 ? helpers::Ease_Linear
                                                                                             : helpers::Ease_SineInOut;
    AddChild(part);
    m_Parts.push_back(part);
    part->SetLayer(ReadIntegerAttribute(element.attribute("order"), kFileLayers, 0, "Clip part order", path));

    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
    {
        if (child.type() != pugi::node_element)
            continue;
        // Any element not named movingPart is read as a keyframe. A part at level 64 keeps its
        // keyframes but gets no nested parts, and the shared tooDeep flag lets LoadFromXML report
        // this once for the whole file.
        if (std::strcmp(child.name(), "movingPart") != 0)
            part->AddKeyframe(child, centerX, centerY);
        else if (part->m_Depth >= kMaxPartDepth)
            tooDeep = true;
        else
            part->BuildPart(child, path, tooDeep);
    }
}

// Keyframe times are fractions of the clip's total time, since ApplyProgress compares them with u.
// Angles come in radians and alpha as 0 to 1: an angle of 1.5708 is stored as about 90 and an
// alpha of 0.5 as 127.5. A missing alpha gives 0, not full opacity.
void CClipWidget::AddKeyframe(const pugi::xml_node& element, float centerX, float centerY)
{
    ClipKeyframe keyframe;
    keyframe.centerX = centerX;
    keyframe.centerY = centerY;
    keyframe.time = element.attribute("time").as_float(0.0f);
    keyframe.x = element.attribute("x").as_float(0.0f);
    keyframe.y = element.attribute("y").as_float(0.0f);
    keyframe.scaleX = element.attribute("scaleX").as_float(1.0f);
    keyframe.scaleY = element.attribute("scaleY").as_float(1.0f);
    keyframe.angle = element.attribute("angle").as_float(0.0f) * kRadiansToDegrees;
    keyframe.alpha = element.attribute("alpha").as_float(0.0f) * 255.0f;
    m_Keyframes.push_back(keyframe);
}

void CClipWidget::ApplyProgress(float u)
{
    m_CurrentTime = m_TotalTime * u;
    if (!m_Keyframes.empty())
    {
        // Finds the last keyframe before u and the first one at or after it, which relies on the
        // file listing them in rising time. With keyframes at 0, 0.5 and 1, u = 0.25 blends the
        // first two. Before the first or past the last keyframe both pointers meet on the same
        // one, which is then held.
        const ClipKeyframe* before = &m_Keyframes.front();
        const ClipKeyframe* after = nullptr;
        for (const ClipKeyframe& keyframe : m_Keyframes)
        {
            if (keyframe.time < u)
                before = &keyframe;
            if (!after && keyframe.time >= u)
                after = &keyframe;
        }
        if (!after)
            after = &m_Keyframes.back();
        const auto value = [&](float ClipKeyframe::*member) {
            // One keyframe on both sides would hand the easing a duration of zero, so its value is
            // taken as it is.
            if (before == after)
                return before->*member;
            return m_Easing(u - before->time, before->*member, after->*member - before->*member,
                            after->time - before->time);
        };
        SetLayoutSuspended(true);
        SetBulkUpdate(true);
        SetPosition(Vector(value(&ClipKeyframe::x), value(&ClipKeyframe::y), 0.0f));
        SetScaleF(value(&ClipKeyframe::scaleX), value(&ClipKeyframe::scaleY), 0.0f);
        // The pivot is not blended: every keyframe of a part carries the same centre, read from
        // the part's element.
        SetHotSpot(HS_CUSTOM, Vector(before->centerX, before->centerY, 0.0f));
        SetRotation(value(&ClipKeyframe::angle));
        SetOpacity(value(&ClipKeyframe::alpha));
        SetLayoutSuspended(false);
        SetBulkUpdate(false);
        // The new position and pivot reach the part and its picture now that the layout runs again.
        ApplyAnchorLayout();
    }
    // Nested parts get the same u, so their keyframe times count on the root's timeline and not on
    // their parent's.
    for (CClipWidget* part : m_Parts)
        part->ApplyProgress(u);
}

void CClipWidget::ShowCurrentTime() { ApplyProgress(m_TotalTime > 0.0f ? m_CurrentTime / m_TotalTime : 0.0f); }

void CClipWidget::Play(bool fromStart)
{
    m_Stopped = false;
    if (!fromStart)
        return;
    // Backward types start from the end. Without fromStart the clock goes on from where it stood.
    m_CurrentTime = IsBackwardAnimation(m_AnimationType) ? m_TotalTime : 0.0f;
    ShowCurrentTime();
}

void CClipWidget::Stop()
{
    m_Stopped = true;
    // A forward single run rests on its last pose and a backward loop on the end it starts from;
    // the other types rest at 0.
    const bool restsAtTheEnd =
        m_AnimationType == AnimationType_ForwardOnce || m_AnimationType == AnimationType_BackwardLoop;
    m_CurrentTime = restsAtTheEnd ? m_TotalTime : 0.0f;
    // Started on every Stop, whether the animation ran out or the call came from elsewhere.
    if (m_EndCallback)
        m_EndCallback->Start();
    ShowCurrentTime();
}

void CClipWidget::SetAnimationType(int type, helpers::CBaseAction* endCallback)
{
    m_AnimationType = type;
    m_EndCallback = endCallback;
}

// Moves the clock one step and shows the result. Returns false only when a single run has ended
// through Stop, which tells Update to drop the remaining steps.
bool CClipWidget::Advance()
{
    switch (m_AnimationType)
    {
    case AnimationType_ForwardOnce:
        m_CurrentTime += m_StepTime;
        if (m_CurrentTime >= m_TotalTime)
        {
            Stop();
            return false;
        }
        break;
    case AnimationType_BackwardOnce:
        m_CurrentTime -= m_StepTime;
        if (m_CurrentTime <= 0.0f)
        {
            Stop();
            return false;
        }
        break;
    case AnimationType_BackwardLoop:
        m_CurrentTime -= m_StepTime;
        // Loops jump to the other end and discard the overshoot: in a forward loop of 1 second,
        // 0.99 plus a step of 0.02 gives 0, not 0.01.
        if (m_CurrentTime <= 0.0f)
            m_CurrentTime = m_TotalTime;
        break;
    case AnimationType_PingPong:
        if (m_PingPongForward)
        {
            m_CurrentTime += m_StepTime;
            if (m_CurrentTime >= m_TotalTime)
            {
                // Clamped so that the turning pose is shown exactly before the direction changes.
                m_CurrentTime = m_TotalTime;
                m_PingPongForward = false;
            }
        }
        else
        {
            m_CurrentTime -= m_StepTime;
            if (m_CurrentTime < 0.0f)
            {
                m_CurrentTime = 0.0f;
                m_PingPongForward = true;
            }
        }
        break;
    default:
        m_CurrentTime += m_StepTime;
        if (m_CurrentTime >= m_TotalTime)
            m_CurrentTime = 0.0f;
        break;
    }
    ShowCurrentTime();
    SetColor(GetOwnColor(), true);
    return true;
}

ReturnCodes CClipWidget::Update(float dt)
{
    const ReturnCodes childResult = CBaseWidget::Update(dt);
    // m_Loaded also guarantees that m_StepTime has been set, which the loop below needs in order
    // to end.
    if (!IsUpdatable() || m_TotalTime == 0.0f || !m_Loaded || m_Stopped)
        return childResult;
    RequestEveryPass();
    m_Accumulator += m_Speed * dt;
    // Whole steps are taken and the rest is kept for the next frame, so the pace does not depend
    // on the frame rate. With a step of 0.02 and 0.05 gathered, two steps run and 0.01 stays.
    while (m_Accumulator > m_StepTime)
    {
        m_Accumulator -= m_StepTime;
        if (!Advance())
            return childResult;
    }
    return childResult;
}
} // namespace QEL::veltrum::ui
