// The engine load's video step: the application's video manager gives every clip with a sound track an OpenAL
// output on a source of the application's own sound pool, and the application can end with clips still playing.
#include "VideoAudioTestSupport.h"

#include "CGameApplication.h"

using namespace videoaudiotest;

namespace
{
TEST(VideoEngineLoad, TheVideoManagerExistsOnlyAfterItsStep)
{
    QEL::CGameApplication application;
    EXPECT_EQ(application.GetVideoManager(), nullptr);
    application.GetSoundManager().Init();
    application.LoadVideoManager();
    ASSERT_NE(application.GetVideoManager(), nullptr);
    EXPECT_NE(dynamic_cast<QEL::OpenAL_AudioInterfaceFactory*>(application.GetVideoManager()->GetAudioInterfaceFactory()),
              nullptr);
    EXPECT_GE(application.GetVideoManager()->GetNumWorkerThreads(), 1) << "clips decode on a worker";
}

TEST(VideoEngineLoad, ClipsSoundThroughTheApplicationsPoolAndMayOutliveTheLoop)
{
    auto application = std::make_unique<QEL::CGameApplication>();
    application->GetSoundManager().Init();
    application->LoadVideoManager();
    platform::video::TheoraVideoClip* clip =
        videotest::OpenClip(*application->GetVideoManager(), videotest::MakeVideo(ToneVideo(30)));
    ASSERT_NE(clip, nullptr);
    auto* output = dynamic_cast<QEL::OpenAL_AudioInterface*>(clip->GetAudioInterface());
    ASSERT_NE(output, nullptr);
    const uint32_t source = output->GetSource();
    ASSERT_NE(source, 0u);
    // The pool lent that source: every other one is still free.
    std::size_t free = 0;
    while (application->GetSoundManager().GetFreeSource() != nullptr)
        ++free;
    EXPECT_EQ(free, application->GetSoundManager().GetSourceCount() - 1);
    ASSERT_TRUE(WaitFor([&] {
        clip->Update(0.01f);
        clip->DecodedAudioCheck();
        return SourceState(source) == AL_PLAYING;
    }));
    // The clip is never destroyed by the game: the application's end takes it, before the sound device.
    application.reset();
}
} // namespace
