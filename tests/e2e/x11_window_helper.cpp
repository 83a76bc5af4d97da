// What the end-to-end script needs of an X window beyond xdotool:
//   x11_window_helper pixels <window>  prints "<width> <height> <pixels that are not black>"
//   x11_window_helper close <window>   asks the window to close (WM_DELETE_WINDOW), as a close button does
//   x11_window_helper png <window> <file>  writes what the window shows as a PNG file
//   x11_window_helper hash <window>    prints a hash of what the window shows (to see it change and settle)
//   x11_window_helper frames <window> <seconds>  prints "<frames a second> <share of the window redrawn a frame>":
//     the updates of the window's picture (the X server's damage reports, one a burst of drawing) over that time
//   x11_window_helper cursor  prints "<width> <height> <hot x> <hot y> <pixels not transparent>" of the cursor the
//     X server shows now
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <png.h>

#ifdef QEL_HAVE_XDAMAGE
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <time.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace
{
// What the window shows, or null with a message.
XImage* GrabWindow(Display* display, Window window)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return nullptr;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        std::fprintf(stderr, "x11_window_helper: no image of the window\n");
    return image;
}

int PrintHash(Display* display, Window window)
{
    XImage* image = GrabWindow(display, window);
    if (!image)
        return 1;
    unsigned long long hash = 1469598103934665603ull;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            hash = (hash ^ (XGetPixel(image, x, y) & 0xFFFFFFu)) * 1099511628211ull;
    std::printf("%016llx\n", hash);
    XDestroyImage(image);
    return 0;
}

int CountPixels(Display* display, Window window)
{
    XImage* image = GrabWindow(display, window);
    if (!image)
        return 1;
    long notBlack = 0;
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            if ((XGetPixel(image, x, y) & 0xFFFFFFu) != 0)
                ++notBlack;
    std::printf("%d %d %ld\n", image->width, image->height, notBlack);
    XDestroyImage(image);
    return 0;
}

int WritePng(Display* display, Window window, const char* path)
{
    XImage* image = GrabWindow(display, window);
    if (!image)
        return 1;
    std::vector<unsigned char> rgb(static_cast<size_t>(image->width) * image->height * 3);
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* out = &rgb[(static_cast<size_t>(y) * image->width + x) * 3];
            out[0] = static_cast<unsigned char>(pixel >> 16);
            out[1] = static_cast<unsigned char>(pixel >> 8);
            out[2] = static_cast<unsigned char>(pixel);
        }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image->width);
    png.height = static_cast<png_uint_32>(image->height);
    png.format = PNG_FORMAT_RGB;
    XDestroyImage(image);
    if (!png_image_write_to_file(&png, path, 0, rgb.data(), 0, nullptr))
    {
        std::fprintf(stderr, "x11_window_helper: cannot write %s: %s\n", path, png.message);
        return 1;
    }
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

#ifdef QEL_HAVE_XDAMAGE
double SecondsNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Each report is taken and the damage emptied at once, so the next drawing makes the next report: a frame is one
// burst of drawing into the window (a swap, a repaint), whoever draws it.
int CountFrames(Display* display, Window window, double seconds)
{
    int eventBase = 0;
    int errorBase = 0;
    XWindowAttributes attributes;
    if (!XDamageQueryExtension(display, &eventBase, &errorBase) || !XGetWindowAttributes(display, window, &attributes))
    {
        std::fprintf(stderr, "x11_window_helper: no damage extension or no such window\n");
        return 1;
    }
    const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
    const XserverRegion parts = XFixesCreateRegion(display, nullptr, 0);
    XDamageSubtract(display, damage, None, None);
    XSync(display, False);
    long frames = 0;
    double areaShare = 0.0;
    const double windowArea = double(attributes.width) * attributes.height;
    const double end = SecondsNow() + seconds;
    for (double now = SecondsNow(); now < end; now = SecondsNow())
    {
        pollfd wait{ConnectionNumber(display), POLLIN, 0};
        if (XPending(display) == 0 && poll(&wait, 1, int((end - now) * 1000.0) + 1) <= 0)
            continue;
        while (XPending(display) > 0)
        {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != eventBase + XDamageNotify)
                continue;
            XDamageSubtract(display, damage, None, parts);
            int count = 0;
            XRectangle bounds;
            XRectangle* rectangles = XFixesFetchRegionAndBounds(display, parts, &count, &bounds);
            for (int i = 0; i < count; ++i)
                areaShare += double(rectangles[i].width) * rectangles[i].height / windowArea;
            if (rectangles)
                XFree(rectangles);
            ++frames;
        }
    }
    XFixesDestroyRegion(display, parts);
    XDamageDestroy(display, damage);
    std::printf("%.2f %.4f\n", double(frames) / seconds, frames > 0 ? areaShare / double(frames) : 0.0);
    return 0;
}

int PrintCursor(Display* display)
{
    XFixesCursorImage* cursor = XFixesGetCursorImage(display);
    if (!cursor)
    {
        std::fprintf(stderr, "x11_window_helper: no cursor image\n");
        return 1;
    }
    long shown = 0;
    for (long i = 0; i < long(cursor->width) * cursor->height; ++i)
        shown += (cursor->pixels[i] >> 24) != 0;
    std::printf("%d %d %d %d %ld\n", cursor->width, cursor->height, cursor->xhot, cursor->yhot, shown);
    XFree(cursor);
    return 0;
}
#endif
} // namespace

int main(int argc, char** argv)
{
    const bool pixels = argc == 3 && std::strcmp(argv[1], "pixels") == 0;
    const bool close = argc == 3 && std::strcmp(argv[1], "close") == 0;
    const bool hash = argc == 3 && std::strcmp(argv[1], "hash") == 0;
    const bool png = argc == 4 && std::strcmp(argv[1], "png") == 0;
    const bool frames = argc == 4 && std::strcmp(argv[1], "frames") == 0;
    const bool cursor = argc == 2 && std::strcmp(argv[1], "cursor") == 0;
    if (!pixels && !close && !hash && !png && !frames && !cursor)
    {
        std::fprintf(stderr, "usage: x11_window_helper pixels|close|hash <window> | png <window> <file> | "
                             "frames <window> <seconds> | cursor\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "x11_window_helper: no display\n");
        return 1;
    }
#ifdef QEL_HAVE_XDAMAGE
    if (cursor)
    {
        const int printed = PrintCursor(display);
        XCloseDisplay(display);
        return printed;
    }
#endif
    const Window window = argc > 2 ? static_cast<Window>(std::strtoul(argv[2], nullptr, 0)) : 0;
#ifdef QEL_HAVE_XDAMAGE
    if (frames)
    {
        const int counted = CountFrames(display, window, std::strtod(argv[3], nullptr));
        XCloseDisplay(display);
        return counted;
    }
#else
    if (frames || cursor)
    {
        std::fprintf(stderr, "x11_window_helper: built without the damage extension (libxdamage-dev)\n");
        XCloseDisplay(display);
        return 1;
    }
#endif
    const int result = pixels  ? CountPixels(display, window)
                       : close ? AskToClose(display, window)
                       : hash  ? PrintHash(display, window)
                               : WritePng(display, window, argv[3]);
    XCloseDisplay(display);
    return result;
}
