#pragma once

#include <functional>
#include <thread>

namespace TVL
{

// Decodes the embedded pictures ahead of an editor's construction. The strips
// are large and PNG decoding is by far the longest part of opening the editor,
// so they are decoded side by side on worker threads and handed to JUCE's image
// cache, where the controls then find them.
class PictureCache
{
public:
    // Starts a worker running the given work; throws std::system_error when
    // the system has no thread to give.
    using StartWorker = std::function<std::thread (std::function<void()>)>;

    // Call on the message thread; returns once every picture is in the cache.
    static void preload();

    // The same with the given way of starting workers. What no worker could
    // be started for is decoded on the calling thread.
    static void preload (const StartWorker& startWorker);
};

} // namespace TVL
