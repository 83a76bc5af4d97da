// Videos whose sound track header names a rate or channel count no sound output plays: the track is refused
// with a console line, nothing is sized from its numbers, and the pictures play to their end on the clip's own
// clock, silent.
#include "VideoAudioTestSupport.h"

#include "support/ConsoleCapture.h"

#include <ogg/ogg.h>

#include <cstring>
#include <string>

using QEL::OpenAL_AudioInterface;
using namespace videoaudiotest;

namespace
{
// The bytes with the Vorbis identification header's channel count and rate replaced; its page's checksum is
// set again so that the file stays a whole Ogg stream.
std::vector<unsigned char> WithSoundHeader(const std::vector<unsigned char>& bytes, int channels, uint32_t rate)
{
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));
    std::vector<unsigned char> out;
    ogg_page page;
    bool patched = false;
    while (ogg_sync_pageout(&sync, &page) == 1)
    {
        // The identification packet is alone on its stream's first page: type 1, "vorbis", a version of four
        // bytes, the channel count, then the rate in little-endian order.
        if (ogg_page_bos(&page) && page.body_len >= 16 && std::memcmp(page.body, "\x01vorbis", 7) == 0)
        {
            page.body[11] = static_cast<unsigned char>(channels);
            for (int i = 0; i < 4; ++i)
                page.body[12 + i] = static_cast<unsigned char>(rate >> (8 * i));
            ogg_page_checksum_set(&page);
            patched = true;
        }
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_sync_clear(&sync);
    EXPECT_TRUE(patched) << "the video has a Vorbis track";
    return out;
}

struct HeaderCase
{
    const char* name;
    int encodedChannels; // of the generated track whose header is then changed
    int channels;
    uint32_t rate;
    // The Vorbis library itself refuses these headers: the track is then no sound track at all.
    bool refusedByTheDecoder;
};

class DamagedSoundHeader : public testing::TestWithParam<HeaderCase>
{
};

TEST_P(DamagedSoundHeader, IsRefusedAndThePicturesPlaySilentToTheirEnd)
{
    const HeaderCase& c = GetParam();
    const std::vector<unsigned char> video =
        WithSoundHeader(videotest::MakeVideo(ToneVideo(6, c.encodedChannels, 22050)), c.channels, c.rate);
    VideoSoundFixture fixture;
    qeltest::ConsoleCapture console;
    platform::video::TheoraVideoClip* clip = fixture.Open(video);
    const std::vector<std::string> lines = console.Lines();
    ASSERT_NE(clip, nullptr) << "a damaged sound track leaves the video playable";
    EXPECT_EQ(clip->GetAudioInterface(), nullptr) << "no output was made for the track";
    if (c.refusedByTheDecoder)
    {
        EXPECT_FALSE(clip->HasAudio());
        EXPECT_TRUE(lines.empty());
    }
    else
    {
        EXPECT_TRUE(clip->HasAudio());
        EXPECT_EQ(lines, std::vector<std::string>{"ERROR: Video sound of " + std::to_string(c.channels) +
                                                  " channels at " + std::to_string(int(c.rate)) +
                                                  " Hz is not played (1 to 2 channels, 8000 to 192000 Hz): the "
                                                  "video plays silent"});
    }

    // The clip's own clock, stepped by whole frames once the worker has filled the queue: every picture comes out,
    // in order, and the clip ends.
    std::vector<int> shown;
    for (int step = 0; step < 60 && !clip->IsDone(); ++step)
    {
        clip->WaitForCache(1.0f, 5.0f);
        clip->DecodedAudioCheck();
        if (platform::video::TheoraVideoFrame* frame = clip->GetNextFrame())
        {
            shown.push_back(videotest::MarkerFrameNumber(*frame, clip->GetOutputMode()));
            clip->PopFrame();
        }
        clip->Update(1.0f / 30.0f);
    }
    EXPECT_TRUE(clip->IsDone());
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5}));
    std::size_t free = 0;
    while (fixture.sounds.GetFreeSource() != nullptr)
        ++free;
    EXPECT_EQ(free, fixture.sounds.GetSourceCount()) << "the refused track borrowed no source";
}

INSTANTIATE_TEST_SUITE_P(
    Headers, DamagedSoundHeader,
    testing::Values(HeaderCase{"RateZero", 2, 2, 0, true}, HeaderCase{"RateOne", 2, 2, 1, false},
                    HeaderCase{"RateFiveHundredMillion", 2, 2, 500000000, false},
                    HeaderCase{"RateLargestInt", 2, 2, 2147483647u, false},
                    HeaderCase{"RateJustBelowTheRange", 1, 1, 7999, false},
                    HeaderCase{"RateJustAboveTheRange", 1, 1, 192001, false},
                    HeaderCase{"ChannelsZero", 1, 0, 22050, true},
                    // A mono track's setup reads no channel numbers, so the library takes nine.
                    HeaderCase{"ChannelsNine", 1, 9, 22050, false}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return std::string(info.param.name); });

// The limits themselves are played.
TEST(SoundHeaderRange, TheLowestAndHighestRatesAreTaken)
{
    for (const auto& [channels, rate] : {std::pair{1, 8000}, std::pair{2, 192000}})
    {
        const std::vector<unsigned char> video =
            WithSoundHeader(videotest::MakeVideo(ToneVideo(3, channels, 22050)), channels, uint32_t(rate));
        VideoSoundFixture fixture;
        qeltest::ConsoleCapture console;
        platform::video::TheoraVideoClip* clip = fixture.Open(video);
        ASSERT_NE(clip, nullptr);
        EXPECT_TRUE(console.Lines().empty());
        auto* output = dynamic_cast<OpenAL_AudioInterface*>(clip->GetAudioInterface());
        ASSERT_NE(output, nullptr) << rate;
        EXPECT_EQ(output->GetFrequency(), rate);
        EXPECT_NE(output->GetSource(), 0u);
        fixture.Close();
    }
}
} // namespace
