/*
 * Opens a top-level X11 window on a display connection of its own and follows its size and close
 * requests. Creation polls until the server reports the window as mapped, but still returns it if
 * that takes longer than mapTimeout. Afterwards handleEvents drains the connection, keeps the
 * stored size current and tells the caller when to close. Call prepareWindowSystem before other
 * Xlib use: it turns on Xlib's thread support and installs the process-wide handler behind
 * getErrorCount.
 */
#include "EditorWindow.h"

#include <atomic>
#include <chrono>
#include <thread>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace TVL
{

namespace
{
std::atomic<int> errorCount { 0 };

// Xlib's default handler ends the process on a protocol error; this one counts it and lets the
// program go on. Xlib ignores the return value.
int countError (Display*, XErrorEvent*)
{
    ++errorCount;
    return 0;
}

constexpr auto mapTimeout = std::chrono::seconds (5);
constexpr auto mapPollInterval = std::chrono::milliseconds (2);
} // namespace

struct EditorWindow::Native
{
    Display* display = nullptr;
    Window window = 0;
    Atom deleteMessage = 0;
};

void EditorWindow::prepareWindowSystem()
{
    XInitThreads();
    XSetErrorHandler (countError);
}

int EditorWindow::getErrorCount()
{
    return errorCount;
}

std::unique_ptr<EditorWindow> EditorWindow::create (int width, int height, const std::string& title, std::string& error)
{
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay (nullptr);
    if (native->display == nullptr)
    {
        error = "cannot open the X display";
        return nullptr;
    }

    Display* display = native->display;
    const int screen = DefaultScreen (display);
    native->window = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width, (unsigned) height,
                                          0, BlackPixel (display, screen), BlackPixel (display, screen));
    XStoreName (display, native->window, title.c_str());

    // Asking for the close message also creates WM_PROTOCOLS, which some
    // toolkits expect to exist on a server without a window manager.
    native->deleteMessage = XInternAtom (display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols (display, native->window, &native->deleteMessage, 1);

    XSizeHints hints {};
    hints.flags = PPosition | PSize;
    hints.width = width;
    hints.height = height;
    XSetWMNormalHints (display, native->window, &hints);

    // The mask must be selected before mapping, or the MapNotify awaited below would not be
    // delivered.
    XSelectInput (display, native->window, StructureNotifyMask);
    XMapWindow (display, native->window);
    XFlush (display);

    // The editor is reparented into this window, so it must be mapped first.
    const auto deadline = std::chrono::steady_clock::now() + mapTimeout;
    // The check does not block, so the deadline holds, and it removes only MapNotify, leaving
    // other events queued for handleEvents.
    for (bool mapped = false; ! mapped && std::chrono::steady_clock::now() < deadline;)
    {
        XEvent event;
        if (XCheckTypedWindowEvent (display, native->window, MapNotify, &event))
            mapped = true;
        else
            std::this_thread::sleep_for (mapPollInterval);
    }

    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (native), width, height));
}

EditorWindow::EditorWindow (std::unique_ptr<Native> nativeWindow, int initialWidth, int initialHeight)
    : native (std::move (nativeWindow)), width (initialWidth), height (initialHeight) {}

EditorWindow::~EditorWindow()
{
    XDestroyWindow (native->display, native->window);
    XCloseDisplay (native->display);
}

void* EditorWindow::getParentHandle() const
{
    // An X window is a numeric id, not an address; the pointer merely carries the number.
    return reinterpret_cast<void*> (native->window);
}

uint64_t EditorWindow::getWindowId() const
{
    return native->window;
}

void EditorWindow::setSize (int newWidth, int newHeight)
{
    // The wanted size is stored at once, but a window manager may grant another; the
    // ConfigureNotify read in handleEvents then replaces it.
    width = newWidth;
    height = newHeight;
    XResizeWindow (native->display, native->window, (unsigned) width, (unsigned) height);
    XFlush (native->display);
}

void EditorWindow::getScreenPosition (int& x, int& y) const
{
    Window child = 0;
    XTranslateCoordinates (native->display, native->window, DefaultRootWindow (native->display), 0, 0, &x, &y, &child);
}

bool EditorWindow::handleEvents()
{
    bool open = true;
    while (XPending (native->display) > 0)
    {
        XEvent event;
        XNextEvent (native->display, &event);
        // The close request is not remembered between calls: false comes back only from the call
        // that takes the message, so the caller has to act on it then.
        if (event.type == ClientMessage && (Atom) event.xclient.data.l[0] == native->deleteMessage)
            open = false;
        else if (event.type == ConfigureNotify && event.xconfigure.window == native->window)
        {
            width = event.xconfigure.width;
            height = event.xconfigure.height;
        }
    }
    return open;
}

} // namespace TVL
