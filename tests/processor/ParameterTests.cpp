/*
 * Builds a new processor in each test and checks its ten parameters from the host's side, in the
 * value tree and at the DSP. The host works with normalised 0..1 values; the raw value is an item
 * number for a choice and the same 0..1 number for a continuous parameter. One test uses the spy
 * processor and runs a block, because changed values are handed to the DSP during block
 * processing.
 */
#include "ProcessorFixture.h"

namespace TVL::test
{
namespace
{

TEST (Parameters, TenParametersInIndexOrderWithTheirSettings)
{
    VelarnProcessor processor;
    const auto& parameters = processor.getParameters();
    ASSERT_EQ (parameters.size(), 10);
    ASSERT_EQ (processor.numParameters, 10);

    // Raw defaults by parameter index: Power is 1 (On) and Filter is 3 (Scoop). The last sent
    // values start out equal to them, so a first block sends no untouched default.
    const float expectedLastSent[] = { 1, 0, 3, 0, 0, 0, 0, 0, 0, 0 };

    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (parameterNames[i]);
        auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
        ASSERT_NE (parameter, nullptr);
        EXPECT_EQ (parameter->paramID, parameterNames[i]);
        EXPECT_EQ (parameter->getName (100), parameterNames[i]);
        EXPECT_EQ (parameter->getVersionHint(), 1);
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_TRUE (parameter->isAutomatable());
        EXPECT_FALSE (parameter->isMetaParameter());
        EXPECT_FALSE (parameter->isOrientationInverted());
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter);
        EXPECT_EQ (parameter->getParameterIndex(), i);
        EXPECT_EQ (processor.parameterIds[i], parameterNames[i]);
        // Compares pointers: the cached entry must be the tree's own atomic, not merely hold an
        // equal number.
        EXPECT_EQ (processor.rawParameterValues[i], processor.valueTreeState.getRawParameterValue (parameterNames[i]));
        EXPECT_EQ (processor.lastSentValues[i], expectedLastSent[i]);
        EXPECT_EQ (processor.rawParameterValues[i]->load(), expectedLastSent[i]);
    }
}

TEST (Parameters, KindsItemsAndRanges)
{
    VelarnProcessor processor;
    const juce::StringArray onOff { "Off", "On" };

    for (auto id : { "Power", "FilterByp", "AttackMute", "SustainMute", "DryMute" })
    {
        auto* choice = dynamic_cast<juce::AudioParameterChoice*> (processor.valueTreeState.getParameter (id));
        ASSERT_NE (choice, nullptr) << id;
        EXPECT_EQ (choice->choices, onOff) << id;
    }

    auto* filter = dynamic_cast<juce::AudioParameterChoice*> (processor.valueTreeState.getParameter ("Filter"));
    ASSERT_NE (filter, nullptr);
    EXPECT_EQ (filter->choices, (juce::StringArray { "LowPass", "BandPass", "HighPass", "Scoop" }));

    for (auto id : { "Tune", "Attack", "Sustain", "Mix" })
    {
        auto* continuous = dynamic_cast<juce::AudioParameterFloat*> (processor.valueTreeState.getParameter (id));
        ASSERT_NE (continuous, nullptr) << id;
        const auto& range = continuous->getNormalisableRange();
        // A 0..1 range without step or skew makes the conversion an identity, so 0.3 from the host
        // is stored as exactly 0.3.
        EXPECT_EQ (range.start, 0.0f);
        EXPECT_EQ (range.end, 1.0f);
        EXPECT_EQ (range.interval, 0.0f);
        EXPECT_EQ (range.skew, 1.0f);
        // AudioParameterFloat keeps this getter private, so it is called through the base class.
        EXPECT_EQ (static_cast<juce::AudioProcessorParameter*> (continuous)->getDefaultValue(), 0.0f);
        continuous->setValueNotifyingHost (0.3f);
        EXPECT_EQ (continuous->get(), 0.3f) << "normalised and raw values are one number";
    }
}

TEST (Parameters, DisplayTextsAtDefaultsAndLimits)
{
    VelarnProcessor processor;
    const char* expected[] = { "On", "0.00", "Scoop", "Off", "0.00", "Off", "0.00", "Off", "0.00", "Off" };

    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (processor.getParameters()[i]->getCurrentValueAsText(), expected[i]) << parameterNames[i];

    auto* mix = processor.valueTreeState.getParameter ("Mix");
    // The text is a percentage with two decimals, held to five characters: 100.00 loses its last
    // digit, 50.00 fits.
    mix->setValueNotifyingHost (1.0f);
    EXPECT_EQ (mix->getCurrentValueAsText(), "100.0");
    mix->setValueNotifyingHost (0.5f);
    EXPECT_EQ (mix->getCurrentValueAsText(), "50.00");
}

TEST (Parameters, TheFourthParameterIsFoundOnlyUnderItsNineLetterId)
{
    VelarnProcessor processor;
    EXPECT_NE (processor.valueTreeState.getParameter ("FilterByp"), nullptr);
    EXPECT_EQ (processor.valueTreeState.getParameter ("FilterBypass"), nullptr);
}

TEST (Parameters, FilterAtNormalisedPointFourSelectsBandPassAndTheDspGetsOne)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    auto* filter = processor.valueTreeState.getParameter ("Filter");
    // Four items span raw 0..3, so 0.4 becomes 1.2 and snaps to item 1; the host then reads back
    // 1/3, not 0.4.
    filter->setValueNotifyingHost (0.4f);

    EXPECT_EQ (filter->getCurrentValueAsText(), "BandPass");
    EXPECT_EQ (processor.rawValue ("Filter"), 1.0f);
    EXPECT_FLOAT_EQ (filter->getValue(), 1.0f / 3.0f);

    processor.runBlock();
    using Sent = std::vector<std::pair<int, float>>;
    // Just the changed parameter is sent, as raw item number 1 rather than the normalised 1/3.
    EXPECT_EQ (processor.spy->sent, (Sent { { 2, 1.0f } }));
}

TEST (Parameters, TextOfEveryValueReadsBackWithinHalfAHundredth)
{
    VelarnProcessor processor;
    auto* attack = processor.valueTreeState.getParameter ("Attack");

    for (int step = 0; step <= 10000; ++step)
    {
        // The offset cycles through 0, 0.0000314 and 0.0000628, so values also fall between the
        // steps the text can show. Only step 10000 passes 1 and is skipped, since 10000 % 3 is 1.
        const float value = (float) step / 10000.0f + 0.0000314f * (float) (step % 3);
        if (value > 1.0f)
            continue;
        const auto text = attack->getText (value, 0);
        // Rounding a percentage to two decimals moves it by at most 0.005, which is 0.00005 after
        // dividing by 100; the extra 1.0e-7 absorbs float error.
        EXPECT_LE (std::abs (attack->getValueForText (text) - value), 0.00005f + 1.0e-7f) << value << " " << text;
    }
}

TEST (Parameters, ChoiceParametersReadTheirItemTexts)
{
    VelarnProcessor processor;
    auto* filter = processor.valueTreeState.getParameter ("Filter");
    EXPECT_EQ (filter->getValueForText ("HighPass"), 2.0f / 3.0f);
    auto* power = processor.valueTreeState.getParameter ("Power");
    EXPECT_EQ (power->getValueForText ("Off"), 0.0f);
}

} // namespace
} // namespace TVL::test
