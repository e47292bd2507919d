#pragma once
#include <cstdint>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class PhysicMaterial;
class Rigidbody;
class Transform;
struct RaycastHit;

// The base of the 3D colliders. It owns one kit shape and decides which actor it lives on: the actor
// of the nearest active Rigidbody on its game object or an ancestor, else a static actor of its own.
// It keeps the shape in step with the enabled and trigger flags, the material, the layer, the scripts'
// interest in contact messages and the transform; the derived classes supply the geometry. The shape
// exists only while the game object is active in the hierarchy and the collider is enabled. Main thread.
class Collider : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Collider, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit Collider(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Collider() override;

    // The engine-message handlers of every collider class.
    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void ApplyMessageMask(uint32_t mask) override;
    void Deactivate(int32_t reason) override;

    virtual void SetEnabled(bool enabled);
    bool GetEnabled() const { return m_Enabled; }
    virtual bool SupportsMaterial() const { return true; }
    virtual bool SupportsIsTrigger() const { return true; }
    virtual void SetIsTrigger(bool trigger);
    virtual bool GetIsTrigger() const { return m_IsTrigger; }
    // The rigid body whose actor holds the shape; null without a shape or on a static actor.
    virtual Rigidbody* GetRigidbody() const;
    virtual AABB GetBounds();
    // Builds the geometry and the shape (destroying an old one first); the rigid body given must not
    // receive it.
    virtual void Create(const Rigidbody* ignore) = 0;
    virtual void ScaleChanged() = 0;
    virtual void Cleanup();
    virtual void Recreate();
    virtual void CreateIfNeeded();
    // The world pose of the shape without scale.
    virtual void GetShapeWorldMatrix(Transform& transform, Matrix4x4f& matrix) = 0;
    virtual void TransformChanged(int32_t mask);
    // Places the collider's own static actor.
    virtual void UpdateStaticPose() = 0;

    void SetMaterial(int32_t materialInstanceID);
    int32_t GetMaterial() const { return m_Material.GetInstanceID(); }
    // Casts against this collider only; a ray starting inside or on it reports nothing.
    bool Raycast(const Vector3f& origin, const Vector3f& direction, RaycastHit& hit, float maxDistance);
    void SetIgnoreCollision(Collider* other, bool ignore);
    bool IsIgnoring(const Collider* other) const;
    const std::vector<Collider*>& GetIgnoredColliders() const { return m_IgnoredColliders; }
    void CreateIfActiveAndEnabled(const Rigidbody* ignore);
    void SetCollisionsDisabled(bool disabled);
    void OnLayersChanged();
    void OnForceRecreateCollider();

    KitShape* GetShape() const { return m_Shape; }
    float GetContactOffset() const { return m_ContactOffset; }
    // Whether the game object exists, is active in the hierarchy and the collider is enabled.
    bool IsActiveAndEnabled() const;
    Transform* GetTransform() const;

    // For the derived classes.
    void CreateWithGeometry(const KitGeometry& geometry, const Rigidbody* ignore);
    Rigidbody* FindAttachedRigidbody(const Rigidbody* ignore) const;
    bool ComputeRelativeMatrix(Transform& bodyTransform, Matrix4x4f& matrix);
    void SetShapeLocalPose(KitShape& shape, KitRigidActor& actor, const Matrix4x4f& matrix);
    void NotifyRigidbodyShapesChanged();
    void UpdateStaticPoseWithCenter(const Vector3f& center);
    void ShapeWorldMatrixWithCenter(Transform& transform, const Vector3f& center, Matrix4x4f& matrix);
    // The flag rules of a shape: trigger, else simulation (not for a mesh on a moving body) and query.
    static uint32_t ShapeFlagsFor(uint32_t current, bool trigger, int32_t geometryType, const KitRigidActor& actor);

protected:
    // Lets go of the shape and of every pair that names the collider.
    void Forget();
    // The kit material of the collider's material, else the kit's default one.
    KitMaterial* ResolveKitMaterial() const;
    void SetupShape(const KitGeometry& geometry, KitRigidActor& actor, int32_t detectionMode, bool collisionsDisabled);
    // The common transform-change steps after the base step (scale, pose, mass).
    void ApplyTransformChange(int32_t mask);

    PPtr<PhysicMaterial> m_Material;
    KitShape* m_Shape = nullptr;
    bool m_IsTrigger = false;
    bool m_Enabled = true;
    // Sorted by address, no duplicates; the other side lists this collider too.
    std::vector<Collider*> m_IgnoredColliders;
    float m_ContactOffset;
};

// The message mask of a game object's components, for the report bits of a shape.
uint32_t MessageMaskOf(const Component* component);
