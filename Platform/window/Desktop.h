#pragma once
// The desktop the window is fitted to: GetDeviceCaps of the screen (HORZRES, VERTRES, LOGPIXELSX, LOGPIXELSY) and
// GetSystemMetrics (SM_CXSCREEN, SM_CYSCREEN). Tests may put a fake desktop in place of the real one.

namespace platform::window
{
class Window;

struct DesktopMetrics
{
    int width = 0;  // pixels
    int height = 0; // pixels
    float dpiX = 96.0f; // logical pixels per inch; 96 is 100 % scaling
    float dpiY = 96.0f;
};

// The desktop of the window's display (of the first display for null). The dots per inch are the desktop's
// scaling (96 when the system gives none or an implausible one). False, with a message, when no display answers.
bool GetDesktopMetrics(DesktopMetrics& out, const Window* window = nullptr);
// From now on GetDesktopMetrics answers this desktop, whatever the displays are.
void SetFakeDesktop(int width, int height, float dpi);
// GetDesktopMetrics asks the displays again.
void ClearFakeDesktop();
} // namespace platform::window
