/*
 * Checks how the four factory programs are stored, selected and reported to the host. Selection
 * depends on a skip flag: it is set after construction and again by the first preparation, and it
 * is cleared by the one program change it swallows or by the next processed block. Tests that need
 * a change to apply at once therefore clear the flag first. A shared helper then compares program
 * number, texts and values with one expected table.
 */
#include "ProcessorFixture.h"

namespace TVL::test
{
namespace
{

struct ExpectedProgram
{
    const char* name;
    // Treated as normalised when applied, even for Filter: its 3 is limited to 1, which selects
    // the last item, Scoop.
    float values[10];
    const char* texts[10];
};

// The factory programs as a host reads them back: normalised values and texts.
const ExpectedProgram expectedPrograms[] = {
    { "Default", { 1, 0, 3, 0, 0, 0, 0, 0, 0, 0 },
      { "On", "0.00", "Scoop", "Off", "0.00", "Off", "0.00", "Off", "0.00", "Off" } },
    { "Snare", { 1, 0.604f, 3, 0, 0.512f, 0, 0.308f, 0, 0.307f, 0 },
      { "On", "60.40", "Scoop", "Off", "51.20", "Off", "30.80", "Off", "30.70", "Off" } },
    { "Toms", { 1, 0.395f, 3, 0, 0.407f, 0, 0.391f, 0, 0.515f, 0 },
      { "On", "39.50", "Scoop", "Off", "40.70", "Off", "39.10", "Off", "51.50", "Off" } },
    { "BassDrum", { 1, 0.187f, 0, 0, 0.305f, 0, 0.303f, 0, 0.515f, 0 },
      { "On", "18.70", "LowPass", "Off", "30.50", "Off", "30.30", "Off", "51.50", "Off" } },
};

// A processor whose program changes are no longer skipped.
struct ReadyProcessor : SpyProcessor
{
    // The order matters: the first preparation sets the skip flag and the processed block then
    // clears it. Reversed, the flag would end up set.
    ReadyProcessor()
    {
        prepareToPlay (44100.0, 64);
        runBlock();
    }
};

// The program number indexes the expected table directly, so callers pass the clamped number,
// 0..3.
void expectProgramApplied (BaseProcessor& processor, int program)
{
    const auto& expected = expectedPrograms[program];
    EXPECT_EQ (processor.getCurrentProgram(), program);

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (std::string (expected.name) + " " + parameterNames[i]);
        auto* parameter = processor.getParameters()[i];
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.texts[i]);
        EXPECT_EQ (parameter->getValue(), juce::jlimit (0.0f, 1.0f, expected.values[i]));
    }
}

TEST (Programs, TableHoldsTheFourProgramsAndEmptySlots)
{
    VelarnProcessor processor;
    ASSERT_EQ (processor.getNumPrograms(), 4);

    for (int p = 0; p < 4; ++p)
    {
        const auto& program = processor.programs[p];
        EXPECT_EQ (program.index, p);
        EXPECT_EQ (program.name, expectedPrograms[p].name);
        EXPECT_EQ (program.numValues, 10);
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ (program.values[i], expectedPrograms[p].values[i]) << program.name << " " << i;
        EXPECT_EQ (processor.getProgramName (p), expectedPrograms[p].name);
    }

    // 0.604f is this very float, the nearest one to 0.604, so the exact comparison pins
    // single-precision storage.
    EXPECT_EQ (processor.programs[1].values[1], 0.6039999723434448f);
    EXPECT_EQ (processor.programs[2].values[8], 0.5149999856948853f);
}

TEST (Programs, ProgramNamesClampTheIndex)
{
    VelarnProcessor processor;
    EXPECT_EQ (processor.getProgramName (7), "BassDrum");
    // 4 is the first index past the end. Higher ones give the last program and negative ones the
    // first, out to the limits of int.
    EXPECT_EQ (processor.getProgramName (4), "BassDrum");
    EXPECT_EQ (processor.getProgramName (-1), "Default");
    EXPECT_EQ (processor.getProgramName (std::numeric_limits<int>::min()), "Default");
    EXPECT_EQ (processor.getProgramName (std::numeric_limits<int>::max()), "BassDrum");
}

TEST (Programs, FirstChangeAfterConstructionIsIgnoredAndTheSecondApplies)
{
    VelarnProcessor processor;
    // The swallowed change leaves the program and Tune at 0 but clears the flag, so repeating the
    // same call works.
    processor.setCurrentProgram (2);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.getParameters()[1]->getValue(), 0.0f);
    EXPECT_FALSE (processor.skipProgramChange.load());

    processor.setCurrentProgram (2);
    expectProgramApplied (processor, 2);
}

TEST (Programs, FirstChangeAfterTheFirstPreparationIsIgnored)
{
    SpyProcessor processor;
    // Uses up the skip left by construction, so the one seen further down can come only from the
    // preparation.
    processor.setCurrentProgram (1);
    processor.setCurrentProgram (1);
    expectProgramApplied (processor, 1);

    processor.prepareToPlay (48000.0, 128);
    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 1);
    processor.setCurrentProgram (3);
    expectProgramApplied (processor, 3);

    // A later preparation arms nothing.
    processor.prepareToPlay (48000.0, 256);
    processor.setCurrentProgram (0);
    expectProgramApplied (processor, 0);
}

TEST (Programs, ProcessedBlockEndsTheSkipButBypassedBlocksDoNot)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlockBypassed (buffer, midi);
    EXPECT_TRUE (processor.skipProgramChange.load());

    processor.runBlock();
    processor.setCurrentProgram (1);
    expectProgramApplied (processor, 1);

    processor.clearRecords();
    processor.runBlock();
    using Sent = std::vector<std::pair<int, float>>;
    // Four continuous parameters differ from the last sent values. Power at 1, Filter at raw 3 and
    // the switches at 0 already match and are not sent again.
    EXPECT_EQ (processor.spy->sent, (Sent { { 1, 0.604f }, { 4, 0.512f }, { 6, 0.308f }, { 8, 0.307f } }));
}

TEST (Programs, ClampedIndicesAndFilterItems)
{
    ReadyProcessor processor;
    processor.setCurrentProgram (3);
    expectProgramApplied (processor, 3);
    EXPECT_EQ (processor.rawValue ("Filter"), 0.0f);

    // Selection clamps as the names do: 9 becomes 3 and -5 becomes 0.
    processor.setCurrentProgram (9);
    expectProgramApplied (processor, 3);

    processor.setCurrentProgram (-5);
    expectProgramApplied (processor, 0);
    EXPECT_EQ (processor.rawValue ("Filter"), 3.0f);
}

TEST (Programs, HostIsNotifiedOnlyOfNormalisedValuesWithoutGestures)
{
    for (int program = 0; program < 4; ++program)
    {
        ReadyProcessor processor;
        // Attached after set-up, so the events come from the program change alone.
        ParameterEventRecorder recorder (processor);
        processor.setCurrentProgram (program);

        // Notices are sent even for unchanged values: choosing Default on a processor that already
        // holds it still gives ten.
        ASSERT_EQ (recorder.events.size(), 10u) << "one notice per parameter, no gesture";

        for (int i = 0; i < 10; ++i)
        {
            const auto& event = recorder.events[(size_t) i];
            EXPECT_EQ (event.kind, ParameterEventRecorder::Kind::set);
            EXPECT_EQ (event.index, i);
            EXPECT_EQ (event.value, juce::jlimit (0.0f, 1.0f, expectedPrograms[program].values[i]));
        }

        // BassDrum is left out because it stores 0 for Filter, not 3.
        if (program != 3)
        {
            EXPECT_EQ (recorder.events[2].value, 1.0f) << "Filter's stored 3 reaches the host as 1";
        }
    }
}

TEST (Programs, ProgramNamesCannotBeChanged)
{
    VelarnProcessor processor;
    // Renaming has no effect, whether the new name is filled or empty.
    processor.changeProgramName (0, "Mine");
    processor.changeProgramName (3, {});
    EXPECT_EQ (processor.getProgramName (0), "Default");
    EXPECT_EQ (processor.getProgramName (3), "BassDrum");
}

} // namespace
} // namespace TVL::test
