#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

#include <mutex>

namespace
{
std::mutex g_MessagesLock;
std::vector<std::string> g_Messages;
void Listen(const std::string& message, const std::string&, int)
{
    std::lock_guard<std::mutex> lock(g_MessagesLock);
    g_Messages.push_back(message);
}
} // namespace

// A render thread reports too; its messages are read after the test has waited for it.
LogCapture::LogCapture()
{
    g_Messages.clear();
    SetLogListener(&Listen, true);
}

LogCapture::~LogCapture() { SetLogListener(nullptr); }

const std::vector<std::string>& LogCapture::Messages() const { return g_Messages; }

bool LogCapture::Contains(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(g_MessagesLock);
    for (const std::string& message : g_Messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}
