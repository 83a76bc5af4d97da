/*
 * Splits an Ogg byte source into pages, sorts the pages into a Theora and a Vorbis stream, and
 * decodes their packets into pictures and float samples. Open has to succeed first: it reads the
 * headers, creates the decoders, scans the source to the end and then rewinds. After that
 * DecodeNextFrame takes video packets and, whenever none is ready, has FeedNextPage fetch one more
 * page, which may also yield sound. All reading shares the position of the one source, so whatever
 * moves it must be followed by a Rewind before decoding goes on.
 */
#include "video/OggTheoraDecoder.h"

#include <algorithm>

namespace platform::video
{
namespace
{
constexpr int ReadChunkSize = 16384;
// Theora and Vorbis each start with three header packets; after a rewind they come round again and are skipped.
constexpr ogg_int64_t HeaderPacketCount = 3;
} // namespace

// These structures are set up here so that the destructor can clear them even if Open was never
// called or failed early. The stream and Vorbis decoding states come later and have flags of their
// own.
OggTheoraDecoder::OggTheoraDecoder()
{
    ogg_sync_init(&m_Sync);
    th_info_init(&m_Info);
    th_comment_init(&m_Comment);
    vorbis_info_init(&m_VorbisInfo);
    vorbis_comment_init(&m_VorbisComment);
}

OggTheoraDecoder::~OggTheoraDecoder()
{
    if (m_Decoder)
        th_decode_free(m_Decoder);
    // Accepts null, which is what m_Setup still is when no Theora header was read.
    th_setup_free(m_Setup);
    if (m_HasTheora)
        ogg_stream_clear(&m_TheoraStream);
    // The block and the DSP state go before m_VorbisInfo, because the DSP state refers to it.
    if (m_VorbisDecoding)
    {
        vorbis_block_clear(&m_VorbisBlock);
        vorbis_dsp_clear(&m_VorbisDsp);
    }
    if (m_HasVorbis)
        ogg_stream_clear(&m_VorbisStream);
    vorbis_comment_clear(&m_VorbisComment);
    vorbis_info_clear(&m_VorbisInfo);
    th_comment_clear(&m_Comment);
    th_info_clear(&m_Info);
    ogg_sync_clear(&m_Sync);
}

// Moves up to ReadChunkSize bytes from the source into the sync buffer. The end of the source and
// a failed read look the same to the caller.
bool OggTheoraDecoder::ReadChunk(ogg_sync_state& sync)
{
    char* buffer = ogg_sync_buffer(&sync, ReadChunkSize);
    if (buffer == nullptr)
        return false;
    const int count = m_Source->Read(buffer, ReadChunkSize);
    if (count <= 0)
        return false;
    ogg_sync_wrote(&sync, count);
    return true;
}

// Reads chunks until a whole page is available; false once the source runs out. The page points
// into the sync buffer, so it must be used before the next call on the same sync state.
// skippedBytes is only ever set here, so the caller has to start it at false.
bool OggTheoraDecoder::NextPage(ogg_sync_state& sync, ogg_page& page, bool& skippedBytes)
{
    for (;;)
    {
        const int result = ogg_sync_pageout(&sync, &page);
        if (result == 1)
            return true;
        // A negative result means bytes were passed over to find the next page start; the search
        // goes on, but the loss is reported.
        if (result < 0)
        {
            skippedBytes = true;
            continue;
        }
        if (!ReadChunk(sync))
            return false;
    }
}

bool OggTheoraDecoder::Open(TheoraDataSource& source, std::string& error)
{
    // Only the pointer is kept, so the source must outlive all decoding.
    m_Source = &source;
    m_Source->Seek(0);
    if (!ReadHeaders(error))
        return false;
    m_Decoder = th_decode_alloc(&m_Info, m_Setup);
    if (m_Decoder == nullptr)
    {
        error = "the Theora headers are damaged";
        return false;
    }
    if (m_HasVorbis)
    {
        if (vorbis_synthesis_init(&m_VorbisDsp, &m_VorbisInfo) != 0)
        {
            error = "the Vorbis headers are damaged";
            return false;
        }
        vorbis_block_init(&m_VorbisDsp, &m_VorbisBlock);
        m_VorbisDecoding = true;
    }
    if (!ScanWholeStream(error))
        return false;
    // The headers and the scan have used up the source, so decoding has to start again from the
    // first byte.
    Rewind();
    return true;
}

// A stream's first page: the first Theora and the first Vorbis stream are taken, with their first header.
void OggTheoraDecoder::ProbeStartPage(ogg_page& page, int& theoraHeaders, int& vorbisHeaders)
{
    ogg_stream_state probe;
    ogg_stream_init(&probe, ogg_page_serialno(&page));
    ogg_stream_pagein(&probe, &page);
    ogg_packet packet;
    if (ogg_stream_packetout(&probe, &packet) == 1)
    {
        if (!m_HasTheora && th_decode_headerin(&m_Info, &m_Comment, &m_Setup, &packet) > 0)
        {
            // The plain struct copy hands the probe's buffers to the member, so this path returns
            // without clearing the probe; clearing it would free memory the member now uses.
            m_TheoraStream = probe;
            m_HasTheora = true;
            theoraHeaders = 1;
            return;
        }
        if (!m_HasVorbis && vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) == 0)
        {
            m_VorbisStream = probe;
            m_HasVorbis = true;
            vorbisHeaders = 1;
            return;
        }
    }
    // Reached for streams of other kinds and for further Theora or Vorbis streams; their later
    // pages match neither serial number and are ignored.
    ogg_stream_clear(&probe);
}

// The headers after the first of each taken stream; false, with the error, when one is damaged.
bool OggTheoraDecoder::ReadLaterHeaders(ogg_page& page, int& theoraHeaders, int& vorbisHeaders, std::string& error)
{
    if (ogg_page_serialno(&page) == m_TheoraStream.serialno)
        ogg_stream_pagein(&m_TheoraStream, &page);
    else if (m_HasVorbis && ogg_page_serialno(&page) == m_VorbisStream.serialno)
        ogg_stream_pagein(&m_VorbisStream, &page);
    ogg_packet packet;
    // Stops at the third header, so that data packets sharing a page with it are not taken for
    // headers.
    while (theoraHeaders < HeaderPacketCount && ogg_stream_packetout(&m_TheoraStream, &packet) == 1)
    {
        if (th_decode_headerin(&m_Info, &m_Comment, &m_Setup, &packet) <= 0)
        {
            error = "the Theora headers are damaged";
            return false;
        }
        ++theoraHeaders;
    }
    while (m_HasVorbis && vorbisHeaders < HeaderPacketCount && ogg_stream_packetout(&m_VorbisStream, &packet) == 1)
    {
        if (vorbis_synthesis_headerin(&m_VorbisInfo, &m_VorbisComment, &packet) != 0)
        {
            error = "the Vorbis headers are damaged";
            return false;
        }
        ++vorbisHeaders;
    }
    return true;
}

bool OggTheoraDecoder::ReadHeaders(std::string& error)
{
    int theoraHeaders = 0;
    int vorbisHeaders = 0;
    bool skippedBytes = false;
    bool sawPage = false;
    ogg_page page;
    for (;;)
    {
        // Skipped bytes are fatal even if a page was found after them, so junk before or between
        // the header pages is refused.
        if (!NextPage(m_Sync, page, skippedBytes) || skippedBytes)
        {
            if (skippedBytes || !sawPage)
                error = "not an Ogg stream";
            else if (!m_HasTheora)
                error = "no Theora video track";
            else
                error = "the headers are incomplete";
            return false;
        }
        sawPage = true;
        // Ogg puts the start pages of all streams ahead of any other page, so the first page
        // without the mark settles which tracks exist.
        if (ogg_page_bos(&page))
        {
            ProbeStartPage(page, theoraHeaders, vorbisHeaders);
            continue;
        }
        if (!m_HasTheora)
        {
            error = "no Theora video track";
            return false;
        }
        if (!ReadLaterHeaders(page, theoraHeaders, vorbisHeaders, error))
            return false;
        if (theoraHeaders == HeaderPacketCount && (!m_HasVorbis || vorbisHeaders == HeaderPacketCount))
            break;
    }
    // The getters pass these values on as they are, so a picture without area or a frame rate with
    // a zero in it is refused here.
    if (m_Info.pic_width == 0 || m_Info.pic_height == 0 || m_Info.fps_numerator == 0 || m_Info.fps_denominator == 0)
    {
        error = "the Theora headers are damaged";
        return false;
    }
    return true;
}

// Every page must be whole and in order, and the video track must reach its end mark: a file cut short or
// damaged anywhere is refused here rather than breaking off while it plays.
bool OggTheoraDecoder::ScanWholeStream(std::string& error)
{
    // A separate sync state keeps the scan's pages out of m_Sync; only the source position is
    // shared.
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    m_Source->Seek(0);
    bool skippedBytes = false;
    bool videoEnded = false;
    ogg_int64_t lastGranule = -1;
    ogg_page page;
    while (NextPage(sync, page, skippedBytes))
    {
        // Pages of other streams still count for the damage check, since NextPage has already read
        // them.
        if (ogg_page_serialno(&page) != m_TheoraStream.serialno)
            continue;
        // A granule position of -1 marks a page on which no packet ends, so the last real one is
        // kept.
        if (ogg_page_granulepos(&page) >= 0)
            lastGranule = ogg_page_granulepos(&page);
        if (ogg_page_eos(&page))
            videoEnded = true;
    }
    // Bytes left in the buffer never made up a whole page, as when the file stops in the middle of
    // its last one.
    const bool leftover = sync.fill > sync.returned;
    ogg_sync_clear(&sync);
    // Damage is tested first because a lost page can also take the end mark with it.
    if (skippedBytes)
        error = "the stream has damaged pages";
    else if (leftover || !videoEnded)
        error = "the stream is truncated";
    else if (lastGranule < 0 || th_granule_frame(m_Decoder, lastGranule) < 0)
        error = "the video track has no frames";
    else
    {
        // Frame indices start at 0, so a last index of 299 means 300 frames.
        m_FrameCount = th_granule_frame(m_Decoder, lastGranule) + 1;
        return true;
    }
    return false;
}

// Needs a successful Open, as it restarts decoders created there. Resetting the streams also sets
// their packet numbers back to 0, which lets the packetno tests recognise the repeated headers.
void OggTheoraDecoder::Rewind()
{
    m_Source->Seek(0);
    ogg_sync_reset(&m_Sync);
    ogg_stream_reset(&m_TheoraStream);
    if (m_HasVorbis)
    {
        ogg_stream_reset(&m_VorbisStream);
        vorbis_synthesis_restart(&m_VorbisDsp);
    }
    th_decode_free(m_Decoder);
    // A new decoder drops the old reference frames. This is why m_Setup is kept until the
    // destructor. Picture pointers handed out earlier end with the old decoder.
    m_Decoder = th_decode_alloc(&m_Info, m_Setup);
    m_NextFrameNumber = 0;
}

// Takes one page and passes it to its stream; false only when no page is left. True does not
// promise a packet, so callers loop. Vorbis pages read without decodeAudio are dropped, and their
// sound can only be had again after a Rewind.
bool OggTheoraDecoder::FeedNextPage(bool decodeAudio, std::vector<float>& audio)
{
    ogg_page page;
    bool skippedBytes = false;
    if (!NextPage(m_Sync, page, skippedBytes))
        return false;
    if (ogg_page_serialno(&page) == m_TheoraStream.serialno)
        ogg_stream_pagein(&m_TheoraStream, &page);
    else if (decodeAudio && m_HasVorbis && ogg_page_serialno(&page) == m_VorbisStream.serialno)
    {
        ogg_stream_pagein(&m_VorbisStream, &page);
        DrainAudio(audio);
    }
    return true;
}

// Video pages met on the way are queued in their stream but not decoded.
void OggTheoraDecoder::DecodeRemainingAudio(std::vector<float>& audio)
{
    while (FeedNextPage(true, audio))
    {
    }
}

void OggTheoraDecoder::DrainAudio(std::vector<float>& audio)
{
    ogg_packet packet;
    while (ogg_stream_packetout(&m_VorbisStream, &packet) == 1)
    {
        if (packet.packetno < HeaderPacketCount)
            continue;
        // A packet that fails to decode adds nothing, and the loop carries on with the next one.
        if (vorbis_synthesis(&m_VorbisBlock, &packet) == 0)
            vorbis_synthesis_blockin(&m_VorbisDsp, &m_VorbisBlock);
        float** pcm = nullptr;
        int frames = 0;
        // Samples can come out in several portions. Each must be acknowledged with
        // vorbis_synthesis_read, or the same ones would be returned again without end.
        while ((frames = vorbis_synthesis_pcmout(&m_VorbisDsp, &pcm)) > 0)
        {
            const int channels = m_VorbisInfo.channels;
            const std::size_t start = audio.size();
            // frames counts samples per channel: 1024 stereo frames add 2048 floats, ordered left,
            // right, left, right. The write pointer is taken after the resize because that may
            // move the data.
            audio.resize(start + static_cast<std::size_t>(frames) * channels);
            float* out = audio.data() + start;
            for (int i = 0; i < frames; ++i)
                for (int c = 0; c < channels; ++c)
                    *out++ = pcm[c][i];
            vorbis_synthesis_read(&m_VorbisDsp, frames);
        }
    }
}

bool OggTheoraDecoder::DecodeNextFrame(YuvPicture& picture, std::int64_t& frameNumber, bool decodeAudio,
                                       std::vector<float>& audio)
{
    for (;;)
    {
        ogg_packet packet;
        const int available = ogg_stream_packetout(&m_TheoraStream, &packet);
        if (available == 1)
        {
            if (packet.packetno < HeaderPacketCount)
                continue;
            ogg_int64_t granule = -1;
            const int result = th_decode_packetin(m_Decoder, &packet, &granule);
            // TH_DUPFRAME repeats the previous picture and still counts as a frame; packets that
            // fail are passed over.
            if (result != 0 && result != TH_DUPFRAME)
                continue;
            // Without a granule position the number follows on from the last frame, so 42 comes
            // after 41.
            frameNumber = granule >= 0 ? th_granule_frame(m_Decoder, granule) : m_NextFrameNumber;
            m_NextFrameNumber = frameNumber + 1;
            th_ycbcr_buffer buffer;
            th_decode_ycbcr_out(m_Decoder, buffer);
            // Bit 0 of the pixel format means full chroma width and bit 1 full chroma height:
            // 4:2:0 (0) gives shifts 1 and 1, 4:2:2 (2) gives 1 and 0, 4:4:4 (3) gives 0 and 0.
            const int shiftX = (m_Info.pixel_fmt & 1) ? 0 : 1;
            const int shiftY = (m_Info.pixel_fmt & 2) ? 0 : 1;
            const int left = static_cast<int>(m_Info.pic_x);
            const int top = static_cast<int>(m_Info.pic_y);
            for (int plane = 0; plane < 3; ++plane)
            {
                const int x = plane == 0 ? left : left >> shiftX;
                const int y = plane == 0 ? top : top >> shiftY;
                // The buffer holds the whole coded frame, so each plane starts at the visible
                // picture's offset. With 4:2:0 and an offset of 8, 4 the chroma planes start at 4,
                // 2. Nothing is copied: the pointers lead into the decoder's memory.
                picture.planes[plane] = buffer[plane].data + y * buffer[plane].stride + x;
                picture.strides[plane] = buffer[plane].stride;
            }
            picture.chromaShiftX = shiftX;
            picture.chromaShiftY = shiftY;
            picture.width = static_cast<int>(m_Info.pic_width);
            picture.height = static_cast<int>(m_Info.pic_height);
            return true;
        }
        if (!FeedNextPage(decodeAudio, audio))
            return false;
    }
}

int OggTheoraDecoder::GetPictureWidth() const { return static_cast<int>(m_Info.pic_width); }

int OggTheoraDecoder::GetPictureHeight() const { return static_cast<int>(m_Info.pic_height); }

// The rate is a fraction: 30000 over 1001 is about 29.97 frames per second.
int OggTheoraDecoder::GetFpsNumerator() const { return static_cast<int>(m_Info.fps_numerator); }

int OggTheoraDecoder::GetFpsDenominator() const { return static_cast<int>(m_Info.fps_denominator); }

// Stays 0 until the scan in Open has succeeded.
std::int64_t OggTheoraDecoder::GetFrameCount() const { return m_FrameCount; }

bool OggTheoraDecoder::HasAudio() const { return m_HasVorbis; }

int OggTheoraDecoder::GetAudioChannels() const { return m_HasVorbis ? m_VorbisInfo.channels : 0; }

int OggTheoraDecoder::GetAudioRate() const { return m_HasVorbis ? static_cast<int>(m_VorbisInfo.rate) : 0; }
} // namespace platform::video
