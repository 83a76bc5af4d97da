#pragma once
// A present of part of the window: GLX_MESA_copy_sub_buffer, where the window's GL stack has it, copies chosen
// rectangles of the window's back buffer to the screen. On the software rasteriser a whole swap copies every pixel
// of the window to the X server, which a frame changed in a small part need not pay.

namespace platform::gfx
{
class SubBufferCopy
{
  public:
    // Looks the call up for the context current now; where there is none (EGL, another window system, a GLX
    // without the extension) Available() stays false and the caller swaps whole.
    void Start();
    bool Available() const { return m_Copy != nullptr; }
    // Copies the rectangle of the current drawable's back buffer (GL window coordinates, from the bottom-left) to
    // the screen.
    void Copy(int x, int y, int width, int height) const;

  private:
    using CopyCall = void (*)(void* display, unsigned long drawable, int x, int y, int width, int height);
    using CurrentDisplayCall = void* (*)();
    using CurrentDrawableCall = unsigned long (*)();

    CopyCall m_Copy = nullptr;
    CurrentDisplayCall m_CurrentDisplay = nullptr;
    CurrentDrawableCall m_CurrentDrawable = nullptr;
};
} // namespace platform::gfx
