#include "gfx/SubBufferCopy.h"

#include <SDL.h>

#include <cstring>

namespace platform::gfx
{
namespace
{
// The GLX calls, looked up by name so that no X or GLX header is needed; a display is a pointer and a drawable an
// X id.
using GetCurrentContextCall = void* (*)();
using QueryContextCall = int (*)(void* display, void* context, int attribute, int* value);
using QueryExtensionsStringCall = const char* (*)(void* display, int screen);
constexpr int kGlxScreen = 0x800C;

template <typename Call> Call Look(const char* name) { return reinterpret_cast<Call>(SDL_GL_GetProcAddress(name)); }

bool HasExtension(const char* extensions, const char* name)
{
    const size_t length = std::strlen(name);
    for (const char* at = extensions; at && (at = std::strstr(at, name)) != nullptr; at += length)
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0'))
            return true;
    return false;
}
} // namespace

void SubBufferCopy::Start()
{
    m_Copy = nullptr;
    // Elsewhere the lookup goes through EGL, which may answer any name beginning with "gl" with a stub.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return;
    const auto currentDisplay = Look<CurrentDisplayCall>("glXGetCurrentDisplay");
    const auto currentDrawable = Look<CurrentDrawableCall>("glXGetCurrentDrawable");
    const auto currentContext = Look<GetCurrentContextCall>("glXGetCurrentContext");
    const auto queryContext = Look<QueryContextCall>("glXQueryContext");
    const auto queryExtensions = Look<QueryExtensionsStringCall>("glXQueryExtensionsString");
    if (!currentDisplay || !currentDrawable || !currentContext || !queryContext || !queryExtensions)
        return;
    // An EGL context leaves GLX with nothing current.
    void* display = currentDisplay();
    void* context = currentContext();
    const unsigned long drawable = currentDrawable();
    int screen = 0;
    if (!display || !context || drawable == 0 || queryContext(display, context, kGlxScreen, &screen) != 0)
        return;
    if (!HasExtension(queryExtensions(display, screen), "GLX_MESA_copy_sub_buffer"))
        return;
    m_Copy = Look<CopyCall>("glXCopySubBufferMESA");
    m_CurrentDisplay = currentDisplay;
    m_CurrentDrawable = currentDrawable;
}

void SubBufferCopy::Copy(int x, int y, int width, int height) const
{
    if (!m_Copy || width <= 0 || height <= 0)
        return;
    // The device's window is the drawable current at its present.
    void* display = m_CurrentDisplay();
    const unsigned long drawable = m_CurrentDrawable();
    if (display && drawable != 0)
        m_Copy(display, drawable, x, y, width, height);
}
} // namespace platform::gfx
