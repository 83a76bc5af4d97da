#pragma once
// Writes Ogg Theora videos (4:2:0) with an optional Vorbis sine track from a recipe, and answers what any pixel
// and sample of such a video should be, so that decoders can be checked against it.

#include <string>
#include <vector>

namespace videogen
{
enum class Picture
{
    Solid,       // the whole frame in one colour
    TestCard,    // four bars (red, green, blue, white) over a grey band whose level gives the frame number
    Motion,      // scrolling colour bars with fine noise: costs the decoder what real footage does
    PackedAlpha, // the test card in the left half, its alpha as grey in the right half
};

struct Rgba
{
    int r = 0;
    int g = 0;
    int b = 0;
    int a = 255;
};

struct VideoRecipe
{
    int width = 64;
    int height = 48;
    int fpsNumerator = 30;
    int fpsDenominator = 1;
    int frameCount = 10;
    Picture picture = Picture::TestCard;
    Rgba colour{200, 40, 40, 255};
    bool includeVideo = true;
    int audioChannels = 2; // 0 for no sound track
    int audioRate = 22050;
    float toneFrequency = 440.0f;
    int quality = 63;          // Theora quality, 0 to 63
    int keyframeInterval = 64; // frames between forced key frames
};

// The grey level of the test card's band in a frame: 32 to 224 in steps of 24, repeating every 9 frames.
int FrameMarkerLevel(int frame);
// What the picture holds at a pixel of a frame. For PackedAlpha, x runs over the colour half (width / 2) and
// the answer carries the alpha of that pixel.
Rgba ExpectedPixel(const VideoRecipe& recipe, int frame, int x, int y);
// The sound track's sample of a channel at a sample index, before encoding.
float ExpectedSample(const VideoRecipe& recipe, int channel, long long index);

bool EncodeVideo(const VideoRecipe& recipe, std::vector<unsigned char>& output, std::string& error);
bool WriteVideoFile(const VideoRecipe& recipe, const std::string& path, std::string& error);
} // namespace videogen
