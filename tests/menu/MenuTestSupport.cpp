#include "MenuTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <fcntl.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace MenuTest
{

namespace
{

juce::File homeFolder;

// An Xvfb of this process's own on a display number it picks itself.
class PrivateDisplay
{
public:
    PrivateDisplay()
    {
        int fds[2];

        // Without a pipe pid stays -1, so the destructor has no server to stop and DISPLAY keeps
        // its value.
        if (pipe (fds) != 0)
            return;

        pid = fork();

        if (pid == 0)
        {
            // The server goes with this process, however it ends.
            prctl (PR_SET_PDEATHSIG, SIGTERM);
            close (fds[0]);
            const auto devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, STDOUT_FILENO);
            dup2 (devNull, STDERR_FILENO);
            // The pipe's write end stays open across exec. Its number goes to Xvfb as text, and
            // the server writes its display number and a line feed there.
            const auto fd = std::to_string (fds[1]);
            execlp ("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                    "-screen", "0", "1920x1200x24", (char*) nullptr);
            // Reached only when exec fails. _exit skips the exit handlers and buffered output that
            // fork copied from the parent.
            _exit (127);
        }

        // The parent must drop its own write end, or the read loop below would never see end of
        // file when the child dies early.
        close (fds[1]);
        std::string number;
        char c;

        while (read (fds[0], &c, 1) == 1 && c != '\n')
            number += c;

        close (fds[0]);

        if (number.empty())
            return;

        // A server that reports 99 becomes ":99". Programs started later, such as xprop below,
        // inherit it.
        setenv ("DISPLAY", (":" + number).c_str(), 1);

        // JUCE only uses these atoms when they already exist; a bare Xvfb
        // without window manager has none of them.
        for (auto* atom : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING",
                            "WM_CHANGE_STATE", "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE",
                            "_NET_WM_STATE_HIDDEN", "_NET_WM_WINDOW_TYPE_NORMAL",
                            "_NET_WM_WINDOW_TYPE_COMBO", "_MOTIF_WM_HINTS" })
        {
            // Setting a property creates the atom of that name as a side effect. The server's
            // -noreset matters here: otherwise it would reset and forget the atoms once xprop, as
            // its last client, disconnects.
            const auto command = std::string ("xprop -root -f ") + atom + " 32c -set " + atom + " 0";
            [[maybe_unused]] auto result = std::system (command.c_str());
        }
    }

    ~PrivateDisplay()
    {
        // A failed fork leaves -1, and kill (-1) would signal every process this user may signal.
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

private:
    pid_t pid = -1;
};

void writeStandIn (const juce::File& file, const juce::String& script)
{
    // Forced line feeds and no byte-order mark: the kernel needs "#!" as the first bytes, and a
    // carriage return would become part of the interpreter's name.
    file.replaceWithText (script, false, false, "\n");
    file.setExecutePermission (true);
}

void makeStandIns()
{
    const auto bin = standInFolder();
    bin.createDirectory();

    writeStandIn (bin.getChildFile ("xdg-open"),
                  "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$HOME/xdg-open.log\"; done\n");

    // An optional zenity.delay file holds the answer back by that many seconds, so a test can act
    // while the call is still running.
    writeStandIn (bin.getChildFile ("zenity"),
                  "#!/bin/sh\n"
                  "{ pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } >> \"$HOME/zenity.log\"\n"
                  "[ -f \"$HOME/zenity.delay\" ] && sleep \"$(cat \"$HOME/zenity.delay\")\"\n"
                  "[ -f \"$HOME/zenity.reply\" ] || exit 1\n"
                  "cat \"$HOME/zenity.reply\"\n");

    setenv ("PATH", (bin.getFullPathName() + ":" + juce::String (getenv ("PATH"))).toRawUTF8(), 1);
}

// This process's home folder, stand-ins and display. Registered before the
// shared test main adds JUCE's runtime, so they are there before JUCE starts
// and go after it has ended.
class MenuEnvironment : public testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/velarn-menu-XXXXXX";
        // mkdtemp writes the chosen name into pattern itself, hence the writable array. On failure
        // the assertion leaves SetUp before HOME changes.
        ASSERT_NE (mkdtemp (pattern), nullptr);

        homeFolder = juce::File (pattern);
        setenv ("HOME", pattern, 1);
        unsetenv ("XDG_CONFIG_HOME");
        makeStandIns();
        display = std::make_unique<PrivateDisplay>();
    }

    void TearDown() override
    {
        display.reset();

        // Still the empty File if mkdtemp failed, and then there is nothing to delete.
        if (homeFolder != juce::File())
            homeFolder.deleteRecursively();
    }

private:
    std::unique_ptr<PrivateDisplay> display;
};

// The initialiser does the registering before main runs. GoogleTest owns the object and deletes
// it.
[[maybe_unused]] testing::Environment* const menuEnvironment = testing::AddGlobalTestEnvironment (new MenuEnvironment());

} // namespace

juce::File home() { return homeFolder; }
juce::File standInFolder() { return homeFolder.getChildFile ("bin"); }
juce::File xdgOpenLog() { return homeFolder.getChildFile ("xdg-open.log"); }
juce::File zenityLog() { return homeFolder.getChildFile ("zenity.log"); }
juce::File zenityReply() { return homeFolder.getChildFile ("zenity.reply"); }
juce::File settingsFile() { return homeFolder.getChildFile (".config/Trevallo/settings.json"); }

bool pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! condition())
    {
        if (juce::Time::getMillisecondCounter() > end)
            return false;

        // The call returns at once when no message is pending, so the short sleep keeps the wait
        // from spinning.
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (5);
    }

    return true;
}

void pump (int milliseconds)
{
    // The condition never holds, so this runs for the full time and the false result is expected.
    pumpUntil ([] { return false; }, milliseconds);
}

std::string readBytes (const juce::File& file)
{
    // A missing or unreadable file gives an empty string, just like an empty one.
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
    std::stringstream content;
    content << in.rdbuf();
    return content.str();
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out << bytes;
}

Instance::Instance()
    : processor (std::make_unique<TVL::VelarnProcessor>()),
      editor (std::make_unique<TVL::VelarnEditor> (*processor))
{
}

Instance::~Instance()
{
    // The editor was built on a reference to the processor, so it has to go first.
    editor.reset();
    processor.reset();
}

FileSizeLimit::FileSizeLimit (long maxBytes)
{
    // By default a write beyond the limit ends the process with this signal. Ignored, it makes the
    // write fail with an error instead. The signal stays ignored after this object is gone.
    std::signal (SIGXFSZ, SIG_IGN);
    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    previousLimit = (long) limit.rlim_cur;
    // Only the soft limit drops. The hard limit stays, which lets the destructor raise the soft
    // one again without privileges.
    limit.rlim_cur = (rlim_t) maxBytes;
    active = setrlimit (RLIMIT_FSIZE, &limit) == 0;
}

FileSizeLimit::~FileSizeLimit()
{
    if (! active)
        return;

    rlimit limit {};
    getrlimit (RLIMIT_FSIZE, &limit);
    limit.rlim_cur = (rlim_t) previousLimit;
    setrlimit (RLIMIT_FSIZE, &limit);
}

} // namespace MenuTest
