/*
 * Builds an Ogg file from pixels and sound samples worked out by formula, and gives callers the
 * same formulas to compare a decoder's output with. EncodeVideo checks the recipe, starts the
 * encoders, writes the headers and then goes frame by frame, sound first and picture after.
 * SourcePixel feeds FillPlanes, which makes the 4:2:0 planes for EncodeFrame, while ExpectedSample
 * feeds EncodeAudioUntil. Packets gather in each encoder's own Ogg stream until OggWriter flushes
 * them into the shared output, so the order of flushes is the order of pages in the file.
 */
#include "VideoGenerator.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <numbers>

namespace videogen
{
namespace
{
const Rgba BarColours[4] = {{220, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}, {235, 235, 235, 255}};
const Rgba MotionColours[6] = {{230, 70, 50, 255},  {240, 200, 60, 255}, {60, 190, 90, 255},
                               {50, 150, 220, 255}, {120, 70, 200, 255}, {230, 230, 230, 255}};

// At 64x48, rows 0 to 35 are bars and the rest the grey marker; x = 16 gives 16 * 4 / 64 = 1, the
// green bar.
Rgba TestCardPixel(int width, int height, int frame, int x, int y)
{
    if (y < height * 3 / 4)
        return BarColours[std::clamp(x * 4 / std::max(1, width), 0, 3)];
    const int level = FrameMarkerLevel(frame);
    return {level, level, level, 255};
}

int PackedAlphaAt(int halfWidth, int x) { return x < halfWidth / 2 ? 255 : 64; }

// Hashes position and frame instead of drawing random numbers, so ExpectedPixel gets the same
// noise that was encoded. Unsigned arithmetic wraps by definition, and the remainder 0 to 24
// becomes -12 to 12.
int Noise(int x, int y, int frame)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u ^
                      static_cast<std::uint32_t>(frame) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<int>(h % 25) - 12;
}

// The colour the encoder is given at a pixel of the whole coded picture.
Rgba SourcePixel(const VideoRecipe& recipe, int frame, int x, int y)
{
    switch (recipe.picture)
    {
    case Picture::Solid:
        return recipe.colour;
    case Picture::TestCard:
        return TestCardPixel(recipe.width, recipe.height, frame, x, y);
    case Picture::Motion: {
        // Each frame moves the pattern 8 pixels left. At width 64, x = 0 has colour 0 in frame 0
        // and 16 * 6 / 64 = 1 in frame 2; the remainder wraps the index round.
        const Rgba bar = MotionColours[((x + frame * 8) * 6 / std::max(1, recipe.width)) % 6];
        const int noise = Noise(x, y, frame);
        return {std::clamp(bar.r + noise, 0, 255), std::clamp(bar.g + noise, 0, 255), std::clamp(bar.b + noise, 0, 255),
                255};
    }
    case Picture::PackedAlpha: {
        const int half = recipe.width / 2;
        if (x < half)
            return TestCardPixel(half, recipe.height, frame, x, y);
        const int alpha = PackedAlphaAt(half, x - half);
        return {alpha, alpha, alpha, 255};
    }
    }
    return recipe.colour;
}

unsigned char ToByte(double value) { return static_cast<unsigned char>(std::clamp(std::lround(value), 0L, 255L)); }

// BT.601 studio range, the colour space the decoder's conversion assumes.
unsigned char Luma(const Rgba& c) { return ToByte(16.0 + (65.738 * c.r + 129.057 * c.g + 25.064 * c.b) / 256.0); }
// Stays a double so that FillPlanes can average four pixels and round once. The weights add up to
// zero, so greys come out as 128 and the frame marker shows in luma alone.
double BlueDifference(const Rgba& c) { return 128.0 + (-37.945 * c.r - 74.494 * c.g + 112.439 * c.b) / 256.0; }
double RedDifference(const Rgba& c) { return 128.0 + (112.439 * c.r - 94.154 * c.g - 18.285 * c.b) / 256.0; }

// Appends to a vector it only refers to, which must outlive it. Page bytes are copied at once, as
// they lie in stream memory that a later call may reuse.
class OggWriter
{
  public:
    explicit OggWriter(std::vector<unsigned char>& output) : m_Output(output) {}

    // Forces out pages that are not yet full; otherwise packets would wait in their stream and
    // sound and picture would not alternate frame by frame.
    void Flush(ogg_stream_state& stream)
    {
        ogg_page page;
        while (ogg_stream_flush(&stream, &page) != 0)
            Write(page);
    }

    void Write(const ogg_page& page)
    {
        m_Output.insert(m_Output.end(), page.header, page.header + page.header_len);
        m_Output.insert(m_Output.end(), page.body, page.body + page.body_len);
    }

  private:
    std::vector<unsigned char>& m_Output;
};

// Frees the encoder on whichever path EncodeVideo leaves. The null context and streamReady let the
// destructor skip what StartTheora did not reach, for instance when the recipe has sound only.
struct TheoraEncoder
{
    th_enc_ctx* context = nullptr;
    ogg_stream_state stream{};
    bool streamReady = false;
    th_info info{};
    std::vector<unsigned char> planes[3];

    ~TheoraEncoder()
    {
        if (context)
            th_encode_free(context);
        if (streamReady)
            ogg_stream_clear(&stream);
        th_info_clear(&info);
    }
};

// Clears in the reverse order of StartVorbis, because the block depends on the dsp state and that
// on the info. Until ready is set, only comment and info are cleared.
struct VorbisEncoder
{
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    bool ready = false;
    long long samplesWritten = 0;

    ~VorbisEncoder()
    {
        if (ready)
        {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool StartTheora(const VideoRecipe& recipe, TheoraEncoder& theora, std::string& error)
{
    th_info_init(&theora.info);
    // Theora codes whole 16x16 blocks, so sizes are rounded up: 100 becomes 115 & ~15 = 112. The
    // picture size lets decoders crop the padding.
    theora.info.frame_width = static_cast<ogg_uint32_t>((recipe.width + 15) & ~15);
    theora.info.frame_height = static_cast<ogg_uint32_t>((recipe.height + 15) & ~15);
    theora.info.pic_width = static_cast<ogg_uint32_t>(recipe.width);
    theora.info.pic_height = static_cast<ogg_uint32_t>(recipe.height);
    theora.info.pic_x = 0;
    theora.info.pic_y = 0;
    theora.info.fps_numerator = static_cast<ogg_uint32_t>(recipe.fpsNumerator);
    theora.info.fps_denominator = static_cast<ogg_uint32_t>(recipe.fpsDenominator);
    theora.info.aspect_numerator = 1;
    theora.info.aspect_denominator = 1;
    theora.info.colorspace = TH_CS_ITU_REC_470BG;
    theora.info.pixel_fmt = TH_PF_420;
    theora.info.target_bitrate = 0;
    theora.info.quality = std::clamp(recipe.quality, 0, 63);
    // Finds how many low bits of the granule position can count the frames since a key frame: an
    // interval of 64 gives 6, 65 gives 7. It must be set before the encoder is allocated.
    int shift = 0;
    while ((1 << shift) < std::max(1, recipe.keyframeInterval))
        ++shift;
    theora.info.keyframe_granule_shift = std::clamp(shift, 1, 31);
    theora.context = th_encode_alloc(&theora.info);
    if (theora.context == nullptr)
    {
        error = "the Theora encoder refused the picture settings";
        return false;
    }
    ogg_uint32_t interval = static_cast<ogg_uint32_t>(std::max(1, recipe.keyframeInterval));
    th_encode_ctl(theora.context, TH_ENCCTL_SET_KEYFRAME_FREQUENCY_FORCE, &interval, sizeof(interval));
    // Both streams share one file, so this serial number must differ from the one in StartVorbis.
    ogg_stream_init(&theora.stream, 0x7e0a);
    theora.streamReady = true;
    const int frameWidth = static_cast<int>(theora.info.frame_width);
    const int frameHeight = static_cast<int>(theora.info.frame_height);
    theora.planes[0].resize(static_cast<std::size_t>(frameWidth) * frameHeight);
    theora.planes[1].resize(static_cast<std::size_t>(frameWidth / 2) * (frameHeight / 2));
    theora.planes[2].resize(theora.planes[1].size());
    return true;
}

bool StartVorbis(const VideoRecipe& recipe, VorbisEncoder& vorbis, std::string& error)
{
    vorbis_info_init(&vorbis.info);
    vorbis_comment_init(&vorbis.comment);
    if (vorbis_encode_init_vbr(&vorbis.info, recipe.audioChannels, recipe.audioRate, 0.4f) != 0)
    {
        error = "the Vorbis encoder refused the sound settings";
        return false;
    }
    vorbis_analysis_init(&vorbis.dsp, &vorbis.info);
    vorbis_block_init(&vorbis.dsp, &vorbis.block);
    ogg_stream_init(&vorbis.stream, 0x50a1);
    vorbis.ready = true;
    return true;
}

// Fills the planes with one frame; pixels beyond the picture repeat its edge so the padding costs no bits.
void FillPlanes(const VideoRecipe& recipe, int frame, TheoraEncoder& theora)
{
    const int frameWidth = static_cast<int>(theora.info.frame_width);
    const int frameHeight = static_cast<int>(theora.info.frame_height);
    auto pixel = [&](int x, int y) {
        return SourcePixel(recipe, frame, std::min(x, recipe.width - 1), std::min(y, recipe.height - 1));
    };
    std::vector<Rgba> row0(frameWidth), row1(frameWidth);
    // Takes two rows at a time because one chroma sample covers a 2x2 square; y + 1 stays inside
    // since the frame height is a multiple of 16.
    for (int y = 0; y < frameHeight; y += 2)
    {
        for (int x = 0; x < frameWidth; ++x)
        {
            row0[x] = pixel(x, y);
            row1[x] = pixel(x, y + 1);
            theora.planes[0][static_cast<std::size_t>(y) * frameWidth + x] = Luma(row0[x]);
            theora.planes[0][static_cast<std::size_t>(y + 1) * frameWidth + x] = Luma(row1[x]);
        }
        for (int x = 0; x < frameWidth; x += 2)
        {
            const Rgba* corners[4] = {&row0[x], &row0[x + 1], &row1[x], &row1[x + 1]};
            double blue = 0, red = 0;
            for (const Rgba* c : corners)
            {
                blue += BlueDifference(*c);
                red += RedDifference(*c);
            }
            const std::size_t index = static_cast<std::size_t>(y / 2) * (frameWidth / 2) + x / 2;
            theora.planes[1][index] = ToByte(blue / 4.0);
            theora.planes[2][index] = ToByte(red / 4.0);
        }
    }
}

// Hands over one frame, then takes out all its packets, which must happen before the next frame
// goes in.
bool EncodeFrame(const VideoRecipe& recipe, int frame, TheoraEncoder& theora, std::string& error)
{
    FillPlanes(recipe, frame, theora);
    th_ycbcr_buffer buffer;
    const int frameWidth = static_cast<int>(theora.info.frame_width);
    const int frameHeight = static_cast<int>(theora.info.frame_height);
    for (int plane = 0; plane < 3; ++plane)
    {
        buffer[plane].width = plane == 0 ? frameWidth : frameWidth / 2;
        buffer[plane].height = plane == 0 ? frameHeight : frameHeight / 2;
        buffer[plane].stride = buffer[plane].width;
        buffer[plane].data = theora.planes[plane].data();
    }
    if (th_encode_ycbcr_in(theora.context, buffer) != 0)
    {
        error = "the Theora encoder refused a frame";
        return false;
    }
    ogg_packet packet;
    const int last = frame == recipe.frameCount - 1 ? 1 : 0;
    while (th_encode_packetout(theora.context, last, &packet) > 0)
        ogg_stream_packetin(&theora.stream, &packet);
    return true;
}

// Encodes the sound up to a sample count; with final set, the track ends there.
void EncodeAudioUntil(const VideoRecipe& recipe, VorbisEncoder& vorbis, long long endSample, bool final)
{
    const long long count = endSample - vorbis.samplesWritten;
    // Zero must not be passed on: to vorbis_analysis_wrote a count of 0 means the end of the
    // track.
    if (count > 0)
    {
        float** buffer = vorbis_analysis_buffer(&vorbis.dsp, static_cast<int>(count));
        for (long long i = 0; i < count; ++i)
            for (int channel = 0; channel < recipe.audioChannels; ++channel)
                buffer[channel][i] = ExpectedSample(recipe, channel, vorbis.samplesWritten + i);
        vorbis_analysis_wrote(&vorbis.dsp, static_cast<int>(count));
        vorbis.samplesWritten = endSample;
    }
    if (final)
        vorbis_analysis_wrote(&vorbis.dsp, 0);
    // The encoder looks ahead, so one call may yield no block and a later one several. Packets
    // come from the bitrate stage, which is why vorbis_analysis gets none to fill.
    while (vorbis_analysis_blockout(&vorbis.dsp, &vorbis.block) == 1)
    {
        vorbis_analysis(&vorbis.block, nullptr);
        vorbis_bitrate_addblock(&vorbis.block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&vorbis.dsp, &packet) == 1)
            ogg_stream_packetin(&vorbis.stream, &packet);
    }
}

// Reports the first rule broken. Frame count and rate matter for sound alone too, as they set its
// length. Quality and key frame interval are not refused here; StartTheora limits them.
bool CheckRecipe(const VideoRecipe& recipe, std::string& error)
{
    if (recipe.includeVideo && (recipe.width < 2 || recipe.height < 2 || recipe.width > 8192 || recipe.height > 8192))
        error = "the picture size must be between 2 and 8192";
    else if (recipe.frameCount < 1 || recipe.fpsNumerator < 1 || recipe.fpsDenominator < 1)
        error = "the frame count and rate must be positive";
    else if (!recipe.includeVideo && recipe.audioChannels <= 0)
        error = "a video needs a picture or a sound track";
    else if (recipe.audioChannels < 0 || recipe.audioChannels > 2 || (recipe.audioChannels > 0 && recipe.audioRate < 8000))
        error = "the sound track must have 1 or 2 channels at 8000 Hz or more";
    else
        return true;
    return false;
}
} // namespace

int FrameMarkerLevel(int frame) { return 32 + (frame % 9) * 24; }

// Gives the colour before conversion and lossy coding, so a decoded pixel is close, not equal. For
// PackedAlpha at width 64, x = 20 in the bars gives 20 * 4 / 32 = 2, blue, with alpha 64 because
// 20 is past 16.
Rgba ExpectedPixel(const VideoRecipe& recipe, int frame, int x, int y)
{
    if (recipe.picture == Picture::PackedAlpha)
    {
        const int half = recipe.width / 2;
        Rgba colour = TestCardPixel(half, recipe.height, frame, x, y);
        colour.a = PackedAlphaAt(half, x);
        return colour;
    }
    return SourcePixel(recipe, frame, x, y);
}

// The second channel runs half as fast again, 660 Hz for a tone of 440, so swapped channels can be
// told apart.
float ExpectedSample(const VideoRecipe& recipe, int channel, long long index)
{
    const double frequency = recipe.toneFrequency * (1.0 + 0.5 * channel);
    return static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(index) /
                                             recipe.audioRate));
}

// Replaces what output held. On false its bytes must be ignored, because a frame can fail after
// earlier pages were added.
bool EncodeVideo(const VideoRecipe& recipe, std::vector<unsigned char>& output, std::string& error)
{
    output.clear();
    if (!CheckRecipe(recipe, error))
        return false;
    OggWriter writer(output);
    TheoraEncoder theora;
    VorbisEncoder vorbis;
    const bool hasAudio = recipe.audioChannels > 0;
    if (recipe.includeVideo && !StartTheora(recipe, theora, error))
        return false;
    if (hasAudio && !StartVorbis(recipe, vorbis, error))
        return false;

    // Each stream's first header alone on the first pages, then the other headers, then the data.
    th_comment theoraComment;
    th_comment_init(&theoraComment);
    ogg_packet packet;
    if (recipe.includeVideo)
    {
        if (th_encode_flushheader(theora.context, &theoraComment, &packet) <= 0)
        {
            th_comment_clear(&theoraComment);
            error = "the Theora encoder made no headers";
            return false;
        }
        ogg_stream_packetin(&theora.stream, &packet);
        writer.Flush(theora.stream);
    }
    if (hasAudio)
    {
        ogg_packet identification, comment, codebooks;
        vorbis_analysis_headerout(&vorbis.dsp, &vorbis.comment, &identification, &comment, &codebooks);
        ogg_stream_packetin(&vorbis.stream, &identification);
        writer.Flush(vorbis.stream);
        // These two wait in the stream until the remaining Theora headers are out; the flush after
        // them makes the sound data begin on a new page.
        ogg_stream_packetin(&vorbis.stream, &comment);
        ogg_stream_packetin(&vorbis.stream, &codebooks);
    }
    if (recipe.includeVideo)
    {
        while (th_encode_flushheader(theora.context, &theoraComment, &packet) > 0)
            ogg_stream_packetin(&theora.stream, &packet);
        writer.Flush(theora.stream);
    }
    th_comment_clear(&theoraComment);
    if (hasAudio)
        writer.Flush(vorbis.stream);

    for (int frame = 0; frame < recipe.frameCount; ++frame)
    {
        const bool last = frame == recipe.frameCount - 1;
        if (hasAudio)
        {
            // Counted from the start of the track so that rounding does not add up: at 22050 Hz
            // and 30000/1001 frames per second, the first ends are 735 and 1471, so the frames get
            // 735 and 736 samples.
            const long long endSample = static_cast<long long>(frame + 1) * recipe.audioRate * recipe.fpsDenominator /
                                        recipe.fpsNumerator;
            EncodeAudioUntil(recipe, vorbis, endSample, last);
            writer.Flush(vorbis.stream);
        }
        if (recipe.includeVideo)
        {
            if (!EncodeFrame(recipe, frame, theora, error))
                return false;
            writer.Flush(theora.stream);
        }
    }
    return true;
}

// Encodes in memory first, so a refused recipe leaves an existing file untouched.
bool WriteVideoFile(const VideoRecipe& recipe, const std::string& path, std::string& error)
{
    std::vector<unsigned char> bytes;
    if (!EncodeVideo(recipe, bytes, error))
        return false;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
    {
        error = "cannot write " + path;
        return false;
    }
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closes even after a short write, and checks the result because buffered bytes may be written
    // only now.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace videogen
