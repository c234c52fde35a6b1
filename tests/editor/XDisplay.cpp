// Kept apart from the tests: Xlib's macros clash with GoogleTest's names.
#include <X11/Xlib.h>

namespace TVL::EditorTest
{

void keepXlibLoaded()
{
    XInitThreads();
}

} // namespace TVL::EditorTest
