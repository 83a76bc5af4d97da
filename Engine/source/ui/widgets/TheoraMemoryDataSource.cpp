#include "TheoraMemoryDataSource.h"

#include <algorithm>
#include <cstring>

namespace QEL::veltrum::ui
{
TheoraMemoryDataSource::TheoraMemoryDataSource(std::unique_ptr<char[]> bytes, unsigned size)
    : m_Size(bytes ? size : 0), m_Bytes(std::move(bytes))
{
}

int TheoraMemoryDataSource::Read(void* buffer, int byteCount)
{
    if (byteCount <= 0 || buffer == nullptr)
        return 0;
    const unsigned count = std::min(static_cast<unsigned>(byteCount), m_Size - m_Position);
    if (count > 0)
        std::memcpy(buffer, m_Bytes.get() + m_Position, count);
    m_Position += count;
    return static_cast<int>(count);
}

std::string TheoraMemoryDataSource::GetDescription() const { return {}; }

// Past the end, the unsigned remainder of a read would wrap around and copy from beyond the bytes.
void TheoraMemoryDataSource::Seek(std::size_t position)
{
    m_Position = static_cast<unsigned>(std::min<std::size_t>(position, m_Size));
}

std::size_t TheoraMemoryDataSource::GetSize() const { return m_Size; }

std::size_t TheoraMemoryDataSource::GetPosition() const { return m_Position; }
} // namespace QEL::veltrum::ui
