#include <CommonBinaryData.h>

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

namespace
{
struct FontResource
{
    const char* name;
    bool openTypeCff; // else TrueType outlines
};

const FontResource fonts[] {
    { "courier_new_ttf", false },
    { "courier_new_bold_ttf", false },
    { "font_bold_otf", true },
    { "font_regular_otf", true },
    { "source_sans_pro_otf", true },
};
} // namespace

// Each font is of the kind its name promises and loads from memory in JUCE.
TEST (ResourceFonts, LoadFromMemory)
{
    for (auto& f : fonts)
    {
        SCOPED_TRACE (f.name);
        int size = 0;
        const auto* data = CommonBinaryData::getNamedResource (f.name, size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 4);
        EXPECT_EQ (juce::String (data, 4) == "OTTO", f.openTypeCff);

        const auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
        ASSERT_NE (typeface, nullptr);
        EXPECT_GT (juce::Font (typeface).withHeight (16.0f).getStringWidthFloat ("VERSION 3.0.0 BUILD 332"), 100.0f);
    }
}

// The about panel's label font, through the data pointer and size constant.
TEST (ResourceFonts, AboutLabelFont)
{
    const auto typeface = juce::Typeface::createSystemTypefaceFor (CommonBinaryData::source_sans_pro_otf,
                                                                   (size_t) CommonBinaryData::source_sans_pro_otfSize);
    ASSERT_NE (typeface, nullptr);
    const auto font = juce::Font (typeface).withHeight (14.0f);
    EXPECT_FLOAT_EQ (font.getHeight(), 14.0f);
    EXPECT_GT (font.getStringWidthFloat ("VERSION 3.0.0 BUILD 332"), 0.0f);
}
