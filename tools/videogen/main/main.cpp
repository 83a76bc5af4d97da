// videogen: writes an Ogg Theora video with a Vorbis tone from command-line settings.
//   videogen OUTPUT [--size WxH] [--frames N] [--fps N[/D]] [--picture solid|testcard|motion|alpha]
//                   [--colour R,G,B] [--audio-channels N] [--audio-rate HZ] [--tone HZ] [--quality Q]
//                   [--keyframe-interval N]
#include "VideoGenerator.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Accepts a number only if it fills the whole text: "12x", " 12", "+12", an empty text and a value
// too big for int are all refused. On "12x" value has already become 12, so callers must drop it
// on false.
bool ParseInt(const std::string& text, int& value)
{
    const char* end = text.data() + text.size();
    auto [next, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && next == end;
}

// Splits at the first separator, so "64x48" gives 64 and 48, while "64x48x2" fails because "48x2"
// is not a whole number.
bool ParsePair(const std::string& text, char separator, int& first, int& second)
{
    const std::size_t at = text.find(separator);
    return at != std::string::npos && ParseInt(text.substr(0, at), first) && ParseInt(text.substr(at + 1), second);
}

bool ParseColour(const std::string& text, videogen::Rgba& colour)
{
    const std::size_t first = text.find(',');
    // Without this test, a text with no comma would be searched again from the start, as npos + 1
    // is 0. For "200,40,40" the commas are at 3 and 6.
    const std::size_t second = first == std::string::npos ? first : text.find(',', first + 1);
    return second != std::string::npos && ParseInt(text.substr(0, first), colour.r) &&
           ParseInt(text.substr(first + 1, second - first - 1), colour.g) && ParseInt(text.substr(second + 1), colour.b);
}

bool ParsePicture(const std::string& text, videogen::Picture& picture)
{
    if (text == "solid")
        picture = videogen::Picture::Solid;
    else if (text == "testcard")
        picture = videogen::Picture::TestCard;
    else if (text == "motion")
        picture = videogen::Picture::Motion;
    else if (text == "alpha")
        picture = videogen::Picture::PackedAlpha;
    else
        return false;
    return true;
}

// Returns false for an unknown name and for an unreadable value alike. Ranges are not judged here
// but when the video is encoded.
bool ParseOption(const std::string& name, const std::string& value, videogen::VideoRecipe& recipe)
{
    if (name == "--size")
        return ParsePair(value, 'x', recipe.width, recipe.height);
    if (name == "--frames")
        return ParseInt(value, recipe.frameCount);
    if (name == "--fps")
    {
        // Set back first, so that "--fps 25" after "--fps 30000/1001" means 25/1 and not 25/1001.
        recipe.fpsDenominator = 1;
        return value.find('/') != std::string::npos ? ParsePair(value, '/', recipe.fpsNumerator, recipe.fpsDenominator)
                                                    : ParseInt(value, recipe.fpsNumerator);
    }
    if (name == "--picture")
        return ParsePicture(value, recipe.picture);
    if (name == "--colour")
        return ParseColour(value, recipe.colour);
    if (name == "--audio-channels")
        return ParseInt(value, recipe.audioChannels);
    if (name == "--audio-rate")
        return ParseInt(value, recipe.audioRate);
    if (name == "--tone")
    {
        int tone = 0;
        if (!ParseInt(value, tone))
            return false;
        recipe.toneFrequency = static_cast<float>(tone);
        return true;
    }
    if (name == "--quality")
        return ParseInt(value, recipe.quality);
    if (name == "--keyframe-interval")
        return ParseInt(value, recipe.keyframeInterval);
    return false;
}
} // namespace

int main(int argc, char** argv)
{
    // A leading dash means OUTPUT was left out; without this test an option's name would become
    // the file name. Status 2 marks a bad command line, 1 a failed run.
    if (argc < 2 || argv[1][0] == '-')
    {
        std::fprintf(stderr, "usage: videogen OUTPUT [--size WxH] [--frames N] [--fps N[/D]] "
                             "[--picture solid|testcard|motion|alpha] [--colour R,G,B] [--audio-channels N] "
                             "[--audio-rate HZ] [--tone HZ] [--quality Q] [--keyframe-interval N]\n");
        return 2;
    }
    videogen::VideoRecipe recipe;
    // Options come in pairs of name and value. The count is tested before argv[i + 1] is read, so
    // a last name without a value is reported as bad; a repeated option overrides the earlier one.
    for (int i = 2; i < argc; i += 2)
    {
        if (i + 1 >= argc || !ParseOption(argv[i], argv[i + 1], recipe))
        {
            std::fprintf(stderr, "videogen: bad option %s\n", argv[i]);
            return 2;
        }
    }
    std::string error;
    if (!videogen::WriteVideoFile(recipe, argv[1], error))
    {
        std::fprintf(stderr, "videogen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
