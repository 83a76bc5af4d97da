// soundgen RESOURCES_DIR NAME...: synthesises each named effect into RESOURCES_DIR/sounds/NAME.ogg and each named
// music track into RESOURCES_DIR/music/NAME.ogg. "soundgen --list" prints every name it knows.

#include "Effects.h"
#include "Music.h"
#include "OggWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
constexpr float kQuality = 0.4f;

bool MakeSound(const std::string& folder, const std::string& name)
{
    std::string error;
    soundgen::Samples mono;
    if (soundgen::MakeEffect(name, mono))
    {
        std::filesystem::create_directories(folder + "/sounds");
        if (soundgen::WriteOggVorbis(folder + "/sounds/" + name + ".ogg", {&mono}, kQuality, error))
            return true;
    }
    else
    {
        soundgen::StereoSamples track;
        if (!soundgen::MakeTrack(name, track))
        {
            std::fprintf(stderr, "soundgen: no sound is called %s\n", name.c_str());
            return false;
        }
        std::filesystem::create_directories(folder + "/music");
        if (soundgen::WriteOggVorbis(folder + "/music/" + name + ".ogg", {&track.left, &track.right}, kQuality, error))
            return true;
    }
    std::fprintf(stderr, "soundgen: %s: %s\n", name.c_str(), error.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list")
    {
        for (const std::string& name : soundgen::EffectNames())
            std::printf("sounds/%s.ogg\n", name.c_str());
        for (const std::string& name : soundgen::TrackNames())
            std::printf("music/%s.ogg\n", name.c_str());
        return 0;
    }
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: soundgen RESOURCES_DIR NAME... | soundgen --list\n");
        return 2;
    }
    bool ok = true;
    for (int i = 2; i < argc; ++i)
        ok = MakeSound(argv[1], argv[i]) && ok;
    return ok ? 0 : 1;
}
