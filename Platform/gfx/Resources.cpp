/*
 * Holds the memory behind textures and vertex and index buffers. A texture's pixels are either in
 * m_Pixels or, once uploaded and released, fetched again through the m_ReadBack callback. LockRect
 * keeps the texture's mutex until UnlockRect, so other threads wait meanwhile. Buffers make their
 * bytes on first use. Unlocking after a possible write raises m_Revision, and the destructors pass
 * GPU names to the release queue.
 */
#include "gfx/Resources.h"

namespace platform::gfx
{
namespace
{
// Rounds the row up to 16 bytes: 5 pixels are 20 bytes, giving a pitch of 32.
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
    return LockRect(level, locked, nullptr, flags);
}

Result Texture::LockRect(uint32_t level, LockedRect* locked, const Rect* area, uint32_t flags)
{
    const Rect part = area ? *area : WholeArea();
    if (level != 0 || locked == nullptr || !IsInside(part))
        return Result::InvalidCall;
    // A second lock from the owning thread would wait on a mutex it already holds, so it is
    // refused before the mutex is touched.
    if (m_LockedBy.load() == std::this_thread::get_id())
        return Result::InvalidCall;
    std::unique_lock<std::mutex> lock(m_Mutex);
    const bool readOnly = (flags & LockReadOnly) != 0;
    if (m_Pixels.empty() && readOnly)
    {
        // Only the part asked for comes back, and only for as long as the lock lasts.
        const int pitch = RowPitch(uint32_t(part.right - part.left));
        if (!ReadBack(part, &m_ReadBackArea, pitch))
            return Result::Fail;
        locked->pitch = pitch;
        locked->bits = m_ReadBackArea.data();
    }
    else
    {
        // A write may touch only part of the picture, so all of it is fetched first. The old
        // read-back would no longer match afterwards and is dropped, and m_ChangedAfterUpload
        // keeps UploadPixels from releasing these pixels again.
        if (m_Pixels.empty())
        {
            if (!ReadBack(WholeArea(), &m_Pixels, m_Pitch))
                return Result::Fail;
            m_ReadBack = nullptr;
            m_ChangedAfterUpload = true;
        }
        locked->pitch = m_Pitch;
        // With pitch 32, top 2 and left 3 the pointer is 64 + 12 = 76 bytes in.
        locked->bits = m_Pixels.data() + size_t(part.top) * size_t(m_Pitch) + size_t(part.left) * 4;
    }
    // Moved into the member so the mutex stays held after return; the failure returns above
    // release it.
    m_Lock = std::move(lock);
    m_LockedBy = std::this_thread::get_id();
    m_ReadOnlyLock = readOnly;
    return Result::Ok;
}

Result Texture::UnlockRect(uint32_t level)
{
    if (level != 0 || m_LockedBy.load() != std::this_thread::get_id())
        return Result::InvalidCall;
    if (!m_ReadOnlyLock)
        ++m_Revision;
    m_ReadBackArea = PixelBytes();
    // The owner is cleared while the mutex is still held. Done after unlocking, it could wipe the
    // id of the next thread to lock.
    m_LockedBy = std::thread::id();
    m_Lock.unlock();
    m_Lock = std::unique_lock<std::mutex>();
    return Result::Ok;
}

// The callback runs under the mutex, so it must not lock this texture, and its pointer may be to a
// temporary copy that is gone afterwards.
bool Texture::WithPixels(const PixelUse& use) const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (!m_Pixels.empty())
    {
        use(m_Pixels.data(), m_Pitch);
        return true;
    }
    PixelBytes readBack;
    if (!ReadBack(WholeArea(), &readBack, m_Pitch))
        return false;
    use(readBack.data(), m_Pitch);
    return true;
}

bool Texture::UploadPixels(const PixelUse& upload, PixelReadBack readBack)
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (m_Pixels.empty())
    {
        PixelBytes again;
        if (!ReadBack(WholeArea(), &again, m_Pitch))
            return false;
        upload(again.data(), m_Pitch);
        return true;
    }
    upload(m_Pixels.data(), m_Pitch);
    // The memory is given up only when a read-back can replace it and no write lock had to restore
    // the pixels earlier.
    if (!m_ChangedAfterUpload && readBack)
    {
        m_ReadBack = std::move(readBack);
        m_Pixels = PixelBytes();
    }
    return true;
}

bool Texture::KeepPixels()
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    if (!m_Pixels.empty())
        return true;
    if (!ReadBack(WholeArea(), &m_Pixels, m_Pitch))
        return false;
    m_ReadBack = nullptr;
    return true;
}

bool Texture::HoldsPixels() const
{
    std::lock_guard<std::mutex> guard(m_Mutex);
    return !m_Pixels.empty();
}

bool Texture::IsInside(const Rect& area) const
{
    // The signs are tested before the casts, as a negative edge would turn into a huge unsigned
    // number.
    return area.left >= 0 && area.top >= 0 && area.left < area.right && area.top < area.bottom &&
           uint32_t(area.right) <= m_Width && uint32_t(area.bottom) <= m_Height;
}

Rect Texture::WholeArea() const { return Rect{0, 0, int32_t(m_Width), int32_t(m_Height)}; }

bool Texture::ReadBack(const Rect& area, PixelBytes* into, int pitch) const
{
    if (!m_ReadBack)
        return false;
    // Filled in a local first, so a failed read leaves *into as it was.
    PixelBytes pixels(size_t(pitch) * size_t(area.bottom - area.top));
    if (!m_ReadBack(area, pixels.data(), pitch))
        return false;
    *into = std::move(pixels);
    return true;
}

Buffer::Buffer(uint32_t length, uint32_t usage, GpuReleaseQueue releaseQueue, uint32_t gpuKind)
    : m_Length(length), m_Usage(usage), m_ReleaseQueue(std::move(releaseQueue)), m_GpuKind(gpuKind)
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
    // Size 0 means the rest of the buffer: length 100 and offset 40 give 60.
    if (size == 0)
        size = Length() - (offset < Length() ? offset : Length());
    // Comparing with the remaining length avoids the overflow that offset + size could have.
    if (offset > Length() || size > Length() - offset)
        return Result::InvalidCall;
    (void)flags;
    m_Locked = true;
    *data = Bytes().data() + offset;
    return Result::Ok;
}

const uint8_t* Buffer::Data() const { return Bytes().data(); }

// Allocates zeroed bytes on first access, even through the const Data(); a buffer of length 0
// stays empty.
PixelBytes& Buffer::Bytes() const
{
    if (m_Bytes.empty())
        m_Bytes = PixelBytes(m_Length);
    return m_Bytes;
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

// Position, colour and texture coordinates together make 12 + 4 + 8 = 24 bytes, the packed layout
// RecordingDevice reads.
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
