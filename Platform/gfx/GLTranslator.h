#pragma once
// The GL device's translation of its recorded commands into OpenGL: each clear and draw is carried out on the
// device's target (the window's own buffers when they serve as the back buffer, else a back buffer of its own that
// is scaled into the window), with the states applied through a cache, the texture uploaded at its first use after
// a change, and the device's drawing rules (Device.h) kept. Needs the device's context current.

#include "gfx/GLCommandStream.h"
#include "gfx/GLPrograms.h"
#include "gfx/GLTextureStore.h"

#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx
{
class GLTranslator
{
  public:
    // `parameters` are the device's, read at every use; `deviceId` marks the GPU objects this device made.
    GLTranslator(const PresentParameters& parameters, uint64_t deviceId, GLTextureStore& textureStore);
    GLTranslator(const GLTranslator&) = delete;
    GLTranslator& operator=(const GLTranslator&) = delete;

    // Builds the programs and the objects every draw uses, and the target. False with Error() when it cannot.
    bool Start();
    // Deletes every GL object of its own; the context stays.
    void Delete();
    // Makes the target afresh for the parameters as they are now (after a reset).
    bool RemakeTarget();
    // A window resized without a reset no longer matches the back buffer: from then on the device draws into one
    // of its own. False (with Error()) when that cannot be made.
    bool KeepTargetMatchingTheWindow();

    void Execute(const DrawCommand& command);
    // Puts the target's picture in the window and swaps.
    void ShowInWindow();
    // The target's pixels as 0xAARRGGBB, row by row from the top.
    bool ReadPixels(std::vector<uint32_t>* pixels);
    const std::string& Error() const { return m_Error; }

  private:
    // A clear of the whole depth or stencil buffer not yet carried out, with its value.
    struct WaitingClear
    {
        bool waiting = false;
        float depth = 0.0f;
        uint32_t stencil = 0;
    };

    void ExecuteClear(const DrawCommand& command);
    uint32_t WaitOrFlush(WaitingClear* waiting, const Rect& area, uint32_t flag, const DrawCommand& command);
    void FlushWaitingClear(WaitingClear* waiting, uint32_t flag);
    void FlushClearsReadBy(const DeviceStates& s);
    void ClearNow(const Rect& area, uint32_t flags, uint32_t color, float depth, uint32_t stencil);
    void ExecuteDraw(const DrawCommand& command);
    static bool SamplesTexelCentres(const DrawCommand& command, uint32_t stride);

    void ApplyRenderStates(const DeviceStates& s);
    void ApplyTexture(const DeviceStates& s, bool nearestTexel);
    void Upload(const DrawCommand& draw);
    static void BindVertexFormat(uint32_t fvf, uint32_t stride);
    void SetGLScissor(const Rect& rect) const;

    bool WindowMatchesBackBuffer() const;
    bool WindowServesAsBackBuffer();
    bool CreateBackBuffer();
    bool CreateOwnBackBuffer();
    void DeleteBackBuffer();

    const PresentParameters& m_Parameters;
    uint64_t m_DeviceId;
    GLTextureStore& m_TextureStore;
    GLPrograms m_Programs;
    std::string m_Error;
    GLuint m_VertexArray = 0;
    GLuint m_Sampler = 0;
    GLuint m_StreamBuffer = 0;
    GLuint m_IndexBuffer = 0;
    GLuint m_Framebuffer = 0;
    GLuint m_ColorBuffer = 0;
    GLuint m_DepthStencilBuffer = 0;
    // Drawing into a window surface with alpha for a back buffer without: alpha writes stay off.
    bool m_OpaqueAlpha = false;
    // Depth and stencil clears of the whole target wait for the first draw that tests them: a 2D frame that uses
    // neither then costs no clear of them, and the software rasteriser pays for every pixel it clears.
    WaitingClear m_WaitingDepth;
    WaitingClear m_WaitingStencil;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> m_AppliedRender{};
    bool m_AppliedValid = false;
};
} // namespace platform::gfx
