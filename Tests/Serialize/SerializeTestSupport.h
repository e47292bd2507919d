#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Records every log entry (message and mode) and keeps them off the console for its lifetime.
class LogCapture
{
public:
    struct Entry
    {
        std::string message;
        int32_t mode;
    };

    LogCapture();
    ~LogCapture();

    const std::vector<Entry>& Entries() const;
    size_t Count(const std::string& message) const;
    void Clear();
};

// The corrupted-file report for a stream name.
std::string CorruptedFileMessage(const std::string& pathName);

// Bytes 0, 1, 2, ... (mod 251, so block boundaries never line up with the pattern).
std::vector<uint8_t> PatternBytes(size_t size);
