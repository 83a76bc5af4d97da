/*
 * Turns recorded draw commands into GL calls on a back buffer of its own and shows that in the
 * window. Start makes the programs, buffers and target; Prepare uploads a draw's texture ahead,
 * Execute runs a clear or a draw, and ShowInWindow copies the picture out. Depth and stencil
 * clears of the whole target wait until a draw needs them. m_AppliedValid guards a cache of the
 * render states, so code that changes that GL state elsewhere must reset it. Rectangles count rows
 * from the top and GL from the bottom, so they are flipped by the target's height.
 */
#include "gfx/GLTranslator.h"

#include "gfx/TexelMapping.h"

#include <SDL.h>

#include <algorithm>

namespace platform::gfx
{
namespace
{
GLenum ToGLBlend(uint32_t blend)
{
    switch (blend)
    {
    case BlendZero: return GL_ZERO;
    case BlendOne: return GL_ONE;
    case BlendSrcColor: return GL_SRC_COLOR;
    case BlendInvSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendSrcAlpha: return GL_SRC_ALPHA;
    case BlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    case BlendDestAlpha: return GL_DST_ALPHA;
    case BlendInvDestAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendDestColor: return GL_DST_COLOR;
    case BlendInvDestColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendSrcAlphaSat: return GL_SRC_ALPHA_SATURATE;
    default: return GL_ONE;
    }
}

GLenum ToGLBlendOp(uint32_t op)
{
    switch (op)
    {
    case BlendOpSubtract: return GL_FUNC_SUBTRACT;
    case BlendOpRevSubtract: return GL_FUNC_REVERSE_SUBTRACT;
    case BlendOpMin: return GL_MIN;
    case BlendOpMax: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum ToGLCompare(uint32_t compare)
{
    switch (compare)
    {
    case CmpNever: return GL_NEVER;
    case CmpLess: return GL_LESS;
    case CmpEqual: return GL_EQUAL;
    case CmpLessEqual: return GL_LEQUAL;
    case CmpGreater: return GL_GREATER;
    case CmpNotEqual: return GL_NOTEQUAL;
    case CmpGreaterEqual: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

GLenum ToGLStencilOp(uint32_t op)
{
    switch (op)
    {
    case StencilOpZero: return GL_ZERO;
    case StencilOpReplace: return GL_REPLACE;
    // The saturating forms stop at 255 and 0; the plain ones wrap, 255 going to 0 and 0 to 255.
    case StencilOpIncrSat: return GL_INCR;
    case StencilOpDecrSat: return GL_DECR;
    case StencilOpInvert: return GL_INVERT;
    case StencilOpIncr: return GL_INCR_WRAP;
    case StencilOpDecr: return GL_DECR_WRAP;
    default: return GL_KEEP;
    }
}

GLint ToGLAddress(uint32_t address)
{
    switch (address)
    {
    case AddressMirror: return GL_MIRRORED_REPEAT;
    case AddressClamp: return GL_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

// The result serves magnification too, where GL allows no mipmap filters, and the textures have
// level 0 alone. Modes other than point and none become linear.
GLint ToGLFilter(uint32_t filter) { return filter == FilterPoint || filter == FilterNone ? GL_NEAREST : GL_LINEAR; }

uint32_t Render(const DeviceStates& states, RenderState state) { return states.render[static_cast<size_t>(state)]; }

// Disjoint rectangles give a negative size (0..10 and 20..30 meet in left 20, right 10), so
// callers check for that or pass the result to SetGLScissor, which clamps it.
Rect Intersection(const Rect& a, const Rect& b)
{
    return Rect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
} // namespace

GLTranslator::GLTranslator(const PresentParameters& parameters, uint64_t deviceId, GLTextureStore& textureStore)
    : m_Parameters(parameters), m_DeviceId(deviceId), m_TextureStore(textureStore)
{
}

bool GLTranslator::Start()
{
    if (!m_Programs.Start(&m_Error))
        return false;
    glGenVertexArrays(1, &m_VertexArray);
    glGenSamplers(1, &m_Sampler);
    glGenBuffers(1, &m_StreamBuffer);
    glGenBuffers(1, &m_IndexBuffer);
    m_SubBufferCopy.Start();
    return CreateBackBuffer();
}

void GLTranslator::Delete()
{
    m_Programs.Delete();
    glDeleteVertexArrays(1, &m_VertexArray);
    glDeleteBuffers(1, &m_StreamBuffer);
    glDeleteBuffers(1, &m_IndexBuffer);
    glDeleteSamplers(1, &m_Sampler);
    m_VertexArray = m_StreamBuffer = m_IndexBuffer = m_Sampler = 0;
    DeleteBackBuffer();
}

bool GLTranslator::RemakeTarget()
{
    DeleteBackBuffer();
    return CreateBackBuffer();
}

// Tries the cheap partial copy first. Otherwise the whole target is blitted and the window's
// buffers swapped; with m_Framebuffer 0 the draws went straight into the window and the swap alone
// is left.
void GLTranslator::ShowInWindow(const std::vector<Rect>& changed)
{
    if (ShowPartsInWindow(changed))
        return;
    if (m_Framebuffer != 0)
    {
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(m_Parameters.deviceWindow, &drawableWidth, &drawableHeight);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // With equal sizes each pixel maps onto one pixel and nearest copies it exactly; a
        // stretched copy is smoothed.
        const bool sameSize = GLsizei(m_Parameters.backBufferWidth) == drawableWidth &&
                              GLsizei(m_Parameters.backBufferHeight) == drawableHeight;
        // The blit writes through the scissor test like any other pixel operation.
        glDisable(GL_SCISSOR_TEST);
        // The scissor test is now off whatever the cache says, so the next draw must set its
        // states in full.
        m_AppliedValid = false;
        glBlitFramebuffer(0, 0, GLint(m_Parameters.backBufferWidth), GLint(m_Parameters.backBufferHeight), 0, 0,
                          drawableWidth, drawableHeight, GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
    }
    SDL_GL_SwapWindow(m_Parameters.deviceWindow);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

// Only what changed is copied to the window's back buffer and from there to the screen; the rest of the screen
// keeps the frames before, which the kept target holds too.
bool GLTranslator::ShowPartsInWindow(const std::vector<Rect>& changed)
{
    // Each of these leads to the full copy in ShowInWindow: no list of parts, no target to copy
    // from, no way to copy part of a window, or a size that would need scaling.
    if (changed.empty() || m_Framebuffer == 0 || !m_SubBufferCopy.Available() || !WindowMatchesBackBuffer())
        return false;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m_Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glDisable(GL_SCISSOR_TEST);
    m_AppliedValid = false;
    // Flips the rows: at height 600 an area from top 10 to bottom 50 is 550 to 590 in GL, the same
    // in source and target.
    const GLint height = GLint(m_Parameters.backBufferHeight);
    for (const Rect& area : changed)
        glBlitFramebuffer(area.left, height - area.bottom, area.right, height - area.top, area.left,
                          height - area.bottom, area.right, height - area.top, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The window's back buffer must hold the new pixels before they go to the screen. Copy takes
    // the lower left corner and a size, not two corners.
    for (const Rect& area : changed)
        m_SubBufferCopy.Copy(area.left, height - area.bottom, area.right - area.left, area.bottom - area.top);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    return true;
}

// Gives the picture top row first, one 0xAARRGGBB value per pixel: GL_BGRA with the reversed
// 8-8-8-8 type puts alpha in the top byte of the word.
bool GLTranslator::ReadPixels(std::vector<uint32_t>* pixels)
{
    const uint32_t w = m_Parameters.backBufferWidth;
    const uint32_t h = m_Parameters.backBufferHeight;
    std::vector<uint32_t> bottomUp(size_t(w) * h);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomUp.data());
    pixels->resize(bottomUp.size());
    // GL's row 0 is the bottom: with h = 3, rows 0, 1, 2 are taken from 2, 1, 0.
    for (uint32_t row = 0; row < h; ++row)
        std::copy_n(bottomUp.begin() + ptrdiff_t(h - 1 - row) * w, w, pixels->begin() + ptrdiff_t(row) * w);
    return glGetError() == GL_NO_ERROR;
}

// Narrows the clear to the viewport, the scissor and the part being drawn again. Colour is cleared
// at once, while depth and stencil may be put off; their flags drop out when they wait.
void GLTranslator::ExecuteClear(const DrawCommand& command)
{
    const DeviceStates& s = command.states;
    const Viewport& viewport = s.viewport;
    Rect area{int32_t(viewport.x), int32_t(viewport.y), int32_t(viewport.x + viewport.width),
              int32_t(viewport.y + viewport.height)};
    if (Render(s, RenderState::ScissorTestEnable) != 0)
        area = Intersection(area, s.scissor);
    if (m_Clipped)
        area = Intersection(area, m_Clip);
    if (area.right <= area.left || area.bottom <= area.top)
        return;
    uint32_t flags = command.clearFlags;
    if (flags & ClearZBuffer)
        flags &= ~WaitOrFlush(&m_WaitingDepth, area, ClearZBuffer, command);
    if (flags & ClearStencil)
        flags &= ~WaitOrFlush(&m_WaitingStencil, area, ClearStencil, command);
    if (flags != 0)
        ClearNow(area, flags, command.clearColor, command.clearZ, command.clearStencil);
}

// A clear of the whole target waits, replacing the one waiting; a clear of a part needs the waiting one done
// first. Returns the flag when the clear waits.
uint32_t GLTranslator::WaitOrFlush(WaitingClear* waiting, const Rect& area, uint32_t flag, const DrawCommand& command)
{
    if (area.left <= 0 && area.top <= 0 && area.right >= int32_t(m_Parameters.backBufferWidth) &&
        area.bottom >= int32_t(m_Parameters.backBufferHeight))
    {
        *waiting = WaitingClear{true, command.clearZ, command.clearStencil};
        return flag;
    }
    FlushWaitingClear(waiting, flag);
    return 0;
}

void GLTranslator::FlushWaitingClear(WaitingClear* waiting, uint32_t flag)
{
    if (!waiting->waiting)
        return;
    // The waiting clear is of the whole target, so a clip set meanwhile does not narrow it. The
    // colour 0 goes unused, since the flag names depth or stencil.
    waiting->waiting = false;
    ClearNow(Rect{0, 0, int32_t(m_Parameters.backBufferWidth), int32_t(m_Parameters.backBufferHeight)}, flag, 0,
             waiting->depth, waiting->stencil);
}

// A draw that tests depth or stencil first gets the clear of it that waits.
void GLTranslator::FlushClearsReadBy(const DeviceStates& s)
{
    // With the depth test off GL neither reads nor writes depth, so the clear can go on waiting.
    // Should another whole clear come first, it replaces this one and a clear is saved.
    if (Render(s, RenderState::ZEnable) != 0)
        FlushWaitingClear(&m_WaitingDepth, ClearZBuffer);
    if (Render(s, RenderState::StencilEnable) != 0)
        FlushWaitingClear(&m_WaitingStencil, ClearStencil);
}

// glClear obeys the scissor and the write masks. Each mask is therefore opened first, or a draw
// that had turned depth writes off would leave the old depth standing.
void GLTranslator::ClearNow(const Rect& area, uint32_t flags, uint32_t color, float depth, uint32_t stencil)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glEnable(GL_SCISSOR_TEST);
    SetGLScissor(area);
    GLbitfield mask = 0;
    if (flags & ClearTarget)
    {
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        const float alpha = float(color >> 24) / 255.0f;
        glClearColor(float((color >> 16) & 0xFF) / 255.0f, float((color >> 8) & 0xFF) / 255.0f,
                     float(color & 0xFF) / 255.0f, alpha);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & ClearZBuffer)
    {
        glDepthMask(GL_TRUE);
        glClearDepth(std::clamp(depth, 0.0f, 1.0f));
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (flags & ClearStencil)
    {
        glStencilMask(0xFF);
        glClearStencil(GLint(stencil & 0xFF));
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    glClear(mask);
    glDisable(GL_SCISSOR_TEST);
    m_AppliedValid = false; // the masks changed behind the state cache
}

// The order matters: a waiting clear changes masks and scissor, so it comes before the render
// states; the vertex array is bound before the buffers because it records the index buffer and the
// attribute pointers.
void GLTranslator::ExecuteDraw(const DrawCommand& command)
{
    const DeviceStates& s = command.states;
    const uint32_t stride = s.streamStride != 0 ? s.streamStride : FvfStride(s.fvf);
    FlushClearsReadBy(s);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    ApplyRenderStates(s);
    if (s.program)
        GLPrograms::ApplyCustom(s, *s.program, command.programMatrices);
    else
        m_Programs.Apply(s);
    ApplyTexture(s, command.textureRevision, SamplesTexelCentres(command, stride));
    glBindVertexArray(m_VertexArray);
    Upload(command);
    BindVertexFormat(s.fvf, stride);
    // The base is added to each 16-bit index after it is read: index 3 with base 100 fetches
    // vertex 103. The null pointer is offset 0 in the bound index buffer.
    glDrawElementsBaseVertex(command.type == PrimitiveType::LineList ? GL_LINES : GL_TRIANGLES,
                             GLsizei(command.indices.size()), GL_UNSIGNED_SHORT, nullptr, command.baseVertex);
}

// A draw of the device's own programs whose linear filter would read texel centres only: the nearest texel is
// the same colour. An image's own shader may read anywhere and keeps its filter.
bool GLTranslator::SamplesTexelCentres(const DrawCommand& command, uint32_t stride)
{
    const DeviceStates& s = command.states;
    const auto& sampler = s.sampler[0];
    if (s.program || !s.texture || command.type != PrimitiveType::TriangleList ||
        (ToGLFilter(sampler[size_t(SamplerState::MinFilter)]) == GL_NEAREST &&
         ToGLFilter(sampler[size_t(SamplerState::MagFilter)]) == GL_NEAREST))
        return false;
    const DrawnTriangles triangles{command.vertices.data(), command.vertices.size(), stride, s.fvf,
                                   command.indices.data(), command.indices.size(), command.baseVertex};
    return TexelsLandOnPixels(triangles, WorldViewProjection(s), s.viewport, s.texture->Width(),
                              s.texture->Height());
}

void GLTranslator::Execute(const DrawCommand& command) { command.clear ? ExecuteClear(command) : ExecuteDraw(command); }

// A target of its own fits any window size. Without one the draws go straight into the window,
// which works only while the sizes agree, so a target is made when they part.
bool GLTranslator::KeepTargetMatchingTheWindow()
{
    if (m_Framebuffer != 0 || WindowMatchesBackBuffer())
        return true;
    return CreateOwnBackBuffer();
}

// The window's drawable has the back buffer's size.
bool GLTranslator::WindowMatchesBackBuffer() const
{
    int width = 0;
    int height = 0;
    SDL_GL_GetDrawableSize(m_Parameters.deviceWindow, &width, &height);
    return uint32_t(width) == m_Parameters.backBufferWidth && uint32_t(height) == m_Parameters.backBufferHeight;
}

// The lower edge becomes GL's y: at height 600, top 100 and bottom 150 give y 450 and height 50.
void GLTranslator::SetGLScissor(const Rect& rect) const
{
    // An empty rectangle (a draw's scissor apart from the part drawn again) lets nothing through; GL refuses a
    // negative size and would keep the scissor before.
    glScissor(GLint(rect.left), GLint(int32_t(m_Parameters.backBufferHeight) - rect.bottom),
              GLsizei(std::max(0, rect.right - rect.left)), GLsizei(std::max(0, rect.bottom - rect.top)));
}

bool GLTranslator::CreateBackBuffer()
{
    // The window's own buffers do not keep a picture across a swap: the device keeps it in a back buffer of its own,
    // so that a frame that changes in part is drawn in that part only.
    return CreateOwnBackBuffer();
}

// A null area lifts the clip. The clip decides whether the scissor test is on but is not among the
// cached render states, so the cache has to be dropped.
void GLTranslator::ClipTo(const Rect* area)
{
    m_Clipped = area != nullptr;
    if (area)
        m_Clip = *area;
    m_AppliedValid = false;
}

// The part of the picture that outlives a swap: the whole target, or nothing when drawing into the
// window itself.
Rect GLTranslator::KeptArea() const
{
    return m_Framebuffer != 0 ? Rect{0, 0, int32_t(m_Parameters.backBufferWidth), int32_t(m_Parameters.backBufferHeight)}
                              : Rect{};
}

bool GLTranslator::CreateOwnBackBuffer()
{
    DeleteBackBuffer();
    const GLsizei w = GLsizei(m_Parameters.backBufferWidth);
    const GLsizei h = GLsizei(m_Parameters.backBufferHeight);
    // A back buffer without alpha reads destination alpha as 1, as the X8R8G8B8 format does.
    const GLenum colorFormat = m_Parameters.backBufferFormat == Format::A8R8G8B8 ? GL_RGBA8 : GL_RGB8;
    glGenRenderbuffers(1, &m_ColorBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_ColorBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, colorFormat, w, h);
    glGenRenderbuffers(1, &m_DepthStencilBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_DepthStencilBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &m_Framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_ColorBuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_DepthStencilBuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
    {
        m_Error = "the back buffer could not be made";
        return false;
    }
    m_AppliedValid = false;
    return true;
}

void GLTranslator::DeleteBackBuffer()
{
    // Unbound before it is deleted; afterwards m_Framebuffer 0 names the window's own buffer,
    // which the other methods take as having no target.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &m_Framebuffer);
    glDeleteRenderbuffers(1, &m_ColorBuffer);
    glDeleteRenderbuffers(1, &m_DepthStencilBuffer);
    m_Framebuffer = m_ColorBuffer = m_DepthStencilBuffer = 0;
}

// The viewport, depth range and scissor rectangle are set at each draw because they lie outside
// the render states that the cache compares; the rest is skipped when those states equal the last
// applied.
void GLTranslator::ApplyRenderStates(const DeviceStates& s)
{
    const Viewport& viewport = s.viewport;
    glViewport(GLint(viewport.x), GLint(m_Parameters.backBufferHeight - viewport.y - viewport.height),
               GLsizei(viewport.width), GLsizei(viewport.height));
    glDepthRange(viewport.minZ, viewport.maxZ);
    const bool scissorTest = Render(s, RenderState::ScissorTestEnable) != 0 || m_Clipped;
    if (scissorTest)
    {
        Rect scissor = Render(s, RenderState::ScissorTestEnable) != 0 ? s.scissor : m_Clip;
        SetGLScissor(m_Clipped ? Intersection(scissor, m_Clip) : scissor);
    }
    if (m_AppliedValid && m_AppliedRender == s.render)
        return;
    scissorTest ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
    const bool depthTest = Render(s, RenderState::ZEnable) != 0;
    depthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    glDepthFunc(ToGLCompare(Render(s, RenderState::ZFunc)));
    // GL writes no depth while the depth test is off, so ZWriteEnable needs no check against
    // ZEnable.
    glDepthMask(Render(s, RenderState::ZWriteEnable) != 0 ? GL_TRUE : GL_FALSE);

    Render(s, RenderState::AlphaBlendEnable) != 0 ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    glBlendFunc(ToGLBlend(Render(s, RenderState::SrcBlend)), ToGLBlend(Render(s, RenderState::DestBlend)));
    glBlendEquation(ToGLBlendOp(Render(s, RenderState::BlendOp)));

    Render(s, RenderState::StencilEnable) != 0 ? glEnable(GL_STENCIL_TEST) : glDisable(GL_STENCIL_TEST);
    glStencilFunc(ToGLCompare(Render(s, RenderState::StencilFunc)), GLint(Render(s, RenderState::StencilRef) & 0xFF),
                  Render(s, RenderState::StencilMask) & 0xFF);
    glStencilMask(Render(s, RenderState::StencilWriteMask) & 0xFF);
    glStencilOp(ToGLStencilOp(Render(s, RenderState::StencilFail)),
                ToGLStencilOp(Render(s, RenderState::StencilZFail)),
                ToGLStencilOp(Render(s, RenderState::StencilPass)));

    const uint32_t write = Render(s, RenderState::ColorWriteEnable);
    glColorMask((write & ColorWriteRed) != 0, (write & ColorWriteGreen) != 0, (write & ColorWriteBlue) != 0,
                (write & ColorWriteAlpha) != 0);

    // The picture is not mirrored between the two frames, so clockwise on screen is clockwise for GL too.
    const uint32_t cull = Render(s, RenderState::CullMode);
    if (cull == CullNone)
        glDisable(GL_CULL_FACE);
    else
    {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
        // With counter-clockwise as front, culling counter-clockwise triangles removes the front
        // faces; the other mode removes clockwise ones, the back.
        glCullFace(cull == CullCounterClockwise ? GL_FRONT : GL_BACK);
    }
    m_AppliedRender = s.render;
    m_AppliedValid = true;
}

// Uploads the pixels while the texture still has the revision the draw saw. Clears and untextured
// draws have nothing to upload.
void GLTranslator::Prepare(const DrawCommand& command)
{
    if (!command.clear && command.states.texture)
        BindTexture(command.states.texture, command.textureRevision);
}

// Binds the texture to unit 0 and uploads its pixels where needed. The Gpu record kept in the
// texture says which device owns the GL name, its size and the revision last sent; a matching
// revision saves the upload.
void GLTranslator::BindTexture(const TexturePtr& held, uint64_t revision)
{
    Texture* texture = held.get();
    GpuObject& gpu = texture->Gpu();
    if (gpu.owner != m_DeviceId)
    {
        // Held by another device: the pixels come back from there before this one takes the texture over.
        if (gpu.owner != 0)
            texture->KeepPixels();
        // All zero apart from the owner: the name is generated afresh, and the size matches no
        // real texture, so storage gets allocated below.
        gpu = GpuObject{m_DeviceId, 0, 0, 0, 0};
    }
    if (gpu.name == 0)
        glGenTextures(1, &gpu.name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, gpu.name);
    // The pixels a draw saw were uploaded when it was recorded; others are uploaded as they are now.
    if (gpu.uploadedRevision == revision)
        return;
    const bool uploaded = m_TextureStore.Upload(held, gpu.name, [&](const uint8_t* pixels, int pitch) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, pitch / 4);
        // With the size unchanged the storage is reused and just refilled. gpu still has the size
        // of the last upload here; it is updated after success.
        if (gpu.width == texture->Width() && gpu.height == texture->Height())
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(gpu.width), GLsizei(gpu.height), GL_BGRA,
                            GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        else
        {
            // Only level 0 is filled; without this limit GL would expect a full mipmap chain and
            // could treat the texture as incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(texture->Width()), GLsizei(texture->Height()), 0,
                         GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        // Records what was sent, not what was asked for, so a draw wanting another revision
        // uploads again.
        gpu.uploadedRevision = texture->Revision();
    });
    if (uploaded)
    {
        gpu.width = texture->Width();
        gpu.height = texture->Height();
    }
}

// Sets unit 0 for a draw. The sampler object overrides the texture's own wrap and filter settings,
// so one texture can be drawn with different ones without touching it; nearestTexel overrules both
// filters.
void GLTranslator::ApplyTexture(const DeviceStates& s, uint64_t revision, bool nearestTexel)
{
    if (!s.texture)
    {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, 0);
        return;
    }
    BindTexture(s.texture, revision);
    const auto& sampler = s.sampler[0];
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_S, ToGLAddress(sampler[size_t(SamplerState::AddressU)]));
    glSamplerParameteri(m_Sampler, GL_TEXTURE_WRAP_T, ToGLAddress(sampler[size_t(SamplerState::AddressV)]));
    const auto filter = [&](SamplerState state) {
        return nearestTexel ? GL_NEAREST : ToGLFilter(sampler[size_t(state)]);
    };
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MIN_FILTER, filter(SamplerState::MinFilter));
    glSamplerParameteri(m_Sampler, GL_TEXTURE_MAG_FILTER, filter(SamplerState::MagFilter));
    glBindSampler(0, m_Sampler);
}

// Gives a draw's vertices and indices their own storage: the range the draw reads, nothing more.
void GLTranslator::Upload(const DrawCommand& draw)
{
    glBindBuffer(GL_ARRAY_BUFFER, m_StreamBuffer);
    // Fresh storage per draw means GL need not wait for earlier draws still reading the old data.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(draw.vertices.size()), draw.vertices.data(), GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_IndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(draw.indices.size() * 2), draw.indices.data(),
                 GL_STREAM_DRAW);
}

// The vertices of a draw lie from the start of the bound array buffer.
void GLTranslator::BindVertexFormat(uint32_t fvf, uint32_t stride)
{
    // Fields follow each other in fixed order: position at 0 (12 bytes), colour at 12 (4 bytes),
    // texture coordinates at 16, or at 12 without a colour.
    uintptr_t offset = 0;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
    offset += 12;
    if (fvf & FvfDiffuse)
    {
        glEnableVertexAttribArray(1);
        // GL_BGRA reads the bytes of a little-endian 0xAARRGGBB as blue, green, red, alpha.
        glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, GLsizei(stride),
                              reinterpret_cast<const void*>(offset));
        offset += 4;
    }
    else
    {
        glDisableVertexAttribArray(1);
        // A disabled array feeds this constant to each vertex; white leaves the texture's colour
        // unchanged when multiplied.
        glVertexAttrib4f(1, 1.0f, 1.0f, 1.0f, 1.0f);
    }
    if (fvf & FvfTex1)
    {
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, GLsizei(stride), reinterpret_cast<const void*>(offset));
    }
    else
    {
        glDisableVertexAttribArray(2);
        glVertexAttrib2f(2, 0.0f, 0.0f);
    }
}
} // namespace platform::gfx
