// The generated sounds and music, read through the sound bank as the game reads them and decoded with vorbisfile.

#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <string>
#include <vector>
#include <vorbis/vorbisfile.h>

namespace
{
// A sound file as float samples, one vector per channel. Without ok the length methods return 0
// and do not touch samples, which may be empty then.
struct Decoded
{
    bool ok = false;
    int channels = 0;
    long rate = 0;
    std::vector<std::vector<float>> samples; // per channel

    // The first channel stands for the length, as Decode appends the same number of frames to each
    // channel.
    double Seconds() const { return ok && rate > 0 ? static_cast<double>(samples[0].size()) / rate : 0.0; }
    size_t Frames() const { return ok ? samples[0].size() : 0; }
};

// Reads a whole Ogg Vorbis file into memory. Failure is reported through ok alone, so callers test
// that before they look at samples.
Decoded Decode(const std::string& path)
{
    Decoded decoded;
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return decoded;
    vorbis_info* info = ov_info(&file, -1);
    // Channel count and rate are read once, before decoding, and taken to hold for the whole file.
    decoded.channels = info->channels;
    decoded.rate = info->rate;
    decoded.samples.resize(decoded.channels);
    float** pcm = nullptr;
    int section = 0;
    long count = 0;
    // A call gives at most 4096 frames, often fewer, and pcm points into the decoder's own
    // buffers, which the next call reuses; hence the copy. The result is 0 at the end of the file
    // and negative on an error.
    while ((count = ov_read_float(&file, &pcm, 4096, &section)) > 0)
        for (int c = 0; c < decoded.channels; ++c)
            decoded.samples[c].insert(decoded.samples[c].end(), pcm[c], pcm[c] + count);
    // A negative count also ends the loop, so ok needs exactly 0: a file damaged midway fails even
    // though its first part was decoded.
    decoded.ok = count == 0 && !decoded.samples.empty() && !decoded.samples[0].empty();
    ov_clear(&file);
    return decoded;
}

// Root mean square over a stretch of frames, averaged across the channels: 0.5 throughout one
// channel and silence in the other give sqrt(0.25 / 2), about 0.35. The stretch must not be empty
// and must end within the sound, as nothing here checks it.
double Rms(const Decoded& sound, size_t from, size_t count)
{
    double energy = 0.0;
    for (const auto& channel : sound.samples)
        for (size_t i = from; i < from + count; ++i)
            energy += static_cast<double>(channel[i]) * channel[i];
    return std::sqrt(energy / (count * sound.samples.size()));
}

// The largest absolute sample of any channel, where 1.0 is full scale.
float Peak(const Decoded& sound)
{
    float peak = 0.0f;
    for (const auto& channel : sound.samples)
        for (float sample : channel)
            peak = std::max(peak, std::fabs(sample));
    return peak;
}

struct BankEntry
{
    std::string path, group;
    bool streamed = false, looped = false;
    float volume = 1.0f;
};

// The sound bank by name. When a name is listed twice, emplace keeps the first entry; an entry
// without a volume gets 1.
std::map<std::string, BankEntry> ReadBank()
{
    pugi::xml_document bank;
    bank.load_file(qeltest::BuiltResourcesPath("xml/sounds.xml").c_str());
    std::map<std::string, BankEntry> entries;
    for (pugi::xml_node node : bank.document_element().children("sound"))
        entries.emplace(node.attribute("name").value(),
                        BankEntry{node.attribute("path").value(), node.attribute("group").value(),
                                  node.attribute("streamed").as_bool(), node.attribute("looped").as_bool(),
                                  node.attribute("volume").as_float(1.0f)});
    return entries;
}

// The tests hold these to the rules for effects: group "sounds", neither streamed nor looped, at
// most two seconds long. A new effect has to be added here to be covered by them.
const std::vector<std::string> kEffects = {"button_click", "checkbox_click",  "open_window",   "close_window",
                                           "trophy",       "tile_select",     "tile_take",     "tile_fly",
                                           "error",        "error_nonograms", "shuffle_ready", "shuffle_use",
                                           "hint_use",     "level_1",         "level_2",       "level_3"};
const std::vector<std::string> kTracks = {"title", "music_1", "music_2", "music_3"};

TEST(GeneratedSounds, TheBankNamesEverySoundTheGamePlaysOnce)
{
    // Read directly and not through ReadBank, whose map would silently swallow the duplicates this
    // test looks for.
    pugi::xml_document bank;
    ASSERT_TRUE(bank.load_file(qeltest::BuiltResourcesPath("xml/sounds.xml").c_str()));
    std::set<std::string> names;
    for (pugi::xml_node node : bank.document_element().children("sound"))
        EXPECT_TRUE(names.insert(node.attribute("name").value()).second)
            << node.attribute("name").value() << " is listed twice; the later entry would be ignored";
    for (const std::string& name : kEffects)
        EXPECT_TRUE(names.count(name)) << name;
    for (const std::string& name : kTracks)
        EXPECT_TRUE(names.count(name)) << name;
}

TEST(GeneratedSounds, EffectsAreDecodedWholeAndMusicIsStreamedInItsGroup)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    for (const std::string& name : kEffects)
    {
        SCOPED_TRACE(name);
        // A name the bank lacks gets a default entry from operator[], and its blank group fails
        // this check.
        EXPECT_EQ(bank[name].group, "sounds");
        EXPECT_FALSE(bank[name].streamed);
        EXPECT_FALSE(bank[name].looped);
        EXPECT_GT(bank[name].volume, 0.0f);
        EXPECT_LE(bank[name].volume, 1.0f);
    }
    for (const std::string& name : kTracks)
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(bank[name].group, "music");
        EXPECT_TRUE(bank[name].streamed);
    }
    // Of the four tracks this is the one that must repeat by itself.
    EXPECT_TRUE(bank["title"].looped);
    // The playlist moves on when a track has ended, so the in-game tracks must end.
    for (const std::string name : {"music_1", "music_2", "music_3"})
        EXPECT_FALSE(bank[name].looped) << name;
}

// Comparing the two sets catches both a composed track missing from the bank and a banked track no
// longer in the recipe.
TEST(GeneratedSounds, TheMusicOfTheBankIsTheMusicOfTheRecipe)
{
    pugi::xml_document recipe;
    ASSERT_TRUE(recipe.load_file(qeltest::SourcePath("tools/soundgen/music.xml").c_str()));
    std::set<std::string> composed;
    for (pugi::xml_node track : recipe.document_element().children("track"))
        composed.insert(track.attribute("name").value());
    std::set<std::string> banked;
    for (const auto& [name, entry] : ReadBank())
        if (entry.group == "music")
        {
            banked.insert(name);
            EXPECT_EQ(entry.path, "music/" + name + ".ogg");
        }
    EXPECT_EQ(banked, composed);
}

TEST(GeneratedSounds, EveryBankFileIsAnOggVorbisFileAt44100Hz)
{
    for (const auto& [name, entry] : ReadBank())
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(entry.path.ends_with(".ogg"));
        Decoded sound = Decode(qeltest::BuiltResourcesPath(entry.path));
        ASSERT_TRUE(sound.ok) << entry.path;
        EXPECT_EQ(sound.rate, 44100);
        // Music is stereo and everything else is mono.
        EXPECT_EQ(sound.channels, entry.group == "music" ? 2 : 1);
    }
}

TEST(GeneratedSounds, EffectsAreShortUnclippedAndFadeToSilence)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    for (const std::string& name : kEffects)
    {
        SCOPED_TRACE(name);
        Decoded sound = Decode(qeltest::BuiltResourcesPath(bank[name].path));
        ASSERT_TRUE(sound.ok);
        // At 44100 Hz the lower limit is 2205 frames, so a sound within the limits is longer than
        // the 441-frame window taken from its end below.
        EXPECT_GE(sound.Seconds(), 0.05);
        EXPECT_LE(sound.Seconds(), 2.0);
        const float peak = Peak(sound);
        EXPECT_LT(peak, 0.95f) << "clips";
        EXPECT_GT(peak, 0.2f) << "too quiet to hear";
        const size_t tenMilliseconds = 441;
        // A sound cut off while still loud is heard as a click, so the last 10 ms must be almost
        // silent; the first sample is held near zero for the same reason.
        EXPECT_LT(Rms(sound, sound.Frames() - tenMilliseconds, tenMilliseconds), 0.01) << "ends with a click";
        EXPECT_LT(std::fabs(sound.samples[0][0]), 0.05f) << "starts with a click";
    }
}

TEST(GeneratedSounds, MusicTracksLastHalfAMinuteToAMinuteWithoutClipping)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    for (const std::string& name : kTracks)
    {
        SCOPED_TRACE(name);
        Decoded track = Decode(qeltest::BuiltResourcesPath(bank[name].path));
        ASSERT_TRUE(track.ok);
        EXPECT_GE(track.Seconds(), 30.0);
        EXPECT_LE(track.Seconds(), 60.0);
        EXPECT_LT(Peak(track), 0.95f);
        // Measured over the whole track, so a single loud moment cannot make up for a quiet rest.
        EXPECT_GT(Rms(track, 0, track.Frames()), 0.05) << "too quiet";
    }
}

TEST(GeneratedSounds, MusicLoopsJoinWithoutAGapOrAJump)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    for (const std::string& name : kTracks)
    {
        SCOPED_TRACE(name);
        Decoded track = Decode(qeltest::BuiltResourcesPath(bank[name].path));
        ASSERT_TRUE(track.ok);
        const size_t frames = track.Frames();
        // The ends are compared with the track's own level, so a quiet track is not mistaken for
        // one that fades.
        const double overall = Rms(track, 0, frames);
        const size_t window = 2205; // 50 ms
        // No fade on either side of the join: the end still sounds as the track does.
        EXPECT_GT(Rms(track, frames - window, window), 0.3 * overall);
        EXPECT_GT(Rms(track, 0, window), 0.3 * overall);
        for (const auto& channel : track.samples)
        {
            // The step from the last sample to the first is no larger than the steps around it.
            float largestStep = 0.0f;
            // Takes in 440 steps at either end of the channel, about 10 ms each, as the measure of
            // how fast the wave normally moves there.
            for (size_t i = 1; i < 441; ++i)
                largestStep = std::max({largestStep, std::fabs(channel[i] - channel[i - 1]),
                                        std::fabs(channel[frames - i] - channel[frames - i - 1])});
            // With a largest step of 0.05 the join may jump by 0.11. The fixed 0.01 keeps nearly
            // flat ends from failing over a tiny difference.
            EXPECT_LE(std::fabs(channel.front() - channel.back()), 2.0f * largestStep + 0.01f);
        }
    }
}

// Zero crossings per second of a stretch: for noise, a measure of where its energy lies in frequency.
double CrossingRate(const std::vector<float>& samples, size_t from, size_t to)
{
    int crossings = 0;
    // Starts one past from because each sample is compared with its predecessor; a sample of
    // exactly zero counts as positive.
    for (size_t i = from + 1; i < to; ++i)
        crossings += (samples[i - 1] < 0.0f) != (samples[i] < 0.0f);
    // 100 crossings in 2205 samples give 2000 per second, which is what a 1000 Hz tone makes. The
    // stretch must not be empty, and the rate is taken as 44100 Hz.
    return crossings * 44100.0 / (to - from);
}

TEST(GeneratedSounds, TheOpeningWhooshRisesAndTheClosingOneFalls)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    Decoded open = Decode(qeltest::BuiltResourcesPath(bank["open_window"].path));
    Decoded close = Decode(qeltest::BuiltResourcesPath(bank["close_window"].path));
    ASSERT_TRUE(open.ok && close.ok);
    // The second quarter is compared with the third. The outer quarters are left out because a
    // sound starts and dies away there, which would blur the measure.
    const size_t openQuarter = open.Frames() / 4, closeQuarter = close.Frames() / 4;
    EXPECT_LT(CrossingRate(open.samples[0], openQuarter, 2 * openQuarter),
              CrossingRate(open.samples[0], 2 * openQuarter, 3 * openQuarter));
    EXPECT_GT(CrossingRate(close.samples[0], closeQuarter, 2 * closeQuarter),
              CrossingRate(close.samples[0], 2 * closeQuarter, 3 * closeQuarter));
}

TEST(GeneratedSounds, NoTwoSoundsAreTheSame)
{
    std::map<std::string, BankEntry> bank = ReadBank();
    std::map<std::pair<size_t, long>, std::string> seen; // (frames, rounded level) of each sound
    for (const auto& [name, entry] : bank)
    {
        Decoded sound = Decode(qeltest::BuiltResourcesPath(entry.path));
        ASSERT_TRUE(sound.ok) << name;
        // Length and level stand in for a full comparison: levels of 0.12341 and 0.12344 both
        // round to 1234, so with equal lengths they count as the same sound.
        const std::pair<size_t, long> signature{sound.Frames(), std::lround(Rms(sound, 0, sound.Frames()) * 1e4)};
        // When the signature is taken, emplace adds nothing and returns the earlier entry, whose
        // name goes into the message.
        auto [where, added] = seen.emplace(signature, name);
        EXPECT_TRUE(added) << name << " sounds like " << where->second;
    }
}
} // namespace
