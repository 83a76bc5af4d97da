/*
 * Plays a Theora clip inside a widget. Init reads the whole file into memory, opens a clip on the
 * application's video manager and waits for some frames; after that Update advances the clip by
 * dt, and DrawSelf copies at most one decoded frame into m_FrameTexture and draws it. When no new
 * frame is ready the texture keeps the last picture. The clip belongs to the manager, so it goes
 * back through ReleaseClip, which both a new Init and the destructor call.
 */
#include "CVideoWidget.h"

#include "CGameApplication.h"
#include "CRender.h"
#include "CRenderState.h"
#include "CWidgetPool.h"
#include "ConsoleOutput.h"
#include "FramePasses.h"
#include "TheoraMemoryDataSource.h"

#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoManager.h"

#include <pugixml.hpp>

namespace QEL::veltrum::ui
{
namespace
{
using platform::video::TheoraOutputMode;
using platform::video::TheoraVideoFrame;

// Half the frame queue decoded, waiting at most a second.
constexpr float kCacheFraction = 0.5f;
constexpr float kCacheWait = 1.0f;
constexpr int kNormalBlendMode = 3;
} // namespace

CVideoWidget* CVideoWidget::Create()
{
    auto* video = new CVideoWidget();
    video->Init();
    CWidgetPool::GetInstance().Add(video);
    return video;
}

// Gives back a widget even when the video can't be loaded: Init reports that to the console and
// leaves the widget without a clip.
CVideoWidget* CVideoWidget::ScriptCreate(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd,
                                         bool opaque)
{
    CVideoWidget* video = Create();
    video->Init(path, playFromStart, loop, destroyAtEnd, opaque);
    return video;
}

CVideoWidget::~CVideoWidget()
{
    ReleaseClip();
    ReleaseFrameTexture();
}

void CVideoWidget::ReleaseClip()
{
    // Once the application's manager is gone, so are its clips.
    const bool managerAlive = g_GameApplication != nullptr && g_GameApplication->GetVideoManager() == m_ClipManager;
    if (m_Clip != nullptr && m_ClipManager != nullptr && managerAlive)
        m_ClipManager->DestroyVideoClip(m_Clip);
    m_Clip = nullptr;
    m_ClipManager = nullptr;
}

void CVideoWidget::ReleaseFrameTexture() { m_FrameTexture.texture.reset(); }

// The old video is gone even if the new one fails to load, since the release comes before the
// checks that can return early.
void CVideoWidget::Init(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd, bool opaque)
{
    // A second video replaces the first: its clip, its worker's hold on it and its frames go first.
    ReleaseClip();
    ReleaseFrameTexture();
    // Undoes the halving done for the last video with alpha. Without it, a second such video would
    // turn an x scale of 0.5 into 0.25.
    if (m_AlphaHalvedScale)
    {
        SetScaleF(GetScale().x * 2.0f, GetScale().y, 0.0f);
        m_AlphaHalvedScale = false;
    }

    m_Paused = false;
    m_Opaque = opaque;
    m_DestroyAtEnd = destroyAtEnd;
    m_VideoPath = path;
    platform::video::TheoraVideoManager* manager = g_GameApplication ? g_GameApplication->GetVideoManager() : nullptr;
    if (manager == nullptr)
        return;

    FileData file = g_GameApplication->GetFileSystem().ReadFile(path, "rb");
    if (file.failed || !file.data || file.size <= 0)
    {
        ConsoleError("Cannot load video: " + path);
        return;
    }
    // Both kinds decode to plain RGB; a video with alpha keeps its alpha half for the texture copy.
    m_Clip = manager->CreateVideoClip(
        std::make_unique<TheoraMemoryDataSource>(std::move(file.data), static_cast<unsigned>(file.size)),
        TheoraOutputMode::Rgb);
    if (m_Clip == nullptr)
    {
        ConsoleError("Cannot load video: " + path);
        return;
    }
    m_ClipManager = manager;
    m_Clip->WaitForCache(kCacheFraction, kCacheWait);
    m_Clip->SetAutoRestart(loop);
    if (loop)
        m_Clip->SetEndOfFile(false);
    m_Duration = m_Clip->GetDuration();

    const bool firstFrameReady = m_Clip->GetNextFrame() != nullptr;
    if (!m_Opaque)
    {
        // The clip's width counts the picture and its alpha half, so a 1024 wide clip at x scale 1
        // gets size 1024 and scale 0.5 and shows 512 wide.
        SetScaleF(GetScale().x * 0.5f, GetScale().y, 0.0f);
        m_AlphaHalvedScale = true;
    }
    SetSizeF(static_cast<float>(m_Clip->GetWidth()), static_cast<float>(m_Clip->GetHeight()), 0.0f);
    m_FrameTexture.width = GetSize().x;
    m_FrameTexture.height = GetSize().y;
    // Done before HoldAtStart, so a video that doesn't play from the start already has a picture
    // to show.
    if (firstFrameReady)
        UploadFrame();
    if (!playFromStart)
        HoldAtStart();
}

// ApplyXMLElement calls this after setting the common attributes, so a loaded clip's size replaces
// the width and height in the file. A missing flag reads as false; without "opaque" the video is
// taken to carry an alpha half.
void CVideoWidget::LoadFromXMLNode(const pugi::xml_node& element)
{
    const std::string path = element.attribute("video").as_string();
    const bool playFromStart = element.attribute("play_from_start").as_bool();
    const bool loop = element.attribute("loop").as_bool();
    const bool destroyAtEnd = element.attribute("destroy_at_end").as_bool();
    const bool opaque = element.attribute("opaque").as_bool();
    Init(path, playFromStart, loop, destroyAtEnd, opaque);
}

void CVideoWidget::OnRenderChange(RenderChangeType /*change*/) {}

// Leaves m_Paused alone, so that flag tells a video stopped on purpose from one paused for lost
// focus: regaining focus restarts the latter.
void CVideoWidget::OnFocusChange(FocusChangeType change)
{
    CImageWidget::OnFocusChange(change);
    if (m_Clip == nullptr || m_Paused)
        return;
    if (change == FocusChangeType_Deactivated)
        m_Clip->Pause();
    else if (change == FocusChangeType_Activated)
        m_Clip->Play();
}

void CVideoWidget::Play()
{
    if (m_Clip == nullptr || m_Clip->IsDone())
        return;
    m_Clip->Play();
    m_Clip->WaitForCache(kCacheFraction, kCacheWait);
    m_Paused = false;
}

void CVideoWidget::Stop()
{
    if (m_Clip == nullptr)
        return;
    HoldAtStart();
}

// Needs a clip, which both callers make sure of first. m_Paused keeps a later return of focus from
// starting the clip.
void CVideoWidget::HoldAtStart()
{
    m_Clip->Stop();
    m_Clip->WaitForCache(kCacheFraction, kCacheWait);
    m_Paused = true;
}

void CVideoWidget::UploadFrame()
{
    TheoraVideoFrame* frame = m_Clip->GetNextFrame();
    if (frame == nullptr || g_GameApplication == nullptr)
        return;
    // The frame's own size: the widget may have been resized since the clip was opened.
    CRender& render = g_GameApplication->GetRender();
    if (m_Opaque)
        render.UpdateVideoTexture(frame->GetBuffer(), frame->GetBytesPerPixel(), frame->GetWidth(),
                                  frame->GetHeight(), m_FrameTexture);
    else
        render.UpdateVideoTextureWithAlpha(frame->GetBuffer(), frame->GetWidth(), frame->GetHeight(),
                                           m_FrameTexture);
    // Popped after the copy, because the buffer belongs to the frame.
    m_Clip->PopFrame();
}

ReturnCodes CVideoWidget::Update(float dt)
{
    // A skip by the base class ends the pass only if the widget isn't updatable; otherwise the
    // clip still moves on.
    if (CImageWidget::Update(dt) == ReturnCodes_Skipped && !IsUpdatable())
        return ReturnCodes_Skipped;
    if (m_Clip != nullptr && !m_Clip->IsDone() && !m_Clip->IsPaused())
    {
        RequestEveryPass();
        m_Clip->Update(dt);
        m_Clip->DecodedAudioCheck();
    }
    return ReturnCodes_None;
}

ReturnCodes CVideoWidget::DrawSelf(CRenderState& state)
{
    if (!IsVisible() || (m_Clip == nullptr && !m_FrameTexture.texture) || g_GameApplication == nullptr)
        return ReturnCodes_None;
    // The end is noticed while drawing, so a hidden video doesn't call m_EndCallback until it is
    // visible again. Whatever the flag's name, the widget is hidden here, not deleted, and with
    // m_Clip null this block can't run a second time.
    if (m_Clip != nullptr && m_Clip->IsDone() && m_DestroyAtEnd)
    {
        if (m_EndCallback)
            m_EndCallback();
        ReleaseFrameTexture();
        SetVisible(false);
        ReleaseClip();
        return ReturnCodes_None;
    }
    if (m_Clip != nullptr && !m_Clip->IsDone())
        UploadFrame();
    // Before the first frame there is nothing to show (an empty texture would draw a blank quad).
    if (!m_FrameTexture.texture)
        return ReturnCodes_None;

    CRender& render = g_GameApplication->GetRender();
    BuildMesh(state.GetTop());
    render.Flush(true);
    if (render.GetBlendMode() != kNormalBlendMode)
        render.SetBlendMode(kNormalBlendMode);
    render.DrawMesh(&m_FrameTexture, &GetMesh());
    render.Flush(true);
    return ReturnCodes_None;
}
} // namespace QEL::veltrum::ui
