/*
 * Carries calls from the display and view code to the engine's screen manager, graphics device,
 * script side and screenshot code. Size and screenshot calls are plain forwards, while the surface
 * and frame functions first ask which rendering API is selected and then take the Metal or the
 * OpenGL ES route. A rebuilt surface pair goes in through AfterSurfaceRecreated before frames are
 * started on it, and a Metal frame that was started is ended by CommitMetalFrame. The file itself
 * keeps only the render delegate pointer and the native display list.
 */
#include "Classes/Quarn/ShellRenderingGlue.h"

#include <algorithm>

#include "Classes/Quarn/DisplayManager.h"

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/Metal/MetalShellSurfaces.h"
#include "Runtime/GfxDevice/Metal/MetalState.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
// Held as a plain pointer and not owned: whoever sets it must clear it before the delegate goes
// away.
RenderPluginDelegateProtocol* g_ShellRenderDelegate = nullptr;
std::vector<int> g_EngineDisplayList;

bool ShellScreenshotWindowRect(Rectf* rect)
{
    // The screen's current size, as the screen manager has it from the main view and its surface.
    int width = 0, height = 0;
    // Read again at each call, so a screenshot after a resize covers the new size.
    GetShellCurrentScreenSize(&width, &height);
    *rect = Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
    return true;
}
} // namespace

void SetShellRenderDelegate(RenderPluginDelegateProtocol* delegate) { g_ShellRenderDelegate = delegate; }
RenderPluginDelegateProtocol* GetShellRenderDelegate() { return g_ShellRenderDelegate; }

void RequestMainRenderingResolution(unsigned width, unsigned height)
{
    LogPrintf("Requesting Resolution: %ux%u\n", width, height);
    GetScreenManager().RequestResolution(static_cast<int>(width), static_cast<int>(height), 1, -1);
}

void GetRequestedRenderingSize(int* width, int* height) { GetShellRenderingSize(width, height); }

int UpdateScreenSizeAndOrientation(unsigned width, unsigned height, int orientation)
{
    return UpdateScreenSize(width, height, orientation);
}

void GetCurrentScreenSize(int* width, int* height) { GetShellCurrentScreenSize(width, height); }

void ResetScreenSizeRequests() { ResetShellScreenState(); }

// The Metal casts are unchecked, so the surfaces must have been made for the API that is selected
// now. With Metal, a missing surface leaves the back buffer as it was, while OpenGL ES is handed
// the pair even when parts of it are null.
void AfterSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    const bool metal = QuarnSelectedRenderingAPI() == kShellRenderingApiMetal;
    if (metal && color != nullptr && depth != nullptr)
        MetalSetBackBufferSurfaces(*static_cast<RenderSurfaceMetal*>(color), *static_cast<RenderSurfaceMetal*>(depth));
    else if (!metal)
        SetEngineBackBuffer(color, depth);
    // Comes after the back buffer is replaced and before the render target is set. Without a
    // colour surface there is no size to report, so the current size stays.
    if (color != nullptr)
        SetCurrentScreenSize(static_cast<unsigned>(color->width), static_cast<unsigned>(color->height));
    if (metal)
        SetEngineRenderTargetMetal(color, depth);
    else
        SetEngineRenderTarget(color, depth);
}

void StartFrameRendering(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    if (QuarnSelectedRenderingAPI() != kShellRenderingApiMetal)
    {
        StartFrameOnAllDisplays();
        // With OpenGL ES the pair is not used here, since the displays start their own frames.
        return;
    }
    // The device starts its frame on the pair; its begin-frame then takes every display's drawable.
    if (color != nullptr && depth != nullptr)
        MetalStartFrame(*static_cast<RenderSurfaceMetal*>(color), *static_cast<RenderSurfaceMetal*>(depth));
}

void CommitMetalFrame()
{
    if (QuarnSelectedRenderingAPI() != kShellRenderingApiMetal)
        return;
    // The shared pointer keeps the buffer alive through the commit. A null one means no frame is
    // waiting, and the call does nothing.
    if (std::shared_ptr<MetalCommandBuffer> buffer = MetalTakeFrameCommandBuffer())
        buffer->commit();
}

// The pair is ignored: the whole device is drained, so work on any other surface is waited for
// too. Without a device there is nothing to wait for.
void DetachSurfaceFromCameras(RenderSurfaceBase*, RenderSurfaceBase*)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DrainGpuWork();
}

int GetMSAASampleCount(int defaultValue)
{
    const QualitySettings* quality = GetQualitySettings();
    // A setting of 8 gives 4 and a negative one gives 0. The default is passed back as it came,
    // without the clamp.
    return quality != nullptr ? std::clamp(quality->GetCurrent().antiAliasing, 0, 4) : defaultValue;
}

void BlitToSystemBuffers(RenderSurfaceBase* engineColor, RenderSurfaceBase* systemColor, RenderSurfaceBase* systemDepth)
{
    if (engineColor == nullptr || systemColor == nullptr)
        return;
    const bool metal = QuarnSelectedRenderingAPI() == kShellRenderingApiMetal;
    // One blit texture is used for every call, so it has to be pointed at this surface and given
    // its size before the draw below.
    LowerResBlitTexture* texture = GetScreenManager().GetLowerResBlitTexture();
    const TextureID blitTexture = texture->GetTextureID();
    if (metal)
        PointTextureAtSurfaceMetal(blitTexture, engineColor);
    else
        PointTextureAtSurfaceGLES(blitTexture, engineColor);
    const float width = static_cast<float>(engineColor->width);
    const float height = static_cast<float>(engineColor->height);
    texture->SetSize(engineColor->width, engineColor->height);
    // Metal's texture rows run top first.
    texture->SetTexelSize(1.0f / width, (metal ? -1.0f : 1.0f) / height);
    if (metal)
        BlitTextureToSystemBuffersMetal(blitTexture, systemColor, systemDepth);
    else
        BlitTextureToSystemBuffersGLES(blitTexture, systemColor, systemDepth);
}

bool IsLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    // Without player settings the answer is false.
    return settings != nullptr && settings->GetDesiredColorSpace() == 1;
}

const std::vector<int>& GetEngineDisplayList() { return g_EngineDisplayList; }

void SetEngineDisplayList(const std::vector<int>& screens)
{
    // The native list changes first, so a reader of GetEngineDisplayList sees the new screens
    // while the script call and the event run.
    g_EngineDisplayList = screens;
    // The script side's display list gets the screens as its display handles. Without the script
    // class (no script runtime yet, or a script API without displays) only the native list changes.
    ScriptingInvocation recreate("QuarnEngine.dll", "QuarnEngine", "Display", "RecreateDisplayList");
    if (recreate.method != nullptr)
    {
        // Each screen number is widened to a 64-bit handle in the same order: screens 0 and 2
        // become handles 0 and 2.
        scripting::Ref<scripting::Array<int64_t>> handles = scripting::Array<int64_t>::New(static_cast<int32_t>(screens.size()));
        for (size_t i = 0; i < screens.size(); ++i)
            (*handles)[static_cast<int32_t>(i)] = screens[i];
        recreate.Arguments().PushArray(handles.Get());
        recreate.Invoke();
    }
    // Raised on each call, even if the list is unchanged or the script method was not found.
    SetDisplaysChangedEvent();
}

bool IsScreenshotRequested() { return IsScreenshotPending(); }
void CaptureRequestedScreenshot() { CaptureScreenshotNow(); }

void InstallScreenshotWindowRect()
{
    // This is a copy of the whole hook set. Only the window rectangle is filled in before it is
    // written back, so the other hooks survive. A second call finds the rectangle hook set and
    // leaves.
    ScreenshotCameraHooks hooks = GetScreenshotCameraHooks();
    if (hooks.getWindowRect != nullptr)
        return;
    hooks.getWindowRect = &ShellScreenshotWindowRect;
    SetScreenshotCameraHooks(hooks);
}
