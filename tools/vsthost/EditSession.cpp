/*
 * Runs an interactive session on one thread: each pass serves the editor, reports plug-in events
 * and parameter changes, then handles waiting commands, while the audio loop renders on its own
 * thread. Replies and reports share standard output, one flushed line each. Parameter changes are
 * found by comparing current values with the last ones reported. A process-wide flag lets a stop
 * request reach the loop, which acts on it at the end of a pass.
 */
#include "EditSession.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace TVL
{

namespace
{
// Sets the pace of editor idling and of command polling, and so roughly how long a stop request
// can wait.
constexpr auto loopInterval = std::chrono::milliseconds (10);
constexpr const char* windowTitle = "vsthost editor";

std::atomic<bool> stopRequested { false };

std::string formatValue (float value)
{
    // Nine significant digits are enough to read a float back to exactly the same value.
    char text[32];
    std::snprintf (text, sizeof text, "%.9g", value);
    return text;
}

// Plug-in texts go into tab-separated fields, so they lose tabs and breaks.
std::string field (std::string text)
{
    for (auto& c : text)
        if (c == '\t' || c == '\n' || c == '\r')
            c = ' ';
    return text;
}

std::vector<std::string> splitWords (const std::string& line)
{
    std::istringstream stream (line);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back (word);
    return words;
}

// The rest of the line after the first count words.
std::string restAfter (const std::string& line, int count)
{
    // Each round skips blanks and then one word. For "text 3 -6 dB" and a count of 2, pos goes 0,
    // 4, 5, 6 and the result is "-6 dB". Blanks inside the rest survive, which splitWords would
    // lose.
    size_t pos = 0;
    for (int i = 0; i < count; ++i)
    {
        pos = line.find_first_not_of (" \t", pos);
        pos = line.find_first_of (" \t", pos);
        if (pos == std::string::npos)
            return {};
    }
    pos = line.find_first_not_of (" \t", pos);
    return pos == std::string::npos ? std::string() : line.substr (pos);
}

const char* eventName (HostEvent::Kind kind)
{
    switch (kind)
    {
        case HostEvent::Kind::automate:   return "automate";
        case HostEvent::Kind::beginEdit:  return "begin";
        case HostEvent::Kind::endEdit:    return "end";
        case HostEvent::Kind::sizeWindow: return "size";
    }
    return "unknown";
}
} // namespace

void EditSession::requestStop()
{
    stopRequested = true;
}

EditSession::EditSession (PluginInstance& pluginInstance, const CommandOptions& commandOptions, const WavFile& loop)
    : instance (pluginInstance), options (commandOptions), editor (pluginInstance),
      audio (pluginInstance, loop, commandOptions.blockSize, commandOptions.useDouble)
{
    // Taking the starting values here means that reportCallbacks reports only what changes
    // afterwards.
    for (int i = 0; i < instance.getNumParameters(); ++i)
        lastValues.push_back (instance.getParameter (i));
}

void EditSession::emit (const std::string& line)
{
    std::fputs ((line + "\n").c_str(), stdout);
    // Standard output is usually block-buffered when it is a pipe, so without the flush a
    // controlling program could wait for a line that is still in the buffer.
    std::fflush (stdout);
}

void EditSession::emitWindow()
{
    // The window pointer is dereferenced unchecked, so the editor must be open.
    const EditorWindow& window = *editor.getWindow();
    int x = 0, y = 0;
    window.getScreenPosition (x, y);
    emit ("window\t" + std::to_string (window.getWindowId()) + "\t" + std::to_string (window.getWidth()) + "\t"
          + std::to_string (window.getHeight()) + "\t" + std::to_string (x) + "\t" + std::to_string (y));
}

void EditSession::emitParameter (const char* kind, int index)
{
    emit (std::string (kind) + "\t" + std::to_string (index) + "\t" + field (instance.getParameterName (index)) + "\t"
          + formatValue (instance.getParameter (index)) + "\t" + field (instance.getParameterDisplay (index)));
}

void EditSession::emitProgram()
{
    emit ("program\t" + std::to_string (instance.getProgram()) + "\t" + field (instance.getProgramName()));
}

void EditSession::reportCallbacks()
{
    // Taken events go out before the value comparison, so an automate line comes ahead of the
    // changed line found in the same call.
    for (const auto& event : instance.takeEvents())
    {
        std::string line = std::string (eventName (event.kind)) + "\t" + std::to_string (event.index);
        if (event.kind == HostEvent::Kind::automate)
            line += "\t" + formatValue (event.value);
        else if (event.kind == HostEvent::Kind::sizeWindow)
            line += "\t" + std::to_string (event.height);
        emit (line);
    }

    for (int i = 0; i < (int) lastValues.size(); ++i)
    {
        const float value = instance.getParameter (i);
        // The comparison is exact, so even the smallest change counts. Storing the new value first
        // makes each change appear once.
        if (value != lastValues[(size_t) i])
        {
            lastValues[(size_t) i] = value;
            emitParameter ("changed", i);
        }
    }
}

bool EditSession::openEditor()
{
    std::string error;
    if (! editor.open (windowTitle, error))
    {
        emit ("error\t" + field (error));
        return false;
    }
    emitWindow();
    return true;
}

void EditSession::closeEditor()
{
    if (! editor.isOpen())
        return;
    editor.close();
    emit ("closed");
}

// A token that is a whole number is taken as an index and gives -1 when out of range, without a
// name lookup. "12" is therefore index 12, while "12th" is looked up as a name.
int EditSession::findParameter (const std::string& token)
{
    char* end = nullptr;
    const long index = std::strtol (token.c_str(), &end, 10);
    if (! token.empty() && *end == '\0')
        return index >= 0 && index < instance.getNumParameters() ? (int) index : -1;
    return instance.findParameter (token);
}

// Commands that succeed end in the shared tail, which reports pending changes before the ok line,
// so a client that waits for ok has already read them. A quit returns early and gets no ok.
bool EditSession::handleCommand (const std::string& line)
{
    const auto words = splitWords (line);
    if (words.empty())
        return true;

    const std::string& command = words[0];
    // Resolved before the command is known. A missing or unknown parameter gives -1, which fails
    // the conditions of get, set and text, so those end as a bad command. As the token is one
    // word, a name with blanks has to be addressed by index.
    const int parameter = words.size() > 1 ? findParameter (words[1]) : -1;
    auto fail = [this] (const std::string& message) { emit ("error\t" + field (message)); };

    if (command == "quit")
        return false;

    if (command == "ping")
        emit ("pong");
    else if (command == "params")
        for (int i = 0; i < instance.getNumParameters(); ++i)
            emitParameter ("param", i);
    else if (command == "get" && parameter >= 0)
        emitParameter ("param", parameter);
    else if (command == "set" && parameter >= 0 && words.size() == 3)
        instance.setParameter (parameter, std::strtof (words[2].c_str(), nullptr));
    else if (command == "text" && parameter >= 0 && words.size() >= 3)
    {
        if (! instance.setParameterFromText (parameter, restAfter (line, 2)))
            fail ("the plug-in refused the text");
    }
    else if (command == "program" && words.size() <= 2)
    {
        // Without a number the command is a plain query; in both cases the program line shows what
        // the instance reports afterwards.
        if (words.size() == 2)
            instance.setProgram (std::atoi (words[1].c_str()));
        emitProgram();
    }
    else if (command == "audio" && words.size() == 2 && (words[1] == "on" || words[1] == "off"))
        audio.setPlaying (words[1] == "on");
    else if (command == "blocks")
        emit ("blocks\t" + std::to_string (audio.getNumBlocks()));
    else if (command == "xerrors")
        emit ("xerrors\t" + std::to_string (EditorWindow::getErrorCount()));
    else if (command == "open")
    {
        // With the editor already open this does nothing and still answers ok. When opening fails,
        // openEditor has written the error line, so the command returns without ok.
        if (! editor.isOpen() && ! openEditor())
            return true;
    }
    else if (command == "close")
        closeEditor();
    else if (command == "reopen" && words.size() == 2)
    {
        // Each round writes its own closed and window lines. If the editor starts out closed, the
        // first round only opens it; a count of zero or text that is no number does no rounds.
        for (int i = std::atoi (words[1].c_str()); i > 0; --i)
        {
            closeEditor();
            if (! openEditor())
                return true;
        }
    }
    else if (command == "save" && words.size() >= 2)
    {
        const auto chunk = instance.getChunk();
        std::ofstream file (restAfter (line, 1), std::ios::binary);
        file.write (reinterpret_cast<const char*> (chunk.data()), (std::streamsize) chunk.size());
        if (! file)
        {
            fail ("cannot write " + restAfter (line, 1));
            return true;
        }
    }
    else if (command == "load" && words.size() >= 2)
    {
        std::ifstream file (restAfter (line, 1), std::ios::binary);
        if (! file)
        {
            fail ("cannot read " + restAfter (line, 1));
            return true;
        }
        instance.setChunk (std::vector<uint8_t> (std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>()));
    }
    else
    {
        fail ("bad command: " + line);
        return true;
    }

    reportCallbacks();
    emit ("ok\t" + command);
    return true;
}

int EditSession::run()
{
    // The editor opens before the audio thread starts, so a failure can return without anything to
    // stop.
    if (! openEditor())
        return 1;

    audio.start();
    emit ("ready");

    using Clock = std::chrono::steady_clock;
    // Computed even for zero seconds, but the loop checks it only for a positive limit; zero means
    // no time limit.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (options.seconds));

    for (bool running = true; running;)
    {
        // The open check keeps the session alive after a close command, because idle also returns
        // false when there is no window.
        if (editor.isOpen() && ! editor.idle())
            running = false;

        reportCallbacks();

        std::string line;
        // Handles the lines that are ready in one pass and stops at a quit, leaving later lines
        // unread.
        while (running && commands.next (line))
            running = handleCommand (line);

        if (stopRequested || (options.seconds > 0.0 && Clock::now() >= deadline))
            running = false;

        std::this_thread::sleep_for (loopInterval);
    }

    emit ("closing");
    // The editor closes while audio still runs; stop then joins the thread, so the last report
    // also covers events raised during both steps.
    closeEditor();
    audio.stop();
    reportCallbacks();
    emit ("bye");
    return 0;
}

} // namespace TVL
