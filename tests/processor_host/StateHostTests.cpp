/*
 * Checks how the effect saves and restores its state as a chunk of bytes. Each test loads its own
 * instances, brings them to known settings, passes chunks between them or damages them, then
 * compares parameters, chunk bytes, display texts or rendered audio. The edited chunks rely on one
 * layout: magic in bytes 0 to 3, a little-endian length in bytes 4 to 7, XML text from byte 8 and
 * a terminator byte at the end. The first test ties that layout to a stored file, so a change of
 * format shows there first.
 */
#include "StateTexts.h"
#include "VelarnHost.h"

#include <fstream>
#include <iterator>

namespace TVL::HostTest
{
namespace
{

using Bytes = std::vector<uint8_t>;
using test::chunkOf;

Bytes readFile (const std::string& path)
{
    // A file that cannot be opened gives an empty vector instead of an error, so a caller that
    // depends on the contents has to check the size.
    std::ifstream file (path, std::ios::binary);
    return Bytes (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>());
}

// Sets a mix of values that differs from the defaults in every parameter.
void changeEverything (PluginInstance& velarn)
{
    // One value for each parameter index from 0 to 9; a further parameter needs a value here and a
    // higher loop bound.
    const float values[] = { 0.0f, 0.604f, 0.4f, 1.0f, 0.512f, 0.0f, 0.308f, 0.0f, 0.99995f, 0.0f };
    for (int i = 0; i < 10; ++i)
        velarn.setParameter (i, values[i]);
}

TEST (VelarnState, FreshChunkIsTheDocumentedOne)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    const auto golden = readFile (VELARN_FRESH_STATE_CHUNK);
    // Stops before the byte comparison, so a missing or cut file is reported by its size.
    ASSERT_EQ (golden.size(), 385u);

    EXPECT_EQ (velarn->getChunk(), golden);
    EXPECT_EQ (velarn->getChunk (true), golden) << "program chunk and bank chunk are the same bytes";
}

TEST (VelarnState, SavingTwiceGivesIdenticalBytes)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    changeEverything (*velarn);
    const auto first = velarn->getChunk();
    // Two empty chunks would also compare equal, so the first has to hold something.
    ASSERT_FALSE (first.empty());
    EXPECT_EQ (velarn->getChunk(), first);
}

template <typename Sample>
void checkRestoredInstanceRendersTheSame()
{
    auto source = loadOrFail (velarnPath);
    auto target = loadOrFail (velarnPath);
    auto fresh = loadOrFail (velarnPath);
    ASSERT_NE (source, nullptr);
    ASSERT_NE (target, nullptr);
    ASSERT_NE (fresh, nullptr);
    for (auto* instance : { source.get(), target.get(), fresh.get() })
    {
        // The precision is chosen before startStream resumes the instance, because a VST 2 host
        // sets it while the effect is suspended.
        instance->setProcessPrecision (std::is_same_v<Sample, double>);
        startStream (*instance);
    }

    source->setProgram (1);
    source->setProgram (1);
    source->setParameter (source->findParameter ("Filter"), 0.0f);
    // The chunk is taken before any audio has run, so source and target both render from the start
    // of their streams.
    const auto chunk = source->getChunk();

    target->setChunk (chunk);
    EXPECT_EQ (allParameters (*target), allParameters (*source));
    EXPECT_EQ (target->getChunk(), chunk);
    EXPECT_EQ (target->getProgram(), 0) << "the chunk carries no program number";

    const auto expected = render<Sample> (*source, 16);
    EXPECT_EQ (render<Sample> (*target, 16), expected);
    // The fresh instance keeps its defaults and has to sound different; otherwise the equality
    // above would also hold if setChunk did nothing.
    EXPECT_NE (render<Sample> (*fresh, 16), expected);
}

TEST (VelarnState, RestoredInstanceRendersTheSameAudio)
{
    checkRestoredInstanceRendersTheSame<float>();
    checkRestoredInstanceRendersTheSame<double>();
}

TEST (VelarnState, RestoreLeavesTheProgramNumber)
{
    auto velarn = loadOrFail (velarnPath);
    ASSERT_NE (velarn, nullptr);
    velarn->setProgram (3);
    velarn->setProgram (3);
    ASSERT_EQ (velarn->getProgram(), 3);

    // The chunk overwrites the parameters of program 3, which the Filter text shows, while the
    // program number stays as it was.
    velarn->setChunk (readFile (VELARN_FRESH_STATE_CHUNK));
    EXPECT_EQ (velarn->getProgram(), 3);
    EXPECT_EQ (velarn->getParameterDisplay (velarn->findParameter ("Filter")), "Scoop");
}

// Returns a copy with bytes 4 to 7 replaced, lowest byte first: 5000 is 0x1388 and is stored as 88
// 13 00 00. The chunk must have at least 8 bytes, and its real size stays unchanged.
Bytes withLengthField (Bytes chunk, uint32_t length)
{
    const uint8_t field[] = { (uint8_t) length, (uint8_t) (length >> 8), (uint8_t) (length >> 16), (uint8_t) (length >> 24) };
    std::copy (std::begin (field), std::end (field), chunk.begin() + 4);
    return chunk;
}

TEST (VelarnState, DamagedChunksChangeNothing)
{
    auto source = loadOrFail (velarnPath);
    ASSERT_NE (source, nullptr);
    changeEverything (*source);
    const auto valid = source->getChunk();
    // The cases below cut the chunk at 4, 8 and 100 bytes, so it has to be longer than that.
    ASSERT_GT (valid.size(), 100u);
    const std::string text (valid.begin() + 8, valid.end() - 1);
    const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

    // The two XML cases carry a Tune value of 0.9, so a document that was applied in spite of its
    // fault would show up as a changed parameter.
    const std::pair<const char*, Bytes> cases[] = {
        { "empty", {} },
        { "four bytes", Bytes (valid.begin(), valid.begin() + 4) },
        { "eight bytes", Bytes (valid.begin(), valid.begin() + 8) },
        { "declaration where the magic belongs", Bytes (text.begin(), text.end()) },
        { "other magic", [&] { auto c = valid; c[0] = 'W'; return c; }() },
        { "length 0", withLengthField (valid, 0) },
        { "length negative", withLengthField (valid, 0x80000000u) },
        { "length larger than the data, cut document", [&] { auto c = withLengthField (valid, 5000); c.resize (valid.size() / 2); return c; }() },
        { "length shorter than the text", withLengthField (valid, (uint32_t) text.size() / 2) },
        { "unparsable XML", chunkOf (declaration + " <OK><PARAM id=\"Tune\" value=\"0.9\"<</OK>") },
        { "another root element", chunkOf (declaration + R"( <VELARN><PARAM id="Tune" value="0.9"/></VELARN>)") },
        { "no terminator, cut inside the text", Bytes (valid.begin(), valid.begin() + 100) },
        { "text starting with a zero byte", [&] { auto c = valid; c[8] = 0; return c; }() },
    };

    for (const auto& [what, chunk] : cases)
    {
        SCOPED_TRACE (what);
        auto target = loadOrFail (velarnPath);
        ASSERT_NE (target, nullptr);
        // Moves a parameter first, so that the state to be kept is not merely that of a new
        // instance.
        target->setParameter (target->findParameter ("Attack"), 0.25f);
        const auto parametersBefore = allParameters (*target);
        const auto stateBefore = target->getChunk();

        target->setChunk (chunk);
        // The same bytes are offered again as a program chunk, since a host may use either form.
        target->setChunk (chunk, true);

        EXPECT_EQ (allParameters (*target), parametersBefore);
        EXPECT_EQ (target->getChunk(), stateBefore);

        // Still a working effect.
        startStream (*target);
        EXPECT_EQ (render<float> (*target, 2).size(), (size_t) (2 * 2 * renderBlockSize));
    }

    // The counterpart to the refusals: the chunk that the damaged cases were made from does
    // restore its settings.
    auto control = loadOrFail (velarnPath);
    ASSERT_NE (control, nullptr);
    control->setChunk (valid);
    EXPECT_EQ (allParameters (*control), allParameters (*source)) << "the undamaged chunk is accepted";
}

TEST (VelarnState, AcceptedChunksTheHostMayHand)
{
    const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";
    const std::string lower = declaration + R"( <ok><PARAM id="Sustain" value="0.5"/></ok>)";
    const auto withoutTerminator = [&] { auto c = chunkOf (lower); c.pop_back(); return c; }();

    // The last chunk claims 100000 bytes but contains its whole text, so it is accepted, unlike
    // the cut document with a length of 5000 in the test above.
    for (const auto& chunk : { chunkOf (lower), withoutTerminator, withLengthField (chunkOf (lower), 100000) })
    {
        auto velarn = loadOrFail (velarnPath);
        ASSERT_NE (velarn, nullptr);
        velarn->setParameter (velarn->findParameter ("Mix"), 0.5f);
        velarn->setChunk (chunk);
        EXPECT_EQ (velarn->getParameterDisplay (velarn->findParameter ("Sustain")), "50.00");
        EXPECT_EQ (velarn->getParameterDisplay (velarn->findParameter ("Mix")), "50.00") << "unnamed parameters keep their values";
    }
}

} // namespace
} // namespace TVL::HostTest
