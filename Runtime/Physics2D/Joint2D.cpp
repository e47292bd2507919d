#include "Runtime/Physics2D/Joint2D.h"

#include <cmath>
#include <box2d/b2_body.h>
#include <box2d/b2_joint.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TypeConverter.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Joint2D, kAbstractClass, .initialize = &Joint2D::InitializeClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AnchoredJoint2D, kAbstractClass);

namespace
{
constexpr uint32_t kJointVectorMetaFlags = 0x200000;

bool JointIsActive(const Component& component)
{
    GameObject* gameObject = component.GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

b2Body* JointBodyOf(Rigidbody2D& rigidbody)
{
    rigidbody.CreateBody();
    return rigidbody.GetBody();
}

Vector2f JointLossyScaleOf(const Component& component)
{
    const GameObject* gameObject = component.GetGameObjectPtr();
    const Transform* transform = gameObject != nullptr ? QueryTransform(*gameObject) : nullptr;
    if (transform == nullptr)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetLossyWorldScale();
    return Vector2f(scale.x, scale.y);
}

bool JointIsFinite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
}

// Joint2D

Joint2D::Joint2D(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode), m_EnableCollision(false), m_Joint(nullptr) {}

Joint2D::~Joint2D() = default;

void Joint2D::InitializeClass()
{
    // Stored joints are read under their concrete class's name, so the old name is known to each.
    for (const char* className : {"Joint2D", "DistanceJoint2D", "SpringJoint2D"})
        RegisterRenamedField(className, "m_CollideConnected", "m_EnableCollision");
}

template<class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    transfer.Transfer(m_EnableCollision, "m_EnableCollision");
    transfer.Align();
    transfer.Transfer(m_ConnectedRigidBody, "m_ConnectedRigidBody");
}
IMPLEMENT_TRANSFER_PASSES(Joint2D)
INSTANTIATE_TRANSFER_ROUTINE(Joint2D)

void Joint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_ConnectedRigidBody.SetInstanceID(0);
    m_EnableCollision = false;
}

void Joint2D::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (loadMode == 0 || (loadMode & 0x04) != 0)
        RecreateJoint();
}

void Joint2D::Deactivate(int32_t reason)
{
    DestroyJoint();
    Super::Deactivate(reason);
}

void Joint2D::JoinManagers() { RecreateJoint(); }

void Joint2D::LeaveManagers() { DestroyJoint(); }

void Joint2D::SetConnectedBody(int32_t instanceID)
{
    m_ConnectedRigidBody.SetInstanceID(instanceID);
    RecreateJoint();
}

void Joint2D::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    RecreateJoint();
}

void Joint2D::RecreateJoint()
{
    DestroyJoint();
    if (JointIsActive(*this) && GetEnabled())
        CreateJoint();
}

void Joint2D::DestroyJoint()
{
    if (m_Joint == nullptr)
        return;
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world != nullptr && world->GetBox2DWorld() != nullptr)
        world->GetBox2DWorld()->DestroyJoint(m_Joint);
    m_Joint = nullptr;
}

Rigidbody2D* Joint2D::ResolveConnectedBody() const
{
    const int32_t id = m_ConnectedRigidBody.GetInstanceID();
    return id != 0 ? dynamic_cast<Rigidbody2D*>(ResolvePPtr(id)) : nullptr;
}

bool Joint2D::CanCreateJoint() const
{
    if (!JointIsActive(*this))
        return false;
    Rigidbody2D* connected = ResolveConnectedBody();
    return connected == nullptr || JointIsActive(*connected);
}

void Joint2D::FinishJoint(b2JointDef& definition)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy())
        return;
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    auto* own = static_cast<Rigidbody2D*>(gameObject->FindComponentExactClass(ClassIDs::Rigidbody2D));
    b2Body* bodyA = own != nullptr ? JointBodyOf(*own) : nullptr;
    if (bodyA == nullptr)
        return;
    Rigidbody2D* connected = ResolveConnectedBody();
    b2Body* bodyB = connected != nullptr ? JointBodyOf(*connected) : world->GetGroundBody();
    if (bodyB == nullptr)
        return;
    if (bodyA == bodyB)
    {
        WarningStringObject(FormatToString("Cannot create 2D joint on '%s' as it connects to itself.\n", EscapeStoredText(gameObject->GetName()).c_str()),
                            GetInstanceID());
        return;
    }
    // The library refuses changes while it steps; the joint is made on the next rebuild instead.
    if (world->GetBox2DWorld()->IsLocked())
        return;
    definition.bodyA = bodyA;
    definition.bodyB = bodyB;
    definition.collideConnected = m_EnableCollision;
    definition.userData.pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = world->GetBox2DWorld()->CreateJoint(&definition);
    bodyA->SetAwake(true);
    bodyB->SetAwake(true);
}

// AnchoredJoint2D

AnchoredJoint2D::AnchoredJoint2D(MemoryLabel label, ObjectCreationMode mode)
    : Joint2D(label, mode), m_Anchor(0.0f, 0.0f), m_ConnectedAnchor(0.0f, 0.0f)
{
}

AnchoredJoint2D::~AnchoredJoint2D() = default;

template<class TransferFunction>
void AnchoredJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Anchor, "m_Anchor", kJointVectorMetaFlags);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kJointVectorMetaFlags);
}
IMPLEMENT_TRANSFER_PASSES(AnchoredJoint2D)
INSTANTIATE_TRANSFER_ROUTINE(AnchoredJoint2D)

void AnchoredJoint2D::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Anchor = Vector2f(0.0f, 0.0f);
    m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    if (!JointIsFinite(m_Anchor))
        m_Anchor = Vector2f(0.0f, 0.0f);
    if (!JointIsFinite(m_ConnectedAnchor))
        m_ConnectedAnchor = Vector2f(0.0f, 0.0f);
}

void AnchoredJoint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint();
}

void AnchoredJoint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = anchor;
    if (m_Joint != nullptr)
        RecreateJoint();
}

void AnchoredJoint2D::GetScaledAnchors(b2Vec2& localAnchorA, b2Vec2& localAnchorB) const
{
    const Vector2f scaleA = JointLossyScaleOf(*this);
    const Rigidbody2D* connected = ResolveConnectedBody();
    const Vector2f scaleB = connected != nullptr ? JointLossyScaleOf(*connected) : Vector2f(1.0f, 1.0f);
    localAnchorA.Set(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    localAnchorB.Set(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
}
