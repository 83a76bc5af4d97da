/*
 * Checks how Ogg Vorbis data held in memory becomes PCM, from the read, seek and tell callbacks up
 * to whole decodes with and without looping. MemoryDecoder opens libvorbisfile on a string of
 * encoded tone, DecodeAll collects the sound of such a decoder, and that reference is compared
 * with looped or damaged decodes. The error test gives libvorbisfile a source whose reads fail
 * after the headers. Decodes that might not finish run through ReturnsWithin, which ends the
 * program when the time is up.
 */
#include "services/sound/SoundTestSupport.h"

#include "OggMemoryStream.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <future>

namespace
{
using QEL::DecodePcm;
using QEL::OggMemoryStream;

// A decoder over bytes in memory, closed at the end of the test.
struct MemoryDecoder
{
    explicit MemoryDecoder(std::string bytes) : data(std::move(bytes))
    {
        // The decoder keeps the address of memory, and memory points into data, so a MemoryDecoder
        // must stay where it was built: a copy or a move would leave the decoder with the old
        // addresses.
        memory = OggMemoryStream{data.data(), static_cast<int64_t>(data.size()), 0};
        opened = ov_open_callbacks(&memory, &file, nullptr, 0, QEL::OggMemoryCallbacks()) == 0;
    }
    ~MemoryDecoder()
    {
        if (opened)
            ov_clear(&file);
    }
    std::string data;
    OggMemoryStream memory;
    OggVorbis_File file{};
    bool opened = false;
};

std::string DecodeAll(OggVorbis_File& file)
{
    // 4194304 bytes hold about 47 seconds of 16-bit mono at 44100 Hz, far more than the two
    // seconds of the longest tone here; resize then cuts the string to what was decoded.
    std::string pcm(1 << 22, '\0');
    const QEL::PcmDecodeResult result = DecodePcm(file, pcm.data(), pcm.size(), false);
    pcm.resize(result.bytes);
    return pcm;
}

// A call that does not return in time would hang the whole program: it is reported and the program ends.
template <typename Call>
bool ReturnsWithin(double seconds, Call call)
{
    // The promise is shared with the detached thread, which may still be inside set_value when
    // this function has returned.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, call] {
        call();
        done->set_value();
    }).detach();
    if (finished.wait_for(std::chrono::duration<double>(seconds)) == std::future_status::ready)
        return true;
    std::fprintf(stderr, "the call did not return within %.1f s\n", seconds);
    // Returning false would let the test destroy the buffers that the stuck call still writes to;
    // _Exit ends the process without running destructors.
    std::_Exit(1);
}

TEST(OggMemoryStream, SeeksFromEachOriginAndClampsTargetsOutsideTheData)
{
    const char bytes[10] = {};
    struct Case
    {
        int64_t start;
        int64_t offset;
        int whence;
        int result;
        int64_t position;
    };
    // Targets outside the data fail, yet still move the position to the nearer end: 5 + 6 = 11
    // becomes 10, and 10 - 11 = -1 becomes 0. An unknown origin leaves it at 5.
    const Case cases[] = {
        {5, 3, SEEK_SET, 0, 3},  {5, 2, SEEK_CUR, 0, 7},   {5, -2, SEEK_END, 0, 8},  {5, 0, SEEK_END, 0, 10},
        {5, -1, SEEK_SET, -1, 0}, {5, 6, SEEK_CUR, -1, 10}, {5, 1, SEEK_END, -1, 10}, {5, -11, SEEK_END, -1, 0},
        {5, 0, 99, -1, 5},
    };
    for (const Case& c : cases)
    {
        OggMemoryStream stream{bytes, 10, c.start};
        EXPECT_EQ(QEL::OggMemorySeek(&stream, c.offset, c.whence), c.result) << c.offset << " " << c.whence;
        EXPECT_EQ(stream.position, c.position) << c.offset << " " << c.whence;
        EXPECT_EQ(QEL::OggMemoryTell(&stream), c.position);
    }
}

TEST(OggMemoryStream, ReadCopiesAtMostTheBytesLeftAndAClearEndLeavesNoError)
{
    const std::string bytes = "abcdefgh";
    OggMemoryStream stream{bytes.data(), 8, 5};
    char out[16] = {};
    EXPECT_EQ(QEL::OggMemoryRead(out, 1, 16, &stream), 3u);
    EXPECT_EQ(std::string(out, 3), "fgh");
    // libvorbisfile takes a read of 0 bytes with errno set as an error, so the read at the end
    // must clear a stale value.
    errno = EIO;
    EXPECT_EQ(QEL::OggMemoryRead(out, 1, 16, &stream), 0u);
    EXPECT_EQ(errno, 0);
}

TEST(OggDecoding, LoopedDecodingJoinsTheEndOfTheStreamToItsStart)
{
    MemoryDecoder reference(qeltest::ToneOgg(0.3));
    ASSERT_TRUE(reference.opened);
    const std::string once = DecodeAll(reference.file);
    ASSERT_GT(once.size(), 20000u);

    MemoryDecoder looped(reference.data);
    // Buffers of a size that no tone length divides, so loop points fall inside buffers.
    std::string joined;
    // 0.3 s is about 26460 bytes, so the first join falls in the third buffer, which covers bytes
    // 24692 to 37037. The size is even and never splits a 16-bit sample.
    std::vector<char> buffer(12346);
    while (joined.size() < once.size() * 3)
    {
        const QEL::PcmDecodeResult result = DecodePcm(looped.file, buffer.data(), buffer.size(), true);
        ASSERT_EQ(result.bytes, buffer.size());
        ASSERT_FALSE(result.ended || result.failed);
        joined.append(buffer.data(), result.bytes);
    }
    EXPECT_TRUE(joined.compare(0, once.size(), once) == 0);
    EXPECT_TRUE(joined.compare(once.size(), once.size(), once) == 0);
    EXPECT_TRUE(joined.compare(once.size() * 2, once.size(), once) == 0);
}

TEST(OggDecoding, DecodingWithoutLoopStopsAtTheEndWithWhatWasLeft)
{
    MemoryDecoder decoder(qeltest::ToneOgg(0.2));
    std::vector<char> buffer(1 << 20);
    const QEL::PcmDecodeResult first = DecodePcm(decoder.file, buffer.data(), buffer.size(), false);
    EXPECT_TRUE(first.ended);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(first.bytes, static_cast<size_t>(ov_pcm_total(&decoder.file, -1)) * 2);
    const QEL::PcmDecodeResult after = DecodePcm(decoder.file, buffer.data(), buffer.size(), true);
    EXPECT_TRUE(after.bytes > 0) << "a looped read at the end starts again from the beginning";
}

// A source that gives the headers and then fails every read, as a broken disk would.
struct FailingSource
{
    std::string bytes;
    size_t headerBytes = 0;
    size_t position = 0;
};

size_t FailingRead(void* destination, size_t size, size_t count, void* source)
{
    auto& failing = *static_cast<FailingSource*>(source);
    if (failing.position >= failing.headerBytes)
    {
        // errno is what tells this failure from a plain end of the data.
        errno = EIO;
        return 0;
    }
    const size_t bytes = std::min(size * count, failing.headerBytes - failing.position);
    std::memcpy(destination, failing.bytes.data() + failing.position, bytes);
    failing.position += bytes;
    return bytes / size;
}

TEST(OggDecoding, ADecoderThatKeepsFailingEndsTheDecodingInsteadOfRetryingForEver)
{
    std::vector<char> buffer(128000);
    QEL::PcmDecodeResult result;
    // A decoder that is not open answers every read with an error.
    OggVorbis_File closed{};
    for (bool loop : {false, true})
    {
        EXPECT_TRUE(ReturnsWithin(5.0, [&] { result = DecodePcm(closed, buffer.data(), buffer.size(), loop); }));
        EXPECT_TRUE(result.failed);
        EXPECT_EQ(result.bytes, 0u);
    }

    FailingSource source;
    source.bytes = qeltest::ToneOgg(1.0);
    // The identification header has the first page, the comment and setup headers the second; audio follows.
    size_t page = 0;
    for (int found = 0; found < 2; ++found)
        page = source.bytes.find("OggS", page + 1);
    ASSERT_NE(page, std::string::npos);
    source.headerBytes = page;
    // Without seek and tell callbacks the source cannot be rewound, and opening reads only the
    // headers.
    ov_callbacks callbacks{FailingRead, nullptr, nullptr, nullptr};
    OggVorbis_File file{};
    ASSERT_EQ(ov_open_callbacks(&source, &file, nullptr, 0, callbacks), 0);
    for (bool loop : {false, true})
    {
        EXPECT_TRUE(ReturnsWithin(5.0, [&] { result = DecodePcm(file, buffer.data(), buffer.size(), loop); }));
        EXPECT_TRUE(result.ended || result.failed);
        EXPECT_EQ(result.bytes, 0u);
    }
    ov_clear(&file);
}

TEST(OggDecoding, AHoleInTheStreamIsSkippedAndDecodingGoesOn)
{
    const std::string whole = qeltest::EncodeOgg(qeltest::Tone(2.0, 44100), 1, 44100, true);
    std::vector<size_t> pages;
    for (size_t at = whole.find("OggS"); at != std::string::npos; at = whole.find("OggS", at + 1))
        pages.push_back(at);
    // Seven pages at least put the cut at index 3 or later, past the two header pages, with a page
    // after it to join on.
    ASSERT_GT(pages.size(), 6u);
    // Cut one audio page out of the middle: the page numbers then jump.
    const size_t cut = pages.size() / 2;
    const std::string holed = whole.substr(0, pages[cut]) + whole.substr(pages[cut + 1]);
    MemoryDecoder reference(whole);
    MemoryDecoder damaged(holed);
    ASSERT_TRUE(damaged.opened);
    const std::string all = DecodeAll(reference.file);
    std::string got;
    EXPECT_TRUE(ReturnsWithin(5.0, [&] { got = DecodeAll(damaged.file); }));
    // A decoder that gave up at the hole would return about half; 10000 bytes more is some 0.11 s
    // of mono.
    EXPECT_GT(got.size(), all.size() / 2 + 10000) << "samples after the hole were decoded";
    EXPECT_LT(got.size(), all.size());
}
} // namespace
