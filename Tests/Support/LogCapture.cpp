/*
 * While a capture lives, two callbacks installed in the log forward messages and printed text to
 * the capture that g_Capture points to. The constructor sets that pointer and then the callbacks,
 * and the destructor undoes both. One mutex guards the pointer and the appends.
 */
#include "Tests/Support/LogCapture.h"

#include <cstdarg>
#include <mutex>

#include "Runtime/Core/Log.h"

namespace
{
LogCapture* g_Capture = nullptr;
// Threads the code under test runs (a loader thread, say) print while the main thread does.
std::mutex g_CaptureMutex;

void CaptureListener(const std::string& message, const std::string& stack, int type)
{
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    if (g_Capture == nullptr)
        return;
    // The three lists grow together, so one index names the same message in each.
    g_Capture->entries.push_back({message, stack, type});
    g_Capture->messages.push_back(message);
    g_Capture->types.push_back(type);
}

int CapturePrint(int, const char* format, va_list args)
{
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    if (g_Capture != nullptr)
        g_Capture->printed += FormatToStringV(format, args);
    return 0;
}
}

LogCapture::LogCapture()
{
    {
        std::lock_guard<std::mutex> lock(g_CaptureMutex);
        g_Capture = this;
    }
    SetLogListener(&CaptureListener);
    SetPrintHook(&CapturePrint);
}

LogCapture::~LogCapture()
{
    // The callbacks go first; one already running on another thread then finds either the capture
    // or a null pointer under the lock.
    SetLogListener(nullptr);
    SetPrintHook(nullptr);
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    g_Capture = nullptr;
}

std::string LogCapture::Printed() const
{
    std::lock_guard<std::mutex> lock(g_CaptureMutex);
    return printed;
}

size_t LogCapture::Count(const std::string& message) const
{
    size_t count = 0;
    for (const std::string& m : messages)
        count += m == message ? 1 : 0;
    return count;
}
