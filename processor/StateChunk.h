#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cstddef>
#include <cstdint>

namespace TVL
{

// The saved state as the host keeps it: the magic (the bytes "VC2!"), the
// little-endian length of the XML text, the text and one zero byte. The text
// comes from project and preset files that users share, so it is read with
// expat and only what a saved state can hold is accepted; JUCE's XML parser
// never sees it.
class StateChunk
{
public:
    static constexpr uint32_t magic = 0x21324356;
    static constexpr int headerSize = 8;

    // A saved state nests two levels and holds a root with one child per
    // parameter of two attributes each; a text beyond these is refused. Each
    // new attribute name costs JUCE's string pool time in proportion to the
    // names it holds, so the attributes of a text are bounded as a whole too.
    static constexpr int maxDepth = 256;
    static constexpr int maxElements = 4096;
    static constexpr int maxAttributesPerElement = 32;
    static constexpr int maxAttributes = 8192;

    // Writes the chunk of a state tree into the block, replacing what it held.
    static void write (const juce::ValueTree& state, juce::MemoryBlock& destData);

    // The tree that a chunk holds, or an invalid tree when the chunk is
    // refused. The root element's name must equal rootType, ignoring case.
    static juce::ValueTree read (const void* data, int sizeInBytes, const juce::Identifier& rootType);

    // The same for the XML text alone (the bytes between header and zero).
    static juce::ValueTree readText (const char* text, size_t size, const juce::Identifier& rootType);

    // Replaces the parameter state's tree with a restored one. Only "PARAM"
    // children set parameters; a parameter that none names keeps its value.
    static void restore (juce::AudioProcessorValueTreeState& parameterState, juce::ValueTree newState,
                         const juce::StringArray& parameterIds);
};

} // namespace TVL
