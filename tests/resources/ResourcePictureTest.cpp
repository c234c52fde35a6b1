#include <CommonBinaryData.h>
#include <PluginBinaryData.h>

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
struct Strip
{
    bool inPluginSet;
    const char* name;
    int drawnWidth;   // the size the editor draws one frame at
    int drawnHeight;
    int rows;
    int columns;
};

// Every picture holds frames of twice the drawn size, rows stacked from the top.
const Strip strips[] {
    { false, "banner_png", 171, 27, 2, 1 },
    { false, "settings_png", 23, 27, 2, 1 },
    { true, "About_png", 800, 400, 1, 1 },
    { true, "Background_png", 800, 400, 1, 1 },
    { true, "KnobAttack_png", 100, 100, 61, 2 },
    { true, "KnobFilter_png", 100, 100, 4, 2 },
    { true, "KnobMix_png", 100, 100, 61, 2 },
    { true, "KnobSustain_png", 100, 100, 61, 2 },
    { true, "KnobTune_png", 200, 192, 61, 1 },
    { true, "Led_png", 44, 44, 61, 1 },
    { true, "Power_png", 52, 56, 2, 1 },
};

juce::Image decode (const Strip& s)
{
    int size = 0;
    const auto* data = s.inPluginSet ? PluginBinaryData::getNamedResource (s.name, size)
                                     : CommonBinaryData::getNamedResource (s.name, size);
    return juce::ImageCache::getFromMemory (data, size);
}

std::string framePixels (const juce::Image& image, int row, int column, int frameWidth, int frameHeight)
{
    const juce::Image::BitmapData pixels (image, column * frameWidth, row * frameHeight, frameWidth, frameHeight);
    std::string bytes;
    for (int y = 0; y < frameHeight; ++y)
        bytes.append ((const char*) pixels.getLinePointer (y), (size_t) (frameWidth * pixels.pixelStride));
    return bytes;
}

// Adds the first, middle and last frame of every strip to a sheet, for looking at.
void writeContactSheet (const juce::File& file)
{
    constexpr int cell = 200, gap = 8;
    juce::Image sheet (juce::Image::RGB, 3 * 2 * (cell + gap) + gap, 2 * 400 / 2 + (int) std::size (strips) * (cell + gap) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff606060));
    int y = gap;
    for (auto& s : strips)
    {
        const auto image = decode (s);
        const auto fw = image.getWidth() / s.columns, fh = image.getHeight() / s.rows;
        int x = gap;
        for (int column = 0; column < s.columns; ++column)
            for (auto row : { 0, s.rows / 2, s.rows - 1 })
            {
                const auto scale = juce::jmin (1.0f, (float) cell / (float) juce::jmax (fw, fh));
                g.drawImage (image, x, y, juce::roundToInt ((float) fw * scale), juce::roundToInt ((float) fh * scale),
                             column * fw, row * fh, fw, fh);
                x += cell + gap;
            }
        y += cell + gap;
    }
    juce::FileOutputStream out (file);
    out.setPosition (0);
    out.truncate();
    juce::PNGImageFormat().writeImageToStream (sheet, out);
}
} // namespace

// Decodes every picture as the controls do, through the image cache, and checks
// its size, its frame layout and that no two frames of a strip are alike.
TEST (ResourcePictures, LayoutAndDistinctFrames)
{
    for (auto& s : strips)
    {
        SCOPED_TRACE (s.name);
        const auto image = decode (s);
        ASSERT_TRUE (image.isValid());

        const auto frameWidth = 2 * s.drawnWidth, frameHeight = 2 * s.drawnHeight;
        ASSERT_EQ (image.getWidth(), frameWidth * s.columns);
        ASSERT_EQ (image.getHeight(), frameHeight * s.rows);

        std::set<std::string> frames;
        for (int column = 0; column < s.columns; ++column)
            for (int row = 0; row < s.rows; ++row)
                frames.insert (framePixels (image, row, column, frameWidth, frameHeight));
        EXPECT_EQ ((int) frames.size(), s.rows * s.columns);
    }

    if (auto path = juce::SystemStats::getEnvironmentVariable ("VELARN_CONTACT_SHEET", {}); path.isNotEmpty())
        writeContactSheet (juce::File (path));
}

// Control frames are opaque and edged with the very panel pixels under the
// control, so nothing of the background shows through and no seam appears.
TEST (ResourcePictures, ControlFramesBlendIntoThePanel)
{
    struct Control { const char* name; juce::Rectangle<int> bounds; int rows; int columns; };
    const Control controls[] {
        { "KnobTune_png", { 42, 54, 200, 192 }, 61, 1 },
        { "Power_png", { 213, 46, 52, 56 }, 2, 1 },
        { "Led_png", { 213, 208, 44, 44 }, 61, 1 },
        { "KnobFilter_png", { 304, 104, 100, 100 }, 4, 2 },
        { "KnobAttack_png", { 414, 104, 100, 100 }, 61, 2 },
        { "KnobSustain_png", { 524, 104, 100, 100 }, 61, 2 },
        { "KnobMix_png", { 634, 104, 100, 100 }, 61, 2 },
    };

    const auto background = decode ({ true, "Background_png", 800, 400, 1, 1 });
    ASSERT_TRUE (background.isValid());

    for (auto& c : controls)
    {
        SCOPED_TRACE (c.name);
        const auto image = decode ({ true, c.name, c.bounds.getWidth(), c.bounds.getHeight(), c.rows, c.columns });
        EXPECT_FALSE (image.hasAlphaChannel());
        const auto panel = c.bounds * 2;

        for (int column = 0; column < c.columns; ++column)
            for (int row = 0; row < c.rows; ++row)
            {
                const auto frameX = column * panel.getWidth(), frameY = row * panel.getHeight();
                auto mismatches = 0;
                for (int x = 0; x < panel.getWidth(); ++x)
                    for (auto y : { 0, panel.getHeight() - 1 })
                        mismatches += image.getPixelAt (frameX + x, frameY + y) != background.getPixelAt (panel.getX() + x, panel.getY() + y);
                for (int y = 0; y < panel.getHeight(); ++y)
                    for (auto x : { 0, panel.getWidth() - 1 })
                        mismatches += image.getPixelAt (frameX + x, frameY + y) != background.getPixelAt (panel.getX() + x, panel.getY() + y);
                EXPECT_EQ (mismatches, 0) << "row " << row << " column " << column;
            }
    }
}

// Both icons carry eight PNG images, 16 to 256 pixels square, in a Windows icon file.
TEST (ResourcePictures, IconsHoldEightSizes)
{
    for (auto* name : { "TRFolderIcon_ico", "TRIcon_ico" })
    {
        SCOPED_TRACE (name);
        int size = 0;
        const auto* data = CommonBinaryData::getNamedResource (name, size);
        ASSERT_NE (data, nullptr);
        juce::MemoryInputStream in (data, (size_t) size, false);
        ASSERT_EQ (in.readShort(), 0);
        ASSERT_EQ (in.readShort(), 1);
        ASSERT_EQ (in.readShort(), 8);

        const int expectedSizes[] { 16, 24, 32, 48, 64, 96, 128, 256 };
        for (auto expected : expectedSizes)
        {
            const auto width = (int) (juce::uint8) in.readByte();
            const auto height = (int) (juce::uint8) in.readByte();
            EXPECT_EQ (width == 0 ? 256 : width, expected);
            EXPECT_EQ (height == 0 ? 256 : height, expected);
            in.skipNextBytes (2);
            EXPECT_EQ (in.readShort(), 1);
            EXPECT_EQ (in.readShort(), 32);
            const auto bytes = in.readInt();
            const auto offset = in.readInt();
            ASSERT_GT (bytes, 0);
            ASSERT_LE (offset + bytes, size);
            const auto image = juce::ImageFileFormat::loadFrom (data + offset, (size_t) bytes);
            EXPECT_EQ (image.getWidth(), expected);
            EXPECT_EQ (image.getHeight(), expected);
        }
    }
}
