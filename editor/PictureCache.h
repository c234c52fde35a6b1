#pragma once

namespace TVL
{

// Decodes the embedded pictures ahead of an editor's construction. The strips
// are large and PNG decoding is by far the longest part of opening the editor,
// so they are decoded side by side on worker threads and handed to JUCE's image
// cache, where the controls then find them.
class PictureCache
{
public:
    // Call on the message thread; returns once every picture is in the cache.
    static void preload();
};

} // namespace TVL
