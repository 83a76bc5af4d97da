/*
 * Lets vorbisfile read an Ogg file held in memory and decodes it to 16-bit PCM. The callbacks
 * bundled by OggMemoryCallbacks share the position kept in the OggMemoryStream that is passed as
 * their stream pointer. DecodePcm pulls samples through ov_read until the destination is full, the
 * stream ends or an error occurs, and goes back to time zero when looping.
 */
#include "OggMemoryStream.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace QEL
{
size_t OggMemoryRead(void* destination, size_t size, size_t count, void* stream)
{
    auto& memory = *static_cast<OggMemoryStream*>(stream);
    // vorbisfile takes a zero result with errno set for a read error, so a clean end must leave errno clear.
    errno = 0;
    if (size == 0 || memory.position >= memory.size)
        return 0;
    const size_t left = static_cast<size_t>(memory.size - memory.position);
    // Only whole items are copied: with 10 bytes left and a size of 4, two items are read and the
    // last 2 bytes stay.
    const size_t items = std::min(count, left / size);
    std::memcpy(destination, memory.data + memory.position, items * size);
    memory.position += static_cast<int64_t>(items * size);
    return items;
}

int OggMemorySeek(void* stream, ogg_int64_t offset, int whence)
{
    auto& memory = *static_cast<OggMemoryStream*>(stream);
    int64_t target = 0;
    switch (whence)
    {
    case SEEK_SET:
        target = offset;
        break;
    case SEEK_CUR:
        target = memory.position + offset;
        break;
    case SEEK_END:
        target = memory.size + offset;
        break;
    default:
        return -1;
    }
    if (target < 0 || target > memory.size)
    {
        // A target out of range still moves the position to the nearer end: in 100 bytes, a seek
        // to 120 leaves it at 100 and returns -1.
        memory.position = std::clamp<int64_t>(target, 0, memory.size);
        return -1;
    }
    memory.position = target;
    return 0;
}

int OggMemoryClose(void*) { return 0; }

long OggMemoryTell(void* stream) { return static_cast<long>(static_cast<OggMemoryStream*>(stream)->position); }

ov_callbacks OggMemoryCallbacks()
{
    ov_callbacks callbacks;
    callbacks.read_func = OggMemoryRead;
    callbacks.seek_func = OggMemorySeek;
    callbacks.close_func = OggMemoryClose;
    callbacks.tell_func = OggMemoryTell;
    return callbacks;
}

PcmDecodeResult DecodePcm(OggVorbis_File& decoder, char* destination, size_t capacity, bool loop)
{
    PcmDecodeResult result;
    // vorbisfile never splits a sample frame: a request smaller than one frame would read as the end.
    const vorbis_info* info = ov_info(&decoder, -1);
    const size_t frameBytes = info && info->channels > 0 ? static_cast<size_t>(info->channels) * 2 : 2;
    // In stereo a frame is 4 bytes, so a capacity of 4098 becomes 4096.
    capacity -= capacity % frameBytes;
    // A looped stream that gives nothing between its start and its end would otherwise seek for ever.
    size_t bytesSinceStart = 0;
    bool restarted = false;
    while (result.bytes < capacity)
    {
        int section = 0;
        const int wanted = static_cast<int>(std::min<size_t>(capacity - result.bytes, 1 << 30));
        const long got = ov_read(&decoder, destination + result.bytes, wanted, 0, 2, 1, &section);
        if (got > 0)
        {
            result.bytes += static_cast<size_t>(got);
            bytesSinceStart += static_cast<size_t>(got);
            continue;
        }
        // A hole is a gap in the data, after which decoding can go on.
        if (got == OV_HOLE)
            continue;
        if (got < 0)
        {
            result.failed = true;
            break;
        }
        // With a looped empty stream, the first zero read seeks back and the second finds no bytes
        // since the restart, which ends it.
        if (!loop || (restarted && bytesSinceStart == 0))
        {
            result.ended = true;
            break;
        }
        if (ov_time_seek(&decoder, 0.0) != 0)
        {
            result.failed = true;
            break;
        }
        restarted = true;
        bytesSinceStart = 0;
    }
    return result;
}
} // namespace QEL
