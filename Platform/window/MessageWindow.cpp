#include "window/MessageWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <sstream>
#include <vector>

namespace platform::window
{
namespace
{
constexpr int kMargin = 16;
constexpr size_t kColumns = 64;

// The text broken into lines of at most kColumns characters at spaces, keeping its own line breaks; a word
// longer than a line (a path) is cut.
std::vector<std::string> WrapLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);)
    {
        std::string line;
        std::istringstream words(paragraph);
        for (std::string word; words >> word;)
        {
            if (!line.empty() && line.size() + 1 + word.size() > kColumns)
            {
                lines.push_back(line);
                line.clear();
            }
            while (word.size() > kColumns)
            {
                lines.push_back(word.substr(0, kColumns));
                word.erase(0, kColumns);
            }
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);
    }
    return lines;
}

void SetTitle(Display* display, ::Window window, const std::string& title)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
    XStoreName(display, window, title.c_str());
}

void Draw(Display* display, ::Window window, GC context, XFontStruct* font, const std::vector<std::string>& lines)
{
    XClearWindow(display, window);
    const int lineHeight = font->ascent + font->descent + 2;
    for (size_t index = 0; index < lines.size(); ++index)
        XDrawString(display, window, context, kMargin, kMargin + font->ascent + static_cast<int>(index) * lineHeight,
                    lines[index].c_str(), static_cast<int>(lines[index].size()));
}

int IgnoreError(Display*, XErrorEvent*) { return 0; }

// Until a click, a key or the close button.
void WaitForClose(Display* display, ::Window window, GC context, XFontStruct* font,
                  const std::vector<std::string>& lines)
{
    Atom closeAtom = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &closeAtom, 1);
    for (XEvent event;;)
    {
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0)
            Draw(display, window, context, font, lines);
        // Keys reach a window only with the focus, which no window manager hands out here; it can be given
        // once the window is on screen.
        else if (event.type == MapNotify)
            XSetInputFocus(display, window, RevertToParent, CurrentTime);
        else if (event.type == KeyPress || event.type == ButtonRelease)
            return;
        else if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == closeAtom)
            return;
    }
}
} // namespace

bool ShowMessageWindow(const std::string& title, const std::string& text)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    // Xlib's own handler ends the process on any protocol error; a focus refused by a window manager is none.
    XSetErrorHandler(IgnoreError);
    // The larger faces of the server's own fonts where it has them, else the one every server has.
    XFontStruct* font = nullptr;
    for (const char* name : {"10x20", "9x15", "fixed"})
        if (!font)
            font = XLoadQueryFont(display, name);
    if (!font)
    {
        XCloseDisplay(display);
        return false;
    }
    std::vector<std::string> lines = WrapLines(text);
    lines.push_back("");
    lines.push_back("(Click or press a key to close.)");
    size_t widest = 0;
    for (const std::string& line : lines)
        widest = std::max(widest, line.size());
    const int lineHeight = font->ascent + font->descent + 2;
    const int width = 2 * kMargin + static_cast<int>(widest) * font->max_bounds.width;
    const int height = 2 * kMargin + static_cast<int>(lines.size()) * lineHeight;
    const int screen = DefaultScreen(display);
    // In the middle of the screen, where a player looks first; without a window manager nothing else places it.
    const int x = std::max(0, (DisplayWidth(display, screen) - width) / 2);
    const int y = std::max(0, (DisplayHeight(display, screen) - height) / 2);
    const ::Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                                static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                                BlackPixel(display, screen), WhitePixel(display, screen));
    SetTitle(display, window, title);
    XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonReleaseMask | StructureNotifyMask);
    GC context = XCreateGC(display, window, 0, nullptr);
    XSetFont(display, context, font->fid);
    XSetForeground(display, context, BlackPixel(display, screen));
    XMapRaised(display, window);
    WaitForClose(display, window, context, font, lines);
    XFreeGC(display, context);
    XFreeFont(display, font);
    XDestroyWindow(display, window);
    XCloseDisplay(display);
    return true;
}
} // namespace platform::window
