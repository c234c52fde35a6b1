/*
 * Reads one pixel of the root window over a display connection that each call opens and closes
 * itself, so calls share no state.
 */
#include "ScreenPixel.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TVL::MenuTest
{

long screenPixel (int x, int y)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return -1;

    long colour = -1;
    const auto root = DefaultRootWindow (display);
    XWindowAttributes attributes {};
    XGetWindowAttributes (display, root, &attributes);

    // Asking XGetImage for a point outside the root window is an X error, which Xlib's default
    // handler answers by ending the process.
    if (x >= 0 && y >= 0 && x < attributes.width && y < attributes.height)
    {
        if (auto* image = XGetImage (display, root, x, y, 1, 1, AllPlanes, ZPixmap))
        {
            colour = (long) (XGetPixel (image, 0, 0) & 0xffffff);
            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return colour;
}

} // namespace TVL::MenuTest
