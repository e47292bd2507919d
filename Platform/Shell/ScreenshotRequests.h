#pragma once
#include <string>

// Screenshots that scripts ask for: a request is only recorded here; the display surface takes it when
// the frame has been rendered and before it is presented. Until the capture itself is built, a recorded
// request stays pending and is answered by these queries. Main thread.

// Records (or replaces) the request: the file's full path and the size factor (0 to 16).
void RequestScreenshot(const std::string& path, int superSize);
bool IsScreenshotPending();
// The pending request's path and factor; the empty path and 0 when none is pending.
std::string GetPendingScreenshotPath();
int GetPendingScreenshotSuperSize();
// Forgets the pending request.
void ClearScreenshotRequest();
