#pragma once

#include <chrono>
#include <csignal>
#include <random>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace TVL::HostTest
{

// The fields of one line that our host prints, which it separates with tabs.
inline std::vector<std::string> splitTabs (const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find ('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back (line.substr (start, tab - start));
    fields.push_back (line.substr (start));
    return fields;
}

// A program run with pipes on its standard input and output, read line by
// line with a time limit.
class ChildProcess
{
public:
    explicit ChildProcess (const std::vector<std::string>& arguments)
    {
        int toChild[2], fromChild[2];
        if (pipe (toChild) != 0 || pipe (fromChild) != 0)
            return;

        pid = fork();
        if (pid == 0)
        {
            dup2 (toChild[0], STDIN_FILENO);
            dup2 (fromChild[1], STDOUT_FILENO);
            for (int fd : { toChild[0], toChild[1], fromChild[0], fromChild[1] })
                close (fd);
            std::vector<char*> argv;
            for (const auto& argument : arguments)
                argv.push_back (const_cast<char*> (argument.c_str()));
            argv.push_back (nullptr);
            execv (argv[0], argv.data());
            _exit (127);
        }

        close (toChild[0]);
        close (fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
        signal (SIGPIPE, SIG_IGN);
    }

    ~ChildProcess()
    {
        if (pid > 0 && ! exited)
        {
            kill (pid, SIGKILL);
            waitpid (pid, nullptr, 0);
        }
        if (input >= 0)
            close (input);
        if (output >= 0)
            close (output);
    }

    pid_t getPid() const { return pid; }

    void send (const std::string& line)
    {
        const std::string text = line + "\n";
        (void) ! write (input, text.data(), text.size());
    }

    // The next line, or false when none comes within the time limit.
    bool readLine (std::string& line, std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;)
        {
            const size_t end = buffer.find ('\n');
            if (end != std::string::npos)
            {
                line = buffer.substr (0, end);
                buffer.erase (0, end + 1);
                return true;
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now());
            pollfd fd { output, POLLIN, 0 };
            if (left.count() <= 0 || poll (&fd, 1, (int) left.count()) <= 0)
                return false;
            char chunk[4096];
            const ssize_t count = read (output, chunk, sizeof chunk);
            if (count <= 0)
                return false;
            buffer.append (chunk, (size_t) count);
        }
    }

    // Reads lines until one starts with prefix; collects every line read.
    bool readUntil (const std::string& prefix, std::vector<std::string>& lines)
    {
        for (std::string line; readLine (line);)
        {
            lines.push_back (line);
            if (line.rfind (prefix, 0) == 0)
                return true;
        }
        return false;
    }

    // The exit status, or -1 when the program is still running at the limit.
    int waitForExit (std::chrono::milliseconds timeout = std::chrono::seconds (20))
    {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            int status = 0;
            if (waitpid (pid, &status, WNOHANG) == pid)
            {
                exited = true;
                return WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            }
            usleep (10000);
        }
        return -1;
    }

private:
    pid_t pid = -1;
    int input = -1;
    int output = -1;
    bool exited = false;
    std::string buffer;
};

// A private X server for one test, so that tests can run in parallel. It
// takes a random display number well above 0: a JUCE program without
// DISPLAY connects to :0, and a server that comes and goes there would end
// other tests.
class XvfbServer
{
public:
    XvfbServer()
    {
        std::random_device random;
        for (int attempt = 0; attempt < maxAttempts && display.empty(); ++attempt)
            start (firstDisplay + (int) (random() % displayRange));
        if (! display.empty())
            setenv ("DISPLAY", display.c_str(), 1);
    }

    ~XvfbServer()
    {
        if (pid > 0)
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
        }
    }

    bool isRunning() const { return ! display.empty(); }

private:
    static constexpr int maxAttempts = 20;
    static constexpr int firstDisplay = 100;
    static constexpr int displayRange = 800;

    // Xvfb writes the display number to the pipe once it is ready, and
    // exits without writing when the number is taken.
    void start (int number)
    {
        int displayPipe[2];
        if (pipe (displayPipe) != 0)
            return;
        pid = fork();
        if (pid == 0)
        {
            close (displayPipe[0]);
            const std::string name = ":" + std::to_string (number), fd = std::to_string (displayPipe[1]);
            const int devNull = open ("/dev/null", O_WRONLY);
            dup2 (devNull, STDERR_FILENO);
            execlp ("Xvfb", "Xvfb", name.c_str(), "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp",
                    "-screen", "0", "1280x1024x24", (char*) nullptr);
            _exit (127);
        }
        close (displayPipe[1]);

        std::string written;
        char c;
        pollfd fd { displayPipe[0], POLLIN, 0 };
        while (poll (&fd, 1, 10000) > 0 && read (displayPipe[0], &c, 1) == 1 && c != '\n')
            written += c;
        close (displayPipe[0]);

        if (written.empty())
        {
            kill (pid, SIGTERM);
            waitpid (pid, nullptr, 0);
            pid = -1;
            return;
        }
        display = ":" + written;
    }

    pid_t pid = -1;
    std::string display;
};

} // namespace TVL::HostTest
