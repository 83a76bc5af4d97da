/*
 * Lets the GL texture be the single copy of a texture's pixels. Upload passes the pixels to the
 * device and remembers the texture if it no longer holds them itself; the read-back given along
 * fetches them later through ReadPixels. The read-backs watch the shared Context weakly, so
 * GiveBackPixels can cut them off by replacing it, and it must run while the old one still works.
 */
#include "gfx/GLTextureStore.h"

#include <epoxy/gl.h>

#include <algorithm>

namespace platform::gfx
{
GLTextureStore::GLTextureStore(SDL_GLContext context, SDL_Window* window) : m_Context(std::make_shared<Context>())
{
    m_Context->context = context;
    m_Context->window = window;
}

void GLTextureStore::NoteDrawingThread() { m_Context->drawingThread = std::this_thread::get_id(); }

void GLTextureStore::SetWindow(SDL_Window* window) { m_Context->window = window; }

bool GLTextureStore::Upload(const TexturePtr& texture, uint32_t name, const PixelUse& upload)
{
    if (!texture->UploadPixels(upload, ReadBackOf(name)))
        return false;
    if (texture->HoldsPixels())
        return true;
    // Dropping dead entries at a doubling threshold keeps the cost per upload small: with 100 left
    // alive the next sweep comes at 200, with 10 at 64.
    if (m_Held.size() >= m_PruneAt)
    {
        std::erase_if(m_Held, [](const std::weak_ptr<Texture>& held) { return held.expired(); });
        m_PruneAt = std::max<size_t>(64, m_Held.size() * 2);
    }
    m_Held.push_back(texture);
    return true;
}

void GLTextureStore::GiveBackPixels()
{
    // KeepPixels comes before the context is replaced, since it reads through the old one.
    for (const std::weak_ptr<Texture>& held : m_Held)
        if (const TexturePtr texture = held.lock())
            texture->KeepPixels();
    m_Held.clear();
    // Read-backs asked for later find no device.
    m_Context = std::make_shared<Context>();
}

PixelReadBack GLTextureStore::ReadBackOf(uint32_t name) const
{
    std::weak_ptr<Context> device = m_Context;
    return [device, name](const Rect& area, uint8_t* pixels, int pitch) {
        const std::shared_ptr<Context> alive = device.lock();
        return alive && ReadPixels(*alive, name, area, pixels, pitch);
    };
}

// Through a framebuffer of its own, so that a part of the texture can be read and the device's bindings stay.
bool GLTextureStore::ReadPixels(Context& device, uint32_t name, const Rect& area, uint8_t* pixels, int pitch)
{
    // A GL context is current on one thread at a time, so a request from another thread is
    // refused, as is one before NoteDrawingThread.
    if (device.context == nullptr || device.drawingThread.load() != std::this_thread::get_id())
        return false;
    SDL_GLContext previous = SDL_GL_GetCurrentContext();
    SDL_Window* previousWindow = SDL_GL_GetCurrentWindow();
    if (previous != device.context && SDL_GL_MakeCurrent(device.window, device.context) != 0)
        return false;
    GLint readBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    const bool complete = glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete)
    {
        // Row 0 of the texture is its first uploaded row, the top: rows come back top first.
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        // Row length counts pixels of 4 bytes: a pitch of 1024 is 256.
        glPixelStorei(GL_PACK_ROW_LENGTH, pitch / 4);
        glReadPixels(area.left, area.top, area.right - area.left, area.bottom - area.top, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
        glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    }
    // The caller's binding and context come back even when the framebuffer was incomplete.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readBinding));
    glDeleteFramebuffers(1, &framebuffer);
    if (previous != device.context)
        SDL_GL_MakeCurrent(previousWindow, previous);
    return complete;
}
} // namespace platform::gfx
