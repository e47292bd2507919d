/*
 * Connects the cameras to the player loop, screenshots, temporary textures, back-buffer viewports,
 * mesh drawing and grab passes through function pointers, so those systems need not know the
 * Camera class. Most hooks look up the camera registry or render scene at call time and do
 * nothing, or return false, when it is absent. InstallCameraHooks sets the table up, and
 * RemoveCameraHooks takes out the entries that are still its own. The two render steps are what
 * the player loop calls to draw offscreen and onscreen cameras.
 */
#include "Runtime/Camera/CameraHooks.h"

#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/Helpers/GraphicsHelper.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/GraphicsSettings.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/RuntimeShader.h"

namespace
{
// The hooks pass instance IDs instead of pointers, so a camera destroyed between two calls
// resolves to null. An ID that belongs to another kind of object also gives null, through the
// cast.
Camera* CameraHooksResolve(int32_t id) { return id != 0 ? dynamic_cast<Camera*>(InstanceIDMapFind(id)) : nullptr; }

// The shell reports its size to the screen manager; the registry's window follows it before a walk.
void CameraHooksSyncWindowRect(CameraRegistry& registry)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    // Until the screen has a positive size, the registry keeps the window it has.
    if (screen == nullptr || screen->GetWidth() <= 0 || screen->GetHeight() <= 0)
        return;
    const Rectf window(0.0f, 0.0f, static_cast<float>(screen->GetWidth()), static_cast<float>(screen->GetHeight()));
    // Set only on a real change, so an unchanged window costs a comparison per walk and no update.
    if (window != registry.GetWindowRect())
        registry.SetWindowRect(window);
}

// The size the shell gives the screen after the main display's surface was rebuilt.
void CameraHooksScreenWindowRect(unsigned width, unsigned height)
{
    // Sets the rect without the comparison used above, since the surface behind it is new even if
    // the size is the same.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        registry->SetWindowRect(Rectf(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)));
}

// Answers the pool when a temporary is requested with a side of -1, as the depth textures do.
// Without a current camera it returns false and leaves both outputs untouched.
bool CameraHooksCurrentPixelSize(int& width, int& height)
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    const RectInt rect = camera->GetRoundedPixelRect();
    width = rect.width;
    height = rect.height;
    return true;
}

// A switch to the back buffer during a camera's render keeps drawing inside that camera's pixels;
// outside one it takes the whole window.
bool CameraHooksBackBufferViewport(GfxDevice& device, RectInt& viewport)
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry == nullptr)
        return false;
    const Camera* camera = registry->GetCurrentCamera();
    // A current camera alone is not enough: it must be in the middle of rendering, or the whole
    // window is used.
    if (camera != nullptr && camera->IsRendering())
    {
        const int32_t* pixels = registry->GetCurrentCameraPixelRect();
        viewport = RectInt{pixels[0], pixels[1], pixels[2], pixels[3]};
    }
    else
        viewport = RoundRectToPixels(registry->GetWindowRect());
    // Applied to both rects, so the caller gets a viewport in the render target's own vertical
    // orientation.
    FlipRectToRenderTarget(device, viewport);
    return true;
}

bool CameraHooksCurrentView(Matrix4x4f& worldToCamera)
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    const Camera* camera = registry != nullptr ? registry->GetCurrentCamera() : nullptr;
    if (camera == nullptr)
        return false;
    worldToCamera = camera->GetWorldToCameraMatrix();
    return true;
}

// Reads of the back buffer start at the render area's origin.
bool CameraHooksRenderAreaOrigin(int& x, int& y)
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry == nullptr)
        return false;
    // Uses the registry's stored rect without asking for a current camera, unlike the size and
    // view hooks above.
    const int32_t* rect = registry->GetCurrentCameraPixelRect();
    x = rect[0];
    y = rect[1];
    return true;
}

bool CameraHooksWindowRect(Rectf* rect)
{
    const CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry == nullptr)
        return false;
    *rect = registry->GetWindowRect();
    return true;
}

void CameraHooksGetCameras(std::vector<int32_t>* cameras)
{
    // Cleared before the registry test, so the caller gets an empty list, not a stale one, when
    // there is no registry. Onscreen cameras come first, then offscreen ones.
    cameras->clear();
    if (const CameraRegistry* registry = GetCameraRegistryPtr())
    {
        cameras->insert(cameras->end(), registry->GetOnscreenCameras().begin(), registry->GetOnscreenCameras().end());
        cameras->insert(cameras->end(), registry->GetOffscreenCameras().begin(), registry->GetOffscreenCameras().end());
    }
}

bool CameraHooksGetViewportRect(int32_t id, Rectf* rect)
{
    const Camera* camera = CameraHooksResolve(id);
    if (camera == nullptr)
        return false;
    *rect = camera->GetNormalizedViewportRect();
    return true;
}

void CameraHooksSetViewportRect(int32_t id, const Rectf& rect)
{
    if (Camera* camera = CameraHooksResolve(id))
        camera->SetNormalizedViewportRect(rect);
}

void CameraHooksResetProjection(int32_t id)
{
    if (Camera* camera = CameraHooksResolve(id))
        camera->ResetProjectionMatrix();
}

bool CameraHooksGetPixelRect(int32_t id, Rectf* rect)
{
    const Camera* camera = CameraHooksResolve(id);
    if (camera == nullptr)
        return false;
    *rect = camera->ComputePixelRect(true);
    return true;
}

bool CameraHooksGetProjection(int32_t id, Matrix4x4f* projection, bool* orthographic)
{
    // Both outputs are written or neither is, so on false the caller must not use them.
    const Camera* camera = CameraHooksResolve(id);
    if (camera == nullptr)
        return false;
    *projection = camera->GetProjectionMatrix();
    *orthographic = camera->GetOrthographic();
    return true;
}

void CameraHooksSetProjection(int32_t id, const Matrix4x4f& projection)
{
    // Replaces the camera's projection until CameraHooksResetProjection is called for the same ID,
    // so a temporary override has to be paired with a reset.
    if (Camera* camera = CameraHooksResolve(id))
        camera->SetProjectionMatrix(projection);
}

void CameraHooksClearIntermediateRenderers()
{
    if (RenderScene* scene = GetRenderScene())
        scene->ClearIntermediateRenderers();
}

void CameraHooksEndFrameVisibility()
{
    if (RenderScene* scene = GetRenderScene())
        scene->EndFrameVisibility();
}

void CameraHooksLoadAlwaysIncludedShaders()
{
    if (GraphicsSettings* settings = GetGraphicsSettings())
        LoadAlwaysIncludedShaders(*settings);
}

void CameraHooksWarmUp()
{
    // Runs from the gfxInitialized event, because warming up shaders needs a working graphics
    // device.
    if (GraphicsSettings* settings = GetGraphicsSettings())
        WarmUpPreloadedShaders(*settings);
}
} // namespace

void CameraRenderOffscreenStep()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry == nullptr)
        return;
    // The order matters: the window rect comes first because camera pixel rects derive from it,
    // then renderers are updated so that culling sees this frame's state, and the cameras are
    // drawn last.
    CameraHooksSyncWindowRect(*registry);
    UpdateAllRenderers();
    registry->RenderOffscreenCameras();
}

void CameraRenderOnscreenStep()
{
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry == nullptr)
        return;
    CameraHooksSyncWindowRect(*registry);
    // Repeated here although the offscreen step does the same, since either step can be called on
    // its own and objects may change between the two.
    UpdateAllRenderers();
    registry->RenderOnscreenCameras();
}

void InstallCameraHooks()
{
    PlayerLoopHooks& loop = GetPlayerLoopHooks();
    loop.renderOffscreenCameras = &CameraRenderOffscreenStep;
    loop.renderOnscreenCameras = &CameraRenderOnscreenStep;
    loop.clearIntermediateRenderers = &CameraHooksClearIntermediateRenderers;
    loop.renderSceneEndFrameVisibility = &CameraHooksEndFrameVisibility;
    loop.loadAlwaysIncludedShaders = &CameraHooksLoadAlwaysIncludedShaders;

    // Filled as a local and handed over in one call, so the screenshot code never sees a
    // half-filled table.
    ScreenshotCameraHooks screenshot;
    screenshot.getWindowRect = &CameraHooksWindowRect;
    screenshot.getCameras = &CameraHooksGetCameras;
    screenshot.getViewportRect = &CameraHooksGetViewportRect;
    screenshot.setViewportRect = &CameraHooksSetViewportRect;
    screenshot.resetProjection = &CameraHooksResetProjection;
    screenshot.getPixelRect = &CameraHooksGetPixelRect;
    screenshot.getProjection = &CameraHooksGetProjection;
    screenshot.setProjection = &CameraHooksSetProjection;
    SetScreenshotCameraHooks(screenshot);
    SetTemporaryTextureCameraSize(&CameraHooksCurrentPixelSize);
    SetScreenWindowRectSink(&CameraHooksScreenWindowRect);
    SetRenderTargetBackBufferViewport(&CameraHooksBackBufferViewport);
    SetMeshDrawingCameraView(&CameraHooksCurrentView);
    SetBackBufferReadOrigin(&CameraHooksRenderAreaOrigin);
    // The backend is an object with static storage, so this pointer stays valid until program
    // exit.
    SetGrabPassBackend(&GetCameraGrabPassBackend());

    // Unregistering first keeps a repeated install from leaving the callback registered twice; the
    // other event registrations below follow the same pattern.
    GetEngineHookTable()->gfxInitialized.Unregister(&CameraHooksWarmUp);
    GetEngineHookTable()->gfxInitialized.Register(&CameraHooksWarmUp);
    // On Metal a clear inside a render pass is drawn with the clear shader.
    GetEngineHookTable()->gfxInitialized.Unregister(&InstallMetalQuadClear);
    GetEngineHookTable()->gfxInitialized.Register(&InstallMetalQuadClear);
    // The sky cube's vertex table is filled once here at start-up; its vertex buffers go while the
    // device that made them still exists.
    InitSkyboxCubeVertices();
    GetEngineHookTable()->playerShutdown.Unregister(&ReleaseSkyboxBuffers);
    GetEngineHookTable()->playerShutdown.Register(&ReleaseSkyboxBuffers);

    // Hands out a pointer into the registry, so the registry must exist before this runs for the
    // list to be set, and RemoveCameraHooks must run before the registry goes away.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        ScriptBehaviour::SetRenderObjectList(&registry->GetRenderObjectList());
}

void RemoveCameraHooks()
{
    PlayerLoopHooks& loop = GetPlayerLoopHooks();
    // Each slot is cleared only if it still holds the function installed here, so a hook that
    // someone else has put in its place survives.
    if (loop.renderOffscreenCameras == &CameraRenderOffscreenStep)
        loop.renderOffscreenCameras = nullptr;
    if (loop.renderOnscreenCameras == &CameraRenderOnscreenStep)
        loop.renderOnscreenCameras = nullptr;
    if (loop.clearIntermediateRenderers == &CameraHooksClearIntermediateRenderers)
        loop.clearIntermediateRenderers = nullptr;
    if (loop.renderSceneEndFrameVisibility == &CameraHooksEndFrameVisibility)
        loop.renderSceneEndFrameVisibility = nullptr;
    if (loop.loadAlwaysIncludedShaders == &CameraHooksLoadAlwaysIncludedShaders)
        loop.loadAlwaysIncludedShaders = nullptr;
    // The table was installed as a whole, so one entry is enough to tell whose it is; a
    // default-built table then replaces it.
    if (GetScreenshotCameraHooks().getCameras == &CameraHooksGetCameras)
        SetScreenshotCameraHooks(ScreenshotCameraHooks());
    if (GetTemporaryTextureCameraSize() == &CameraHooksCurrentPixelSize)
        SetTemporaryTextureCameraSize(nullptr);
    if (GetScreenWindowRectSink() == &CameraHooksScreenWindowRect)
        SetScreenWindowRectSink(nullptr);
    if (GetRenderTargetBackBufferViewport() == &CameraHooksBackBufferViewport)
        SetRenderTargetBackBufferViewport(nullptr);
    if (GetMeshDrawingCameraView() == &CameraHooksCurrentView)
        SetMeshDrawingCameraView(nullptr);
    if (GetBackBufferReadOrigin() == &CameraHooksRenderAreaOrigin)
        SetBackBufferReadOrigin(nullptr);
    if (GetGrabPassBackend() == &GetCameraGrabPassBackend())
    {
        // Grab textures still held go back to the pool while the backend can still return them.
        ReleaseGrabTextures();
        SetGrabPassBackend(nullptr);
    }
    // No ownership test is needed for the events, since unregistering names the exact callback and
    // leaves other listeners in place.
    GetEngineHookTable()->gfxInitialized.Unregister(&CameraHooksWarmUp);
    GetEngineHookTable()->gfxInitialized.Unregister(&InstallMetalQuadClear);
    RemoveMetalQuadClear();
    GetEngineHookTable()->playerShutdown.Unregister(&ReleaseSkyboxBuffers);
    // The list is recognised by comparing addresses with the registry's own. This must therefore
    // run while the registry still exists; with no registry the pointer is left as it is.
    CameraRegistry* registry = GetCameraRegistryPtr();
    if (registry != nullptr && ScriptBehaviour::GetRenderObjectList() == &registry->GetRenderObjectList())
        ScriptBehaviour::SetRenderObjectList(nullptr);
}
