/*
 * Holds one picture in a buffer sized at construction; the clip's decoding writes new pixels into
 * it and then stamps it through SetTiming.
 */
#include "video/TheoraVideoFrame.h"

namespace platform::video
{
// The first factor is widened, so the whole product is computed as std::size_t: 8192 x 8192 x 4
// gives 268,435,456 bytes.
TheoraVideoFrame::TheoraVideoFrame(int width, int height, int bytesPerPixel)
    : m_Buffer(static_cast<std::size_t>(width) * height * bytesPerPixel), m_Width(width), m_Height(height),
      m_BytesPerPixel(bytesPerPixel)
{
}

unsigned char* TheoraVideoFrame::GetBuffer() { return m_Buffer.data(); }

const unsigned char* TheoraVideoFrame::GetBuffer() const { return m_Buffer.data(); }

int TheoraVideoFrame::GetWidth() const { return m_Width; }

int TheoraVideoFrame::GetHeight() const { return m_Height; }

int TheoraVideoFrame::GetBytesPerPixel() const { return m_BytesPerPixel; }

int TheoraVideoFrame::GetStride() const { return m_Width * m_BytesPerPixel; }

std::int64_t TheoraVideoFrame::GetFrameNumber() const { return m_FrameNumber; }

std::int64_t TheoraVideoFrame::GetStartNanoseconds() const { return m_StartNanoseconds; }

std::int64_t TheoraVideoFrame::GetEndNanoseconds() const { return m_EndNanoseconds; }

double TheoraVideoFrame::GetTimeToDisplay() const { return static_cast<double>(m_StartNanoseconds) / 1e9; }

// Nothing is checked here; the caller passes this frame's start and the next one's. At 25 frames a
// second, frame 3 gets 120,000,000 and 160,000,000 ns.
void TheoraVideoFrame::SetTiming(std::int64_t frameNumber, std::int64_t startNanoseconds, std::int64_t endNanoseconds)
{
    m_FrameNumber = frameNumber;
    m_StartNanoseconds = startNanoseconds;
    m_EndNanoseconds = endNanoseconds;
}
} // namespace platform::video
