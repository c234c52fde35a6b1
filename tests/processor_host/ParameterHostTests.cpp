/*
 * Checks how parameter values travel from the host, as normalised floats or as text, to the value
 * the effect holds, the text it displays and the sound it renders. The fixture supplies one
 * instance per test, and tests that compare sounds load further ones. Sound is compared exactly,
 * so two instances must get the same settings and the same number of blocks.
 */
#include "VelarnHost.h"

namespace TVL::HostTest
{
namespace
{

class VelarnParameters : public ::testing::Test
{
protected:
    // GoogleTest builds a new fixture for each test, so no parameter change carries over. The
    // pointer can be null after a failed load, and an ASSERT in the test body is what stops the
    // test then.
    std::unique_ptr<PluginInstance> velarn = loadOrFail (velarnPath);
};

std::string repeated (const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}

TEST_F (VelarnParameters, ValueFromText)
{
    ASSERT_NE (velarn, nullptr);
    // Numbers are read as percentages and clamped: "50" gives 0.5, "150" gives 1 and "-20" gives
    // 0. Text with no usable number, "nan" and "inf" included, gives 0. Filter takes item names,
    // and HighPass, item 2 of 0 to 3, is held as 2/3.
    const struct
    {
        const char* parameter;
        std::string text;
        float value;
        const char* display;
    } cases[] = {
        { "Tune", "50", 0.5f, "50.00" },       { "Tune", "150", 1.0f, "100.0" },   { "Tune", "-20", 0.0f, "0.00" },
        { "Tune", "letters", 0.0f, "0.00" },   { "Tune", "", 0.0f, "0.00" },       { "Attack", "12.35", 0.1235f, "12.35" },
        { "Sustain", "7.5 dB", 0.075f, "7.50" }, { "Mix", "nan", 0.0f, "0.00" },   { "Mix", "inf", 0.0f, "0.00" },
        { "Filter", "HighPass", 2.0f / 3.0f, "HighPass" }, { "Power", "Off", 0.0f, "Off" },
        { "FilterByp", "On", 1.0f, "On" },
        // Bytes that are not UTF-8 read as Latin-1: a Latin-1 unit, overlong
        // forms and stray lead bytes leave the number in front readable.
        { "Sustain", "7.5 \xc2\xb5s", 0.075f, "7.50" }, { "Sustain", "7.5 \xb5s", 0.075f, "7.50" },
        { "Mix", "50" + repeated ("\xc1\xad", 64), 0.5f, "50.00" }, { "Attack", "12.35\xff\xfe", 0.1235f, "12.35" },
        { "Tune", repeated ("\xe0", 64) + "50", 0.0f, "0.00" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.parameter) + " '" + c.text + "'");
        const auto index = velarn->findParameter (c.parameter);
        ASSERT_GE (index, 0);
        // On the continuous parameters 0.3 matches no expected value, so text that changed nothing
        // would fail even where 0 is expected.
        velarn->setParameter (index, 0.3f);
        // True does not mean that a number was found: "letters" is also accepted and sets 0.
        EXPECT_TRUE (velarn->setParameterFromText (index, c.text));
        EXPECT_FLOAT_EQ (velarn->getParameter (index), c.value);
        EXPECT_EQ (velarn->getParameterDisplay (index), c.display);
    }
}

TEST_F (VelarnParameters, NormalisedValuesSelectItemsAndCarryContinuousValues)
{
    ASSERT_NE (velarn, nullptr);
    const int filter = velarn->findParameter ("Filter");
    // Filter rounds to the nearest of four items and holds item / 3, not the value it was given.
    // 0.16 * 3 = 0.48 gives item 0, 0.17 * 3 = 0.51 gives item 1, and 0.9 * 3 = 2.7 gives item 3,
    // held as 1.
    const struct
    {
        float normalised;
        float heldValue;
        const char* display;
    } filterCases[] = {
        { 0.0f, 0.0f, "LowPass" },          { 0.16f, 0.0f, "LowPass" },           { 0.17f, 1.0f / 3.0f, "BandPass" },
        { 0.4f, 1.0f / 3.0f, "BandPass" },  { 0.6f, 2.0f / 3.0f, "HighPass" },     { 0.9f, 1.0f, "Scoop" },
        { 1.0f, 1.0f, "Scoop" },
    };

    for (const auto& c : filterCases)
    {
        velarn->setParameter (filter, c.normalised);
        EXPECT_FLOAT_EQ (velarn->getParameter (filter), c.heldValue) << c.normalised;
        EXPECT_EQ (velarn->getParameterDisplay (filter), c.display) << c.normalised;
    }

    const int power = velarn->findParameter ("Power");
    velarn->setParameter (power, 0.49f);
    EXPECT_EQ (velarn->getParameterDisplay (power), "Off");
    velarn->setParameter (power, 0.51f);
    EXPECT_EQ (velarn->getParameterDisplay (power), "On");

    const int tune = velarn->findParameter ("Tune");
    velarn->setParameter (tune, 0.123456f);
    // A continuous parameter returns exactly the float it was given; only the display rounds, here
    // 12.3456 to 12.35.
    EXPECT_EQ (velarn->getParameter (tune), 0.123456f);
    EXPECT_EQ (velarn->getParameterDisplay (tune), "12.35");
}

// The DSP's default passes the input through; what a host moves must be heard
// in the very next block.
TEST_F (VelarnParameters, HostMovedParameterIsHeardInTheNextBlock)
{
    ASSERT_NE (velarn, nullptr);
    startStream (*velarn);
    const auto input = renderInput<float> (1);
    EXPECT_EQ (render<float> (*velarn, 1), input);

    velarn->setParameter (velarn->findParameter ("Mix"), 1.0f);
    velarn->setParameter (velarn->findParameter ("Sustain"), 1.0f);
    velarn->setParameter (velarn->findParameter ("Attack"), 1.0f);
    EXPECT_NE (render<float> (*velarn, 1), input);
}

// A host that first runs the effect at the sample rate 0 and then at a real
// one hears the parameters it set, as a fresh instance at that rate does.
TEST (VelarnRepreparation, ParametersSurviveAPreparationAtRateZero)
{
    const auto setUp = [] (PluginInstance& instance)
    {
        instance.setParameter (instance.findParameter ("Mix"), 1.0f);
        instance.setParameter (instance.findParameter ("Attack"), 0.8f);
        instance.setParameter (instance.findParameter ("Filter"), 0.0f);
    };

    auto rateZeroFirst = loadOrFail (velarnPath);
    auto fresh = loadOrFail (velarnPath);
    ASSERT_NE (rateZeroFirst, nullptr);
    ASSERT_NE (fresh, nullptr);

    // The parameters are set once, before the preparation at rate 0, and not again before the real
    // start. Setting them later would hide a loss.
    setUp (*rateZeroFirst);
    rateZeroFirst->setSampleRate (0.0f);
    rateZeroFirst->setBlockSize (renderBlockSize);
    rateZeroFirst->resume();
    rateZeroFirst->startProcess();
    // Blocks are rendered at rate 0 so that the DSP has already run with these settings when the
    // real rate arrives.
    render<float> (*rateZeroFirst, 2);
    rateZeroFirst->stopProcess();
    rateZeroFirst->suspend();
    startStream (*rateZeroFirst);

    setUp (*fresh);
    startStream (*fresh);

    EXPECT_EQ (render<float> (*rateZeroFirst, 8), render<float> (*fresh, 8));
}

// Filter at 0.4 and Filter from the text "BandPass" hold the same item, so the
// DSP hears the same value; LowPass sounds different.
TEST_F (VelarnParameters, FilterAtPointFourSoundsLikeBandPass)
{
    ASSERT_NE (velarn, nullptr);
    // Each call uses its own instance, so no filter state is shared. Mix and Attack are raised
    // because the defaults pass the input through, which could hide the choice of Filter.
    const auto renderWith = [] (auto setFilter)
    {
        auto instance = loadOrFail (velarnPath);
        startStream (*instance);
        instance->setParameter (instance->findParameter ("Mix"), 1.0f);
        instance->setParameter (instance->findParameter ("Attack"), 0.8f);
        setFilter (*instance, instance->findParameter ("Filter"));
        return render<float> (*instance, 8);
    };

    const auto atPointFour = renderWith ([] (PluginInstance& p, int filter) { p.setParameter (filter, 0.4f); });
    const auto byText = renderWith ([] (PluginInstance& p, int filter) { p.setParameterFromText (filter, "BandPass"); });
    const auto lowPass = renderWith ([] (PluginInstance& p, int filter) { p.setParameter (filter, 0.0f); });

    EXPECT_EQ (atPointFour, byText);
    // Without this check the equality above would also hold if Filter had no effect on the sound.
    EXPECT_NE (atPointFour, lowPass);
}

} // namespace
} // namespace TVL::HostTest
