#include "gfx/Resources.h"

namespace platform::gfx
{
namespace
{
int RowPitch(uint32_t width) { return static_cast<int>((width * 4 + 15) / 16 * 16); }
} // namespace

Texture::Texture(uint32_t width, uint32_t height, Pool pool, GpuReleaseQueue releaseQueue)
    : m_Width(width), m_Height(height), m_Pitch(RowPitch(width)), m_Pool(pool),
      m_Pixels(static_cast<size_t>(RowPitch(width)) * height), m_ReleaseQueue(std::move(releaseQueue))
{
}

Texture::~Texture()
{
    if (m_Gpu.name != 0 && m_ReleaseQueue)
        m_ReleaseQueue(GpuKindTexture, m_Gpu.name);
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, uint32_t flags)
{
    if (level != 0 || locked == nullptr)
        return Result::InvalidCall;
    if (m_LockedBy.load() == std::this_thread::get_id())
        return Result::InvalidCall;
    m_Lock = std::unique_lock<std::mutex>(m_Mutex);
    m_LockedBy = std::this_thread::get_id();
    m_ReadOnlyLock = (flags & LockReadOnly) != 0;
    locked->pitch = m_Pitch;
    locked->bits = m_Pixels.data();
    return Result::Ok;
}

Result Texture::UnlockRect(uint32_t level)
{
    if (level != 0 || m_LockedBy.load() != std::this_thread::get_id())
        return Result::InvalidCall;
    if (!m_ReadOnlyLock)
        ++m_Revision;
    m_LockedBy = std::thread::id();
    m_Lock.unlock();
    m_Lock = std::unique_lock<std::mutex>();
    return Result::Ok;
}

void Texture::WithPixels(const std::function<void(const uint8_t*, int)>& use) const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    use(m_Pixels.data(), m_Pitch);
}

Buffer::Buffer(uint32_t length, uint32_t usage, GpuReleaseQueue releaseQueue, uint32_t gpuKind)
    : m_Bytes(length, 0), m_Usage(usage), m_ReleaseQueue(std::move(releaseQueue)), m_GpuKind(gpuKind)
{
}

Buffer::~Buffer()
{
    if (m_Gpu.name != 0 && m_ReleaseQueue)
        m_ReleaseQueue(m_GpuKind, m_Gpu.name);
}

Result Buffer::Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags)
{
    if (data == nullptr || m_Locked)
        return Result::InvalidCall;
    if (size == 0)
        size = Length() - (offset < Length() ? offset : Length());
    if (offset > Length() || size > Length() - offset)
        return Result::InvalidCall;
    (void)flags;
    m_Locked = true;
    *data = m_Bytes.data() + offset;
    return Result::Ok;
}

Result Buffer::Unlock()
{
    if (!m_Locked)
        return Result::InvalidCall;
    m_Locked = false;
    ++m_Revision;
    return Result::Ok;
}

VertexBuffer::VertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GpuReleaseQueue releaseQueue)
    : Buffer(length, usage, std::move(releaseQueue), GpuKindBuffer), m_Fvf(fvf)
{
}

IndexBuffer::IndexBuffer(uint32_t length, uint32_t usage, GpuReleaseQueue releaseQueue)
    : Buffer(length, usage, std::move(releaseQueue), GpuKindBuffer)
{
}

uint32_t FvfStride(uint32_t fvf)
{
    uint32_t stride = 0;
    if (fvf & FvfXyz)
        stride += 12;
    if (fvf & FvfDiffuse)
        stride += 4;
    if (fvf & FvfTex1)
        stride += 8;
    return stride;
}
} // namespace platform::gfx
