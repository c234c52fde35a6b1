/*
 * Checks the options menu in three ways: the structure that buildMenu returns, the effect of ids
 * given straight to handleMenuResult, and the real pop-up driven by keys. The ShownMenu tests call
 * show, pump until popupWindow finds the window, and then send keys through choose. What an item
 * did is read from the files it leaves, and doing nothing is shown by their absence after a pause.
 */
#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <typeinfo>
#include <vector>

using namespace MenuTest;

namespace
{

struct Entry
{
    int id;
    std::string text;
    bool ticked;
    bool separator;
    bool hasSubMenu;
};

// Lists one level only, since the iterator does not descend into submenus by default, and expects
// each item it passes to be enabled.
std::vector<Entry> entries (const juce::PopupMenu& menu)
{
    std::vector<Entry> result;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        auto& item = it.getItem();
        EXPECT_TRUE (item.isEnabled) << item.text;
        result.push_back ({ item.itemID, item.text.toStdString(), item.isTicked, item.isSeparator, item.subMenu != nullptr });
    }

    return result;
}

// The result belongs to the given menu, so the caller must keep that menu alive while using it.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const std::string& name)
{
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().text == juce::String (name))
            return it.getItem().subMenu.get();

    return nullptr;
}

std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    std::vector<int> ids;

    // The second argument makes the iterator descend into submenus, so the ids come out in menu
    // order.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ids.push_back (it.getItem().itemID);

    return ids;
}

juce::Component* popupWindow()
{
    auto& desktop = juce::Desktop::getInstance();

    // The pop-up's class is internal to JUCE and cannot be named in a cast. Its type name is
    // searched instead, and a mangled name still contains this text.
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c->isShowing() && std::string (typeid (*c).name()).find ("MenuWindow") != std::string::npos)
            return c;

    return nullptr;
}

} // namespace

TEST (OptionsMenu, ItemsInOrderWithTexts)
{
    Instance instance;
    const auto menu = instance.editor->menu.buildMenu();

    const auto top = entries (menu);
    ASSERT_EQ (top.size(), 10u);
    // An empty text stands for a separator.
    const std::vector<std::string> texts { "Knob Mode", "Knob Sensitivity", "GUI Size", "", "Check for Updates...",
                                           "Open Manual...", "About...", "", "Plugin/DAW Info...", "Save Preset..." };
    const std::vector<int> ids { 0, 0, 0, 0, 12, 13, 14, 0, 15, 16 };

    for (size_t i = 0; i < top.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (top[i].text, texts[i]);
        EXPECT_EQ (top[i].separator, texts[i].empty());
        EXPECT_EQ (top[i].hasSubMenu, i < 3);
        EXPECT_FALSE (top[i].ticked);

        // Submenu headings carry no id of interest, so the zeros in the first three places of ids
        // are not compared.
        if (! top[i].hasSubMenu)
        {
            EXPECT_EQ (top[i].id, ids[i]);
        }
    }

    // The ids run on from one submenu to the next: 1 to 2, 3 to 5 and 6 to 11, before the top
    // level continues at 12. "L (110%)" is item 3 of the last one, so 6 + 3 = 9.
    struct Sub { const char* name; std::vector<std::string> items; int firstId; };
    const Sub subs[] {
        { "Knob Mode", { "Linear", "Circular" }, 1 },
        { "Knob Sensitivity", { "Normal", "Medium", "Low" }, 3 },
        { "GUI Size", { "XS (80%)", "S (90%)", "M (100%)", "L (110%)", "XL (150%)", "XXL (200%)" }, 6 },
    };

    for (auto& sub : subs)
    {
        SCOPED_TRACE (sub.name);
        auto* items = subMenu (menu, sub.name);
        ASSERT_NE (items, nullptr);
        const auto found = entries (*items);
        ASSERT_EQ (found.size(), sub.items.size());

        for (size_t i = 0; i < found.size(); ++i)
        {
            EXPECT_EQ (found[i].text, sub.items[i]);
            EXPECT_EQ (found[i].id, sub.firstId + (int) i);
        }
    }
}

TEST (OptionsMenu, TicksFollowTheChoices)
{
    Instance instance;
    auto& menu = instance.editor->menu;
    // One tick for each submenu: Linear, Normal and M (100%).
    EXPECT_EQ (tickedIds (menu.buildMenu()), (std::vector<int> { 1, 3, 8 }));

    // Only the size group changes: the tick moves from 8 to 10, XL (150%), while 1 and 3 stay.
    menu.handleMenuResult (10);
    EXPECT_EQ (tickedIds (menu.buildMenu()), (std::vector<int> { 1, 3, 10 }));

    menu.handleMenuResult (2);
    menu.handleMenuResult (5);
    EXPECT_EQ (tickedIds (menu.buildMenu()), (std::vector<int> { 2, 5, 10 }));
}

TEST (OptionsMenu, NoChoiceAndUnknownIdsDoNothing)
{
    Instance instance;

    // JUCE reports 0 when a menu is dismissed without a choice, and 17 is the first number past
    // the last item.
    for (int result : { 0, -1, 17, 100 })
        instance.editor->menu.handleMenuResult (result);

    // Gives a delayed effect time to show before its absence is checked.
    pump (300);
    EXPECT_FALSE (settingsFile().getParentDirectory().exists());
    EXPECT_FALSE (xdgOpenLog().exists());
    EXPECT_FALSE (zenityLog().exists());
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), 0);
    EXPECT_FLOAT_EQ (juce::Desktop::getInstance().getGlobalScaleFactor(), 1.0f);
}

// The pop-up runs on its own; keys reach it like a user's.
class ShownMenu : public ::testing::Test
{
protected:
    void choose (const std::vector<int>& keys)
    {
        // Without a window manager nothing gives the menu the input focus,
        // and a menu of an unfocused process closes at once.
        auto* menuWindow = popupWindow();
        // A failed assertion leaves only choose, not the test that called it, so the checks after
        // the call still run.
        ASSERT_NE (menuWindow, nullptr);
        const auto command = "xdotool windowfocus " + std::to_string ((juce::pointer_sized_uint) menuWindow->getWindowHandle());
        ASSERT_EQ (std::system (command.c_str()), 0);
        pump (50);

        for (auto key : keys)
        {
            // Looked up again for each key, because the key before it may have closed the window.
            // Only the last key of a sequence may do that.
            auto* window = popupWindow();
            ASSERT_NE (window, nullptr);
            window->keyPressed (juce::KeyPress (key));
            pump (20);
        }
    }

    // Up five times from the bottom, passing no submenu: "Check for Updates...".
    const std::vector<int> checkForUpdates { juce::KeyPress::upKey, juce::KeyPress::upKey, juce::KeyPress::upKey,
                                             juce::KeyPress::upKey, juce::KeyPress::upKey, juce::KeyPress::returnKey };
};

TEST_F (ShownMenu, ChoiceRunsItsItem)
{
    Instance instance;
    instance.editor->menu.show();
    ASSERT_TRUE (pumpUntil ([] { return popupWindow() != nullptr; }));

    // The first up selects the last item and separators are skipped: Save Preset, Plugin/DAW Info,
    // About, Open Manual, Check for Updates. Moving an item in the menu changes this path.
    choose (checkForUpdates);
    EXPECT_TRUE (pumpUntil ([] { return xdgOpenLog().existsAsFile(); }));
    EXPECT_EQ (readBytes (xdgOpenLog()), "https://www.trevallo.com/updates\n");
}

TEST_F (ShownMenu, EscapeRunsNothing)
{
    Instance instance;
    instance.editor->menu.show();
    ASSERT_TRUE (pumpUntil ([] { return popupWindow() != nullptr; }));

    choose ({ juce::KeyPress::escapeKey });
    EXPECT_TRUE (pumpUntil ([] { return popupWindow() == nullptr; }));
    pump (300);
    EXPECT_FALSE (xdgOpenLog().exists());
    EXPECT_FALSE (settingsFile().exists());
}

// The pop-up is a desktop window of its own and outlives the editor. A choice made in it
// afterwards must not reach the destroyed menu object.
TEST_F (ShownMenu, ChoiceAfterEditorClosedReachesNothing)
{
    auto instance = std::make_unique<Instance>();
    instance->editor->menu.show();
    ASSERT_TRUE (pumpUntil ([] { return popupWindow() != nullptr; }));

    // The host closes the editor while the menu is still open.
    instance.reset();

    // The keys really arrive, since choose fails if the pop-up is gone before any of them.
    choose (checkForUpdates);
    pump (500);
    EXPECT_FALSE (xdgOpenLog().exists());
}
