// The line and ray casts and the read-back of a machine's last recorded hit.
#include "Scripts/StateMachine/Actions/Physics2D/Cast2dActions.h"

#include <algorithm>
#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dCategory.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using namespace Physics2dSupport;

namespace
{
// Turns a transform kept by Enter back into its game object, the form in which OffsetPoint takes
// it. Without a live transform the result is null, and the cast goes on with the position
// parameter alone.
scripting::Ref<QuarnEngine::GameObject> CastObjectOf(const scripting::Ref<QuarnEngine::Transform>& transform)
{
    // Tested anew at each cast, because the transform was kept when the state was entered and Tick
    // may use it many frames later.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(transform.Get())))
        return nullptr;
    return transform->get_gameObject();
}

// What a cast does with its hit: record it for the machine, store it and raise hitEvent on a hit.
template<class A>
void CastReport(A& action, const QuarnEngine::RaycastHit2D& hit)
{
    // Recorded before the collider test so that a miss replaces the earlier hit; moved below the
    // return, GetRaycastHit2dInfo would go on reading a hit that is out of date.
    Plovan2DContactRelay::RecordRaycastHit(action.GetInstance(), hit);
    const bool didHit = static_cast<bool>(hit.get_collider());
    // Written for a hit and for a miss. The stores below the return are reached on a hit alone, so
    // after a miss those variables keep what the last hit left in them.
    Store(action.storeDidHit, didHit);
    if (!didHit)
        return;
    Store(action.storeHitObject, HitObject(hit));
    Store(action.storeHitPoint, hit.get_point());
    Store(action.storeHitNormal, hit.get_normal());
    // A share of the cast's length, not world units: a hit halfway along a line of length 10 gives
    // 0.5.
    Store(action.storeHitDistance, hit.get_fraction());
    // Raised last, so that whatever answers the event finds the hit already stored.
    RaiseInMachine(action, action.hitEvent.Get());
}

// A template because the casts share these fields through a macro and not through a base class; it
// compiles for any action that has members of these names.
template<class A>
void CastRestoreResultDefaults(A& action)
{
    action.hitEvent = nullptr;
    action.storeDidHit = nullptr;
    action.storeHitObject = nullptr;
    action.storeHitPoint = nullptr;
    action.storeHitNormal = nullptr;
    action.storeHitDistance = nullptr;
    // An interval of 1 makes the countdown in Tick cast again on each tick.
    action.repeatInterval = FsmInteger::FromInt(1);
    action.layerMask = Physics2dLayers::New(0);
    action.invertMask = FsmBool::FromBool(false);
    const QuarnEngine::Color yellow = QuarnEngine::Color::get_yellow();
    action.debugColor = FsmColor::FromColor(yellow.r, yellow.g, yellow.b, yellow.a);
    action.debug = FsmBool::FromBool(false);
}

// Draws nothing when the debug parameter is missing or false. A missing colour falls back to the
// same yellow that the defaults set.
void CastDrawDebugLine(const FsmBool* debug, const FsmColor* colour, QuarnEngine::Vector2 from, QuarnEngine::Vector2 to)
{
    if (debug == nullptr || !debug->ReadValue())
        return;
    QuarnEngine::Vector3 start(from.x, from.y, 0.0f);
    QuarnEngine::Vector3 end(to.x, to.y, 0.0f);
    QuarnEngine::Color lineColour = colour != nullptr ? colour->ReadValue() : QuarnEngine::Color::get_yellow();
    QuarnEngine::Debug::INTERNAL_CALL_DrawLine(start, end, lineColour, 0.0f, true);
}

// The ray's direction (a None one gives the value it holds): the given one normalized, or, with a start transform and local space, the
// given one turned into world axes as it is.
QuarnEngine::Vector2 CastRayDirection(const FsmVector2* direction, QuarnEngine::Space space, const scripting::Ref<QuarnEngine::Transform>& from)
{
    // A missing direction parameter counts as the zero vector.
    const QuarnEngine::Vector2 given = direction != nullptr ? direction->ReadValue() : QuarnEngine::Vector2(0.0f, 0.0f);
    if (space == QuarnEngine::Space::Self && QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(from.Get())))
    {
        const QuarnEngine::Vector3 world = from->TransformDirection(QuarnEngine::Vector3(given.x, given.y, 0.0f));
        // Dropping z flattens the turned direction onto the 2D plane, so a transform tilted out of
        // that plane gives a shorter vector.
        return QuarnEngine::Vector2(world.x, world.y);
    }
    // World space, or no live start transform: (3, 4) becomes (0.6, 0.8), so the cast length alone
    // decides how far the ray reaches.
    return given.get_normalized();
}
} // namespace

Physics2dLinecast::~Physics2dLinecast() = default;

void Physics2dLinecast::RestoreDefaults()
{
    fromGameObject = nullptr;
    // The positions become parameters that exist but are None, while the object parameters are
    // cleared to null.
    fromPosition = NoneOf<FsmVector2>();
    toGameObject = nullptr;
    toPosition = NoneOf<FsmVector2>();
    CastRestoreResultDefaults(*this);
}

void Physics2dLinecast::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> from = ResolveTarget(*this, fromGameObject.Get());
    if (IsAlive(from))
        fromTransform = from->get_transform();
    const scripting::Ref<QuarnEngine::GameObject> to = toGameObject ? toGameObject->ReadValue() : nullptr;
    if (IsAlive(to))
        toTransform = to->get_transform();
    Cast();
    // Tested after Cast, so an interval of 0 still gets its one cast before the action finishes.
    if (repeatInterval && repeatInterval->ReadValue() == 0)
        MarkFinished();
}

void Physics2dLinecast::Tick()
{
    // The old value is compared, then lowered. With an interval of 3, Cast loads 3, the next ticks
    // see 3, 2 and 1, and the third one casts. The decrement is complete before Cast runs, so the
    // reload there is kept.
    if (repeat-- == 1)
        Cast();
}

void Physics2dLinecast::Cast()
{
    // The interval is read again at each cast, so a changed variable takes effect from the next
    // cast on.
    repeat = repeatInterval ? repeatInterval->ReadValue() : 0;
    // The end points are worked out per cast from the kept transforms, so the line follows objects
    // that move while the state is active.
    const QuarnEngine::Vector2 start = OffsetPoint(fromPosition.Get(), CastObjectOf(fromTransform));
    const QuarnEngine::Vector2 end = OffsetPoint(toPosition.Get(), CastObjectOf(toTransform));
    const int32_t mask = LayerMask(layerMask, invertMask);
    const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
    const QuarnEngine::RaycastHit2D hit = depth.limited ? QuarnEngine::Physics2D::Linecast(start, end, mask, depth.lower, depth.upper)
                                                        : QuarnEngine::Physics2D::Linecast(start, end, mask);
    CastReport(*this, hit);
    // Drawn between the full end points, whether or not something was hit on the way.
    CastDrawDebugLine(debug.Get(), debugColor.Get(), start, end);
}

Physics2dRaycast::~Physics2dRaycast() = default;

void Physics2dRaycast::RestoreDefaults()
{
    fromGameObject = nullptr;
    fromPosition = NoneOf<FsmVector2>();
    direction = NoneOf<FsmVector2>();
    space = QuarnEngine::Space::Self;
    distance = FsmFloat::FromFloat(100.0f);
    minDepth = NoneOf<FsmInteger>();
    maxDepth = NoneOf<FsmInteger>();
    CastRestoreResultDefaults(*this);
}

void Physics2dRaycast::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> from = ResolveTarget(*this, fromGameObject.Get());
    if (IsAlive(from))
        fromTransform = from->get_transform();
    Cast();
    if (repeatInterval && repeatInterval->ReadValue() == 0)
        MarkFinished();
}

void Physics2dRaycast::Tick()
{
    if (repeat-- == 1)
        Cast();
}

void Physics2dRaycast::Cast()
{
    // Loaded before the zero-length return below; otherwise the countdown would run out there and
    // a distance raised later would not start the casts again.
    repeat = repeatInterval ? repeatInterval->ReadValue() : 0;
    const float length = ValueOr(distance, 0.0f);
    // Leaving here skips CastReport too, so the recorded hit and the stored results stay as they
    // were.
    if (length == 0.0f)
        return;
    const QuarnEngine::Vector2 origin = OffsetPoint(fromPosition.Get(), CastObjectOf(fromTransform));
    // Any negative distance, such as -1, means a ray without end.
    const float castLength = length > 0.0f ? length : std::numeric_limits<float>::infinity();
    const QuarnEngine::Vector2 dir = CastRayDirection(direction.Get(), space, fromTransform);
    const int32_t mask = LayerMask(layerMask, invertMask);
    const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
    const QuarnEngine::RaycastHit2D hit = depth.limited ? QuarnEngine::Physics2D::Raycast(origin, dir, castLength, mask, depth.lower, depth.upper)
                                                        : QuarnEngine::Physics2D::Raycast(origin, dir, castLength, mask);
    CastReport(*this, hit);
    // The cap also keeps the end point finite: an infinite length times a zero axis of the
    // direction would give NaN.
    CastDrawDebugLine(debug.Get(), debugColor.Get(), origin, origin + dir * std::min(castLength, kLongestDebugLine));
}

GetRaycastHit2dInfo::~GetRaycastHit2dInfo() = default;

void GetRaycastHit2dInfo::RestoreDefaults()
{
    gameObjectHit = nullptr;
    point = nullptr;
    normal = nullptr;
    distance = nullptr;
    everyFrame = false;
}

void GetRaycastHit2dInfo::Enter()
{
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { StoreHitInfo(); });
}

void GetRaycastHit2dInfo::Tick() { StoreHitInfo(); }

void GetRaycastHit2dInfo::StoreHitInfo()
{
    // The record belongs to the machine and not to an action, so the hit may come from a cast in
    // another action or state; that cast has to run before this read.
    const QuarnEngine::RaycastHit2D hit = Plovan2DContactRelay::GetRecordedRaycastHit(GetInstance());
    if (!hit.get_collider())
        return;
    Store(gameObjectHit, HitObject(hit));
    Store(point, hit.get_point());
    // The 2D normal is widened with z = 0 because this variable is a Vector3, unlike
    // storeHitNormal of the casts.
    Store(normal, QuarnEngine::Vector3(hit.get_normal().x, hit.get_normal().y, 0.0f));
    Store(distance, hit.get_fraction());
}
} // namespace Quarn::StateMachine::Actions

// Each registration is given the same field list that its class is declared with, so a field added
// to the list reaches both the class and its registration.
PHYSICS_2D_REGISTER_ACTION(Physics2dLinecast, PHYSICS_2D_LINECAST_FIELDS,
                        "Casts a Ray against all Colliders in the scene. A linecast is an imaginary line between two points in world space. Any object "
                        "making contact with the beam can be detected and reported.")
PHYSICS_2D_REGISTER_ACTION(Physics2dRaycast, PHYSICS_2D_RAYCAST_FIELDS,
                        "Casts a Ray against all Colliders in the scene. A raycast is conceptually like a laser beam that is fired from a point in space "
                        "along a particular direction. Any object making contact with the beam can be detected and reported.")
PHYSICS_2D_REGISTER_ACTION(GetRaycastHit2dInfo, GET_RAYCAST_HIT_2D_INFO_FIELDS,
                        "Gets info on the last 2d Raycast or LineCast and store in variables.")
