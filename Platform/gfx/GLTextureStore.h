#pragma once
// The textures whose pixels one GL device holds in place of the textures' own copies: the device uploads through
// it, and it reads pixels back from the device when a lock needs them. Before the device and its context go, every
// texture still alive gets its copy back, as a device reset never loses a texture.

#include "gfx/Resources.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

namespace platform::gfx
{
class GLTextureStore
{
  public:
    GLTextureStore(SDL_GLContext context, SDL_Window* window);
    GLTextureStore(const GLTextureStore&) = delete;
    GLTextureStore& operator=(const GLTextureStore&) = delete;

    // On the drawing thread, whenever the device makes its context current there.
    void NoteDrawingThread();
    void SetWindow(SDL_Window* window);

    // Hands the texture's pixels to `upload` (which fills the GL texture `name`), then lets the texture's own
    // copy go. False when the pixels cannot be had.
    bool Upload(const TexturePtr& texture, uint32_t name, const PixelUse& upload);
    // With the device's context current: every texture that the device holds gets its own copy back.
    void GiveBackPixels();

  private:
    struct Context
    {
        std::atomic<std::thread::id> drawingThread{};
        SDL_GLContext context = nullptr;
        SDL_Window* window = nullptr;
    };

    PixelReadBack ReadBackOf(uint32_t name) const;
    static bool ReadPixels(Context& device, uint32_t name, const Rect& area, uint8_t* pixels, int pitch);

    std::shared_ptr<Context> m_Context;
    std::vector<std::weak_ptr<Texture>> m_Held;
    size_t m_PruneAt = 64;
};
} // namespace platform::gfx
