/*
 * Checks the name lookup of the two embedded resource sets against a table of expected names and
 * files. The test's own hash function serves to build names that collide with real ones, which
 * shows that the data lookup goes by hash alone while the file name lookup compares the whole
 * name. The data found is also compared byte for byte with the asset files on disk, so the tests
 * need the resource directory.
 */
#include <CommonBinaryData.h>
#include <PluginBinaryData.h>

#include <juce_core/juce_core.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
// The lookup's hash: h = 31 h + b over the name's bytes, b signed, modulo 2^32.
std::uint32_t nameHash (const std::string& name)
{
    // The cast to a signed byte gives the same result whether char is signed or not. 'n' and 'g'
    // add 31 * 110 + 103 = 3513, and 'r' with 0xEB, which counts as -21, adds 31 * 114 - 21 = 3513
    // too.
    std::uint32_t h = 0;
    for (auto c : name)
        h = 31u * h + (std::uint32_t) (std::int32_t) (std::int8_t) c;
    return h;
}

// Another name with the same hash: raise one byte by one and lower the next by 31.
std::string collidingName (std::string name)
{
    // The raised byte adds 31 to the hash and the lowered one takes 31 away: "Led_png" becomes
    // "Led_poH". The name needs at least two characters.
    name[name.size() - 2] = (char) (name[name.size() - 2] + 1);
    name[name.size() - 1] = (char) (name[name.size() - 1] - 31);
    return name;
}

struct Resource
{
    const char* name;
    const char* file;
    // Selects the set to search and also the asset folder, "plugin" or "common".
    bool inPluginSet;
};

// Within each set the rows must follow the order of the embedded list, since the order test walks
// both side by side.
const Resource resources[] {
    { "TRFolderIcon_ico", "TRFolderIcon.ico", false },
    { "TRIcon_ico", "TRIcon.ico", false },
    { "banner_png", "banner.png", false },
    { "courier_new_ttf", "courier_new.ttf", false },
    { "courier_new_bold_ttf", "courier_new_bold.ttf", false },
    { "font_bold_otf", "font_bold.otf", false },
    { "font_regular_otf", "font_regular.otf", false },
    { "settings_png", "settings.png", false },
    { "source_sans_pro_otf", "source_sans_pro.otf", false },
    { "About_png", "About.png", true },
    { "Background_png", "Background.png", true },
    { "KnobAttack_png", "KnobAttack.png", true },
    { "KnobFilter_png", "KnobFilter.png", true },
    { "KnobMix_png", "KnobMix.png", true },
    { "KnobSustain_png", "KnobSustain.png", true },
    { "KnobTune_png", "KnobTune.png", true },
    { "Led_png", "Led.png", true },
    { "Power_png", "Power.png", true },
};

const char* lookUp (bool pluginSet, const char* name, int& size)
{
    return pluginSet ? PluginBinaryData::getNamedResource (name, size)
                     : CommonBinaryData::getNamedResource (name, size);
}

juce::File assetFile (const Resource& r)
{
    return juce::File (VELARN_RESOURCE_DIR).getChildFile (r.inPluginSet ? "plugin" : "common").getChildFile (r.file);
}
} // namespace

TEST (ResourceLookup, HashRuleExamples)
{
    // Worked by hand: 97 * 961 + 98 * 31 + 99 = 96354.
    EXPECT_EQ (nameHash ("abc"), 96354u);
    EXPECT_EQ (nameHash ("Led_png"), 1717640661u);
    EXPECT_EQ (nameHash (collidingName ("Led_png")), nameHash ("Led_png"));
}

TEST (ResourceLookup, EachSetHoldsItsTableInOrder)
{
    // Both counts are asserted first, because the loop below indexes the lists without a bound of
    // its own.
    ASSERT_EQ (CommonBinaryData::namedResourceListSize, 9);
    ASSERT_EQ (PluginBinaryData::namedResourceListSize, 9);
    int common = 0, plugin = 0;
    for (auto& r : resources)
    {
        // Each set counts for itself: About_png is the tenth row of the table but has index 0 in
        // the plugin set.
        const auto index = r.inPluginSet ? plugin++ : common++;
        const auto* names = r.inPluginSet ? PluginBinaryData::namedResourceList : CommonBinaryData::namedResourceList;
        const auto* files = r.inPluginSet ? PluginBinaryData::originalFilenames : CommonBinaryData::originalFilenames;
        EXPECT_STREQ (names[index], r.name);
        EXPECT_STREQ (files[index], r.file);
    }
}

// Every resource is found by name in its own set with the unaltered bytes of its
// asset file, by any name of the same hash, and not at all in the other set.
TEST (ResourceLookup, FindsEveryResourceInItsOwnSetOnly)
{
    for (auto& r : resources)
    {
        SCOPED_TRACE (r.name);
        // Starting from -1 shows that the lookup really writes the size, also when it writes 0.
        int size = -1;
        const auto* data = lookUp (r.inPluginSet, r.name, size);
        ASSERT_NE (data, nullptr);

        juce::MemoryBlock file;
        ASSERT_TRUE (assetFile (r).loadFileAsData (file));
        // The sizes have to agree before memcmp, which would otherwise read past the shorter
        // block.
        ASSERT_EQ ((size_t) size, file.getSize());
        EXPECT_EQ (std::memcmp (data, file.getData(), file.getSize()), 0);

        int collidingSize = -1;
        // The colliding name has to yield the very same pointer, not just equal bytes.
        EXPECT_EQ (lookUp (r.inPluginSet, collidingName (r.name).c_str(), collidingSize), data);
        EXPECT_EQ (collidingSize, size);

        int otherSize = -1;
        EXPECT_EQ (lookUp (! r.inPluginSet, r.name, otherSize), nullptr);
        EXPECT_EQ (otherSize, 0);
    }
}

TEST (ResourceLookup, UnknownNamesGiveNullAndZero)
{
    // Bytes from 0x80 count as negative: "Led_pr\xEB" hashes like "Led_png" only that way.
    ASSERT_EQ (nameHash ("Led_pr\xEB"), nameHash ("Led_png"));
    int size = -1;
    EXPECT_NE (PluginBinaryData::getNamedResource ("Led_pr\xEB", size), nullptr);
    EXPECT_EQ (size, PluginBinaryData::Led_pngSize);

    // Near misses: other letter case, the file name in place of the identifier, a missing last
    // letter and a trailing space, then the empty name and null.
    const char* unknown[] { "led_png", "LED_PNG", "Led.png", "Led_pn", "About_png ", "", nullptr };
    for (auto* name : unknown)
    {
        SCOPED_TRACE (name == nullptr ? "null" : name);
        size = -1;
        EXPECT_EQ (PluginBinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
        size = -1;
        EXPECT_EQ (CommonBinaryData::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    size = -1;
    EXPECT_EQ (CommonBinaryData::getNamedResource ("About_png", size), nullptr);
    EXPECT_EQ (size, 0);
}

// Here a colliding name is refused, although the data lookup accepts it. Names from the other set,
// the file name itself and the empty name give null as well.
TEST (ResourceLookup, OriginalFilename)
{
    EXPECT_STREQ (PluginBinaryData::getNamedResourceOriginalFilename ("KnobTune_png"), "KnobTune.png");
    EXPECT_STREQ (CommonBinaryData::getNamedResourceOriginalFilename ("source_sans_pro_otf"), "source_sans_pro.otf");
    EXPECT_EQ (PluginBinaryData::getNamedResourceOriginalFilename ("KnobTune.png"), nullptr);
    EXPECT_EQ (PluginBinaryData::getNamedResourceOriginalFilename (collidingName ("KnobTune_png").c_str()), nullptr);
    EXPECT_EQ (CommonBinaryData::getNamedResourceOriginalFilename ("KnobTune_png"), nullptr);
    EXPECT_EQ (PluginBinaryData::getNamedResourceOriginalFilename (""), nullptr);
}
