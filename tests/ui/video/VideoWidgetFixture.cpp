/*
 * Starts a headless render with sound and, if asked for, the video manager, then writes small
 * silent videos and plays them in widgets step by step. Advance moves a video's clock and waits
 * for the decoder to catch up, DrawFrame draws the result, and PlayUntil repeats the two until a
 * condition holds. PixelAt reads the back buffer once per drawn frame and answers later questions
 * from that copy. The widgets made here are remembered, so that the destructor can delete them
 * before the device goes.
 */
#include "ui/video/VideoWidgetFixture.h"

#include "video/TheoraVideoClip.h"

#include <chrono>
#include <filesystem>
#include <thread>

namespace videowidgettest
{
using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CVideoWidget;

Texel TexelAt(const QEL::CTexture& texture, int x, int y)
{
    // Stands for no texel: a channel read from a byte is never -1, so a missing texture or a point
    // outside cannot pass for a colour.
    Texel texel{-1, -1, -1, -1};
    if (!texture.texture || x < 0 || y < 0 || uint32_t(x) >= texture.texture->Width() ||
        uint32_t(y) >= texture.texture->Height())
        return texel;
    texture.texture->WithPixels([&](const uint8_t* pixels, int pitch) {
        // Rows are pitch bytes apart, which may be more than width * 4.
        const uint8_t* p = pixels + size_t(y) * size_t(pitch) + size_t(x) * 4;
        // The bytes lie blue first, so 2 and 0 change places.
        texel = {p[2], p[1], p[0], p[3]};
    });
    return texel;
}

int ShownFrameNumber(const QEL::CTexture& texture)
{
    if (!texture.texture)
        return -1;
    // One texel is enough: the middle column, three rows up from the bottom edge. In a 64 by 48
    // texture that is (32, 45).
    return videotest::FrameNumberOfBand(
        TexelAt(texture, int(texture.texture->Width()) / 2, int(texture.texture->Height()) - 3));
}

videogen::VideoRecipe TestCard(int frames, int width, int height)
{
    videogen::VideoRecipe recipe;
    recipe.width = width;
    recipe.height = height;
    recipe.frameCount = frames;
    recipe.audioChannels = 0;
    return recipe;
}

VideoWidgetTest::VideoWidgetTest(bool gl, int width, int height, bool videoManager) : m_Width(width), m_Height(height)
{
    // Stays null unless the start-up fills it in, and m_Recorder is then left alone.
    platform::gfx::RecordingGraphicsSystem* recording = nullptr;
    m_Window = qeltest::StartHeadlessRender(application, gl, width, height, &recording);
    if (recording)
        m_Recorder = recording->LastDevice();
    application.GetSoundManager().Init();
    if (videoManager)
        application.LoadVideoManager();
}

VideoWidgetTest::~VideoWidgetTest()
{
    // Destroy only queues, so the flush must follow it, and both come before the device is
    // released.
    for (CBaseWidget* widget : m_Made)
        widget->Destroy();
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    application.GetRender().ReleaseDevice();
    g_GameApplication = nullptr;
}

std::string VideoWidgetTest::WriteVideo(const std::string& path, const videogen::VideoRecipe& recipe)
{
    const std::filesystem::path file(path);
    // A bare file name has an empty parent path, for which there is no directory to make.
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    std::string error;
    EXPECT_TRUE(videogen::WriteVideoFile(recipe, path, error)) << error;
    return path;
}

CVideoWidget* VideoWidgetTest::MakeVideo(const std::string& path, bool playFromStart, bool loop, bool destroyAtEnd,
                                         bool opaque)
{
    CVideoWidget* video = CVideoWidget::ScriptCreate(path, playFromStart, loop, destroyAtEnd, opaque);
    m_Made.push_back(video);
    return video;
}

CBaseWidget* VideoWidgetTest::MakeRoot()
{
    CBaseWidget* root = qeltest::MakeScreenRoot(m_Width, m_Height);
    m_Made.push_back(root);
    return root;
}

void VideoWidgetTest::Advance(CVideoWidget& video, float dt)
{
    // The clock moves by dt here and nowhere else. The loop below only waits for the decoder, for
    // at most three seconds of real time, and then returns without a failure of its own.
    video.Update(dt);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (std::chrono::steady_clock::now() < deadline)
    {
        platform::video::TheoraVideoClip* clip = video.GetClip();
        if (clip == nullptr || clip->IsDone())
            return;
        // Frames the clock has overtaken leave the queue without moving the clock.
        clip->Update(0.0f);
        platform::video::TheoraVideoFrame* front = clip->GetFrameQueue().GetFirstAvailableFrame();
        // With the clock at 50 ms, a frame from 33 to 67 ms is the one due and one starting at 67
        // ms is still to come, so both end the wait. A frame from 0 to 33 ms is overdue, and the
        // wait goes on.
        const std::int64_t now = clip->GetTimer()->GetTimeNanoseconds();
        // After the end of the file no newer frame will follow, so the only one left counts even
        // when its time is over.
        const bool lastFrame = clip->IsEndOfFile() && clip->GetNumReadyFrames() == 1;
        // Either the frame due now is ready, or the next one is not due yet (a held clip).
        if (front != nullptr && (front->GetStartNanoseconds() > now || front->GetEndNanoseconds() > now || lastFrame))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void VideoWidgetTest::DrawFrame(CBaseWidget& widget)
{
    QEL::CRender& render = application.GetRender();
    render.BeginScene();
    renderState.Reset();
    widget.Draw(renderState);
    render.Present();
    // The copy of the back buffer is now out of date, so the next PixelAt reads it again.
    m_PixelsRead = false;
}

bool VideoWidgetTest::PlayUntil(CVideoWidget& video, float dt, int steps, const std::function<bool()>& condition)
{
    for (int i = 0; i < steps; ++i)
    {
        if (condition())
            return true;
        Advance(video, dt);
        DrawFrame(video);
    }
    // The last step may have met the condition, so it is asked once more: with three steps it is
    // asked up to four times.
    return condition();
}

uint32_t VideoWidgetTest::PixelAt(int x, int y)
{
    if (!m_PixelsRead)
    {
        EXPECT_NE(application.GetRender().GetDevice(), nullptr);
        // On a failed read the flag stays false, so the next call tries again.
        if (!m_BackBuffer.Read(application))
            return 0;
        m_PixelsRead = true;
    }
    return m_BackBuffer.At(x, y);
}
} // namespace videowidgettest
