// Drives one effect from three threads at once for a bounded time, as a DAW
// does: an audio thread processing block after block (single precision for
// the first half, double for the second), an automation thread setting
// parameters by value and by text, and the user-interface thread saving and
// restoring state (valid and damaged chunks), changing programs and bypass,
// reading display texts, announcing block sizes (a shorter one cuts the
// audio thread's blocks into pieces), suspending between two blocks without
// a resume (the next block resumes the effect on the audio thread), and
// opening, idling and closing the editor in an X window of an Xvfb of its
// own. Afterwards the effect, brought
// to the same settings as a fresh one, must render bit for bit as that one
// does.
// Built with ThreadSanitizer it is our race detector (scripts/tsan.sh).
//
//     velarn_concurrency_stress PLUGIN SECONDS
#include "ChannelBuffers.h"
#include "ChildProcess.h"
#include "EditorHost.h"
#include "PluginInstance.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace TVL
{
namespace
{

using Clock = std::chrono::steady_clock;

constexpr float stressSampleRate = 44100.0f;
constexpr int stressBlockSize = 256;
constexpr float finalSampleRate = 48000.0f;
constexpr int finalBlockSize = 512;
constexpr int finalBlocks = 64;
// Rounds of the user-interface loop between editor openings and closings.
constexpr int editorToggleRounds = 25;

// A drum-like hit every 4000 samples: a decaying 150 Hz sine with a click.
template <typename Sample>
void fillInput (ChannelBuffers<Sample>& buffers, long long firstFrame)
{
    for (int ch = 0; ch < buffers.getNumChannels(); ++ch)
        for (int i = 0; i < buffers.getNumSamples(); ++i)
        {
            const double t = (double) ((firstFrame + i) % 4000) / stressSampleRate;
            buffers.getChannel (ch)[i] = (Sample) (0.8 * std::exp (-t * 25.0) * std::sin (2.0 * M_PI * 150.0 * t)
                                                   + (t < 0.002 ? 0.4 : 0.0)) * (ch == 0 ? (Sample) 1 : (Sample) 0.6);
        }
}

// Block after block without pause, so that the threads meet as often as
// they can.
class AudioThread
{
public:
    AudioThread (PluginInstance& effectInstance, bool processDouble) : instance (effectInstance), useDouble (processDouble)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AudioThread()
    {
        running = false;
        thread.join();
    }

    long long getNumBlocks() const { return numBlocks; }

    // Runs task while the audio thread waits between two blocks, as a host
    // that stops its engine around the task, then waits for one more block.
    template <typename Task>
    void betweenBlocks (Task task)
    {
        pauseRequested = true;
        while (! paused)
            std::this_thread::yield();

        task();

        const long long before = numBlocks;
        pauseRequested = false;
        while (numBlocks == before)
            std::this_thread::yield();
    }

private:
    template <typename Sample>
    void runWith()
    {
        const auto& effect = instance.getEffect();
        ChannelBuffers<Sample> in (effect.numInputs, stressBlockSize), out (effect.numOutputs, stressBlockSize);

        for (long long frame = 0; running; frame += stressBlockSize)
        {
            if (pauseRequested)
            {
                paused = true;
                while (pauseRequested)
                    std::this_thread::yield();
                paused = false;
            }

            fillInput (in, frame);
            if constexpr (std::is_same_v<Sample, double>)
                instance.processDoubleReplacing (in.get(), out.get(), stressBlockSize);
            else
                instance.processReplacing (in.get(), out.get(), stressBlockSize);
            ++numBlocks;
            std::this_thread::yield();
        }
    }

    void run()
    {
        if (useDouble)
            runWith<double>();
        else
            runWith<float>();
    }

    PluginInstance& instance;
    const bool useDouble;
    std::atomic<bool> running { true };
    std::atomic<bool> pauseRequested { false }, paused { false };
    std::atomic<long long> numBlocks { 0 };
    std::thread thread;
};

// Host automation: values (now and then one that is not a number) and texts
// (some not UTF-8), on a thread of its own.
class AutomationThread
{
public:
    explicit AutomationThread (PluginInstance& effectInstance) : instance (effectInstance)
    {
        thread = std::thread ([this] { run(); });
    }

    ~AutomationThread()
    {
        running = false;
        thread.join();
    }

    long long getNumCalls() const { return numCalls; }

private:
    void run()
    {
        static const char* const texts[] = { "50", "12.35", "7.5 dB", "100.0", "-20", "", "Scoop", "BandPass", "On",
                                             "Off", "\xe0\xe0\xe0" "50", "50\xc1\xad\xc1\xad", "7.5 \xb5s", "1e40", "nan" };
        std::mt19937 random (20240601);
        const int numParameters = instance.getNumParameters();

        while (running)
        {
            const auto index = (int32_t) (random() % (unsigned) numParameters);
            const auto choice = random() % 16;

            if (choice < 10)
                instance.setParameter (index, std::uniform_real_distribution<float> (0.0f, 1.0f) (random));
            else if (choice == 10)
                instance.setParameter (index, std::numeric_limits<float>::quiet_NaN());
            else
                instance.setParameterFromText (index, texts[random() % std::size (texts)]);

            ++numCalls;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    }

    PluginInstance& instance;
    std::atomic<bool> running { true };
    std::atomic<long long> numCalls { 0 };
    std::thread thread;
};

// Chunks a host may hand over from a damaged project file: each is refused.
std::vector<std::vector<uint8_t>> damagedChunks (const std::vector<uint8_t>& chunk)
{
    std::vector<std::vector<uint8_t>> damaged;

    auto badMagic = chunk;
    badMagic[0] ^= 0x20;
    damaged.push_back (badMagic);

    damaged.emplace_back (chunk.begin(), chunk.begin() + (long) chunk.size() / 2);

    auto lengthBeyond = chunk;
    lengthBeyond[7] = 0x7f;
    damaged.push_back (lengthBeyond);

    auto notUtf8 = chunk;
    notUtf8[chunk.size() / 2] = 0xff;
    damaged.push_back (notUtf8);

    return damaged;
}

struct UserInterfaceCounts
{
    long long rounds = 0, chunksSaved = 0, chunksRestored = 0, editorOpenings = 0, suspends = 0;
};

// One stress phase: audio in one precision while automation and the
// user-interface work run, for the given time.
void runPhase (PluginInstance& instance, EditorHost& editor, bool useDouble, Clock::duration duration,
               UserInterfaceCounts& counts, long long& blocks, long long& automationCalls)
{
    AudioThread audio (instance, useDouble);
    AutomationThread automation (instance);
    std::mt19937 random (useDouble ? 2 : 1);
    std::vector<uint8_t> saved = instance.getChunk();
    const auto damaged = damagedChunks (saved);
    const auto end = Clock::now() + duration;

    for (; Clock::now() < end; ++counts.rounds)
    {
        switch (counts.rounds % 9)
        {
            case 0: saved = instance.getChunk(); ++counts.chunksSaved; break;
            case 1: instance.setChunk (saved); ++counts.chunksRestored; break;
            case 2: instance.setChunk (damaged[(size_t) (random() % damaged.size())]); break;
            case 3: instance.setProgram ((int32_t) (random() % (unsigned) instance.getNumPrograms())); break;
            case 4: instance.dispatch (effSetBypass, 0, (VstIntPtr) (random() % 2)); break;
            case 5:
                for (int i = 0; i < instance.getNumParameters(); ++i)
                    instance.getParameterDisplay (i);
                instance.getProgramName();
                break;
            // Some hosts announce a size while processing runs.
            case 6: instance.setBlockSize (stressBlockSize / 2); break;
            case 7: instance.setBlockSize (stressBlockSize); break;
            // A host that suspends and starts again without a resume.
            case 8:
                audio.betweenBlocks ([&instance] { instance.suspend(); });
                ++counts.suspends;
                break;
        }

        if (counts.rounds % editorToggleRounds == 0)
        {
            if (editor.isOpen())
            {
                editor.close();
            }
            else
            {
                std::string error;
                if (! editor.open ("stress", error))
                {
                    std::fprintf (stderr, "the editor did not open: %s\n", error.c_str());
                    std::exit (1);
                }
                ++counts.editorOpenings;
            }
        }

        if (editor.isOpen())
            editor.idle();

        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    }

    blocks += audio.getNumBlocks();
    automationCalls += automation.getNumCalls();
}

void startStream (PluginInstance& instance, float sampleRate, int blockSize, bool useDouble)
{
    instance.setSampleRate (sampleRate);
    instance.setBlockSize (blockSize);
    instance.setProcessPrecision (useDouble);
    instance.resume();
    instance.startProcess();
}

void stopStream (PluginInstance& instance)
{
    instance.stopProcess();
    instance.suspend();
}

std::vector<float> render (PluginInstance& instance)
{
    const auto& effect = instance.getEffect();
    ChannelBuffers<float> in (effect.numInputs, finalBlockSize), out (effect.numOutputs, finalBlockSize);
    std::vector<float> result;

    for (int block = 0; block < finalBlocks; ++block)
    {
        fillInput (in, (long long) block * finalBlockSize);
        instance.processReplacing (in.get(), out.get(), finalBlockSize);
        for (int ch = 0; ch < out.getNumChannels(); ++ch)
            result.insert (result.end(), out.getChannel (ch), out.getChannel (ch) + finalBlockSize);
    }

    return result;
}

int run (const std::string& pluginPath, double seconds)
{
    HostTest::XvfbServer server;
    if (! server.isRunning())
    {
        std::fprintf (stderr, "Xvfb did not start\n");
        return 1;
    }
    EditorWindow::prepareWindowSystem();

    std::string error;
    auto stressed = PluginInstance::load (pluginPath, error);
    auto fresh = PluginInstance::load (pluginPath, error);
    if (stressed == nullptr || fresh == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: %s\n", pluginPath.c_str(), error.c_str());
        return 1;
    }

    UserInterfaceCounts counts;
    long long blocks[2] = {}, automationCalls = 0;
    {
        EditorHost editor (*stressed);
        const auto half = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (seconds / 2.0));

        for (const bool useDouble : { false, true })
        {
            startStream (*stressed, stressSampleRate, stressBlockSize, useDouble);
            runPhase (*stressed, editor, useDouble, half, counts, blocks[useDouble ? 1 : 0], automationCalls);
            stopStream (*stressed);
        }
    }

    // The same settings for both: one state, no bypass, a stream set-up the
    // stressed effect has not seen.
    fresh->setProgram (2);
    fresh->setProgram (2);
    fresh->setParameter (fresh->findParameter ("Mix"), 0.9f);
    fresh->setParameter (fresh->findParameter ("Attack"), 0.7f);
    const auto settings = fresh->getChunk();
    std::vector<float> sound[2];
    int k = 0;

    for (auto* instance : { stressed.get(), fresh.get() })
    {
        instance->dispatch (effSetBypass, 0, 0);
        instance->setChunk (settings);
        startStream (*instance, finalSampleRate, finalBlockSize, false);
        sound[k++] = render (*instance);
        stopStream (*instance);
    }

    std::printf ("%.0f s: %lld float and %lld double blocks, %lld automation calls, %lld interface rounds "
                 "(%lld chunks saved, %lld restored, %lld suspends), %lld editor openings\n",
                 seconds, blocks[0], blocks[1], automationCalls, counts.rounds, counts.chunksSaved, counts.chunksRestored,
                 counts.suspends, counts.editorOpenings);

    if (sound[0] != sound[1])
    {
        std::printf ("the stressed effect does not render as a fresh one with the same settings\n");
        return 1;
    }

    std::printf ("the stressed effect renders bit for bit as a fresh one with the same settings\n");
    return 0;
}

} // namespace
} // namespace TVL

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: %s PLUGIN SECONDS\n", argv[0]);
        return 2;
    }

    return TVL::run (argv[1], std::atof (argv[2]));
}
