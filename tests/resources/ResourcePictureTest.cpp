/*
 * Checks the embedded pictures and icons: picture sizes, frame layout, distinct frames, how
 * control frames meet the panel behind them, and the entries of the icon files. The strips table
 * describes each picture, decode fetches it through the image cache, and frameOf and framePixels
 * pick out single frames. When an environment variable names a file, the layout test also draws a
 * contact sheet for viewing, which takes its pictures from the same table.
 */
#include <CommonBinaryData.h>
#include <PluginBinaryData.h>

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

namespace
{
// Describes one picture as a grid of frames. KnobAttack_png, drawn at 100 by 100 with 61 rows and
// 2 columns, has frames of 200 by 200 and measures 400 by 12200 pixels.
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

// The cache hands back the image it already holds for the same data, so repeated calls for one
// picture need not decode it each time. Data that cannot be decoded gives an invalid image, which
// the tests check for.
juce::Image decode (const Strip& s)
{
    int size = 0;
    const auto* data = s.inPluginSet ? PluginBinaryData::getNamedResource (s.name, size)
                                     : CommonBinaryData::getNamedResource (s.name, size);
    return juce::ImageCache::getFromMemory (data, size);
}

// Copies the pixels line by line and leaves out any padding at the line ends, which could make
// equal frames look different. The frame must lie inside the image, so the caller checks the image
// size first.
std::string framePixels (const juce::Image& image, int row, int column, int frameWidth, int frameHeight)
{
    const juce::Image::BitmapData pixels (image, column * frameWidth, row * frameHeight, frameWidth, frameHeight);
    std::string bytes;
    for (int y = 0; y < frameHeight; ++y)
        bytes.append ((const char*) pixels.getLinePointer (y), (size_t) (frameWidth * pixels.pixelStride));
    return bytes;
}

// Measures the frame from the image itself: KnobFilter_png is 400 by 1600 with 4 rows and 2
// columns, so row 1, column 1 is the 200 by 200 square at (200, 200).
juce::Rectangle<int> frameOf (const juce::Image& image, const Strip& s, int row, int column)
{
    const auto fw = image.getWidth() / s.columns, fh = image.getHeight() / s.rows;
    return { column * fw, row * fh, fw, fh };
}

void drawFrame (juce::Graphics& g, const Strip& s, int row, int column, juce::Rectangle<int> destination)
{
    const auto image = decode (s);
    const auto source = frameOf (image, s, row, column);
    g.drawImage (image, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(),
                 source.getX(), source.getY(), source.getWidth(), source.getHeight());
}

// A name that is not in the table stops a debug build at the assertion; a release build gets the
// first strip.
const Strip& strip (const char* name)
{
    for (auto& s : strips)
        if (juce::String (s.name) == name)
            return s;
    jassertfalse;
    return strips[0];
}

// For looking at: the editor as it appears at 100 % with the controls part-way
// turned, the about panel with its version label, then the first, middle and
// last frame of every strip in each of its columns.
void writeContactSheet (const juce::File& file)
{
    constexpr int cell = 200, gap = 8, editorWidth = 800, editorHeight = 429;
    const auto frameRows = (int) std::size (strips);
    // Six cells across hold three frames in each of two columns. The sheet becomes 6 * 208 + 16 =
    // 1264 wide and 2 * 437 + 11 * 208 + 8 = 3170 high.
    juce::Image sheet (juce::Image::RGB, juce::jmax (editorWidth, 6 * (cell + gap)) + 2 * gap,
                       2 * (editorHeight + gap) + frameRows * (cell + gap) + gap, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xff606060));

    struct Placed { const char* name; int row; int column; juce::Rectangle<int> bounds; };
    // Drawn in this order, so the background comes first and the controls cover it. Bounds are in
    // editor coordinates and are moved by the gap when drawn.
    const Placed editor[] {
        { "Background_png", 0, 0, { 0, 0, 800, 400 } },
        { "KnobTune_png", 36, 0, { 42, 54, 200, 192 } },
        { "Power_png", 1, 0, { 213, 46, 52, 56 } },
        { "Led_png", 44, 0, { 213, 208, 44, 44 } },
        { "KnobFilter_png", 1, 0, { 304, 104, 100, 100 } },
        { "KnobAttack_png", 45, 0, { 414, 104, 100, 100 } },
        { "KnobSustain_png", 20, 1, { 524, 104, 100, 100 } },
        { "KnobMix_png", 60, 0, { 634, 104, 100, 100 } },
        { "banner_png", 0, 0, { 2, 402, 171, 27 } },
        { "settings_png", 0, 0, { 754, 401, 23, 27 } },
    };
    g.setColour (juce::Colours::black);
    g.fillRect (gap, gap, editorWidth, editorHeight);
    for (auto& p : editor)
        drawFrame (g, strip (p.name), p.row, p.column, p.bounds.translated (gap, gap));

    const auto aboutTop = editorHeight + 2 * gap;
    g.fillRect (gap, aboutTop, editorWidth, editorHeight);
    drawFrame (g, strip ("About_png"), 0, 0, { gap, aboutTop, 800, 400 });
    const auto labelFont = juce::Typeface::createSystemTypefaceFor (CommonBinaryData::source_sans_pro_otf,
                                                                    (size_t) CommonBinaryData::source_sans_pro_otfSize);
    g.setFont (juce::Font (labelFont).withHeight (14.0f));
    g.setColour (juce::Colours::white);
    g.drawText ("VERSION 3.0.0 BUILD 332", gap + 5, aboutTop + 379, 200, 14, juce::Justification::centredLeft);

    int y = 2 * (editorHeight + gap) + gap;
    for (auto& s : strips)
    {
        const auto image = decode (s);
        const auto frame = frameOf (image, s, 0, 0);
        // Shrinks large frames to the cell but never enlarges small ones: About_png, 1600 by 800,
        // is scaled by 0.125 to 200 by 100, while an 88 pixel Led_png frame keeps its size.
        const auto scale = juce::jmin (1.0f, (float) cell / (float) juce::jmax (frame.getWidth(), frame.getHeight()));
        const auto width = juce::roundToInt ((float) frame.getWidth() * scale);
        const auto height = juce::roundToInt ((float) frame.getHeight() * scale);
        // The set removes repeated rows: 61 rows give 0, 30 and 60, two rows give 0 and 1, and a
        // single row gives just 0.
        std::set<int> rows { 0, s.rows / 2, s.rows - 1 };
        int x = gap;
        for (int column = 0; column < s.columns; ++column)
            for (auto row : rows)
            {
                drawFrame (g, s, row, column, { x, y, width, height });
                x += width + gap;
            }
        y += height + gap;
    }

    // A JUCE file stream writes on at the end of an existing file, so an old sheet has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out (file);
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
        // Asserted rather than expected, because framePixels below relies on every frame lying
        // inside the image.
        ASSERT_EQ (image.getWidth(), frameWidth * s.columns);
        ASSERT_EQ (image.getHeight(), frameHeight * s.rows);

        // Equal frames fall together in the set, so one repeated frame among the 122 of
        // KnobAttack_png leaves a count of 121.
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
    // The bounds repeat the positions in the contact sheet's editor table, so a control that moves
    // has to be changed in both places.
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
        // Doubles position and size, as the background picture is at twice the drawn size too: the
        // Tune knob at (42, 54), 200 by 192, covers (84, 108), 400 by 384.
        const auto panel = c.bounds * 2;

        for (int column = 0; column < c.columns; ++column)
            for (int row = 0; row < c.rows; ++row)
            {
                const auto frameX = column * panel.getWidth(), frameY = row * panel.getHeight();
                // Mismatches are counted so that a bad frame gives one message instead of one per
                // pixel. The corners are visited by both loops, which does no harm as the count
                // has to be zero.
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
        // The stream reads the embedded data in place without a copy.
        juce::MemoryInputStream in (data, (size_t) size, false);
        // The header of an icon file is three little-endian 16-bit numbers: a reserved zero, type
        // 1 for icons and the number of images.
        ASSERT_EQ (in.readShort(), 0);
        ASSERT_EQ (in.readShort(), 1);
        ASSERT_EQ (in.readShort(), 8);

        // The directory entries must also come in this order, since the loop reads them one after
        // another.
        const int expectedSizes[] { 16, 24, 32, 48, 64, 96, 128, 256 };
        for (auto expected : expectedSizes)
        {
            // A side has a single byte, so 256 is stored as 0. The unsigned cast keeps 128 from
            // being read as -128.
            const auto width = (int) (juce::uint8) in.readByte();
            const auto height = (int) (juce::uint8) in.readByte();
            EXPECT_EQ (width == 0 ? 256 : width, expected);
            EXPECT_EQ (height == 0 ? 256 : height, expected);
            // Passes over the palette size and a reserved byte; colour planes and bits per pixel
            // follow.
            in.skipNextBytes (2);
            EXPECT_EQ (in.readShort(), 1);
            EXPECT_EQ (in.readShort(), 32);
            const auto bytes = in.readInt();
            const auto offset = in.readInt();
            // Length and offset, counted from the start of the file, are checked before the image
            // is read from that place.
            ASSERT_GT (bytes, 0);
            ASSERT_LE (offset + bytes, size);
            const auto image = juce::ImageFileFormat::loadFrom (data + offset, (size_t) bytes);
            EXPECT_EQ (image.getWidth(), expected);
            EXPECT_EQ (image.getHeight(), expected);
        }
    }
}
