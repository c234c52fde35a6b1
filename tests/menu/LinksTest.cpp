/*
 * Checks what the menu's link items, the banner, the About item and the info item do. Launches are
 * seen through the log file at xdgOpenLog, which waitForLaunch reads and then deletes, so that the
 * next launch starts with no log. The manual test also works on a real folder under /usr, which
 * MakerFolderGuard shields from parallel runs and removes afterwards. The InfoText tests need
 * their fixture to set the wrapper type before an Instance is made.
 */
#include "MenuTestSupport.h"

#include "ExternalOpener.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace MenuTest;

namespace
{

const std::string webManual = "https://www.trevallo.com/files/content/products/morwick_hx-40/Trevallo_Velarn_Manual.pdf\n";

std::string waitForLaunch()
{
    EXPECT_TRUE (pumpUntil ([] { return xdgOpenLog().existsAsFile(); }));
    // The file can appear before its content is complete, so the writer gets a little more time.
    pump (100);
    const auto recorded = readBytes (xdgOpenLog());
    xdgOpenLog().deleteFile();
    return recorded;
}

// Gives the first alert on the desktop, or nullptr. The window can be deleted once messages run,
// so callers ask again after pumping rather than keep the pointer.
juce::AlertWindow* shownAlert()
{
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
            return alert;

    return nullptr;
}

// The test's own maker folder under JUCE's global applications folder (/usr
// here), which outlives the test process. The folder goes with the guard, and
// one that a killed run left behind goes before the test starts. A lock held
// for the guard's life keeps the runs of other build folders on this machine
// out meanwhile; the kernel drops it with a killed process, so whatever is
// found under the lock is no running test's. Only a folder marked as this
// test's, or an empty one, is removed: an installed one stays.
class MakerFolderGuard
{
public:
    // O_CLOEXEC keeps the descriptor out of the programs that the tests launch. A flock belongs to
    // the open file, so an inherited copy would hold the lock after this guard has closed its own.
    explicit MakerFolderGuard (const juce::File& folderToGuard)
        : folder (folderToGuard),
          lock (open (lockPath, O_RDWR | O_CREAT | O_CLOEXEC, 0666))
    {
        if (lock >= 0)
            flock (lock, LOCK_EX);

        // The marker decides first. Without it deleteFile is used, which removes a directory only
        // when it is empty, so an installed folder with content survives.
        if (marker().existsAsFile())
            folder.deleteRecursively();
        else if (folder.isDirectory())
            folder.deleteFile();
    }

    ~MakerFolderGuard()
    {
        if (made)
            folder.deleteRecursively();

        // Closing releases the lock, so it comes after the deletion: a waiting run never meets a
        // half-deleted folder.
        if (lock >= 0)
            close (lock);
    }

    // Makes the folder, marked as the test's; false when it cannot.
    bool make()
    {
        // createDirectory also succeeds for a folder that already exists, and made then allows the
        // destructor to delete it with everything in it. Callers must therefore check first that
        // the folder is absent. If only the marker fails, made stays true and the new folder is
        // still removed.
        made = folder.createDirectory().wasOk();
        return made && marker().create().wasOk();
    }

private:
    static constexpr const char* lockPath = "/tmp/velarn-maker-folder-test.lock";

    juce::File marker() const { return folder.getChildFile (".made-by-velarn-test"); }

    const juce::File folder;
    const int lock;
    bool made = false;

    JUCE_DECLARE_NON_COPYABLE (MakerFolderGuard)
};

} // namespace

TEST (WebLinks, UpdatePageAndManual)
{
    Instance instance;
    auto& menu = instance.editor->menu;

    menu.handleMenuResult (12);
    EXPECT_EQ (waitForLaunch(), "https://www.trevallo.com/updates\n");

    // JUCE's global applications folder is /usr here.
    const juce::File makerFolder ("/usr/Trevallo");
    MakerFolderGuard guard (makerFolder);
    // Stops the test when a real installation is present, before make could claim its folder.
    ASSERT_FALSE (makerFolder.exists());
    menu.handleMenuResult (13);
    EXPECT_EQ (waitForLaunch(), webManual);

    // Writing under /usr needs rights that a test run may lack. The web fallback has been checked
    // by then.
    if (! guard.make())
        GTEST_SKIP() << "cannot create " << makerFolder.getFullPathName();

    const auto manual = makerFolder.getChildFile ("Manuals/Velarn.pdf");
    manual.getParentDirectory().createDirectory();
    manual.replaceWithText ("%PDF-1.4");
    menu.handleMenuResult (13);
    const auto fromFile = waitForLaunch();

    // A folder of that name counts as present too.
    manual.deleteFile();
    manual.createDirectory();
    menu.handleMenuResult (13);
    const auto fromFolder = waitForLaunch();

    EXPECT_EQ (fromFile, "/usr/Trevallo/Manuals/Velarn.pdf\n");
    EXPECT_EQ (fromFolder, "/usr/Trevallo/Manuals/Velarn.pdf\n");
}

TEST (WebLinks, TargetReachesTheOpenerUninterpreted)
{
    const auto marker = home().getChildFile ("interpreted");
    // The target holds what a shell would act on: a space, an ampersand, both forms of command
    // substitution and quotes. If a shell saw it, touch would create the marker file or the logged
    // text would differ.
    const auto target = "https://www.trevallo.com/a b?x=1&y=$(touch " + marker.getFullPathName() + ")`touch "
                      + marker.getFullPathName() + "`\"'";

    TVL::openExternally (target);
    EXPECT_EQ (waitForLaunch(), target.toStdString() + "\n");
    EXPECT_FALSE (marker.exists());
}

TEST (WebLinks, BannerOpensTheHomePageThroughTheSameOpener)
{
    Instance instance;
    // The click is delivered through the message loop, which waitForLaunch pumps.
    instance.editor->bannerButton.triggerClick();
    EXPECT_EQ (waitForLaunch(), "https://www.trevallo.com\n");
}

TEST (AboutItem, BringsThePanelToTheFront)
{
    Instance instance;
    auto& editor = *instance.editor;
    editor.addToDesktop (0);
    editor.setVisible (true);
    // JUCE draws the last child in front. The panel must not be there yet, or the checks below
    // would prove nothing.
    ASSERT_NE (editor.getChildComponent (editor.getNumChildComponents() - 1), &editor.about);

    editor.menu.handleMenuResult (14);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), &editor.about);

    // Choosing the item again must leave the panel in front, not toggle it.
    editor.menu.handleMenuResult (14);
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), &editor.about);
}

class InfoText : public ::testing::Test
{
protected:
    static juce::String expected (const juce::String& channels, const juce::String& blockSize, const juce::String& rate)
    {
        return "Plugin: Velarn\nVersion: 3.0.0 BUILD 332\nFormat: VST\n\nOS: " + juce::SystemStats::getOperatingSystemName()
             + " (" + juce::SystemStats::getCpuModel() + " " + juce::SystemStats::getCpuVendor() + ")\n\nHost: Unknown\n\n"
             + "Channel Config: " + channels + "\nBlocksize: " + blockSize + " Samples\nSamplerate: " + rate + " Hz";
    }

    // As JUCE's VST 2 wrapper creates the processor.
    void SetUp() override { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST); }
    // The type is static, so without this reset it would carry over to processors made by later
    // tests.
    void TearDown() override { juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined); }
};

TEST_F (InfoText, ReflectsTheLastPreparation)
{
    Instance instance;
    auto& menu = instance.editor->menu;
    const auto beforePreparation = menu.buildInfoText();
    EXPECT_EQ (beforePreparation, expected ("0-0", "0", "0"));
    EXPECT_EQ (juce::StringArray::fromLines (beforePreparation).size(), 11);

    struct Row { double sampleRate; int blockSize; const char* rate; };
    // The rate is cut, not rounded: 88200.9 shows as 88200.
    const Row rows[] { { 44100.0, 512, "44100" }, { 88200.9, 64, "88200" }, { 192000.0, 4096, "192000" } };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.rate);
        instance.processor->setPlayConfigDetails (2, 2, row.sampleRate, row.blockSize);
        instance.processor->prepareToPlay (row.sampleRate, row.blockSize);
        EXPECT_EQ (menu.buildInfoText(), expected ("2-2", juce::String (row.blockSize), row.rate));
    }
}

TEST_F (InfoText, ShownInAMessageBoxTitledWithTheProduct)
{
    Instance instance;
    instance.editor->menu.handleMenuResult (15);
    // The window can exist before it is visible, so both are awaited.
    ASSERT_TRUE (pumpUntil ([] { return shownAlert() != nullptr && shownAlert()->isShowing(); }));

    auto* alert = shownAlert();
    EXPECT_EQ (alert->getName(), "Velarn");
    EXPECT_EQ (alert->getDescription(), "Velarn. " + instance.editor->menu.buildInfoText());
    ASSERT_EQ (alert->getNumButtons(), 1);

    juce::TextButton* button = nullptr;

    // Keeps the last text button found, which is the only one according to the count above.
    for (auto* child : alert->getChildren())
        if (auto* b = dynamic_cast<juce::TextButton*> (child))
            button = b;

    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "OK");

    button->triggerClick();
    // The click takes effect only as messages run. Waiting here also keeps the box from staying on
    // the desktop for later tests.
    EXPECT_TRUE (pumpUntil ([] { return shownAlert() == nullptr; }));
}
