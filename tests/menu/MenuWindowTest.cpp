// The options menu of the built plug-in in a real X window of our host
// (vsthost edit), chosen with xdotool as a user would. Runs under a private
// Xvfb and HOME (tests/editor/with-xvfb.sh).

#include "ChildProcess.h"
#include "ScreenPixel.h"
#include "XWindowTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace
{
using namespace std::chrono_literals;

using TVL::HostTest::splitTabs;
using TVL::HostTest::TopLevelWindow;
using TVL::MenuTest::screenPixel;

// Generous, so that a build many times slower (ThreadSanitizer) still passes;
// a passing wait ends as soon as its condition holds.
constexpr auto patience = 30s;

std::vector<TopLevelWindow> windowsNamed (const std::string& name)
{
    std::vector<TopLevelWindow> found;

    for (auto& window : TVL::HostTest::viewableTopLevelWindows())
        if (window.name == name)
            found.push_back (window);

    return found;
}

bool waitFor (const std::function<bool()>& condition, std::chrono::milliseconds timeout = patience)
{
    const auto end = std::chrono::steady_clock::now() + timeout;

    while (! condition())
    {
        if (std::chrono::steady_clock::now() > end)
            return false;

        std::this_thread::sleep_for (20ms);
    }

    return true;
}

void run (const std::string& command)
{
    ASSERT_EQ (std::system (command.c_str()), 0) << command;
}

void moveTo (int x, int y)
{
    run ("xdotool mousemove " + std::to_string (x) + " " + std::to_string (y));
}

void press (int button)
{
    const auto b = std::to_string (button);
    run ("xdotool mousedown " + b);
    // Held for a moment, as a hand does.
    std::this_thread::sleep_for (50ms);
    run ("xdotool mouseup " + b);
}

std::string readFile (const std::string& path)
{
    std::ifstream in (path, std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

// Rows of the pop-up menu in JUCE's default look, in unscaled pixels from the
// window's top: a 2 pixel border, 22 pixel items and 10 pixel separators.
constexpr int menuBorder = 2;
constexpr int itemHeight = 22;
constexpr int separatorHeight = 10;
constexpr int unscaledMenuHeight = 2 * menuBorder + 8 * itemHeight + 2 * separatorHeight;

int itemCentre (int index, int separatorsBefore)
{
    return menuBorder + index * itemHeight + separatorsBefore * separatorHeight + itemHeight / 2;
}

// A menu window as the test found it on screen.
struct ShownMenu
{
    TopLevelWindow window {};
    double scale = 1.0;
    std::chrono::steady_clock::time_point seen {};

    int rowY (int index, int separatorsBefore) const
    {
        return window.y + (int) std::lround (itemCentre (index, separatorsBefore) * scale);
    }

    // JUCE highlights the item under the pointer, and a release triggers the
    // highlighted one: the row must show highlighted, that is in another
    // colour than a row that is not, near the right edge where no text is.
    bool waitForHighlight (int y, int referenceY) const
    {
        const auto x = window.x + window.width - (int) std::lround (8 * scale);
        return waitFor ([&] { return screenPixel (x, y) != screenPixel (x, referenceY); });
    }

    // JUCE ignores a release in a menu window's first 250 ms.
    void waitUntilItTakesClicks() const
    {
        std::this_thread::sleep_until (seen + 300ms);
    }
};

// One `vsthost edit` session of the built plug-in.
class Session
{
public:
    Session()
        : host ({ VELARN_VSTHOST_PATH, "edit", VELARN_PLUGIN_PATH, "--seconds", "120" })
    {
        for (std::string line; host.readLine (line);)
        {
            const auto fields = splitTabs (line);

            if (fields[0] == "window" && fields.size() == 6)
            {
                width = std::stoi (fields[2]);
                height = std::stoi (fields[3]);
            }

            if (fields[0] == "ready")
                break;
        }

        // Clicks reach the editor once it has drawn its picture over the
        // host window's black where openMenu clicks.
        EXPECT_TRUE (waitFor ([this]
        {
            const auto hosts = windowsNamed ("vsthost editor");
            return hosts.size() == 1 && screenPixel (hosts[0].x + freeSpotX(), hosts[0].y + freeSpotY()) > 0;
        })) << "the editor is drawn";
    }

    ~Session()
    {
        if (! ended)
        {
            host.send ("quit");
            EXPECT_EQ (host.waitForExit(), 0);
        }
    }

    // The host's exit status after quit.
    int quit()
    {
        ended = true;
        host.send ("quit");
        return host.waitForExit();
    }

    // Right-clicks a part of the picture that no control covers and returns
    // the main menu window (the tallest; the first submenu opens under the
    // pointer) and its scale.
    // A part of the picture that no control covers, in the host window.
    int freeSpotX() const { return (int) std::lround (600 * width / 800.0); }
    int freeSpotY() const { return (int) std::lround (300 * width / 800.0); }

    bool openMenu (ShownMenu& menu)
    {
        moveTo (freeSpotX(), freeSpotY());
        press (3);

        const auto found = waitFor ([&]
        {
            for (auto& window : windowsNamed ("menu"))
                if (window.height > menu.window.height)
                    menu.window = window;

            return menu.window.height > 0;
        });

        menu.seen = std::chrono::steady_clock::now();
        menu.scale = menu.window.height / (double) unscaledMenuHeight;
        return found;
    }

    // Chooses the main menu's item on the given row, against a reference row
    // that the pointer never reaches.
    bool chooseItem (const ShownMenu& menu, int y, int referenceY)
    {
        moveTo (menu.window.x + (int) (40 * menu.scale), y);

        if (! menu.waitForHighlight (y, referenceY))
            return false;

        menu.waitUntilItTakesClicks();
        press (1);
        return true;
    }

    // Chooses "Plugin/DAW Info...": after three items, a separator, three
    // items and a separator.
    bool openInfoBox()
    {
        ShownMenu menu;

        if (! openMenu (menu) || ! chooseItem (menu, menu.rowY (6, 2), menu.rowY (7, 2)))
            return false;

        return waitFor ([] { return windowsNamed ("Velarn").size() == 1; });
    }

    TVL::HostTest::ChildProcess host;
    int width = 0, height = 0;
    bool ended = false;
};

std::string settingsText (const char* guiSize)
{
    return std::string ("{\r\n  \"knob_mode\": \"linear\",\r\n  \"knob_sensitivity\": \"normal\",\r\n  \"gui_size\": \"")
         + guiSize + "\"\r\n}";
}

} // namespace

TEST (MenuInWindow, GuiSizeGrowsTheWindowAndPersistsThenInfoBoxOpens)
{
    const std::string settingsPath = std::string (getenv ("HOME")) + "/.config/Trevallo/settings.json";

    {
        Session first;
        ASSERT_EQ (first.width, 800);
        ASSERT_EQ (first.height, 429);

        ShownMenu menu;
        ASSERT_TRUE (first.openMenu (menu));
        EXPECT_DOUBLE_EQ (menu.scale, 1.0);

        // Hover "GUI Size", go across into its submenu, click "XL (150%)".
        const auto guiSizeY = menu.rowY (2, 0);
        moveTo (menu.window.x + 40, guiSizeY);
        ShownMenu sizes;
        ASSERT_TRUE (waitFor ([&]
        {
            for (auto& window : windowsNamed ("menu"))
                if (window.x >= menu.window.x + menu.window.width - 4 && window.y > menu.window.y)
                    sizes.window = window;

            return sizes.window.height > 0;
        }));
        sizes.seen = std::chrono::steady_clock::now();

        // "XXL (200%)", the last row, is never under the pointer.
        const auto xxlY = sizes.rowY (5, 0);
        const auto enteredRow = std::clamp ((guiSizeY - sizes.window.y - menuBorder) / itemHeight, 0, 4);
        moveTo (sizes.window.x + 30, guiSizeY);
        ASSERT_TRUE (sizes.waitForHighlight (sizes.rowY (enteredRow, 0), xxlY)) << "the pointer is in the submenu";
        moveTo (sizes.window.x + 30, sizes.rowY (4, 0));
        ASSERT_TRUE (sizes.waitForHighlight (sizes.rowY (4, 0), xxlY)) << "XL (150%) is under the pointer";
        sizes.waitUntilItTakesClicks();
        press (1);

        std::vector<std::string> lines;
        ASSERT_TRUE (first.host.readUntil ("size\t", lines));
        EXPECT_EQ (lines.back(), "size\t1200\t644");

        EXPECT_TRUE (waitFor ([]
        {
            const auto hosts = windowsNamed ("vsthost editor");
            return hosts.size() == 1 && hosts[0].width == 1200 && hosts[0].height == 644;
        })) << "the host window follows the editor to 150 %";

        EXPECT_EQ (readFile (settingsPath), settingsText ("xl"));
    }

    Session second;
    EXPECT_EQ (second.width, 1200) << "a later editor starts at the saved scale";
    EXPECT_EQ (second.height, 644);

    ShownMenu menu;
    ASSERT_TRUE (second.openMenu (menu));
    EXPECT_DOUBLE_EQ (menu.scale, 1.5) << "the menu follows the global scale";

    // "Plugin/DAW Info...": after three items, a separator, three items and a separator.
    ASSERT_TRUE (second.chooseItem (menu, menu.rowY (6, 2), menu.rowY (7, 2)));
    ASSERT_TRUE (waitFor ([] { return windowsNamed ("Velarn").size() == 1; })) << "the information box opens";

    // Its one button sits centred near the bottom.
    const auto box = windowsNamed ("Velarn").front();
    moveTo (box.x + box.width / 2, box.y + box.height - (int) std::lround (47 * menu.scale));
    press (1);
    EXPECT_TRUE (waitFor ([] { return windowsNamed ("Velarn").empty(); })) << "OK closes the box";
}

// The host ending while the box is open must not crash: JUCE puts off
// deleting an editor that a modal box covers, and the late deletion raced
// its own message thread. That came about one run in eight, so it is tried
// a good many times.
TEST (MenuInWindow, HostQuitsCleanlyWhileTheInfoBoxIsOpen)
{
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        Session session;
        ASSERT_TRUE (session.openInfoBox()) << "attempt " << attempt;
        ASSERT_EQ (session.quit(), 0) << "attempt " << attempt;
    }
}

// Settings files that took the host down at every editor opening: the built
// plug-in opens its editor in the host's window at the size the file gives,
// and the file stays as it was.
TEST (MenuInWindow, HostileSettingsFilesOpenTheEditor)
{
    const std::string settingsPath = std::string (getenv ("HOME")) + "/.config/Trevallo/settings.json";
    std::filesystem::create_directories (std::filesystem::path (settingsPath).parent_path());

    struct Case
    {
        const char* name;
        std::string text;
        int width;
    };

    const Case cases[] {
        { "300 000 [", std::string (300000, '['), 800 },
        { "deep nesting inside a valid file",
          "{\"gui_size\": \"xl\", \"x\": " + std::string (30000, '[') + std::string (30000, ']') + "}", 800 },
        { "cut after a minus", "{\"x\":-", 800 },
        { "nesting a valid file may hold", "{\"gui_size\": \"xl\", \"x\": [[[]]]}", 1200 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::ofstream (settingsPath, std::ios::binary | std::ios::trunc) << c.text;

        Session session;
        EXPECT_EQ (session.width, c.width);
        EXPECT_EQ (session.quit(), 0);
        EXPECT_TRUE (readFile (settingsPath) == c.text) << "the file changed";
    }
}
