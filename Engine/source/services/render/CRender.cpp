// The renderer's device lifetime: the graphics system and the device made, reset and checked, the dynamic buffers
// every batch goes through, the view that maps design units to pixels, and the textures that video frames fill.
// The 2D batching of a frame is in CRenderBatching.cpp.
#include "CRender.h"

#include "CGameApplication.h"
#include "CTexture.h"
#include "ConsoleOutput.h"
#include "RenderConventions.h"

#include "gfx/GLDevice.h"
#include "gfx/PixelCopy.h"

#include <string>
#include <thread>

namespace QEL
{
namespace gfx = platform::gfx;
using render::kHalfPixel;
using render::kVertexFormat;
using render::kVertexStride;

namespace
{
// Two triangles that share the edge between vertices 1 and 2 and run the same way round, with 0
// and 3 as opposite corners.
constexpr uint16_t kLineIndices[6] = {0, 1, 2, 3, 2, 1};

struct DeviceAttempt
{
    gfx::DeviceType type;
    uint32_t vertexProcessing;
    const char* message;
};

// Tried in turn until one succeeds; the first message goes to the log, the others to the console.
constexpr DeviceAttempt kDeviceAttempts[] = {
    {gfx::DeviceType::Hal, gfx::CreateHardwareVertexProcessing, "Trying to create HARDWARE HAL d3d9"},
    {gfx::DeviceType::Hal, gfx::CreateSoftwareVertexProcessing, "Trying to create SOFTWARE HAL d3d9"},
    {gfx::DeviceType::Hal, gfx::CreateMixedVertexProcessing, "Trying to create MIXED HAL d3d9"},
    {gfx::DeviceType::Reference, gfx::CreateMixedVertexProcessing, "Trying to create MIXED REF d3d9"},
    {gfx::DeviceType::Reference, gfx::CreateSoftwareVertexProcessing, "Trying to create SOFTWARE REF d3d9"},
};
} // namespace

// No device is made here; that waits for CreateDirect3D. The matrices stay identity until
// SetViewMatrices fills them.
CRender::CRender(CGameApplication& application) : m_Application(application)
{
    m_LineMesh.Create(4, 6);
    for (int i = 0; i < 6; ++i)
        m_LineMesh.GetIndices()[i] = kLineIndices[i];
    gfx::MatrixIdentity(&m_World);
    gfx::MatrixIdentity(&m_View);
    gfx::MatrixIdentity(&m_Projection);
    gfx::MatrixIdentity(&m_WorldViewProjection);
}

CRender::~CRender() { ReleaseDevice(); }

// Locked buffers are unlocked before they go, and the buffers go before the device that made them.
// The graphics system and the window are kept.
void CRender::ReleaseDevice()
{
    UnlockBuffers();
    m_VertexBuffer.reset();
    m_IndexBuffer.reset();
    m_Device.reset();
    m_CurrentTexture = nullptr;
}

void CRender::CreateDirect3D(SDL_Window* window) { CreateDirect3D(gfx::CreateGLGraphicsSystem(), window); }

// A null system returns before anything is released, so a device already in use stays. Otherwise
// the old device goes before the system that made it, and with m_Device empty CreateDevice makes a
// new one instead of resetting.
void CRender::CreateDirect3D(std::unique_ptr<gfx::IGraphicsSystem> system, SDL_Window* window)
{
    if (!system)
    {
        ConsoleLog("Could not create Direct3D Object");
        return;
    }
    ReleaseDevice();
    m_GraphicsSystem = std::move(system);
    m_Window = window;
    CreateDevice();
}

// CreateDevice sends 0 before it drops the buffers and 1 once buffers, matrices and render mode
// are set. If it fails in between, no 1 follows the 0.
void CRender::FireRenderChange(int type)
{
    if (m_RenderChangeCallback)
        m_RenderChangeCallback(type);
}

bool CRender::CreateDeviceOfAnyKind(const gfx::PresentParameters& parameters)
{
    bool first = true;
    for (const DeviceAttempt& attempt : kDeviceAttempts)
    {
        if (first)
            m_Application.GetLog().Info(attempt.message);
        else
            ConsoleLog(attempt.message);
        first = false;
        const uint32_t flags = attempt.vertexProcessing | gfx::CreateMultithreaded;
        // A success code is not enough; the attempt counts only if it also delivered a device.
        if (gfx::Succeeded(m_GraphicsSystem->CreateDevice(0, attempt.type, flags, parameters, &m_Device)) && m_Device)
            return true;
    }
    m_Device.reset();
    return false;
}

// Makes both buffers or neither: if the index buffer fails, the vertex buffer is released too.
// m_Device must already exist.
bool CRender::CreateBuffers()
{
    const uint32_t usage = gfx::UsageDynamic | gfx::UsageWriteOnly;
    if (!gfx::Succeeded(m_Device->CreateVertexBuffer(kMaxBatchVertices * kVertexStride, usage, kVertexFormat,
                                                     gfx::Pool::Default, &m_VertexBuffer)) ||
        !gfx::Succeeded(m_Device->CreateIndexBuffer(kMaxBatchIndices * sizeof(uint16_t), usage, gfx::Format::Index16,
                                                    gfx::Pool::Default, &m_IndexBuffer)))
    {
        ConsoleError("Cannot create the vertex and index buffers! " + m_Device->LastError());
        m_VertexBuffer.reset();
        m_IndexBuffer.reset();
        return false;
    }
    return true;
}

// Serves both the first creation and the reset of a lost device. Without a graphics system it does
// nothing, not even the render change call.
void CRender::CreateDevice()
{
    if (!m_GraphicsSystem)
        return;
    FireRenderChange(0);
    // Direct3D 9 refuses a reset while resources of the default pool are alive, and both buffers
    // are in that pool.
    UnlockBuffers();
    m_VertexBuffer.reset();
    m_IndexBuffer.reset();
    m_CurrentTexture = nullptr;

    gfx::DisplayMode mode;
    m_GraphicsSystem->GetAdapterDisplayMode(0, &mode);

    Vector size = m_Application.GetSystemInfo().GetWindowSize();
    // Fullscreen changes only the size asked for, and falls back to the window size when no query
    // is set; the device itself is created as windowed either way.
    if (m_Application.IsFullscreen())
        size = m_ScreenSizeQuery ? m_ScreenSizeQuery() : size;
    gfx::PresentParameters parameters;
    // Converting a negative float to an unsigned integer is undefined, so a size of zero or less
    // becomes 0.
    parameters.backBufferWidth = size.x > 0.0f ? static_cast<uint32_t>(size.x) : 0;
    parameters.backBufferHeight = size.y > 0.0f ? static_cast<uint32_t>(size.y) : 0;
    parameters.backBufferFormat = mode.format;
    parameters.deviceWindow = m_Window;
    parameters.windowed = true;
    parameters.enableAutoDepthStencil = true;
    parameters.autoDepthStencilFormat = gfx::Format::D24S8;
    parameters.presentIntervalImmediate = true;

    // An existing device is reset, not replaced. If that fails, m_Device is kept, so CheckDevice
    // can come back here while the device still reports DeviceNotReset.
    if (m_Device)
    {
        if (!gfx::Succeeded(m_Device->Reset(parameters)))
        {
            ConsoleError("Cannot reset the device! " + m_Device->LastError());
            return;
        }
    }
    else if (!CreateDeviceOfAnyKind(parameters))
    {
        ConsoleError("Cannot create any type of device!");
        return;
    }

    m_Device->GetDeviceCaps(&m_Caps);
    if (!CreateBuffers())
        return;
    // The matrices use the sizes the device reports, not the ones asked for, which can be 0.
    const gfx::PresentParameters& made = m_Device->GetPresentParameters();
    SetViewMatrices(made.backBufferWidth, made.backBufferHeight);

    // Every state is sent again: the device starts from its defaults after a create or reset.
    m_RenderMode = -2;
    m_TextureWrap = false;
    m_VisibleAreaClip = false;
    SetRenderMode(0);
    // Mode 0 sets the normal blend factors; remember them so that the next blend mode change is not skipped.
    m_BlendMode = 3;
    FireRenderChange(1);
    // Set to false first, so that this holds if GetBool finds nothing to write.
    m_DeveloperMode = false;
    m_Application.GetConfig().GetBool("cheats", &m_DeveloperMode);
}

// Needs a live device. The view turns design units into pixels around the centre of the screen,
// and the projection turns pixels into the range -1 to 1: with a back buffer 800 wide, x = 400
// lands on 1, the right edge.
void CRender::SetViewMatrices(uint32_t backBufferWidth, uint32_t backBufferHeight)
{
    const Vector scale = m_Application.GetSystemInfo().GetViewScale();
    gfx::MatrixIdentity(&m_World);
    // Half a pixel up and left puts the edges of the design area on pixel edges, since pixel centres lie at
    // whole coordinates: a full-screen picture covers every pixel, corners included, at any view scale, and a
    // picture drawn at its own size lays each texel on one pixel.
    gfx::Matrix scaling;
    gfx::Matrix toPixelEdges;
    // The negative y scale turns the axis over, since design y grows downwards and the
    // projection's y upwards. At scale 2 the point (10, 10) becomes (20, -20).
    gfx::MatrixScaling(&scaling, scale.x, -scale.y, 1.0f);
    gfx::MatrixTranslation(&toPixelEdges, -kHalfPixel, kHalfPixel, 0.0f);
    // The shift comes after the scaling, so it stays half a pixel at any view scale; the other way
    // round it would be scaled as well.
    gfx::MatrixMultiply(&m_View, &scaling, &toPixelEdges);
    gfx::MatrixOrthoLH(&m_Projection, float(backBufferWidth), float(backBufferHeight), 0.0f, 1.0f);
    gfx::MatrixMultiply(&m_WorldViewProjection, &m_World, &m_View);
    gfx::MatrixMultiply(&m_WorldViewProjection, &m_WorldViewProjection, &m_Projection);
    m_Device->SetTransform(gfx::TransformState::World, m_World);
    m_Device->SetTransform(gfx::TransformState::View, m_View);
    m_Device->SetTransform(gfx::TransformState::Projection, m_Projection);
}

// A lost device cannot be reset yet, so the thread waits 100 ms and leaves it to the next call.
// Once the device reports DeviceNotReset, CreateDevice resets it.
void CRender::CheckDevice()
{
    if (!m_Device)
        return;
    const gfx::Result level = m_Device->TestCooperativeLevel();
    if (level == gfx::Result::DeviceLost)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    else if (level == gfx::Result::DeviceNotReset)
        CreateDevice();
}

// On true the texture is left locked, and the caller must unlock level 0 after copying. A texture
// of the right size is used again, so a steady video allocates only once.
bool CRender::PrepareVideoTexture(CTexture& holder, int width, int height, gfx::LockedRect* locked)
{
    if (!HasDevice() || width <= 0 || height <= 0)
        return false;
    const bool fits = holder.texture && holder.texture->Width() == uint32_t(width) &&
                      holder.texture->Height() == uint32_t(height);
    if (!fits)
    {
        gfx::TexturePtr made;
        if (!gfx::Succeeded(m_Device->CreateTexture(uint32_t(width), uint32_t(height), 1, gfx::UsageNone,
                                                    gfx::Format::A8R8G8B8, gfx::Pool::Managed, &made)))
        {
            ConsoleError("Cannot create a video texture! " + m_Device->LastError());
            return false;
        }
        // Replaced only once the new texture exists, so a failed creation leaves the holder's old
        // one in place.
        holder.texture = std::move(made);
    }
    return gfx::Succeeded(holder.texture->LockRect(0, locked, gfx::LockNone));
}

void CRender::UpdateVideoTexture(const uint8_t* pixels, int bytesPerPixel, int width, int height, CTexture& holder)
{
    // Refused before the lock, so that each successful lock is followed by a copy and an unlock.
    if (pixels == nullptr || (bytesPerPixel != 3 && bytesPerPixel != 4))
        return;
    gfx::LockedRect locked;
    if (!PrepareVideoTexture(holder, width, height, &locked))
        return;
    gfx::CopyRgbFrame(locked, pixels, uint32_t(bytesPerPixel), uint32_t(width), uint32_t(height));
    holder.texture->UnlockRect(0);
}

void CRender::UpdateVideoTextureWithAlpha(const uint8_t* pixels, int width, int height, CTexture& holder)
{
    if (pixels == nullptr)
        return;
    gfx::LockedRect locked;
    // The texture is half as wide as the frame, while the copy gets the full width: a frame 640
    // wide fills a texture 320 wide. A width of 1 halves to 0, which PrepareVideoTexture refuses.
    if (!PrepareVideoTexture(holder, width / 2, height, &locked))
        return;
    gfx::CopyRgbFrameWithAlpha(locked, pixels, 3, uint32_t(width), uint32_t(height));
    holder.texture->UnlockRect(0);
}
} // namespace QEL
