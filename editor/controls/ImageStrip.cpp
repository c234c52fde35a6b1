/*
 * Looks up a resource by name in PluginBinaryData and has JUCE's cache decode it or return the
 * stored image.
 */
#include "ImageStrip.h"

#include "PluginBinaryData.h"

namespace TVL
{

juce::Image loadImageStrip (const juce::String& resourceName)
{
    int size = 0;
    const auto* data = PluginBinaryData::getNamedResource (resourceName.toRawUTF8(), size);
    return juce::ImageCache::getFromMemory (data, size);
}

} // namespace TVL
