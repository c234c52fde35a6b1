// Opens and closes the plug-in's editor 50 times in one effect instance, as a
// Linux DAW does (effEditGetRect, effEditOpen on a host window, effEditIdle,
// effEditClose) while an audio thread keeps processing, then checks that the
// effect still works. Linked with LeakSanitizer, which fails the run at exit
// when anything allocated on the way is no longer reachable.

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

#include <X11/Xlib.h>

#include "PluginInstance.h"

namespace
{
constexpr int cycles = 50;
constexpr int blockSize = 256;
// Fifty cycles of at least 60 ms keep the editor open for 3 seconds in all.
constexpr auto idleTimePerCycle = std::chrono::milliseconds (60);

// Xlib's default handler ends the process on a protocol error. With this one installed such an
// error is ignored and the run goes on.
int countXError (Display*, XErrorEvent*)
{
    return 0;
}

// The returned 1 becomes the exit code of main.
int fail (const char* what)
{
    std::fprintf (stderr, "FAILED: %s\n", what);
    return 1;
}

// A loud click train on both channels.
void fillDrums (std::vector<float>& samples, int& phase)
{
    for (auto& s : samples)
    {
        // At 48 kHz a burst of 200 samples, about 4 ms, starts every 4800 samples or 100 ms. The
        // caller keeps phase between blocks, so the bursts run on across block borders.
        s = (phase % 4800) < 200 ? 0.9f * std::sin ((float) phase * 0.3f) : 0.0f;
        ++phase;
    }
}

bool processBlock (TVL::PluginInstance& instance, int& phase, float& peak)
{
    std::vector<float> left (blockSize), right (blockSize);
    fillDrums (left, phase);
    right = left;
    float* channels[] = { left.data(), right.data() };
    // Input and output are the same buffers, so the checks below see what the effect wrote.
    instance.processReplacing (channels, channels, blockSize);

    for (int i = 0; i < blockSize; ++i)
    {
        if (! std::isfinite (left[(size_t) i]) || ! std::isfinite (right[(size_t) i]))
            return false;
        // The peak grows over successive calls and is taken from the left channel only; the check
        // for finite samples covers both.
        peak = std::max (peak, std::abs (left[(size_t) i]));
    }

    return true;
}
} // namespace

int main()
{
    // Has to come before any other Xlib call.
    XInitThreads();
    XSetErrorHandler (countXError);
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return fail ("no X display");

    std::string error;
    auto instance = TVL::PluginInstance::load (VELARN_PLUGIN_PATH, error);
    if (instance == nullptr)
        return fail (error.c_str());

    instance->setSampleRate (48000.0f);
    instance->setBlockSize (blockSize);
    instance->resume();
    instance->startProcess();

    std::atomic<bool> running { true };
    // Only ever goes from true to false, and is read after the audio thread has ended.
    std::atomic<bool> audioOk { true };
    std::thread audio ([&]
    {
        int phase = 0;
        float peak = 0.0f;
        while (running)
        {
            if (! processBlock (*instance, phase, peak))
                audioOk = false;
            // A block lasts 256 / 48000 s = 5.3 ms, so this runs at roughly real-time pace.
            std::this_thread::sleep_for (std::chrono::milliseconds (5));
        }
    });

    const Window parent = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 800, 429, 0, 0, 0);
    XMapWindow (display, parent);
    // Waits until the X server has handled the requests, so the window exists before its id goes
    // to the plug-in, which may use a connection of its own.
    XSync (display, False);

    for (int cycle = 0; cycle < cycles; ++cycle)
    {
        int width = 0, height = 0;
        if (! instance->getEditorRect (width, height) || width != 800 || height != 429)
            return fail ("effEditGetRect does not give 800 x 429");
        if (! instance->openEditor (reinterpret_cast<void*> (parent)))
            return fail ("effEditOpen refused");

        const auto end = std::chrono::steady_clock::now() + idleTimePerCycle;
        while (std::chrono::steady_clock::now() < end)
        {
            instance->editorIdle();
            // Events are read and dropped so that they do not pile up in this connection's queue.
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }

        instance->closeEditor();
    }

    running = false;
    // From here on main calls processBlock itself, so the audio thread must have stopped first.
    audio.join();
    if (! audioOk)
        return fail ("the audio thread saw samples that are not finite");

    // The effect still takes parameter changes, processes and keeps its state.
    const auto mix = instance->findParameter ("Mix");
    if (mix < 0)
        return fail ("no Mix parameter");
    instance->setParameter (mix, 0.8f);
    if (std::abs (instance->getParameter (mix) - 0.8f) > 1e-6f)
        return fail ("Mix does not keep its value");

    int phase = 0;
    float peak = 0.0f;
    // 50 blocks are 12800 samples, enough for the three bursts that start at 0, 4800 and 9600.
    for (int block = 0; block < 50; ++block)
        if (! processBlock (*instance, phase, peak))
            return fail ("samples that are not finite");
    if (peak <= 0.0f)
        return fail ("the effect outputs silence");
    if (instance->getChunk().empty())
        return fail ("empty state chunk");

    // The effect is released while the host window and the display connection still exist.
    instance.reset();
    XDestroyWindow (display, parent);
    XCloseDisplay (display);
    std::printf ("opened and closed the editor %d times\n", cycles);
    return 0;
}
