#include "Platform/Shell/ScreenshotRequests.h"

namespace
{
struct PendingScreenshot
{
    bool pending = false;
    std::string path;
    int superSize = 0;
};
PendingScreenshot g_PendingScreenshot;
}

void RequestScreenshot(const std::string& path, int superSize)
{
    g_PendingScreenshot.pending = true;
    g_PendingScreenshot.path = path;
    g_PendingScreenshot.superSize = superSize;
}

bool IsScreenshotPending() { return g_PendingScreenshot.pending; }
std::string GetPendingScreenshotPath() { return g_PendingScreenshot.pending ? g_PendingScreenshot.path : std::string(); }
int GetPendingScreenshotSuperSize() { return g_PendingScreenshot.pending ? g_PendingScreenshot.superSize : 0; }
void ClearScreenshotRequest() { g_PendingScreenshot = PendingScreenshot(); }
