/*
 * Builds an icon container in memory from pictures added one at a time. Each picture is compressed
 * to PNG as it is added, and its width is kept at the same index in a parallel array. Serialising
 * then writes header, directory and PNG data in that order, and can be repeated because it changes
 * no state.
 */
#include "IconFile.h"

namespace TVL
{

namespace
{
constexpr int headerBytes = 6;
constexpr int directoryEntryBytes = 16;
constexpr int maximumIconSize = 256;
}

void IconFile::addImage (const juce::Image& image)
{
    jassert (image.getWidth() == image.getHeight() && image.getWidth() <= maximumIconSize);

    juce::MemoryOutputStream png;
    juce::PNGImageFormat().writeImageToStream (image, png);
    pngEntries.add (png.getMemoryBlock());
    sizes.add (image.getWidth());
}

juce::MemoryBlock IconFile::toMemoryBlock() const
{
    juce::MemoryOutputStream out;
    const auto count = pngEntries.size();

    out.writeShort (0);                        // reserved
    out.writeShort (1);                        // type: icon
    out.writeShort ((short) count);

    // The first PNG starts right after the directory: with 8 images that is 6 + 16 * 8 = 134. Each
    // entry then advances the offset by its own byte count, so the data loop below must keep the
    // directory's order.
    auto offset = headerBytes + directoryEntryBytes * count;

    for (int i = 0; i < count; ++i)
    {
        const auto size = sizes[i];
        const auto sizeByte = (char) (size == maximumIconSize ? 0 : size); // 0 stands for 256
        out.writeByte (sizeByte);              // width
        out.writeByte (sizeByte);              // height
        out.writeByte (0);                     // no palette
        out.writeByte (0);                     // reserved
        out.writeShort (1);                    // colour planes
        out.writeShort (32);                   // bits per pixel
        out.writeInt ((int) pngEntries.getReference (i).getSize());
        out.writeInt (offset);
        offset += (int) pngEntries.getReference (i).getSize();
    }

    for (auto& entry : pngEntries)
        out.write (entry.getData(), entry.getSize());

    return out.getMemoryBlock();
}

} // namespace TVL
