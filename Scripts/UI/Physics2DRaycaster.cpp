/*
 * Casts the pointer's camera ray against 2D colliders and appends one result per hit to the
 * caller's list. The camera, ray and length come from the base class's ComputeRay and the layers
 * from its GetFinalEventMask, so camera choice and filtering match the 3D raycaster. Hits keep the
 * order of the query, and a sprite renderer on the hit object adds its sorting values.
 */
#include "Scripts/UI/Physics2DRaycaster.h"

#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
Physics2DRaycaster::Physics2DRaycaster() = default;
Physics2DRaycaster::~Physics2DRaycaster() = default;

void Physics2DRaycaster::Raycast(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<RaycastResultList>& results)
{
    scripting::Ref<Camera> camera;
    Ray ray;
    float length = 0.0f;
    // Without a camera nothing is appended, and results already in the list stay as they were.
    if (!ComputeRay(eventInfo, camera, ray, length))
        return;
    const float infinity = std::numeric_limits<float>::infinity();
    // The ray is flattened by dropping z, so a direction of (0, 0, 1) becomes (0, 0). The infinite
    // bounds leave depth unrestricted.
    scripting::Ref<RaycastHit2DArray> hits = Physics2D::RaycastAll(Vector2(ray.origin.x, ray.origin.y), Vector2(ray.direction.x, ray.direction.y),
                                                                   length, GetFinalEventMask(), -infinity, infinity);
    const Vector3 cameraPosition = camera->get_transform()->get_position();
    for (const RaycastHit2D& hit : *hits)
    {
        scripting::Ref<Collider2D> collider = hit.get_collider();
        scripting::Ref<GameObject> hitObject = Object::OperatorEqual(collider, nullptr) ? nullptr : collider->get_gameObject();
        RaycastResultInfo result;
        result.set_gameObject(hitObject);
        result.raycaster = scripting::Ref<RaycasterBase>(this);
        scripting::Ref<Transform> hitTransform = hit.get_transform();
        // The distance runs from the camera to the hit object's own position, not to the hit
        // point: a camera at (0, 0, -10) and an object at the origin give 10 wherever the collider
        // was struck.
        result.distance = Object::OperatorEqual(hitTransform, nullptr) ? 0.0f : Vector3::Distance(cameraPosition, hitTransform->get_position());
        result.worldPosition = Vector3(hit.point.x, hit.point.y, 0.0f);
        result.worldNormal = Vector3(hit.normal.x, hit.normal.y, 0.0f);
        result.screenPosition = eventInfo->GetPosition();
        // The index is the list's size before the add, so numbering goes on from results already
        // there: with two present, the first hit gets 2 and the next 3.
        result.index = static_cast<float>(results->Count());
        // A sprite's sorting puts the hit among the others the way the sprite is drawn.
        scripting::Ref<SpriteRenderer> renderer = Object::OperatorEqual(hitObject, nullptr) ? nullptr : hitObject->GetComponent<SpriteRenderer>();
        // Without a sprite renderer the sorting fields keep the defaults of RaycastResultInfo.
        if (!Object::OperatorEqual(renderer, nullptr))
        {
            result.sortingLayer = renderer->get_sortingLayerID();
            result.sortingOrder = renderer->get_sortingOrder();
        }
        results->Add(result);
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Physics2DRaycaster, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "Physics2DRaycaster")
{
    c.Base<QuarnEngine::UI::PhysicsRaycaster>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("Event/Physics 2D Raycaster");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::Camera>());
}
