// A video made from a script plays to its end and runs the script's end callback once.
#include "ScriptFixture.h"

#include "CRender.h"
#include "CVideoWidget.h"
#include "VideoGenerator.h"

#include "gfx/RecordingDevice.h"
#include "video/TheoraVideoClip.h"

#include <chrono>
#include <thread>

namespace qeltest
{
namespace
{
class VideoScriptTest : public ScriptTest
{
  protected:
    VideoScriptTest()
    {
        application.GetRender().CreateDirect3D(std::make_unique<platform::gfx::RecordingGraphicsSystem>(), nullptr);
        application.GetSoundManager().Init();
        application.LoadVideoManager();
        videogen::VideoRecipe recipe;
        // Four frames without sound keep the file small and the playback short.
        recipe.frameCount = 4;
        recipe.audioChannels = 0;
        std::string error;
        EXPECT_TRUE(videogen::WriteVideoFile(recipe, "card.ogv", error)) << error;
    }
};

TEST_F(VideoScriptTest, EndCallbackOfADestroyAtEndVideoRunsOnce)
{
    // The flags are play from start, loop, destroy at end and opaque, so this video starts by
    // itself, does not loop and drops its clip when it ends.
    Run("ended = 0; v = CVideoObject('card.ogv', true, false, true, true); root:AddChild(v)"
        "\nv:SetCallback(CCallbackAction(function() ended = ended + 1 end))");
    auto* video = Object<QEL::veltrum::ui::CVideoWidget>("v");
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->GetClip(), nullptr);
    // The limit is in real time, because decoding takes real time whatever step the widget is
    // given. A video that never ends then fails the checks below and does not hang the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (video->GetClip() != nullptr && std::chrono::steady_clock::now() < deadline)
    {
        video->Update(1.0f / 30.0f);
        // Frames are taken from the decoder as they are drawn.
        application.GetRender().BeginScene();
        renderState.Reset();
        video->Draw(renderState);
        application.GetRender().Present();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The loop also ends at the deadline, so this tells a finished video from one that ran out of
    // time.
    EXPECT_EQ(video->GetClip(), nullptr);
    EXPECT_EQ(Number("ended"), 1);
    // Updates after the end must not run the callback a second time.
    for (int frame = 0; frame < 5; ++frame)
        video->Update(1.0f / 30.0f);
    EXPECT_EQ(Number("ended"), 1);
    Run("v:Destroy()");
    Frame(0.0f);
}
} // namespace
} // namespace qeltest
