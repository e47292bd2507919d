#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace scripting
{
class ScriptObject;
template<class T> class Ref;
}

class Component;
class GameObject;
class Matrix4x4f;
class Object;
struct Ray;
struct RaycastHit;
struct SegmentHit;
struct SegmentQuery;
struct SegmentRecord;
struct Vector3f;

// The pose and velocities of a rigid body, as IPhysics reads and writes them whole.
struct RigidbodyState
{
    float position[3];
    float rotation[4]; // x, y, z, w
    float velocity[3];
    float angularVelocity[3];
};

// The skinned vertices a skinned mesh renderer hands its cloth every frame.
struct ClothSkinData
{
    float* vertices;      // positions, the first three floats of each stride
    float* normals;       // null when the mesh has none
    size_t stride;        // bytes from one vertex to the next
};

// What engine code outside the 3D physics module asks of it, through GetIPhysics. It sits in the core
// so that meshes, the script bridge and the other modules reach the module without including it;
// callers of CreateScriptCollision include the script runtime's ScriptObject.h themselves. Engine
// objects cross as the object model's pointers; kit objects (cooked meshes, height fields, cloth) as
// opaque pointers. Main thread, except CookMeshToBytes (see there).
class IPhysics
{
public:
    virtual ~IPhysics() = default;

    // The rigid body's world pose and velocities, set in this order: position, rotation, velocity,
    // angular velocity.
    virtual void SetRigidbodyState(Object* rigidbody, const RigidbodyState& state) = 0;
    virtual void GetRigidbodyState(Object* rigidbody, RigidbodyState& state) = 0;
    virtual void GetRigidbodyVelocity(Object* rigidbody, Vector3f& velocity) = 0;
    virtual void GetGravity(Vector3f& gravity) = 0;
    virtual void SetCapsuleHeight(Object* capsuleCollider, float height) = 0;
    // The script-side collision of a contact record (message data of "OnCollisionEnter" and its
    // relatives), seen from the record's receiving side: a new object at every call; null when the
    // script classes are missing.
    virtual scripting::Ref<scripting::ScriptObject> CreateScriptCollision(const void* contactRecord) = 0;
    // Instance IDs (0 for none).
    virtual int32_t GetColliderMaterialID(Object* collider) = 0;
    virtual int32_t GetMeshColliderMeshID(Object* meshCollider) = 0;
    // A kit convex or triangle mesh cooked from the mesh with its vertices through the scale matrix;
    // transformType has the scale classes of the transform (4: mirrored). Null when cooking fails.
    virtual void* CreateKitMeshFromMesh(Object* mesh, bool convex, const Matrix4x4f& scale, int32_t transformType) = 0;
    // The mesh's collision data cooked into bytes (emptied when cooking fails). Safe on the loading
    // thread: every use of the kit's cooking is serialised.
    virtual void CookMeshToBytes(Object* mesh, bool convex, int32_t targetPlatform, std::vector<uint8_t>& bytes) = 0;
    virtual void UpdateClothFromSkin(void* cloth, const ClothSkinData& skin, bool readBack) = 0;
    virtual void ReleaseKitObject(void* kitObject) = 0;
    // A height field of the physics kit from the kit's height-field descriptor (KitHeightField from
    // KitHeightFieldDesc, Platform/PhysicsKit); null for a null or refused descriptor. Released with
    // ReleaseKitObject.
    virtual void* CreateHeightField(const void* descriptor) = 0;
    virtual void ReleaseConvexMesh(void* kitMesh) = 0;
    virtual void ReleaseTriangleMesh(void* kitMesh) = 0;
    // A kit mesh from cooked bytes (a mesh's baked collision data); null when they are not a mesh.
    virtual void* CreateKitMeshFromMemory(bool convex, const void* bytes, size_t count) = 0;
    // EngineFree when not null.
    virtual void FreeMemory(void* memory) = 0;

    // The sphere queries of the scripts, through the module in the slot (results valid until the
    // module's next query): the colliders overlapping the sphere on the mask's layers, and whether
    // there is any.
    virtual const std::vector<Component*>& OverlapSphere(const Vector3f& centre, float radius, int32_t mask) = 0;
    virtual bool CheckSphere(const Vector3f& centre, float radius, int32_t mask) = 0;
};

// One hit of a batched ray cast: the segment's tag, where and how it hit, the collider's instance ID
// and that of its rigid body (the collider's own when it has none).
struct RaycastSegmentHit
{
    int32_t segmentTag;
    float point[3];
    float normal[3];
    int32_t colliderInstanceID;
    int32_t rigidbodyInstanceID;
};

// Ray casts for modules that must not know the physics module (cameras, particles), reached through
// GetIRaycast. Layer masks admit colliders on layer n through bit n. Main thread.
class IRaycast
{
public:
    virtual ~IRaycast() = default;
    // For each segment longer than 1e-6, the hit nearest its start on a collider that is not a
    // trigger (static colliders only when asked), written to hits (room for count) in segment order;
    // answers the number written.
    virtual int32_t RaycastBatch(const SegmentRecord* segments, size_t count, RaycastSegmentHit* hits, int32_t mask,
                                 bool staticsOnly) = 0;
    // The closest hit within the distance; false when nothing is hit.
    virtual bool Raycast(const Ray& ray, float distance, RaycastHit& hit, int32_t mask) = 0;
    // Every hit within the distance, appended to hits in the order the scene reports them.
    virtual void RaycastAll(const Ray& ray, float distance, int32_t mask, std::vector<RaycastHit>& hits) = 0;
    // The game object of the hit collider's rigidbody, or of the collider itself; null without one.
    virtual GameObject* GetHitGameObject(const RaycastHit& hit) = 0;
    // The segments' hits as RaycastBatch finds them (at most one per segment longer than 1e-6, the
    // nearest non-trigger collider on a layer of the mask, static colliders alone when staticOnly),
    // appended to hits with the segment's position in the batch; returns how many. SegmentQuery and
    // SegmentHit are in Runtime/Physics/PhysicsQueries.h, where this default is. The particles' world
    // collision calls it from their update jobs on worker threads, while the main thread waits for
    // them and nothing changes the scene.
    virtual int32_t BatchIntersect(const SegmentQuery* queries, int32_t count, std::vector<SegmentHit>& hits, int32_t mask,
                                   bool staticOnly);
};
