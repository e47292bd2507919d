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

// The screen-size and orientation bridges to the engine's screen manager.
// Prints "Requesting Resolution: %ux%u\n" and asks the screen manager for that resolution, full
// screen, at refresh rate -1.
void RequestMainRenderingResolution(unsigned width, unsigned height);
// The requested size where one was asked for (above 0), else the current screen size.
void GetRequestedRenderingSize(int* width, int* height);
// The main view's drawable size in pixels and its content orientation; answers the orientation the
// engine takes.
int UpdateScreenSizeAndOrientation(unsigned width, unsigned height, int orientation);
void GetCurrentScreenSize(int* width, int* height);
// Forgets the requests, reports and sizes (start-up of a new run).
void ResetScreenSizeRequests();

// The rebuilt main surface pair becomes the device's back buffer and render target, and its size the
// screen's current size.
void AfterSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// The start of a repaint's frame with the main display's engine pair: with OpenGL ES every display
// starts its frame; with Metal the Metal device starts its frame with the pair as back buffer and
// render target (its begin-frame takes each display's drawable).
void StartFrameRendering(RenderSurfaceBase* color, RenderSurfaceBase* depth);
// With Metal, commits the device's command buffer of the frame, when there is one.
void CommitMetalFrame();
// Waits for the GPU before the pair's buffers go. Cameras keep no render targets of displays yet.
void DetachSurfaceFromCameras(RenderSurfaceBase* color, RenderSurfaceBase* depth);

// The current quality level's anti-aliasing value clamped to 0..4; the default without quality
// settings.
int GetMSAASampleCount(int defaultValue);
// Shows an engine colour surface rendered below the screen's resolution on the system pair: the
// screen manager's lower-resolution blit texture is pointed at the surface's texture and given its
// size, and drawn over the whole pair, which becomes the render target.
void BlitToSystemBuffers(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth);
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
