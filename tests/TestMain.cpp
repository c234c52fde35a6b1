// The GoogleTest main of every test program of ours. Programs built with
// VELARN_TEST_STARTS_JUCE run their tests inside JUCE's message and GUI
// runtime (JUCE's parameter state and every component need it), started on
// the test thread, which thereby becomes the message thread. Environments
// that a program registers before main (a private display, say) are set up
// before the runtime starts and torn down after it ends.
#include <gtest/gtest.h>

#if VELARN_TEST_STARTS_JUCE
#include <juce_events/juce_events.h>

#include <memory>

namespace
{
class JuceRuntime : public ::testing::Environment
{
public:
    void SetUp() override { runtime = std::make_unique<juce::ScopedJuceInitialiser_GUI>(); }
    void TearDown() override { runtime.reset(); }

private:
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> runtime;
};
} // namespace
#endif

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
#if VELARN_TEST_STARTS_JUCE
    ::testing::AddGlobalTestEnvironment (new JuceRuntime());
#endif
    return RUN_ALL_TESTS();
}
