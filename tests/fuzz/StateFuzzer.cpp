// Feeds arbitrary bytes to the state restore of a real processor. A chunk that
// fails the header tests or does not parse to an "OK" document must leave the
// state exactly as it was; an accepted one must leave every parameter a
// number inside its range.
#include "VelarnProcessor.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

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
    for (auto* parameter : processor->getParameters())
        snapshot.values.push_back (parameter->getValue());
    return snapshot;
}

uint32_t readLittleEndian (const uint8_t* bytes)
{
    return (uint32_t) bytes[0] | ((uint32_t) bytes[1] << 8) | ((uint32_t) bytes[2] << 16) | ((uint32_t) bytes[3] << 24);
}

// The restore rules, from the bytes: size, magic "VC2!", a positive signed
// length, the counted text (up to its first zero byte) being UTF-8 and parsing
// to a root named "OK" in any case.
bool shouldBeAccepted (const uint8_t* data, size_t size)
{
    if (size <= 8 || size > (size_t) std::numeric_limits<int>::max())
        return false;

    if (std::memcmp (data, "VC2!", 4) != 0)
        return false;

    const auto length = (int32_t) readLittleEndian (data + 4);

    if (length <= 0)
        return false;

    const auto textSize = std::min ((size_t) length, size - 8);
    std::string text (reinterpret_cast<const char*> (data + 8), textSize);
    text.resize (std::strlen (text.c_str()));

    // Text that is not UTF-8 is refused before JUCE's parser sees it.
    if (text.empty() || ! juce::CharPointer_UTF8::isValidString (text.data(), (int) text.size()))
        return false;

    // A processing instruction after the root element's start is refused:
    // JUCE's parser can loop on one forever.
    size_t root = 0;
    while (root < text.size() && ! (text[root] == '<' && root + 1 < text.size() && text[root + 1] != '?' && text[root + 1] != '!'))
        ++root;
    if (text.find ("<?", root) != std::string::npos)
        return false;

    // JUCE's parser may step a little past the end of a damaged text.
    const auto parsedSize = (int) text.size();
    text.append (16, '\0');
    const auto xml = juce::parseXML (juce::String::fromUTF8 (text.data(), parsedSize + 16));
    return xml != nullptr && xml->getTagName().equalsIgnoreCase ("OK");
}

[[noreturn]] void fail (const char* what)
{
    std::fprintf (stderr, "state fuzzer: %s\n", what);
    std::abort();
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
    // Every input starts from the same state, one that differs from the defaults.
    processor->setStateInformation (baseline.getData(), (int) baseline.getSize());

    const auto before = takeSnapshot();
    const bool accepted = shouldBeAccepted (data, size);

    processor->setStateInformation (data, (int) size);

    const auto after = takeSnapshot();

    if (! accepted && ! (after == before))
        fail ("a rejected chunk changed the state");

    for (int i = 0; i < processor->numParameters; ++i)
    {
        auto* parameter = processor->getParameters()[i];
        const float raw = processor->rawParameterValues[i]->load();
        const auto& range = static_cast<juce::RangedAudioParameter*> (parameter)->getNormalisableRange();

        if (std::isnan (raw) || raw < range.start || raw > range.end)
            fail ("a parameter holds a value outside its range");
    }

    if (! processor->valueTreeState.state.getType().toString().equalsIgnoreCase ("OK"))
        fail ("the state tree lost its type");

    return 0;
}
