#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The script face of the 3D physics world: its gravity, ray, line and sphere casts, sphere overlaps
// and collisions ignored between two colliders. Layer masks select layer n through bit n. The casts
// make their direction unit length and hit nothing along one not longer than 0.00001; an infinite
// distance casts as far as floats reach.
class Physics : public scripting::ScriptObject
{
public:
    // Every layer but layer 2, "Ignore Raycast".
    static constexpr int32_t DefaultRaycastLayers = -5;
    static constexpr int32_t AllLayers = -1;

    static Vector3 get_gravity();
    static void set_gravity(Vector3 value);
    static void INTERNAL_get_gravity(Vector3& value);
    static void INTERNAL_set_gravity(Vector3& value);

    // Whether anything on the mask's layers lies along the ray within the distance.
    static bool Raycast(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);
    // The closest hit along the ray within the distance into hitInfo; its collider stays null when
    // nothing was hit.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance);
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Raycast(Ray ray, RaycastHit& hitInfo);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance);
    static bool Raycast(Ray ray, RaycastHit& hitInfo, float distance, int32_t layerMask);

    // Every hit along the ray within the distance, in no promised order; an empty array when none.
    static scripting::Ref<RaycastHitArray> RaycastAll(Ray ray, float distance);
    static scripting::Ref<RaycastHitArray> RaycastAll(Ray ray, float distance, int32_t layerMask);
    static scripting::Ref<RaycastHitArray> RaycastAll(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);

    // The ray from start to end, as far as end.
    static bool Linecast(Vector3 start, Vector3 end, int32_t layerMask);
    static bool Linecast(Vector3 start, Vector3 end, RaycastHit& hitInfo, int32_t layerMask);

    // The sphere of the radius swept from origin along the direction.
    static bool SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask);

    // The colliders that touch or lie inside the sphere. Without a mask every layer, layer 2 included.
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius);
    static scripting::Ref<ColliderArray> OverlapSphere(Vector3 position, float radius, int32_t layerMask);
    static bool CheckSphere(Vector3 position, float radius, int32_t layerMask);

    // Makes the two colliders pass through each other (or collide again). A null or destroyed
    // collider raises System.NullReferenceException.
    static void IgnoreCollision(scripting::Ref<Collider> collider1, scripting::Ref<Collider> collider2, bool ignore);
    static void IgnoreCollision(scripting::Ref<Collider> collider1, scripting::Ref<Collider> collider2);

    static bool Internal_Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool INTERNAL_CALL_Internal_Raycast(Vector3& origin, Vector3& direction, RaycastHit& hitInfo, float distance, int32_t layerMask);
    static bool Internal_CapsuleCast(Vector3 point1, Vector3 point2, float radius, Vector3 direction, RaycastHit& hitInfo, float distance,
                                     int32_t layerMask);
    static bool INTERNAL_CALL_Internal_CapsuleCast(Vector3& point1, Vector3& point2, float radius, Vector3& direction, RaycastHit& hitInfo,
                                                   float distance, int32_t layerMask);
    static bool Internal_RaycastTest(Vector3 origin, Vector3 direction, float distance, int32_t layerMask);
    static bool INTERNAL_CALL_Internal_RaycastTest(Vector3& origin, Vector3& direction, float distance, int32_t layerMask);
    static scripting::Ref<RaycastHitArray> INTERNAL_CALL_RaycastAll(Vector3& origin, Vector3& direction, float distance, int32_t layerMask);
    static scripting::Ref<ColliderArray> INTERNAL_CALL_OverlapSphere(Vector3& position, float radius, int32_t layerMask);
    static bool INTERNAL_CALL_CheckSphere(Vector3& position, float radius, int32_t layerMask);
};
} // namespace QuarnEngine
