#pragma once
// Where a clip reads its Ogg bytes from: a file, a pack entry, a block of memory.

#include <cstddef>
#include <string>

namespace platform::video
{
class TheoraDataSource
{
  public:
    virtual ~TheoraDataSource() = default;

    // Copies up to byteCount bytes into buffer, advances the position and answers the count; 0 at the end.
    virtual int Read(void* buffer, int byteCount) = 0;
    // A name for messages about this source.
    virtual std::string GetDescription() const = 0;
    virtual void Seek(std::size_t position) = 0;
    virtual std::size_t GetSize() const = 0;
    virtual std::size_t GetPosition() const = 0;
};
} // namespace platform::video
