// Restore and save times of state chunks, through the processor as the VST 2
// wrapper calls it. "accepted" is 1 where the chunk loaded.

#include "StateChunk.h"
#include "StateTexts.h"
#include "VelarnProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <string>

namespace
{

using TVL::test::chunkOf;
using TVL::test::repeated;

// Gives the bare text of a new processor's chunk, for chunkOf to wrap again. It drops 8 bytes in
// front and 1 at the end, hence the 9: a chunk of 109 bytes yields 100 characters.
std::string freshText()
{
    TVL::VelarnProcessor processor;
    juce::MemoryBlock chunk;
    processor.getStateInformation (chunk);
    return std::string (static_cast<const char*> (chunk.getData()) + 8, chunk.getSize() - 9);
}

// The most attributes allowed, each with a name of its own, in descending
// order: every name is new to JUCE's string pool and sorts before all the
// others, the most expensive order for the pool. Beyond the limit too, where
// the chunk is refused.
std::string distinctNamesText (int numAttributes)
{
    const int perElement = TVL::StateChunk::maxAttributesPerElement;
    std::string text = "<OK>";
    // The outer loop has no step of its own because the inner one counts i down. With 5 attributes
    // and 2 per element, the elements get 2, 2 and 1.
    for (int i = numAttributes; i > 0;)
    {
        text += "<N";
        // The subtraction gives the names numbers of equal length: i = 5 becomes a99999995 and i =
        // 1 becomes a99999999.
        for (int end = std::max (0, i - perElement); i > end; --i)
            text += " a" + std::to_string (100000000 - i) + "=\"1\"";
        text += "/>";
    }
    return text + "</OK>";
}

// Times only the loading of the given chunk. The starting state is saved first and put back before
// each pass with the clock stopped, so that no pass begins from the result of the one before.
void restore (benchmark::State& state, const std::string& text)
{
    const auto chunk = chunkOf (text);
    TVL::VelarnProcessor processor;
    juce::MemoryBlock initial;
    processor.getStateInformation (initial);

    for (auto _ : state)
    {
        state.PauseTiming();
        processor.setStateInformation (initial.getData(), (int) initial.getSize());
        state.ResumeTiming();
        processor.setStateInformation (chunk.data(), (int) chunk.size());
    }

    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    // Judged from outside, by comparing what the processor saves after the loop with what it saved
    // at the start: equal bytes give 0, different ones 1.
    state.counters["accepted"] = saved == initial ? 0 : 1;
    state.counters["chunk_MB"] = (double) chunk.size() / 1.0e6;
}

// Loads the text once, outside the timing, and then saves repeatedly into the same block. saved_MB
// can be compared with chunk_MB to see how much of the input comes back out.
void saveAfterRestore (benchmark::State& state, const std::string& text)
{
    const auto chunk = chunkOf (text);
    TVL::VelarnProcessor processor;
    processor.setStateInformation (chunk.data(), (int) chunk.size());
    juce::MemoryBlock saved;

    for (auto _ : state)
    {
        processor.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
    }

    state.counters["saved_MB"] = (double) saved.getSize() / 1.0e6;
}

const std::string okOpen = "<OK>";
const std::string okClose = "</OK>";

// Builds the text for one case name. A name without a branch here yields an empty text, so the
// list in registerAll and these branches must be kept in step.
std::string absurd (const std::string& name)
{
    if (name == "fresh")
        return freshText();
    if (name == "200000_params")
        return okOpen + repeated (R"(<PARAM id="Tune" value="0.5"/>)", 200000) + okClose;
    // A single number, "0." followed by 20 million fives, so the cost lies in one long value and
    // not in many elements.
    if (name == "20MB_value")
        return okOpen + R"(<PARAM id="Tune" value="0.)" + std::string (20000000, '5') + R"("/>)" + okClose;
    if (name == "20MB_foreign_value")
        return okOpen + R"(<NOTE text=")" + std::string (20000000, 'x') + R"("/>)" + okClose;
    // All the attributes, a0 to a99999, sit on one element, whereas distinctNamesText spreads its
    // own over many.
    if (name == "100000_attributes")
    {
        std::string text = "<OK";
        for (int i = 0; i < 100000; ++i)
            text += " a" + std::to_string (i) + "=\"1\"";
        return text + "/>";
    }
    if (name == "distinct_names_at_the_limit")
        return distinctNamesText (TVL::StateChunk::maxAttributes);
    if (name == "distinct_names_beyond_the_limit")
        return distinctNamesText (TVL::StateChunk::maxElements * TVL::StateChunk::maxAttributesPerElement);
    // With a depth of 3 this would be three opening tags followed by three closing ones, with
    // nothing inside.
    if (name == "nesting_at_the_limit")
        return repeated ("<OK>", TVL::StateChunk::maxDepth) + repeated ("</OK>", TVL::StateChunk::maxDepth);
    return {};
}

void registerAll()
{
    for (const auto* name : { "fresh", "200000_params", "20MB_value", "20MB_foreign_value", "100000_attributes",
                              "distinct_names_at_the_limit", "distinct_names_beyond_the_limit", "nesting_at_the_limit" })
    {
        const auto text = absurd (name);
        // Names stay in the pool after the first restore, so only one counts.
        auto* restoring = benchmark::RegisterBenchmark ((std::string ("restore/") + name).c_str(), restore, text)->Unit (benchmark::kMillisecond);
        if (std::string (name).rfind ("distinct_names", 0) == 0)
            restoring->Iterations (1);
        // Registered after the restore case because this one loads the same text too, and would
        // otherwise put its names into the pool first.
        benchmark::RegisterBenchmark ((std::string ("save/") + name).c_str(), saveAfterRestore, text)->Unit (benchmark::kMillisecond);
    }
}

} // namespace

int main (int argc, char** argv)
{
    // Comes first because registerAll already creates a processor for the "fresh" text, and it
    // lives until every benchmark has finished.
    juce::ScopedJuceInitialiser_GUI juce;
    registerAll();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
