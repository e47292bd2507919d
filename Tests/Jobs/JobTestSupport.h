/*
 * Redirects log output into one process-wide list for the length of a scope, so that a test can
 * count or search the errors it provoked. The constructor empties that list, so two overlapping
 * instances would disturb each other.
 */
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Collects the messages reported while it lives, from any thread, without printing them.
class ReportedErrors
{
public:
    ReportedErrors()
    {
        Messages().clear();
        SetPrintHook([](int, const char*, va_list) { return 0; });
        SetLogListener(&Record, true);
    }
    ~ReportedErrors()
    {
        SetLogListener(nullptr);
        SetPrintHook(nullptr);
    }
    std::vector<std::string> Take()
    {
        std::lock_guard<std::mutex> lock(Lock());
        std::vector<std::string> taken;
        // Swapping empties the shared list, so a second call returns just what was reported since
        // the first.
        taken.swap(Messages());
        return taken;
    }

private:
    static void Record(const std::string& message, const std::string&, int)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Messages().push_back(message);
    }
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};
