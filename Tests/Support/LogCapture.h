#pragma once
#include <cstddef>
#include <string>
#include <vector>

// What goes through the log while the capture lives: each message with its stack and type, and the
// console lines, which are kept off the console. One capture listens at a time; the newest one takes
// over, and the log falls silent again when any of them ends.
class LogCapture
{
public:
    struct Entry
    {
        std::string message;
        std::string stack;
        int type;
    };

    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // How many messages are exactly this text.
    size_t Count(const std::string& message) const;
    // A copy of what was printed so far, taken under the lock the printing threads hold; read this
    // while another thread may still print.
    std::string Printed() const;

    std::vector<Entry> entries;
    std::vector<std::string> messages;
    std::vector<int> types;
    std::string printed;
};
