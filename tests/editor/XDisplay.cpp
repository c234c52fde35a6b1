// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include <cstdint>
#include <vector>

#include <X11/Xlib.h>

namespace TVL::EditorTest
{

void keepXlibLoaded()
{
    XInitThreads();
}

std::vector<uint64_t> viewableTopLevelWindows()
{
    std::vector<uint64_t> windows;
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return windows;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
        {
            XWindowAttributes attributes;
            if (XGetWindowAttributes (display, children[i], &attributes) != 0 && attributes.map_state == IsViewable)
                windows.push_back (children[i]);
        }
    }

    if (children != nullptr)
        XFree (children);
    XCloseDisplay (display);
    return windows;
}

} // namespace TVL::EditorTest
