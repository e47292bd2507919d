#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Collects the log messages raised on the main thread while it lives.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Messages() const;
    bool Contains(const std::string& text) const;
};
