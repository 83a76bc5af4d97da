#pragma once
// The video widget's data source: a whole video file read through the file system, handed to the video library
// from memory. It owns the bytes.

#include "video/TheoraDataSource.h"

#include <memory>
#include <string>

namespace QEL::veltrum::ui
{
class TheoraMemoryDataSource : public platform::video::TheoraDataSource
{
  public:
    // Takes over the bytes of a file read (FileData's block).
    TheoraMemoryDataSource(std::unique_ptr<char[]> bytes, unsigned size);
    ~TheoraMemoryDataSource() override = default;

    // Copies up to byteCount bytes from the read position and answers the count; 0 at the end.
    int Read(void* buffer, int byteCount) override;
    // Empty: the widget reports its failures with the video's path itself.
    std::string GetDescription() const override;
    // A position past the end is taken as the end.
    void Seek(std::size_t position) override;
    std::size_t GetSize() const override;
    std::size_t GetPosition() const override;

  private:
    unsigned m_Size;
    unsigned m_Position = 0;
    std::unique_ptr<char[]> m_Bytes;
};
} // namespace QEL::veltrum::ui
