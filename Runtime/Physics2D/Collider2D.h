#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Physics2D/ContactMessages2D.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Utilities/dynamic_array.h"

class b2Body;
class b2Fixture;
class b2Shape;
struct b2FixtureDef;
class PhysicsMaterial2D;
class Rigidbody2D;

// What ColliderShapeStatus says about the collider's current geometry.
enum ColliderShapeStatus2D : int32_t
{
    kColliderShapesMade = 0,      // the geometry produced its shapes, or none were asked for
    kColliderShapesNone = 1,      // the geometry produced no shape
    kColliderShapesSomeDropped = 2, // some pieces of a polygon were dropped
};

// The base of the 2D colliders: it owns the fixtures its concrete class builds, one per shape, and
// decides on which body they go (the rigid body on the collider's own game object, else on the nearest
// parent, else the world's static ground body) and with which collider-to-body matrix. Each fixture
// carries the collider as its user data. Fixtures exist only while the collider is enabled and its game
// object active; they are destroyed and rebuilt when that changes, when the transform really moves the
// collider relative to its body, when the trigger flag changes and when rigid bodies come or go.
// Main thread only.
class Collider2D : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Collider2D, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit Collider2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Collider2D() override;

    // Registers the four engine-message handlers, for this class and so for every collider class.
    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int32_t reason) override;
    // Joining the managers builds the shapes when there are none; leaving destroys them, dropping the
    // collider's contacts without exit messages.
    void JoinManagers() override;
    void LeaveManagers() override;

    // Builds the shapes of the concrete class and hands them to CreateFixtures. The rigid body given
    // must not receive them (it is going away).
    virtual void CreateShapes(const Rigidbody2D* ignoredRigidbody) = 0;
    // Destroys and rebuilds the fixtures. Kept contacts stay in contact when the new shapes still touch
    // (no new enter) and report their exit when they do not.
    void RecreateShapes(bool keepContacts, const Rigidbody2D* ignoredRigidbody);
    void DestroyShapes(bool keepContacts);
    // The body that receives the fixtures and the collider-to-body matrix. Shapes use the matrix in 2D:
    // (x, y) becomes (m00·x + m01·y + m03, m10·x + m11·y + m13).
    b2Body* GetShapeMatrix(const Rigidbody2D* ignoredRigidbody, Matrix4x4f& matrix) const;
    // Creates the fixtures on the body: one per shape of the list, or one from the definition's own
    // shape when the list is empty. Nothing while the collider is disabled or its game object inactive.
    void CreateFixtures(const Matrix4x4f& matrix, b2FixtureDef& definition, b2Body* body, const b2Shape* const* shapes = nullptr,
                        int shapeCount = 0);

    // The material's friction and bounciness, else the settings' default material's, else 0.4 and 0.
    void GetMaterialValues(float& friction, float& bounciness) const;
    int32_t GetSharedMaterial() const { return m_Material.GetInstanceID(); }
    // Writes the new values into the existing fixtures; contacts already made keep their mixed values.
    void SetSharedMaterial(int32_t instanceID);
    bool GetIsTrigger() const { return m_IsTrigger; }
    // Rebuilds the fixtures as sensors or solids, contacts kept.
    void SetIsTrigger(bool isTrigger);
    bool GetUsedByEffector() const { return m_UsedByEffector; }
    // Stores the flag and has the library evaluate the collider's contacts again.
    void SetUsedByEffector(bool used);
    const Vector2f& GetOffset() const { return m_Offset; }
    int32_t GetShapeCount() const { return static_cast<int32_t>(m_Fixtures.size()); }
    int32_t GetColliderShapeStatus() const { return m_ShapeStatus; }
    const dynamic_array<b2Fixture*>& GetFixtures() const { return m_Fixtures; }
    const Matrix4x4f& GetCreationMatrix() const { return m_CreationMatrix; }

    // The rigid body whose body holds the fixtures; null without fixtures or on the ground body.
    Rigidbody2D* GetAttachedRigidbody() const;
    // The body of the first fixture, or null.
    b2Body* GetBody() const;
    // Whether any fixture contains the world point; false while the game object is missing or inactive.
    bool OverlapPoint(const Vector2f& point) const;
    // Makes the library evaluate every pair of the collider's fixtures again at the next step.
    void Refilter();
    // The first effector of the game object (a component deriving from Effector2D), or null. A cache.
    Behaviour* GetEffector() const { return m_Effector; }
    // Whether the 2D contact messages sent to this component's game object reach anyone (a cache).
    bool ContactMessagesReachGameObject() const { return ContactMessagesReach(GetGameObjectPtr(), m_ContactMessages); }
    ContactSideCache2D& GetContactSideCache() const { return m_ContactSide; }

    // Message handlers.
    void OnTransformChanged(int32_t mask);
    void OnDidAddComponent(Component* component);
    void OnDidRemoveComponent(Component* component);

protected:
    void SetColliderShapeStatus(int32_t status) { m_ShapeStatus = status; }
    // Repairs a non-finite offset to (0, 0).
    void RepairOffset();
    // The first component of the game object deriving from Effector2D, or null.
    Behaviour* FindFirstEffector() const;

    PPtr<PhysicsMaterial2D> m_Material;
    Vector2f m_Offset;
    bool m_IsTrigger;
    bool m_UsedByEffector;

private:
    int32_t m_ShapeStatus;
    dynamic_array<b2Fixture*> m_Fixtures;
    Matrix4x4f m_CreationMatrix;
    Vector3f m_CreationScale;
    Behaviour* m_Effector;
    mutable ContactMessageCache2D m_ContactMessages;
    mutable ContactSideCache2D m_ContactSide;
};

// Whether Box2D can take the points as one polygon: 3 to 8 points, at least 3 left after welding
// points closer than 0.05, a closed convex hull of at most 8 points with no degenerate edge, and a
// finite area above 1.1920929e-7.
bool IsValidConvexPolygon(const Vector2f* points, int count);
// A point (x, y, 0) through the matrix, in 2D.
Vector2f TransformPoint2D(const Matrix4x4f& matrix, const Vector2f& point);
