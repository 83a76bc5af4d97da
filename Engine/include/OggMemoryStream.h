#pragma once
// Ogg Vorbis decoding from bytes in memory: the vorbisfile callbacks over a byte range and the PCM decoding
// that fills the sounds' OpenAL buffers.

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>

namespace QEL
{
// A read position over bytes owned by someone else (the sound's resource).
struct OggMemoryStream
{
    const char* data = nullptr;
    int64_t size = 0;
    int64_t position = 0;
};

// Copies at most the bytes left and advances.
size_t OggMemoryRead(void* destination, size_t size, size_t count, void* stream);
// From the start, the current position or the end; a target outside the data is clamped to the nearest end and
// answered with -1.
int OggMemorySeek(void* stream, ogg_int64_t offset, int whence);
// The bytes belong to the resource: nothing to close.
int OggMemoryClose(void* stream);
long OggMemoryTell(void* stream);
ov_callbacks OggMemoryCallbacks();

struct PcmDecodeResult
{
    size_t bytes = 0;
    // The decoder reached the end of the stream (and, when looping, the stream gave nothing from its start).
    bool ended = false;
    // The decoder reported an error other than a hole; nothing more was decoded.
    bool failed = false;
};

// Decodes 16-bit signed little-endian PCM into `destination` until `capacity` bytes are filled or the stream
// ends. Holes are skipped; any other error ends the call. With `loop`, the end of the stream seeks back to its
// start and decoding goes on, so a looped stream joins its end to its start inside one buffer.
PcmDecodeResult DecodePcm(OggVorbis_File& decoder, char* destination, size_t capacity, bool loop);
} // namespace QEL
