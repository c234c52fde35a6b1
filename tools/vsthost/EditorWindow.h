#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace TVL
{

// The top-level window a host creates to embed a plug-in's editor: an X11
// window on Linux, a Win32 window on Windows.
class EditorWindow
{
public:
    // Makes the window system safe for a plug-in that shares it: on X11,
    // thread support and an error handler of our own, as DAWs install, so
    // that an X error caused by the plug-in is counted instead of ending the
    // process. Call once before loading a plug-in whose editor will be shown.
    static void prepareWindowSystem();

    // X errors the handler has caught so far.
    static int getErrorCount();

    // Creates and shows the window with a client area of this size; null
    // with a reason in error when there is no display.
    static std::unique_ptr<EditorWindow> create (int width, int height, const std::string& title, std::string& error);

    ~EditorWindow();
    EditorWindow (const EditorWindow&) = delete;
    EditorWindow& operator= (const EditorWindow&) = delete;

    // What effEditOpen takes as its parent: the X window ID or the HWND.
    void* getParentHandle() const;
    // The window's ID as window tools show it (X window ID, HWND value).
    uint64_t getWindowId() const;

    void setSize (int width, int height);
    int getWidth() const { return width; }
    int getHeight() const { return height; }
    // Screen position of the client area's top-left corner.
    void getScreenPosition (int& x, int& y) const;

    // Handles the window's pending events; false once the user asked to
    // close it.
    bool handleEvents();

    struct Native;

private:
    EditorWindow (std::unique_ptr<Native> native, int width, int height);

    std::unique_ptr<Native> native;
    int width;
    int height;
};

} // namespace TVL
