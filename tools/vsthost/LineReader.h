#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>

namespace TVL
{

// Reads standard input line by line on a thread of its own, so that a loop
// on another thread can poll for commands without blocking. The thread is
// left to end with the process: a read from a terminal cannot be cancelled.
class LineReader
{
public:
    LineReader();

    // Takes the oldest complete line; false when none is waiting.
    bool next (std::string& line);

private:
    struct Queue
    {
        std::mutex lock;
        std::deque<std::string> lines;
    };

    std::shared_ptr<Queue> queue;
};

} // namespace TVL
