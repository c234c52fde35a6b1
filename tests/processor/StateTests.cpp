/*
 * Saves and restores a processor's state through the two calls a host makes, getStateInformation
 * and setStateInformation, and checks the exact bytes, the resulting parameter values and what
 * reaches the DSP. Chunks come either from saveState() or from makeChunk(), which can also state a
 * false length. setValues() and parameterValues() deal in normalised values from 0 to 1, while the
 * chunk's text and rawValue() use the parameter's own range, so Filter at 1 is written as 3. Tests
 * share no processor, and in the tables of chunks each case gets a new one, so no result carries
 * over to the next.
 */
#include "ProcessorFixture.h"

#include <cstring>

namespace TVL::test
{
namespace
{

using Bytes = std::vector<unsigned char>;

Bytes saveState (BaseProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* data = static_cast<const unsigned char*> (block.getData());
    return Bytes (data, data + block.getSize());
}

void loadState (BaseProcessor& processor, const Bytes& chunk)
{
    // An empty vector's data() may or may not be null, so the empty chunk is passed as a definite
    // null pointer with size 0.
    processor.setStateInformation (chunk.empty() ? nullptr : chunk.data(), (int) chunk.size());
}

// The chunk form: magic "VC2!", little-endian text length, text, one zero.
Bytes makeChunk (const std::string& text, juce::uint32 lengthField, bool terminator = true)
{
    Bytes chunk { 'V', 'C', '2', '!' };
    // Lowest byte first: 300, or 12C in hex, becomes 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        chunk.push_back ((unsigned char) (lengthField >> shift));
    chunk.insert (chunk.end(), text.begin(), text.end());
    if (terminator)
        chunk.push_back (0);
    return chunk;
}

Bytes makeChunk (const std::string& text) { return makeChunk (text, (juce::uint32) text.size()); }

std::vector<float> parameterValues (BaseProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

void setValues (BaseProcessor& processor, std::initializer_list<std::pair<const char*, float>> values)
{
    for (const auto& [id, value] : values)
        processor.valueTreeState.getParameter (id)->setValueNotifyingHost (value);
}

const std::string declaration = R"(<?xml version="1.0" encoding="UTF-8"?>)";

TEST (SavedState, FreshChunkLayout)
{
    SpyProcessor processor;
    const auto chunk = saveState (processor);

    // One space, not a line break, follows the declaration. The children stand in alphabetical
    // order of their ids, not in the order of the parameter numbers, where Power is 0 and Attack
    // is 4.
    const std::string expectedText = declaration
        + R"( <OK><PARAM id="Attack" value="0.0"/><PARAM id="AttackMute" value="0.0"/>)"
          R"(<PARAM id="DryMute" value="0.0"/><PARAM id="Filter" value="3.0"/>)"
          R"(<PARAM id="FilterByp" value="0.0"/><PARAM id="Mix" value="0.0"/>)"
          R"(<PARAM id="Power" value="1.0"/><PARAM id="Sustain" value="0.0"/>)"
          R"(<PARAM id="SustainMute" value="0.0"/><PARAM id="Tune" value="0.0"/></OK>)";
    EXPECT_EQ (chunk, makeChunk (expectedText));

    // 9 bytes are the magic, the length and the zero, so more than 9 means that there is text; the
    // stop also keeps the copy below inside the data.
    ASSERT_GT (chunk.size(), 9u);
    juce::uint32 length = 0;
    std::memcpy (&length, chunk.data() + 4, 4);
    EXPECT_EQ (juce::ByteOrder::swapIfBigEndian (length) + 9, chunk.size());
    EXPECT_EQ (chunk.back(), 0);
}

TEST (SavedState, SavingTwiceGivesIdenticalBytesAndOverwritesTheBlock)
{
    SpyProcessor processor;
    setValues (processor, { { "Tune", 0.123456f }, { "Filter", 0.4f } });
    const auto first = saveState (processor);
    EXPECT_EQ (saveState (processor), first);

    // The block starts at 4096 bytes, more than the chunk needs, so a save that appended to it or
    // kept its old size would show in the size.
    juce::MemoryBlock block (4096, true);
    processor.getStateInformation (block);
    EXPECT_EQ (block.getSize(), first.size());
    EXPECT_EQ (std::memcmp (block.getData(), first.data(), first.size()), 0);
}

TEST (SavedState, RestoreSetsParametersAndSavingAgainReproducesThePairs)
{
    VelarnProcessor source;
    // All six differ from the defaults of a new target, so a restore that skipped one would show.
    setValues (source, { { "Power", 0.0f }, { "Tune", 0.604f }, { "Filter", 0.0f }, { "AttackMute", 1.0f },
                         { "Mix", 0.99995f }, { "DryMute", 1.0f } });
    const auto chunk = saveState (source);

    VelarnProcessor target;
    loadState (target, chunk);
    EXPECT_EQ (parameterValues (target), parameterValues (source));
    EXPECT_EQ (saveState (target), chunk);
}

TEST (SavedState, RestoreLeavesTheProgramNumberAlone)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    processor.runBlock();
    processor.setCurrentProgram (2);
    VelarnProcessor other;
    // A chunk has no field for the program, so the 2 set above must survive although the values
    // are replaced by those of a new processor.
    const auto chunk = saveState (other);

    loadState (processor, chunk);
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_FALSE (processor.skipProgramChange.load());
    EXPECT_EQ (parameterValues (processor), parameterValues (other));
}

TEST (SavedState, RestoredValuesReachTheDspAtTheNextBlock)
{
    SpyProcessor processor;
    processor.prepareToPlay (44100.0, 64);
    loadState (processor, makeChunk (declaration + R"( <OK><PARAM id="Sustain" value="0.5"/></OK>)"));
    EXPECT_TRUE (processor.spy->sent.empty());
    processor.runBlock();
    using Sent = std::vector<std::pair<int, float>>;
    // Exactly one pair: 6 is Sustain, and the parameters the chunk leaves out still have the
    // values they were prepared with.
    EXPECT_EQ (processor.spy->sent, (Sent { { 6, 0.5f } }));
}

TEST (SavedState, PartialChunkSetsOnlyWhatItNamesAndKeepsTheRestoredOrder)
{
    SpyProcessor processor;
    // Both are moved off their defaults, 0 and 1, so that keeping them differs from resetting
    // them.
    setValues (processor, { { "Attack", 0.25f }, { "Power", 0.0f } });

    loadState (processor, makeChunk (declaration
                                     + R"( <OK><PARAM id="Tune" value="0.75"/><PARAM id="Unknown" value="1"/>)"
                                       R"(<PARAM id="Filter" value="1"/><PARAM id="Mix"/></OK>)"));

    EXPECT_EQ (processor.rawValue ("Tune"), 0.75f);
    EXPECT_EQ (processor.rawValue ("Filter"), 1.0f);
    EXPECT_EQ (processor.rawValue ("Mix"), 0.0f) << "a child without a value takes the default";
    EXPECT_EQ (processor.rawValue ("Attack"), 0.25f);
    EXPECT_EQ (processor.rawValue ("Power"), 0.0f);

    const auto tree = processor.valueTreeState.copyState();
    juce::StringArray order;
    for (const auto& child : tree)
        order.add (child.getProperty ("id").toString());

    // The chunk's children come first in its own order, with the unknown one kept; the parameters
    // it did not name follow in alphabetical order.
    EXPECT_EQ (order, (juce::StringArray { "Tune", "Unknown", "Filter", "Mix", "Attack", "AttackMute", "DryMute",
                                           "FilterByp", "Power", "Sustain", "SustainMute" }));
}

TEST (SavedState, OutOfRangeValuesAreLimitedByTheParameters)
{
    SpyProcessor processor;
    // 7 and 9 come down to the upper ends 1 and 3, -3 comes up to 0, and 0.4, though between the
    // ends, snaps to the nearer step 0. As Power starts at 1, its 0 shows that the chunk was
    // applied.
    loadState (processor, makeChunk (declaration
                                     + R"( <OK><PARAM id="Tune" value="7"/><PARAM id="Mix" value="-3"/>)"
                                       R"(<PARAM id="Filter" value="9"/><PARAM id="Power" value="0.4"/></OK>)"));
    EXPECT_EQ (processor.rawValue ("Tune"), 1.0f);
    EXPECT_EQ (processor.rawValue ("Mix"), 0.0f);
    EXPECT_EQ (processor.rawValue ("Filter"), 3.0f);
    EXPECT_EQ (processor.rawValue ("Power"), 0.0f);
}

TEST (SavedState, NotANumberCountsAsAMissingValue)
{
    SpyProcessor processor;
    setValues (processor, { { "Tune", 0.25f }, { "Mix", 0.5f } });
    // Mix appears twice and the later child decides: its NaN gives the default 0, not the 0.75
    // before it nor the 0.5 set above. Infinity can be compared with a range, so Attack is limited
    // to the upper end 1.
    loadState (processor, makeChunk (declaration
                                     + R"( <OK><PARAM id="Tune" value="nan"/><PARAM id="Mix" value="0.75"/>)"
                                       R"(<PARAM id="Mix" value="-NaN"/><PARAM id="Attack" value="inf"/></OK>)"));
    EXPECT_EQ (processor.rawValue ("Tune"), 0.0f);
    EXPECT_EQ (processor.rawValue ("Mix"), 0.0f);
    EXPECT_EQ (processor.rawValue ("Attack"), 1.0f);

    processor.prepareToPlay (44100.0, 64);
    processor.prepareToPlay (48000.0, 64);
    processor.runBlock();
    for (const auto& [index, value] : processor.spy->sent)
        EXPECT_FALSE (std::isnan (value)) << index;
}

TEST (SavedState, AcceptedVariants)
{
    const auto body = std::string (R"(<PARAM id="Tune" value="0.5"/>)");
    const auto okText = declaration + " <OK>" + body + "</OK>";
    const auto lowerText = declaration + " <ok>" + body + "</ok>";

    // Tune is 0 in a new processor, so 0.5 proves that the chunk was taken. 7fffffff is the
    // largest signed 32-bit length: a bounds check that added the 8 header bytes to it in that
    // type would overflow.
    const std::pair<const char*, Bytes> cases[] = {
        { "root in lower case", makeChunk (lowerText) },
        { "no declaration", makeChunk ("<OK>" + body + "</OK>") },
        { "no terminator", makeChunk (okText, (juce::uint32) okText.size(), false) },
        { "length beyond the data, document complete", makeChunk (okText, 100000) },
        { "length beyond the data, no terminator", makeChunk (okText, 0x7fffffff, false) },
        { "non-ASCII text", makeChunk ("<OK>" + body + "<NOTE text=\"Gr\xc3\xbc\xc3\x9f\xe2\x82\xac \xf0\x9f\xa5\x81\"/></OK>") },
        // JUCE's parser does not insist on the final '>' of the end tag.
        { "length one short", makeChunk (okText, (juce::uint32) okText.size() - 1) },
        { "bytes after the counted text", [&] { auto c = makeChunk (okText); c.insert (c.end(), { 'x', '<', 0 }); return c; }() },
    };

    for (const auto& [what, chunk] : cases)
    {
        SpyProcessor processor;
        loadState (processor, chunk);
        EXPECT_EQ (processor.rawValue ("Tune"), 0.5f) << what;
    }
}

TEST (SavedState, DamagedChunksChangeNothing)
{
    VelarnProcessor source;
    setValues (source, { { "Tune", 0.75f }, { "Filter", 1.0f }, { "Power", 0.0f } });
    const auto valid = saveState (source);
    const std::string text (valid.begin() + 8, valid.end() - 1);

    const auto withLength = [&] (juce::uint32 length)
    {
        auto c = valid;
        for (int i = 0; i < 4; ++i)
            c[(size_t) (4 + i)] = (unsigned char) (length >> (8 * i));
        return c;
    };
    const auto otherRoot = [&]
    {
        auto t = text;
        // Renaming both tags and counting the length anew leaves the root's name as the only
        // fault.
        t.replace (t.find ("<OK>"), 4, "<OKAY>");
        t.replace (t.rfind ("</OK>"), 5, "</OKAY>");
        return makeChunk (t);
    }();

    // With the count at 100000 and 200 bytes kept, 192 bytes of text remain and end inside the
    // document, unlike the accepted case where the whole document is there. A length 10 short
    // takes the end tag and 5 characters before it, more than the cut end tag that still loads.
    const std::pair<const char*, Bytes> cases[] = {
        { "empty", {} },
        { "one byte", { 'V' } },
        { "header only", Bytes (valid.begin(), valid.begin() + 8) },
        { "declaration instead of the header", Bytes (text.begin(), text.end()) },
        { "other magic", [&] { auto c = valid; c[2] = '1'; return c; }() },
        { "big-endian magic", [&] { auto c = valid; std::reverse (c.begin(), c.begin() + 4); return c; }() },
        { "length zero", withLength (0) },
        { "length negative", withLength (0xfffffff0u) },
        { "length minus one", withLength (0xffffffffu) },
        { "length beyond the data, document cut", [&] { auto c = withLength (100000); c.resize (200); return c; }() },
        { "length shorter than the text", withLength ((juce::uint32) text.size() - 10) },
        { "zero first text byte", [&] { auto c = valid; c[8] = 0; return c; }() },
        { "unparsable", makeChunk (declaration + " <OK><PARAM id=\"Tune\" value=\"0.1\"</OK>") },
        { "not XML", makeChunk ("just some text") },
        { "two roots", makeChunk ("<OK/><OK/>") },
        { "other root", otherRoot },
        // Texts that end where JUCE's parser reads on: inside an entity or a
        // multi-byte sequence (the sanitizer build sees any read past the copy).
        { "cut entity in a quoted value", makeChunk ("<OK><PARAM id=\"Tune\" value=\"&#x110") },
        { "cut decimal entity", makeChunk ("<OK><PARAM id=\"Tune\" value=\"&#12") },
        { "cut entity in content", makeChunk ("<OK>&#x4") },
        { "cut entity before a zero byte", makeChunk (std::string ("<OK><PARAM id=\"Tune\" value=\"&#x") + '\0'
                                                       + "x\"/></OK>") },
        { "cut UTF-8 sequence in a quoted value", makeChunk ("<OK><PARAM id=\"Tune\" value=\"1\xff") },
        { "cut UTF-8 sequence in content", makeChunk ("<OK>\xf0\x9f") },
        { "lead bytes in the declaration", makeChunk ("<?xml version=\"\xff\xff\xff\xff" "1.0\"?><OK/>") },
        { "processing instruction before text in the root", makeChunk ("<OK> <?x?>a</OK>") },
        { "processing instruction in a child", makeChunk (declaration + R"( <OK><PARAM id="Tune" value="0.1"><?pi?>text</PARAM></OK>)") },
        { "stray continuation byte", makeChunk ("<OK><PARAM id=\"Tune\" value=\"\x80\"/></OK>") },
        { "other root, well formed", makeChunk (declaration + R"( <STATE><PARAM id="Tune" value="0.1"/></STATE>)") },
    };

    for (const auto& [what, chunk] : cases)
    {
        SpyProcessor processor;
        // These are neither the defaults nor values from the chunks, so a reset and a partial
        // restore would both show.
        setValues (processor, { { "Tune", 0.25f }, { "Attack", 0.5f } });
        const auto before = parameterValues (processor);
        // The saved bytes show what the values do not, such as an unknown child added to the tree
        // or a changed order.
        const auto stateBefore = saveState (processor);

        loadState (processor, chunk);

        EXPECT_EQ (parameterValues (processor), before) << what;
        EXPECT_EQ (saveState (processor), stateBefore) << what;
        EXPECT_EQ (processor.valueTreeState.state.getType().toString(), "OK") << what;
    }

    // Without this, a source chunk that was refused for some other reason would let the cases
    // built on it pass.
    VelarnProcessor control;
    loadState (control, valid);
    EXPECT_EQ (parameterValues (control), parameterValues (source)) << "the undamaged chunk is accepted";
}

} // namespace
} // namespace TVL::test
