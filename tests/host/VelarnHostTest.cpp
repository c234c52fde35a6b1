// What a host sees of the built Velarn.so, loaded and driven as a DAW does.
#include "HostTestSupport.h"

namespace TVL::HostTest
{

// Loads a fresh Velarn for each fixture test and pins down what a host can read from it: identity,
// capabilities, parameter and program lists, chunk contents and the automation it reports. The
// expected values are exact, so a change to any of them in the plug-in has to be made here too.
// Hosts keep such things as the unique ID, parameter order and chunk in saved projects, which
// makes an accidental change costly.
class VelarnAsHostSeesIt : public ::testing::Test
{
protected:
    std::unique_ptr<PluginInstance> velarn = loadOrFail (velarnPath);
};

TEST (VelarnLibrary, ExportsTheEntryPoint)
{
    std::string error;
    auto library = PluginLibrary::open (velarnPath, error);
    ASSERT_NE (library, nullptr) << error;
    EXPECT_NE (library->findSymbol ("VSTPluginMain"), nullptr);
    // Both lookups must give the same address; the function pointer is cast because findSymbol
    // returns an untyped one.
    EXPECT_EQ ((void*) library->getEntryPoint(), library->findSymbol ("VSTPluginMain"));
}

TEST_F (VelarnAsHostSeesIt, ReportsItsIdentity)
{
    ASSERT_NE (velarn, nullptr);
    const AEffect& effect = velarn->getEffect();
    EXPECT_EQ (effect.magic, 0x56737450);
    EXPECT_EQ (effect.flags, 0x1231);
    EXPECT_EQ (effect.numInputs, 2);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (effect.initialDelay, 0);
    // Packs the four characters with the first in the highest byte, giving 0x56656c72. The field
    // is cast to unsigned so that both sides compare as the same type.
    EXPECT_EQ ((uint32_t) effect.uniqueID, ((uint32_t) 'V' << 24) | ((uint32_t) 'e' << 16) | ((uint32_t) 'l' << 8) | (uint32_t) 'r');
    EXPECT_EQ (effect.version, 0x30000);
    EXPECT_EQ (velarn->getVstVersion(), 2400);
    EXPECT_EQ (velarn->getPlugCategory(), 1);
    EXPECT_EQ (velarn->getVendorVersion(), 0x30000);
    EXPECT_EQ (velarn->getEffectName(), "Velarn");
    EXPECT_EQ (velarn->getProductString(), "Velarn");
    EXPECT_EQ (velarn->getVendorString(), "Trevallo");
    EXPECT_EQ (velarn->getKeysRequired(), 1);
}

TEST_F (VelarnAsHostSeesIt, AnswersCapabilityQueries)
{
    ASSERT_NE (velarn, nullptr);
    const struct
    {
        const char* capability;
        VstIntPtr answer;
    } cases[] = {
        { "receiveVstTimeInfo", 1 },    { "conformsToWindowRules", 1 }, { "supportsViewDpiScaling", 1 },
        { "bypass", 1 },                { "receiveVstEvents", -1 },     { "receiveVstMidiEvent", -1 },
        { "receiveVstMidiEvents", -1 }, { "sendVstEvents", -1 },        { "sendVstMidiEvent", -1 },
        { "sendVstMidiEvents", -1 },    { "openCloseAnyThread", -1 },   { "MPE", 0 },
    };
    // The answers keep three cases apart: 1 for yes, -1 for an explicit no and 0 for a capability
    // the plug-in does not know.
    for (const auto& c : cases)
        EXPECT_EQ (velarn->canDo (c.capability), c.answer) << c.capability;
}

} // namespace TVL::HostTest

namespace TVL::HostTest
{

TEST_F (VelarnAsHostSeesIt, ListsTenAutomatableParametersAndFourPrograms)
{
    ASSERT_NE (velarn, nullptr);
    const struct
    {
        const char* name;
        const char* display;
    } parameters[] = {
        { "Power", "On" },       { "Tune", "0.00" },   { "Filter", "Scoop" },       { "FilterByp", "Off" },
        { "Attack", "0.00" },    { "AttackMute", "Off" }, { "Sustain", "0.00" }, { "SustainMute", "Off" },
        { "Mix", "0.00" },       { "DryMute", "Off" },
    };
    // Asserted before the loop, so that a plug-in with fewer parameters stops here and is not
    // asked for indices it lacks.
    ASSERT_EQ (velarn->getNumParameters(), 10);
    for (int i = 0; i < 10; ++i)
    {
        SCOPED_TRACE (parameters[i].name);
        EXPECT_EQ (velarn->getParameterName (i), parameters[i].name);
        EXPECT_EQ (velarn->getParameterDisplay (i), parameters[i].display);
        EXPECT_EQ (velarn->getParameterLabel (i), "");
        EXPECT_TRUE (velarn->canBeAutomated (i));
    }

    const char* programs[] = { "Default", "Snare", "Toms", "BassDrum" };
    ASSERT_EQ (velarn->getNumPrograms(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (velarn->getProgramNameIndexed (i), programs[i]);
    // Index 4 is one past the last program and must give an empty name.
    EXPECT_EQ (velarn->getProgramNameIndexed (4), "");
    EXPECT_EQ (velarn->getProgramName(), "Default");
}

TEST_F (VelarnAsHostSeesIt, SetsParametersFromTextAndKeepsThemInItsChunk)
{
    ASSERT_NE (velarn, nullptr);
    const int attack = velarn->findParameter ("Attack");
    // The text is read on the displayed scale, where 50 stands for the normalized value 0.5 and is
    // shown again as 50.00.
    EXPECT_TRUE (velarn->setParameterFromText (attack, "50"));
    EXPECT_FLOAT_EQ (velarn->getParameter (attack), 0.5f);
    EXPECT_EQ (velarn->getParameterDisplay (attack), "50.00");

    const auto chunk = velarn->getChunk();
    // Has to stop the test on a short chunk, since the lines below read its first four bytes and
    // its last one.
    ASSERT_GT (chunk.size(), 9u);
    EXPECT_EQ (std::string (chunk.begin(), chunk.begin() + 4), "VC2!");
    EXPECT_EQ (chunk.back(), 0);

    // Moves the value away from 0.5 first; otherwise setChunk could do nothing and the check would
    // still pass.
    velarn->setParameter (attack, 0.0f);
    velarn->setChunk (chunk);
    EXPECT_FLOAT_EQ (velarn->getParameter (attack), 0.5f);
    // Saving again right after restoring must give the same bytes, so a round trip loses nothing
    // and adds nothing.
    EXPECT_EQ (velarn->getChunk(), chunk);
}

TEST_F (VelarnAsHostSeesIt, AppliesAProgramAndReportsItAsAutomation)
{
    ASSERT_NE (velarn, nullptr);
    velarn->setSampleRate (48000.0f);
    velarn->setBlockSize (128);
    velarn->resume();
    velarn->startProcess();
    ChannelBuffers<float> in (2, 128), out (2, 128);
    velarn->processReplacing (in.get(), out.get(), 128);
    // Throws away what was recorded during start-up and the first block, so that the events
    // examined below come from after this point.
    velarn->takeEvents();

    velarn->setProgram (1);
    EXPECT_EQ (velarn->getProgram(), 1);
    EXPECT_EQ (velarn->getProgramName(), "Snare");
    EXPECT_EQ (velarn->getParameterDisplay (velarn->findParameter ("Attack")), "51.20");

    // The program's values reach the host as automation of each parameter.
    bool attackAutomated = false;
    // Each matching event overwrites the flag, so the last automation of Attack decides. It must
    // carry exactly 0.512, the normalized form of the 51.20 displayed above.
    for (const auto& event : velarn->takeEvents())
        if (event.kind == HostEvent::Kind::automate && event.index == velarn->findParameter ("Attack"))
            attackAutomated = event.value == 0.512f;
    EXPECT_TRUE (attackAutomated);
}

} // namespace TVL::HostTest
