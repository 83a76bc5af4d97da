/*
 * Keeps a fixed ring of preallocated frames, with the ready ones starting at m_Head and the free
 * ones after them. A mutex guards the indices, not the pixels: a slot is filled between
 * RequestEmptyFrame and CommitFrame without the lock.
 */
#include "video/TheoraFrameQueue.h"

namespace platform::video
{
TheoraFrameQueue::TheoraFrameQueue(int size, int frameWidth, int frameHeight, int bytesPerPixel)
{
    for (int i = 0; i < size; ++i)
        m_Frames.push_back(std::make_unique<TheoraVideoFrame>(frameWidth, frameHeight, bytesPerPixel));
}

TheoraVideoFrame* TheoraFrameQueue::GetFirstAvailableFrame()
{
    std::lock_guard lock(m_Mutex);
    return m_ReadyCount > 0 ? m_Frames[m_Head].get() : nullptr;
}

TheoraVideoFrame* TheoraFrameQueue::GetSecondAvailableFrame()
{
    std::lock_guard lock(m_Mutex);
    return m_ReadyCount > 1 ? m_Frames[(m_Head + 1) % m_Frames.size()].get() : nullptr;
}

void TheoraFrameQueue::Pop()
{
    std::lock_guard lock(m_Mutex);
    if (m_ReadyCount == 0)
        return;
    m_Head = (m_Head + 1) % static_cast<int>(m_Frames.size());
    --m_ReadyCount;
}

void TheoraFrameQueue::Clear()
{
    std::lock_guard lock(m_Mutex);
    // m_Head stays put; the new generation number makes a commit still under way fail its check.
    m_ReadyCount = 0;
    ++m_Generation;
}

// Needs no lock, as the number of frames is fixed after construction.
int TheoraFrameQueue::GetSize() const { return static_cast<int>(m_Frames.size()); }

int TheoraFrameQueue::GetReadyCount() const
{
    std::lock_guard lock(m_Mutex);
    return m_ReadyCount;
}

bool TheoraFrameQueue::IsFull() const
{
    std::lock_guard lock(m_Mutex);
    return m_ReadyCount >= static_cast<int>(m_Frames.size());
}

TheoraVideoFrame* TheoraFrameQueue::RequestEmptyFrame()
{
    std::lock_guard lock(m_Mutex);
    if (m_ReadyCount >= static_cast<int>(m_Frames.size()))
        return nullptr;
    // With 4 slots, head 3 and 2 ready, this is slot 1. A Pop meanwhile leaves the sum unchanged,
    // so the slot stays the next free one.
    m_RequestedFrame = m_Frames[(m_Head + m_ReadyCount) % m_Frames.size()].get();
    m_RequestGeneration = m_Generation;
    return m_RequestedFrame;
}

void TheoraFrameQueue::CommitFrame(TheoraVideoFrame* frame)
{
    std::lock_guard lock(m_Mutex);
    const bool current = frame == m_RequestedFrame && m_RequestGeneration == m_Generation &&
                         m_ReadyCount < static_cast<int>(m_Frames.size()) &&
                         m_Frames[(m_Head + m_ReadyCount) % m_Frames.size()].get() == frame;
    m_RequestedFrame = nullptr;
    if (current)
        ++m_ReadyCount;
}
} // namespace platform::video
