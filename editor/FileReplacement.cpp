#include "FileReplacement.h"

namespace TVL
{

namespace
{
constexpr int writeBufferSize = 32768;
}

void replaceFileContent (const juce::File& target, const juce::String& text)
{
    if (target.isDirectory())
        return;

    juce::TemporaryFile temporary (target, juce::TemporaryFile::useHiddenFile);

    const auto numBytes = text.getNumBytesAsUTF8();

    {
        juce::FileOutputStream out (temporary.getFile(), writeBufferSize);

        if (! out.openedOk())
            return;

        out.write (text.toRawUTF8(), numBytes);
    }

    // The stream does not report a short write; the file's size does.
    if (temporary.getFile().getSize() == (juce::int64) numBytes)
        temporary.overwriteTargetFileWithTemporary();
}

} // namespace TVL
