// soundgen MUSIC_RECIPE RESOURCES_DIR NAME...: synthesises each named effect into RESOURCES_DIR/sounds/NAME.ogg and
// each track of the music recipe into RESOURCES_DIR/music/NAME.ogg. "soundgen MUSIC_RECIPE --list" prints every
// file it can make.

#include "Effects.h"
#include "Music.h"
#include "OggWriter.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// Used for the effects and the tracks alike, so a change here alters every file the tool writes.
constexpr float kQuality = 0.4f;

// An effect name wins: the tracks are searched only when MakeEffect returns false, so a track
// sharing an effect's name is not reached. Returns true only once a file has been written; either
// failure prints its own message.
bool MakeSound(const std::map<std::string, soundgen::TrackScore>& scores, const std::string& folder,
               const std::string& name)
{
    std::string error;
    soundgen::Samples mono;
    if (soundgen::MakeEffect(name, mono))
    {
        // Creates missing parent folders too, and a folder that already exists is no error.
        std::filesystem::create_directories(folder + "/sounds");
        if (soundgen::WriteOggVorbis(folder + "/sounds/" + name + ".ogg", {&mono}, kQuality, error))
            return true;
    }
    else
    {
        auto score = scores.find(name);
        if (score == scores.end())
        {
            std::fprintf(stderr, "soundgen: no sound is called %s\n", name.c_str());
            return false;
        }
        soundgen::StereoSamples track;
        soundgen::MakeTrack(score->second, track);
        std::filesystem::create_directories(folder + "/music");
        if (soundgen::WriteOggVorbis(folder + "/music/" + name + ".ogg", {&track.left, &track.right}, kQuality, error))
            return true;
    }
    // Both branches arrive here when WriteOggVorbis has failed, with its reason in error.
    std::fprintf(stderr, "soundgen: %s: %s\n", name.c_str(), error.c_str());
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: soundgen MUSIC_RECIPE RESOURCES_DIR NAME... | soundgen MUSIC_RECIPE --list\n");
        return 2;
    }
    // Loaded even for --list, since the track names exist only in the recipe; the map yields them
    // sorted.
    std::map<std::string, soundgen::TrackScore> scores;
    std::string error;
    if (!soundgen::LoadMusicRecipe(argv[1], scores, error))
    {
        std::fprintf(stderr, "soundgen: %s\n", error.c_str());
        return 1;
    }
    if (std::string(argv[2]) == "--list")
    {
        for (const std::string& name : soundgen::EffectNames())
            std::printf("sounds/%s.ogg\n", name.c_str());
        for (const auto& [name, score] : scores)
            std::printf("music/%s.ogg\n", name.c_str());
        return 0;
    }
    bool ok = true;
    // MakeSound stands left of && so that it still runs after an earlier failure: one bad name
    // costs its own file and the exit code, not the remaining names.
    for (int i = 3; i < argc; ++i)
        ok = MakeSound(scores, argv[2], argv[i]) && ok;
    return ok ? 0 : 1;
}
