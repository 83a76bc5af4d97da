/*
 * Encodes whole channel buffers into one Ogg Vorbis file. Samples go in chunks to the analysis
 * stage, finished blocks become packets, and packets gather in the stream until a page is full and
 * written to disk. The three header packets go first, and a zero-length chunk ends the audio so
 * that the last blocks come out. A failed write stops the loop, but the encoder and the file are
 * still closed.
 */
#include "OggWriter.h"

#include <algorithm>
#include <cstdio>
#include <vorbis/vorbisenc.h>

namespace soundgen
{
namespace
{
// Hashes only the file name, so the target directory does not change the bytes. Without a slash,
// npos + 1 wraps to 0 and the whole path is used. The mask keeps the value non-negative as an int.
int SerialFor(const std::string& path)
{
    std::uint32_t hash = 2166136261u; // FNV-1a
    for (unsigned char c : path.substr(path.find_last_of('/') + 1))
        hash = (hash ^ c) * 16777619u;
    return static_cast<int>(hash & 0x7FFFFFFF);
}

bool WritePages(ogg_stream_state& stream, FILE* file, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
    {
        if (std::fwrite(page.header, 1, page.header_len, file) != static_cast<size_t>(page.header_len) ||
            std::fwrite(page.body, 1, page.body_len, file) != static_cast<size_t>(page.body_len))
            return false;
    }
    return true;
}

// The encoder's state for one file, cleared in reverse order of its making.
struct Encoder
{
    // dsp keeps a pointer to info, and block one to dsp, so an Encoder must stay in place once
    // started.
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
};

// Needs info already set up by vorbis_encode_init_vbr, because the analysis state is built from
// it.
void StartEncoder(Encoder& encoder, const std::string& path)
{
    vorbis_comment_init(&encoder.comment);
    vorbis_comment_add_tag(&encoder.comment, "ENCODER", "soundgen");
    vorbis_analysis_init(&encoder.dsp, &encoder.info);
    vorbis_block_init(&encoder.dsp, &encoder.block);
    ogg_stream_init(&encoder.stream, SerialFor(path));
}

void ClearEncoder(Encoder& encoder)
{
    ogg_stream_clear(&encoder.stream);
    vorbis_block_clear(&encoder.block);
    vorbis_dsp_clear(&encoder.dsp);
    vorbis_comment_clear(&encoder.comment);
    vorbis_info_clear(&encoder.info);
}

bool WriteHeaders(Encoder& encoder, FILE* file)
{
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&encoder.dsp, &encoder.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&encoder.stream, &header);
    ogg_stream_packetin(&encoder.stream, &commentHeader);
    ogg_stream_packetin(&encoder.stream, &codeHeader);
    // The flush makes the audio start on a fresh page, as the Vorbis format requires.
    return WritePages(encoder.stream, file, true);
}

// Hands the encoder the next chunk of every channel, or the end of the stream once none is left; true at the end.
bool FeedChunk(Encoder& encoder, const std::vector<const Samples*>& channels, size_t& offset)
{
    const size_t chunk = 4096;
    // For 10000 samples the counts are 4096, 4096, 1808 and then 0. The first channel sets the
    // length for the rest.
    const size_t count = std::min(chunk, channels.front()->size() - offset);
    if (count == 0)
    {
        vorbis_analysis_wrote(&encoder.dsp, 0); // end of stream: the encoder flushes its last blocks
        return true;
    }
    float** buffer = vorbis_analysis_buffer(&encoder.dsp, static_cast<int>(count));
    for (size_t c = 0; c < channels.size(); ++c)
        std::copy_n(channels[c]->data() + offset, count, buffer[c]);
    vorbis_analysis_wrote(&encoder.dsp, static_cast<int>(count));
    offset += count;
    return false;
}

// Writes the pages of every block the encoder has ready.
bool WriteReadyBlocks(Encoder& encoder, FILE* file)
{
    bool ok = true;
    while (ok && vorbis_analysis_blockout(&encoder.dsp, &encoder.block) == 1)
    {
        vorbis_analysis(&encoder.block, nullptr);
        vorbis_bitrate_addblock(&encoder.block);
        ogg_packet packet;
        while (ok && vorbis_bitrate_flushpacket(&encoder.dsp, &packet))
        {
            ogg_stream_packetin(&encoder.stream, &packet);
            ok = WritePages(encoder.stream, file, false);
        }
    }
    return ok;
}
} // namespace

bool WriteOggVorbis(const std::string& path, const std::vector<const Samples*>& channels, float quality,
                    std::string& error)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
    {
        error = "cannot write " + path;
        return false;
    }
    Encoder encoder;
    vorbis_info_init(&encoder.info);
    if (vorbis_encode_init_vbr(&encoder.info, static_cast<long>(channels.size()), kSampleRate, quality) != 0)
    {
        // Only info is set up at this point, so ClearEncoder must not run.
        vorbis_info_clear(&encoder.info);
        std::fclose(file);
        error = "the encoder refused the settings";
        return false;
    }
    StartEncoder(encoder, path);
    bool ok = WriteHeaders(encoder, file);
    size_t offset = 0;
    bool ended = false;
    while (ok && !ended)
    {
        // The blocks released by the end of the stream still need the write on the next line, so
        // ended is tested only after it.
        ended = FeedChunk(encoder, channels, offset);
        ok = WriteReadyBlocks(encoder, file);
    }
    ok = ok && WritePages(encoder.stream, file, true);
    ClearEncoder(encoder);
    // fclose comes first so that it runs even after a failure; it can also report buffered data
    // that did not reach the disk.
    if (std::fclose(file) != 0 || !ok)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace soundgen
