// The built plug-in's editor in a real X window of our host (vsthost edit),
// driven with xdotool as a user would and watched through the host's view of
// the parameters and its automation callbacks, and through screenshots.

#include "EditorTestSupport.h"

#include "ChildProcess.h"
#include "PluginBinaryData.h"
#include "WavFile.h"
#include "XWindowTree.h"

#include <functional>
#include <thread>

using namespace TVL;
using namespace TVL::EditorTest;
using HostTest::splitTabs;

namespace
{
using namespace std::chrono_literals;

// Which windows are up, by id alone: a window that moves is still the same one.
std::vector<uint64_t> viewableTopLevelWindowIds()
{
    std::vector<uint64_t> ids;
    for (const auto& window : HostTest::viewableTopLevelWindows())
        ids.push_back (window.id);
    return ids;
}

void run (const std::string& command)
{
    // A command that exits with a non-zero status fails the test, but the assertion returns only
    // from this function, so the steps after it still run.
    ASSERT_EQ (std::system (command.c_str()), 0) << command;
}

void pause (std::chrono::milliseconds duration)
{
    std::this_thread::sleep_for (duration);
}

// A drum-like loop at full scale: a short decaying burst every quarter second.
std::string writeDrumLoop (const juce::File& folder)
{
    WavFile wav;
    wav.sampleRate = 48000.0;
    // One second of two identical channels. It holds exactly four bursts of 12000 samples, so the
    // beat stays regular when the file is looped.
    wav.channels.assign (2, std::vector<double> (48000));

    for (size_t i = 0; i < wav.channels[0].size(); ++i)
    {
        // Time restarts at 0 for each burst. The 90 Hz sine peaks near 0.9 after about 3 ms, and
        // after 100 ms the envelope is down to exp (-4), about 0.02.
        const auto t = (double) (i % 12000) / wav.sampleRate;
        const auto hit = std::exp (-t * 40.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 90.0 * t);
        wav.channels[0][i] = wav.channels[1][i] = hit;
    }

    const auto path = folder.getChildFile ("drums.wav").getFullPathName().toStdString();
    std::string error;
    EXPECT_TRUE (wav.write (path, 32, error)) << error;
    return path;
}

// One `vsthost edit` session with its window and the lines it printed.
class EditorSession : public ::testing::Test
{
protected:
    // Starts the host and reads its output up to the "ready" line, picking the window's size and
    // screen position out of the "window" line on the way. Extra options go after the fixed
    // arguments. The loop also ends when the host's output does.
    void start (std::vector<std::string> options = {})
    {
        std::vector<std::string> arguments { VELARN_VSTHOST_PATH, "edit", VELARN_PLUGIN_PATH, "--seconds", "120" };
        arguments.insert (arguments.end(), options.begin(), options.end());
        host = std::make_unique<HostTest::ChildProcess> (arguments);

        for (std::string line; host->readLine (line);)
        {
            const auto fields = splitTabs (line);
            if (fields[0] == "window" && fields.size() == 6)
            {
                width = std::stoi (fields[2]);
                height = std::stoi (fields[3]);
                left = std::stoi (fields[4]);
                top = std::stoi (fields[5]);
            }
            if (fields[0] == "ready")
                break;
        }

        // The points and rectangles in the tests are fixed pixel positions for this window size.
        // If no "window" line came, both values are still 0 and the check fails here.
        ASSERT_EQ (width, 800);
        ASSERT_EQ (height, 429);
        pause (300ms);
    }

    void TearDown() override
    {
        // The host is asked to quit and waited for before the folder goes, because it may be
        // playing a file from there. A non-zero exit status fails the test, whatever the test
        // itself checked.
        if (host != nullptr)
        {
            host->send ("quit");
            EXPECT_EQ (host->waitForExit(), 0);
        }
        folder.deleteRecursively();
    }

    // Every line the host printed up to the reply to a ping.
    std::vector<std::string> collect()
    {
        // The reply marks the end of what the host printed before it, so each call takes the lines
        // since the previous one. Tests call this and drop the result to discard start-up output
        // before they act.
        host->send ("ping");
        std::vector<std::string> lines;
        EXPECT_TRUE (host->readUntil ("pong", lines));
        return lines;
    }

    // Lines until they hold one that starts with the prefix, or a few seconds pass.
    std::vector<std::string> collectUntil (const std::string& prefix)
    {
        // Lines pile up over all the polls, so a gesture split between two pings is still returned
        // whole. Running out of time is no failure here; the caller gets what there is and its own
        // expectations report what is absent.
        std::vector<std::string> lines;
        const auto end = std::chrono::steady_clock::now() + 5s;

        while (std::chrono::steady_clock::now() < end)
        {
            const auto more = collect();
            lines.insert (lines.end(), more.begin(), more.end());
            if (std::any_of (lines.begin(), lines.end(), [&] (const std::string& l) { return l.rfind (prefix, 0) == 0; }))
                break;
            pause (50ms);
        }

        return lines;
    }

    // Whether the condition holds within a few seconds.
    static bool eventually (const std::function<bool()>& condition)
    {
        // The deadline is looked at only between checks, so a slow condition, such as one that
        // takes a screenshot, can run past the five seconds.
        for (const auto end = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < end; pause (50ms))
            if (condition())
                return true;
        return false;
    }

    std::string editorPoint (int x, int y) const
    {
        // Turns a point in the editor into the screen position xdotool needs: with the window at
        // 100, 50 the point 464, 180 becomes "564 230".
        return std::to_string (left + x) + " " + std::to_string (top + y);
    }

    // Buttons have X's numbers: 1 is left and 3 is right. The pauses keep motion, press and
    // release apart in time, and the last one gives the editor time to react before the caller
    // looks.
    void click (int x, int y, int button)
    {
        run ("xdotool mousemove " + editorPoint (x, y));
        pause (50ms);
        run ("xdotool mousedown " + std::to_string (button));
        pause (50ms);
        run ("xdotool mouseup " + std::to_string (button));
        pause (200ms);
    }

    void drag (int x, int fromY, int toY)
    {
        run ("xdotool mousemove " + editorPoint (x, fromY));
        pause (50ms);
        run ("xdotool mousedown 1");
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i)
        {
            pause (30ms);
            // Ten even steps that end exactly on toY: from 180 to 100 the pointer visits 172, 164
            // and so on down to 100.
            run ("xdotool mousemove " + editorPoint (x, fromY + (toY - fromY) * i / steps));
        }
        pause (50ms);
        run ("xdotool mouseup 1");
        pause (200ms);
    }

    juce::Image screenshot()
    {
        const auto file = folder.getChildFile ("shot.png");
        // The crop is taken from the root window, so whatever lies over the editor on screen is in
        // the picture too. +repage drops the crop's offset, which makes the editor's top left
        // corner pixel 0, 0. Each call overwrites the same file.
        run ("import -window root -crop 800x429+" + std::to_string (left) + "+" + std::to_string (top) + " +repage png:"
             + file.getFullPathName().toStdString());
        return juce::ImageFileFormat::loadFrom (file).convertedToFormat (juce::Image::ARGB);
    }

    // The LED frame the window shows: the strip's frame drawn over the background.
    int ledFrame()
    {
        const juce::Rectangle<int> led (213, 208, 44, 44);
        // One screenshot serves all 61 comparisons, so every frame is judged against the same
        // moment.
        const auto shown = screenshot().getClippedImage (led);

        int best = -1;
        double bestDifference = std::numeric_limits<double>::max();
        for (int frame = 0; frame < 61; ++frame)
        {
            juce::Image expected (juce::Image::ARGB, led.getWidth(), led.getHeight(), true);
            juce::Graphics g (expected);
            g.drawImageAt (backgroundPicture().getClippedImage (led), 0, 0);
            // The frames are stacked vertically, each a 61st of the strip's height, and frame n
            // starts n such heights down. Drawing over the background makes the expected picture
            // include what shows through transparent pixels.
            g.drawImage (ledStrip, 0, 0, led.getWidth(), led.getHeight(), 0, frame * ledStrip.getHeight() / 61,
                         ledStrip.getWidth(), ledStrip.getHeight() / 61);
            const auto difference = meanDifference (shown, expected);
            if (difference < bestDifference)
            {
                bestDifference = difference;
                best = frame;
            }
        }
        return best;
    }

    // A picture as the editor draws it over its 800 x 400 area.
    static juce::Image scaledPicture (const void* data, int size)
    {
        juce::Image image (juce::Image::ARGB, 800, 400, true);
        juce::Graphics g (image);
        // The picture keeps its proportions inside 800 x 400. The window is 429 high, so
        // comparisons with it must stay within the top 400 rows, as the LED's and the about test's
        // rectangles do.
        g.drawImageWithin (juce::ImageFileFormat::loadFrom (data, (size_t) size), 0, 0, 800, 400,
                           juce::RectanglePlacement::centred);
        return image;
    }

    const juce::Image& backgroundPicture()
    {
        // Decoded on first use and kept for later calls; ledFrame needs it 61 times per
        // screenshot. GoogleTest makes a new fixture for each test, so each test decodes its own.
        if (! background.isValid())
            background = scaledPicture (PluginBinaryData::Background_png, PluginBinaryData::Background_pngSize);
        return background;
    }

    std::unique_ptr<HostTest::ChildProcess> host;
    // createTempFile only picks an unused name; SetUp turns it into a directory before the test
    // body runs.
    juce::File folder { juce::File::createTempFile ("editor-window") };
    int width = 0, height = 0, left = 0, top = 0;
    juce::Image background;
    const juce::Image ledStrip { juce::ImageFileFormat::loadFrom (PluginBinaryData::Led_png, PluginBinaryData::Led_pngSize) };

    void SetUp() override { folder.createDirectory(); }
};

// The lines for one parameter index: "begin", "automate VALUE", "end" and
// "changed VALUE", in the order printed.
std::vector<std::string> eventsFor (const std::vector<std::string>& lines, int index)
{
    std::vector<std::string> events;
    const auto key = std::to_string (index);
    for (const auto& line : lines)
    {
        const auto fields = splitTabs (line);
        // The index is compared as text and as a whole field, so 4 does not match 14.
        if (fields.size() >= 2 && fields[1] == key)
        {
            if (fields[0] == "begin" || fields[0] == "end")
                events.push_back (fields[0]);
            else if (fields[0] == "automate")
                events.push_back ("automate " + fields[2]);
        }
    }
    return events;
}

// The value of the last "changed" line for the index, or -1.
double lastChange (const std::vector<std::string>& lines, int index)
{
    // Parameter values lie between 0 and 1, so -1 can only mean that no change was reported. The
    // value is the fourth field here, while "automate" lines carry theirs in the third.
    double value = -1.0;
    for (const auto& line : lines)
    {
        const auto fields = splitTabs (line);
        if (fields.size() >= 4 && fields[0] == "changed" && fields[1] == std::to_string (index))
            value = std::stod (fields[3]);
    }
    return value;
}

// These must match the plug-in's parameter order, since the host's lines identify parameters by
// index.
constexpr int powerIndex = 0, filterIndex = 2, filterBypassIndex = 3, attackIndex = 4;
} // namespace

TEST_F (EditorSession, VerticalDragOnTheAttackKnobRaisesAttack)
{
    start();
    collect();
    // Eighty pixels upwards, which must raise the value.
    drag (464, 180, 100);
    const auto lines = collectUntil ("end\t4");

    const auto events = eventsFor (lines, attackIndex);
    // The least a gesture can hold is a begin, one value and an end; the loop below relies on the
    // first and last being those markers.
    ASSERT_GE (events.size(), 3u);
    EXPECT_EQ (events.front(), "begin");
    EXPECT_EQ (events.back(), "end");

    double previous = 0.0;
    for (size_t i = 1; i + 1 < events.size(); ++i)
    {
        // Between the markers only automation is allowed, and it may never step back. The 9 below
        // is the length of "automate ", which leaves just the number.
        ASSERT_EQ (events[i].rfind ("automate ", 0), 0u) << events[i];
        const auto value = std::stod (events[i].substr (9));
        EXPECT_GE (value, previous);
        previous = value;
    }

    EXPECT_GT (previous, 0.2);
    EXPECT_GT (lastChange (lines, attackIndex), 0.2);
}

TEST_F (EditorSession, RightClickOnTheFilterKnobTogglesFilterBypassAsOneGesture)
{
    start();
    collect();

    // The first click must switch the bypass on and the second must switch it off again, so the
    // test relies on it being off at the start.
    for (const auto* expected : { "1", "0" })
    {
        pause (500ms); // two presses within JUCE's double-click time would be a double click
        click (354, 154, 3);
        const auto lines = collectUntil ("changed\t3");
        const std::vector<std::string> gesture { "begin", std::string ("automate ") + expected, "end" };
        EXPECT_EQ (eventsFor (lines, filterBypassIndex), gesture);
        EXPECT_DOUBLE_EQ (lastChange (lines, filterBypassIndex), std::stod (expected));
        // Here -1 is the wanted answer: no change was reported for the Filter parameter.
        EXPECT_DOUBLE_EQ (lastChange (lines, filterIndex), -1.0) << "the Filter knob itself keeps its value";
    }
}

TEST_F (EditorSession, ClickOnThePowerSwitchTurnsPowerOff)
{
    start();
    collect();
    click (239, 74, 1);
    const auto lines = collectUntil ("changed\t0");

    // The whole list is compared, so a second value or a second gesture for Power would fail as
    // well.
    const std::vector<std::string> gesture { "begin", "automate 0", "end" };
    EXPECT_EQ (eventsFor (lines, powerIndex), gesture);
    EXPECT_DOUBLE_EQ (lastChange (lines, powerIndex), 0.0);
}

TEST_F (EditorSession, RightClickOnTheBackgroundOpensTheOptionsMenu)
{
    start();
    pause (500ms);
    // The ids are taken before any click, as the baseline for both checks: the left click must
    // leave the list identical, and the right click must make it longer.
    const auto before = viewableTopLevelWindowIds();
    const auto describe = [] (const std::vector<uint64_t>& windows)
    {
        std::string text;
        for (const auto window : windows)
            text += std::to_string (window) + " ";
        return text;
    };

    click (600, 300, 1);
    EXPECT_EQ (viewableTopLevelWindowIds(), before) << "a left click opens nothing: " << describe (before) << "/ "
                                                     << describe (viewableTopLevelWindowIds());

    click (600, 300, 3);
    // The menu is a window of its own (and its first submenu opens under the pointer).
    EXPECT_TRUE (eventually ([&] { return viewableTopLevelWindowIds().size() > before.size(); }));

    // Sent while the menu has the screen, before TearDown asks the host to quit.
    run ("xdotool key Escape");
}

TEST_F (EditorSession, ClickOnTheAboutAreaBringsTheAboutPanelToTheFront)
{
    start();

    // A part of the picture that no control covers.
    const juce::Rectangle<int> area (300, 260, 480, 130);
    const auto aboutPicture = scaledPicture (PluginBinaryData::About_png, PluginBinaryData::About_pngSize).getClippedImage (area);
    const auto devicePicture = backgroundPicture().getClippedImage (area);
    // Decides which of the two pictures the screen resembles more, so no fixed threshold is needed
    // and small scaling differences do not matter.
    const auto showsAbout = [&]
    {
        const auto shown = screenshot().getClippedImage (area);
        return meanDifference (shown, aboutPicture) < meanDifference (shown, devicePicture);
    };

    // Without this check the panel could have been in front from the start, and the next
    // expectation would prove nothing.
    EXPECT_FALSE (showsAbout());
    click (150, 345, 1);
    EXPECT_TRUE (eventually (showsAbout));
    click (600, 300, 1);
    EXPECT_TRUE (eventually ([&] { return ! showsAbout(); })) << "a click on the about picture sends it back";
}

TEST_F (EditorSession, LedFollowsTheSoundAndShowsFrameZeroWithPowerOff)
{
    start ({ "--loop", writeDrumLoop (folder) });

    const auto highestFrameWithin = [&] (std::chrono::milliseconds duration)
    {
        int highest = 0;
        // Every pass takes a fresh screenshot, so how many moments are sampled depends on the
        // machine's speed. The 1500 ms used with the drums span six bursts, which gives several
        // chances to catch a peak.
        for (const auto end = std::chrono::steady_clock::now() + duration; std::chrono::steady_clock::now() < end;)
            highest = std::max (highest, ledFrame());
        return highest;
    };

    const auto loudest = highestFrameWithin (1500ms);
    RecordProperty ("highestLedFrameWithDrums", loudest);
    EXPECT_GT (loudest, 30) << "the LED rises with the drums";

    host->send ("audio off");
    // Waits for the reply to a ping sent after the command, so the pause that follows starts once
    // the host has got that far.
    collect();
    pause (3000ms);
    EXPECT_EQ (highestFrameWithin (500ms), 0) << "and falls back once the audio stops";

    // Power goes off before the audio returns, so no sound reaches the plug-in with Power on and
    // lifts the LED.
    host->send ("set Power 0");
    host->send ("audio on");
    collect();
    EXPECT_EQ (highestFrameWithin (1500ms), 0) << "with Power off";
}
