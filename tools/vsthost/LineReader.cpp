/*
 * Moves lines from standard input into a mutex-guarded queue that the detached thread co-owns, so
 * the queue outlives the LineReader if need be.
 */
#include "LineReader.h"

#include <iostream>
#include <thread>

namespace TVL
{

LineReader::LineReader() : queue (std::make_shared<Queue>())
{
    std::thread ([shared = queue] {
        std::string line;
        while (std::getline (std::cin, line))
        {
            // Input with CR LF endings keeps its CR after getline: "quit\r" is queued as "quit".
            if (! line.empty() && line.back() == '\r')
                line.pop_back();
            std::lock_guard<std::mutex> guard (shared->lock);
            shared->lines.push_back (line);
        }
    }).detach();
}

bool LineReader::next (std::string& line)
{
    std::lock_guard<std::mutex> guard (queue->lock);
    if (queue->lines.empty())
        return false;
    line = std::move (queue->lines.front());
    queue->lines.pop_front();
    return true;
}

} // namespace TVL
