#pragma once
// The ring of decoded frames between the decoding worker (which fills empty slots in order) and the main thread
// (which takes ready frames from the front). Emptying the queue while the worker fills a slot discards that
// slot's frame, so no frame decoded before a rewind shows up after it.

#include "video/TheoraVideoFrame.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::video
{
class TheoraFrameQueue
{
  public:
    TheoraFrameQueue(int size, int frameWidth, int frameHeight, int bytesPerPixel);

    // The oldest ready frame, or null. It stays valid until it is popped.
    TheoraVideoFrame* GetFirstAvailableFrame();
    void Pop();
    void Clear();
    int GetSize() const;
    int GetReadyCount() const;
    bool IsFull() const;
    // The ready frame after the first one, or null.
    TheoraVideoFrame* GetSecondAvailableFrame();

    // Decoder side: a free slot to fill (null when full), then its commit.
    TheoraVideoFrame* RequestEmptyFrame();
    void CommitFrame(TheoraVideoFrame* frame);

  private:
    mutable std::mutex m_Mutex;
    std::vector<std::unique_ptr<TheoraVideoFrame>> m_Frames;
    int m_Head = 0;
    int m_ReadyCount = 0;
    std::uint64_t m_Generation = 0;
    std::uint64_t m_RequestGeneration = 0;
    TheoraVideoFrame* m_RequestedFrame = nullptr;
};
} // namespace platform::video
