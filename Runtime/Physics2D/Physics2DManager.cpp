#include "Runtime/Physics2D/Physics2DManager.h"

#include "Runtime/Geometry/Ray.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <box2d/b2_body.h>
#include <box2d/b2_world.h>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/RaycastHit2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Time/TimeManager.h"

QUARN_IMPLEMENT_MODULE(Physics2D, &Physics2DModule::Initialize, &Physics2DModule::Cleanup);

namespace
{
constexpr float kManagerDegreesToRadians = 0.017453292f;
constexpr float kManagerDefaultFixedStep = 0.02f;

float ManagerFixedDeltaTime()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : kManagerDefaultFixedStep;
}

// The rotation about z by the angle, composed before q: replaces q's twist about z and keeps its tilt.
Quaternionf ManagerTurnAboutZ(const Quaternionf& q, float angle)
{
    const float half = angle * 0.5f;
    const Quaternionf turn(0.0f, 0.0f, std::sin(half), std::cos(half));
    return turn * q;
}

// The rotation with its twist about z replaced by the angle and its tilt kept. A rotation about z
// alone (the common 2D case) becomes the angle's own rotation, which is what turning it by the
// angle less its twist gives, without working the twist out.
Quaternionf ManagerRotationWithTwist(const Quaternionf& rotation, float angle)
{
    if (rotation.x == 0.0f && rotation.y == 0.0f)
    {
        const float half = angle * 0.5f;
        return Quaternionf(0.0f, 0.0f, std::sin(half), std::cos(half));
    }
    const float twist = 2.0f * std::atan2(rotation.z, rotation.w);
    return ManagerTurnAboutZ(rotation, angle - twist);
}

// The game object's transform: the first component, as a game object keeps it, else the first of
// its components of a transform class.
Transform* ManagerTransformOf(GameObject& gameObject)
{
    const ComponentList& components = gameObject.GetComponentList();
    if (!components.empty() && components[0].classID == ClassIDs::Transform && components[0].component != nullptr)
        return static_cast<Transform*>(components[0].component);
    return QueryTransform(gameObject);
}

template<class Visit>
void ManagerWalkList(Physics2DListNode& head, Visit visit)
{
    // The next entry is read before the visit: a visit may unlink the one it is given.
    for (Physics2DListNode* node = head.next; node != &head;)
    {
        Physics2DListNode* next = node->next;
        visit(*node);
        node = next;
    }
}
}

void Physics2DListNode::Unlink()
{
    if (prev == nullptr)
        return;
    prev->next = next;
    next->prev = prev;
    prev = next = nullptr;
}

void Physics2DListNode::LinkAsNewest(Physics2DListNode& head)
{
    Unlink();
    prev = head.prev;
    next = &head;
    head.prev->next = this;
    head.prev = this;
}

ColliderPair MakeColliderPair(Collider2D* a, Collider2D* b)
{
    const int32_t idA = a->GetInstanceID();
    const int32_t idB = b->GetInstanceID();
    if (idB < idA)
        return ColliderPair{b, a, idB, idA};
    return ColliderPair{a, b, idA, idB};
}

Physics2DManager* GetPhysics2DManager() { return static_cast<Physics2DManager*>(GetIPhysics2D()); }

void Physics2DModule::Initialize()
{
    void* memory = AllocateWithLabel(sizeof(Physics2DManager), kMemPhysics2D, alignof(Physics2DManager), "", __LINE__);
    SetIPhysics2D(new (memory) Physics2DManager());
}

void Physics2DModule::Cleanup()
{
    IPhysics2D* physics = GetIPhysics2D();
    if (physics != nullptr)
    {
        physics->~IPhysics2D();
        FreeWithLabel(physics, kMemPhysics2D);
    }
    SetIPhysics2D(nullptr);
}

Physics2DManager::Physics2DManager()
{
    for (Physics2DListNode& list : m_DepthLists)
        list.MakeEmptyHead();
    m_InterpolationList.MakeEmptyHead();
    m_Effectors.MakeEmptyHead();
    FindDerivedClassIDs(ClassIDs::Collider2D, m_ColliderClassIDs, false);
}

Physics2DManager::~Physics2DManager()
{
    // Whatever is still linked is left unlinked, so no body or effector points into freed lists.
    for (Physics2DListNode& list : m_DepthLists)
        while (list.next != &list)
            list.next->Unlink();
    while (m_InterpolationList.next != &m_InterpolationList)
        m_InterpolationList.next->Unlink();
    while (m_Effectors.next != &m_Effectors)
        m_Effectors.next->Unlink();
}

void Physics2DManager::AddRigidbody(Rigidbody2D& body)
{
    int depth = 0;
    if (GameObject* gameObject = body.GetGameObjectPtr())
        if (Transform* transform = QueryTransform(*gameObject))
            depth = std::min(transform->GetDepth(), kDepthListCount - 1);
    body.GetDepthLink().LinkAsNewest(m_DepthLists[depth]);
    m_InterpolationListDirty = true;
}

void Physics2DManager::RemoveRigidbody(Rigidbody2D& body)
{
    body.GetDepthLink().Unlink();
    body.GetInterpolationRecord().link.Unlink();
    m_InterpolationListDirty = true;
}

void Physics2DManager::AddEffector(Effector2DLink& effector) { effector.LinkAsNewest(m_Effectors); }

void Physics2DManager::RemoveEffector(Effector2DLink& effector) { effector.Unlink(); }

int Physics2DManager::GetDepthListOf(const Rigidbody2D& body) const
{
    for (int depth = 0; depth < kDepthListCount; ++depth)
        for (const Physics2DListNode* node = m_DepthLists[depth].next; node != &m_DepthLists[depth]; node = node->next)
            if (node == &body.GetDepthLink())
                return depth;
    return -1;
}

size_t Physics2DManager::GetInterpolationListSize() const
{
    size_t count = 0;
    for (const Physics2DListNode* node = m_InterpolationList.next; node != &m_InterpolationList; node = node->next)
        ++count;
    return count;
}

void Physics2DManager::FixedUpdate()
{
    Physics2DWorld* world = GetPhysics2DWorld();
    if (world == nullptr || world->GetBox2DWorld() == nullptr)
        return;
    const float deltaTime = ManagerFixedDeltaTime();

    ManagerWalkList(m_Effectors, [deltaTime](Physics2DListNode& node) {
        Effector2DLink& effector = static_cast<Effector2DLink&>(node);
        if (effector.HasContacts())
            effector.FixedStepForces(deltaTime);
    });

    ManagerWalkList(m_InterpolationList, [](Physics2DListNode& node) {
        Rigidbody2D& body = *static_cast<Rigidbody2D*>(node.owner);
        if (!body.IsBodyActive())
            return;
        InterpolationRecord2D& record = body.GetInterpolationRecord();
        if (body.GetInterpolate() != kInterpolationNone)
            body.BeginInterpolation();
        else
            record.previousValid = false;
    });

    const Physics2DSettings* settings = GetPhysics2DSettings();
    world->GetBox2DWorld()->Step(deltaTime, settings != nullptr ? settings->GetVelocityIterations() : 8,
                                 settings != nullptr ? settings->GetPositionIterations() : 3);

    SetTransformMessagesEnabled(false);
    const bool rebuild = m_InterpolationListDirty;
    if (rebuild)
        while (m_InterpolationList.next != &m_InterpolationList)
            m_InterpolationList.next->Unlink();

    // One pass over the bodies, parents before children; every awake body is written back.
    for (Physics2DListNode& list : m_DepthLists)
    {
        ManagerWalkList(list, [this, rebuild](Physics2DListNode& node) {
            Rigidbody2D& body = *static_cast<Rigidbody2D*>(node.owner);
            b2Body* box2d = body.GetBody();
            if (box2d == nullptr || !box2d->IsEnabled())
                return;
            InterpolationRecord2D& record = body.GetInterpolationRecord();
            if (record.hasPendingVelocity)
                body.FinishMovePosition();
            if (record.hasPendingAngularVelocity)
                body.FinishMoveRotation();
            if (rebuild && body.GetInterpolate() != kInterpolationNone)
                record.link.LinkAsNewest(m_InterpolationList);

            if (!box2d->IsAwake())
                return;
            b2Vec2 position = box2d->GetPosition();
            float angle = box2d->GetAngle();
            Transform* transform = ManagerTransformOf(body.GetGameObject());
            if (transform == nullptr)
                return;
            if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(angle))
            {
                body.ResetInvalidPose();
                position = box2d->GetPosition();
                angle = box2d->GetAngle();
            }
            Vector3f worldPosition;
            Quaternionf worldRotation;
            transform->GetPositionAndRotation(worldPosition, worldRotation);
            const Vector3f writtenPosition(position.x, position.y, worldPosition.z);
            const Quaternionf writtenRotation = ManagerRotationWithTwist(worldRotation, angle);
            record.writing = true;
            transform->SetPositionAndRotation(writtenPosition, writtenRotation);
            record.currentPosition = record.writtenPosition = writtenPosition;
            record.currentRotation = record.writtenRotation = writtenRotation;
            record.writing = false;
        });
    }
    m_InterpolationListDirty = false;
    SetTransformMessagesEnabled(true);

    const bool wasBlocked = IsImmediateDestroyBlocked();
    SetImmediateDestroyBlocked(true);
    world->GetCollisionListener().ReportContacts();
    SetImmediateDestroyBlocked(wasBlocked);
}

void Physics2DManager::Interpolate()
{
    if (m_InterpolationList.next == &m_InterpolationList)
        return;
    SetTransformMessagesEnabled(false);
    SetClassHandlesTransformChanged(ClassIDs::Rigidbody2D, false);

    const TimeManager* time = GetTimeManager();
    const float fixedDelta = ManagerFixedDeltaTime();
    const float elapsed = time != nullptr ? static_cast<float>(time->GetFrameTime()) - static_cast<float>(time->GetFixedStepTime()) : 0.0f;
    const float t = elapsed / fixedDelta;
    const float clamped = std::min(t, 1.0f);

    ManagerWalkList(m_InterpolationList, [elapsed, t, clamped](Physics2DListNode& node) {
        Rigidbody2D& body = *static_cast<Rigidbody2D*>(node.owner);
        InterpolationRecord2D& record = body.GetInterpolationRecord();
        if (!body.IsBodyActive() || body.GetInterpolate() == kInterpolationNone || !record.previousValid ||
            !body.GetBody()->IsAwake())
            return;
        Vector3f position;
        Quaternionf rotation;
        if (body.GetInterpolate() == kInterpolationExtrapolate)
        {
            const Vector2f velocity = body.GetVelocity();
            position = Vector3f(record.currentPosition.x + elapsed * velocity.x, record.currentPosition.y + elapsed * velocity.y,
                                record.currentPosition.z);
            const float degreesPerSecond = body.GetAngularVelocity();
            rotation = std::fabs(degreesPerSecond) > 1e-6f
                           ? ManagerTurnAboutZ(record.currentRotation, degreesPerSecond * elapsed * kManagerDegreesToRadians)
                           : record.currentRotation;
        }
        else if (body.GetInterpolate() == kInterpolationInterpolate)
        {
            const float s = t < 0.0f ? 0.0f : clamped;
            position = record.currentPosition * s + record.previousPosition * (1.0f - s);
            rotation = QuaternionSlerp(record.previousRotation, record.currentRotation, s);
        }
        else
        {
            return;
        }
        Transform* transform = QueryTransform(body.GetGameObject());
        if (transform == nullptr)
            return;
        position.z = transform->GetPosition().z;
        record.writing = true;
        transform->SetPositionAndRotation(position, rotation);
        record.writtenPosition = position;
        record.writtenRotation = rotation;
        record.writing = false;
    });

    SetClassHandlesTransformChanged(ClassIDs::Rigidbody2D, true);
    SetTransformMessagesEnabled(true);
}

scripting::Ref<scripting::ScriptObject> Physics2DManager::ConvertCollision2D(const ContactRecord2D& record)
{
    return record.ToCollision2D();
}

bool Physics2DManager::RaycastTry(const Ray& ray, int32_t layerMask, RaycastHit2D& hit, float distance)
{
    return GetRayIntersection(ray.origin, ray.direction, layerMask, &hit, 1, distance) == 1;
}

GameObject* Physics2DManager::GetHitGameObject(const RaycastHit2D& hit)
{
    if (hit.collider == nullptr)
        return nullptr;
    if (Rigidbody2D* body = hit.collider->GetAttachedRigidbody())
        return body->GetGameObjectPtr();
    return hit.collider->GetGameObjectPtr();
}

void Physics2DManager::IgnoreCollision(Collider2D* colliderA, Collider2D* colliderB, bool ignore)
{
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB)
        return;
    const ColliderPair pair = MakeColliderPair(colliderA, colliderB);
    if (ignore)
        m_IgnoredPairs.insert(pair);
    else if (m_IgnoredPairs.erase(pair) == 0)
        return;
    colliderA->Refilter();
    colliderB->Refilter();
}

bool Physics2DManager::GetIgnoreCollision(Collider2D* colliderA, Collider2D* colliderB) const
{
    if (colliderA == nullptr || colliderB == nullptr || colliderA == colliderB)
        return false;
    return m_IgnoredPairs.count(MakeColliderPair(colliderA, colliderB)) != 0;
}

void Physics2DManager::ForgetIgnoredPairs(Collider2D* collider)
{
    std::erase_if(m_IgnoredPairs, [collider](const ColliderPair& pair) { return pair.first == collider || pair.second == collider; });
}

void Physics2DManager::SetColliderContactsState(Collider2D* collider, int32_t state)
{
    if (Physics2DWorld* world = GetPhysics2DWorld())
        world->GetCollisionListener().SetColliderContactsState(collider, state);
}

void Physics2DManager::RemoveColliderContacts(Collider2D* collider, bool freeing)
{
    if (Physics2DWorld* world = GetPhysics2DWorld())
        world->GetCollisionListener().RemoveColliderContacts(collider, freeing);
}

void Physics2DManager::RemoveRigidbodyContacts(Rigidbody2D* body, bool freeing)
{
    if (Physics2DWorld* world = GetPhysics2DWorld())
        world->GetCollisionListener().RemoveRigidbodyContacts(body, freeing);
}

void Physics2DManager::SetTransformMessagesEnabled(bool enabled)
{
    for (int32_t classID : m_ColliderClassIDs)
        SetClassHandlesTransformChanged(classID, enabled);
    m_TransformMessagesEnabled = enabled;
}
