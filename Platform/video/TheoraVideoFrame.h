#pragma once
// One decoded picture in the clip's output layout, with the span of clip time in which it is shown.

#include <cstdint>
#include <vector>

namespace platform::video
{
class TheoraVideoFrame
{
  public:
    TheoraVideoFrame(int width, int height, int bytesPerPixel);

    unsigned char* GetBuffer();
    const unsigned char* GetBuffer() const;
    int GetWidth() const;
    int GetHeight() const;
    int GetBytesPerPixel() const;
    // Bytes from one row to the next; rows are packed.
    int GetStride() const;
    // Index of the frame in the clip, from 0.
    std::int64_t GetFrameNumber() const;
    // The frame is due from its start time until the next frame's start.
    std::int64_t GetStartNanoseconds() const;
    std::int64_t GetEndNanoseconds() const;
    double GetTimeToDisplay() const;

    void SetTiming(std::int64_t frameNumber, std::int64_t startNanoseconds, std::int64_t endNanoseconds);

  private:
    std::vector<unsigned char> m_Buffer;
    int m_Width;
    int m_Height;
    int m_BytesPerPixel;
    std::int64_t m_FrameNumber = 0;
    std::int64_t m_StartNanoseconds = 0;
    std::int64_t m_EndNanoseconds = 0;
};
} // namespace platform::video
