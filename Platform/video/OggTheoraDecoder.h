#pragma once
// Reads an Ogg file with one Theora video track and at most one Vorbis sound track from a data source: checks the
// whole file when opened, then decodes frames in order and the sound met on the way. Used by the clip under its
// decoding lock; not thread-safe on its own.

#include "video/TheoraDataSource.h"
#include "video/YuvToRgb.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform::video
{
class OggTheoraDecoder
{
  public:
    OggTheoraDecoder();
    ~OggTheoraDecoder();
    OggTheoraDecoder(const OggTheoraDecoder&) = delete;
    OggTheoraDecoder& operator=(const OggTheoraDecoder&) = delete;

    // Reads the headers and checks every page to the end; false with a reason for anything but a whole video.
    bool Open(TheoraDataSource& source, std::string& error);
    // Back to the first frame and the first sample.
    void Rewind();
    // Decodes the next frame into picture (valid until the next call) and its number; sound decoded on the way
    // is appended to audio, channels interleaved, when decodeAudio is set. False at the end of the stream.
    bool DecodeNextFrame(YuvPicture& picture, std::int64_t& frameNumber, bool decodeAudio, std::vector<float>& audio);

    // Reads the pages after the last frame for the sound they carry.
    void DecodeRemainingAudio(std::vector<float>& audio);

    int GetPictureWidth() const;
    int GetPictureHeight() const;
    int GetFpsNumerator() const;
    int GetFpsDenominator() const;
    std::int64_t GetFrameCount() const;
    bool HasAudio() const;
    int GetAudioChannels() const;
    int GetAudioRate() const;

  private:
    bool ReadChunk(ogg_sync_state& sync);
    bool NextPage(ogg_sync_state& sync, ogg_page& page, bool& skippedBytes);
    bool ReadHeaders(std::string& error);
    void ProbeStartPage(ogg_page& page, int& theoraHeaders, int& vorbisHeaders);
    bool ReadLaterHeaders(ogg_page& page, int& theoraHeaders, int& vorbisHeaders, std::string& error);
    bool ScanWholeStream(std::string& error);
    bool FeedNextPage(bool decodeAudio, std::vector<float>& audio);
    void DrainAudio(std::vector<float>& audio);

    TheoraDataSource* m_Source = nullptr;
    ogg_sync_state m_Sync;
    th_info m_Info;
    th_comment m_Comment;
    th_setup_info* m_Setup = nullptr;
    th_dec_ctx* m_Decoder = nullptr;
    ogg_stream_state m_TheoraStream;
    bool m_HasTheora = false;
    vorbis_info m_VorbisInfo;
    vorbis_comment m_VorbisComment;
    vorbis_dsp_state m_VorbisDsp;
    vorbis_block m_VorbisBlock;
    ogg_stream_state m_VorbisStream;
    bool m_HasVorbis = false;
    bool m_VorbisDecoding = false;
    std::int64_t m_FrameCount = 0;
    std::int64_t m_NextFrameNumber = 0;
};
} // namespace platform::video
