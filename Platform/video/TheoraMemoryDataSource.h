#pragma once
// A data source over a whole file already read into memory; it owns the bytes.

#include "video/TheoraDataSource.h"

#include <memory>
#include <vector>

namespace platform::video
{
class TheoraMemoryDataSource : public TheoraDataSource
{
  public:
    explicit TheoraMemoryDataSource(std::vector<unsigned char> bytes, std::string description = "");
    // Takes over a block allocated with new[].
    TheoraMemoryDataSource(std::unique_ptr<unsigned char[]> bytes, std::size_t size, std::string description = "");

    int Read(void* buffer, int byteCount) override;
    std::string GetDescription() const override;
    // A position past the end is clamped to the end.
    void Seek(std::size_t position) override;
    std::size_t GetSize() const override;
    std::size_t GetPosition() const override;

  private:
    std::vector<unsigned char> m_Bytes;
    std::size_t m_Position = 0;
    std::string m_Description;
};
} // namespace platform::video
