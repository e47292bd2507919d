#pragma once
#include <cstdint>
#include <vector>

class RenderPluginDelegateProtocol;
struct RenderSurfaceBase;

// The engine-side functions the display surfaces and views call: the requested and current screen
// size, the orientation the engine asks for, the surfaces handed to the device, and the display list
// the engine sees. Main thread.

// The application controller's render delegate (null: none).
void SetShellRenderDelegate(RenderPluginDelegateProtocol* delegate);
RenderPluginDelegateProtocol* GetShellRenderDelegate();

// Prints "Requesting Resolution: %ux%u\n" and asks for that rendering size on the main screen.
void RequestMainRenderingResolution(unsigned width, unsigned height);
// The requested size where one was asked for (both sides above 0), else the current screen size.
void GetRequestedRenderingSize(int* width, int* height);
// The main view's drawable size in pixels and its content orientation; answers the orientation the
// engine takes.
int UpdateScreenSizeAndOrientation(unsigned width, unsigned height, int orientation);
void GetCurrentScreenSize(int* width, int* height);
// Forgets the requested size and the current size (start-up of a new run).
void ResetScreenSizeRequests();

// The rebuilt main surface pair becomes the device's back buffer and render target, and its size the
// screen's current size.
void AfterSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// Waits for the GPU before the pair's buffers go. Cameras keep no render targets of displays yet.
void DetachSurfaceFromCameras(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The orientation the engine asks for: 1 to 4, or 5 for automatic rotation. Until set, the player
// settings' default orientation (automatic rotation without settings).
int GetShellOrientation();
bool IsAutoRotation();
void SetShellOrientationRequest(int orientation); // 0 goes back to the player settings' default

// The MSAA sample count the quality settings ask for, clamped to 0..4 (the default without any).
int GetMSAASampleCount(int defaultValue);
void SetMSAASampleCountRequest(int samples); // -1: none requested
// Whether the colour space is linear.
bool IsLinearColorSpace();

// The screens the engine renders to, in screen order, as the engine's display list holds them; the
// displays-changed event tells scripts on the next frame.
const std::vector<int>& GetEngineDisplayList();
void SetEngineDisplayList(const std::vector<int>& screens);

// The present step's screenshot: whether a capture is pending, and the capture itself from the frame
// just rendered (the caller binds the framebuffer to read).
bool IsScreenshotRequested();
void CaptureRequestedScreenshot();
// Until cameras exist, screenshots cover the main screen's current size; installed when graphics start,
// unless something already answers the window rectangle.
void InstallScreenshotWindowRect();
