// What the host answers when a plug-in calls back, and that recording those
// calls is safe from several threads at once.
#include <cstring>
#include <thread>

#include "HostTestSupport.h"

namespace TVL::HostTest
{

// Loads the plug-in at zamPath for each test and plays that plug-in's part, calling the static
// hostCallback with the instance's own effect. Replies are checked through the return value or the
// passed pointer, while what the host recorded is fetched afterwards with takeEvents and
// takeSizeRequest. The call helper dereferences the instance, so a test has to assert that loading
// worked before it makes its first call.
class HostCallback : public ::testing::Test
{
protected:
    VstIntPtr call (VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f)
    {
        return PluginInstance::hostCallback (&instance->getEffect(), opcode, index, value, ptr, opt);
    }

    std::unique_ptr<PluginInstance> instance = loadOrFail (zamPath);
};

TEST_F (HostCallback, AnswersVersionCapabilitiesAndStrings)
{
    ASSERT_NE (instance, nullptr);
    // A VST 2 plug-in may ask for the version from its entry point, before it has an AEffect to
    // pass, so a null effect must get the same answer.
    EXPECT_EQ (PluginInstance::hostCallback (nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f), 2400);
    EXPECT_EQ (call (audioMasterVersion), 2400);

    struct { const char* capability; VstIntPtr answer; } cases[] = {
        { "sendVstTimeInfo", 1 }, { "sizeWindow", 1 }, { "startStopProcess", 1 },
        { "receiveVstMidiEvent", -1 }, { "openFileSelector", -1 }, { "noSuchCapability", 0 },
    };
    for (auto& c : cases)
        EXPECT_EQ (call (audioMasterCanDo, 0, 0, const_cast<char*> (c.capability)), c.answer) << c.capability;

    // Zero-filled, so a length above 0 can only come from the callback writing into it.
    char vendor[kVstMaxVendorStrLen] = {};
    EXPECT_EQ (call (audioMasterGetVendorString, 0, 0, vendor), 1);
    EXPECT_GT (std::strlen (vendor), 0u);
    EXPECT_EQ (call (audioMasterGetCurrentProcessLevel), 1);   // not inside a processing call
}

TEST_F (HostCallback, GivesTimeInfoThatFollowsProcessing)
{
    ASSERT_NE (instance, nullptr);
    instance->setSampleRate (48000.0f);
    instance->setBlockSize (64);
    instance->resume();
    instance->startProcess();

    ChannelBuffers<float> in (instance->getEffect().numInputs, 64), out (instance->getEffect().numOutputs, 64);
    for (int i = 0; i < 3; ++i)
        instance->processReplacing (in.get(), out.get(), 64);

    // The reply is an address carried in the integer return value, and the value argument is the
    // mask of wanted fields. Three blocks of 64 samples put samplePos at 192, which is 0.004 s at
    // 48000 Hz; a tempo of 120 would make that a ppqPos of 0.008.
    auto* info = reinterpret_cast<const VstTimeInfo*> (call (audioMasterGetTime, 0, kVstTempoValid));
    ASSERT_NE (info, nullptr);
    EXPECT_EQ (info->sampleRate, 48000.0);
    EXPECT_EQ (info->samplePos, 192.0);
    EXPECT_GT (info->tempo, 0.0);
    EXPECT_EQ (info->timeSigNumerator, 4);
    EXPECT_EQ (info->timeSigDenominator, 4);
    EXPECT_TRUE (info->flags & kVstTransportPlaying);
    EXPECT_TRUE (info->flags & kVstTempoValid);
    EXPECT_DOUBLE_EQ (info->ppqPos, 192.0 / 48000.0 * info->tempo / 60.0);
}

TEST_F (HostCallback, RecordsGesturesAndAutomationFromManyThreadsInOrder)
{
    ASSERT_NE (instance, nullptr);
    constexpr int numThreads = 4;
    constexpr int perThread = 5000;

    std::vector<std::thread> threads;
    std::vector<HostEvent> taken;
    std::atomic<bool> done { false };
    std::thread drainer ([&] {
        // Until it is joined, only this thread touches taken, so the vector needs no lock while
        // the callers are still recording.
        while (! done)
            for (auto& event : instance->takeEvents())
                taken.push_back (event);
    });

    for (int t = 0; t < numThreads; ++t)
        threads.emplace_back ([this, t] {
            for (int i = 0; i < perThread; ++i)
            {
                call (audioMasterBeginEdit, t);
                call (audioMasterAutomate, t, 0, nullptr, (float) i / perThread);
                call (audioMasterEndEdit, t);
            }
        });
    for (auto& thread : threads)
        thread.join();
    // Set only after the callers are joined, so nothing can be added any more when the loop below
    // picks up what the drainer's last pass left.
    done = true;
    drainer.join();
    for (auto& event : instance->takeEvents())
        taken.push_back (event);

    ASSERT_EQ (taken.size(), (size_t) numThreads * perThread * 3);

    // Per thread (parameter index) the calls arrive as begin, value, end with
    // rising values.
    std::vector<int> position (numThreads, 0);
    for (const auto& event : taken)
    {
        ASSERT_GE (event.index, 0);
        ASSERT_LT (event.index, numThreads);
        // Step 7 of an index, for example, has 7 % 3 = 1, an automate event, and 7 / 3 = 2 makes
        // its value 2 / 5000. The caller did the same float division, so exact equality holds.
        const int step = position[(size_t) event.index]++;
        const HostEvent::Kind expected[] = { HostEvent::Kind::beginEdit, HostEvent::Kind::automate, HostEvent::Kind::endEdit };
        ASSERT_EQ (event.kind, expected[step % 3]);
        if (event.kind == HostEvent::Kind::automate)
        {
            ASSERT_EQ (event.value, (float) (step / 3) / perThread);
        }
    }
}

TEST_F (HostCallback, RecordsWindowSizeRequests)
{
    ASSERT_NE (instance, nullptr);
    int width = 0, height = 0;
    EXPECT_FALSE (instance->takeSizeRequest (width, height));
    EXPECT_EQ (call (audioMasterSizeWindow, 640, 480), 1);
    EXPECT_EQ (call (audioMasterSizeWindow, 800, 429), 1);
    // The later request replaces the earlier one and taking it clears it, while the event list
    // keeps both in order.
    ASSERT_TRUE (instance->takeSizeRequest (width, height));
    EXPECT_EQ (width, 800);
    EXPECT_EQ (height, 429);
    EXPECT_FALSE (instance->takeSizeRequest (width, height));

    const auto events = instance->takeEvents();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[1].kind, HostEvent::Kind::sizeWindow);
    EXPECT_EQ (events[1].index, 800);
    EXPECT_EQ (events[1].height, 429);
}

} // namespace TVL::HostTest
