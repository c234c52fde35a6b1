#include "VelarnProcessor.h"

#include "VelarnDsp.h"
#include "VelarnParameterId.h"

namespace TVL
{

namespace
{
constexpr int numVelarnParameters = 10;

// Range in which the continuous parameters show and read their values.
constexpr float displayMinimum = 0.0f;
constexpr float displayMaximum = 100.0f;

enum class ParameterKind
{
    continuous,
    onOff,
    filterType
};

struct ParameterDefinition
{
    VelarnParameterId id;
    const char* name;
    ParameterKind kind;
    float defaultValue; // normalised for continuous parameters, an item index for choices
};

// Index order is the host's order, the table order and the DSP's order.
constexpr ParameterDefinition parameterDefinitions[numVelarnParameters] = {
    { VelarnParameterId::Power,        "Power",       ParameterKind::onOff,      1.0f },
    { VelarnParameterId::Tune,         "Tune",        ParameterKind::continuous, 0.0f },
    { VelarnParameterId::Filter,       "Filter",      ParameterKind::filterType, 3.0f },
    { VelarnParameterId::FilterBypass, "FilterByp",   ParameterKind::onOff,      0.0f },
    { VelarnParameterId::Attack,       "Attack",      ParameterKind::continuous, 0.0f },
    { VelarnParameterId::AttackMute,   "AttackMute",  ParameterKind::onOff,      0.0f },
    { VelarnParameterId::Sustain,      "Sustain",     ParameterKind::continuous, 0.0f },
    { VelarnParameterId::SustainMute,  "SustainMute", ParameterKind::onOff,      0.0f },
    { VelarnParameterId::Mix,          "Mix",         ParameterKind::continuous, 0.0f },
    { VelarnParameterId::DryMute,      "DryMute",     ParameterKind::onOff,      0.0f },
};

struct ProgramRow
{
    const char* name;
    float values[numVelarnParameters];
};

// Values are normalised; Filter's 3 lies above 1 and selects the last filter type.
//                                Power  Tune    Filter Byp  Attack AMute Sustain SMute Mix    DryMute
constexpr ProgramRow factoryPrograms[] = {
    { "Default",  { 1.0f, 0.0f,   3.0f, 0.0f, 0.0f,   0.0f, 0.0f,   0.0f, 0.0f,   0.0f } },
    { "Snare",    { 1.0f, 0.604f, 3.0f, 0.0f, 0.512f, 0.0f, 0.308f, 0.0f, 0.307f, 0.0f } },
    { "Toms",     { 1.0f, 0.395f, 3.0f, 0.0f, 0.407f, 0.0f, 0.391f, 0.0f, 0.515f, 0.0f } },
    { "BassDrum", { 1.0f, 0.187f, 0.0f, 0.0f, 0.305f, 0.0f, 0.303f, 0.0f, 0.515f, 0.0f } },
};

const juce::Identifier stateTreeType ("OK");
} // namespace

VelarnProcessor::VelarnProcessor()
{
    dsp = new VelarnDsp (this);
    createParameters();
    // Setting the tree makes the parameter state add one child per existing
    // parameter, so this follows createParameters.
    valueTreeState.state = juce::ValueTree (stateTreeType);
    createPrograms();
}

VelarnProcessor::~VelarnProcessor()
{
    delete dsp;
}

void VelarnProcessor::createParameters()
{
    const juce::StringArray onOffItems { "Off", "On" };
    const juce::StringArray filterItems { "LowPass", "BandPass", "HighPass", "Scoop" };

    for (const auto& definition : parameterDefinitions)
    {
        const auto index = static_cast<int> (definition.id);

        switch (definition.kind)
        {
            case ParameterKind::continuous:
                createFloatParameter (index, definition.name, displayMinimum, displayMaximum, definition.defaultValue, {});
                break;
            case ParameterKind::onOff:
                createChoiceParameter (index, definition.name, onOffItems, (int) definition.defaultValue);
                break;
            case ParameterKind::filterType:
                createChoiceParameter (index, definition.name, filterItems, (int) definition.defaultValue);
                break;
        }
    }
}

void VelarnProcessor::createPrograms()
{
    int index = 0;

    for (const auto& row : factoryPrograms)
    {
        addProgram ({ index, row.name, row.values, numVelarnParameters });
        ++index;
    }
}

} // namespace TVL

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TVL::VelarnProcessor();
}
