#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"

#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using GameObjectRef = PerceptionUtility::GameObjectRef;

namespace
{
// A destroyed engine object counts as none.
template<class T>
bool IsLive(const Ref<T>& object)
{
    return object && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(object.Get()));
}

bool SameTransform(const Ref<QuarnEngine::Transform>& a, const Ref<QuarnEngine::Transform>& b)
{
    return IsLive(a) && a.Get() == b.Get();
}

Vector2 Planar(Vector3 v) { return Vector2(v.x, v.y); }

// Whether the mode's line cast could ever reach the object: it carries a collider of that physics. The
// 3D colliders are found by their script class, which every 3D collider has, whatever its native class.
bool HasColliderOfMode(QuarnEngine::GameObject& object, bool usePhysics2D)
{
    if (usePhysics2D)
        return IsLive(object.GetComponent<QuarnEngine::Collider2D>());
    const Ref<QuarnEngine::ComponentArray<QuarnEngine::Component>> components = object.GetComponents<QuarnEngine::Component>();
    for (int32_t i = 0; components && i < components->Length(); ++i)
        if (IsLive(scripting::RefCast<QuarnEngine::Collider>((*components)[i])))
            return true;
    return false;
}

// The seen candidate nearest to the centre of view; a later one only when strictly nearer.
class NearestSeen
{
public:
    NearestSeen(QuarnEngine::Transform& owner, Vector3 offset, float fieldOfViewAngle, float viewDistance, Vector3 targetOffset,
                bool usePhysics2D, int32_t ignoreLayerMask)
        : m_Owner(owner), m_Offset(offset), m_FieldOfView(fieldOfViewAngle), m_ViewDistance(viewDistance), m_TargetOffset(targetOffset),
          m_Use2D(usePhysics2D), m_Ignore(ignoreLayerMask)
    {
    }

    void Consider(const GameObjectRef& candidate)
    {
        if (!IsLive(candidate))
            return;
        float angle = 0.0f;
        GameObjectRef seen = PerceptionUtility::WithinSeeingRange(m_Owner, m_Offset, m_FieldOfView, m_ViewDistance, candidate, m_TargetOffset,
                                                                  m_Use2D, m_Ignore, angle);
        if (seen && angle < m_BestAngle)
        {
            m_Best = seen;
            m_BestAngle = angle;
        }
    }
    const GameObjectRef& Best() const { return m_Best; }

private:
    QuarnEngine::Transform& m_Owner;
    Vector3 m_Offset;
    float m_FieldOfView;
    float m_ViewDistance;
    Vector3 m_TargetOffset;
    bool m_Use2D;
    int32_t m_Ignore;
    GameObjectRef m_Best;
    float m_BestAngle = std::numeric_limits<float>::infinity();
};
} // namespace

QuarnEngine::LayerMask DefaultIgnoreLayerMask()
{
    const int32_t layer = QuarnEngine::LayerMask::NameToLayer(kDefaultIgnoredLayer);
    return QuarnEngine::LayerMask::FromInt(layer >= 0 && layer < 32 ? int32_t(1u << layer) : 0);
}

GameObjectRef PerceptionUtility::WithinSeeingRange(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                   float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                   bool usePhysics2D, int32_t ignoreLayerMask, float& angle)
{
    if (!IsLive(targetObject))
        throw System::NullReferenceException();
    Vector3 direction = targetObject->get_transform()->get_position() - owner.TransformPoint(positionOffset);
    // The angle takes the whole vector; the distance only its part in the plane of movement.
    if (usePhysics2D)
    {
        angle = Vector3::Angle(direction, owner.get_up());
        direction.z = 0.0f;
    }
    else
    {
        angle = Vector3::Angle(direction, owner.get_forward());
        direction.y = 0.0f;
    }
    if (!(direction.get_magnitude() < viewDistance && angle < fieldOfViewAngle * 0.5f))
        return nullptr;
    if (LineOfSight(owner, positionOffset, targetObject, targetOffset, usePhysics2D, ignoreLayerMask))
        return targetObject;
    // An object the line cast can never hit is judged by the field of view and the distance alone.
    if (!HasColliderOfMode(*targetObject, usePhysics2D))
        return targetObject->get_activeSelf() ? targetObject : nullptr;
    return nullptr;
}

GameObjectRef PerceptionUtility::WithinSeeingRange3D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    float angle = 0.0f;
    return WithinSeeingRange(owner, positionOffset, fieldOfViewAngle, viewDistance, targetObject, targetOffset, false, ignoreLayerMask, angle);
}

GameObjectRef PerceptionUtility::WithinSeeingRange2D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, const GameObjectRef& targetObject, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    float angle = 0.0f;
    return WithinSeeingRange(owner, positionOffset, fieldOfViewAngle, viewDistance, targetObject, targetOffset, true, ignoreLayerMask, angle);
}

GameObjectRef PerceptionUtility::WithinSeeingRange3D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, QuarnEngine::LayerMask objectLayerMask, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    NearestSeen nearest(owner, positionOffset, fieldOfViewAngle, viewDistance, targetOffset, false, ignoreLayerMask);
    const Ref<QuarnEngine::ColliderArray> candidates = QuarnEngine::Physics::OverlapSphere(owner.get_position(), viewDistance, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider>& collider = (*candidates)[i]; IsLive(collider))
            nearest.Consider(collider->get_gameObject());
    return nearest.Best();
}

GameObjectRef PerceptionUtility::WithinSeeingRange2D(QuarnEngine::Transform& owner, Vector3 positionOffset, float fieldOfViewAngle,
                                                     float viewDistance, QuarnEngine::LayerMask objectLayerMask, Vector3 targetOffset,
                                                     int32_t ignoreLayerMask)
{
    NearestSeen nearest(owner, positionOffset, fieldOfViewAngle, viewDistance, targetOffset, true, ignoreLayerMask);
    const Ref<QuarnEngine::Collider2DArray> candidates =
        QuarnEngine::Physics2D::OverlapCircleAll(Planar(owner.get_position()), viewDistance, objectLayerMask.m_Mask);
    for (int32_t i = 0; candidates && i < candidates->Length(); ++i)
        if (const Ref<QuarnEngine::Collider2D>& collider = (*candidates)[i]; IsLive(collider))
            nearest.Consider(collider->get_gameObject());
    return nearest.Best();
}

GameObjectRef PerceptionUtility::LineOfSight(QuarnEngine::Transform& owner, Vector3 positionOffset, const GameObjectRef& targetObject,
                                             Vector3 targetOffset, bool usePhysics2D, int32_t ignoreLayerMask)
{
    if (!IsLive(targetObject))
        throw System::NullReferenceException();
    const Ref<QuarnEngine::Transform> targetTransform = targetObject->get_transform();
    const Vector3 from = owner.TransformPoint(positionOffset);
    const Vector3 to = targetTransform->TransformPoint(targetOffset);
    const int32_t castMask = ~ignoreLayerMask;
    if (usePhysics2D)
    {
        const QuarnEngine::RaycastHit2D hit = QuarnEngine::Physics2D::Linecast(Planar(from), Planar(to), castMask);
        if (!hit)
            return nullptr;
        return SameTransform(hit.get_transform(), targetTransform) ? targetObject : nullptr;
    }
    QuarnEngine::RaycastHit hit;
    if (!QuarnEngine::Physics::Linecast(from, to, hit, castMask))
        return nullptr;
    const Ref<QuarnEngine::Transform> hitTransform = hit.get_transform();
    if (!IsLive(hitTransform))
        return nullptr;
    if (hitTransform.Get() == targetTransform.Get() || targetTransform->IsChildOf(hitTransform))
        return targetObject;
    return nullptr;
}
} // namespace Quarn::BehaviourTree::Tasks::Movement
