#include "OggWriter.h"

#include <algorithm>
#include <cstdio>
#include <vorbis/vorbisenc.h>

namespace soundgen
{
namespace
{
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
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, static_cast<long>(channels.size()), kSampleRate, quality) != 0)
    {
        vorbis_info_clear(&info);
        std::fclose(file);
        error = "the encoder refused the settings";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, SerialFor(path));

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    bool ok = WritePages(stream, file, true);

    const size_t length = channels.front()->size();
    const size_t chunk = 4096;
    size_t offset = 0;
    bool ended = false;
    while (ok && !ended)
    {
        const size_t count = std::min(chunk, length - offset);
        if (count == 0)
        {
            vorbis_analysis_wrote(&dsp, 0); // end of stream: the encoder flushes its last blocks
            ended = true;
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (size_t c = 0; c < channels.size(); ++c)
                std::copy_n(channels[c]->data() + offset, count, buffer[c]);
            vorbis_analysis_wrote(&dsp, static_cast<int>(count));
            offset += count;
        }
        while (ok && vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (ok && vorbis_bitrate_flushpacket(&dsp, &packet))
            {
                ogg_stream_packetin(&stream, &packet);
                ok = WritePages(stream, file, false);
            }
        }
    }
    ok = ok && WritePages(stream, file, true);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    if (std::fclose(file) != 0 || !ok)
    {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
} // namespace soundgen
