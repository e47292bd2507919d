/*
 * Draws the registered GUI elements for one camera and finds the one under a screen point. Class
 * initialisation creates the registry and hands the camera code a callback that leads to
 * RenderGUILayer; clean-up takes the callback away before it destroys the registry. A draw applies
 * the pending registry requests, resolves the IDs, sorts by local z and skips what the camera's
 * culling mask hides. HitTest reads the same set without applying the requests, so it answers for
 * the elements known at the last draw.
 */
#include "Runtime/GUIElements/GUILayer.h"

#include <algorithm>
#include <vector>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRegistry.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/GUIElements/GUIElementRegistry.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

QUARN_IMPLEMENT_OBJECT_CLASS(GUILayer, kConcreteClass, .initialize = &GUILayer::InitializeClass, .cleanup = &GUILayer::CleanupClass);

namespace
{
// The layer no hit test ever finds an element on.
constexpr uint32_t kGUILayerIgnoreRaycastBit = 1u << 2;

float GUILayerLocalZ(const GUIElement& element)
{
    // An element without a game object or transform counts as z 0.
    GameObject* gameObject = element.GetGameObjectPtr();
    Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

bool GUILayerSees(uint32_t cullingMask, const GUIElement& element)
{
    GameObject* gameObject = element.GetGameObjectPtr();
    // The & 31 keeps the shift inside the 32-bit mask; layer 5 tests bit value 32.
    return gameObject != nullptr && (cullingMask & (1u << (gameObject->GetLayer() & 31u))) != 0;
}

Camera* GUILayerCamera(const GUILayer& layer)
{
    GameObject* gameObject = layer.GetGameObjectPtr();
    return gameObject != nullptr ? dynamic_cast<Camera*>(gameObject->FindComponentOfClass(ClassIDs::Camera)) : nullptr;
}

void GUILayerRenderForCamera(Behaviour& layer)
{
    if (auto* guiLayer = dynamic_cast<GUILayer*>(&layer))
        guiLayer->RenderGUILayer();
}
} // namespace

void GUILayer::InitializeClass()
{
    CreateGUIElementRegistry();
    SetCameraGUILayerRenderer(&GUILayerRenderForCamera);
}

void GUILayer::CleanupClass()
{
    SetCameraGUILayerRenderer(nullptr);
    DestroyGUIElementRegistry();
}

void GUILayer::RenderGUILayer()
{
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (registry == nullptr)
        return;
    // Must come before the emptiness test, or the first element ever added would miss this draw.
    registry->ApplyPending();
    if (registry->GetElements().empty())
        return;
    std::vector<GUIElement*> elements;
    elements.reserve(registry->GetElements().size());
    // An ID that no longer resolves to a GUI element is skipped but stays in the set until its
    // remove request is applied.
    for (int32_t instanceID : registry->GetElements())
        if (auto* element = dynamic_cast<GUIElement*>(ResolvePPtr(instanceID)))
            elements.push_back(element);
    // Ascending, so a greater z is drawn later and lands on top; std::sort leaves the order of
    // equal z unspecified.
    std::sort(elements.begin(), elements.end(),
              [](const GUIElement* a, const GUIElement* b) { return GUILayerLocalZ(*a) < GUILayerLocalZ(*b); });

    Camera* camera = GUILayerCamera(*this);
    if (camera == nullptr)
        return;
    const uint32_t cullingMask = camera->GetCullingMask();
    const Rectf pixelRect = camera->GetPixelRect();
    GfxDevice* device = GetGfxDevicePtr();
    // The elements draw with sRGB writes off. The old mode is read first and put back after the
    // loop, since the setting belongs to the device and not to this layer.
    const bool sRGBWrite = device != nullptr && device->GetSRGBWriteMode();
    if (device != nullptr)
        device->SetSRGBWriteMode(false);
    for (GUIElement* element : elements)
        if (GUILayerSees(cullingMask, *element))
            element->RenderGUIElement(pixelRect);
    if (device != nullptr)
        device->SetSRGBWriteMode(sRGBWrite);
}

GUIElement* GUILayer::HitTest(float x, float y)
{
    Camera* camera = GUILayerCamera(*this);
    GUIElementRegistry* registry = GetGUIElementRegistry();
    if (camera == nullptr || registry == nullptr)
        return nullptr;
    const Rectf pixelRect = camera->GetPixelRect();
    // Written as negated comparisons so that NaN is rejected too; the divisions below then have a
    // positive divisor.
    if (!(pixelRect.width > 0.0f) || !(pixelRect.height > 0.0f))
        return nullptr;
    const float vx = (x - pixelRect.x) / pixelRect.width;
    const float vy = (y - pixelRect.y) / pixelRect.height;
    if (!(vx >= 0.0f && vx < 1.0f && vy >= 0.0f && vy < 1.0f))
        return nullptr;
    CameraRegistry* cameras = GetCameraRegistryPtr();
    const Rectf window = cameras != nullptr ? cameras->GetWindowRect() : Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    const float px = vx * window.width;
    const float py = vy * window.height;
    const uint32_t mask = camera->GetCullingMask() & ~kGUILayerIgnoreRaycastBit;

    GUIElement* best = nullptr;
    float bestZ = 0.0f;
    for (int32_t instanceID : registry->GetElements())
    {
        auto* element = dynamic_cast<GUIElement*>(ResolvePPtr(instanceID));
        if (element == nullptr || !GUILayerSees(mask, *element) || !element->HitTest(px, py, pixelRect))
            continue;
        const float z = GUILayerLocalZ(*element);
        // The set iterates in ascending ID order and the comparison is strict, so of IDs 10 and 12
        // at equal z the 10 stays. The null test lets the first hit in even when its z is below
        // the initial 0.
        if (best == nullptr || z > bestZ)
        {
            best = element;
            bestZ = z;
        }
    }
    return best;
}
