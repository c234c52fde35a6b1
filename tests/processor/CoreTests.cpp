/*
 * Checks what the processor promises its host and its DSP, from construction through preparation,
 * blocks and bypass to bus layouts and gestures. The hand-off tests follow one path:
 * prepareToPlay() stores the configuration and sets the flags, the next block hands parameter
 * values to the DSP as pairs of index and value, and the spy keeps those pairs. The flags
 * skipProgramChange and forceParameterUpdate are read between preparation and block, because the
 * block clears them. clearRecords() has to run before the step under test, to separate it from the
 * set-up.
 */
#include "ProcessorFixture.h"

#include <cmath>
#include <limits>

namespace TVL::test
{
namespace
{

TEST (ProcessorCore, ConstructionSetsBusesIdentityAndTables)
{
    VelarnProcessor processor;

    // These two stop the test on failure, since the lines below dereference bus 0 of both
    // directions, and getBus() gives null for a bus that does not exist.
    ASSERT_EQ (processor.getBusCount (true), 1);
    ASSERT_EQ (processor.getBusCount (false), 1);
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getBus (true, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());
    EXPECT_EQ (processor.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::stereo());

    EXPECT_EQ (processor.getName(), "Velarn");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_TRUE (processor.supportsDoublePrecisionProcessing());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.getBypassParameter(), nullptr);

    EXPECT_TRUE (processor.skipProgramChange.load());
    EXPECT_FALSE (processor.forceParameterUpdate.load());
    EXPECT_EQ (processor.numOutputParameters, 0);
    EXPECT_EQ (processor.numParameters, 10);
    EXPECT_EQ (processor.numPrograms, 4);
    EXPECT_EQ (processor.currentProgram, 0);
    EXPECT_NE (processor.dsp, nullptr);
    EXPECT_EQ (processor.dsp->processor, &processor);
    EXPECT_EQ (processor.valueTreeState.state.getType().toString(), "OK");
    EXPECT_EQ (processor.valueTreeState.state.getNumChildren(), 10);
    // Zero stands for never prepared: a later prepareToPlay() that finds a last rate of 0 counts
    // as a first preparation and forces nothing, as
    // PreparationWithRateZeroKeepsTheNextOneAFirstPreparation checks.
    EXPECT_EQ (processor.lastSampleRate.load(), 0.0);
    EXPECT_EQ (processor.lastBlockSize.load(), 0);
    EXPECT_EQ (processor.lastNumInputs.load(), 0);
    EXPECT_EQ (processor.lastNumOutputs.load(), 0);

    for (int slot = processor.numPrograms; slot < BaseProcessor::maxPrograms; ++slot)
        EXPECT_TRUE (processor.programs[slot].name.isEmpty());
}

TEST (ProcessorCore, FactoryMakesAProductProcessor)
{
    std::unique_ptr<juce::AudioProcessor> processor (createPluginFilter());
    ASSERT_NE (dynamic_cast<VelarnProcessor*> (processor.get()), nullptr);
    EXPECT_EQ (processor->getParameters().size(), 10);
}

TEST (ProcessorCore, FirstPreparationStoresConfigurationAndSendsOnlyMovedValues)
{
    SpyProcessor processor;
    // Moved before the first preparation, so that the first block finds exactly one value away
    // from its default. The other nine must not be sent, which tells this hand-off from a forced
    // one with ten entries.
    processor.valueTreeState.getParameter ("Mix")->setValueNotifyingHost (0.5f);

    processor.prepareToPlay (48000.0, 256);

    EXPECT_EQ (processor.lastSampleRate.load(), 48000.0);
    EXPECT_EQ (processor.lastBlockSize.load(), 256);
    EXPECT_EQ (processor.lastNumInputs.load(), 2);
    EXPECT_EQ (processor.lastNumOutputs.load(), 2);
    EXPECT_EQ (processor.spy->numPrepares, 1);
    EXPECT_EQ (processor.spy->sampleRate, 48000.0);
    EXPECT_EQ (processor.spy->blockSize, 256);
    EXPECT_EQ (processor.spy->numInputs, 2);
    EXPECT_EQ (processor.spy->numOutputs, 2);
    EXPECT_TRUE (processor.skipProgramChange.load());
    EXPECT_FALSE (processor.forceParameterUpdate.load());

    processor.runBlock();

    using Sent = std::vector<std::pair<int, float>>;
    EXPECT_EQ (processor.spy->sent, (Sent { { 8, 0.5f } }));
    EXPECT_EQ (processor.changed, (Sent { { 8, 0.5f } }));
    EXPECT_FALSE (processor.skipProgramChange.load());

    processor.clearRecords();
    processor.runBlock();
    EXPECT_TRUE (processor.spy->sent.empty());
}

struct Repreparation
{
    // Also becomes the last part of the test's name, so it has to be unique within the table and
    // made of letters, digits or underscores.
    const char* what;
    double sampleRate;
    int blockSize;
    bool mono;
    bool forces;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of the
// type. Without it, a failure would print the struct's raw bytes.
void PrintTo (const Repreparation& c, std::ostream* os) { *os << c.what; }

class ProcessorRepreparation : public ::testing::TestWithParam<Repreparation> {};

TEST_P (ProcessorRepreparation, ForcesAFullHandOffOnlyForAnotherConfiguration)
{
    const auto& c = GetParam();
    SpyProcessor processor;
    // The baseline for the second preparation: 48000 Hz, 512 samples, stereo. Its block uses up
    // the flags of a first preparation, and clearing the records leaves only what the second
    // preparation causes.
    processor.prepareToPlay (48000.0, 512);
    processor.runBlock();
    processor.clearRecords();

    if (c.mono)
    {
        auto layout = processor.getBusesLayout();
        layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
        layout.outputBuses.getReference (0) = juce::AudioChannelSet::mono();
        ASSERT_TRUE (processor.setBusesLayout (layout));
    }

    processor.prepareToPlay (c.sampleRate, c.blockSize);
    EXPECT_EQ (processor.forceParameterUpdate.load(), c.forces);
    processor.runBlock();

    const auto expectedCount = c.forces ? 10u : 0u;
    ASSERT_EQ (processor.spy->sent.size(), expectedCount);
    ASSERT_EQ (processor.changed, processor.spy->sent);

    // A full hand-off goes in index order, so entry i belongs to parameter i and carries its
    // present raw value. The loop does nothing where no hand-off is forced.
    for (size_t i = 0; i < processor.spy->sent.size(); ++i)
    {
        EXPECT_EQ (processor.spy->sent[i].first, (int) i);
        EXPECT_EQ (processor.spy->sent[i].second, processor.rawParameterValues[i]->load());
    }

    EXPECT_FALSE (processor.forceParameterUpdate.load());
    // The new rate is stored even where it counted as the same configuration, as with oneUlpUp:
    // the comparison here is exact.
    EXPECT_EQ (processor.lastSampleRate.load(), c.sampleRate);
    EXPECT_EQ (processor.lastNumInputs.load(), c.mono ? 1 : 2);
}

// Doubles next to 48000 lie about 7.3e-12 apart, and 48000 times the machine epsilon is about
// 1.07e-11. One step therefore counts as the same rate, while two steps, about 1.46e-11, count as
// another.
INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessorRepreparation,
    ::testing::Values (Repreparation { "same", 48000.0, 512, false, false },
                       Repreparation { "oneUlpUp", std::nextafter (48000.0, 1.0e9), 512, false, false },
                       Repreparation { "oneUlpDown", std::nextafter (48000.0, 0.0), 512, false, false },
                       Repreparation { "twoUlpsUp", std::nextafter (std::nextafter (48000.0, 1.0e9), 1.0e9), 512, false, true },
                       Repreparation { "otherRate", 44100.0, 512, false, true },
                       Repreparation { "otherBlockSize", 48000.0, 256, false, true },
                       Repreparation { "blockSizeZero", 48000.0, 0, false, true },
                       Repreparation { "mono", 48000.0, 512, true, true }),
    [] (const auto& instance) { return std::string (instance.param.what); });

struct RatePair
{
    const char* what;
    double first;
    double second;
    bool forces;
};

void PrintTo (const RatePair& c, std::ostream* os) { *os << c.what; }

class ProcessorRateComparison : public ::testing::TestWithParam<RatePair> {};

TEST_P (ProcessorRateComparison, ComparesRatesWithRelativeTolerance)
{
    const auto& c = GetParam();
    SpyProcessor processor;
    processor.prepareToPlay (c.first, 64);
    processor.prepareToPlay (c.second, 64);
    EXPECT_EQ (processor.forceParameterUpdate.load(), c.forces);
}

constexpr auto inf = std::numeric_limits<double>::infinity();
const auto nan = std::numeric_limits<double>::quiet_NaN();

// The edges of a relative comparison. The denormals differ by 1.0e-310, less than the smallest
// normal double (about 2.2e-308), and count as equal although one is twice the other; the tiny
// normals differ by 4.0e-308 and do not. Two infinities need an exact comparison, since their
// difference is NaN. NaN equals nothing, itself included, so preparing twice with it forces a
// hand-off.
INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessorRateComparison,
    ::testing::Values (RatePair { "tinyDenormals", 1.0e-310, 2.0e-310, false },
                       RatePair { "tinyNormals", 8.0e-308, 4.0e-308, true },
                       RatePair { "veryHigh", 1.0e300, std::nextafter (1.0e300, inf), false },
                       RatePair { "infinities", inf, inf, false },
                       RatePair { "infinityThenFinite", inf, 1.0e308, true },
                       RatePair { "negative", -48000.0, std::nextafter (-48000.0, 0.0), false },
                       RatePair { "nan", nan, nan, true }),
    [] (const auto& instance) { return std::string (instance.param.what); });

TEST (ProcessorCore, PreparationWithRateZeroKeepsTheNextOneAFirstPreparation)
{
    SpyProcessor processor;
    processor.prepareToPlay (0.0, 128);
    EXPECT_EQ (processor.lastSampleRate.load(), 0.0);
    // This block clears the skip flag, so finding it set again after the next preparation proves
    // that this preparation set it.
    processor.runBlock();
    EXPECT_FALSE (processor.skipProgramChange.load());

    processor.prepareToPlay (44100.0, 512);
    EXPECT_TRUE (processor.skipProgramChange.load());
    EXPECT_FALSE (processor.forceParameterUpdate.load());
    EXPECT_EQ (processor.spy->numPrepares, 2);
}

// Where the DSP returns to its defaults without a forced hand-off, every value
// that differs from its default is sent again.
TEST (ProcessorCore, PreparationsThatResetTheDspResendWhatDiffersFromTheDefaults)
{
    using Sent = std::vector<std::pair<int, float>>;
    // Two ways to a reset without force: a stored rate of 0, which makes the second preparation a
    // first one, and a rate one step away, which counts as the same but is not equal.
    const double rates[][2] = { { 0.0, 44100.0 }, { 48000.0, std::nextafter (48000.0, 1.0e9) } };

    for (const auto& rate : rates)
    {
        SpyProcessor processor;
        processor.prepareToPlay (rate[0], 64);
        processor.valueTreeState.getParameter ("Mix")->setValueNotifyingHost (0.5f);
        processor.valueTreeState.getParameter ("Filter")->setValueNotifyingHost (0.0f);
        processor.runBlock();
        // In index order, Filter (2) before Mix (8), although Mix was moved first.
        ASSERT_EQ (processor.spy->sent, (Sent { { 2, 0.0f }, { 8, 0.5f } }));

        processor.clearRecords();
        processor.prepareToPlay (rate[1], 64);
        // Nothing is forced, so the block below sends two values and not ten: the ones that differ
        // from their defaults.
        EXPECT_FALSE (processor.forceParameterUpdate.load()) << rate[0];
        processor.runBlock();
        EXPECT_EQ (processor.spy->sent, (Sent { { 2, 0.0f }, { 8, 0.5f } })) << rate[0];

        processor.clearRecords();
        processor.prepareToPlay (rate[1], 64);
        processor.runBlock();
        EXPECT_TRUE (processor.spy->sent.empty()) << "the same configuration keeps the DSP's values";
    }
}

TEST (ProcessorCore, SmallStepsAreSentOnceTheyAddUpToTheThreshold)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto* tune = processor.valueTreeState.getParameter ("Tune");

    // Sets the value, runs one block and tells whether that block sent anything. Clearing first
    // keeps an earlier send from being counted.
    const auto sentAfter = [&] (float value)
    {
        processor.clearRecords();
        tune->setValueNotifyingHost (value);
        processor.runBlock();
        return ! processor.spy->sent.empty();
    };

    // The distance is measured from the value last sent, not the last one set. From 0, the values
    // 0.00005 and 0.00009 are held back; 0.0001 reaches the threshold although it is just 0.00001
    // beyond the value before. After that, 0.00015 is 0.00005 away from 0.0001 and is held back
    // again.
    EXPECT_FALSE (sentAfter (0.00005f));
    EXPECT_FALSE (sentAfter (0.00009f));
    EXPECT_TRUE (sentAfter (0.0001f));   // exactly the threshold away from 0
    EXPECT_EQ (processor.lastSentValues[1], 0.0001f);
    EXPECT_FALSE (sentAfter (0.00015f));
    EXPECT_FALSE (sentAfter (0.00005f)); // back within the threshold
    EXPECT_TRUE (sentAfter (0.5f));
    EXPECT_EQ (processor.spy->sent.front(), std::make_pair (1, 0.5f));
}

template <typename T>
void checkProcessesInPlace()
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 100);
    processor.runBlock<T> (37);
    EXPECT_EQ (processor.spy->numProcessed, 1);
    EXPECT_EQ (processor.spy->lastNumSamples, 37);
    EXPECT_TRUE (processor.spy->inPlace);
}

TEST (ProcessorCore, ProcessesFloatAndDoubleBlocksInPlace)
{
    checkProcessesInPlace<float>();
    checkProcessesInPlace<double>();
}

TEST (ProcessorCore, BlockOfZeroSamplesStillHandsOffParameters)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 0);
    processor.valueTreeState.getParameter ("Attack")->setValueNotifyingHost (0.25f);
    processor.runBlock (0);
    EXPECT_EQ (processor.spy->lastNumSamples, 0);
    EXPECT_EQ (processor.spy->sent.size(), 1u);
}

template <typename T>
void checkBypassWithoutLatency()
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 16);
    processor.valueTreeState.getParameter ("Sustain")->setValueNotifyingHost (0.75f);

    juce::AudioBuffer<T> buffer (2, 16);
    // The samples rise from 0.01 to 0.16 and the second channel has the opposite sign, so a
    // shifted, swapped or cleared channel would show.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            buffer.setSample (ch, i, (T) (0.01 * (i + 1) * (ch == 0 ? 1 : -1)));
    juce::AudioBuffer<T> original (buffer);
    juce::MidiBuffer midi;

    processor.processBlockBypassed (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), original.getSample (ch, i));

    // With no latency the bypass leaves the DSP alone altogether: no processing, no bypass call
    // and no hand-off. The moved Sustain stays pending until the ordinary block below.
    EXPECT_TRUE (processor.spy->sent.empty());
    EXPECT_EQ (processor.spy->numProcessed, 0);
    EXPECT_EQ (processor.spy->numBypassed, 0);
    EXPECT_TRUE (processor.skipProgramChange.load());

    processor.runBlock<T>();
    using Sent = std::vector<std::pair<int, float>>;
    EXPECT_EQ (processor.spy->sent, (Sent { { 6, 0.75f } }));
}

TEST (ProcessorCore, BypassWithoutLatencyPassesAudioAndKeepsTheProgramSkip)
{
    checkBypassWithoutLatency<float>();
    checkBypassWithoutLatency<double>();
}

TEST (ProcessorCore, BypassWithLatencyGoesThroughTheDsp)
{
    SpyProcessor processor;
    // Set before the preparation, which takes the DSP's latency and reports it to the host.
    processor.spy->latencySamples = 5;
    processor.prepareToPlay (44100.0, 16);
    EXPECT_EQ (processor.getLatencySamples(), 5);

    juce::AudioBuffer<float> floats (2, 16);
    juce::AudioBuffer<double> doubles (2, 16);
    juce::MidiBuffer midi;
    processor.processBlockBypassed (floats, midi);
    processor.processBlockBypassed (doubles, midi);
    EXPECT_EQ (processor.spy->numBypassed, 2);
    EXPECT_EQ (processor.spy->numProcessed, 0);
    EXPECT_TRUE (processor.skipProgramChange.load());
}

struct LayoutCase
{
    const char* what;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool supported;
};

void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.what; }

class ProcessorLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (ProcessorLayout, AcceptsOnlyEqualMonoOrStereoSets)
{
    const auto& c = GetParam();
    VelarnProcessor processor;
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (c.input);
    layout.outputBuses.add (c.output);
    EXPECT_EQ (processor.isBusesLayoutSupported (layout), c.supported);
}

// Equal sets are not enough, as bothDisabled and sixChannels show, nor are equal channel counts:
// canonicalChannelSet (2) is stereo, while discreteChannels (2) is another set of two.
INSTANTIATE_TEST_SUITE_P (
    Cases, ProcessorLayout,
    ::testing::Values (LayoutCase { "monoMono", juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono(), true },
                       LayoutCase { "stereoStereo", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
                       LayoutCase { "monoStereo", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), false },
                       LayoutCase { "stereoMono", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
                       LayoutCase { "disabledInput", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
                       LayoutCase { "disabledOutput", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::disabled(), false },
                       LayoutCase { "bothDisabled", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::disabled(), false },
                       LayoutCase { "sixChannels", juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1(), false },
                       LayoutCase { "otherTwoChannels", juce::AudioChannelSet::canonicalChannelSet (2),
                                    juce::AudioChannelSet::discreteChannels (2), false }),
    [] (const auto& instance) { return std::string (instance.param.what); });

TEST (ProcessorCore, MissingBusesAreRefused)
{
    VelarnProcessor processor;
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (processor.isBusesLayoutSupported (noBuses));
}

TEST (ProcessorCore, SetParameterByIndexWrapsTheChangeInAGesture)
{
    VelarnProcessor processor;
    ParameterEventRecorder recorder (processor);
    processor.setParameterByIndex (4, 0.25f);

    using Kind = ParameterEventRecorder::Kind;
    // Begin and end carry no value, so the 0.0f expected there is a filler. The set has to lie
    // between them for a host to take it as part of one user gesture.
    EXPECT_EQ (recorder.events, (std::vector<ParameterEventRecorder::Event> { { Kind::begin, 4, 0.0f }, { Kind::set, 4, 0.25f }, { Kind::end, 4, 0.0f } }));
    EXPECT_EQ (processor.valueTreeState.getRawParameterValue ("Attack")->load(), 0.25f);
}

} // namespace
} // namespace TVL::test
