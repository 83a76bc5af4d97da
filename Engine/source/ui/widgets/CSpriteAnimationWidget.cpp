/*
 * Plays a list of numbered image files through one child image. SetupFrames and SetupFramesMap
 * both lead to UseFrames, which stores the frame numbers, the path parts and the starting
 * position. Update gathers time and calls NextFrame once per interval; NextFrame moves the
 * position by the animation type, starts the action tied to the new frame and shows its image.
 * m_CurrentIndex is a position in m_Frames, not a frame number. Init leaves the sprite stopped and
 * finished, so it does not step until Play or the play_from_start attribute clears both flags.
 */
#include "CSpriteAnimationWidget.h"

#include "CBaseAction.h"
#include "CGameApplication.h"
#include "CImageWidget.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "EngineUtils.h"
#include "FramePasses.h"
#include "IntegerAttribute.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <sstream>

namespace QEL::veltrum::ui
{
namespace
{
constexpr IntegerRange kFrameNumbers{0, CSpriteAnimationWidget::kMaxFrameNumber};
constexpr IntegerRange kFrameCounts{0, CSpriteAnimationWidget::kMaxFrames};

// A frame number out of range is left out of the list.
std::vector<int> ParseFrameNumbers(const std::string& text, const std::string& source)
{
    std::vector<int> frames;
    int frame = 0;
    for (const std::string& item : SplitString(text, ','))
        if (ReadDecimalText(item, kFrameNumbers, frame, "Sprite frame number", source))
            frames.push_back(frame);
    return frames;
}

// The range test relies on the animation types being numbered without gaps from ForwardOnce to
// PingPong.
bool IsKnownAnimationType(int type) { return type >= AnimationType_ForwardOnce && type <= AnimationType_PingPong; }
} // namespace

CSpriteAnimationWidget* CSpriteAnimationWidget::Create()
{
    auto* sprite = new CSpriteAnimationWidget();
    sprite->Init();
    CWidgetPool::GetInstance().Add(sprite);
    return sprite;
}

// The sprite comes back showing its first frame but not running; the caller still has to call
// Play.
CSpriteAnimationWidget* CSpriteAnimationWidget::ScriptCreate(const std::string& texturePath, int count, float interval,
                                                             int type, int start)
{
    CSpriteAnimationWidget* sprite = Create();
    sprite->SetupFrames(interval, texturePath, count, type, start);
    return sprite;
}

CSpriteAnimationWidget::~CSpriteAnimationWidget() { ReleaseKeptTextures(); }

void CSpriteAnimationWidget::Init()
{
    m_Image = CImageWidget::Create();
    AddChild(m_Image);
    m_Stopped = true;
    m_Finished = true;
    m_Speed = 1.0f;
    SetCascadeColorChange(true);
    // A first value of -1 means that no window is set. ShowFrame tests this value alone, so a real
    // window cannot begin at -1.
    m_UVWindow[0] = -1.0f;
}

void CSpriteAnimationWidget::OnBlendChanged()
{
    if (m_Image)
        m_Image->SetBlendMode(GetBlendMode());
}

void CSpriteAnimationWidget::SetInterval(float interval)
{
    m_Interval = interval;
    // Written as a negation so that a value that is no number is reported too. The interval is
    // stored even so, and Update then refuses to step.
    if (!(interval > 0.0f))
        ConsoleError("Sprite interval must be above 0, the sprite does not step: " + std::to_string(interval) + " - " +
                     m_TextureFolder + m_Extension);
}

void CSpriteAnimationWidget::SetupFrames(float interval, const std::string& texturePath, int count, int type,
                                         int start)
{
    const std::string source = SetterSource(GetName());
    if (!IsIntegerInRange(count, kFrameCounts, "Sprite frame count", source))
        count = 0;
    if (!IsIntegerInRange(start, kFrameNumbers, "Sprite start frame", source))
        start = 0;
    std::vector<int> frames(static_cast<size_t>(count));
    // Frames are numbered in a row from the start: start 5 and count 3 give 5, 6 and 7. A count
    // out of range has become 0 and leaves the list empty.
    for (int i = 0; i < count; ++i)
        frames[static_cast<size_t>(i)] = start + i;
    UseFrames(texturePath, std::move(frames), interval, type, start);
}

void CSpriteAnimationWidget::SetupFramesMap(const std::string& texturePath, const std::vector<int>& frames,
                                            float interval, int type)
{
    UseFrames(texturePath, frames, interval, type, 0);
}

void CSpriteAnimationWidget::UseFrames(const std::string& texturePath, std::vector<int> frames, float interval,
                                       int type, int start)
{
    // The path parts are set before SetInterval, which puts them in its error message.
    m_Extension = "." + GetExtension(texturePath);
    m_TextureFolder = RemoveExtension(texturePath);
    m_Frames = std::move(frames);
    m_FramesCount = static_cast<int>(m_Frames.size());
    SetInterval(interval);
    m_StartFrame = start;
    if (!IsKnownAnimationType(type))
    {
        ConsoleError("Unknown sprite animation type " + std::to_string(type) + ", forward_once is used - " +
                     texturePath);
        type = AnimationType_ForwardOnce;
    }
    m_AnimationType = type;
    m_Accumulator = 0.0f;
    m_PingPongForward = true;
    // Backward types begin on the last frame. The lower bound keeps the index at 0 when the list
    // is empty, where count minus 1 would be -1.
    m_CurrentIndex = IsBackwardAnimation(type) ? std::max(m_FramesCount - 1, 0) : 0;
    ShowCurrentFrame();
}

// Only the list is replaced. The index is pulled into the new range, but the picture on screen
// stays until a later step or Stop shows another.
void CSpriteAnimationWidget::SetFramesMap(const std::string& text)
{
    m_Frames = ParseFrameNumbers(text, SetterSource(GetName()));
    m_FramesCount = static_cast<int>(m_Frames.size());
    m_CurrentIndex = std::clamp(m_CurrentIndex, 0, std::max(m_FramesCount - 1, 0));
}

// The position is not rewound. A play-once animation resting on its last frame finishes again at
// the next step unless Stop has put it back to the start.
void CSpriteAnimationWidget::Play()
{
    m_Stopped = false;
    m_Finished = false;
}

void CSpriteAnimationWidget::Stop()
{
    m_Stopped = true;
    m_PingPongForward = true;
    m_CurrentIndex = IsBackwardAnimation(m_AnimationType) ? std::max(m_FramesCount - 1, 0) : 0;
    ShowCurrentFrame();
}

void CSpriteAnimationWidget::RandomFrame()
{
    // An empty list has to leave here, since the remainder by 0 below is undefined.
    if (m_Frames.empty())
        return;
    m_CurrentIndex = std::rand() % static_cast<int>(m_Frames.size());
    NextFrame();
}

// Actions are keyed by frame number, not by position, so a number listed twice starts its action
// at both places. A null action is accepted and skipped by NextFrame.
void CSpriteAnimationWidget::SetCallback(int frame, helpers::CBaseAction* action) { m_FrameCallbacks[frame] = action; }

void CSpriteAnimationWidget::SetTexture(const std::string& path) { ShowFrame(path); }

void CSpriteAnimationWidget::ShowFrame(const std::string& path)
{
    if (!m_Image)
        return;
    m_Image->SetTexture(path);
    SetSize(m_Image->GetSize());
    // The window is applied again after each texture change, so it holds for every frame shown,
    // not just the first.
    if (m_UVWindow[0] != -1.0f)
    {
        m_Image->SetTextureRect(m_UVWindow[0], m_UVWindow[1], m_UVWindow[2], m_UVWindow[3]);
        m_Image->SetGeometryDirty(true);
    }
}

// The values are only stored. They take effect at the next ShowFrame, which is why LoadFromXMLNode
// shows the current frame again after this call.
void CSpriteAnimationWidget::SetUVWindow(float u1, float v1, float u2, float v2)
{
    m_UVWindow[0] = u1;
    m_UVWindow[1] = v1;
    m_UVWindow[2] = u2;
    m_UVWindow[3] = v2;
}

// For the texture "fx/fire.png", frame 3 is "fx/fire/3.png": the path without its extension serves
// as the folder.
std::string CSpriteAnimationWidget::GetFramePath(int frame) const
{
    return m_TextureFolder + "/" + ToString(frame) + m_Extension;
}

// Returns -1 when the index points at no frame, as with an empty list.
int CSpriteAnimationWidget::GetCurrentFrame() const
{
    if (m_CurrentIndex < 0 || m_CurrentIndex >= static_cast<int>(m_Frames.size()))
        return -1;
    return m_Frames[static_cast<size_t>(m_CurrentIndex)];
}

void CSpriteAnimationWidget::ShowCurrentFrame()
{
    if (m_CurrentIndex >= 0 && m_CurrentIndex < static_cast<int>(m_Frames.size()))
        ShowFrame(GetFramePath(m_Frames[static_cast<size_t>(m_CurrentIndex)]));
}

void CSpriteAnimationWidget::NextFrame()
{
    const int count = static_cast<int>(m_Frames.size());
    if (count == 0)
        return;
    const int previous = m_CurrentIndex;
    int index = m_CurrentIndex;
    switch (m_AnimationType)
    {
    // Play-once types rest on their final frame. With 3 frames, index 2 steps to 3, which sets
    // m_Finished and goes back to 2.
    case AnimationType_ForwardOnce:
        if (++index >= count)
        {
            m_Finished = true;
            index = count - 1;
        }
        break;
    case AnimationType_BackwardOnce:
        if (--index < 0)
        {
            m_Finished = true;
            index = 0;
        }
        break;
    case AnimationType_ForwardLoop:
        if (++index >= count)
            index = 0;
        break;
    case AnimationType_BackwardLoop:
        if (--index < 0)
            index = count - 1;
        break;
    default:
        // At either end the direction turns but the index stays for one step, so end frames last
        // two intervals. Three frames run 0, 1, 2, 2, 1, 0, 0, 1.
        if (m_PingPongForward)
        {
            if (++index >= count)
            {
                m_PingPongForward = false;
                index = count - 1;
            }
        }
        else if (--index < 0)
        {
            m_PingPongForward = true;
            index = 0;
        }
        break;
    }
    // Stored before the action starts, so an action that asks for the current frame gets the new
    // one.
    m_CurrentIndex = index;
    // Resting on an end is no new frame: its action ran when the frame was reached.
    if (index == previous)
        return;
    const int frame = m_Frames[static_cast<size_t>(index)];
    auto callback = m_FrameCallbacks.find(frame);
    if (callback != m_FrameCallbacks.end() && callback->second)
        callback->second->Start();
    ShowFrame(GetFramePath(frame));
}

ReturnCodes CSpriteAnimationWidget::Update(float dt)
{
    const ReturnCodes childResult = CBaseWidget::Update(dt);
    if (!IsUpdatable())
        return childResult;
    // The interval test also guards the loop below: taking 0 from the accumulator would never
    // bring it down, and the loop would not end.
    if (IsDisabled() || !IsVisible() || m_Finished || m_Stopped || !(m_Interval > 0.0f) || m_Frames.empty())
        return childResult;
    RequestEveryPass();
    m_Accumulator += m_Speed * dt;
    // A long pass can take several steps, and the action of each frame passed on the way is
    // started. With an interval of 0.1 and 0.35 gathered there are three steps, and about 0.05 is
    // carried over.
    while (m_Accumulator > m_Interval)
    {
        m_Accumulator -= m_Interval;
        NextFrame();
        if (m_Finished)
            break;
    }
    return childResult;
}

void CSpriteAnimationWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    const std::string texture = element.attribute("texture").as_string();
    const std::string screenFile = LoadingScreenFile();
    const int count = ReadIntegerAttribute(element.attribute("frames_count"), kFrameCounts, 0, "Sprite frame count",
                                           screenFile, IntegerText::Decimal);
    const int start = ReadIntegerAttribute(element.attribute("start_frame"), kFrameNumbers, 0, "Sprite start frame",
                                           screenFile);
    const float interval = element.attribute("interval").as_float(0.0f);
    const int type = GetAnimationTypeByName(element.attribute("animation_type").as_string(), AnimationType_ForwardOnce);
    // A frames_map takes the place of frames_count and start_frame, which are read but then not
    // used.
    if (const pugi::xml_attribute framesMap = element.attribute("frames_map"))
        SetupFramesMap(texture, ParseFrameNumbers(framesMap.as_string(), screenFile), interval, type);
    else
        SetupFrames(interval, texture, count, type, start);
    if (element.attribute("play_from_start").as_bool(false))
    {
        if (element.attribute("random_start_frame").as_bool(false) && !m_Frames.empty())
        {
            // The index is set directly and the frame shown without NextFrame, so the action of a
            // random first frame is not started.
            m_CurrentIndex = std::rand() % static_cast<int>(m_Frames.size());
            ShowCurrentFrame();
        }
        m_Stopped = false;
        m_Finished = false;
    }
    if (m_Image)
        m_Image->SetTag(GetTag());
    if (const pugi::xml_attribute uv = element.attribute("uv"))
    {
        std::istringstream values(uv.as_string());
        float window[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        // All four numbers must be read before the window is set; a shorter list is reported and
        // leaves the sprite without the new window.
        if (values >> window[0] >> window[1] >> window[2] >> window[3])
        {
            SetUVWindow(window[0], window[1], window[2], window[3]);
            ShowCurrentFrame();
        }
        else
            ConsoleError("Sprite uv needs four numbers: " + std::string(uv.as_string()) + " - " + texture);
    }
    // The presence of the attribute is what counts; its value is not read.
    if (element.attribute("repeated"))
    {
        KeepFrameTextures();
        if (m_Image)
            m_Image->SetWrap(true);
    }
}

// Holds the textures of the frames listed at the time of the call; a list set later is not covered
// until this runs again. A frame listed twice is fetched twice and released twice, so the counts
// match.
void CSpriteAnimationWidget::KeepFrameTextures()
{
    ReleaseKeptTextures();
    if (!g_GameApplication)
        return;
    for (int frame : m_Frames)
    {
        if (IResource* resource = g_GameApplication->GetResourceManager().GetResource(GetFramePath(frame)))
            m_KeptTextures.push_back(resource);
    }
}

void CSpriteAnimationWidget::ReleaseKeptTextures()
{
    for (IResource* resource : m_KeptTextures)
        resource->Release();
    // Clearing the list keeps a later call, such as the one in the destructor, from releasing the
    // same resources twice.
    m_KeptTextures.clear();
}
} // namespace QEL::veltrum::ui
