#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <gtest/gtest.h>

namespace TVL::EditorTest
{

// Drives a component as a user would: it goes into a real top-level window,
// and mouse events enter through the window's peer, so JUCE's own mouse
// source tracks buttons, hover and the component under the pointer.
class Window
{
public:
    explicit Window (juce::Component& contentToShow);
    ~Window();

    void move (juce::Component& target, juce::Point<int> position);
    void press (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons);
    void release (juce::Component& target, juce::Point<int> position);
    void click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons);
    void drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to);

private:
    void send (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons);

    juce::Component& content;
    juce::ModifierKeys held;
    bool ownsPeer = false;
};

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

// Paints the component (and its children) into an image at scale 1.
juce::Image snapshot (juce::Component& component);

// Frame (row, column) of a strip, scaled the way the controls draw it.
juce::Image scaledFrame (const juce::Image& strip, int numColumns, int numRows, int row, int column,
                         int width, int height);

// Mean absolute difference per channel between two images of equal size.
double meanDifference (const juce::Image& a, const juce::Image& b);

// Index of the strip frame in the column that the image resembles most.
int closestFrame (const juce::Image& drawn, const juce::Image& strip, int numColumns, int numRows, int column);

juce::Image pluginImage (const char* resourceName);

void pumpMessages (int milliseconds);

// Counts the repaint requests that reach a component; the component owns it.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    static RepaintCounter& attachTo (juce::Component& componentToWatch);

    void paint (juce::Graphics& g) override;
    bool invalidateAll() override;
    bool invalidate (const juce::Rectangle<int>&) override;
    void releaseResources() override {}

    int count = 0;

private:
    explicit RepaintCounter (juce::Component& componentToWatch) : component (componentToWatch) {}

    juce::Component& component;
};

} // namespace TVL::EditorTest
