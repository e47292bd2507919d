#include "Classes/Quarn/ShellRenderingGlue.h"

#include <algorithm>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/Shell/DeferredShellEvents.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Scripting/ScriptingInvocation.h"

namespace
{
RenderPluginDelegateProtocol* g_ShellRenderDelegate = nullptr;
int g_RequestedWidth = 0;
int g_RequestedHeight = 0;
int g_CurrentWidth = 0;
int g_CurrentHeight = 0;
int g_OrientationRequest = 0;
int g_MSAARequest = -1;
std::vector<int> g_EngineDisplayList;

bool ShellScreenshotWindowRect(Rectf* rect)
{
    *rect = Rectf(0.0f, 0.0f, static_cast<float>(g_CurrentWidth), static_cast<float>(g_CurrentHeight));
    return true;
}
} // namespace

void SetShellRenderDelegate(RenderPluginDelegateProtocol* delegate) { g_ShellRenderDelegate = delegate; }
RenderPluginDelegateProtocol* GetShellRenderDelegate() { return g_ShellRenderDelegate; }

void RequestMainRenderingResolution(unsigned width, unsigned height)
{
    LogPrintf("Requesting Resolution: %ux%u\n", width, height);
    g_RequestedWidth = static_cast<int>(width);
    g_RequestedHeight = static_cast<int>(height);
}

void GetRequestedRenderingSize(int* width, int* height)
{
    const bool requested = g_RequestedWidth > 0 && g_RequestedHeight > 0;
    *width = requested ? g_RequestedWidth : g_CurrentWidth;
    *height = requested ? g_RequestedHeight : g_CurrentHeight;
}

int UpdateScreenSizeAndOrientation(unsigned width, unsigned height, int orientation)
{
    g_CurrentWidth = static_cast<int>(width);
    g_CurrentHeight = static_cast<int>(height);
    return orientation;
}

void GetCurrentScreenSize(int* width, int* height)
{
    *width = g_CurrentWidth;
    *height = g_CurrentHeight;
}

void ResetScreenSizeRequests()
{
    g_RequestedWidth = g_RequestedHeight = 0;
    g_CurrentWidth = g_CurrentHeight = 0;
}

void AfterSurfaceRecreated(RenderSurfaceBase* color, RenderSurfaceBase* depth)
{
    SetEngineBackBuffer(color, depth);
    if (color != nullptr)
    {
        g_CurrentWidth = color->width;
        g_CurrentHeight = color->height;
    }
    SetEngineRenderTarget(color, depth);
}

void DetachSurfaceFromCameras(RenderSurfaceBase*, RenderSurfaceBase*)
{
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DrainGpuWork();
}

int GetShellOrientation()
{
    if (g_OrientationRequest != 0)
        return g_OrientationRequest;
    const PlayerSettings* settings = GetPlayerSettings();
    const int stored = settings != nullptr ? settings->defaultScreenOrientation : 4;
    return std::clamp(stored, 0, 4) + 1;
}

bool IsAutoRotation() { return GetShellOrientation() == 5; }

void SetShellOrientationRequest(int orientation) { g_OrientationRequest = std::clamp(orientation, 0, 5); }

int GetMSAASampleCount(int defaultValue) { return std::clamp(g_MSAARequest >= 0 ? g_MSAARequest : defaultValue, 0, 4); }

void SetMSAASampleCountRequest(int samples) { g_MSAARequest = samples; }

bool IsLinearColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr && settings->GetDesiredColorSpace() == 1;
}

const std::vector<int>& GetEngineDisplayList() { return g_EngineDisplayList; }

void SetEngineDisplayList(const std::vector<int>& screens)
{
    g_EngineDisplayList = screens;
    // The script side's display list gets the screens as its display handles. Without the script
    // class (no script runtime yet, or a script API without displays) only the native list changes.
    ScriptingInvocation recreate("QuarnEngine.dll", "QuarnEngine", "Display", "RecreateDisplayList");
    if (recreate.method != nullptr)
    {
        scripting::Ref<scripting::Array<int64_t>> handles = scripting::Array<int64_t>::New(static_cast<int32_t>(screens.size()));
        for (size_t i = 0; i < screens.size(); ++i)
            (*handles)[static_cast<int32_t>(i)] = screens[i];
        recreate.Arguments().PushArray(handles.Get());
        recreate.Invoke();
    }
    SetDisplaysChangedEvent();
}

bool IsScreenshotRequested() { return IsScreenshotPending(); }
void CaptureRequestedScreenshot() { CaptureScreenshotNow(); }

void InstallScreenshotWindowRect()
{
    ScreenshotCameraHooks hooks = GetScreenshotCameraHooks();
    if (hooks.getWindowRect != nullptr)
        return;
    hooks.getWindowRect = &ShellScreenshotWindowRect;
    SetScreenshotCameraHooks(hooks);
}
