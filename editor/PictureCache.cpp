/*
 * Decodes the embedded PNG resources of both binary-data sets and stores them in JUCE's image
 * cache. The list of pictures not yet cached is built first, then each is decoded on its own
 * worker or, when threads run out, on the caller. Cache writes wait until the workers are joined.
 * A later ImageCache::getFromMemory finds a picture by the address of its data.
 */
#include "PictureCache.h"

#include <juce_graphics/juce_graphics.h>

#include <system_error>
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

void decode (Picture& picture)
{
    picture.image = juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);
}

template <typename LookUp>
void collectPictures (const char* const* names, int numNames, const char* const* fileNames, LookUp lookUp,
                      std::vector<Picture>& pictures)
{
    for (int i = 0; i < numNames; ++i)
    {
        // Resource names spell the dot as an underscore (Power_png), so the test needs the
        // original file name at the same index.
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
    preload ([] (std::function<void()> work) { return std::thread (std::move (work)); });
}

void PictureCache::preload (const StartWorker& startWorker)
{
    std::vector<Picture> pictures;
    collectPictures (PluginBinaryData::namedResourceList, PluginBinaryData::namedResourceListSize,
                     PluginBinaryData::originalFilenames, PluginBinaryData::getNamedResource, pictures);
    collectPictures (CommonBinaryData::namedResourceList, CommonBinaryData::namedResourceListSize,
                     CommonBinaryData::originalFilenames, CommonBinaryData::getNamedResource, pictures);

    // Decoding is thread-safe; the cache itself is filled on this thread only.
    std::vector<std::thread> decoders;
    decoders.reserve (pictures.size());
    // Goes up only after a worker is stored: if starting the third one throws, it stays 2 and the
    // loop below decodes from pictures[2].
    size_t numHandedOut = 0;

    try
    {
        for (; numHandedOut < pictures.size(); ++numHandedOut)
        {
            auto& picture = pictures[numHandedOut];
            // The worker holds a reference into pictures, so that vector must not grow or shrink
            // until the joins.
            decoders.push_back (startWorker ([&picture] { decode (picture); }));
        }
    }
    catch (const std::system_error&)
    {
        // A host near its thread limit: the rest is decoded here.
    }

    for (size_t i = numHandedOut; i < pictures.size(); ++i)
        decode (pictures[i]);

    for (auto& decoder : decoders)
        decoder.join();

    // Read only after the joins, when no worker still writes an image; a picture that failed to
    // decode is left out.
    for (const auto& picture : pictures)
        if (picture.image.isValid())
            juce::ImageCache::addImageToCache (picture.image, cacheKeyFor (picture.data));
}

} // namespace TVL
