// The product processor's editor factory lives in the editor layer, so that
// the processor's own sources never see an editor header.
#include "VelarnProcessor.h"

#include "PictureCache.h"
#include "VelarnEditor.h"

namespace TVL
{

juce::AudioProcessorEditor* VelarnProcessor::createEditor()
{
    PictureCache::preload();
    return new VelarnEditor (*this);
}

} // namespace TVL
