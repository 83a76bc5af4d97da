#pragma once
// Device resources: textures and dynamic vertex and index buffers. Each keeps its contents in memory; a device
// that draws uploads them on its drawing thread at their first use after a change, so any thread may create,
// lock and release them (the loader thread makes textures while the main thread draws). Once the device holds a
// texture's pixels, the texture lets its own copy go and reads them back from the device when a lock needs them.

#include "gfx/PixelBytes.h"
#include "gfx/Types.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::gfx
{
// Where a resource's GPU object goes when the resource dies: the owning device deletes it on its own thread.
using GpuReleaseQueue = std::function<void(uint32_t kind, uint32_t name)>;

// The GPU side of a resource, filled in only by a device that draws.
struct GpuObject
{
    uint64_t owner = 0; // the device that made `name`; another device starts afresh
    uint32_t name = 0;
    uint64_t uploadedRevision = 0;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the pixels of `area` back from the device that holds them, into rows `pitch` bytes apart. False when it
// cannot: on another thread than the device's drawing thread, or once the device is gone.
using PixelReadBack = std::function<bool(const Rect& area, uint8_t* pixels, int pitch)>;
using PixelUse = std::function<void(const uint8_t* pixels, int pitch)>;

// An A8R8G8B8 texture of one level. Rows are `Pitch()` bytes apart (rounded up to 16 bytes, so a narrow texture
// has padding at the end of each row).
class Texture
{
  public:
    Texture(uint32_t width, uint32_t height, Pool pool, GpuReleaseQueue releaseQueue);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    uint32_t Width() const { return m_Width; }
    uint32_t Height() const { return m_Height; }
    uint32_t LevelCount() const { return 1; }
    Format GetFormat() const { return Format::A8R8G8B8; }
    Pool GetPool() const { return m_Pool; }
    int Pitch() const { return m_Pitch; }

    // Locks level 0 (the only level) for the calling thread until UnlockRect. The contents are kept whatever the
    // flags (a discard lock still reads the old pixels); a read-only lock marks nothing changed. With an area,
    // the bits point at its top-left pixel and only that part may be read or written (a read-only lock of a
    // texture that the device holds reads back only that part). Fail when the pixels cannot be read back.
    Result LockRect(uint32_t level, LockedRect* locked, uint32_t flags);
    Result LockRect(uint32_t level, LockedRect* locked, const Rect* area, uint32_t flags);
    Result UnlockRect(uint32_t level);

    // Changes whenever an unlock may have changed the pixels.
    uint64_t Revision() const { return m_Revision.load(); }
    // Calls `use` with the pixels while no lock is held, for read-back; false (and `use` not called) when the
    // pixels cannot be read back.
    bool WithPixels(const PixelUse& use) const;

    // For the device that draws, on its drawing thread: hands the pixels to `upload`, then lets the texture's own
    // copy go, `readBack` bringing them back when they are needed. A texture written again after its upload (a
    // video frame) keeps its copy from then on, so that each change costs no read-back. False when the pixels
    // cannot be had (`upload` is then not called).
    bool UploadPixels(const PixelUse& upload, PixelReadBack readBack);
    // Reads the pixels back and keeps them: for a device that is going away, or before another device takes over.
    bool KeepPixels();
    // Whether the texture holds its pixels itself rather than only on the device.
    bool HoldsPixels() const;

    GpuObject& Gpu() { return m_Gpu; }

  private:
    bool IsInside(const Rect& area) const;
    // With the mutex held: the pixels of `area` read back into `into`, rows `pitch` bytes apart.
    bool ReadBack(const Rect& area, PixelBytes* into, int pitch) const;
    Rect WholeArea() const;

    uint32_t m_Width;
    uint32_t m_Height;
    int m_Pitch;
    Pool m_Pool;
    PixelBytes m_Pixels;          // empty while only the device holds the pixels
    PixelReadBack m_ReadBack;     // set while the pixels are only on the device
    bool m_ChangedAfterUpload = false;
    PixelBytes m_ReadBackArea;    // what a read-only lock of a texture without its pixels read back
    mutable std::mutex m_Mutex;
    std::unique_lock<std::mutex> m_Lock;
    std::atomic<std::thread::id> m_LockedBy{};
    bool m_ReadOnlyLock = false;
    std::atomic<uint64_t> m_Revision{1};
    GpuReleaseQueue m_ReleaseQueue;
    GpuObject m_Gpu;
};

// A buffer of bytes locked for writing and drawn from: the vertex buffer and the index buffer.
class Buffer
{
  public:
    Buffer(uint32_t length, uint32_t usage, GpuReleaseQueue releaseQueue, uint32_t gpuKind);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    uint32_t Length() const { return m_Length; }
    uint32_t GetUsage() const { return m_Usage; }

    // Locks `size` bytes from `offset` (0 and 0 lock the whole buffer). A discard lock starts a new generation
    // of contents, as the renderer does once per batch.
    Result Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags);
    Result Unlock();
    bool IsLocked() const { return m_Locked; }

    const uint8_t* Data() const;
    uint64_t Revision() const { return m_Revision; }
    GpuObject& Gpu() { return m_Gpu; }

  private:
    // Made at the first use, so that a device reset (which makes the renderer's buffers afresh) costs nothing
    // until a frame is drawn.
    PixelBytes& Bytes() const;

    uint32_t m_Length;
    mutable PixelBytes m_Bytes;
    uint32_t m_Usage;
    bool m_Locked = false;
    uint64_t m_Revision = 1;
    GpuReleaseQueue m_ReleaseQueue;
    uint32_t m_GpuKind;
    GpuObject m_Gpu;
};

class VertexBuffer : public Buffer
{
  public:
    VertexBuffer(uint32_t length, uint32_t usage, uint32_t fvf, GpuReleaseQueue releaseQueue);
    uint32_t Fvf() const { return m_Fvf; }

  private:
    uint32_t m_Fvf;
};

class IndexBuffer : public Buffer
{
  public:
    IndexBuffer(uint32_t length, uint32_t usage, GpuReleaseQueue releaseQueue);
    Format GetFormat() const { return Format::Index16; }
};

using TexturePtr = std::shared_ptr<Texture>;
using VertexBufferPtr = std::shared_ptr<VertexBuffer>;
using IndexBufferPtr = std::shared_ptr<IndexBuffer>;

// The byte size of one vertex of a flexible vertex format.
uint32_t FvfStride(uint32_t fvf);

enum GpuKind : uint32_t
{
    GpuKindTexture = 1,
    GpuKindBuffer = 2,
};
} // namespace platform::gfx
