/*
 * Ties the life of a plug-in's editor to the window that holds it, using the window pointer as the
 * only record of being open. The editor is opened after its window exists and closed before the
 * window goes. In between, the owner must call idle regularly, which passes on size requests and
 * lets both sides handle events.
 */
#include "EditorHost.h"

namespace TVL
{

namespace
{
// Used until the plug-in reports its size after opening.
constexpr int fallbackWidth = 400;
// Both values are starting points that getEditorRect can overwrite.
constexpr int fallbackHeight = 300;
} // namespace

EditorHost::EditorHost (PluginInstance& pluginInstance) : instance (pluginInstance) {}

EditorHost::~EditorHost()
{
    close();
}

bool EditorHost::open (const std::string& title, std::string& error)
{
    if (isOpen())
        return true;
    if (! instance.hasFlag (effFlagsHasEditor))
    {
        error = "the plug-in has no editor";
        return false;
    }

    int width = fallbackWidth, height = fallbackHeight;
    instance.getEditorRect (width, height);

    window = EditorWindow::create (width, height, title, error);
    if (window == nullptr)
        return false;

    int ignored = 0;
    // Drops a size request left from before this opening, so that the first idle does not apply it
    // to the new window.
    instance.takeSizeRequest (ignored, ignored);
    if (! instance.openEditor (window->getParentHandle()))
    {
        // Resetting the pointer keeps isOpen false after a refusal, so a later open starts afresh.
        window.reset();
        error = "the plug-in refused to open its editor";
        return false;
    }

    // Some plug-ins know their size only once the editor is open.
    if (instance.getEditorRect (width, height) && (width != window->getWidth() || height != window->getHeight()))
        window->setSize (width, height);

    idle();
    return true;
}

bool EditorHost::idle()
{
    if (! isOpen())
        return false;

    // Sizes that are zero or negative are taken from the instance but not applied.
    int width = 0, height = 0;
    if (instance.takeSizeRequest (width, height) && width > 0 && height > 0)
        window->setSize (width, height);

    instance.editorIdle();
    return window->handleEvents();
}

void EditorHost::close()
{
    if (! isOpen())
        return;
    instance.closeEditor();
    window->handleEvents();
    window.reset();
}

} // namespace TVL
