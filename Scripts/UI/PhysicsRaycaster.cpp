/*
 * Casts a ray from a camera through the pointer and reports the 3D colliders it meets, nearest
 * first. GetEventCamera is the base of the rest: depth, layer mask and ray are all taken from the
 * camera it returns, and each has its own answer when there is none. ComputeRay and
 * GetFinalEventMask also serve the 2D raycaster, which overrides only the cast itself, so a change
 * to them affects both.
 */
#include "Scripts/UI/PhysicsRaycaster.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// What a raycaster without a camera reports as its depth: behind every camera's.
constexpr int32_t kPhysicsRaycasterNoCameraDepth = 16777215;
} // namespace

PhysicsRaycaster::PhysicsRaycaster() = default;
PhysicsRaycaster::~PhysicsRaycaster() = default;

scripting::Ref<Camera> PhysicsRaycaster::GetEventCamera()
{
    // The lookup repeats while no camera is cached, so one added to the object later takes over
    // from the main camera.
    if (Object::OperatorEqual(m_EventCamera, nullptr))
        m_EventCamera = GetComponent<Camera>();
    if (!Object::OperatorEqual(m_EventCamera, nullptr))
        return m_EventCamera;
    // The main camera is asked for on each call, so a change of main camera is followed. The
    // result may still be null, and callers test for it.
    return Camera::get_main();
}

int32_t PhysicsRaycaster::GetDepth()
{
    scripting::Ref<Camera> camera = GetEventCamera();
    if (Object::OperatorEqual(camera, nullptr))
        return kPhysicsRaycasterNoCameraDepth;
    // The cast drops the fraction towards zero: 1.9 gives 1 and -0.5 gives 0, so cameras at depths
    // 0.2 and 0.8 report the same depth.
    return static_cast<int32_t>(camera->get_depth());
}

int32_t PhysicsRaycaster::GetFinalEventMask()
{
    scripting::Ref<Camera> camera = GetEventCamera();
    if (Object::OperatorEqual(camera, nullptr))
        return -1;
    // A layer must be set in both masks: culling bits 0111 with event bits 0101 leave 0101. The
    // default event mask of -1 has every bit set and leaves the culling mask unchanged.
    return camera->get_cullingMask() & m_EventMask;
}

bool PhysicsRaycaster::ComputeRay(const scripting::Ref<PointerEventInfo>& eventInfo, scripting::Ref<Camera>& camera, Ray& ray, float& length)
{
    // The camera is assigned before the test, so on false the caller's camera is null while ray
    // and length are untouched.
    camera = GetEventCamera();
    if (Object::OperatorEqual(camera, nullptr))
        return false;
    const Vector2 position = eventInfo->GetPosition();
    ray = camera->ScreenPointToRay(Vector3(position.x, position.y, 0.0f));
    // With clip planes at 0.3 and 1000 the cast is 999.7 long.
    length = camera->get_farClipPlane() - camera->get_nearClipPlane();
    return true;
}

void PhysicsRaycaster::Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results)
{
    scripting::Ref<Camera> camera;
    Ray ray;
    float length = 0.0f;
    if (!ComputeRay(eventInfo, camera, ray, length))
        return;
    scripting::Ref<RaycastHitArray> hits = Physics::RaycastAll(ray, length, GetFinalEventMask());
    // The query's order is not relied on, so the hits are sorted in place by distance. std::sort
    // is not stable, so hits at equal distances may come out in either order.
    if (hits->Length() > 1)
        std::sort(hits->begin(), hits->end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    for (const RaycastHit& hit : *hits)
    {
        RaycastResultInfo result;
        result.set_gameObject(Object::OperatorEqual(hit.collider, nullptr) ? nullptr : hit.collider->get_gameObject());
        result.raycaster = scripting::Ref<RaycasterBase>(this);
        result.distance = hit.distance;
        result.worldPosition = hit.point;
        result.worldNormal = hit.normal;
        result.screenPosition = eventInfo->GetPosition();
        // Taken before the add, so indices rise with distance within this cast and continue after
        // results that were already in the list.
        result.index = static_cast<float>(results->Count());
        results->Add(result);
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::PhysicsRaycaster, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "PhysicsRaycaster")
{
    using QuarnEngine::UI::PhysicsRaycaster;
    c.Base<QuarnEngine::UI::RaycasterBase>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Physics Raycaster");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Camera>());
    // The field is protected to scripts but is still saved with the scene through SerializeField.
    c.Field("m_EventMask", &PhysicsRaycaster::m_EventMask, scripting::kFieldFamily).Attr<QuarnEngine::SerializeField>();
    c.Method<&PhysicsRaycaster::GetDepth>("GetDepth");
    c.Method<&PhysicsRaycaster::GetFinalEventMask>("GetFinalEventMask");
    c.Method<&PhysicsRaycaster::GetEventMask>("GetEventMask");
    c.Method<&PhysicsRaycaster::SetEventMask>("SetEventMask");
}
