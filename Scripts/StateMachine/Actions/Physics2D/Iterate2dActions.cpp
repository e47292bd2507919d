// The iterating casts and overlaps: one element of a stored query result per entry of the state.
#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics2D/Cast2dActions.h"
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
// Runs five actions that walk the results of a 2D physics query one element per state entry, so a
// state machine can loop over them by re-entering the state. Each action's Enter passes
// IterateEnter its stored array, its count and index, and two lambdas: one runs the query, the
// other writes an element to the output variables. Array, count and index live in the action and
// carry the position from one entry to the next. An entry raises loopEvent while elements remain
// and finishedEvent once they have run out. The casts share IterateHandOutHit and the overlaps
// share IterateHandOutCollider.
template<class A>
void IterateRestoreQueryDefaults(A& action)
{
    action.minDepth = NoneOf<FsmInteger>();
    action.maxDepth = NoneOf<FsmInteger>();
    action.layerMask = Physics2dLayers::New(0);
    action.invertMask = FsmBool::FromBool(false);
    action.collidersCount = nullptr;
    action.storeNextCollider = nullptr;
    action.loopEvent = nullptr;
    action.finishedEvent = nullptr;
}

// Kept apart from the query defaults because these three outputs exist only on the linecast and
// raycast; an overlap yields colliders without a point or normal.
template<class A>
void IterateRestoreHitDefaults(A& action)
{
    action.storeNextHitPoint = nullptr;
    action.storeNextHitNormal = nullptr;
    action.storeNextHitDistance = nullptr;
}

// Whether the stored result outlives the end of an iteration: the casts and the circle query again on
// the entry after their finished event; the rectangle and the point walk their first result again.
enum class IterateResultAfterEnd
{
    // With Dropped, the entry after the finished event queries afresh and sees colliders as they
    // are then. With Kept, an empty first result is kept too, so later entries go straight to
    // finishedEvent without another query.
    Dropped,
    Kept,
};

// One entry: a query on the entry that finds no stored result, then the next element handed out, or
// the end of the iteration. Always finishes.
template<class A, class Result, class Query, class HandOut>
void IterateEnter(A& action, IterateResultAfterEnd afterEnd, scripting::Ref<Result>& stored, int32_t& count, int32_t& index, Query&& query,
                  HandOut&& handOut)
{
    // A null array is the sole sign that no iteration is under way. Parameters are therefore read
    // just once per query, and changing a position or mask halfway through a walk has no effect on
    // the elements still to come.
    if (!stored)
    {
        // A null answer from the query is replaced by an empty array, because the lines below read
        // its length. It then counts as zero elements and ends the iteration on this same entry.
        stored = query();
        if (!stored)
            stored = Result::New(0);
        count = stored->Length();
        index = 0;
        // The count is written only when a query runs, so it holds the total of the result and
        // does not shrink as elements are handed out.
        Store(action.collidersCount, count);
    }
    // With two elements, the first entry hands out index 0, the second hands out index 1, and the
    // third finds index 2 and raises finishedEvent. The end thus takes an entry of its own. The
    // second test keeps the access below inside the array should count and array ever disagree.
    if (index >= count || index >= stored->Length())
    {
        // Index and array are reset before the event is raised, so whatever the event sets off
        // finds the action ready for a new walk.
        index = 0;
        if (afterEnd == IterateResultAfterEnd::Dropped)
            stored = nullptr;
        RaiseInMachine(action, action.finishedEvent.Get());
    }
    else
    {
        handOut((*stored)[index]);
        // The index moves on before loopEvent is raised, so an entry caused by that event gets the
        // next element and not this one again.
        ++index;
        RaiseInMachine(action, action.loopEvent.Get());
    }
    action.MarkFinished();
}

// An element whose collider was destroyed since the query hands out no object (HitObject and the alive
// test below). Asking a destroyed collider for its game object throws, and it would throw before the
// index moves on: every later entry would stop at that same element and the iteration would never
// reach its finished event.
template<class A>
void IterateHandOutHit(A& action, const QuarnEngine::RaycastHit2D& hit)
{
    // The hit is recorded for the action's state machine instance before the outputs are written,
    // also when its collider has since been destroyed.
    Plovan2DContactRelay::RecordRaycastHit(action.GetInstance(), hit);
    Store(action.storeNextCollider, HitObject(hit));
    Store(action.storeNextHitPoint, hit.get_point());
    Store(action.storeNextHitNormal, hit.get_normal());
    Store(action.storeNextHitDistance, hit.get_fraction());
}

// An overlap element is a bare collider, so nothing goes to the contact relay and
// storeNextCollider is the one output. For a destroyed collider null is passed to it, so the
// object of the previous entry is not offered again.
template<class A>
void IterateHandOutCollider(A& action, const scripting::Ref<QuarnEngine::Collider2D>& collider)
{
    const bool alive = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(collider.Get()));
    Store(action.storeNextCollider, alive ? collider->get_gameObject() : nullptr);
}
} // namespace

Physics2dIterateLinecast::~Physics2dIterateLinecast() = default;

// Resets the parameters and outputs only. The stored hits, their count and the index are left
// alone, so this does not restart a walk in progress.
void Physics2dIterateLinecast::RestoreDefaults()
{
    fromGameObject = nullptr;
    fromPosition = NoneOf<FsmVector2>();
    toGameObject = nullptr;
    toPosition = NoneOf<FsmVector2>();
    IterateRestoreQueryDefaults(*this);
    IterateRestoreHitDefaults(*this);
}

void Physics2dIterateLinecast::Enter()
{
    IterateEnter(
        *this, IterateResultAfterEnd::Dropped, hits, colliderCount, nextColliderIndex,
        [this] {
            // The start goes through ResolveTarget while the end reads its object variable
            // directly, and an absent end object leaves toPosition as a plain world point. With
            // fromPosition (1, 2) and an object at (5, 0, 3), the line starts at (6, 2).
            const QuarnEngine::Vector2 start = OffsetPoint(fromPosition.Get(), ResolveTarget(*this, fromGameObject.Get()));
            const QuarnEngine::Vector2 end = OffsetPoint(toPosition.Get(), toGameObject ? toGameObject->ReadValue() : nullptr);
            const int32_t mask = LayerMask(layerMask, invertMask);
            // A single given limit is enough to choose the overload with depths; a minimum of 2
            // without a maximum searches from 2 to infinity.
            const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
            return depth.limited ? QuarnEngine::Physics2D::LinecastAll(start, end, mask, depth.lower, depth.upper)
                                 : QuarnEngine::Physics2D::LinecastAll(start, end, mask);
        },
        [this](const QuarnEngine::RaycastHit2D& hit) { IterateHandOutHit(*this, hit); });
}

Physics2dIterateRaycast::~Physics2dIterateRaycast() = default;

// Space::Self makes the direction relative to the source object by default; without a living
// object it is taken as a world direction.
void Physics2dIterateRaycast::RestoreDefaults()
{
    fromGameObject = nullptr;
    fromPosition = NoneOf<FsmVector2>();
    direction = NoneOf<FsmVector2>();
    space = QuarnEngine::Space::Self;
    IterateRestoreQueryDefaults(*this);
    IterateRestoreHitDefaults(*this);
}

void Physics2dIterateRaycast::Enter()
{
    IterateEnter(
        *this, IterateResultAfterEnd::Dropped, hits, colliderCount, nextColliderIndex,
        [this]() -> scripting::Ref<QuarnEngine::RaycastHit2DArray> {
            // An absent distance counts as zero, and zero means no cast at all: the empty array
            // makes the entry store a count of 0 and raise finishedEvent.
            const float length = ValueOr(distance, 0.0f);
            if (length == 0.0f)
                return QuarnEngine::RaycastHit2DArray::New(0);
            const scripting::Ref<QuarnEngine::GameObject> from = ResolveTarget(*this, fromGameObject.Get());
            const QuarnEngine::Vector2 origin = OffsetPoint(fromPosition.Get(), from);
            // A negative distance asks for an unlimited ray: -1 becomes infinity, while 5 stays 5.
            const float castLength = length > 0.0f ? length : std::numeric_limits<float>::infinity();
            const QuarnEngine::Vector2 given = direction ? direction->ReadValue() : QuarnEngine::Vector2(0.0f, 0.0f);
            QuarnEngine::Vector2 dir = given.get_normalized();
            // The object must be alive before its transform is used. In self space the direction
            // as given, not the normalized one, is rotated by the transform, and the resulting z
            // is dropped because the cast is flat.
            if (IsAlive(from) && space == QuarnEngine::Space::Self)
            {
                const QuarnEngine::Vector3 world = from->get_transform()->TransformDirection(QuarnEngine::Vector3(given.x, given.y, 0.0f));
                dir = QuarnEngine::Vector2(world.x, world.y);
            }
            const int32_t mask = LayerMask(layerMask, invertMask);
            const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
            return depth.limited ? QuarnEngine::Physics2D::RaycastAll(origin, dir, castLength, mask, depth.lower, depth.upper)
                                 : QuarnEngine::Physics2D::RaycastAll(origin, dir, castLength, mask);
        },
        [this](const QuarnEngine::RaycastHit2D& hit) { IterateHandOutHit(*this, hit); });
}

Physics2dIterateOverlapArea::~Physics2dIterateOverlapArea() = default;

// The two corners default to no object and no offset. Left so, the second corner is built from its
// offset alone, as it has no object to fall back on.
void Physics2dIterateOverlapArea::RestoreDefaults()
{
    firstCornerGameObject = nullptr;
    firstCornerPosition = NoneOf<FsmVector2>();
    secondCornerGameObject = nullptr;
    secondCornerPosition = NoneOf<FsmVector2>();
    IterateRestoreQueryDefaults(*this);
}

// The rectangle is measured on the first entry only. Since its result is kept, moving a corner
// object later does not change which colliders are walked, and a collider destroyed in the
// meantime still takes up an entry, with no object.
void Physics2dIterateOverlapArea::Enter()
{
    IterateEnter(
        *this, IterateResultAfterEnd::Kept, colliders, colliderCount, nextColliderIndex,
        [this] {
            const QuarnEngine::Vector2 first = OffsetPoint(firstCornerPosition.Get(), ResolveTarget(*this, firstCornerGameObject.Get()));
            const QuarnEngine::Vector2 second =
                OffsetPoint(secondCornerPosition.Get(), secondCornerGameObject ? secondCornerGameObject->ReadValue() : nullptr);
            const int32_t mask = LayerMask(layerMask, invertMask);
            const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
            return depth.limited ? QuarnEngine::Physics2D::OverlapAreaAll(first, second, mask, depth.lower, depth.upper)
                                 : QuarnEngine::Physics2D::OverlapAreaAll(first, second, mask);
        },
        [this](const scripting::Ref<QuarnEngine::Collider2D>& collider) { IterateHandOutCollider(*this, collider); });
}

Physics2dIterateOverlapCircle::~Physics2dIterateOverlapCircle() = default;

// The radius is the one query parameter here that starts with a real value; the same 10 is used in
// Enter when the variable is absent, so keep both in step.
void Physics2dIterateOverlapCircle::RestoreDefaults()
{
    fromGameObject = nullptr;
    fromPosition = NoneOf<FsmVector2>();
    radius = FsmFloat::FromFloat(10.0f);
    IterateRestoreQueryDefaults(*this);
}

// Centre and radius are read again for each new walk, because the result is dropped at the end; a
// circle that follows a moving object is thus up to date once per walk.
void Physics2dIterateOverlapCircle::Enter()
{
    IterateEnter(
        *this, IterateResultAfterEnd::Dropped, colliders, colliderCount, nextColliderIndex,
        [this] {
            const QuarnEngine::Vector2 centre = OffsetPoint(fromPosition.Get(), ResolveTarget(*this, fromGameObject.Get()));
            const float circleRadius = ValueOr(radius, 10.0f);
            const int32_t mask = LayerMask(layerMask, invertMask);
            const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
            return depth.limited ? QuarnEngine::Physics2D::OverlapCircleAll(centre, circleRadius, mask, depth.lower, depth.upper)
                                 : QuarnEngine::Physics2D::OverlapCircleAll(centre, circleRadius, mask);
        },
        [this](const scripting::Ref<QuarnEngine::Collider2D>& collider) { IterateHandOutCollider(*this, collider); });
}

Physics2dIterateOverlapPoint::~Physics2dIterateOverlapPoint() = default;

void Physics2dIterateOverlapPoint::RestoreDefaults()
{
    gameObject = nullptr;
    position = NoneOf<FsmVector2>();
    IterateRestoreQueryDefaults(*this);
}

// Like the rectangle, the point keeps its first result, so position and object matter only on the
// entry that runs the query.
void Physics2dIterateOverlapPoint::Enter()
{
    IterateEnter(
        *this, IterateResultAfterEnd::Kept, colliders, colliderCount, nextColliderIndex,
        [this] {
            const QuarnEngine::Vector2 point = OffsetPoint(position.Get(), ResolveTarget(*this, gameObject.Get()));
            const int32_t mask = LayerMask(layerMask, invertMask);
            const DepthRange depth = DepthRangeOf(minDepth.Get(), maxDepth.Get());
            return depth.limited ? QuarnEngine::Physics2D::OverlapPointAll(point, mask, depth.lower, depth.upper)
                                 : QuarnEngine::Physics2D::OverlapPointAll(point, mask);
        },
        [this](const scripting::Ref<QuarnEngine::Collider2D>& collider) { IterateHandOutCollider(*this, collider); });
}
} // namespace Quarn::StateMachine::Actions

// The macro turns the class name into the string it registers, so renaming a class here also
// renames it for whatever looks it up by that string. The field list must belong to the same
// class.
PHYSICS_2D_REGISTER_ACTION(Physics2dIterateLinecast, PHYSICS_2D_ITERATE_LINECAST_FIELDS,
                           "Iterate through a list of all colliders detected by a LineCast. The colliders iterated are sorted in order of increasing Z "
                           "coordinate. No iteration will take place if there are no colliders within the area.")
PHYSICS_2D_REGISTER_ACTION(Physics2dIterateRaycast, PHYSICS_2D_ITERATE_RAYCAST_FIELDS,
                           "Iterate through a list of all colliders detected by a RayCast. No iteration will take place if there are no colliders.")
PHYSICS_2D_REGISTER_ACTION(Physics2dIterateOverlapArea, PHYSICS_2D_ITERATE_OVERLAP_AREA_FIELDS,
                           "Iterate through a list of all colliders that fall within a rectangular area.")
PHYSICS_2D_REGISTER_ACTION(Physics2dIterateOverlapCircle, PHYSICS_2D_ITERATE_OVERLAP_CIRCLE_FIELDS,
                           "Iterate through a list of all colliders that fall within a circular area.")
PHYSICS_2D_REGISTER_ACTION(Physics2dIterateOverlapPoint, PHYSICS_2D_ITERATE_OVERLAP_POINT_FIELDS,
                           "Iterate through a list of all colliders that overlap a point in space.")
