// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include <cstdint>

#include <X11/Xlib.h>

namespace TVL::HostTest
{

int countChildWindows (uint64_t window)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    XQueryTree (display, (Window) window, &root, &parent, &children, &count);
    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);
    return (int) count;
}

} // namespace TVL::HostTest
