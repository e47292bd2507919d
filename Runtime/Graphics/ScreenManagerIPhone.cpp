/*
 * Holds one process-wide record of the view's size, the current size and orientation, and what
 * scripts requested, and answers the screen queries from it. Script requests fill the requested
 * fields, and UpdateScreenSize later merges them with the view's report into the current size and
 * orientation. SetCurrentScreenSize can then replace the current size and passes it on through the
 * sink. Requests and reports both go through FitRequestToOrientation, so a full requested size
 * follows the orientation whichever of them arrives first.
 */
#include "Runtime/Graphics/ScreenManagerIPhone.h"

#include <utility>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/PlatformQueries.h"
#include "Runtime/Core/Log.h"

namespace
{
// The state the shell's reports and the scripts' requests build up, for the whole process.
struct PhoneScreenState
{
    unsigned viewWidth = 0;
    unsigned viewHeight = 0;
    unsigned currentWidth = 0;
    unsigned currentHeight = 0;
    int requestedWidth = -1; // 0 or less: none
    int requestedHeight = -1;
    // 0 until a report names an orientation; 1 and 2 are portrait, 3 and 4 landscape.
    unsigned currentOrientation = 0;
    unsigned requestedOrientation = 0; // 1 to 4, or 5 for automatic rotation
};
PhoneScreenState g_PhoneScreen;
ScreenWindowRectSink g_PhoneScreenWindowRectSink = nullptr;

constexpr int kPhoneRefreshRate = 60;

// A requested size always takes the orientation's aspect.
void FitRequestToOrientation(unsigned orientation)
{
    PhoneScreenState& s = g_PhoneScreen;
    // With only one side requested there is no aspect to fit, and a swap would move that side to
    // the other axis.
    if (s.requestedWidth < 1 || s.requestedHeight < 1)
        return;
    const bool portrait = orientation == 1 || orientation == 2;
    const bool landscape = orientation == 3 || orientation == 4;
    // A 960x640 request under orientation 1 becomes 640x960. Square sizes, and orientations 0 and
    // 5, leave the request as it is.
    if ((portrait && s.requestedHeight < s.requestedWidth) || (landscape && s.requestedWidth < s.requestedHeight))
        std::swap(s.requestedWidth, s.requestedHeight);
}

unsigned OrientationForFit()
{
    // Automatic rotation (5) has no aspect of its own, so the orientation last reported stands in
    // for it.
    const PhoneScreenState& s = g_PhoneScreen;
    return s.requestedOrientation == kScreenOrientationAutoRotation ? s.currentOrientation : s.requestedOrientation;
}
} // namespace

ScreenManagerIPhone::~ScreenManagerIPhone() = default;

void ScreenManagerIPhone::RequestResolution(int width, int height, int fullscreen, int refreshRate)
{
    ScreenManager::RequestResolution(width, height, fullscreen, refreshRate);
    // Both sides must be stored before the fit, which reads and may swap them. The current size
    // stays as it was until the next UpdateScreenSize or SetCurrentScreenSize.
    g_PhoneScreen.requestedWidth = width;
    g_PhoneScreen.requestedHeight = height;
    FitRequestToOrientation(OrientationForFit());
}

// The phone screen's description calls this override ApplyResolution; it keeps the name the base screen
// manager, which declares the operation, gives it.
bool ScreenManagerIPhone::SetResolutionImmediate(int, int, bool, int) { return true; }

ScreenResolution ScreenManagerIPhone::GetCurrentResolution() const
{
    return ScreenResolution{int(g_PhoneScreen.currentWidth), int(g_PhoneScreen.currentHeight), kPhoneRefreshRate};
}

int ScreenManagerIPhone::GetSleepTimeout() const { return GetScreenSleepAllowed() ? 15 : -1; }

// The number itself is not kept: 30 and 15 both just allow sleep.
void ScreenManagerIPhone::SetSleepTimeout(int timeout) { SetScreenSleepAllowed(timeout != -1); }

int ScreenManagerIPhone::GetWidth() const { return int(g_PhoneScreen.currentWidth); }
int ScreenManagerIPhone::GetHeight() const { return int(g_PhoneScreen.currentHeight); }
float ScreenManagerIPhone::GetDPI() const { return ScreenDpiForDevice(); }

void ScreenManagerIPhone::RequestOrientation(int orientation)
{
    ScreenManager::RequestOrientation(orientation);
    // Only the request changes here. The current orientation waits for the shell's next report,
    // while GetShellOrientation already answers the new value.
    g_PhoneScreen.requestedOrientation = unsigned(orientation);
    FitRequestToOrientation(orientation == kScreenOrientationAutoRotation ? g_PhoneScreen.currentOrientation : unsigned(orientation));
}

int ScreenManagerIPhone::GetScreenOrientation() const { return int(g_PhoneScreen.currentOrientation); }

void ScreenManagerIPhone::SetScreenOrientation(int) { LogPrintf("DO NOT CALL ScreenManagerIPhone::SetScreenOrientation\n"); }

int UpdateScreenSize(unsigned viewWidth, unsigned viewHeight, int orientation)
{
    PhoneScreenState& s = g_PhoneScreen;
    s.viewWidth = viewWidth;
    s.viewHeight = viewHeight;
    s.currentOrientation = unsigned(orientation);
    // A report without an orientation still records the view's size and sets the current
    // orientation to 0, but leaves the requests and the current size alone.
    if (orientation == 0)
        return 0;
    // A view wider than tall is in a landscape orientation whatever the report says, and the other way.
    if ((orientation == 1 || orientation == 2) && viewHeight < viewWidth)
        s.currentOrientation = orientation == 1 ? 3 : 4;
    else if ((orientation == 3 || orientation == 4) && viewWidth < viewHeight)
        s.currentOrientation = orientation == 3 ? 2 : 1;
    // This needs the corrected orientation. A report of 1 with a 1024x768 view becomes 3, so a
    // 640x960 request turns into 960x640, which is then the current size.
    FitRequestToOrientation(s.currentOrientation);
    // A fixed request gives way to the orientation the screen is really in; automatic rotation has
    // to survive the report, or rotation would stop following the device.
    if (s.requestedOrientation != kScreenOrientationAutoRotation)
        s.requestedOrientation = s.currentOrientation;
    // Each side falls back to the view's size separately.
    s.currentWidth = s.requestedWidth > 0 ? unsigned(s.requestedWidth) : viewWidth;
    s.currentHeight = s.requestedHeight > 0 ? unsigned(s.requestedHeight) : viewHeight;
    return int(s.currentOrientation);
}

void SetCurrentScreenSize(unsigned width, unsigned height)
{
    // Stored before the sink runs, so a query made from inside the sink already sees the new size.
    g_PhoneScreen.currentWidth = width;
    g_PhoneScreen.currentHeight = height;
    if (g_PhoneScreenWindowRectSink != nullptr)
        g_PhoneScreenWindowRectSink(width, height);
}

// Installing a sink does not call it: a size set earlier is not sent again.
void SetScreenWindowRectSink(ScreenWindowRectSink sink) { g_PhoneScreenWindowRectSink = sink; }

ScreenWindowRectSink GetScreenWindowRectSink() { return g_PhoneScreenWindowRectSink; }

int GetShellOrientation() { return int(OrientationForFit()); }

bool IsAutoRotation() { return g_PhoneScreen.requestedOrientation == kScreenOrientationAutoRotation; }

void GetShellRenderingSize(int* width, int* height)
{
    const PhoneScreenState& s = g_PhoneScreen;
    *width = s.requestedWidth > 0 ? s.requestedWidth : int(s.currentWidth);
    *height = s.requestedHeight > 0 ? s.requestedHeight : int(s.currentHeight);
}

void GetShellCurrentScreenSize(int* width, int* height)
{
    *width = int(g_PhoneScreen.currentWidth);
    *height = int(g_PhoneScreen.currentHeight);
}

// The sink lives outside the record, so it stays installed across a reset.
void ResetShellScreenState() { g_PhoneScreen = PhoneScreenState(); }
