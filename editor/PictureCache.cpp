#include "PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <thread>
#include <vector>

#include "CommonBinaryData.h"
#include "PluginBinaryData.h"

namespace TVL
{

namespace
{
struct Picture
{
    const char* data = nullptr;
    int size = 0;
    juce::Image image;
};

// The cache keys pictures by their data pointer, as ImageCache::getFromMemory does.
juce::int64 cacheKeyFor (const char* data)
{
    return (juce::int64) (juce::pointer_sized_int) data;
}

template <typename LookUp>
void collectPictures (const char* const* names, int numNames, const char* const* fileNames, LookUp lookUp,
                      std::vector<Picture>& pictures)
{
    for (int i = 0; i < numNames; ++i)
    {
        if (! juce::String (fileNames[i]).endsWithIgnoreCase (".png"))
            continue;

        Picture picture;
        picture.data = lookUp (names[i], picture.size);

        if (picture.data != nullptr && juce::ImageCache::getFromHashCode (cacheKeyFor (picture.data)).isNull())
            pictures.push_back (picture);
    }
}
} // namespace

void PictureCache::preload()
{
    std::vector<Picture> pictures;
    collectPictures (PluginBinaryData::namedResourceList, PluginBinaryData::namedResourceListSize,
                     PluginBinaryData::originalFilenames, PluginBinaryData::getNamedResource, pictures);
    collectPictures (CommonBinaryData::namedResourceList, CommonBinaryData::namedResourceListSize,
                     CommonBinaryData::originalFilenames, CommonBinaryData::getNamedResource, pictures);

    // Decoding is thread-safe; the cache itself is filled on this thread only.
    std::vector<std::thread> decoders;
    decoders.reserve (pictures.size());

    for (auto& picture : pictures)
        decoders.emplace_back ([&picture] { picture.image = juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size); });

    for (auto& decoder : decoders)
        decoder.join();

    for (const auto& picture : pictures)
        if (picture.image.isValid())
            juce::ImageCache::addImageToCache (picture.image, cacheKeyFor (picture.data));
}

} // namespace TVL
