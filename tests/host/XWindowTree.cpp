/*
 * Answers questions about the X window tree, opening a display connection for each call and
 * closing it again, so that nothing is kept between calls. Both public functions take their list
 * from childWindows. They create the error guard before the connection and close the connection
 * while the guard still stands, so errors that arrive during closing are ignored too.
 */
#include "XWindowTree.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TVL::HostTest
{
namespace
{
int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

// Windows come and go while the tree is read: an error about one that has
// just gone must not end the test process, as Xlib's default handler does.
class IgnoredErrors
{
public:
    // The handler is global to the process, so the previous one must be put back.
    IgnoredErrors() : previous (XSetErrorHandler (ignoreError)) {}
    ~IgnoredErrors() { XSetErrorHandler (previous); }

private:
    XErrorHandler previous;
};

std::vector<Window> childWindows (Display* display, Window window)
{
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> result;

    if (XQueryTree (display, window, &root, &parent, &children, &count) != 0)
        result.assign (children, children + count);

    // Xlib allocates the list and the caller frees it, after the copy above.
    if (children != nullptr)
        XFree (children);

    return result;
}

// The window's WM_NAME text, whatever its encoding (JUCE's is UTF-8).
std::string windowName (Display* display, Window window)
{
    XTextProperty property {};
    std::string name;

    if (XGetWMName (display, window, &property) != 0 && property.value != nullptr)
    {
        name.assign (reinterpret_cast<const char*> (property.value), property.nitems);
        XFree (property.value);
    }

    return name;
}
} // namespace

std::vector<TopLevelWindow> viewableTopLevelWindows()
{
    const IgnoredErrors ignoredErrors;
    std::vector<TopLevelWindow> windows;
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return windows;

    for (const auto child : childWindows (display, DefaultRootWindow (display)))
    {
        XWindowAttributes attributes;

        // A zero result means the window vanished after it was listed. The position is relative to
        // the parent, here the root window.
        if (XGetWindowAttributes (display, child, &attributes) != 0 && attributes.map_state == IsViewable)
            windows.push_back ({ child, windowName (display, child), attributes.x, attributes.y,
                                 attributes.width, attributes.height });
    }

    XCloseDisplay (display);
    return windows;
}

int countChildWindows (uint64_t window)
{
    const IgnoredErrors ignoredErrors;
    Display* display = XOpenDisplay (nullptr);

    // Kept apart from 0, which stands for no children or a failed query.
    if (display == nullptr)
        return -1;

    const auto count = (int) childWindows (display, (Window) window).size();
    XCloseDisplay (display);
    return count;
}

} // namespace TVL::HostTest
