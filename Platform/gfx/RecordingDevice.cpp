/*
 * Carries out device calls by noting them instead of drawing. Draws and clears go into their own
 * lists, and m_Events keeps the order of all recorded calls. A draw needs an open scene and must
 * pass ValidateDraw; its vertices are then copied out of the bound buffers. Refused calls leave no
 * record. The graphics system hands out such devices and can refuse a set number of attempts
 * first.
 */
#include "gfx/RecordingDevice.h"

#include <cstring>

namespace platform::gfx
{
RecordingDevice::RecordingDevice(const PresentParameters& parameters)
{
    m_Parameters = parameters;
    m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
}

// A refused reset keeps the old parameters and states. An accepted one returns the states to their
// defaults but leaves earlier records in place.
Result RecordingDevice::Reset(const PresentParameters& parameters)
{
    if (parameters.backBufferWidth == 0 || parameters.backBufferHeight == 0)
        return Fail(Result::InvalidCall, "Reset: empty back buffer");
    m_Parameters = parameters;
    m_States.SetDefaults(parameters.backBufferWidth, parameters.backBufferHeight);
    ++m_ResetCount;
    m_Events.push_back(RecordedEvent::Reset);
    return Result::Ok;
}

Result RecordingDevice::Clear(uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    m_Clears.push_back({flags, color, z, stencil});
    m_Events.push_back(RecordedEvent::Clear);
    return Result::Ok;
}

Result RecordingDevice::BeginScene()
{
    if (m_InScene)
        return Fail(Result::InvalidCall, "BeginScene: already in a scene");
    m_InScene = true;
    m_Events.push_back(RecordedEvent::BeginScene);
    return Result::Ok;
}

Result RecordingDevice::EndScene()
{
    if (!m_InScene)
        return Fail(Result::InvalidCall, "EndScene: no scene");
    m_InScene = false;
    m_Events.push_back(RecordedEvent::EndScene);
    return Result::Ok;
}

Result RecordingDevice::Present()
{
    ++m_PresentCount;
    // DrawsInFrame subtracts this mark: with 5 draws at the present and 7 now, the frame has 2.
    m_DrawsAtLastPresent = m_Draws.size();
    m_Events.push_back(RecordedEvent::Present);
    return Result::Ok;
}

Result RecordingDevice::DrawIndexedPrimitive(PrimitiveType type, int baseVertex, uint32_t, uint32_t vertexCount,
                                             uint32_t startIndex, uint32_t primitiveCount)
{
    if (!m_InScene)
        return Fail(Result::InvalidCall, "DrawIndexedPrimitive: outside BeginScene and EndScene");
    // The refusal is passed on before the stream and index pointers are used below.
    const Result valid = ValidateDraw(type, baseVertex, startIndex, primitiveCount);
    if (valid != Result::Ok)
        return valid;

    RecordedDraw draw;
    draw.type = type;
    draw.baseVertex = baseVertex;
    draw.startIndex = startIndex;
    draw.vertexCount = vertexCount;
    draw.primitiveCount = primitiveCount;
    draw.indexCount = primitiveCount * IndicesPerPrimitive(type);
    draw.texture = m_States.texture;
    draw.states = m_States;

    const uint32_t fvf = m_States.fvf;
    // A stride set with the stream wins; zero falls back to the packed size of the vertex format.
    const uint32_t stride = m_States.streamStride != 0 ? m_States.streamStride : FvfStride(fvf);
    const uint8_t* vertexBytes = m_States.stream->Data() + m_States.streamOffset;
    const auto* indices = reinterpret_cast<const uint16_t*>(m_States.indices->Data()) + startIndex;
    draw.vertices.reserve(draw.indexCount);
    for (uint32_t i = 0; i < draw.indexCount; ++i)
    {
        // With base vertex 4, index 2 and stride 24, the vertex starts 144 bytes past the stream
        // offset. Copying it now keeps the record right if the buffer is rewritten later.
        const uint8_t* at = vertexBytes + size_t(baseVertex + indices[i]) * stride;
        RecordedVertex vertex;
        std::memcpy(&vertex.x, at, 12);
        at += 12;
        if (fvf & FvfDiffuse)
        {
            std::memcpy(&vertex.diffuse, at, 4);
            at += 4;
        }
        // Texture coordinates start at byte 16 after a diffuse colour, else at byte 12. Fields
        // missing from the format keep their defaults: white, and 0 for u and v.
        if (fvf & FvfTex1)
        {
            std::memcpy(&vertex.u, at, 8);
        }
        draw.vertices.push_back(vertex);
    }
    m_Draws.push_back(std::move(draw));
    m_Events.push_back(RecordedEvent::Draw);
    return Result::Ok;
}

void RecordingDevice::ClearRecords()
{
    m_Draws.clear();
    m_Clears.clear();
    m_Events.clear();
    m_PresentCount = 0;
    m_ResetCount = 0;
    // Must be zeroed together with m_Draws, or the unsigned subtraction in DrawsInFrame would
    // wrap.
    m_DrawsAtLastPresent = 0;
}

Result RecordingGraphicsSystem::GetAdapterDisplayMode(uint32_t adapter, DisplayMode* mode)
{
    if (adapter != 0 || mode == nullptr)
        return Result::InvalidCall;
    *mode = m_Mode;
    return Result::Ok;
}

Result RecordingGraphicsSystem::CreateDevice(uint32_t adapter, DeviceType, uint32_t, const PresentParameters& parameters,
                                             std::unique_ptr<IDevice>* device)
{
    // Refused and invalid attempts count too. After RefuseCreateAttempts(2), two valid calls fail
    // and the third makes a device.
    ++m_Attempts;
    if (adapter != 0 || device == nullptr)
        return Result::InvalidCall;
    if (m_AttemptsToRefuse > 0)
    {
        --m_AttemptsToRefuse;
        m_LastError = "device creation refused";
        return Result::NotAvailable;
    }
    auto made = std::make_unique<RecordingDevice>(parameters);
    // A plain pointer taken before ownership moves to the caller; it is valid only while the
    // caller keeps the device.
    m_LastDevice = made.get();
    *device = std::move(made);
    return Result::Ok;
}
} // namespace platform::gfx
