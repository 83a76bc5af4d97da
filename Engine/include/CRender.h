#pragma once
// The renderer: owns the graphics device and one dynamic vertex buffer and one index buffer into which every
// widget quad of a frame is appended. A batch is drawn when the buffers would overflow, when the texture or a
// render state changes, and at the end of the frame. It also maps design units to pixels (the design origin is
// the centre of the window, y grows downwards), draws lines, fills video textures and marks the visible area in
// the stencil buffer. Without a device every operation returns at once.

#include "CMesh.h"
#include "Color.h"

#include "gfx/Device.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace QEL
{
class CGameApplication;
class CTexture;

class CRender
{
  public:
    // Vertices and indices one batch can hold (the sizes of the two dynamic buffers): every vertex of a batch
    // within reach of a 16-bit index, and the six indices of each of its quads, so that a load of quads from one
    // texture splits at the vertex limit only (16,383 quads a batch).
    static constexpr int kMaxBatchVertices = 65536;
    static constexpr int kMaxBatchIndices = kMaxBatchVertices / 4 * 6;

    explicit CRender(CGameApplication& application);
    virtual ~CRender();
    CRender(const CRender&) = delete;
    CRender& operator=(const CRender&) = delete;

    // 0 is the mode of every 2D draw; 1 and 2 are kept for completeness and draw nothing of their own.
    virtual void SetRenderMode(int mode);
    // Draws the current batch; with relock the buffers are locked again for the next one.
    virtual void Flush(bool relock);

    // Makes the graphics system (OpenGL) and the device on the game window (an SDL window made with an OpenGL
    // surface). The second form takes a graphics system of the caller's, such as the recording one of the tests.
    void CreateDirect3D(SDL_Window* window);
    void CreateDirect3D(std::unique_ptr<platform::gfx::IGraphicsSystem> system, SDL_Window* window);
    // Creates the device, or resets the one there is, for the current window and sizes.
    void CreateDevice();
    // Called by the window procedure when the window is activated, deactivated or moved.
    void CheckDevice();
    // The window a re-created game window gives the device at its next CreateDevice.
    void SetDeviceWindow(SDL_Window* window) { m_Window = window; }

    void BeginScene();
    // Appends a mesh whose vertices are in design units; a null texture draws the vertex colour.
    void DrawMesh(CTexture* texture, CMesh* mesh);
    void Present();

    // 0 additive, 1 inverse destination colour + one, 2 destination colour + one, 3 normal.
    void SetBlendMode(int mode);
    int GetBlendMode() const { return m_BlendMode; }
    int GetRenderMode() const { return m_RenderMode; }

    // A line as a quad of twice the thickness, in the normal blend mode, untextured.
    void DrawLine(float thickness, float x1, float y1, float x2, float y2, const Color& color);

    // A stencil mask (a list view's box): after BeginStencilMask the next draws mark the stencil and show nothing;
    // after BeginStencilClip later draws appear only where the mask was drawn; EndStencilClip ends both.
    void BeginStencilMask();
    void BeginStencilClip();
    void EndStencilClip();
    // The frame's visible area (design units, centred on the origin): when it leaves part of the back buffer
    // out, later draws are clipped to it by the scissor rectangle until EndVisibleArea; a stencil mask inside
    // it keeps working.
    void BeginVisibleArea(const Vector& size);
    void EndVisibleArea();

    // A video frame of width x height pixels R, G, B (3 bytes) or R, G, B, A (4 bytes) into the holder's
    // texture, made on first use (and again when the frame size changes).
    void UpdateVideoTexture(const uint8_t* pixels, int bytesPerPixel, int width, int height, CTexture& holder);
    // An RGB frame whose right half carries the alpha in its red bytes: the texture is width / 2 wide.
    void UpdateVideoTextureWithAlpha(const uint8_t* pixels, int width, int height, CTexture& holder);

    // Texture addressing of sampler 0: wrap (repeat) or clamp. A change flushes the batch first.
    void SetTextureWrap(bool wrap);
    bool IsTextureWrap() const { return m_TextureWrap; }

    // Called with 0 before the device is created or reset and with 1 after (the application's render-change
    // hook).
    void SetRenderChangeCallback(std::function<void(int)> callback) { m_RenderChangeCallback = std::move(callback); }
    // The desktop size in pixels, used as the back buffer size in full screen; without it the window size is.
    void SetScreenSizeQuery(std::function<Vector()> query) { m_ScreenSizeQuery = std::move(query); }

    // Null until a device was created.
    platform::gfx::IDevice* GetDevice() const { return m_Device.get(); }
    bool HasDevice() const { return m_Device != nullptr && m_VertexBuffer != nullptr && m_IndexBuffer != nullptr; }
    // world x view x projection of the last device creation, for shaders of an image's own.
    const platform::gfx::Matrix& GetWorldViewProjection() const { return m_WorldViewProjection; }

    // Batches drawn and triangles appended in the current frame (the statistics overlay).
    int GetFrameBatchCount() const { return m_FrameBatches; }
    int GetFrameTriangleCount() const { return m_FrameTriangles; }

    // Destroys the device and its buffers (before the window goes); later operations do nothing.
    void ReleaseDevice();

  private:
    bool CreateDeviceOfAnyKind(const platform::gfx::PresentParameters& parameters);
    bool CreateBuffers();
    void SetViewMatrices(uint32_t backBufferWidth, uint32_t backBufferHeight);
    void ApplyRenderMode(int mode);
    bool LockBuffers();
    void UnlockBuffers();
    bool IsBatchShown(int batchNumber) const;
    void ForgetTexture();
    void SetRenderState(platform::gfx::RenderState state, uint32_t value);
    void SetSamplerState(platform::gfx::SamplerState state, uint32_t value);
    void FireRenderChange(int type);
    bool PrepareVideoTexture(CTexture& holder, int width, int height, platform::gfx::LockedRect* locked);

    CGameApplication& m_Application;
    std::unique_ptr<platform::gfx::IGraphicsSystem> m_GraphicsSystem;
    std::unique_ptr<platform::gfx::IDevice> m_Device;
    platform::gfx::VertexBufferPtr m_VertexBuffer;
    platform::gfx::IndexBufferPtr m_IndexBuffer;
    SDL_Window* m_Window = nullptr;
    CMesh m_LineMesh;
    bool m_DeveloperMode = false;

    Vertex* m_VertexWrite = nullptr;
    uint16_t* m_IndexWrite = nullptr;
    bool m_BuffersLocked = false;

    platform::gfx::Matrix m_World;
    platform::gfx::Matrix m_View;
    platform::gfx::Matrix m_Projection;
    platform::gfx::Matrix m_WorldViewProjection;
    platform::gfx::Caps m_Caps;

    platform::gfx::Texture* m_CurrentTexture = nullptr;
    int m_BlendMode = 3;
    int m_RenderMode = -1;
    bool m_TextureWrap = false;
    bool m_VisibleAreaClip = false;

    int m_BatchVertices = 0;
    int m_BatchIndices = 0;
    int m_BatchTriangles = 0;
    int m_BaseVertex = 0;
    int m_FrameBatches = 0;
    int m_FrameTriangles = 0;

    std::function<void(int)> m_RenderChangeCallback;
    std::function<Vector()> m_ScreenSizeQuery;
};
} // namespace QEL
