// Feeds arbitrary bytes to the state restore of a real processor, and to the
// chunk reader alone. A model of the restore rules, written apart from the
// reader (its own UTF-8 check, its own expat pass that records instead of
// stopping), says whether a chunk must load and what each parameter must
// then hold. A refused chunk must leave the state exactly as it was; an
// accepted one must set the parameters its "PARAM" children name, and saving
// it again must give a chunk that loads to the same bytes.
#include "FuzzerEntryPoints.h"
#include "StateChunk.h"
#include "VelarnProcessor.h"

#include <expat.h>
#include <juce_events/juce_events.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace
{

TVL::VelarnProcessor* processor = nullptr;
juce::MemoryBlock baseline;

struct Snapshot
{
    juce::MemoryBlock chunk;
    std::vector<float> values;

    bool operator== (const Snapshot& other) const { return chunk == other.chunk && values == other.values; }
};

Snapshot takeSnapshot()
{
    Snapshot snapshot;
    processor->getStateInformation (snapshot.chunk);
    for (int i = 0; i < processor->numParameters; ++i)
        snapshot.values.push_back (processor->rawParameterValues[i]->load());
    return snapshot;
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::abort();
}

// UTF-8 by decoding: each sequence must give a code point that needs exactly
// its length, is no surrogate and lies at most at U+10FFFF.
bool isUtf8 (const std::string& text)
{
    static constexpr uint32_t smallestOfLength[] = { 0, 0, 0x80, 0x800, 0x10000 };

    for (size_t i = 0; i < text.size();)
    {
        const auto lead = (unsigned char) text[i];
        const int length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xe ? 3 : (lead >> 3) == 0x1e ? 4 : 0;

        if (length == 0 || i + (size_t) length > text.size())
            return false;

        uint32_t c = length == 1 ? lead : lead & (0x7fu >> length);

        for (int k = 1; k < length; ++k)
        {
            const auto next = (unsigned char) text[i + (size_t) k];
            if ((next & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3f);
        }

        if (c < smallestOfLength[length] || c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            return false;

        i += (size_t) length;
    }

    return true;
}

// What one expat pass over a text saw.
struct Document
{
    XML_Parser parser = nullptr;
    bool wellFormed = false;
    bool declaresType = false;
    bool hasInstruction = false;
    bool hasBinaryAttribute = false;
    int depth = 0;
    int deepest = 0;
    int numElements = 0;
    int numAttributes = 0;
    int mostAttributes = 0;
    std::string rootName;

    struct Child
    {
        std::string type;
        std::map<std::string, std::string> attributes;
    };

    std::vector<Child> children; // of the root
};

Document scan (const std::string& text)
{
    Document document;
    const auto parser = XML_ParserCreate ("UTF-8");
    XML_SetUserData (parser, &document);

    XML_SetElementHandler (
        parser,
        [] (void* data, const XML_Char* name, const XML_Char** attributes)
        {
            auto& d = *static_cast<Document*> (data);
            ++d.numElements;
            d.deepest = std::max (d.deepest, ++d.depth);

            if (d.depth == 1)
                d.rootName = name;

            Document::Child child { name, {} };
            int count = 0;

            for (; attributes[2 * count] != nullptr; ++count)
            {
                if (std::strncmp (attributes[2 * count], "base64:", 7) == 0)
                    d.hasBinaryAttribute = true;
                child.attributes[attributes[2 * count]] = attributes[2 * count + 1];
            }

            d.numAttributes += count;
            d.mostAttributes = std::max (d.mostAttributes, count);

            if (d.depth == 2)
                d.children.push_back (std::move (child));
        },
        [] (void* data, const XML_Char*) { --static_cast<Document*> (data)->depth; });

    // Entities need a document type; seeing one is enough.
    XML_SetStartDoctypeDeclHandler (parser, [] (void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
                                    {
                                        auto& d = *static_cast<Document*> (data);
                                        d.declaresType = true;
                                        XML_StopParser (d.parser, XML_FALSE);
                                    });
    XML_SetProcessingInstructionHandler (parser, [] (void* data, const XML_Char*, const XML_Char*)
                                         { static_cast<Document*> (data)->hasInstruction = true; });

    document.parser = parser;
    document.wellFormed = XML_Parse (parser, text.data(), (int) text.size(), XML_TRUE) == XML_STATUS_OK;
    XML_ParserFree (parser);
    return document;
}

// The restore rules: the header, a UTF-8 text up to its first zero byte,
// well formed (or so once the root's cut end tag is completed), with nothing
// a saved state lacks and within the limits, and a root named "OK" in any
// case.
std::optional<Document> expectedDocument (const uint8_t* data, size_t size)
{
    if (size <= 8 || size > (size_t) std::numeric_limits<int>::max() || std::memcmp (data, "VC2!", 4) != 0)
        return {};

    const auto length = (int32_t) ((uint32_t) data[4] | ((uint32_t) data[5] << 8) | ((uint32_t) data[6] << 16) | ((uint32_t) data[7] << 24));

    if (length <= 0)
        return {};

    std::string text (reinterpret_cast<const char*> (data + 8), std::min ((size_t) length, size - 8));
    text.resize (std::strlen (text.c_str()));

    if (text.empty() || ! isUtf8 (text))
        return {};

    auto document = scan (text);

    // A text cut inside the root's end tag counts once the tag is completed.
    if (! document.wellFormed && ! document.declaresType && ! document.rootName.empty())
    {
        const auto& root = document.rootName;
        const auto at = text.rfind ("</");
        const auto cutName = at == std::string::npos ? std::string ("<") : text.substr (at + 2);
        const auto name = cutName.substr (0, cutName.find_last_not_of (" \t\r\n") + 1);

        if (name == root || (name == cutName && root.compare (0, name.size(), name) == 0))
            document = scan (text + root.substr (name.size()) + ">");
    }

    if (! document.wellFormed || document.declaresType || document.hasInstruction || document.hasBinaryAttribute
        || document.deepest > TVL::StateChunk::maxDepth || document.numElements > TVL::StateChunk::maxElements
        || document.mostAttributes > TVL::StateChunk::maxAttributesPerElement
        || document.numAttributes > TVL::StateChunk::maxAttributes
        || ! juce::String::fromUTF8 (document.rootName.c_str()).equalsIgnoreCase ("OK"))
        return {};

    return document;
}

// The raw value a parameter holds after an accepted restore: the last "PARAM"
// child naming it sets it (to its default without a value, or with NaN),
// within its range; with none it keeps its value.
float expectedValue (const Document& document, int index, float before)
{
    auto* parameter = static_cast<juce::RangedAudioParameter*> (processor->getParameters()[index]);
    const auto id = processor->parameterIds[index].toStdString();
    std::optional<float> value;

    for (const auto& child : document.children)
    {
        const auto named = child.attributes.find ("id");

        if (child.type != "PARAM" || named == child.attributes.end() || named->second != id)
            continue;

        const auto given = child.attributes.find ("value");
        const auto number = given == child.attributes.end() ? NAN : juce::String::fromUTF8 (given->second.c_str()).getDoubleValue();
        value = std::isnan (number) ? parameter->convertFrom0to1 (parameter->getDefaultValue()) : (float) number;
    }

    if (! value)
        return before;

    return parameter->convertFrom0to1 (parameter->convertTo0to1 (*value));
}

} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    juce::MessageManager::getInstance();
    processor = new TVL::VelarnProcessor();

    for (int i = 0; i < processor->numParameters; ++i)
        processor->getParameters()[i]->setValueNotifyingHost (i % 2 == 0 ? 0.25f : 1.0f);

    processor->getStateInformation (baseline);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    if (size > (size_t) std::numeric_limits<int>::max())
        return 0;

    // Every input starts from the same state, one that differs from the defaults.
    processor->setStateInformation (baseline.getData(), (int) baseline.getSize());

    const auto before = takeSnapshot();
    const auto expected = expectedDocument (data, size);

    if (TVL::StateChunk::read (data, (int) size, juce::Identifier ("OK")).isValid() != expected.has_value())
        fail (expected ? "the reader refused a chunk that the rules accept" : "the reader accepted a chunk that the rules refuse");

    processor->setStateInformation (data, (int) size);
    const auto after = takeSnapshot();

    if (! expected)
    {
        if (! (after == before))
            fail ("a refused chunk changed the state");
        return 0;
    }

    for (int i = 0; i < processor->numParameters; ++i)
        if (std::abs (after.values[(size_t) i] - expectedValue (*expected, i, before.values[(size_t) i])) > 1.0e-6f)
            fail ("a parameter does not hold what the chunk gave it");

    if (! processor->valueTreeState.state.getType().toString().equalsIgnoreCase ("OK"))
        fail ("the state tree lost its type");

    processor->setStateInformation (after.chunk.getData(), (int) after.chunk.getSize());

    if (! (takeSnapshot() == after))
        fail ("the state saved after a restore does not load to itself");

    return 0;
}
