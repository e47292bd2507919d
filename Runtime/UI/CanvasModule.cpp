// The canvas class's start-up and clean-up: the canvas manager, the canvas's engine messages, the frame
// hooks that lay out, submit and draw the canvases, the default UI materials, and the UI module entry.
#include <string>
#include <vector>

#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/ScreenRects.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Runtime/UI/Canvas.h"
#include "Runtime/UI/CanvasManager.h"

QUARN_IMPLEMENT_MODULE(UI, nullptr, nullptr);

namespace UI
{
namespace
{
// Owned here, created in Canvas::InitializeClass and deleted in Canvas::CleanupClass. The passes
// below do nothing while it is null.
CanvasManager* g_CanvasManager = nullptr;
// Instance IDs instead of pointers, so a default material that has been destroyed is noticed and
// made anew; 0 stands for none.
int32_t g_DefaultCanvasMaterialID = 0;
int32_t g_DefaultCanvasTextMaterialID = 0;

// The depth comparison the UI shaders read: 4 (less or equal) for canvases drawn by cameras, 8 (always)
// for overlay canvases drawn over everything.
constexpr float kCanvasZTestCameras = 4.0f;
constexpr float kCanvasZTestOverlay = 8.0f;
constexpr uint32_t kCanvasMaterialHideFlags = 61;

// Relies on the handler being registered with an int parameter, which carries the kind of change.
void CanvasModuleMessageTransformChanged(Object* receiver, int32_t, MessagePayload& data)
{
    static_cast<Canvas*>(receiver)->OnTransformChanged(data.intValue);
}

void CanvasModuleMessageHierarchyChanged(Object* receiver, int32_t, MessagePayload&)
{
    static_cast<Canvas*>(receiver)->OnCanvasHierarchyChanged();
}

// The value goes into the global sheet and stays there until the next call, so each pass that
// draws or submits canvases sets it first. The property ID is looked up once and then kept.
void CanvasModuleSetZTestMode(float value)
{
    static int32_t propertyID = -1;
    if (propertyID < 0)
        propertyID = PropertyIDForName("quarn_GUIZTestMode");
    if (GlobalShaderState* state = GetGlobalShaderStatePtr())
        state->globalSheet.SetFloat(propertyID, value);
}

// The root list's canvases are visited by index: a canvas's update may send messages, but never adds
// to or removes from the root list while the pass walks it.
template<class Visit>
void CanvasModuleForEachRoot(Visit visit)
{
    if (g_CanvasManager == nullptr)
        return;
    const std::vector<Canvas*>& roots = g_CanvasManager->GetRootCanvases();
    for (size_t i = 0; i < roots.size(); ++i)
        visit(*roots[i]);
}

// Visits the canvases of the root list only; nested canvases that do not override sorting are not
// in it.
void CanvasModulePrepare()
{
    CanvasModuleForEachRoot([](Canvas& canvas) { canvas.Refit(false); });
}

void CanvasModuleCameraSpaceUpdate()
{
    CanvasModuleForEachRoot([](Canvas& canvas) {
        if (canvas.GetRenderMode() != kCanvasScreenSpaceCamera)
            return;
        // The result is a set of transform change bits, 0 when the canvas stayed where it was.
        // Passing on just real changes spares the hierarchy a notification every frame.
        const uint8_t changes = canvas.PlaceBeforeCamera();
        if (changes == 0)
            return;
        if (GameObject* gameObject = canvas.GetGameObjectPtr())
            if (Transform* transform = QueryTransform(*gameObject))
                transform->NotifyTransformChanged(changes);
    });
}

void CanvasModuleWillRender()
{
    // Without the script side's canvas class there is no will-render event to raise.
    ScriptingInvocationNoArgs invocation("QuarnEngine.dll", "QuarnEngine", "Canvas", "SendWillRenderCanvases");
    if (invocation.method == nullptr)
        return;
    invocation.Invoke();
}

void CanvasModuleWorldSpaceBatch()
{
    CanvasModuleSetZTestMode(kCanvasZTestCameras);
    // One counter runs through the whole pass, so the batches of a later root canvas get higher
    // numbers than those of an earlier one. It has 16 bits and starts over at 0 after 65535.
    uint16_t sequence = 0;
    CanvasModuleForEachRoot([&sequence](Canvas& canvas) {
        // With no camera given, SubmitBatches skips its check for an active camera and ties the
        // renderers to none.
        if (canvas.GetRenderMode() == kCanvasWorldSpace)
            canvas.SubmitBatches(nullptr, sequence);
    });
}

// Counts from 0 again, apart from the world-space pass, and hands each canvas's own camera on to
// its renderers and its nested canvases.
void CanvasModuleCameraSpaceBatch()
{
    CanvasModuleSetZTestMode(kCanvasZTestCameras);
    uint16_t sequence = 0;
    CanvasModuleForEachRoot([&sequence](Canvas& canvas) {
        if (canvas.GetRenderMode() == kCanvasScreenSpaceCamera)
            canvas.SubmitBatches(canvas.GetCamera(), sequence);
    });
}

void CanvasModuleRenderOverlay()
{
    if (g_CanvasManager == nullptr)
        return;
    // Cameras may have left a viewport covering part of the window, so it is set to the window's
    // rectangle before overlays draw. The screen size used for their projection also falls back to
    // this viewport.
    if (CameraRegistry* registry = GetCameraRegistryPtr())
        SetViewportFromRect(registry->GetWindowRect());
    CanvasModuleSetZTestMode(kCanvasZTestOverlay);
    CanvasModuleForEachRoot([](Canvas& canvas) {
        if (canvas.GetRenderMode() == kCanvasScreenSpaceOverlay)
            canvas.DrawOverlay();
    });
}

// A camera rendered outside the frame's camera pass draws the world-space canvases and its own camera
// canvases too.
void CanvasModuleStandaloneCameraRender(Camera& camera)
{
    CanvasModuleSetZTestMode(kCanvasZTestCameras);
    // World-space canvases and this camera's own share one counter here, in root list order,
    // unlike in the two separate frame passes.
    uint16_t sequence = 0;
    CanvasModuleForEachRoot([&camera, &sequence](Canvas& canvas) {
        const int32_t mode = canvas.GetRenderMode();
        if (mode == kCanvasWorldSpace || (mode == kCanvasScreenSpaceCamera && canvas.GetCamera() == &camera))
            canvas.SubmitBatches(&camera, sequence);
    });
}

// The player loop hooks are single pointers, so installing them twice changes nothing. The
// standalone camera hook is a list of callbacks and needs the check below.
void CanvasModuleInstallHooks(bool install)
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.canvasPrepare = install ? &CanvasModulePrepare : nullptr;
    hooks.canvasCameraSpaceUpdate = install ? &CanvasModuleCameraSpaceUpdate : nullptr;
    hooks.canvasWillRender = install ? &CanvasModuleWillRender : nullptr;
    hooks.canvasWorldSpaceBatch = install ? &CanvasModuleWorldSpaceBatch : nullptr;
    hooks.canvasCameraSpaceBatch = install ? &CanvasModuleCameraSpaceBatch : nullptr;
    hooks.canvasRenderOverlay = install ? &CanvasModuleRenderOverlay : nullptr;
    if (install)
    {
        // A second registration would submit the canvases twice for each standalone render.
        if (!GetEngineHookTable()->cameraStandaloneRender.Contains(&CanvasModuleStandaloneCameraRender))
            GetEngineHookTable()->cameraStandaloneRender.Register(&CanvasModuleStandaloneCameraRender);
    }
    else
    {
        GetEngineHookTable()->cameraStandaloneRender.Unregister(&CanvasModuleStandaloneCameraRender);
    }
}

// Returns the material remembered in `instanceID` while it still exists, otherwise makes one and
// stores its ID, so the caller must pass the same variable each time for the same shader.
Material* CanvasModuleDefaultMaterial(int32_t& instanceID, const char* shaderName, const char* materialName)
{
    if (auto* existing = dynamic_cast<Material*>(InstanceIDMapFind(instanceID)))
        return existing;
    ScriptMapper* mapper = GetScriptMapper();
    Shader* shader = mapper != nullptr ? mapper->LookupShaderByName(shaderName) : nullptr;
    Material* material = Material::NewForShader(shader, kCanvasMaterialHideFlags);
    if (material == nullptr)
    {
        // The ID goes back to 0, so a failure is not remembered and the next call tries the shader
        // again.
        instanceID = 0;
        return nullptr;
    }
    material->SetName(materialName);
    instanceID = material->GetInstanceID();
    return material;
}
} // namespace

CanvasManager* GetCanvasManagerPtr() { return g_CanvasManager; }

void Canvas::InitializeClass()
{
    // A manager that already exists is kept along with its canvases, and it is in place before the
    // hooks that use it are installed.
    if (g_CanvasManager == nullptr)
        g_CanvasManager = new CanvasManager();
    RegisterClassMessageHandler(ClassIDs::Canvas, EngineMessages::OnTransformChanged, &CanvasModuleMessageTransformChanged,
                                kMessageParameterInt);
    RegisterClassMessageHandler(ClassIDs::Canvas, EngineMessages::OnCanvasHierarchyChanged,
                                &CanvasModuleMessageHierarchyChanged, kMessageParameterNone);
    CanvasModuleInstallHooks(true);
}

// The hooks go first, so that no frame pass can run into the deleted manager. The pointer is then
// cleared because GetCanvasManagerPtr promises null from here on. The canvases themselves are not
// destroyed, as the manager does not own them.
void Canvas::CleanupClass()
{
    CanvasModuleInstallHooks(false);
    delete g_CanvasManager;
    g_CanvasManager = nullptr;
}

Material* Canvas::GetDefaultCanvasMaterial()
{
    return CanvasModuleDefaultMaterial(g_DefaultCanvasMaterialID, "UI/Default", "Default UI Material");
}

Material* Canvas::GetDefaultCanvasTextMaterial()
{
    return CanvasModuleDefaultMaterial(g_DefaultCanvasTextMaterialID, "UI/Default Font", "Default Text Material");
}
} // namespace UI
