#pragma once

#include <memory>
#include <string>

#include "EditorWindow.h"
#include "PluginInstance.h"

namespace TVL
{

// Shows a plug-in's editor as a DAW does: asks for its size, creates a
// window of that size, hands the window to effEditOpen, pumps effEditIdle
// and the window's events, follows the plug-in's resize requests, and
// closes the editor before its window.
class EditorHost
{
public:
    explicit EditorHost (PluginInstance& instance);
    ~EditorHost();
    EditorHost (const EditorHost&) = delete;
    EditorHost& operator= (const EditorHost&) = delete;

    bool open (const std::string& title, std::string& error);
    // One round of effEditIdle and window events; false once the user asked
    // to close the window.
    bool idle();
    void close();

    bool isOpen() const { return window != nullptr; }
    const EditorWindow* getWindow() const { return window.get(); }

private:
    PluginInstance& instance;
    std::unique_ptr<EditorWindow> window;
};

} // namespace TVL
