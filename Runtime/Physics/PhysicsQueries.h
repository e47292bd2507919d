#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Geometry/Ray.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"

class Component;
class GameObject;

// One hit of a ray or sweep query, as scripts receive it.
struct RaycastHit
{
    Vector3f point{0.0f, 0.0f, 0.0f};
    Vector3f normal{0.0f, 0.0f, 0.0f};
    uint32_t faceID = 0;
    float distance = 0.0f;
    Vector2f uv{0.0f, 0.0f}; // barycentric coordinates on the hit triangle; 0 for sweeps
    Component* collider = nullptr;
};

// The 3D physics module's scene queries, reached through GetIPhysics (Runtime/Core/ModuleInterfaces.h).
// Layer masks admit colliders on layer n through bit n. Results are the module's own vectors, valid
// until its next query. Main thread.
class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The colliders that overlap the sphere.
    virtual const std::vector<Component*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask) = 0;
    // True when any collider overlaps the sphere.
    virtual bool CheckSphere(const Vector3f& centre, float radius, int32_t mask) = 0;
    // The world's gravity; a module without a world of its own answers the engine's default.
    virtual Vector3f GetGravity() const { return Vector3f(0.0f, -9.81f, 0.0f); }
};

// One segment of a batch query, and the nearest hit of one segment (world space). The body is the
// instance ID of the rigid body the collider belongs to, or the collider's own ID when it has none.
struct SegmentQuery
{
    int32_t index;
    Vector3f from;
    Vector3f to;
};
struct SegmentHit
{
    int32_t queryIndex; // the position of the query in the batch
    Vector3f point;
    Vector3f normal;
    int32_t colliderInstanceID;
    int32_t bodyInstanceID;
};

// Ray casts for modules that must not know the physics module (cameras, particles), reached through
// GetIRaycast. Main thread.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // The closest hit within the distance; false when nothing is hit.
    virtual bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) = 0;
    // Every hit within the distance, appended to hits in the order the scene reports them.
    virtual void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) = 0;
    // The game object of the hit collider's rigidbody, or of the collider itself; null without one.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
    // At most one hit per segment longer than 0.000001, the nearest non-trigger collider on a layer of
    // the mask; appended to hits, returns how many. staticOnly asks for static colliders alone, which
    // this default, a ray cast per segment, cannot tell apart and so does not honour. The particles'
    // world collision calls it from their update jobs on worker threads, while the main thread waits
    // for them and nothing changes the scene.
    virtual int32_t BatchIntersect(const SegmentQuery* queries, int32_t count, std::vector<SegmentHit>& hits, int32_t mask,
                                   bool staticOnly);
};
