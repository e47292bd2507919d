#pragma once
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/ColliderPair.h"
#include "Runtime/Core/IPhysics2D.h"
#include "Runtime/Utilities/dynamic_array.h"

class Collider2D;
class Effector2D;
class Rigidbody2D;

// A link of one of the manager's intrusive lists, with the object it belongs to. A list is a head node
// whose next is the oldest entry and whose prev the newest; an unlinked node has both links null.
struct Physics2DListNode
{
    Physics2DListNode* prev = nullptr;
    Physics2DListNode* next = nullptr;
    void* owner = nullptr;

    bool IsLinked() const { return prev != nullptr; }
    void Unlink();
    // Links the node as the newest entry of the list whose head is given (unlinking it first).
    void LinkAsNewest(Physics2DListNode& head);
    void MakeEmptyHead() { prev = next = this; }
};

// What an effector gives the manager: its link in the effector list and its fixed-step work.
class Effector2DLink : public Physics2DListNode
{
public:
    virtual ~Effector2DLink() = default;
    // Whether anything is in the effector's area now.
    virtual bool HasContacts() const = 0;
    virtual void FixedStepForces(float deltaTime) = 0;
};

// Interpolation modes of a rigid body.
enum InterpolationMode2D : uint8_t
{
    kInterpolationNone = 0,
    kInterpolationInterpolate = 1,
    kInterpolationExtrapolate = 2,
};

// The poses the manager keeps per rigid body for write-back and interpolation, and the velocities a
// move saved until the step after it.
struct InterpolationRecord2D
{
    Physics2DListNode link;
    Rigidbody2D* body = nullptr;
    Vector3f previousPosition{0.0f, 0.0f, 0.0f};
    Quaternionf previousRotation = Quaternionf::identity;
    Vector3f writtenPosition{0.0f, 0.0f, 0.0f};
    Quaternionf writtenRotation = Quaternionf::identity;
    Vector3f currentPosition{0.0f, 0.0f, 0.0f};
    Quaternionf currentRotation = Quaternionf::identity;
    Vector2f pendingVelocity{0.0f, 0.0f};
    float pendingAngularVelocity = 0.0f; // radians per second
    bool writing = false;
    bool previousValid = false;
    bool hasPendingVelocity = false;
    bool hasPendingAngularVelocity = false;
};

// The object behind IPhysics2D: the bodies in hierarchy-depth order, the interpolation list, the
// effectors, and the collider pairs scripts told to ignore each other. Main thread only.
class Physics2DManager : public IPhysics2D
{
public:
    static constexpr int kDepthListCount = 64;

    Physics2DManager();
    ~Physics2DManager() override;
    Physics2DManager(const Physics2DManager&) = delete;
    Physics2DManager& operator=(const Physics2DManager&) = delete;

    void FixedUpdate() override;
    void Interpolate() override;
    scripting::Ref<scripting::ScriptObject> ConvertCollision2D(const ContactRecord2D& record) override;
    bool RaycastTry(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance) override;
    GameObject* GetHitGameObject(const RaycastHit2D& hit) override;

    // Bodies: linked as the newest entry of the list of their hierarchy depth (clamped to 63).
    void AddRigidbody(Rigidbody2D& body);
    void RemoveRigidbody(Rigidbody2D& body);
    // Effectors: linked as the newest entry; one already linked moves there.
    void AddEffector(Effector2DLink& effector);
    void RemoveEffector(Effector2DLink& effector);

    void IgnoreCollision(Collider2D* colliderA, Collider2D* colliderB, bool ignore);
    bool GetIgnoreCollision(Collider2D* colliderA, Collider2D* colliderB) const;
    void ForgetIgnoredPairs(Collider2D* collider);

    // Forwarded to the world's contact listener (see CollisionListener2D).
    void SetColliderContactsState(Collider2D* collider, int32_t state);
    void RemoveColliderContacts(Collider2D* collider, bool freeing = false);
    void RemoveRigidbodyContacts(Rigidbody2D* body, bool freeing = false);

    // Whether the collider classes (and so the rigid bodies' own handling, which reads the flag) take
    // transform changes; off while the manager writes poses.
    void SetTransformMessagesEnabled(bool enabled);
    bool GetTransformMessagesEnabled() const { return m_TransformMessagesEnabled; }

    // Queries (main thread, between steps; see Physics2DQueries.h for the filters). The array forms fill
    // the caller's array and give the count; the others copy at most n hits and give the number copied.
    // Infinite distances mean 100000, and the fractions of their hits are multiplied by 100000 so that
    // they read as distances along the unit direction. The start-inside flag returns the colliders
    // holding the start first, with fraction 0.
    int Linecast(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside, RaycastHit2D* hits, int n,
                 float minDepth, float maxDepth);
    int LinecastAll(const Vector2f& start, const Vector2f& end, int32_t layerMask, bool startInside, dynamic_array<RaycastHit2D>& hits,
                    float minDepth, float maxDepth);
    int Raycast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside, RaycastHit2D* hits, int n,
                float distance, float minDepth, float maxDepth);
    int RaycastAll(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, bool startInside,
                   dynamic_array<RaycastHit2D>& hits, float distance, float minDepth, float maxDepth);
    // Nothing for a radius up to 0.0001.
    int CircleCast(const Vector2f& origin, const Vector2f& direction, int32_t layerMask, RaycastHit2D* hits, int n, float radius,
                   float distance, float minDepth, float maxDepth);
    // The colliders a 3D ray meets where it crosses their depth planes, nearest plane first; hit point,
    // distance and fraction are those of the crossing. Nothing for a ray that keeps its z.
    int GetRayIntersection(const Vector3f& origin, const Vector3f& direction, int32_t layerMask, RaycastHit2D* hits, int n, float distance);
    int GetRayIntersectionAll(const Vector3f& origin, const Vector3f& direction, int32_t layerMask, dynamic_array<RaycastHit2D>& hits,
                              float distance);
    // Overlaps come sorted by depth, lowest z first; the single forms give that first collider or null.
    Collider2D* OverlapPoint(const Vector2f& point, int32_t layerMask, float minDepth, float maxDepth);
    int OverlapPointAll(const Vector2f& point, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float minDepth, float maxDepth);
    Collider2D* OverlapCircle(const Vector2f& centre, int32_t layerMask, float radius, float minDepth, float maxDepth);
    int OverlapCircleAll(const Vector2f& centre, int32_t layerMask, dynamic_array<Collider2D*>& colliders, float radius, float minDepth,
                         float maxDepth);
    int OverlapAreaAll(const Vector2f& cornerA, const Vector2f& cornerB, int32_t layerMask, dynamic_array<Collider2D*>& colliders,
                       float minDepth, float maxDepth);

    // For tests and the benchmark: the depth list a body sits in (-1 for none) and the interpolation list.
    int GetDepthListOf(const Rigidbody2D& body) const;
    size_t GetInterpolationListSize() const;

private:
    std::unordered_set<ColliderPair, ColliderPairHash> m_IgnoredPairs;
    Physics2DListNode m_DepthLists[kDepthListCount];
    Physics2DListNode m_InterpolationList;
    Physics2DListNode m_Effectors;
    std::vector<int32_t> m_ColliderClassIDs;
    bool m_TransformMessagesEnabled = true;
    bool m_InterpolationListDirty = true;
};

// The published manager, or null when the module is absent or cleaned up.
Physics2DManager* GetPhysics2DManager();

namespace Physics2DModule
{
// The module's initialise callback: creates the manager and publishes it.
void Initialize();
// The module's clean-up callback: destroys the published manager and publishes null.
void Cleanup();
}

struct ModuleCallbackTable;
// The module's registration: its initialise and clean-up callbacks (and an empty start-up one) into
// the first free slots of the module callback table.
void RegisterPhysics2DModule(ModuleCallbackTable& table);
