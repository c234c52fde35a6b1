// The host shows plug-in editors in real X windows, as a Linux DAW does,
// while an audio thread keeps processing; each test has its own Xvfb.
#include <limits>
#include <thread>

#include "AudioLoop.h"
#include "ChildProcess.h"
#include "EditorHost.h"
#include "HostTestSupport.h"

#ifdef VELARN_TEST_UNDER_ASAN
 #include <sanitizer/lsan_interface.h>
#endif
#include "XWindowTree.h"

namespace TVL::HostTest
{
namespace
{
// Keeps calling the editor's idle on this thread, about every 10 ms, until the duration has
// passed; a plain sleep would leave the editor without those calls.
void idleFor (EditorHost& editor, std::chrono::milliseconds duration)
{
    const auto end = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < end)
    {
        editor.idle();
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}
} // namespace

// The server member is built before SetUp runs and has set DISPLAY by then, so the window system
// is prepared against this test's display.
class InXServer : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE (server.isRunning()) << "Xvfb did not start";
        EditorWindow::prepareWindowSystem();
    }

    XvfbServer server;
};

class EditorHosting : public InXServer, public ::testing::WithParamInterface<std::string> {};

TEST_P (EditorHosting, OpensAndClosesTheEditorRepeatedlyWhileAudioRuns)
{
    auto instance = loadOrFail (GetParam());
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasFlag (effFlagsHasEditor));
    instance->setSampleRate (48000.0f);
    instance->setBlockSize (256);
    instance->resume();
    instance->startProcess();

    WavFile loop;
    loop.sampleRate = 48000.0;
    loop.channels = { drumHits (48000, 48000.0, 12000) };
    // The block size matches the 256 given to setBlockSize above.
    AudioLoop audio (*instance, loop, 256, false);
    audio.start();

   #ifdef VELARN_TEST_UNDER_ASAN
    // ZamCompX2's editor leaks a little on every opening; that is not ours
    // to find. Our own plug-in is checked for leaks.
    std::unique_ptr<__lsan::ScopedDisabler> ignoreLeaks;
    if (GetParam() == zamPath)
        ignoreLeaks = std::make_unique<__lsan::ScopedDisabler>();
   #endif

    // Declared after the instance, the audio loop and the leak disabler, so it is destroyed before
    // them, even when a failed ASSERT leaves the test early.
    EditorHost editor (*instance);
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE (round);
        std::string error;
        ASSERT_TRUE (editor.open ("test editor", error)) << error;
        int width = 0, height = 0;
        ASSERT_TRUE (instance->getEditorRect (width, height));
        EXPECT_EQ (editor.getWindow()->getWidth(), width);
        EXPECT_EQ (editor.getWindow()->getHeight(), height);
        // The first opening gets 300 ms, the nine later ones 30 ms, so most rounds close an editor
        // that has barely started.
        idleFor (editor, std::chrono::milliseconds (round == 0 ? 300 : 30));
        // The plug-in must have put a window of its own inside the host's; an open call that
        // merely reports success is not enough.
        EXPECT_GE (countChildWindows (editor.getWindow()->getWindowId()), 1) << "the editor is not embedded";
        editor.close();
        EXPECT_FALSE (instance->isEditorOpen());
    }

    // Counted after the last close: blocks must still be added during the next 200 ms, so audio
    // that ran earlier but then stalled fails.
    const long long blocks = audio.getNumBlocks();
    std::this_thread::sleep_for (std::chrono::milliseconds (200));
    EXPECT_GT (audio.getNumBlocks(), blocks) << "audio stopped while the editor came and went";
    audio.stop();
}

// GoogleTest allows no slashes in a test name, so the paths are mapped to plain words.
INSTANTIATE_TEST_SUITE_P (Plugins, EditorHosting, ::testing::Values (velarnPath, zamPath),
                          [] (const auto& instance) { return instance.param == velarnPath ? std::string ("Velarn") : std::string ("ZamCompX2"); });

// A host asks for another editor scale (the "PreS" "AeCs" vendor call):
// scales that are not a positive number, or that would make the window too
// large to exist, are refused and the editor keeps its size; a display's
// scale is taken.
using VelarnEditorScale = InXServer;

TEST_F (VelarnEditorScale, RefusesAbsurdScalesAndTakesARealOne)
{
    // The two tags as ASCII codes, first letter in the highest byte: 0x50 is P and 0x53 is S.
    constexpr VstInt32 contentScaleIndex = 0x50726553;
    constexpr VstIntPtr contentScaleValue = 0x41654373;
    auto instance = loadOrFail (velarnPath);
    ASSERT_NE (instance, nullptr);
    EditorHost editor (*instance);
    std::string error;
    ASSERT_TRUE (editor.open ("scaled editor", error)) << error;
    int width = 0, height = 0;
    ASSERT_TRUE (instance->getEditorRect (width, height));

    // 50 and 1e30 are positive and finite, so they must be refused for the size they lead to, not
    // for their form.
    for (float scale : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 0.0f, -1.0f, 50.0f, 1e30f })
    {
        SCOPED_TRACE (scale);
        EXPECT_EQ (instance->dispatch (effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, scale), 0);
        // Gives a resize that arrives late the time to show before the size is compared.
        idleFor (editor, std::chrono::milliseconds (50));
        int scaledWidth = 0, scaledHeight = 0;
        ASSERT_TRUE (instance->getEditorRect (scaledWidth, scaledHeight));
        EXPECT_EQ (scaledWidth, width);
        EXPECT_EQ (scaledHeight, height);
    }

    // 1 means taken, where the refused scales gave 0. The result must be exactly twice the first
    // size, so no refused scale may have left a trace.
    EXPECT_EQ (instance->dispatch (effVendorSpecific, contentScaleIndex, contentScaleValue, nullptr, 2.0f), 1);
    idleFor (editor, std::chrono::milliseconds (50));
    int scaledWidth = 0, scaledHeight = 0;
    ASSERT_TRUE (instance->getEditorRect (scaledWidth, scaledHeight));
    EXPECT_EQ (scaledWidth, 2 * width);
    EXPECT_EQ (scaledHeight, 2 * height);

    editor.close();
    ASSERT_TRUE (editor.open ("reopened editor", error)) << error;
    idleFor (editor, std::chrono::milliseconds (50));
    editor.close();
}

// The editor lives in a child process here, which inherits DISPLAY from this one, so this process
// prepares no window system itself.
class EditCommand : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE (server.isRunning()) << "Xvfb did not start"; }

    XvfbServer server;
};

TEST_F (EditCommand, SpeaksItsLineProtocol)
{
    ChildProcess host ({ vsthostPath, "edit", velarnPath, "--seconds", "60" });
    std::vector<std::string> lines;

    ASSERT_TRUE (host.readUntil ("window\t", lines));
    // readUntil stops at the line that matched, so the last one collected is the window line.
    const auto window = splitTabs (lines.back());
    ASSERT_EQ (window.size(), 6u) << lines.back();
    EXPECT_GT (std::stoull (window[1]), 0u);
    EXPECT_GT (std::stoi (window[2]), 0);
    EXPECT_GT (std::stoi (window[3]), 0);
    ASSERT_TRUE (host.readUntil ("ready", lines));

    // readUntil appends, so the list is emptied before each command whose lines are counted or
    // searched. The eleven lines below are ten and the closing ok line.
    lines.clear();
    host.send ("params");
    ASSERT_TRUE (host.readUntil ("ok\tparams", lines));
    ASSERT_EQ (lines.size(), 11u);
    EXPECT_EQ (lines[4], "param\t4\tAttack\t0\t0.00");

    lines.clear();
    host.send ("set Attack 0.25");
    ASSERT_TRUE (host.readUntil ("ok\tset", lines));
    // The change must be the first line of the answer. Here 0.25 shows as 25.00; the text command
    // below goes the other way, from 50 to 0.5.
    EXPECT_EQ (lines.front(), "changed\t4\tAttack\t0.25\t25.00");

    lines.clear();
    host.send ("text 4 50");
    ASSERT_TRUE (host.readUntil ("ok\ttext", lines));
    EXPECT_NE (std::find (lines.begin(), lines.end(), "changed\t4\tAttack\t0.5\t50.00"), lines.end());

    lines.clear();
    host.send ("program 1");
    ASSERT_TRUE (host.readUntil ("ok\tprogram", lines));
    EXPECT_NE (std::find (lines.begin(), lines.end(), "program\t1\tSnare"), lines.end());
    // 0.512 as the nearest float, printed with nine digits.
    EXPECT_NE (std::find (lines.begin(), lines.end(), "automate\t4\t0.512000024"), lines.end());

    lines.clear();
    host.send ("no such command");
    // An unknown command must give an error line without ending the session, as the commands after
    // it still need answers.
    ASSERT_TRUE (host.readUntil ("error\t", lines));

    lines.clear();
    host.send ("reopen 3");
    ASSERT_TRUE (host.readUntil ("ok\treopen", lines));
    // Three rounds give three closed and three window lines; the window line from the start was
    // cleared away and does not count.
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (auto& l) { return l == "closed"; }), 3);
    EXPECT_EQ (std::count_if (lines.begin(), lines.end(), [] (auto& l) { return l.rfind ("window\t", 0) == 0; }), 3);

    lines.clear();
    host.send ("blocks");
    ASSERT_TRUE (host.readUntil ("blocks\t", lines));
    EXPECT_GT (std::stoll (splitTabs (lines.back())[1]), 0);

    host.send ("quit");
    ASSERT_TRUE (host.readUntil ("bye", lines));
    // waitForExit gives -1 for a host still running and 128 plus the signal number for one that
    // was killed, so 0 means it ended by itself.
    EXPECT_EQ (host.waitForExit(), 0);
}

TEST_F (EditCommand, EndsCleanlyOnTimeoutAndOnSigterm)
{
    for (const bool bySignal : { false, true })
    {
        SCOPED_TRACE (bySignal ? "SIGTERM" : "timeout");
        // With SIGTERM the limit is 60 seconds, beyond the 20 that readLine waits, so a host that
        // ignores the signal fails instead of passing through its timeout.
        ChildProcess host ({ vsthostPath, "edit", velarnPath, "--seconds", bySignal ? "60" : "0.5" });
        std::vector<std::string> lines;
        ASSERT_TRUE (host.readUntil ("ready", lines));
        if (bySignal)
            kill (host.getPid(), SIGTERM);
        ASSERT_TRUE (host.readUntil ("closing", lines));
        ASSERT_TRUE (host.readUntil ("bye", lines));
        EXPECT_NE (std::find (lines.begin(), lines.end(), "closed"), lines.end());
        // A host killed outright by SIGTERM would give 128 + 15 = 143.
        EXPECT_EQ (host.waitForExit(), 0);
    }
}

} // namespace TVL::HostTest
