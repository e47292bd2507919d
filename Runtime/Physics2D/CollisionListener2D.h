#pragma once
#include <cstddef>
#include <cstdint>
#include <box2d/b2_collision.h>
#include <box2d/b2_world_callbacks.h>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Physics2D/ColliderPair.h"
#include "Runtime/Utilities/dynamic_array.h"

class Collider2D;
class Rigidbody2D;
struct ContactRecordTable;

// Where a pair of touching colliders stands between two report passes.
enum ContactState2D : int32_t
{
    kContactDropped = 0,       // erased at the next report, without a message
    kContactEntered = 1,       // an enter message is due
    kContactExited = 2,        // an exit message is due, then the record goes
    kContactStaying = 3,       // a stay message is due at each report
    kContactShapesRebuilt = 4, // the fixtures were rebuilt with contacts kept; the pair waits to touch again
};

// One pair of touching colliders: how many of their fixture contacts touch, and the latest contact
// points and relative velocity the solver saw.
struct ContactRecord2D
{
    // The attached rigid bodies of colliderA and colliderB when the pair began (or began again).
    Rigidbody2D* rigidbodyA;
    Rigidbody2D* rigidbodyB;
    // The colliders of the library contact's fixture A and fixture B, in the library's order.
    Collider2D* colliderA;
    Collider2D* colliderB;
    int32_t pointCount;
    int32_t touchingCount;
    // Normal from A to B, up to two points.
    b2WorldManifold worldManifold;
    // Velocity of B minus velocity of A at the first contact point.
    Vector2f relativeVelocity;
    int32_t state;
    uint8_t viewFromA; // set while the record is delivered to A's side
    uint8_t isTrigger;
    uint8_t reported;
    uint8_t enabled;
    // Whether the pair's messages reach anyone, as worked out at that message handling generation
    // (0: not worked out since the record took its rigid bodies and colliders).
    uint8_t heard;
    uint64_t heardGeneration;
    // Set on a queued copy only, when a collider or rigid body it names is being destroyed.
    uint8_t freed;

    // The script view for the side being delivered to: the other side's rigid body and collider, the
    // normal towards the receiver, the receiver's velocity minus the other's. A new object each time;
    // null when the script classes are not there.
    scripting::Ref<scripting::ScriptObject> ToCollision2D() const;
};

// The world's contact listener. It keeps one record per touching collider pair and turns them, once
// per fixed step, into the collision and trigger messages of both colliders and their rigid bodies.
// Main thread only; the library callbacks run inside the step (the end callback also when a touching
// fixture is destroyed) and only touch the records.
class CollisionListener2D : public b2ContactListener
{
public:
    CollisionListener2D();
    ~CollisionListener2D() override;
    CollisionListener2D(const CollisionListener2D&) = delete;
    CollisionListener2D& operator=(const CollisionListener2D&) = delete;

    // The library's callbacks.
    void BeginContact(b2Contact* contact) override { OnContactBegin(contact); }
    void EndContact(b2Contact* contact) override { OnContactEnd(contact); }
    void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override { BeforeSolve(contact, oldManifold); }

    void OnContactBegin(b2Contact* contact);
    void OnContactEnd(b2Contact* contact);
    void BeforeSolve(b2Contact* contact, const b2Manifold* oldManifold);

    // Every record of the collider that is not dropped takes the state (kContactShapesRebuilt when its
    // fixtures are rebuilt with contacts kept, else kContactDropped); its queued reports are cancelled.
    void SetColliderContactsState(Collider2D* collider, int32_t state);
    // Erases the collider's records and cancels its queued reports. `freeing`: the collider is being
    // destroyed, and its queued reports are then not sent at all.
    void RemoveColliderContacts(Collider2D* collider, bool freeing = false);
    // Erases the records naming the rigid body and cancels its queued reports; `freeing` as above.
    void RemoveRigidbodyContacts(Rigidbody2D* body, bool freeing = false);
    // Sends the step's messages. Every enter and exit is decided before any script runs.
    void ReportContacts();
    // Drops every record; the world is going.
    void Clear();

    // For tests and tools.
    size_t GetRecordCount() const;
    const ContactRecord2D* FindRecord(Collider2D* a, Collider2D* b) const;

private:
    ContactRecordTable* m_Table;
    dynamic_array<ContactRecord2D> m_Queue;
};
