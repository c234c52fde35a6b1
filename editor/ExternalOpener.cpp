#include "ExternalOpener.h"

#if JUCE_LINUX || JUCE_BSD
 #include <sys/wait.h>
 #include <unistd.h>
#endif

namespace TVL
{

void openExternally (const juce::String& target)
{
   #if JUCE_LINUX || JUCE_BSD
    // JUCE's launcher here hands the target to /bin/sh and runs executable
    // files directly; xdg-open gets it as one plain argument instead.
    const char* const argv[] = { "xdg-open", target.toRawUTF8(), nullptr };
    const auto child = fork();

    if (child == 0)
    {
        // The grandchild is left to init, so no zombie stays behind.
        setsid();

        if (fork() == 0)
            execvp (argv[0], const_cast<char* const*> (argv));

        _exit (0);
    }

    if (child > 0)
        waitpid (child, nullptr, 0);
   #else
    juce::Process::openDocument (target, {});
   #endif
}

} // namespace TVL
