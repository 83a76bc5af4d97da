#pragma once
// The window service: the one game window, the message loop that drives the frame, and the desktop fitting
// of windowed sizes. Main thread only, except IsForeground.

#include "Vector.h"

#include <string>

namespace QEL
{
class IOperatingSystem
{
  public:
    virtual ~IOperatingSystem() = default;
    // True when the window exists.
    virtual bool CreateGameWindow() = 0;
    // The message loop; returns once the application's quit flag is set.
    virtual void Run() = 0;
    virtual void SetWindowTitle(std::wstring title) = 0;
    // Rebuilds the window for full screen or a window; the application has already stored the flag.
    virtual void SetFullscreen(bool fullscreen) = 0;
    // Whether some windowed size fits the desktop.
    virtual bool HasFittingWindowSize() = 0;
    // The game window is the foreground window (any thread).
    virtual bool IsForeground() = 0;
    // The first windowed size that fits the desktop into out; false, out unchanged, when none fits.
    virtual bool ChooseWindowSize(Vector& out) = 0;
    // The size plus a 50-pixel margin fits the desktop counted at 96 dots per inch; -1 x -1 stands for the
    // application's windowed size.
    virtual bool FitsOnDesktop(Vector size) = 0;
};
} // namespace QEL
