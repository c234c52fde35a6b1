/*
 * Feeds synthetic mouse events into a component's peer and compares what the component paints with
 * frames of image strips. Every Window gesture is built from send, and held carries the button
 * state from one event to the next. On the picture side, closestFrame scales each row of a column
 * with scaledFrame and ranks it by meanDifference. RepaintCounter sits in the component's
 * cached-image slot, where JUCE reports repaint requests.
 */
#include "EditorTestSupport.h"

#include "PluginBinaryData.h"

// JUCE's own step of its message loop; the public loop that runs for a while
// needs modal loops, which the plug-in is built without.
namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace TVL::EditorTest
{

namespace
{
// Far apart in time, so that consecutive presses never count as a double click.
juce::Time nextEventTime()
{
    // Set from the clock once, then advanced 2000 ms per event and shared by all windows, so event
    // times keep rising and soon run ahead of real time.
    static juce::int64 time = juce::Time::currentTimeMillis();
    time += 2000;
    return juce::Time (time);
}
} // namespace

Window::Window (juce::Component& contentToShow) : content (contentToShow)
{
    // Content that already has a peer is used as it is; ownsPeer then stays false and the
    // destructor leaves it on the desktop.
    if (content.getPeer() == nullptr)
    {
        content.addToDesktop (0);
        ownsPeer = true;
    }

    content.setVisible (true);
    pumpMessages (20);
}

Window::~Window()
{
    if (ownsPeer)
        content.removeFromDesktop();
}

void Window::send (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons)
{
    auto* peer = content.getPeer();
    // On failure this returns from send alone: the event is dropped, the failure is recorded, and
    // the calling gesture carries on.
    ASSERT_NE (peer, nullptr);
    const auto inPeer = content.getLocalPoint (&target, position.toFloat());
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, buttons,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            nextEventTime().toMilliseconds());
}

void Window::move (juce::Component& target, juce::Point<int> position)
{
    send (target, position, held);
}

void Window::press (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons)
{
    // The pointer arrives with the old button state first, so the target is already under it when
    // the button goes down.
    move (target, position);
    held = buttons;
    send (target, position, held);
}

void Window::release (juce::Component& target, juce::Point<int> position)
{
    // This move still carries the held buttons, so it counts as the last part of a drag; clearing
    // held afterwards makes the next event the button-up.
    move (target, position);
    held = {};
    send (target, position, held);
}

void Window::click (juce::Component& target, juce::Point<int> position, juce::ModifierKeys buttons)
{
    press (target, position, buttons);
    release (target, position);
}

void Window::drag (juce::Component& target, juce::Point<int> from, juce::Point<int> to)
{
    press (target, from, leftButton);

    constexpr int steps = 8;
    // Multiplying before dividing keeps the integer steps even and ends exactly on the target: a
    // 100-pixel drag passes 12, 25, 37, 50, 62, 75, 87 and 100.
    for (int i = 1; i <= steps; ++i)
        move (target, from + (to - from) * i / steps);

    release (target, to);
}

juce::Image snapshot (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, true);
    return image;
}

juce::Image scaledFrame (const juce::Image& strip, int numColumns, int numRows, int row, int column,
                         int width, int height)
{
    const auto frameWidth = strip.getWidth() / numColumns;
    const auto frameHeight = strip.getHeight() / numRows;
    const auto frame = strip.getClippedImage ({ column * frameWidth, row * frameHeight, frameWidth, frameHeight });

    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.drawImage (frame, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                 juce::RectanglePlacement::stretchToFit);
    return image;
}

double meanDifference (const juce::Image& a, const juce::Image& b)
{
    EXPECT_EQ (a.getBounds(), b.getBounds());
    double total = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            // The 8-bit channels widen to int before subtraction, so a negative difference
            // survives until abs. Images that differ only by 40 in red give 40 / 4 = 10.
            total += std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                   + std::abs (p.getBlue() - q.getBlue()) + std::abs (p.getAlpha() - q.getAlpha());
        }

    return total / (4.0 * a.getWidth() * a.getHeight());
}

int closestFrame (const juce::Image& drawn, const juce::Image& strip, int numColumns, int numRows, int column)
{
    int best = -1;
    double bestDifference = std::numeric_limits<double>::max();

    for (int row = 0; row < numRows; ++row)
    {
        const auto difference = meanDifference (drawn, scaledFrame (strip, numColumns, numRows, row, column,
                                                                    drawn.getWidth(), drawn.getHeight()));
        // The strict comparison keeps the lowest row on a tie; with no rows the result is -1.
        if (difference < bestDifference)
        {
            bestDifference = difference;
            best = row;
        }
    }

    return best;
}

juce::Image pluginImage (const char* resourceName)
{
    int size = 0;
    const auto* data = PluginBinaryData::getNamedResource (resourceName, size);
    return juce::ImageCache::getFromMemory (data, size);
}

void pumpMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

RepaintCounter& RepaintCounter::attachTo (juce::Component& componentToWatch)
{
    auto* counter = new RepaintCounter (componentToWatch);
    componentToWatch.setCachedComponentImage (counter);
    // Installing the counter makes JUCE request a repaint, which must not be counted.
    counter->count = 0;
    return *counter;
}

void RepaintCounter::paint (juce::Graphics& g)
{
    component.paintEntireComponent (g, false);
}

bool RepaintCounter::invalidateAll()
{
    ++count;
    // False tells JUCE not to pass the request on to the peer.
    return false;
}

bool RepaintCounter::invalidate (const juce::Rectangle<int>&)
{
    ++count;
    return false;
}

} // namespace TVL::EditorTest
