#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The script face of the 3D physics world: the sphere queries, before the rest of its script face
// arrives.
class Physics : public scripting::ScriptObject
{
public:
    // Every layer but layer 2, "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr int32_t AllLayers = -1;

    static scripting::Ref<ColliderArray> INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask);
    // The colliders that touch or lie inside the sphere, on the layers of the mask (bit n for layer n).
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius, int32_t layerMask);
    // Every layer, layer 2 included.
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius);

    static bool INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask);

    static bool INTERNAL_CALL_Internal_Raycast(Ray& ray, float distance, RaycastHit& hitInfo, int32_t layerMask);
    // The closest collider the ray hits within the distance on the mask's layers; hitInfo gets the
    // hit, or all zero when there is none.
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask);
    // The closest hit on the segment from start to end: a ray from start towards end, as long as their
    // distance.
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int32_t layerMask);
    static scripting::Ref<RaycastHitArray> INTERNAL_CALL_RaycastAll(Ray& ray, float distance, int32_t layerMask);
    // Every collider the ray hits within the distance on the mask's layers, in no promised order; an
    // empty array when there is none.
    static scripting::Ref<RaycastHitArray> RaycastAll(Ray ray, float distance, int32_t layerMask);
};
} // namespace QuarnEngine
