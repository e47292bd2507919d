#pragma once
#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class Rigidbody;

namespace Quarn
{
// Ties the Rigidbody on its own game object to a connected Rigidbody, or to a fixed point in the
// world without one. Owns one kit joint and keeps its two local frames in step with the anchors and
// the axis. The connected anchor follows the anchor while auto-configure is on. Main thread.
class Joint : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Joint, Component)
    explicit Joint(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Joint() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Deactivate(int32_t reason) override;

    virtual void SetAxis(const Vector3f& axis);
    virtual void SetAnchor(const Vector3f& anchor);
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    virtual void SetAutoConfigureConnectedAnchor(bool automatic);
    virtual void SetEnableCollision(bool enable);
    virtual void GetWorldAnchorFrame(Vector3f& anchor, Vector3f& axis, Vector3f& secondary);
    // Makes the kit joint when there is none and applies every setting.
    virtual void Create() = 0;
    virtual void ApplyFrames(int32_t flags) = 0;

    void SetConnectedBody(int32_t rigidbodyInstanceID);
    int32_t GetConnectedBody() const { return m_ConnectedBody.GetInstanceID(); }
    const Vector3f& GetAxis() const { return m_Axis; }
    const Vector3f& GetAnchor() const { return m_Anchor; }
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    bool GetEnableCollision() const { return m_EnableCollision; }
    void SetEnablePreprocessing(bool enable);
    bool GetEnablePreprocessing() const { return m_EnablePreprocessing; }
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    float GetBreakForce() const { return m_BreakForce; }
    float GetBreakTorque() const { return m_BreakTorque; }
    void GetConstraintForce(Vector3f& linear, Vector3f& angular) const;
    void ReleaseJoint();
    KitDistanceJoint* GetKitJoint() const { return m_Joint; }

    // Frame flags of ApplyFrames and UpdateJointFrames.
    enum : int32_t
    {
        kFrameRotations = 1,
        kFramePositions = 2,
        kFrameBoth = 3,
    };

protected:
    Rigidbody* OwnBody() const;
    Rigidbody* ConnectedBody() const;
    void FinishCreate(int32_t ownActorIndex);
    Vector3f GetConnectedAnchorWorld(bool automatic);
    void UpdateJointFrames(int32_t flags);
    bool IsActive() const;

    bool m_AutoConfigureConnectedAnchor;
    KitDistanceJoint* m_Joint = nullptr;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis;
    bool m_FramesInitialised = false;
    float m_BreakForce;
    float m_BreakTorque;
    bool m_EnableCollision;
    bool m_EnablePreprocessing;
    PPtr<Rigidbody> m_ConnectedBody;
};

// The kit's distance joint with a spring, a damper and a distance range.
class SpringJoint : public Joint
{
    QUARN_DECLARE_OBJECT_CLASS(SpringJoint, Joint)
    DECLARE_TRANSFER_PASSES(override)
    explicit SpringJoint(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SpringJoint() override;

    void ResetToDefaults() override;
    void Create() override;
    void ApplyFrames(int32_t flags) override;

    void SetSpring(float spring);
    float GetSpring() const { return m_Spring; }
    void SetDamper(float damper);
    float GetDamper() const { return m_Damper; }
    void SetMinDistance(float distance);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMaxDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }

private:
    void ApplyDistanceLimits();

    float m_MinDistance;
    float m_MaxDistance;
    float m_Spring;
    float m_Damper;
};
} // namespace Quarn
