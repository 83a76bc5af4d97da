// What the end-to-end script needs of an X window beyond xdotool:
//   x11_window_helper pixels <window>  prints "<width> <height> <pixels that are not black>"
//   x11_window_helper close <window>   asks the window to close (WM_DELETE_WINDOW), as a close button does
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
int CountPixels(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return 1;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
    {
        std::fprintf(stderr, "x11_window_helper: no image of the window\n");
        return 1;
    }
    long notBlack = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) != 0)
                ++notBlack;
    std::printf("%d %d %ld\n", image->width, image->height, notBlack);
    XDestroyImage(image);
    return 0;
}

int AskToClose(Display* display, Window window)
{
    XEvent event;
    std::memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "pixels") != 0 && std::strcmp(argv[1], "close") != 0))
    {
        std::fprintf(stderr, "usage: x11_window_helper pixels|close <window>\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "x11_window_helper: no display\n");
        return 1;
    }
    const Window window = static_cast<Window>(std::strtoul(argv[2], nullptr, 0));
    const int result = std::strcmp(argv[1], "pixels") == 0 ? CountPixels(display, window) : AskToClose(display, window);
    XCloseDisplay(display);
    return result;
}
