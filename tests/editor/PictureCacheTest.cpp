/*
 * Checks that PictureCache::preload puts every embedded PNG into JUCE's image cache, however many
 * worker threads can be started. embeddedPictures gathers the PNGs of both binary data sets, and
 * cached looks one up by its data address. The test runs with none, three and as many workers as
 * there are pictures, and starts each run from an emptied cache.
 */
#include "CommonBinaryData.h"
#include "PictureCache.h"
#include "PluginBinaryData.h"

#include <juce_graphics/juce_graphics.h>
#include <gtest/gtest.h>

#include <atomic>
#include <system_error>
#include <vector>

namespace
{

struct Resource
{
    const char* data;
    int size;
};

std::vector<Resource> embeddedPictures()
{
    std::vector<Resource> found;

    const auto collect = [&found] (const char* const* names, int count, const char* const* fileNames, auto lookUp)
    {
        for (int i = 0; i < count; ++i)
        {
            int size = 0;
            const auto* data = lookUp (names[i], size);

            if (juce::String (fileNames[i]).endsWithIgnoreCase (".png"))
                found.push_back ({ data, size });
        }
    };

    collect (PluginBinaryData::namedResourceList, PluginBinaryData::namedResourceListSize,
             PluginBinaryData::originalFilenames, PluginBinaryData::getNamedResource);
    collect (CommonBinaryData::namedResourceList, CommonBinaryData::namedResourceListSize,
             CommonBinaryData::originalFilenames, CommonBinaryData::getNamedResource);
    return found;
}

juce::Image cached (const Resource& resource)
{
    // The data address is the key under which ImageCache::getFromMemory stores a picture. This
    // lookup never decodes, so a null image means that nothing was preloaded.
    return juce::ImageCache::getFromHashCode ((juce::int64) (juce::pointer_sized_int) resource.data);
}

} // namespace

// A host close to its thread limit: worker threads that cannot start must not
// take the host down, and every picture still reaches the cache.
TEST (PictureCache, PreloadsEverythingWhateverNumberOfWorkersStarts)
{
    const auto pictures = embeddedPictures();
    ASSERT_GT (pictures.size(), 4u);

    for (const size_t workersThatStart : { (size_t) 0, (size_t) 3, pictures.size() })
    {
        SCOPED_TRACE (workersThatStart);
        // Only images that nobody else holds are released; the null check below confirms that the
        // previous run's are gone.
        juce::ImageCache::releaseUnusedImages();
        ASSERT_TRUE (cached (pictures.front()).isNull());

        size_t started = 0;
        std::atomic<int> ranOnWorkers { 0 };

        TVL::PictureCache::preload ([&] (std::function<void()> work)
        {
            // Throws what std::thread itself throws when no thread can be made. With three
            // allowed, the fourth request fails.
            if (started == workersThatStart)
                throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));

            ++started;
            return std::thread ([&ranOnWorkers, work = std::move (work)] { work(); ++ranOnWorkers; });
        });

        // This holds only if preload has waited for its threads by the time it returns.
        EXPECT_EQ (ranOnWorkers.load(), (int) workersThatStart);

        for (const auto& picture : pictures)
        {
            const auto image = cached (picture);
            ASSERT_TRUE (image.isValid());
            const auto direct = juce::ImageFileFormat::loadFrom (picture.data, (size_t) picture.size);
            EXPECT_EQ (image.getBounds(), direct.getBounds());
        }
    }

    juce::ImageCache::releaseUnusedImages();
}
