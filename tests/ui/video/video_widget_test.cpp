// The video widget on the recording device: frames decoded into its texture (colours, the test card, the
// packed-alpha form), held and played, looping, freeing itself at its end, stopping back to the first frame,
// following the window's focus, the normal blend of its draw, damaged files, a second video, screen files.
#include "ui/video/VideoWidgetFixture.h"

#include "CWidgetTypeRegistry.h"
#include "OpenAL_AudioInterface.h"
#include "support/ConsoleCapture.h"

#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoManager.h"

#include <AL/al.h>

#include <filesystem>
#include <fstream>

using QEL::veltrum::ui::CBaseWidget;
using QEL::veltrum::ui::CVideoWidget;
using namespace videowidgettest;

namespace
{
// The duration test expects five frames to last 5/30 s, so one such step moves a video on by
// exactly one picture.
constexpr float kFrameStep = 1.0f / 30.0f;

class VideoWidget : public VideoWidgetTest
{
};

// Four colours, from near black to near white, go through the whole path from encoding to texture.
// Each is compared within a tolerance, because lossy coding and the colour conversion do not give
// back exact values.
TEST_F(VideoWidget, ASolidVideoFillsItsTextureWithItsColour)
{
    const videogen::Rgba colours[] = {{200, 40, 40, 255}, {30, 180, 90, 255}, {250, 250, 250, 255}, {20, 20, 20, 255}};
    for (const videogen::Rgba& colour : colours)
    {
        videogen::VideoRecipe recipe = TestCard(3, 32, 16);
        recipe.picture = videogen::Picture::Solid;
        recipe.colour = colour;
        CVideoWidget* video = MakeVideo(WriteVideo("videos/solid.ogv", recipe), true);
        ASSERT_NE(video->GetClip(), nullptr);
        const QEL::CTexture& texture = video->GetFrameTexture();
        ASSERT_TRUE(texture.texture);
        EXPECT_EQ(texture.texture->Width(), 32u);
        EXPECT_EQ(texture.texture->Height(), 16u);
        // The first texel, the last one (31, 15) and the middle: a picture that is shifted or does
        // not reach the texture's edges would miss one of them.
        for (const auto& [x, y] : {std::pair{0, 0}, std::pair{31, 15}, std::pair{16, 8}})
            EXPECT_TRUE(TexelNear(TexelAt(texture, x, y), colour)) << x << ", " << y;
    }
}

TEST_F(VideoWidget, TheFirstFrameOfTheTestCardIsInTheTextureAfterInit)
{
    const videogen::VideoRecipe recipe = TestCard(5);
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", recipe), true);
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_EQ(video->GetSize().x, 64.0f);
    EXPECT_EQ(video->GetSize().y, 48.0f);
    EXPECT_FLOAT_EQ(video->GetScale().x, 1.0f) << "an opaque video keeps its scale";
    // Five frames at thirty a second: 5/30, about 0.1667 s.
    EXPECT_NEAR(video->GetDuration(), 5.0f / 30.0f, 1e-5f);
    const QEL::CTexture& texture = video->GetFrameTexture();
    // The middle of each bar and of the band, away from the edges that chroma subsampling blurs.
    for (const auto& [x, y] : {std::pair{4, 10}, std::pair{24, 20}, std::pair{40, 5}, std::pair{58, 30},
                               std::pair{32, 44}})
        EXPECT_TRUE(TexelNear(TexelAt(texture, x, y), videogen::ExpectedPixel(recipe, 0, x, y))) << x << ", " << y;
    EXPECT_EQ(ShownFrameNumber(texture), 0);
}

// Init has already put frame 0 into the texture, so the first step shows frame 1. Seven steps over
// eight frames stop at frame 7, the last picture, without needing anything after it.
TEST_F(VideoWidget, APlayingVideoShowsEachFrameAsTheClockReachesIt)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(8)), true);
    std::vector<int> shown;
    for (int step = 0; step < 7; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
        shown.push_back(ShownFrameNumber(video->GetFrameTexture()));
    }
    // The whole sequence is compared, so a skipped, repeated or late frame shows up at its own
    // place in the list.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

// The encoded picture is 64 wide: colour in the left 32 columns, alpha in the right 32. The
// texture holds the joined result and is 32 wide, while the widget keeps the size 64 and reaches
// the same 32 on screen through its scale of 0.5.
TEST_F(VideoWidget, AVideoWithPackedAlphaHalvesItsWidthAndTakesItsAlphaFromTheRightHalf)
{
    videogen::VideoRecipe recipe = TestCard(3, 64, 32);
    recipe.picture = videogen::Picture::PackedAlpha;
    // The last argument, opaque = false, is what selects the packed-alpha reading; the flags
    // before it are play from start, loop and destroy at end.
    CVideoWidget* video = MakeVideo(WriteVideo("videos/alpha.ogv", recipe), true, false, false, false);
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f);
    EXPECT_FLOAT_EQ(video->GetScale().y, 1.0f);
    EXPECT_EQ(video->GetSize().x, 64.0f) << "the whole picture, shown at half its width";
    const QEL::CTexture& texture = video->GetFrameTexture();
    ASSERT_TRUE(texture.texture);
    EXPECT_EQ(texture.texture->Width(), 32u);
    for (const auto& [x, y] : {std::pair{2, 4}, std::pair{12, 10}, std::pair{20, 12}, std::pair{28, 6}})
        EXPECT_TRUE(TexelNear(TexelAt(texture, x, y), videogen::ExpectedPixel(recipe, 0, x, y))) << x << ", " << y;

    // Every later frame takes the same road.
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_TRUE(TexelNear(TexelAt(texture, 28, 6), videogen::ExpectedPixel(recipe, 1, 28, 6)));
    EXPECT_EQ(ShownFrameNumber(texture), 1);
}

// A held video must still have something to show, so frame 0 is decoded at creation although the
// clock does not run. Four steps leave both the picture and the clip's time at 0, and the step
// after Play then gives frame 1, not frame 5: the time spent waiting is not caught up.
TEST_F(VideoWidget, AVideoCreatedHeldShowsItsFirstFrameAndWaitsForPlay)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(6)), false);
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_TRUE(video->IsPaused());
    for (int step = 0; step < 4; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
    }
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 0);
    EXPECT_DOUBLE_EQ(video->GetClip()->GetTimePosition(), 0.0);

    video->Play();
    EXPECT_FALSE(video->IsPaused());
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 1);
}

TEST_F(VideoWidget, ALoopingVideoStartsAgainAndNeverEnds)
{
    // Both loop and destroy-at-end are set, so the test settles which one wins: looping does, and
    // the end that would hide the widget is never reached.
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(4)), true, true, true);
    std::vector<int> shown;
    for (int step = 0; step < 11; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
        ASSERT_NE(video->GetClip(), nullptr);
        EXPECT_FALSE(video->GetClip()->IsDone());
        shown.push_back(ShownFrameNumber(video->GetFrameTexture()));
    }
    EXPECT_TRUE(video->IsVisible()) << "a looping video never hides itself, destroy-at-end or not";
    // Four frames fill 4/30 s, so the fourth step lands on the end and wraps to frame 0. Eleven
    // steps pass that point twice, which also checks that the second round runs like the first.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 0, 1, 2, 3, 0, 1, 2, 3}));
}

TEST_F(VideoWidget, AVideoThatDestroysAtItsEndHidesFreesItsClipAndCallsBackOnce)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(4)), true, false, true);
    int ended = 0;
    // Set after creation but before the first Advance, so the end cannot come before the callback
    // is in place.
    video->SetCallback([&] { ++ended; });
    // The clip pointer itself is the condition, since the clip is gone once the end is handled.
    // The limit of 20 steps is well above the four frames, so a video that never ends fails the
    // test instead of hanging it.
    ASSERT_TRUE(PlayUntil(*video, kFrameStep, 20, [&] { return video->GetClip() == nullptr; }));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(video->IsVisible());
    EXPECT_FALSE(video->GetFrameTexture().texture) << "the frame texture is released";
    EXPECT_EQ(application.GetVideoManager()->GetNumClips(), 0);
    const size_t drawsBefore = Recorder()->Draws().size();
    // Made visible again on purpose: if it stayed hidden, the unchanged draw count would only
    // prove the hiding. This way it shows that a widget without clip and texture draws nothing,
    // and that further updates do not call back again.
    video->SetVisible(true);
    for (int step = 0; step < 3; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
    }
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(Recorder()->Draws().size(), drawsBefore) << "nothing left to draw";
}

TEST_F(VideoWidget, AVideoThatEndsWithoutDestroyKeepsItsLastFrame)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(4)), true);
    // The condition may use the clip without a null check because, without destroy-at-end, the
    // clip outlives the end of the video.
    ASSERT_TRUE(PlayUntil(*video, kFrameStep, 20, [&] { return video->GetClip()->IsDone(); }));
    DrawFrame(*video);
    EXPECT_TRUE(video->IsVisible());
    // Four frames are numbered 0 to 3, so 3 is the last picture and it stays in the texture after
    // the end.
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 3);
    video->Play();
    EXPECT_TRUE(video->GetClip()->IsDone()) << "a finished video needs a Stop before it plays again";
}

// Five steps bring the video to frame 5. Stop must then reset two things together: the clip's
// time, checked at once, and the decoder, which shows only in the next decoded picture.
TEST_F(VideoWidget, StopRewindsToTheFirstFrameAndPlayGoesOnFromThere)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(9)), true);
    for (int step = 0; step < 5; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
    }
    ASSERT_EQ(ShownFrameNumber(video->GetFrameTexture()), 5);
    video->Stop();
    EXPECT_TRUE(video->IsPaused());
    EXPECT_DOUBLE_EQ(video->GetClip()->GetTimePosition(), 0.0);
    // This step is taken while the video is stopped: it lets the rewound picture reach the texture
    // but does not move the clock, so frame 0 is expected and not frame 1.
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 0) << "the decoder was rewound with the clock";

    video->Play();
    std::vector<int> shown;
    for (int step = 0; step < 3; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
        shown.push_back(ShownFrameNumber(video->GetFrameTexture()));
    }
    // Playback continues from frame 0, so the next pictures are 1, 2, 3; a decoder that had kept
    // its old place would go on with 6.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3}));
}

TEST_F(VideoWidget, StopAfterTheEndLetsTheVideoPlayAgain)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(3)), true);
    ASSERT_TRUE(PlayUntil(*video, kFrameStep, 20, [&] { return video->GetClip()->IsDone(); }));
    // Stop clears the done state as well as the position, and this is what makes the following
    // Play effective on a finished video.
    video->Stop();
    EXPECT_FALSE(video->GetClip()->IsDone());
    video->Play();
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 1);
}

// The widget's own paused state and the clip's are separate. Losing the focus pauses only the
// clip, so the widget still knows that it was playing and can resume when the focus returns.
TEST_F(VideoWidget, LosingTheFocusHoldsThePlayingVideoAndRegainingItResumesWhereItWas)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(9)), true);
    for (int step = 0; step < 3; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
    }
    video->OnFocusChange(FocusChangeType_Deactivated);
    EXPECT_TRUE(video->GetClip()->IsPaused());
    EXPECT_FALSE(video->IsPaused()) << "held by the window, not stopped";
    for (int step = 0; step < 3; ++step)
    {
        Advance(*video, kFrameStep);
        DrawFrame(*video);
    }
    // Three steps were played before the hold and three during it. The picture stays at 3, and the
    // first step after the return gives 4, so the held time is not made up for.
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 3);
    video->OnFocusChange(FocusChangeType_Activated);
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 4);
}

// The counterpart of the focus test above: this video was created held, so a return of the focus
// must not start it. The clip stays paused and the picture stays at frame 0.
TEST_F(VideoWidget, AStoppedVideoStaysStoppedWhenTheWindowComesBack)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(6)), false);
    video->OnFocusChange(FocusChangeType_Deactivated);
    video->OnFocusChange(FocusChangeType_Activated);
    EXPECT_TRUE(video->GetClip()->IsPaused());
    Advance(*video, kFrameStep);
    DrawFrame(*video);
    EXPECT_EQ(ShownFrameNumber(video->GetFrameTexture()), 0);
}

TEST_F(VideoWidget, TheDrawIsOneTexturedQuadInTheNormalBlendWhateverTheBlendBefore)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(3)), true);
    QEL::CRender& render = application.GetRender();
    // The frame is spelled out here instead of using DrawFrame, because blend mode 0 has to be set
    // after the scene has begun and before the video draws. The video must then choose its own
    // blend rather than inherit that one.
    render.BeginScene();
    renderState.Reset();
    render.SetBlendMode(0);
    const size_t before = Recorder()->Draws().size();
    video->Draw(renderState);
    render.Present();
    ASSERT_EQ(Recorder()->Draws().size(), before + 1);
    const platform::gfx::RecordedDraw& draw = Recorder()->Draws().back();
    EXPECT_EQ(draw.texture, video->GetFrameTexture().texture);
    // Two triangles of three indices each make up the quad.
    EXPECT_EQ(draw.indexCount, 6u);
    using platform::gfx::RenderState;
    EXPECT_EQ(draw.states.render[size_t(RenderState::SrcBlend)], uint32_t(platform::gfx::BlendSrcAlpha));
    EXPECT_EQ(draw.states.render[size_t(RenderState::DestBlend)], uint32_t(platform::gfx::BlendInvSrcAlpha));
    // The mode set by the video remains in force after its draw; it does not put the earlier mode
    // 0 back.
    EXPECT_EQ(render.GetBlendMode(), 3);
    EXPECT_EQ(render.GetRenderMode(), 0) << "the 2D render mode is left as it was";
    // The quad covers the widget's box around its middle hot spot.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    // Only the extent is measured, so the check does not depend on where the widget stands: 64 by
    // 48, the size of the card at scale 1.
    for (const platform::gfx::RecordedVertex& vertex : draw.vertices)
    {
        minX = std::min(minX, vertex.x);
        maxX = std::max(maxX, vertex.x);
        minY = std::min(minY, vertex.y);
        maxY = std::max(maxY, vertex.y);
    }
    EXPECT_FLOAT_EQ(maxX - minX, 64.0f);
    EXPECT_FLOAT_EQ(maxY - minY, 48.0f);
}

TEST_F(VideoWidget, AHiddenVideoDrawsNothing)
{
    CVideoWidget* video = MakeVideo(WriteVideo("videos/card.ogv", TestCard(3)), true);
    // The video's own draw, asked directly: the tree's walk would skip a hidden widget before the video is asked.
    const auto drawsOfItsOwnDraw = [&] {
        // Counts the draws of this one call as a difference, since the recorder's list also holds
        // whatever was drawn earlier in the test.
        const size_t before = Recorder()->Draws().size();
        QEL::CRender& render = application.GetRender();
        render.BeginScene();
        renderState.Reset();
        video->DrawSelf(renderState);
        render.Present();
        return Recorder()->Draws().size() - before;
    };
    // The visible case comes first, as a control: without it, the 0 expected for the hidden widget
    // could also come from a video that never draws this way.
    ASSERT_EQ(drawsOfItsOwnDraw(), 1u) << "visible, it draws its frame";
    video->SetVisible(false);
    EXPECT_EQ(drawsOfItsOwnDraw(), 0u);
    const size_t before = Recorder()->Draws().size();
    // The same expectation by the ordinary route, through the fixture's frame.
    DrawFrame(*video);
    EXPECT_EQ(Recorder()->Draws().size(), before);
}

// Damaged files: each is refused with the console line and leaves the widget empty.
struct DamagedCase
{
    // Serves as the trace label and also as the file's name, so it has to be valid in a path: "not
    // ogg" becomes "videos/not ogg.ogv".
    const char* name;
    // Takes the good file's bytes by value, so a case may change its copy without spoiling the
    // next one. Cases that build their content from nothing ignore the argument.
    std::function<std::string(std::vector<unsigned char>)> damage;
};

TEST_F(VideoWidget, AFileThatIsNoWholeVideoIsRefusedAndTheWidgetStaysEmpty)
{
    const std::vector<unsigned char> good = videotest::MakeVideo(TestCard(3));
    const DamagedCase cases[] = {
        {"empty", [](std::vector<unsigned char>) { return std::string(); }},
        {"not ogg", [](std::vector<unsigned char>) { return std::string(4000, 'x'); }},
        {"headers cut", [](std::vector<unsigned char> v) { return std::string(v.begin(), v.begin() + 60); }},
        {"capture pattern broken",
         [](std::vector<unsigned char> v) {
             // An Ogg page begins with the letters OggS. Only the first byte is changed, so
             // everything after it is still a well-formed video and the refusal must come from the
             // broken page start.
             v[0] = 'X';
             return std::string(v.begin(), v.end());
         }},
        {"sound only",
         [](std::vector<unsigned char>) {
             // A sound container with an audio track but no picture track: it must be refused
             // because there is nothing to show, not because it cannot be parsed.
             videogen::VideoRecipe recipe = TestCard(3);
             recipe.includeVideo = false;
             recipe.audioChannels = 1;
             const std::vector<unsigned char> bytes = videotest::MakeVideo(recipe);
             return std::string(bytes.begin(), bytes.end());
         }},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = std::string("videos/") + c.name + ".ogv";
        // These files are written directly and not through WriteVideo, and an output stream does
        // not create missing folders.
        std::filesystem::create_directories("videos");
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the widget opens it.
        std::ofstream(path, std::ios::binary) << c.damage(good);
        qeltest::ConsoleCapture console;
        CVideoWidget* video = MakeVideo(path, true);
        // The line is searched for within the output rather than compared with all of it, so other
        // messages do not disturb the check. The path has to appear exactly as it was given.
        EXPECT_NE(console.Text().find("ERROR: Cannot load video: " + path + "\n"), std::string::npos)
            << console.Text();
        EXPECT_EQ(video->GetClip(), nullptr);
        const size_t before = Recorder()->Draws().size();
        // Updating and drawing an empty widget must do nothing, and Play and Stop below must
        // simply return. Those two have no expectation of their own: reaching the end of the loop
        // is the check.
        Advance(*video, kFrameStep);
        DrawFrame(*video);
        EXPECT_EQ(Recorder()->Draws().size(), before);
        video->Play();
        video->Stop();
    }
    // Counted after all the cases, so a clip left behind by any one of the refusals is caught
    // here.
    EXPECT_EQ(application.GetVideoManager()->GetNumClips(), 0);
}

TEST_F(VideoWidget, AMissingFileIsReportedAndTheWidgetStaysEmpty)
{
    // The capture has to exist before the widget is made, because the message is printed while the
    // file is being loaded.
    qeltest::ConsoleCapture console;
    CVideoWidget* video = MakeVideo("videos/none.ogv", true);
    EXPECT_NE(console.Text().find("ERROR: Cannot load video: videos/none.ogv\n"), std::string::npos)
        << console.Text();
    EXPECT_EQ(video->GetClip(), nullptr);
}

// One widget is initialised four times: the same alpha video again, then an opaque one, then a
// missing file. After each repeat the manager's count tells whether the previous clip was let go.
TEST_F(VideoWidget, ASecondInitFreesTheFirstClipAndHalvesTheScaleOnlyOnce)
{
    videogen::VideoRecipe alpha = TestCard(3, 64, 32);
    alpha.picture = videogen::Picture::PackedAlpha;
    WriteVideo("videos/alpha.ogv", alpha);
    WriteVideo("videos/card.ogv", TestCard(3, 32, 16));
    CVideoWidget* video = MakeVideo("videos/alpha.ogv", true, false, false, false);
    platform::video::TheoraVideoManager& manager = *application.GetVideoManager();
    ASSERT_EQ(manager.GetNumClips(), 1);
    // A second halving would give 0.5 * 0.5 = 0.25; the scale must stay at 0.5.
    video->Init("videos/alpha.ogv", true, false, false, false);
    EXPECT_EQ(manager.GetNumClips(), 1);
    EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f);
    // Going from packed alpha to opaque takes the halving back to 1, and size and texture follow
    // the new 32-wide picture.
    video->Init("videos/card.ogv", true, false, false, true);
    EXPECT_EQ(manager.GetNumClips(), 1);
    EXPECT_FLOAT_EQ(video->GetScale().x, 1.0f);
    EXPECT_EQ(video->GetSize().x, 32.0f);
    EXPECT_EQ(video->GetFrameTexture().texture->Width(), 32u);
    // The old clip and its texture go even though nothing replaces them, so the widget does not
    // keep showing the earlier video under the new path.
    video->Init("videos/none.ogv", true, false, false, true);
    EXPECT_EQ(manager.GetNumClips(), 0) << "a failed second video still frees the first";
    EXPECT_FALSE(video->GetFrameTexture().texture);
}

TEST_F(VideoWidget, DestroyingTheWidgetFreesItsClip)
{
    CVideoWidget* video = CVideoWidget::ScriptCreate(WriteVideo("videos/card.ogv", TestCard(3)), true, true, false,
                                                     true);
    ASSERT_EQ(application.GetVideoManager()->GetNumClips(), 1);
    video->Destroy();
    // The clip count is read only after the widget pool has been flushed; the test demands that
    // the clip is gone by then, not as soon as Destroy returns.
    QEL::veltrum::ui::CWidgetPool::GetInstance().Flush();
    EXPECT_EQ(application.GetVideoManager()->GetNumClips(), 0);
}

TEST_F(VideoWidget, AScreenFileDeclaresAVideoWithItsAttributes)
{
    // The lambda is called on the spot, so the recipe can be adjusted inside the argument.
    WriteVideo("videos/alpha.ogv", [] {
        videogen::VideoRecipe recipe = TestCard(4, 64, 32);
        recipe.picture = videogen::Picture::PackedAlpha;
        return recipe;
    }());
    EXPECT_TRUE(QEL::veltrum::ui::CWidgetTypeRegistry::GetInstance().IsRegistered("video"));
    // Each flag is spelled differently (false, yes, 1, no) and differs in value from its
    // neighbour, so an attribute stored in the wrong place is likely to show. The stream closes at
    // the end of the statement, before the screen is loaded.
    std::ofstream("screen.xml") << "<screen><object type=\"video\" name=\"intro\" video=\"videos/alpha.ogv\" "
                                   "play_from_start=\"false\" loop=\"yes\" destroy_at_end=\"1\" opaque=\"no\"/>"
                                   "</screen>";
    CBaseWidget* root = MakeRoot();
    root->LoadFromXML("screen.xml");
    root->CleanupChildren();
    auto* video = dynamic_cast<CVideoWidget*>(root->GetChildByName("intro", false));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetVideoPath(), "videos/alpha.ogv");
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_TRUE(video->IsPaused());
    // The loop attribute is checked on the clip itself, where looping appears as automatic
    // restart.
    EXPECT_TRUE(video->GetClip()->GetAutoRestart());
    EXPECT_TRUE(video->IsDestroyAtEnd());
    EXPECT_FALSE(video->IsOpaque());
    EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f);
}

// Digits, capitals, short forms and whole words are mixed to show that the first character
// decides: "T" and "true" both count as true, "n" and "false" both as false.
TEST_F(VideoWidget, OpaqueIsReadByItsFirstCharacter)
{
    WriteVideo("videos/card.ogv", TestCard(2));
    const std::pair<const char*, bool> cases[] = {{"1", true},  {"T", true},     {"yes", true}, {"true", true},
                                                  {"0", false}, {"false", false}, {"n", false}, {"", false}};
    int file = 0;
    for (const auto& [text, opaque] : cases)
    {
        // One file each: the resource cache keeps a screen file once read.
        const std::string screen = "screen" + std::to_string(++file) + ".xml";
        std::ofstream(screen) << "<screen><object type=\"video\" name=\"v\" video=\"videos/card.ogv\" opaque=\""
                              << text << "\"/></screen>";
        CBaseWidget* root = MakeRoot();
        root->LoadFromXML(screen);
        root->CleanupChildren();
        auto* video = dynamic_cast<CVideoWidget*>(root->GetChildByName("v", false));
        ASSERT_NE(video, nullptr);
        EXPECT_EQ(video->IsOpaque(), opaque) << "\"" << text << "\"";
    }
}

// Twenty frames give about 0.67 s of sound, which leaves time to see the source playing before the
// video ends.
TEST_F(VideoWidget, TheSoundTrackPlaysThroughAPooledSourceAndStopsWithTheVideo)
{
    videogen::VideoRecipe recipe = TestCard(20);
    recipe.audioChannels = 2;
    CVideoWidget* video = MakeVideo(WriteVideo("videos/sound.ogv", recipe), true);
    ASSERT_NE(video->GetClip(), nullptr);
    // The cast checks that the clip's sound goes to the OpenAL output, and a source of 0 would
    // mean that it holds none.
    auto* output = dynamic_cast<QEL::OpenAL_AudioInterface*>(video->GetClip()->GetAudioInterface());
    ASSERT_NE(output, nullptr);
    ASSERT_NE(output->GetSource(), 0u);
    // Asks OpenAL anew at each call, so one helper serves the waiting loop and the checks before
    // and after Stop.
    auto sourceState = [&] {
        ALint state = 0;
        alGetSourcei(output->GetSource(), AL_SOURCE_STATE, &state);
        return state;
    };
    // The start of playback is waited for in real time, with updates that pass no video time. The
    // three-second limit turns a source that never starts into a failed assertion instead of an
    // endless loop.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (sourceState() != AL_PLAYING && std::chrono::steady_clock::now() < deadline)
        video->Update(0.0f);
    ASSERT_EQ(sourceState(), AL_PLAYING);
    video->Stop();
    // Paused, stopped and never started all satisfy this; the one state ruled out is a source that
    // goes on sounding after the video has stopped.
    EXPECT_NE(sourceState(), AL_PLAYING);
    EXPECT_DOUBLE_EQ(video->GetClip()->GetTimePosition(), 0.0);
}

class VideoWidgetWithoutVideoManager : public VideoWidgetTest
{
  protected:
    // The final false leaves the video manager out; the other arguments repeat the fixture's
    // defaults.
    VideoWidgetWithoutVideoManager() : VideoWidgetTest(false, 1366, 768, false) {}
};

// Without a manager the widget remembers its path but gets no clip. Unlike a missing file this is
// not reported, so the console must stay empty although the video exists on disk.
TEST_F(VideoWidgetWithoutVideoManager, TheWidgetStaysEmptyAndQuiet)
{
    WriteVideo("videos/card.ogv", TestCard(2));
    qeltest::ConsoleCapture console;
    CVideoWidget* video = MakeVideo("videos/card.ogv", true);
    EXPECT_EQ(video->GetClip(), nullptr);
    EXPECT_EQ(video->GetVideoPath(), "videos/card.ogv");
    EXPECT_EQ(console.Text(), "");
    const size_t before = Recorder()->Draws().size();
    DrawFrame(*video);
    EXPECT_EQ(Recorder()->Draws().size(), before);
}
} // namespace
