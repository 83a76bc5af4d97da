#pragma once
// The GL device's translation of its recorded commands into OpenGL: each clear and draw is carried out on the
// device's target (a back buffer of its own, which keeps the picture between frames and is copied, scaled where the
// window's size differs, into the window), whole or within a rectangle, with the states applied through a cache,
// the texture uploaded at its first use after a change, and the device's drawing rules (Device.h) kept. Needs the
// device's context current.

#include "gfx/GLCommandStream.h"
#include "gfx/GLPrograms.h"
#include "gfx/GLTextureStore.h"

#include <epoxy/gl.h>

#include <array>
#include "gfx/SubBufferCopy.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform::gfx
{
class GLTranslator : public ICommandExecutor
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

    void Prepare(const DrawCommand& command) override;
    void Execute(const DrawCommand& command) override;
    void ClipTo(const Rect* area) override;
    Rect KeptArea() const override;
    // Puts the target's picture in the window: within the rectangles given where the window can show a part of
    // its back buffer, else whole with a swap (also when `changed` is empty).
    void ShowInWindow(const std::vector<Rect>& changed);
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
    void ApplyTexture(const DeviceStates& s, uint64_t revision, bool nearestTexel);
    // Binds the texture on stage 0, uploaded first unless the device holds that revision of it already.
    void BindTexture(const TexturePtr& texture, uint64_t revision);
    void Upload(const DrawCommand& draw);
    static void BindVertexFormat(uint32_t fvf, uint32_t stride);
    void SetGLScissor(const Rect& rect) const;
    bool ShowPartsInWindow(const std::vector<Rect>& changed);

    bool WindowMatchesBackBuffer() const;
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
    // Depth and stencil clears of the whole target wait for the first draw that tests them: a 2D frame that uses
    // neither then costs no clear of them, and the software rasteriser pays for every pixel it clears.
    WaitingClear m_WaitingDepth;
    WaitingClear m_WaitingStencil;
    std::array<uint32_t, static_cast<size_t>(RenderState::Count)> m_AppliedRender{};
    bool m_AppliedValid = false;
    // Within a frame drawn in part: the rectangle every clear and draw stays in.
    bool m_Clipped = false;
    Rect m_Clip;
    SubBufferCopy m_SubBufferCopy;
};
} // namespace platform::gfx
