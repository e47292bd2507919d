#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Collects the log messages raised while it lives, on any thread.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    const std::vector<std::string>& Messages() const;
    bool Contains(const std::string& text) const;
};
