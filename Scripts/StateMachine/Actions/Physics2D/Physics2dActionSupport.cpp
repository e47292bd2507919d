/*
 * Turns the optional parameters of the 2D physics actions into plain query arguments and reads
 * query results back as game objects. Points, masks and depth ranges are built before a query;
 * HitObject and HitBelongsTo interpret the hit after it. PickFromMainCamera does the whole cast
 * for the screen picks. Objects are tested with the engine's own boolean operator and not for null
 * alone, since a reference can outlive the object it names.
 */
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"

namespace Quarn::StateMachine::Actions::Physics2dSupport
{
bool IsAlive(const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    return QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObject.Get()));
}

QuarnEngine::Vector2 OffsetPoint(const FsmVector2* offset, const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    QuarnEngine::Vector2 point = offset != nullptr ? offset->ReadValue() : QuarnEngine::Vector2(0.0f, 0.0f);
    if (IsAlive(gameObject))
    {
        const QuarnEngine::Vector3 position = gameObject->get_transform()->get_position();
        point.x += position.x;
        point.y += position.y;
    }
    return point;
}

// An absent invert variable counts as false.
int32_t LayerMask(const scripting::Ref<LayerArray>& layers, const scripting::Ref<FsmBool>& invert)
{
    return FsmActionUtil::LayersToMask(layers.Get(), invert ? invert->ReadValue() : false);
}

// The limits are not ordered or checked against each other; a minimum above the maximum goes to
// the query as given.
DepthRange DepthRangeOf(const FsmInteger* minDepth, const FsmInteger* maxDepth)
{
    DepthRange range;
    const bool hasMin = IsGiven(minDepth);
    const bool hasMax = IsGiven(maxDepth);
    range.limited = hasMin || hasMax;
    if (hasMin)
        range.lower = static_cast<float>(minDepth->ReadValue());
    if (hasMax)
        range.upper = static_cast<float>(maxDepth->ReadValue());
    return range;
}

bool PickFromMainCamera(QuarnEngine::Vector3 screenPoint, int32_t layerMask, QuarnEngine::RaycastHit2D& hit)
{
    // The hit is cleared first, so a caller that reuses its variable does not see an older hit
    // when there is no camera.
    hit = QuarnEngine::RaycastHit2D();
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(camera.Get())))
        return false;
    const QuarnEngine::Ray ray = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(camera, screenPoint);
    hit = QuarnEngine::Physics2D::GetRayIntersection(ray, std::numeric_limits<float>::infinity(), layerMask);
    return true;
}

scripting::Ref<QuarnEngine::GameObject> HitObject(const QuarnEngine::RaycastHit2D& hit)
{
    const scripting::Ref<QuarnEngine::Collider2D> collider = hit.get_collider();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(collider.Get())))
        return nullptr;
    return collider->get_gameObject();
}

// A miss has no transform and is rejected up front, so an absent target cannot match an absent
// hit. For a child collider under a parent's rigid body, the parent matches here, while HitObject
// returns the child.
bool HitBelongsTo(const QuarnEngine::RaycastHit2D& hit, const scripting::Ref<QuarnEngine::GameObject>& gameObject)
{
    const scripting::Ref<QuarnEngine::Transform> transform = hit.get_transform();
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(transform.Get())) || !IsAlive(gameObject))
        return false;
    return transform->get_gameObject().Get() == gameObject.Get();
}
} // namespace Quarn::StateMachine::Actions::Physics2dSupport
