// An Ogg Theora video opened as a clip by the video layer, its sound track through the engine's OpenAL output,
// and its first frames decoded and taken off the queue on this thread.
#include "support/FuzzHost.h"

#include "OpenAL_AudioInterfaceFactory.h"
#include "video/TheoraMemoryDataSource.h"
#include "video/TheoraVideoClip.h"
#include "video/TheoraVideoFrame.h"
#include "video/TheoraVideoManager.h"

#include <memory>
#include <vector>

namespace
{
constexpr int kFrames = 6;

platform::video::TheoraVideoManager& Videos()
{
    static platform::video::TheoraVideoManager* videos = [] {
        QEL::CGameApplication& engine = qelfuzz::Engine();
        // No worker threads: the frames decode here, in the order this target asks for them.
        auto* made = new platform::video::TheoraVideoManager(0);
        made->SetLogFunction([](const std::string&) {});
        made->SetAudioInterfaceFactory(std::make_unique<QEL::OpenAL_AudioInterfaceFactory>(engine.GetSoundManager()));
        return made;
    }();
    return *videos;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qelfuzz::StartHeadlessProcess(argc, argv);
    Videos();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::video::TheoraVideoManager& videos = Videos();
    for (const auto mode : {platform::video::TheoraOutputMode::Bgra, platform::video::TheoraOutputMode::BgraPackedAlpha})
    {
        platform::video::TheoraVideoClip* clip = videos.CreateVideoClip(
            std::make_unique<platform::video::TheoraMemoryDataSource>(std::vector<unsigned char>(data, data + size),
                                                                      "fuzz video"),
            mode, 4);
        if (!clip)
            continue;
        clip->Play();
        for (int frame = 0; frame < kFrames; ++frame)
        {
            clip->DecodeNextFrame();
            clip->Update(1.0f / 30.0f);
            clip->DecodedAudioCheck();
            if (clip->GetNextFrame())
                clip->PopFrame();
        }
        clip->Seek(0.0f);
        clip->DecodeNextFrame();
        videos.DestroyVideoClip(clip);
    }
    return 0;
}
