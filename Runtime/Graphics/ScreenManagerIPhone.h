#pragma once
#include "Runtime/Graphics/ScreenManager.h"

// The phone's screen manager. It changes nothing on the screen itself: it keeps what the shell's main
// view reports (its drawable size and interface orientation) consistent with the resolution and
// orientation scripts asked for, and answers the engine's queries from that. Its numbers are
// process-wide, so that the shell can report before the engine has made the manager. Main thread.
class ScreenManagerIPhone : public ScreenManager
{
public:
    ScreenManagerIPhone() = default;
    ~ScreenManagerIPhone() override;

    // The base keeps the request for the next apply; the requested size also follows the orientation.
    void RequestResolution(int width, int height, int fullscreen, int refreshRate) override;
    bool SetResolutionImmediate(int width, int height, bool fullscreen, int refreshRate) override;
    ScreenResolution GetCurrentResolution() const override;
    // 15 while the screen may sleep, -1 while it is kept awake.
    int GetSleepTimeout() const override;
    // -1 keeps the screen awake; any other value lets it sleep.
    void SetSleepTimeout(int timeout) override;
    int GetWidth() const override;
    int GetHeight() const override;
    float GetDPI() const override;
    void RequestOrientation(int orientation) override;
    int GetScreenOrientation() const override;
    // The shell's report decides the orientation: this only says so on the console.
    void SetScreenOrientation(int orientation) override;
};

// The shell's side.
// The main view's drawable size and interface orientation after a layout or rotation; answers the
// orientation the screen is in (0 while the report has none).
int UpdateScreenSize(unsigned viewWidth, unsigned viewHeight, int orientation);
// The size of the main display's rebuilt surface; the cameras' window becomes (0, 0, width, height)
// at once, through the sink below when one is installed.
void SetCurrentScreenSize(unsigned width, unsigned height);
// Where that size goes on: the camera area installs the setter of its registry's window rectangle
// (it stands above this one); null while there are no cameras.
using ScreenWindowRectSink = void (*)(unsigned width, unsigned height);
void SetScreenWindowRectSink(ScreenWindowRectSink sink);
ScreenWindowRectSink GetScreenWindowRectSink();
// The orientation the shell shows: the requested one, or the current one under automatic rotation.
int GetShellOrientation();
bool IsAutoRotation();
// The size the main view renders at: the requested size where positive, else the current one.
void GetShellRenderingSize(int* width, int* height);
// The screen size the engine sees.
void GetShellCurrentScreenSize(int* width, int* height);
// Back to the state before the first report and request (a new run of the shell).
void ResetShellScreenState();
