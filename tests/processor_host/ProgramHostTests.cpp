/*
 * Checks the four built-in programs: their names, the values they set, when a change takes effect,
 * and what the host and the DSP receive. One table of expected results, indexed by program number,
 * serves all the tests. A program change is dropped once after loading and once after the first
 * preparation, so tests that need it to work at once render a block first.
 */
#include "VelarnHost.h"

namespace TVL::HostTest
{
namespace
{

// Listed in parameter index order. It must stay above the programs table, which copies it during
// initialisation.
const std::vector<std::string> defaultDisplays { "On", "0.00", "Scoop", "Off", "0.00", "Off", "0.00", "Off", "0.00", "Off" };

// Both lists describe the same ten parameters by index: a display of "60.40" goes with 0.604,
// "Scoop" with 1 and "LowPass" with 0.
struct ProgramExpectation
{
    const char* name;
    std::vector<std::string> displays;
    std::vector<float> hostValues;
};

const ProgramExpectation programs[] = {
    { "Default", defaultDisplays, { 1, 0, 1, 0, 0, 0, 0, 0, 0, 0 } },
    { "Snare", { "On", "60.40", "Scoop", "Off", "51.20", "Off", "30.80", "Off", "30.70", "Off" },
      { 1, 0.604f, 1, 0, 0.512f, 0, 0.308f, 0, 0.307f, 0 } },
    { "Toms", { "On", "39.50", "Scoop", "Off", "40.70", "Off", "39.10", "Off", "51.50", "Off" },
      { 1, 0.395f, 1, 0, 0.407f, 0, 0.391f, 0, 0.515f, 0 } },
    { "BassDrum", { "On", "18.70", "LowPass", "Off", "30.50", "Off", "30.30", "Off", "51.50", "Off" },
      { 1, 0.187f, 0, 0, 0.305f, 0, 0.303f, 0, 0.515f, 0 } },
};

// The program number indexes the table directly, so it must be 0 to 3. Host values are compared
// exactly, without a tolerance.
void expectProgram (PluginInstance& velarn, int program)
{
    SCOPED_TRACE (programs[program].name);
    EXPECT_EQ (velarn.getProgram(), program);
    EXPECT_EQ (velarn.getProgramName(), programs[program].name);
    EXPECT_EQ (allDisplays (velarn), programs[program].displays);
    EXPECT_EQ (allParameters (velarn), programs[program].hostValues);
}

TEST (VelarnPrograms, FourNamedPrograms)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    ASSERT_EQ (velarn->getNumPrograms(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (velarn->getProgramNameIndexed (i), programs[i].name);
}

TEST (VelarnPrograms, EarlyChangesAreIgnoredOnceAndThenApplied)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);

    velarn->setProgram (2);
    EXPECT_EQ (velarn->getProgram(), 0);
    EXPECT_EQ (allDisplays (*velarn), defaultDisplays);
    velarn->setProgram (2);
    expectProgram (*velarn, 2);

    // The first preparation arms the skip again until a block is processed.
    startStream (*velarn);
    // This call is dropped, so program 2 must still stand, which also shows that the preparation
    // did not reset it.
    velarn->setProgram (1);
    expectProgram (*velarn, 2);
    velarn->setProgram (1);
    expectProgram (*velarn, 1);

    // One call is enough now, because the skip was used up above although no block has been
    // processed.
    velarn->setProgram (3);
    expectProgram (*velarn, 3);
}

TEST (VelarnPrograms, ProcessedBlockEndsTheSkip)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    startStream (*velarn);
    render<float> (*velarn, 1);

    // The order makes each step a real change, starting from program 0.
    for (int program : { 1, 3, 0, 2 })
    {
        velarn->setProgram (program);
        expectProgram (*velarn, program);
    }
}

TEST (VelarnPrograms, IndicesOutsideTheTableChangeNothing)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    startStream (*velarn);
    render<float> (*velarn, 1);
    // Starting from program 1 exposes a wrong index that falls back to 0 or is clamped to 3.
    velarn->setProgram (1);

    for (int index : { 4, 9, -1, 1000 })
    {
        velarn->setProgram (index);
        expectProgram (*velarn, 1);
    }
}

// Automation lanes record what the host is told: every value a normalised one,
// Filter's stored 3 reaching the host as 1.
TEST (VelarnPrograms, ProgramChangesReachTheHostAsNormalisedAutomation)
{
    for (int program = 0; program < 4; ++program)
    {
        SCOPED_TRACE (programs[program].name);
        auto velarn = loadOrFail (velarnPath);
        ASSERT_NE (velarn, nullptr);
        startStream (*velarn);
        render<float> (*velarn, 1);
        // Discards what was recorded during loading and starting, so that only events of the
        // program change are examined.
        velarn->takeEvents();

        velarn->setProgram (program);

        // -1 lies outside the normalised range, so a parameter that was never reported shows up.
        // Program 0 is already current, yet selecting it must still report all ten values.
        std::vector<float> automated (10, -1.0f);
        for (const auto& event : velarn->takeEvents())
        {
            EXPECT_EQ (event.kind, HostEvent::Kind::automate) << "no gesture around a program change";
            ASSERT_GE (event.index, 0);
            ASSERT_LT (event.index, 10);
            EXPECT_GE (event.value, 0.0f);
            EXPECT_LE (event.value, 1.0f);
            automated[(size_t) event.index] = event.value;
        }

        EXPECT_EQ (automated, programs[program].hostValues);
    }
}

TEST (VelarnPrograms, ProgramValuesReachTheDspAtTheNextBlock)
{
    auto viaProgram = loadOrFail (velarnPath);
    auto viaParameters = loadOrFail (velarnPath);
    ASSERT_NE (viaProgram, nullptr);
    ASSERT_NE (viaParameters, nullptr);
    startStream (*viaProgram);
    startStream (*viaParameters);
    render<float> (*viaProgram, 1);
    // The second instance needs no skip ended, but must have processed as many blocks as the first
    // for an exact comparison.
    render<float> (*viaParameters, 1);

    viaProgram->setProgram (1);
    for (int i = 0; i < 10; ++i)
        viaParameters->setParameter (i, programs[1].hostValues[(size_t) i]);

    const auto programmed = render<float> (*viaProgram, 8);
    EXPECT_EQ (programmed, render<float> (*viaParameters, 8));
    // Rules out that both instances agree merely because they pass the input through.
    EXPECT_NE (programmed, renderInput<float> (8));
}

} // namespace
} // namespace TVL::HostTest
