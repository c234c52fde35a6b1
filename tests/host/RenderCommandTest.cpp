// The command line's render, info and chunk commands, run as a user runs them.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "HostTestSupport.h"
#include "WavFile.h"

namespace TVL::HostTest
{
namespace
{
// Drives the vsthost executable through the shell and judges it by its exit status, its printed
// text and the WAV files it leaves behind. Tests build a command line from quoted paths, write
// their input with stereoHits into a TempDirectory of their own, run the command and load the
// result with readBack. The executable runs as a separate process, so the files and the status are
// the only things passed between it and the test.
constexpr double sampleRate = 44100.0;

// The extra text goes in unquoted so that it can hold several options; a path inside it must be
// quoted by the caller.
std::string renderCommand (const std::string& plugin, const std::string& in, const std::string& out, const std::string& extra = {})
{
    return quoted (vsthostPath) + " render " + quoted (plugin) + " " + quoted (in) + " " + quoted (out) + " " + extra;
}

// Returns the raw result of std::system, which is good for telling 0 from failure but is not the
// plain exit code on every platform.
int run (const std::string& commandLine)
{
    return std::system ((commandLine + " > /dev/null 2>&1").c_str());
}

// Goes through stdout.txt in dir, so a second call with the same directory overwrites the first
// text. A failing command is reported but does not stop the test, and whatever was printed is
// still returned.
std::string output (const std::string& commandLine, const TempDirectory& dir)
{
    const std::string path = dir.file ("stdout.txt");
    EXPECT_EQ (std::system ((commandLine + " > " + quoted (path)).c_str()), 0) << commandLine;
    std::ifstream file (path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

WavFile stereoHits (int numFrames)
{
    WavFile wav;
    wav.sampleRate = sampleRate;
    const auto hits = drumHits (numFrames, sampleRate, 11025);
    wav.channels = { hits, hits };
    // The right channel is the left one inverted at half level, so swapped or duplicated channels
    // cannot pass for a correct render.
    for (auto& sample : wav.channels[1])
        sample *= -0.5;
    return wav;
}

WavFile readBack (const std::string& path)
{
    WavFile wav;
    std::string error;
    EXPECT_TRUE (wav.read (path, error)) << error;
    return wav;
}
} // namespace

TEST (RenderCommand, DefaultSettingsPassVelarnInputThroughInFloatAndDouble)
{
    TempDirectory dir;
    const WavFile input = stereoHits (20000);
    std::string error;

    for (const bool useDouble : { false, true })
    {
        SCOPED_TRACE (useDouble ? "double" : "float");
        const std::string in = dir.file ("in.wav"), out = dir.file ("out.wav");
        ASSERT_TRUE (input.write (in, useDouble ? 64 : 32, error)) << error;
        ASSERT_EQ (run (renderCommand (velarnPath, in, out, useDouble ? "--double --block 300" : "--block 300")), 0);

        const WavFile rendered = readBack (out);
        EXPECT_EQ (rendered.sampleRate, sampleRate);
        ASSERT_GE (rendered.getNumChannels(), 2);
        // 20000 frames are 66 blocks of 300 and a remainder of 200, so equal lengths mean that the
        // short last block was neither dropped nor padded.
        ASSERT_EQ (rendered.getNumFrames(), input.getNumFrames());
        // Compared with the file as read back, not with input, because writing 32-bit samples
        // rounds the doubles.
        const WavFile source = readBack (in);
        for (size_t c = 0; c < 2; ++c)
            EXPECT_EQ (rendered.channels[c], source.channels[c]) << "channel " << c;
    }
}

TEST (RenderCommand, SetsAThirdPartyPluginsParametersByName)
{
    TempDirectory dir;
    const WavFile input = stereoHits (44100);
    std::string error;
    const std::string in = dir.file ("in.wav");
    ASSERT_TRUE (input.write (in, 32, error));

    ASSERT_EQ (run (renderCommand (zamPath, in, dir.file ("plain.wav"))), 0);
    ASSERT_EQ (run (renderCommand (zamPath, in, dir.file ("squashed.wav"), "--set Threshold=0 --set Ratio=1")), 0);

    const WavFile plain = readBack (dir.file ("plain.wav")), squashed = readBack (dir.file ("squashed.wav"));
    ASSERT_EQ (plain.getNumChannels(), 2);
    ASSERT_EQ (squashed.getNumFrames(), input.getNumFrames());
    double plainEnergy = 0.0, squashedEnergy = 0.0;
    for (size_t i = 0; i < plain.channels[0].size(); ++i)
    {
        plainEnergy += plain.channels[0][i] * plain.channels[0][i];
        squashedEnergy += squashed.channels[0][i] * squashed.channels[0][i];
    }
    // The floor shows that the plain render carries real signal. A quarter of the energy is half
    // the amplitude: if plain came to 100, squashed would have to stay below 25.
    EXPECT_GT (plainEnergy, 100.0);
    EXPECT_LT (squashedEnergy, plainEnergy * 0.25) << plainEnergy;
}

TEST (RenderCommand, FailsCleanlyOnBadArguments)
{
    TempDirectory dir;
    const WavFile input = stereoHits (1000);
    std::string error;
    const std::string in = dir.file ("in.wav");
    ASSERT_TRUE (input.write (in, 32, error));

    // The input file is written correctly first, so a case that uses it can only fail because of
    // the argument it is about.
    const std::string cases[] = {
        renderCommand (zamPath, in, dir.file ("out.wav"), "--set NoSuchParameter=0.5"),
        renderCommand (zamPath, dir.file ("missing.wav"), dir.file ("out.wav")),
        renderCommand ("/nonexistent.so", in, dir.file ("out.wav")),
        renderCommand (zamPath, in, dir.file ("out.wav"), "--double"),   // ZamCompX2 has no double path
        renderCommand (zamPath, in, dir.file ("out.wav"), "--block 0"),
        quoted (vsthostPath) + " frobnicate",
        quoted (vsthostPath),
    };
    for (const auto& commandLine : cases)
        EXPECT_NE (run (commandLine), 0) << commandLine;
}

TEST (InfoCommand, ReportsIdentityParametersAndPrograms)
{
    TempDirectory dir;
    const std::string text = output (quoted (vsthostPath) + " info " + quoted (zamPath), dir);
    // Entries ending in a newline also pin the end of the line; the one for param 0 stops after
    // the label and leaves the rest of its line open.
    for (const char* line : { "uniqueID: 0x5a435032 'ZCP2'\n", "flags: 0x11\n", "numInputs: 3\n", "numOutputs: 2\n",
                              "effectName: ZamCompX2\n", "param 0: name=\"Attack\" label=\"ms\"", "program 0: Default\n" })
        EXPECT_NE (text.find (line), std::string::npos) << line << " not in\n" << text;
}

TEST (ChunkCommand, WritesTheStateThatRenderRestores)
{
    TempDirectory dir;
    const std::string chunk = dir.file ("state.bin");
    ASSERT_EQ (run (quoted (vsthostPath) + " chunk " + quoted (velarnPath) + " " + quoted (chunk)), 0);
    std::ifstream file (chunk, std::ios::binary);
    EXPECT_TRUE (file.good());

    const WavFile input = stereoHits (2000);
    std::string error;
    ASSERT_TRUE (input.write (dir.file ("in.wav"), 32, error));
    EXPECT_EQ (run (renderCommand (velarnPath, dir.file ("in.wav"), dir.file ("out.wav"), "--chunk " + quoted (chunk))), 0);
    // The same command with a missing chunk file must fail, which shows that --chunk is acted on
    // and not skipped.
    EXPECT_NE (run (renderCommand (velarnPath, dir.file ("in.wav"), dir.file ("out.wav"), "--chunk " + quoted (dir.file ("none.bin")))), 0);
}

} // namespace TVL::HostTest
