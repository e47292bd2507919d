#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/VitraneObjectFinder.h"

namespace VitraneToolkit
{
#define VITRANE_FOLLOW_OBJECT_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, followObject, )                                                        \
    FIELD(public, QuarnEngine::Vector3, worldOffset, )                                                                            \
    FIELD(public, QuarnEngine::Vector3, rotation, , .Attr<QuarnEngine::FormerlySerializedAsAttribute>("barRotation"))              \
    FIELD(public, scripting::Ref<VitraneObjectFinder>, cameraFinder, VitraneFollowObject::DefaultCameraFinder())                   \
    FIELD(public, bool, lookAtCamera, true)                                                                                       \
    FIELD(public, bool, findCameraEveryFrame, false)                                                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, camera, )                                                                 \
    FIELD(private, scripting::Ref<QuarnEngine::Canvas>, canvas, )

// Keeps a bar on a UI canvas over a world object: every frame (after the scripts' updates) it places
// the bar over the object, for screen-space canvases relative to the canvas centre in canvas units and
// for world-space ones at the object's position, hides the bar through its renderer's alpha while the
// object is behind the camera, and turns it (to face along the camera's view on a world-space canvas,
// else to its stored rotation). The canvas is looked up once (again when destroyed), the camera once or
// every frame. Each missing-canvas or missing-camera error is logged once until it is mended.
class VitraneFollowObject final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(VitraneFollowObject, VITRANE_FOLLOW_OBJECT_FIELDS);
    static constexpr const char* kDefaultCameraName = "Main Camera";
    static constexpr const char* kDefaultCameraTag = "MainCamera";
    static constexpr const char* kNoCanvas = "The bar follower has no canvas on its object or above it";
    static constexpr const char* kNoCamera = "The bar follower has no camera to place the bar with";
    static constexpr const char* kNoCameraToTest = "The bar follower cannot tell whether its object is in front of a camera: there is none";

    VitraneFollowObject();
    ~VitraneFollowObject() override;

    static scripting::Ref<VitraneObjectFinder> DefaultCameraFinder();

    void LateUpdate();
    void Follow();
    void UpdatePosition();
    void PlaceWorldSpace();
    void PlaceScreenSpace();
    bool IsInFrontOfCamera();
    const scripting::Ref<QuarnEngine::Camera>& get_camera() const { return camera; }
    const scripting::Ref<QuarnEngine::Canvas>& get_canvas() const { return canvas; }

private:
    void LogFollowError(const char* text);
};
} // namespace VitraneToolkit
