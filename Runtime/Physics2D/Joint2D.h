#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class b2Body;
struct b2Vec2;
class b2Joint;
struct b2JointDef;
class Rigidbody2D;

// The base of the 2D joint components: it ties the body of the game object's own Rigidbody2D to the
// body of the connected Rigidbody2D, or to the world's static ground body when none is connected. The
// library joint exists only while the component is enabled and its game object active; it carries the
// component as its user data, so that a rigid body losing its body can tell the joint. Main thread only.
class Joint2D : public Behaviour
{
    QUARN_DECLARE_OBJECT_CLASS(Joint2D, Behaviour)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 3;

    explicit Joint2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Joint2D() override;

    // Registers the older name of the enable-collision field.
    static void InitializeClass();

    void PostLoad(int32_t loadMode) override;
    void ResetToDefaults() override;
    void Deactivate(int32_t reason) override;
    void JoinManagers() override;
    void LeaveManagers() override;

    int32_t GetConnectedBody() const { return m_ConnectedRigidBody.GetInstanceID(); }
    // Stores the rigid body's instance ID (0 for the ground) and rebuilds.
    void SetConnectedBody(int32_t instanceID);
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);

    // Destroys the library joint, then builds it again when enabled and active.
    void RecreateJoint();
    // Destroys the library joint when there is one.
    virtual void DestroyJoint();
    // Builds the library joint of the concrete class.
    virtual void CreateJoint() = 0;
    // Called by a joined rigid body after its mass data changed. Joints whose library settings derive
    // from the masses bring them up to date; the others need nothing.
    virtual void BodyMassChanged() {}
    b2Joint* GetJoint() const { return m_Joint; }

protected:
    // The rigid body the connected reference resolves to, or null.
    Rigidbody2D* ResolveConnectedBody() const;
    // Whether the joint and the connected body (when one resolves) are on active game objects.
    bool CanCreateJoint() const;
    // Completes the definition with the two bodies and creates the joint; refuses a body joined to
    // itself with a warning.
    void FinishJoint(b2JointDef& definition);

    PPtr<Rigidbody2D> m_ConnectedRigidBody;
    bool m_EnableCollision;
    b2Joint* m_Joint;
};

// A joint with an anchor on each body: m_Anchor in the own body's local space before scaling,
// m_ConnectedAnchor in the connected body's, or in world space on the ground body.
class AnchoredJoint2D : public Joint2D
{
    QUARN_DECLARE_OBJECT_CLASS(AnchoredJoint2D, Joint2D)
    DECLARE_TRANSFER_PASSES(override)
    explicit AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AnchoredJoint2D() override;

    void CheckConsistency() override;
    void ResetToDefaults() override;

    const Vector2f& GetAnchor() const { return m_Anchor; }
    const Vector2f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    // Store the anchor and rebuild a live joint; a joint without one stays without.
    virtual void SetAnchor(const Vector2f& anchor);
    virtual void SetConnectedAnchor(const Vector2f& anchor);

protected:
    // The anchors in the bodies' local frames: scaled by the lossy world scale of each body's transform
    // (the ground's scale is 1).
    void GetScaledAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB) const;

    Vector2f m_Anchor;
    Vector2f m_ConnectedAnchor;
};
