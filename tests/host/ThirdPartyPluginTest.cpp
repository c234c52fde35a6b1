// The host drives a plug-in that is not ours: ZamCompX2 from Debian's
// zam-plugins, a stereo compressor with a sidechain input (3 in, 2 out).
#include <cmath>

#include "HostTestSupport.h"

namespace TVL::HostTest
{
namespace
{
// Checks what the host reads from ZamCompX2 and that audio and parameter changes reach it, using
// an instance loaded anew for each fixture test. The sound check runs renderSine twice on one
// instance, before and after lowering the threshold, and compares the two levels. Rate and block
// size are set before resume and startProcess, and processing follows. The last test needs no
// instance and covers libraries that must be refused.
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 256;

// The cast makes each product a double, so the sum does not lose precision. The count must be
// above 0 because it is the divisor.
double rms (const float* samples, int count)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
        sum += (double) samples[i] * samples[i];
    return std::sqrt (sum / count);
}

// Runs one second of a 0.5-amplitude sine and returns the RMS of the last
// block of the left output.
double renderSine (PluginInstance& zam)
{
    const AEffect& effect = zam.getEffect();
    // Sized from the effect's own counts, since the plug-in may read a pointer for each input it
    // reports: three here, though only the first two get the sine.
    ChannelBuffers<float> in (effect.numInputs, blockSize), out (effect.numOutputs, blockSize);
    double phase = 0.0;
    // The integer division gives 187 blocks, or 47872 samples. The phase runs on across blocks, so
    // there is no jump at their borders.
    for (int block = 0; block < (int) sampleRate / blockSize; ++block)
    {
        for (int i = 0; i < blockSize; ++i, phase += 2.0 * M_PI * 440.0 / sampleRate)
            in.getChannel (0)[i] = in.getChannel (1)[i] = (float) (0.5 * std::sin (phase));
        zam.processReplacing (in.get(), out.get(), blockSize);
    }
    for (int c = 0; c < effect.numOutputs; ++c)
        for (int i = 0; i < blockSize; ++i)
            EXPECT_TRUE (std::isfinite (out.getChannel (c)[i]));
    // Measuring only the last block gives the compressor time to act first. An unchanged sine
    // would read about 0.5 / sqrt (2) = 0.354, only roughly because 256 samples hold about 2.3
    // cycles.
    return rms (out.getChannel (0), blockSize);
}
} // namespace

class ThirdPartyPlugin : public ::testing::Test
{
protected:
    std::unique_ptr<PluginInstance> zam = loadOrFail (zamPath);
};

TEST_F (ThirdPartyPlugin, ReportsItsIdentity)
{
    ASSERT_NE (zam, nullptr);
    const AEffect& effect = zam->getEffect();
    EXPECT_EQ (effect.magic, kEffectMagic);
    EXPECT_EQ ((uint32_t) effect.uniqueID, 0x5a435032u);   // 'ZCP2'
    EXPECT_EQ (effect.numInputs, 3);
    EXPECT_EQ (effect.numOutputs, 2);
    EXPECT_EQ (zam->getEffectName(), "ZamCompX2");
    EXPECT_EQ (zam->getVendorString(), "Damien Zammit");
    EXPECT_EQ (zam->getVstVersion(), 2400);
    EXPECT_EQ (zam->getPlugCategory(), kPlugCategEffect);
    EXPECT_TRUE (zam->hasFlag (effFlagsCanReplacing));
}

TEST_F (ThirdPartyPlugin, ListsParametersAndPrograms)
{
    ASSERT_NE (zam, nullptr);
    const char* names[] = { "Attack", "Release", "Knee", "Ratio", "Threshold", "Makeup", "Slew" };
    // Further parameters are allowed; only the first seven are checked.
    ASSERT_GE (zam->getNumParameters(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (zam->getParameterName (i), names[i]);
        EXPECT_TRUE (zam->canBeAutomated (i));
        EXPECT_FALSE (zam->getParameterDisplay (i).empty());
    }
    EXPECT_EQ (zam->getParameterLabel (0), "ms");
    EXPECT_EQ (zam->findParameter ("Threshold"), 4);
    EXPECT_EQ (zam->findParameter ("NoSuchParameter"), -1);

    ASSERT_GE (zam->getNumPrograms(), 1);
    EXPECT_EQ (zam->getProgramNameIndexed (0), "Default");
    EXPECT_EQ (zam->getProgram(), 0);
}

TEST_F (ThirdPartyPlugin, SetsParametersByValue)
{
    ASSERT_NE (zam, nullptr);
    const int attack = zam->findParameter ("Attack");
    const std::string before = zam->getParameterDisplay (attack);
    zam->setParameter (attack, 0.75f);
    EXPECT_NEAR (zam->getParameter (attack), 0.75f, 1e-6f);
    EXPECT_NE (zam->getParameterDisplay (attack), before);
}

TEST_F (ThirdPartyPlugin, ProcessesWithAPointerPerReportedChannel)
{
    ASSERT_NE (zam, nullptr);
    zam->setSampleRate (sampleRate);
    zam->setBlockSize (blockSize);
    zam->resume();
    zam->startProcess();

    const double uncompressed = renderSine (*zam);
    EXPECT_GT (uncompressed, 0.1);

    // The lowest threshold compresses the same sine audibly.
    zam->setParameter (zam->findParameter ("Threshold"), 0.0f);
    const double compressed = renderSine (*zam);
    // A factor of 0.7 in level is a drop of about 3 dB.
    EXPECT_LT (compressed, uncompressed * 0.7);
}

TEST (PluginLibrary, RefusesMissingFilesAndLibrariesWithoutEntryPoint)
{
    std::string error;
    EXPECT_EQ (PluginLibrary::open ("/nonexistent/plugin.so", error), nullptr);
    EXPECT_FALSE (error.empty());

    // Cleared so that the text checked below can only come from the second refusal. These system
    // libraries do load, which takes the check past a missing file to the missing entry point.
    error.clear();
   #ifdef _WIN32
    EXPECT_EQ (PluginLibrary::open ("kernel32.dll", error), nullptr);
   #else
    EXPECT_EQ (PluginLibrary::open ("libm.so.6", error), nullptr);
   #endif
    EXPECT_NE (error.find ("entry point"), std::string::npos) << error;
}

} // namespace TVL::HostTest
