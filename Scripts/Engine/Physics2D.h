#pragma once
#include <cstdint>

#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
struct Ray;

// The script face of the 2D physics world: line, ray and circle casts, the 2D hits of a 3D ray,
// point, circle and area overlaps, the gravity and ignored collider pairs. Forms without a layer mask
// use Physics::DefaultRaycastLayers; forms without a depth range take every depth. Single casts return
// the nearest hit or an all-zero record; the "All" forms return the hits from the start outward, an
// empty array when there is none.
class Physics2D : public scripting::ScriptObject
{
public:
    // There is no getter.
    static void set_gravity(Vector2 gravity);
    static void INTERNAL_set_gravity(Vector2& gravity);

    // Null or destroyed colliders, or the same collider twice, are ignored.
    static void IgnoreCollision(scripting::Ref<Collider2D> collider1, scripting::Ref<Collider2D> collider2, bool ignore);
    static void IgnoreCollision(scripting::Ref<Collider2D> collider1, scripting::Ref<Collider2D> collider2);

    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask);
    static RaycastHit2D Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth);
    static scripting::Ref<RaycastHit2DArray> LinecastAll(Vector2 start, Vector2 end, int32_t layerMask);
    static scripting::Ref<RaycastHit2DArray> LinecastAll(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth);

    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth);
    static scripting::Ref<RaycastHit2DArray> RaycastAll(Vector2 origin, Vector2 direction);
    static scripting::Ref<RaycastHit2DArray> RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask);
    static scripting::Ref<RaycastHit2DArray> RaycastAll(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                                        float maxDepth);

    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask);
    static RaycastHit2D CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                   float maxDepth);

    // The 2D colliders the 3D ray passes through; no depth range.
    static RaycastHit2D GetRayIntersection(Ray ray);
    static RaycastHit2D GetRayIntersection(Ray ray, float distance);
    static RaycastHit2D GetRayIntersection(Ray ray, float distance, int32_t layerMask);

    static scripting::Ref<Collider2D> OverlapPoint(Vector2 point);
    static scripting::Ref<Collider2DArray> OverlapPointAll(Vector2 point, int32_t layerMask);
    static scripting::Ref<Collider2DArray> OverlapPointAll(Vector2 point, int32_t layerMask, float minDepth, float maxDepth);
    static scripting::Ref<Collider2D> OverlapCircle(Vector2 point, float radius, int32_t layerMask);
    static scripting::Ref<Collider2DArray> OverlapCircleAll(Vector2 point, float radius);
    static scripting::Ref<Collider2DArray> OverlapCircleAll(Vector2 point, float radius, int32_t layerMask);
    static scripting::Ref<Collider2DArray> OverlapCircleAll(Vector2 point, float radius, int32_t layerMask, float minDepth, float maxDepth);
    // The two points are opposite corners of the area.
    static scripting::Ref<Collider2DArray> OverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask);
    static scripting::Ref<Collider2DArray> OverlapAreaAll(Vector2 pointA, Vector2 pointB, int32_t layerMask, float minDepth, float maxDepth);

    // The native calls behind the forms above; scripts see them as private. Each returns its hit count
    // and writes the hit only when there is one.
    static int32_t Internal_Linecast(Vector2 start, Vector2 end, int32_t layerMask, float minDepth, float maxDepth, RaycastHit2D& hit);
    static int32_t Internal_Raycast(Vector2 origin, Vector2 direction, float distance, int32_t layerMask, float minDepth, float maxDepth,
                                    RaycastHit2D& hit);
    static int32_t Internal_CircleCast(Vector2 origin, float radius, Vector2 direction, float distance, int32_t layerMask, float minDepth,
                                       float maxDepth, RaycastHit2D& hit);
    static int32_t Internal_GetRayIntersection(Ray ray, float distance, int32_t layerMask, RaycastHit2D& hit);
};
} // namespace QuarnEngine
