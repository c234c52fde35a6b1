// Draws the product's pictures and icons and writes them into the resource
// folder given on the command line (the repository's resources/). The output
// depends only on this program, JUCE and the committed font files, so running
// it again gives the same bytes.

#include "Artwork.h"
#include "IconFile.h"

#include <iostream>

namespace
{
// No size may exceed the 256 pixels that IconFile accepts.
constexpr int iconSizes[] { 16, 24, 32, 48, 64, 96, 128, 256 };

bool writePng (const juce::File& file, const juce::Image& image)
{
    // A JUCE FileOutputStream opens an existing file at its end, so without the deletion a second
    // run would append the new PNG to the old one.
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

// Calls draw once for each size, so every entry is rendered at its own resolution and not scaled
// from a larger one.
bool writeIcon (const juce::File& file, const std::function<juce::Image (int)>& draw)
{
    TVL::IconFile icon;
    for (auto size : iconSizes)
        icon.addImage (draw (size));
    // Both temporary blocks live until the call returns, and they have equal contents because
    // toMemoryBlock only reads the icon.
    return file.replaceWithData (icon.toMemoryBlock().getData(), icon.toMemoryBlock().getSize());
}
} // namespace

// Exit status is 0 when all files were written, 1 when at least one failed and 2 for a wrong
// argument count.
int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: VelarnAssetGen <resources folder>\n";
        return 2;
    }

    // getChildFile returns an absolute argument as it is, so both relative and absolute folders
    // work.
    const juce::File resources (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto common = resources.getChildFile ("common");
    const auto plugin = resources.getChildFile ("plugin");
    const TVL::Artwork art (common);

    // The array is filled before the loop starts, so all these pictures are rendered before the
    // first file is replaced.
    const std::pair<juce::File, juce::Image> pictures[] {
        { common.getChildFile ("banner.png"), art.createBanner() },
        { common.getChildFile ("settings.png"), art.createSettings() },
        { plugin.getChildFile ("About.png"), art.createAbout() },
        { plugin.getChildFile ("Background.png"), art.createBackground() },
        { plugin.getChildFile ("KnobAttack.png"), art.createLevelKnob (TVL::Artwork::attackBounds) },
        { plugin.getChildFile ("KnobFilter.png"), art.createFilterKnob() },
        { plugin.getChildFile ("KnobMix.png"), art.createLevelKnob (TVL::Artwork::mixBounds) },
        { plugin.getChildFile ("KnobSustain.png"), art.createLevelKnob (TVL::Artwork::sustainBounds) },
        { plugin.getChildFile ("KnobTune.png"), art.createTuneKnob() },
        { plugin.getChildFile ("Led.png"), art.createLed() },
        { plugin.getChildFile ("Power.png"), art.createPower() },
    };

    bool ok = true;
    // The write stands before && so that it still runs after an earlier failure; with the operands
    // swapped, the first failure would skip the remaining files.
    for (auto& [file, image] : pictures)
        ok = writePng (file, image) && ok;

    ok = writeIcon (common.getChildFile ("TRIcon.ico"), [&] (int size) { return art.createIcon (size); }) && ok;
    ok = writeIcon (common.getChildFile ("TRFolderIcon.ico"), [&] (int size) { return art.createFolderIcon (size); }) && ok;

    if (! ok)
        std::cerr << "could not write every file into " << resources.getFullPathName() << "\n";

    return ok ? 0 : 1;
}
