#pragma once
// The recording backend: a device that draws nothing and notes every clear, draw and present with the states
// in force, for fast tests of what the renderer sends and in how many batches.

#include "gfx/Device.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform::gfx
{
struct RecordedVertex
{
    float x = 0, y = 0, z = 0;
    uint32_t diffuse = 0xFFFFFFFF;
    float u = 0, v = 0;
};

struct RecordedDraw
{
    PrimitiveType type = PrimitiveType::TriangleList;
    int baseVertex = 0;
    uint32_t startIndex = 0;
    uint32_t vertexCount = 0;
    uint32_t indexCount = 0;
    uint32_t primitiveCount = 0;
    // The bound texture (kept alive by the record) and the states and transforms in force.
    TexturePtr texture;
    DeviceStates states;
    // The vertices the indices refer to, in index order (one per index), read through the vertex format.
    std::vector<RecordedVertex> vertices;
};

struct RecordedClear
{
    uint32_t flags = 0;
    uint32_t color = 0;
    float z = 0;
    uint32_t stencil = 0;
};

enum class RecordedEvent
{
    Clear,
    BeginScene,
    Draw,
    EndScene,
    Present,
    Reset,
};

class RecordingDevice : public DeviceBase
{
  public:
    explicit RecordingDevice(const PresentParameters& parameters);

    Result Reset(const PresentParameters& parameters) override;
    Result Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    Result BeginScene() override;
    Result EndScene() override;
    Result Present() override;
    Result DrawIndexedPrimitive(PrimitiveType type, int baseVertex, uint32_t minIndex, uint32_t vertexCount,
                                uint32_t startIndex, uint32_t primitiveCount) override;
    bool ReadBackBuffer(std::vector<uint32_t>*, uint32_t*, uint32_t*) override { return false; }

    const std::vector<RecordedDraw>& Draws() const { return m_Draws; }
    const std::vector<RecordedClear>& Clears() const { return m_Clears; }
    const std::vector<RecordedEvent>& Events() const { return m_Events; }
    int PresentCount() const { return m_PresentCount; }
    int ResetCount() const { return m_ResetCount; }
    // Draws since the last present.
    size_t DrawsInFrame() const { return m_Draws.size() - m_DrawsAtLastPresent; }
    void ClearRecords();

  private:
    std::vector<RecordedDraw> m_Draws;
    std::vector<RecordedClear> m_Clears;
    std::vector<RecordedEvent> m_Events;
    int m_PresentCount = 0;
    int m_ResetCount = 0;
    size_t m_DrawsAtLastPresent = 0;
};

// A graphics system that makes recording devices. It can be told to refuse the first creation attempts, so the
// renderer's fallback through the device kinds can be tested.
class RecordingGraphicsSystem : public IGraphicsSystem
{
  public:
    Result GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode) override;
    Result CreateDevice(uint32_t adapter, DeviceType type, uint32_t createFlags, const PresentParameters& parameters,
                        std::unique_ptr<IDevice>* device) override;
    const std::string& LastError() const override { return m_LastError; }

    void RefuseCreateAttempts(int count) { m_AttemptsToRefuse = count; }
    void SetDisplayMode(const DisplayMode& mode) { m_Mode = mode; }
    int CreateAttempts() const { return m_Attempts; }
    // The device made last (owned by the caller), or null.
    RecordingDevice* LastDevice() const { return m_LastDevice; }

  private:
    DisplayMode m_Mode{1366, 768, 60, Format::X8R8G8B8};
    int m_AttemptsToRefuse = 0;
    int m_Attempts = 0;
    RecordingDevice* m_LastDevice = nullptr;
    std::string m_LastError;
};
} // namespace platform::gfx
