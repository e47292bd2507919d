/*
 * Builds the 2D query actions out of field-list macros: shared blocks for results, filters, hit
 * data, events and iteration state are nested in each action's own list, and SCRIPT_DECLARE_FIELDS
 * turns that list into the class's members. The single casts work in Enter and then count ticks
 * down to the next cast, keeping their transforms and the countdown as private fields. The
 * iterating actions have no Tick: their results and position stay in private fields while the
 * machine leaves the state and comes back for the next collider. GetRaycastHit2dInfo does no query
 * of its own and depends on a cast having run earlier in the same machine.
 */
#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The 2D casts: a line cast and a ray cast that report their first hit, the read-back of the last hit a
// machine's casts recorded, and the iterating casts and overlaps that hand out one collider per entry of
// their state. Every cast records its hit, or its miss, for its machine with Plovan2DContactRelay.
namespace Quarn::StateMachine::Actions
{
using Physics2dLayers = scripting::Array<scripting::Ref<FsmInteger>>;

// The settings and outputs that the single line and ray casts share. Templates in the .cpp file
// reach these fields by name to set defaults and to report a hit, so a field renamed here must be
// renamed there too. A repeatInterval of 2 casts on entry and then on every second tick.
// storeHitDistance receives a fraction of the cast's length, so 0.25 means a quarter of the way
// along.
#define PHYSICS_2D_CAST_RESULT_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hitEvent, , .Attr<FsmTooltipAttribute>("Event to send if the cast hits an object."))                \
    FIELD(public, scripting::Ref<FsmBool>, storeDidHit, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Set a bool variable to true if hit something, otherwise false.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeHitObject, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the game object hit in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeHitPoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the 2d position of the hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeHitNormal, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the 2d normal at the hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeHitDistance, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the distance along the cast to the hit point as a fraction.")) \
    FIELD(public, scripting::Ref<FsmInteger>, repeatInterval, , .Attr<FsmTooltipAttribute>("Set how often to cast. 0 = once, don't repeat; 1 = everyFrame; 2 = every other frame... \nSince casts can get expensive use the highest repeat interval you can get away with.")) \
    FIELD(public, scripting::Ref<Physics2dLayers>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer).Attr<FsmTooltipAttribute>("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , .Attr<FsmTooltipAttribute>("Invert the mask, so you pick from all layers except those defined above.")) \
    FIELD(public, scripting::Ref<FsmColor>, debugColor, , .Attr<FsmTooltipAttribute>("The color to use for the debug line."))                          \
    FIELD(public, scripting::Ref<FsmBool>, debug, , .Attr<FsmTooltipAttribute>("Draw a debug line. Note: Check Gizmos in the Game View to see it in game."))

// Each end of the line is given by an object, a position or both. The private fields at the end
// are working state and not settings: the two transforms are found by Enter and used again by
// later casts, and repeat holds the number of ticks left until the next cast.
#define PHYSICS_2D_LINECAST_FIELDS(FIELD)                                                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , .Attr<FsmTooltipAttribute>("Start ray at game object position. \nOr use From Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, fromPosition, , .Attr<FsmTooltipAttribute>("Start ray at a vector2 world position. \nOr use fromGameObject parameter. If both define, will add fromPosition to the fromGameObject position")) \
    FIELD(public, scripting::Ref<FsmGameObject>, toGameObject, , .Attr<FsmTooltipAttribute>("End ray at game object position. \nOr use To Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, toPosition, , .Attr<FsmTooltipAttribute>("End ray at a vector2 world position. \nOr use toGameObject parameter. If both define, will add toPosition to the toGameObject position")) \
    FIELD(public, scripting::Ref<FsmInteger>, minDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) greater than this value. leave to none for no effect")) \
    FIELD(public, scripting::Ref<FsmInteger>, maxDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) less than this value. leave to none")) \
    PHYSICS_2D_CAST_RESULT_FIELDS(FIELD)                                                                                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, fromTransform, )                                                                         \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, toTransform, )                                                                           \
    FIELD(private, int32_t, repeat, 0)

// Casts a line between two points and reports the first hit. Casts in Enter and then every
// repeatInterval frames; finishes in Enter for an interval of 0.
class Physics2dLinecast : public FsmAction
{
    // The members come from the list above, so a new parameter or state field is added there and
    // not in the class body.
    SCRIPT_DECLARE_FIELDS(Physics2dLinecast, PHYSICS_2D_LINECAST_FIELDS);
    ~Physics2dLinecast() override;
    // Sets parameters and leaves the private state alone; repeat needs no default here because
    // Cast loads it before Tick first reads it.
    void RestoreDefaults() override;
    // Looks up the objects of both ends before the first cast, since Cast works from the kept
    // transforms and does not resolve the parameters itself.
    void Enter() override;
    // Lowers the countdown and casts when it has reached 1. It looks up no objects, so an object
    // parameter changed while the state is active is picked up at the next entry.
    void Tick() override;

private:
    // The step shared by Enter and Tick. It reloads the countdown itself, so neither caller has to
    // restart the schedule.
    void Cast();
};

// The sign of distance chooses the kind of ray: 25 casts 25 units, 0 casts nothing and a negative
// value casts without end. With space Self the direction is turned by the start object's
// transform; without a live one it is taken as a world direction. As in the line cast, the private
// fields are the kept transform and the countdown.
#define PHYSICS_2D_RAYCAST_FIELDS(FIELD)                                                                                                             \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , .Attr<FsmTooltipAttribute>("Start ray at game object position. \nOr use From Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, fromPosition, , .Attr<FsmTooltipAttribute>("Start ray at a vector2 world position. \nOr use Game Object parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, direction, , .Attr<FsmTooltipAttribute>("A vector2 direction vector"))                                \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, .Attr<FsmTooltipAttribute>("Cast the ray in world or local space. Note if no Game Object is specified, the direction is in world space.")) \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , .Attr<FsmTooltipAttribute>("The length of the ray. Set to -1 for infinity."))             \
    FIELD(public, scripting::Ref<FsmInteger>, minDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) greater than this value. leave to none for no effect")) \
    FIELD(public, scripting::Ref<FsmInteger>, maxDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) less than this value. leave to none")) \
    PHYSICS_2D_CAST_RESULT_FIELDS(FIELD)                                                                                                              \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, fromTransform, )                                                                         \
    FIELD(private, int32_t, repeat, 0)

// Casts a ray from a point along a direction and reports the first hit, on the line cast's schedule.
// A distance of exactly 0 casts nothing.
class Physics2dRaycast : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dRaycast, PHYSICS_2D_RAYCAST_FIELDS);
    ~Physics2dRaycast() override;
    // The default ray is 100 units long and in local space, with a direction that is None until it
    // is set.
    void RestoreDefaults() override;
    // Keeps the start object's transform, casts at once and finishes when the interval is 0. That
    // holds for a distance of 0 as well, where the action finishes without having cast.
    void Enter() override;
    // Follows the same countdown as the line cast. A turn that falls due while distance is 0 is
    // used up, and the next one comes a full interval later.
    void Tick() override;

    // The longest debug line drawn for a ray.
    static constexpr float kLongestDebugLine = 1000.0f;

private:
    // Reads distance, direction and space anew on each call, so variables behind them can steer
    // the ray between casts.
    void Cast();
};

// Apart from everyFrame these are all outputs. normal is a Vector3 here although the casts store a
// Vector2, so its z is filled with 0. distance receives the recorded hit's fraction, the same
// value that a cast puts in storeHitDistance. FsmTitleAttribute gives point a title that differs
// from its field name.
#define GET_RAYCAST_HIT_2D_INFO_FIELDS(FIELD)                                                                                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObjectHit, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the GameObject hit by the last Raycast and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector2>, point, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTitleAttribute>("Hit Point").Attr<FsmTooltipAttribute>("Get the world position of the ray hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmVector3>, normal, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the normal at the hit point and store it in a variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the distance along the ray to the hit point and store it in a variable.")) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame."))

// Reads the last 2D hit any cast of the machine recorded; a recorded miss stores nothing.
class GetRaycastHit2dInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRaycastHit2dInfo, GET_RAYCAST_HIT_2D_INFO_FIELDS);
    ~GetRaycastHit2dInfo() override;
    // Clears the outputs and turns everyFrame off, so by default the record is read on entry
    // alone.
    void RestoreDefaults() override;
    // Passes the read and the everyFrame flag to the shared once-or-repeat helper, so the choice
    // between one read and many is not made in this class.
    void Enter() override;
    // Has no countdown, unlike the casts: the record is read on each tick. Between two casts
    // spaced by an interval it therefore stores the same hit again.
    void Tick() override;

private:
    // Leaves the outputs untouched after a recorded miss, so a variable still holding an object
    // does not prove that the last cast hit; storeDidHit on the cast tells the two apart.
    void StoreHitInfo();
};

// The filters and basic outputs shared by the five iterating actions. storeNextCollider carries
// the required mark, as it is the output the iteration exists to fill; collidersCount is optional
// and tells how many colliders the query found, not how many are left.
#define PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmInteger>, minDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) greater than this value. leave to none for no effect")) \
    FIELD(public, scripting::Ref<FsmInteger>, maxDepth, , .Attr<FsmTooltipAttribute>("Only include objects with a Z coordinate (depth) less than this value. leave to none")) \
    FIELD(public, scripting::Ref<Physics2dLayers>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer).Attr<FsmTooltipAttribute>("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , .Attr<FsmTooltipAttribute>("Invert the mask, so you pick from all layers except those defined above.")) \
    FIELD(public, scripting::Ref<FsmInteger>, collidersCount, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the number of colliders found.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeNextCollider, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the next collider in a GameObject variable."))

// Used by the line and ray iterations alone. An overlap query yields plain colliders, which have
// no hit point, normal or fraction to store. As with the single casts, the distance is a fraction
// of the cast.
#define PHYSICS_2D_ITERATE_HIT_FIELDS(FIELD)                                                                                                         \
    FIELD(public, scripting::Ref<FsmVector2>, storeNextHitPoint, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the 2d position of the next hit point.")) \
    FIELD(public, scripting::Ref<FsmVector2>, storeNextHitNormal, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the 2d normal at the next hit point.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeNextHitDistance, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Get the distance along the cast to the next hit point as a fraction."))

// These two events drive the loop in the machine. loopEvent should lead, directly or through
// states that handle the collider, back to the state holding the action; finishedEvent leads out
// once the colliders are used up.
#define PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loopEvent, , .Attr<FsmTooltipAttribute>("Event to send to get the next collider."))                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishedEvent, , .Attr<FsmTooltipAttribute>("Event to send when there are no more colliders to iterate."))

// The progress of an iteration over cast hits. It has to live in fields because one iteration
// spans several entries of the state, and locals would be lost in between. nextColliderIndex is a
// position in hits, starting at 0, and colliderCount is the number found. The fields are private,
// so they are not parameters to be set by hand.
#define PHYSICS_2D_ITERATE_HITS_STATE_FIELDS(FIELD)                                   \
    FIELD(private, scripting::Ref<QuarnEngine::RaycastHit2DArray>, hits, )           \
    FIELD(private, int32_t, colliderCount, 0)                                        \
    FIELD(private, int32_t, nextColliderIndex, 0)

// The same progress for overlap queries, holding colliders in place of hits. Both state blocks
// declare colliderCount and nextColliderIndex, so a list can take one of them but not both.
#define PHYSICS_2D_ITERATE_COLLIDERS_STATE_FIELDS(FIELD)                              \
    FIELD(private, scripting::Ref<QuarnEngine::Collider2DArray>, colliders, )        \
    FIELD(private, int32_t, colliderCount, 0)                                        \
    FIELD(private, int32_t, nextColliderIndex, 0)

// The ends are described as for Physics2dLinecast, but no transforms and no countdown are kept: a
// later entry needs the stored hits and not the line. The block for hits is the state that matches
// the hit outputs, since a point, normal and fraction can be read from a hit but not from a bare
// collider.
#define PHYSICS_2D_ITERATE_LINECAST_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , .Attr<FsmTooltipAttribute>("Start ray at game object position. \nOr use From Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, fromPosition, , .Attr<FsmTooltipAttribute>("Start ray at a vector2 world position. \nOr use fromGameObject parameter. If both define, will add fromPosition to the fromGameObject position")) \
    FIELD(public, scripting::Ref<FsmGameObject>, toGameObject, , .Attr<FsmTooltipAttribute>("End ray at game object position. \nOr use To Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, toPosition, , .Attr<FsmTooltipAttribute>("End ray at a vector2 world position. \nOr use toGameObject parameter. If both define, will add toPosition to the toGameObject position")) \
    PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_HIT_FIELDS(FIELD)                                                                                                              \
    PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_HITS_STATE_FIELDS(FIELD)

// Hands out the hits of a line cast, one per entry; the cast runs on the first entry of an iteration.
class Physics2dIterateLinecast : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dIterateLinecast, PHYSICS_2D_ITERATE_LINECAST_FIELDS);
    ~Physics2dIterateLinecast() override;
    // Covers the parameters gathered from all the nested blocks, so a field added to a shared
    // block needs its default in each iterating action that uses the block.
    void RestoreDefaults() override;
    // The whole action works on entry, so the state has to be entered again for each hit: a line
    // through three colliders takes three entries to hand out all of them. Entries after the first
    // continue with the stored hits, so moving an end object in the middle of an iteration does
    // not change what is handed out.
    void Enter() override;
};

// Takes its start, direction, space and distance in the same form as Physics2dRaycast, and shares
// the filter, hit, event and state blocks with the line iteration. A change to one of those blocks
// therefore changes both classes.
#define PHYSICS_2D_ITERATE_RAYCAST_FIELDS(FIELD)                                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , .Attr<FsmTooltipAttribute>("Start ray at game object position. \nOr use From Position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, fromPosition, , .Attr<FsmTooltipAttribute>("Start ray at a vector2 world position. \nOr use Game Object parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, direction, , .Attr<FsmTooltipAttribute>("A vector2 direction vector"))                                \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, .Attr<FsmTooltipAttribute>("Cast the ray in world or local space. Note if no Game Object is specified, the direction is in world space.")) \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , .Attr<FsmTooltipAttribute>("The length of the ray. Set to -1 for infinity."))             \
    PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_HIT_FIELDS(FIELD)                                                                                                              \
    PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_HITS_STATE_FIELDS(FIELD)

// Hands out the hits of a ray cast, one per entry.
class Physics2dIterateRaycast : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dIterateRaycast, PHYSICS_2D_ITERATE_RAYCAST_FIELDS);
    ~Physics2dIterateRaycast() override;
    void RestoreDefaults() override;
    // There is no Tick to move on to the next hit; the machine does that by coming back to the
    // state, as loopEvent is meant to make it do.
    void Enter() override;
};

// The rectangle is given by two corners, each from an object, a position or both; corners at (0,
// 0) and (4, 2) span an area 4 wide and 2 high. The hit block is left out and the state block for
// colliders is used, as an overlap has no path along which to measure a hit.
#define PHYSICS_2D_ITERATE_OVERLAP_AREA_FIELDS(FIELD)                                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, firstCornerGameObject, , .Attr<FsmTooltipAttribute>("First corner of the rectangle area using the game object position. \nOr use firstCornerPosition parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, firstCornerPosition, , .Attr<FsmTooltipAttribute>("First Corner of the rectangle area using a vector2 position."))  \
    FIELD(public, scripting::Ref<FsmGameObject>, secondCornerGameObject, , .Attr<FsmTooltipAttribute>("Second corner of the rectangle area using the game object position. \nOr use secondCornerPosition parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, secondCornerPosition, , .Attr<FsmTooltipAttribute>("Second Corner rectangle area using a vector2 position.")) \
    PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_COLLIDERS_STATE_FIELDS(FIELD)

// Hands out the colliders overlapping a rectangle, one per entry.
class Physics2dIterateOverlapArea : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dIterateOverlapArea, PHYSICS_2D_ITERATE_OVERLAP_AREA_FIELDS);
    ~Physics2dIterateOverlapArea() override;
    void RestoreDefaults() override;
    // Hands out one collider for each entry, using the index kept in the private fields to know
    // where the previous entry stopped.
    void Enter() override;
};

// Only the shape differs from the rectangle's list: a centre, from an object, a position or both,
// and a radius. Filters, events and iteration state come from the same shared blocks.
#define PHYSICS_2D_ITERATE_OVERLAP_CIRCLE_FIELDS(FIELD)                                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, fromGameObject, , .Attr<FsmTooltipAttribute>("Center of the circle area using the game object position. \nOr use fromPosition parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, fromPosition, , .Attr<FsmTooltipAttribute>("Center of the circle area using a vector2 position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, radius, , .Attr<FsmTooltipAttribute>("The circle radius"))                                               \
    PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_COLLIDERS_STATE_FIELDS(FIELD)

// Hands out the colliders overlapping a circle, one per entry.
class Physics2dIterateOverlapCircle : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dIterateOverlapCircle, PHYSICS_2D_ITERATE_OVERLAP_CIRCLE_FIELDS);
    ~Physics2dIterateOverlapCircle() override;
    void RestoreDefaults() override;
    // Like the other iterating actions it needs the same action instance to be entered again,
    // because the colliders and the index belong to the instance.
    void Enter() override;
};

// The smallest of the overlap lists: the shape is a single point, so there is no size to set.
// Several colliders can lie over one point, which is why this query iterates too.
#define PHYSICS_2D_ITERATE_OVERLAP_POINT_FIELDS(FIELD)                                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmTooltipAttribute>("Point using the gameObject position. \nOr use position parameter.")) \
    FIELD(public, scripting::Ref<FsmVector2>, position, , .Attr<FsmTooltipAttribute>("Point position using a vector2 position."))                   \
    PHYSICS_2D_ITERATE_QUERY_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_EVENT_FIELDS(FIELD)                                                                                                            \
    PHYSICS_2D_ITERATE_COLLIDERS_STATE_FIELDS(FIELD)

// Hands out the colliders overlapping a point, one per entry.
class Physics2dIterateOverlapPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Physics2dIterateOverlapPoint, PHYSICS_2D_ITERATE_OVERLAP_POINT_FIELDS);
    ~Physics2dIterateOverlapPoint() override;
    void RestoreDefaults() override;
    // One entry gives one collider; with two colliders stacked on the point, the state is entered
    // twice to receive both.
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
