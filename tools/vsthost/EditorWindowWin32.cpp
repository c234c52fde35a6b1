/*
 * Opens a top-level Win32 window sized by its client area, as parent for a plug-in editor, and
 * pumps its messages. Creation registers the window class, makes the window and stores the address
 * of a close flag in the window's user data. The window procedure raises that flag on WM_CLOSE,
 * and handleEvents reports it after draining the queue, so the window itself stays until the
 * EditorWindow is destroyed. Windows ties a window and its messages to the creating thread, so
 * creation, handleEvents and destruction belong on one thread.
 */
#include "EditorWindow.h"

#include "WideText.h"

namespace TVL
{

namespace
{
constexpr const wchar_t* windowClassName = L"VelarnVstHostEditorWindow";
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

LRESULT CALLBACK windowProcedure (HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefWindowProcW would destroy the window here, so the message is swallowed and only noted.
    // The pointer is null before create has stored it and after the destructor has cleared it.
    if (message == WM_CLOSE)
    {
        if (auto* closeRequested = reinterpret_cast<bool*> (GetWindowLongPtrW (window, GWLP_USERDATA)))
            *closeRequested = true;
        return 0;
    }
    return DefWindowProcW (window, message, wParam, lParam);
}

bool registerWindowClass()
{
    // The static runs the registration once, however many windows are made. A failure is
    // remembered too and not tried again.
    static const bool registered = [] {
        WNDCLASSEXW windowClass {};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = windowProcedure;
        windowClass.hInstance = GetModuleHandleW (nullptr);
        windowClass.hCursor = LoadCursor (nullptr, IDC_ARROW);
        windowClass.hbrBackground = (HBRUSH) GetStockObject (BLACK_BRUSH);
        windowClass.lpszClassName = windowClassName;
        return RegisterClassExW (&windowClass) != 0;
    }();
    return registered;
}

RECT outerRect (int width, int height)
{
    // AdjustWindowRectEx moves left and top below zero, so callers take the outer size as right
    // minus left and bottom minus top.
    RECT rect { 0, 0, width, height };
    AdjustWindowRectEx (&rect, windowStyle, FALSE, 0);
    return rect;
}
} // namespace

struct EditorWindow::Native
{
    HWND window = nullptr;
    bool closeRequested = false;
};

void EditorWindow::prepareWindowSystem() {}

int EditorWindow::getErrorCount()
{
    return 0;
}

std::unique_ptr<EditorWindow> EditorWindow::create (int width, int height, const std::string& title, std::string& error)
{
    if (! registerWindowClass())
    {
        error = "cannot register the window class";
        return nullptr;
    }

    auto native = std::make_unique<Native>();
    const RECT rect = outerRect (width, height);
    native->window = CreateWindowExW (0, windowClassName, toWide (title).c_str(), windowStyle, 0, 0,
                                      rect.right - rect.left, rect.bottom - rect.top,
                                      nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
    if (native->window == nullptr)
    {
        error = "CreateWindowExW failed with error " + std::to_string (GetLastError());
        return nullptr;
    }

    // The flag lives in the heap-allocated Native, so its address stays the same when the
    // unique_ptr moves into the EditorWindow.
    SetWindowLongPtrW (native->window, GWLP_USERDATA, reinterpret_cast<LONG_PTR> (&native->closeRequested));
    ShowWindow (native->window, SW_SHOWNORMAL);
    UpdateWindow (native->window);
    return std::unique_ptr<EditorWindow> (new EditorWindow (std::move (native), width, height));
}

EditorWindow::EditorWindow (std::unique_ptr<Native> nativeWindow, int initialWidth, int initialHeight)
    : native (std::move (nativeWindow)), width (initialWidth), height (initialHeight) {}

EditorWindow::~EditorWindow()
{
    SetWindowLongPtrW (native->window, GWLP_USERDATA, 0);
    DestroyWindow (native->window);
}

void* EditorWindow::getParentHandle() const
{
    return native->window;
}

uint64_t EditorWindow::getWindowId() const
{
    return (uint64_t) reinterpret_cast<uintptr_t> (native->window);
}

void EditorWindow::setSize (int newWidth, int newHeight)
{
    width = newWidth;
    height = newHeight;
    const RECT rect = outerRect (width, height);
    SetWindowPos (native->window, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                  SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void EditorWindow::getScreenPosition (int& x, int& y) const
{
    POINT origin { 0, 0 };
    ClientToScreen (native->window, &origin);
    x = origin.x;
    y = origin.y;
}

bool EditorWindow::handleEvents()
{
    MSG message;
    // The null window filter takes messages for all windows of this thread, including child
    // windows that an editor creates on it.
    while (PeekMessageW (&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage (&message);
        DispatchMessageW (&message);
    }
    return ! native->closeRequested;
}

} // namespace TVL
