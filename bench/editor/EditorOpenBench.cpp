// Opens the plug-in's editor the way a Linux DAW does (effEditGetRect,
// effEditOpen on a host-made X window, effEditIdle) and prints how long the
// window takes to show its first complete picture and how much memory the
// host process holds with the editor open. Every run is a fresh process, so
// each one pays for decoding the pictures, as the first editor of a session does.
//
//   editor_open_bench [PLUGIN] [RUNS]      (needs an X display)

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "PluginInstance.h"

namespace
{
using Clock = std::chrono::steady_clock;

// How long the picture must stay unchanged to count as complete.
constexpr auto settleTime = std::chrono::milliseconds (1500);
// Counted from the first editor call. It ends the wait for an editor that keeps repainting and so
// never stays unchanged for the settle time.
constexpr auto giveUpTime = std::chrono::seconds (20);
constexpr int defaultRuns = 7;

// The double representation keeps the fraction: 1,234,567 ns become 1.234567 ms, where a plain
// duration_cast to milliseconds would give 1.
double milliseconds (Clock::duration d)
{
    return std::chrono::duration<double, std::milli> (d).count();
}

// The kernel reports VmRSS in kB. The + 6 skips the label, and atof passes over the blanks and
// stops before the unit, so "VmRSS:   51200 kB" gives 50.0. Without such a line the result is 0.
double residentMegabytes()
{
    std::ifstream status ("/proc/self/status");
    std::string line;

    while (std::getline (status, line))
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atof (line.c_str() + 6) / 1024.0;

    return 0.0;
}

// Xlib's default handler ends the process on a protocol error. With this one the run goes on, and
// a failed XGetImage shows up as a null image instead.
int ignoreXError (Display*, XErrorEvent*)
{
    return 0;
}

// FNV-1a over the window's pixel rows.
uint64_t pictureHash (Display* display, Window window, int width, int height)
{
    // The image of a window includes what its visible child windows show, so hashing the host's
    // parent window also catches what the editor draws inside it.
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;

    // Rows can be padded, so only the pixel bytes are hashed while the row start advances by
    // bytes_per_line. At 32 bits per pixel, a width of 300 means 1200 hashed bytes per row.
    const auto rowBytes = (size_t) (width * image->bits_per_pixel / 8);
    uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < height; ++y)
    {
        const auto* row = reinterpret_cast<const unsigned char*> (image->data) + (size_t) y * (size_t) image->bytes_per_line;
        for (size_t i = 0; i < rowBytes; ++i)
            hash = (hash ^ row[i]) * 1099511628211ull;
    }

    XDestroyImage (image);
    return hash;
}

struct Figures
{
    double getRectMs = 0, openCallMs = 0, firstPaintMs = 0, rssBeforeMb = 0, rssOpenMb = 0;
};

// Does the measuring in the child process. Success is one line of seven numbers on stdout, which
// the parent parses. Failures go to stderr and leave stdout empty, so that the parent sees the run
// as failed.
int runOnce (const std::string& pluginPath)
{
    // Has to come before any other Xlib call in the process, the plug-in's included.
    XInitThreads();
    XSetErrorHandler (ignoreXError);

    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        std::fprintf (stderr, "no X display\n");
        return 1;
    }

    std::string error;
    auto instance = TVL::PluginInstance::load (pluginPath, error);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return 1;
    }

    instance->setSampleRate (48000.0f);
    instance->setBlockSize (512);
    instance->resume();

    Figures figures;
    // Taken once the plug-in is loaded and resumed, so the difference from rssOpenMb covers the
    // editor and not the loading.
    figures.rssBeforeMb = residentMegabytes();

    // firstPaintMs counts from here and therefore includes the effEditGetRect call and the making
    // of the parent window. openCallMs has a start of its own.
    const auto start = Clock::now();
    int width = 0, height = 0;
    instance->getEditorRect (width, height);
    figures.getRectMs = milliseconds (Clock::now() - start);

    const int screen = DefaultScreen (display);
    const Window parent = XCreateSimpleWindow (display, RootWindow (display, screen), 0, 0, (unsigned) width,
                                               (unsigned) height, 0, 0, 0xff00ff);
    XMapWindow (display, parent);
    // Xlib buffers requests. Waiting for the server here means that the parent window exists
    // before its ID goes to the editor, which may use another X connection.
    XSync (display, False);

    const auto openStart = Clock::now();
    instance->openEditor (reinterpret_cast<void*> (parent));
    figures.openCallMs = milliseconds (Clock::now() - openStart);

    // The first complete picture is the first one equal to the picture that
    // then stays unchanged for the settle time.
    struct Sample { Clock::time_point time; uint64_t hash; };
    std::vector<Sample> samples;
    auto lastChange = Clock::now();

    // If the picture changes at 120 ms and at 300 ms, the loop runs on until about 1800 ms, but
    // the result is 300 ms: the settle time only confirms a picture and is not part of the figure.
    while (Clock::now() - lastChange < settleTime && Clock::now() - start < giveUpTime)
    {
        // The editor gets its idle call before every look at the window, since its painting may
        // depend on it. Draining our own connection keeps events from piling up during the wait.
        instance->editorIdle();
        while (XPending (display) > 0)
        {
            XEvent event;
            XNextEvent (display, &event);
        }

        const auto hash = pictureHash (display, parent, width, height);
        // Only changes are stored, each with the time it was seen. For pictures A, B, A the final
        // hash is A, and the search below returns the first A.
        if (samples.empty() || samples.back().hash != hash)
        {
            samples.push_back ({ Clock::now(), hash });
            lastChange = Clock::now();
        }
    }

    const auto finalHash = samples.back().hash;
    const auto firstComplete = std::find_if (samples.begin(), samples.end(),
                                             [&] (const Sample& s) { return s.hash == finalHash; });
    figures.firstPaintMs = milliseconds (firstComplete->time - start);
    figures.rssOpenMb = residentMegabytes();

    // The editor goes first, while the parent window that it was opened in still exists.
    instance->closeEditor();
    XDestroyWindow (display, parent);
    XCloseDisplay (display);

    // The order and number of fields must match the sscanf in main.
    std::printf ("%d %d %.2f %.2f %.2f %.1f %.1f\n", width, height, figures.getRectMs, figures.openCallMs,
                 figures.firstPaintMs, figures.rssBeforeMb, figures.rssOpenMb);
    return 0;
}

// Works on a copy, so the caller's order stays. The list must not be empty. An even count averages
// the middle two: 1, 2, 3, 10 give 2.5.
double median (std::vector<double> values)
{
    std::sort (values.begin(), values.end());
    const auto n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}
} // namespace

int main (int argc, char** argv)
{
    // The parent starts this same program with --child, so this test has to come before the
    // arguments are read as PLUGIN and RUNS.
    if (argc >= 3 && std::strcmp (argv[1], "--child") == 0)
        return runOnce (argv[2]);

    const std::string pluginPath = argc >= 2 ? argv[1] : VELARN_PLUGIN_PATH;
    // atoi gives 0 for text that is no number, and the lower bound turns that into one run, so the
    // medians always have a value.
    const int runs = argc >= 3 ? std::max (1, std::atoi (argv[2])) : defaultRuns;

    std::vector<double> getRect, openCall, firstPaint, rssBefore, rssOpen;
    std::printf ("run  size     effEditGetRect  effEditOpen  first complete paint  RSS before  RSS open\n");

    for (int run = 1; run <= runs; ++run)
    {
        int channel[2];
        if (pipe (channel) != 0)
            return 1;

        const pid_t child = fork();
        if (child == 0)
        {
            // What the child prints now goes into the pipe, and the redirection survives the exec.
            dup2 (channel[1], STDOUT_FILENO);
            close (channel[0]);
            // Replaces the forked copy with a new start of this executable, so no loaded library
            // or decoded picture carries over from the parent.
            execl ("/proc/self/exe", argv[0], "--child", pluginPath.c_str(), static_cast<char*> (nullptr));
            // Reached only if the exec fails. Unlike exit, it does not flush the stdio buffer
            // copied from the parent, which could print the table header twice.
            _exit (127);
        }

        // While the parent holds a write end, the pipe never reports its end, and the read below
        // would hang if the child died without printing.
        close (channel[1]);
        char line[256] = {};
        // One byte is held back so that the zeroed buffer stays terminated for sscanf.
        const auto length = read (channel[0], line, sizeof (line) - 1);
        close (channel[0]);
        int status = 0;
        waitpid (child, &status, 0);

        int width = 0, height = 0;
        double values[5];
        // Anything but seven parsed values, including a closed pipe without data, stops the whole
        // series.
        if (length <= 0 || std::sscanf (line, "%d %d %lf %lf %lf %lf %lf", &width, &height, &values[0], &values[1],
                                        &values[2], &values[3], &values[4]) != 7)
        {
            std::fprintf (stderr, "run %d failed\n", run);
            return 1;
        }

        std::printf ("%3d  %dx%d  %10.1f ms  %8.1f ms  %14.1f ms  %7.1f MB  %6.1f MB\n", run, width, height,
                     values[0], values[1], values[2], values[3], values[4]);
        getRect.push_back (values[0]);
        openCall.push_back (values[1]);
        firstPaint.push_back (values[2]);
        rssBefore.push_back (values[3]);
        rssOpen.push_back (values[4]);
    }

    // Each median is taken per column, so the figures in this line can come from different runs.
    std::printf ("median of %d: effEditGetRect %.1f ms, effEditOpen %.1f ms, first complete paint %.1f ms "
                 "after the first editor call; resident %.1f MB before, %.1f MB with the editor open\n",
                 runs, median (getRect), median (openCall), median (firstPaint), median (rssBefore), median (rssOpen));
    return 0;
}
