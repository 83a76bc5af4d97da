// The renderer's 2D batching: every mesh of a frame appended to the one vertex and index buffer, a batch drawn
// when it would overflow, when the texture or a state changes and at the end of the frame; the render and blend
// modes, lines, the stencil mask and the visible area. The device's lifetime is in CRender.cpp.
#include "CRender.h"

#include "CGameApplication.h"
#include "CTexture.h"
#include "ConsoleOutput.h"
#include "EngineMutex.h"
#include "RenderConventions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <string>

namespace QEL
{
namespace gfx = platform::gfx;
using render::kHalfPixel;
using render::kVertexFormat;
using render::kVertexStride;

namespace
{
// One pair of factors, in the form the device's SrcBlend and DestBlend states take.
struct BlendFactors
{
    uint32_t source;
    uint32_t destination;
};

// Indexed by the mode given to SetBlendMode, so the order matters. Mode 2 brightens by the
// product: a texel of 0.5 over 0.4 gives 0.5 * 0.4 + 0.4 = 0.6. Mode 3 is ordinary transparency,
// the same pair that render mode 0 sets.
constexpr BlendFactors kBlendModes[4] = {
    {gfx::BlendSrcAlpha, gfx::BlendOne},
    {gfx::BlendInvDestColor, gfx::BlendOne},
    {gfx::BlendDestColor, gfx::BlendOne},
    {gfx::BlendSrcAlpha, gfx::BlendInvSrcAlpha},
};
} // namespace

// Locks both buffers or neither and sets the pointers DrawMesh writes through. A call while they
// are locked succeeds and changes nothing. The discard lock gives up the old contents, so a new
// batch has to start at vertex and index 0.
bool CRender::LockBuffers()
{
    if (!HasDevice())
        return false;
    if (m_BuffersLocked)
        return true;
    void* vertices = nullptr;
    void* indices = nullptr;
    if (!gfx::Succeeded(m_VertexBuffer->Lock(0, 0, &vertices, gfx::LockDiscard)))
        return false;
    if (!gfx::Succeeded(m_IndexBuffer->Lock(0, 0, &indices, gfx::LockDiscard)))
    {
        // Otherwise the vertex buffer would stay locked while m_BuffersLocked is false, and
        // UnlockBuffers would pass it by.
        m_VertexBuffer->Unlock();
        return false;
    }
    m_VertexWrite = static_cast<Vertex*>(vertices);
    m_IndexWrite = static_cast<uint16_t*>(indices);
    m_BuffersLocked = true;
    return true;
}

// Clears the flag DrawMesh tests together with the pointers it writes through. Calling it on
// unlocked buffers is allowed; BeginScene and Flush count on that.
void CRender::UnlockBuffers()
{
    if (m_BuffersLocked)
    {
        if (m_VertexBuffer)
            m_VertexBuffer->Unlock();
        if (m_IndexBuffer)
            m_IndexBuffer->Unlock();
    }
    m_BuffersLocked = false;
    m_VertexWrite = nullptr;
    m_IndexWrite = nullptr;
}

void CRender::BeginScene()
{
    if (!HasDevice())
        return;
    m_Device->Clear(gfx::ClearTarget | gfx::ClearZBuffer | gfx::ClearStencil, 0xFF000000u, 0.0f, 0);
    m_Device->BeginScene();
    // Whatever switched the alpha test off in the last frame, every frame starts with it on.
    SetRenderState(gfx::RenderState::AlphaTestEnable, 1);
    // The batch counters restart after each draw as well, the frame counters only here.
    // m_BaseVertex moves in step with m_BatchVertices and must be reset with it.
    m_BatchVertices = m_BatchIndices = m_BatchTriangles = m_BaseVertex = 0;
    m_FrameBatches = m_FrameTriangles = 0;
    // LockBuffers returns at once when the buffers are still locked, so they are unlocked first to
    // get a real discard lock for the new frame.
    UnlockBuffers();
    LockBuffers();
}

// Copies the mesh into the locked buffers, so the caller may change or reuse it as soon as this
// returns. The drawing itself happens at a later Flush, with the device states of that moment.
void CRender::DrawMesh(CTexture* texture, CMesh* mesh)
{
    if (!HasDevice() || mesh == nullptr)
        return;
    const int vertexCount = mesh->GetVertexCount();
    const int indexCount = mesh->GetIndexCount();
    // A mesh below both limits is sure to fit once a flush has emptied the batch; one at a limit
    // would fail the overflow test below even then.
    if (vertexCount >= kMaxBatchVertices || indexCount >= kMaxBatchIndices)
    {
        ConsoleError("A mesh of " + std::to_string(vertexCount) + " vertices and " + std::to_string(indexCount) +
                     " indices never fits a batch; not drawn");
        return;
    }
    // Held across the flushes below too. The mutex is not recursive, so nothing called from here
    // on may lock it again.
    std::lock_guard<std::mutex> guard(g_EngineMutex);
    if (m_BatchVertices + vertexCount >= kMaxBatchVertices || m_BatchIndices + indexCount >= kMaxBatchIndices)
        Flush(true);
    gfx::Texture* wanted = texture ? texture->texture.get() : nullptr;
    // Textures are compared by the device object, so two CTexture objects sharing one stay in the
    // same batch, and a null texture counts as a texture of its own.
    if (wanted != m_CurrentTexture)
    {
        // The waiting triangles belong to the old texture and have to be drawn before the new one
        // is bound.
        Flush(true);
        m_Device->SetTexture(0, texture ? texture->texture : gfx::TexturePtr());
        m_CurrentTexture = wanted;
    }
    // Outside BeginScene and Present there are no locked buffers to write to.
    if (!m_BuffersLocked)
        return;
    std::memcpy(m_VertexWrite + m_BatchVertices, mesh->GetVertices(), size_t(vertexCount) * sizeof(Vertex));
    // Only whole triangles are appended: left-over indices would shift every later mesh's triangles in the batch.
    const int triangleIndexCount = indexCount / 3 * 3;
    const uint16_t* indices = mesh->GetIndices();
    uint16_t* out = m_IndexWrite + m_BatchIndices;
    // Mesh indices count from the mesh's own first vertex. With 4 vertices already in the batch,
    // indices 0, 1, 2 become 4, 5, 6. The sum is cut to 16 bits, so kMaxBatchVertices must stay
    // within what 16 bits can number.
    for (int i = 0; i < triangleIndexCount; ++i)
        out[i] = static_cast<uint16_t>(indices[i] + m_BaseVertex);
    m_BatchVertices += vertexCount;
    m_BatchIndices += triangleIndexCount;
    m_BatchTriangles += indexCount / 3;
    m_BaseVertex += vertexCount;
    m_FrameTriangles += indexCount / 3;
}

// Lets a developer build up the frame batch by batch. Batch numbers start at 1: with a debug index
// of 2, batches 1 and 2 are drawn and 3 onwards are skipped; 0 hides them all and -1 shows them
// all.
bool CRender::IsBatchShown(int batchNumber) const
{
    const int debugIndex = m_Application.GetDebugIndex();
    return !(m_DeveloperMode && debugIndex != -1 && batchNumber - 1 >= debugIndex);
}

// Draws the waiting batch and empties it. With relock false the buffers end up unlocked on both
// paths; with true they are locked again after a draw. Should that lock fail, DrawMesh drops its
// meshes until a later lock succeeds.
void CRender::Flush(bool relock)
{
    if (!HasDevice())
        return;
    // Another mode draws the batch itself when it switches back to mode 0.
    if (m_BatchTriangles > 0 && m_RenderMode != 0)
        SetRenderMode(0);
    if (m_BatchTriangles > 0)
    {
        // Counted before the test below, so hidden batches keep their numbers and the numbering
        // does not shift with the debug index.
        ++m_FrameBatches;
        // The device must not draw from buffers that are still locked for writing.
        UnlockBuffers();
        if (IsBatchShown(m_FrameBatches))
        {
            m_Device->SetStreamSource(0, m_VertexBuffer, 0, kVertexStride);
            m_Device->SetIndices(m_IndexBuffer);
            m_Device->DrawIndexedPrimitive(gfx::PrimitiveType::TriangleList, 0, 0, uint32_t(m_BatchVertices), 0,
                                           uint32_t(m_BatchTriangles));
        }
        m_BatchVertices = m_BatchIndices = m_BatchTriangles = m_BaseVertex = 0;
        if (relock)
            LockBuffers();
    }
    else
    {
        // Vertices or indices that make no triangle draw nothing; keeping them would let the next meshes write
        // past the end of the buffers, since no flush ever empties such a batch.
        m_BatchVertices = m_BatchIndices = m_BaseVertex = 0;
        if (!relock)
            UnlockBuffers();
    }
}

// The last batch has to be drawn before EndScene. The buffers stay unlocked afterwards, so a
// DrawMesh between frames appends nothing.
void CRender::Present()
{
    if (!HasDevice())
        return;
    Flush(false);
    ForgetTexture();
    m_Device->EndScene();
    m_Device->Present();
}

// Unbinds the texture and clears the pointer DrawMesh compares with; both must change together, or
// a later mesh could be drawn with the wrong texture. It does not draw the waiting batch, so
// callers flush first.
void CRender::ForgetTexture()
{
    if (m_Device)
        m_Device->SetTexture(0, gfx::TexturePtr());
    m_CurrentTexture = nullptr;
}

// Acts on the device at once, with no device check and no flush: callers check HasDevice, and
// flush first when waiting triangles still need the old value.
void CRender::SetRenderState(gfx::RenderState state, uint32_t value) { m_Device->SetRenderState(state, value); }

// Affects texture stage 0 only, the one stage the batches sample from.
void CRender::SetSamplerState(gfx::SamplerState state, uint32_t value) { m_Device->SetSamplerState(0, state, value); }

void CRender::SetRenderMode(int mode)
{
    if (!HasDevice() || mode == m_RenderMode)
        return;
    // Stored before the flush so that a switch to 0 made by Flush itself ends: the nested Flush
    // already sees mode 0 and draws instead of switching again.
    m_RenderMode = mode;
    Flush(true);
    ApplyRenderMode(mode);
}

void CRender::ApplyRenderMode(int mode)
{
    using gfx::RenderState;
    using gfx::SamplerState;
    switch (mode)
    {
    // Sets the whole 2D state rather than a difference, so it works whatever the mode before it
    // changed.
    case 0:
        m_Device->SetTransform(gfx::TransformState::World, m_World);
        m_Device->SetTransform(gfx::TransformState::View, m_View);
        m_Device->SetTransform(gfx::TransformState::Projection, m_Projection);
        SetRenderState(RenderState::Lighting, 0);
        // Nothing 2D tests depth; a depth test per pixel is dear on a software rasteriser.
        SetRenderState(RenderState::ZEnable, 0);
        SetRenderState(RenderState::ZWriteEnable, 0);
        SetRenderState(RenderState::AlphaBlendEnable, 1);
        SetRenderState(RenderState::SrcBlend, gfx::BlendSrcAlpha);
        SetRenderState(RenderState::DestBlend, gfx::BlendInvSrcAlpha);
        SetRenderState(RenderState::AlphaTestEnable, 1);
        // Together with the reference of 0 below, this drops pixels whose alpha is 0 and keeps the
        // rest; an alpha of 1 out of 255 still passes.
        SetRenderState(RenderState::AlphaFunc, gfx::CmpGreater);
        SetRenderState(RenderState::AlphaRef, 0);
        SetRenderState(RenderState::BlendOp, gfx::BlendOpAdd);
        SetRenderState(RenderState::Clipping, 1);
        SetRenderState(RenderState::ClipPlaneEnable, 0);
        SetRenderState(RenderState::ColorWriteEnable, gfx::ColorWriteAll);
        SetRenderState(RenderState::DiffuseMaterialSource, 1);
        SetRenderState(RenderState::FillMode, 3);
        SetRenderState(RenderState::ShadeMode, 2);
        SetRenderState(RenderState::MultisampleAntialias, 0);
        SetRenderState(RenderState::AntialiasedLineEnable, 0);
        m_Device->SetFVF(kVertexFormat);
        // The texture's colour is multiplied by the vertex colour, and alpha likewise below: a
        // texel of 0.5 with a vertex colour of 0.5 gives 0.25.
        m_Device->SetTextureStageState(0, gfx::TextureStageState::ColorOp, gfx::TopModulate);
        m_Device->SetTextureStageState(0, gfx::TextureStageState::ColorArg1, gfx::TaTexture);
        m_Device->SetTextureStageState(0, gfx::TextureStageState::ColorArg2, gfx::TaDiffuse);
        m_Device->SetTextureStageState(0, gfx::TextureStageState::AlphaOp, gfx::TopModulate);
        m_Device->SetTextureStageState(0, gfx::TextureStageState::AlphaArg1, gfx::TaTexture);
        m_Device->SetTextureStageState(0, gfx::TextureStageState::AlphaArg2, gfx::TaDiffuse);
        m_Device->SetTextureStageState(1, gfx::TextureStageState::ColorOp, gfx::TopDisable);
        m_Device->SetTextureStageState(1, gfx::TextureStageState::AlphaOp, gfx::TopDisable);
        SetSamplerState(SamplerState::AddressU, gfx::AddressClamp);
        SetSamplerState(SamplerState::AddressV, gfx::AddressClamp);
        SetSamplerState(SamplerState::MinFilter, gfx::FilterLinear);
        SetSamplerState(SamplerState::MagFilter, gfx::FilterLinear);
        SetSamplerState(SamplerState::MipFilter, gfx::FilterLinear);
        SetSamplerState(SamplerState::MaxMipLevel, 0);
        SetSamplerState(SamplerState::MaxAnisotropy, 0);
        SetSamplerState(SamplerState::MipMapLodBias, 0);
        SetSamplerState(SamplerState::SrgbTexture, 0);
        // Has to match the clamp addressing set above. Left at true, it would make a following
        // SetTextureWrap(true) return early with the texture still clamped.
        m_TextureWrap = false;
        break;
    case 1:
        // Lit, untextured geometry: nothing of this program draws so; the states are kept for completeness.
        ForgetTexture();
        m_Device->SetFVF(gfx::FvfXyz);
        SetRenderState(RenderState::Lighting, 1);
        SetRenderState(RenderState::AlphaBlendEnable, 1);
        SetRenderState(RenderState::SrcBlend, gfx::BlendSrcAlpha);
        SetRenderState(RenderState::DestBlend, gfx::BlendInvSrcAlpha);
        SetRenderState(RenderState::BlendOp, gfx::BlendOpAdd);
        SetSamplerState(SamplerState::MinFilter, gfx::FilterAnisotropic);
        SetSamplerState(SamplerState::MagFilter, gfx::FilterAnisotropic);
        SetSamplerState(SamplerState::MipFilter, gfx::FilterAnisotropic);
        break;
    // Changes the vertex format alone; the other states stay as the previous mode left them.
    case 2:
        m_Device->SetFVF(kVertexFormat);
        break;
    default:
        break;
    }
}

// Modes outside 0 to 3 are ignored, which also keeps the table index in range.
void CRender::SetBlendMode(int mode)
{
    if (!HasDevice() || mode == m_BlendMode || mode < 0 || mode > 3)
        return;
    m_BlendMode = mode;
    Flush(true);
    // Set after the flush, since a flush can pass through ApplyRenderMode(0), which puts the mode
    // 3 factors back.
    SetRenderState(gfx::RenderState::SrcBlend, kBlendModes[mode].source);
    SetRenderState(gfx::RenderState::DestBlend, kBlendModes[mode].destination);
}

void CRender::SetTextureWrap(bool wrap)
{
    if (!HasDevice() || wrap == m_TextureWrap)
        return;
    Flush(true);
    // Stored after the flush for a reason: a flush that goes through ApplyRenderMode(0) resets
    // this flag to false.
    m_TextureWrap = wrap;
    const uint32_t address = wrap ? gfx::AddressWrap : gfx::AddressClamp;
    SetSamplerState(gfx::SamplerState::AddressU, address);
    SetSamplerState(gfx::SamplerState::AddressV, address);
}

// Draws the line as a quad reaching thickness to each side, so it is twice thickness wide. Render
// mode 0 and blend mode 3 stay set afterwards; a caller using others has to set them again.
void CRender::DrawLine(float thickness, float x1, float y1, float x2, float y2, const Color& color)
{
    if (!HasDevice())
        return;
    SetRenderMode(0);
    if (m_BlendMode != 3)
        SetBlendMode(3);

    // The branches build a normal pointing along (dy, -dx), so the corners keep the same turn
    // whatever the line's direction. From (0, 0) to (3, 4) it is (1, -0.75), of length 1.25, hence
    // (0.8, -0.6); a thickness of 2 makes it (1.6, -1.2). Equal end points give a quad without
    // area.
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    float nx = 0.0f;
    float ny = 0.0f;
    if (dx == 0.0f)
        nx = dy > 0.0f ? 1.0f : -1.0f;
    else if (dy == 0.0f)
        ny = dx > 0.0f ? -1.0f : 1.0f;
    else if (dy < 0.0f)
    {
        nx = -1.0f;
        ny = dx / dy;
    }
    else
    {
        nx = 1.0f;
        ny = -dx / dy;
    }
    const float length = std::sqrt(nx * nx + ny * ny);
    if (length > 0.0f)
    {
        nx /= length;
        ny /= length;
    }
    nx *= thickness;
    ny *= thickness;

    const float cornerX[4] = {x1 - nx, x1 + nx, x2 - nx, x2 + nx};
    const float cornerY[4] = {y1 - ny, y1 + ny, y2 - ny, y2 + ny};
    const float cornerU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float cornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    // One mesh serves all lines, which works because DrawMesh copies the vertices before the next
    // call overwrites them.
    Vertex* vertices = m_LineMesh.GetVertices();
    for (int i = 0; i < 4; ++i)
        vertices[i] = Vertex{cornerX[i], cornerY[i], 0.0f, color.GetPackedColor(), cornerU[i], cornerV[i]};
    DrawMesh(nullptr, &m_LineMesh);
}

// Starts the drawing of a mask: meshes drawn from here until BeginStencilClip leave 2 in the
// stencil buffer and no colour on the screen.
void CRender::BeginStencilMask()
{
    if (!HasDevice())
        return;
    Flush(true);
    ForgetTexture();
    SetRenderState(gfx::RenderState::StencilEnable, 1);
    m_Device->Clear(gfx::ClearStencil, 0, 0.0f, 0);
    SetRenderState(gfx::RenderState::StencilRef, 2);
    // The test fails for each pixel, so no colour is written and the fail operation stores the
    // reference, 2.
    SetRenderState(gfx::RenderState::StencilFunc, gfx::CmpNever);
    SetRenderState(gfx::RenderState::StencilPass, gfx::StencilOpKeep);
    SetRenderState(gfx::RenderState::StencilFail, gfx::StencilOpReplace);
}

// Limits the following meshes to the mask. It relies on BeginStencilMask having enabled the
// stencil and cleared it to 0.
void CRender::BeginStencilClip()
{
    if (!HasDevice())
        return;
    Flush(true);
    ForgetTexture();
    SetRenderState(gfx::RenderState::StencilRef, 1);
    // A pixel passes when the reference is less than the stored value. Inside the mask 1 < 2
    // passes and the 2 is kept; outside 1 < 0 fails and the value becomes 1, which fails again for
    // later meshes.
    SetRenderState(gfx::RenderState::StencilFunc, gfx::CmpLess);
    SetRenderState(gfx::RenderState::StencilPass, gfx::StencilOpKeep);
    SetRenderState(gfx::RenderState::StencilFail, gfx::StencilOpReplace);
}

void CRender::EndStencilClip()
{
    if (!HasDevice())
        return;
    Flush(true);
    ForgetTexture();
    SetRenderState(gfx::RenderState::StencilEnable, 0);
    // The alpha test stays on: without it the transparent texels of the destination-colour blend modes drawn
    // after a clip (a list view's, within the frame) would brighten what lies below them.
}

// Clips drawing to a centred area of the given design size, scaled to the window. Pair it with
// EndVisibleArea, which takes the clip away.
void CRender::BeginVisibleArea(const Vector& size)
{
    if (!HasDevice())
        return;
    const gfx::PresentParameters& made = m_Device->GetPresentParameters();
    const Vector scale = m_Application.GetSystemInfo().GetViewScale();
    const float width = float(made.backBufferWidth);
    const float height = float(made.backBufferHeight);
    const float halfWidth = size.x * scale.x * 0.5f;
    const float halfHeight = size.y * scale.y * 0.5f;
    // Pixel centres lie at integers and the view puts the area's edges half a pixel before them (see
    // SetViewMatrices): a pixel is inside when its centre is, the left and top edges included.
    const auto edge = [](float at, float limit) {
        // A 1024 wide area in a 1280 window starts at 640 - 512 = 128, where ceil(127.5) gives
        // 128, and ends at ceil(1151.5) = 1152, the first column outside. The clamp keeps an area
        // larger than the window within the back buffer.
        return int32_t(std::clamp(std::ceil(at - kHalfPixel), 0.0f, limit));
    };
    const gfx::Rect area{edge(width * 0.5f - halfWidth, width), edge(height * 0.5f - halfHeight, height),
                         edge(width * 0.5f + halfWidth, width), edge(height * 0.5f + halfHeight, height)};
    // A view that fills the window needs no clip at all.
    if (area.left == 0 && area.top == 0 && area.right == int32_t(made.backBufferWidth) &&
        area.bottom == int32_t(made.backBufferHeight))
        return;
    // Meshes appended before the clip must be drawn without it.
    Flush(true);
    m_Device->SetScissorRect(area);
    SetRenderState(gfx::RenderState::ScissorTestEnable, 1);
    m_VisibleAreaClip = true;
}

// Does nothing when BeginVisibleArea found no clip necessary. The flush comes first so that the
// area's last meshes are still clipped.
void CRender::EndVisibleArea()
{
    if (!HasDevice() || !m_VisibleAreaClip)
        return;
    Flush(true);
    SetRenderState(gfx::RenderState::ScissorTestEnable, 0);
    m_VisibleAreaClip = false;
}
} // namespace QEL
