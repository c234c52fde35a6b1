#include <juce_gui_basics/juce_gui_basics.h>
#include <gtest/gtest.h>

namespace TVL::EditorTest
{
void keepXlibLoaded();
}

namespace
{
// JUCE's message and GUI runtime on the test thread, which becomes the message thread.
class JuceGui : public ::testing::Environment
{
public:
    void SetUp() override { gui = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { gui.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> gui;
};
} // namespace

int main (int argc, char** argv)
{
    // JUCE loads and unloads Xlib itself; linked here, Xlib stays loaded, so
    // what it keeps allocated stays reachable for the leak checker.
    TVL::EditorTest::keepXlibLoaded();
    ::testing::InitGoogleTest (&argc, argv);
    ::testing::AddGlobalTestEnvironment (new JuceGui());
    return RUN_ALL_TESTS();
}
