#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
std::vector<std::string> g_Messages;
void Listen(const std::string& message, const std::string&, int) { g_Messages.push_back(message); }
} // namespace

LogCapture::LogCapture()
{
    g_Messages.clear();
    SetLogListener(&Listen);
}

LogCapture::~LogCapture() { SetLogListener(nullptr); }

const std::vector<std::string>& LogCapture::Messages() const { return g_Messages; }

bool LogCapture::Contains(const std::string& text) const
{
    for (const std::string& message : g_Messages)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}
