// State chunks that users' project and preset files may carry, handed to the
// built plug-in through our host: crafted ones that crashed, hung or
// corrupted it, and well-formed ones far beyond what a saved state holds.
// This executable counts the bytes the plug-in allocates while it reads them.
#include "CountingAllocator.h"
#include "StateTexts.h"
#include "VelarnHost.h"

#include <string>

namespace TVL::HostTest
{
namespace
{

using test::chunkOf;
using test::repeated;

std::string manyAttributes (int count)
{
    std::string text = "<OK><NOTE";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"1\"";
    return text + "/></OK>";
}

// An instance whose every parameter differs from its default.
std::unique_ptr<PluginInstance> changedInstance()
{
    auto velarn = loadOrFail (velarnPath);
    if (velarn != nullptr)
        for (int i = 0; i < velarn->getNumParameters(); ++i)
            velarn->setParameter (i, i % 2 == 0 ? 0.25f : 1.0f);
    return velarn;
}

// What reading a chunk may allocate in all, counting every step by which a
// block grows: the parser's fixed tables (under 10 KiB), then a small multiple
// of the chunk's size (expat keeps every attribute name of a tag it reads).
size_t memoryBudget (size_t chunkSize)
{
    return 16 * 1024 + 16 * chunkSize;
}

TEST (HostileState, CraftedChunksChangeNothingAndStayWithinTheirMemory)
{
    const std::pair<const char*, std::string> cases[] = {
        { "recursive entity", "<!DOCTYPE OK [<!ENTITY a \"&xa;\">]><OK>&a;</OK>" },
        { "entity growing per pass", "<!DOCTYPE OK [<!ENTITY v \"ab;&\">]><OK>&v;</OK>" },
        { "entity growing per pass, other form", "<!DOCTYPE OK [<!ENTITY v \"x;Am;M&\">]><OK>&v;</OK>" },
        { "entity as a parameter value", R"(<!DOCTYPE OK [<!ENTITY v "0.9">]><OK><PARAM id="Tune" value="&v;"/></OK>)" },
        { "entity holding overlong UTF-8", "<!DOCTYPE OK [<!ENTITY v \"" + repeated ("\xc1\xad", 64) + "\">]><OK><PARAM id=\"Tune\" value=\"&v;\"/></OK>" },
        { "overlong '<' nesting", "<OK>" + repeated ("\xc0\xbc" "a>", 100000) },
        { "overlong zero before a processing instruction", "<OK>&\xc0\x80;<?" "?>=</OK>" },
        { "binary attribute of negative size", "<OK base64:a=\"-1.\"/>" },
        { "binary attribute of a gigabyte", "<OK base64:a=\"1000000000.\"><PARAM id=\"Tune\" value=\"0.9\"/></OK>" },
        { "duplicate value attribute", R"(<OK><PARAM id="Mix" value="nan" value="nan"/></OK>)" },
        { "100000 attributes", manyAttributes (100000) },
        { "processing instruction inside the root", "<OK> <?x?>a</OK>" },
        { "undeclared entity", R"(<OK><PARAM id="Tune" value="&v;"/></OK>)" },
    };

    for (const auto& [what, text] : cases)
    {
        SCOPED_TRACE (what);
        auto velarn = changedInstance();
        ASSERT_NE (velarn, nullptr);
        const auto parametersBefore = allParameters (*velarn);
        const auto stateBefore = velarn->getChunk();
        auto chunk = chunkOf (text);

        size_t allocated = 0;
        {
            AllocationCounter counter;
            velarn->dispatch (effSetChunk, 0, (VstIntPtr) chunk.size(), chunk.data());
            allocated = counter.bytes();
        }

        EXPECT_EQ (allParameters (*velarn), parametersBefore);
        EXPECT_EQ (velarn->getChunk(), stateBefore);

        if (allocationsAreCounted())
        {
            EXPECT_LE (allocated, memoryBudget (chunk.size())) << chunk.size() << " bytes";
        }
    }
}

// A child of another type that carries a parameter's ID is kept as it
// stands, but sets nothing and never takes the parameter's value.
TEST (HostileState, OnlyParamChildrenSetParameters)
{
    auto velarn = changedInstance();
    ASSERT_NE (velarn, nullptr);
    const auto tune = velarn->findParameter ("Tune");
    const auto before = allParameters (*velarn);

    velarn->setChunk (chunkOf (R"(<OK><NOTE id="Tune" value="0.9"/><PARAM id="Mix" value="0.5"/></OK>)"));
    auto expected = before;
    expected[(size_t) velarn->findParameter ("Mix")] = 0.5f;
    EXPECT_EQ (allParameters (*velarn), expected);

    velarn->setParameter (tune, 0.75f);
    const auto saved = velarn->getChunk();
    const std::string text (saved.begin() + 8, saved.end() - 1);
    EXPECT_EQ (text.find (R"(<OK><NOTE id="Tune" value="0.9"/><PARAM id="Mix" value="0.5"/><PARAM id="Attack")"), text.find ("<OK>")) << text;
    EXPECT_NE (text.find (R"(<PARAM id="Tune" value="0.75"/>)"), std::string::npos) << text;

    auto restored = loadOrFail (velarnPath);
    ASSERT_NE (restored, nullptr);
    restored->setChunk (saved);
    EXPECT_EQ (allParameters (*restored), allParameters (*velarn));
    EXPECT_EQ (restored->getChunk(), saved);
}

// Well formed but far beyond a saved state: refused by a limit, or loaded and
// saved again in one pass over the text (state_bench measures the times).
TEST (HostileState, AbsurdChunksAreRefusedOrRoundTrip)
{
    const std::pair<const char*, std::string> refused[] = {
        { "200000 PARAM children", "<OK>" + repeated (R"(<PARAM id="Tune" value="0.9"/>)", 200000) + "</OK>" },
        { "100000 attributes", manyAttributes (100000) },
        { "deep nesting", repeated ("<OK>", 100000) + repeated ("</OK>", 100000) },
    };

    for (const auto& [what, text] : refused)
    {
        SCOPED_TRACE (what);
        auto velarn = changedInstance();
        ASSERT_NE (velarn, nullptr);
        const auto stateBefore = velarn->getChunk();
        velarn->setChunk (chunkOf (text));
        EXPECT_EQ (velarn->getChunk(), stateBefore);
    }

    const std::string twentyMegabytes (20000000, '5');
    const std::string loaded[] = {
        R"(<OK><PARAM id="Tune" value="0.)" + twentyMegabytes + R"("/></OK>)",
        R"(<OK><NOTE text=")" + twentyMegabytes + R"("/></OK>)",
    };

    for (const auto& text : loaded)
    {
        auto velarn = changedInstance();
        ASSERT_NE (velarn, nullptr);
        velarn->setChunk (chunkOf (text));
        const auto saved = velarn->getChunk();
        EXPECT_GT (saved.size(), twentyMegabytes.size());
        EXPECT_LT (saved.size(), text.size() + 1000);

        auto again = loadOrFail (velarnPath);
        ASSERT_NE (again, nullptr);
        again->setChunk (saved);
        EXPECT_EQ (again->getChunk(), saved);
    }
}

} // namespace
} // namespace TVL::HostTest
