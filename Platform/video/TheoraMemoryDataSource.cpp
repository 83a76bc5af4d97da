/*
 * Serves reads from a byte vector through a position that stays between 0 and the size, so the
 * remaining length cannot wrap below zero.
 */
#include "video/TheoraMemoryDataSource.h"

#include <algorithm>
#include <cstring>

namespace platform::video
{
TheoraMemoryDataSource::TheoraMemoryDataSource(std::vector<unsigned char> bytes, std::string description)
    : m_Bytes(std::move(bytes)), m_Description(std::move(description))
{
}

TheoraMemoryDataSource::TheoraMemoryDataSource(std::unique_ptr<unsigned char[]> bytes, std::size_t size,
                                               std::string description)
    : m_Description(std::move(description))
{
    // The bytes are copied, and the block is freed with the parameter. A null block or zero size
    // gives an empty source.
    if (bytes && size > 0)
        m_Bytes.assign(bytes.get(), bytes.get() + size);
}

int TheoraMemoryDataSource::Read(void* buffer, int byteCount)
{
    if (byteCount <= 0 || buffer == nullptr || m_Position >= m_Bytes.size())
        return 0;
    // A read near the end is shortened: asking for 100 bytes with 30 left returns 30, and the next
    // call returns 0.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(byteCount), m_Bytes.size() - m_Position);
    std::memcpy(buffer, m_Bytes.data() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
}

std::string TheoraMemoryDataSource::GetDescription() const { return m_Description; }

void TheoraMemoryDataSource::Seek(std::size_t position) { m_Position = std::min(position, m_Bytes.size()); }

std::size_t TheoraMemoryDataSource::GetSize() const { return m_Bytes.size(); }

std::size_t TheoraMemoryDataSource::GetPosition() const { return m_Position; }
} // namespace platform::video
