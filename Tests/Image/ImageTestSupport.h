/*
 * Captures log messages for tests through the process-wide log listener and print hook. The list
 * is static and emptied by each constructor, so instances must not overlap.
 */
#pragma once
#include <string>
#include <vector>

#include "Runtime/Core/Log.h"

// Collects the messages reported while it lives, without printing them.
class ImageReportedMessages
{
public:
    ImageReportedMessages()
    {
        Messages().clear();
        SetPrintHook([](int, const char*, va_list) { return 0; });
        SetLogListener(&Record, true);
    }
    ~ImageReportedMessages()
    {
        SetLogListener(nullptr);
        SetPrintHook(nullptr);
    }
    const std::vector<std::string>& Get() const { return Messages(); }

private:
    static void Record(const std::string& message, const std::string&, int) { Messages().push_back(message); }
    // Static because Record is registered as a plain function and has no instance to reach.
    static std::vector<std::string>& Messages()
    {
        static std::vector<std::string> messages;
        return messages;
    }
};
