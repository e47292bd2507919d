/*
 * Declares the Transform actions around list macros, each of which names an action's fields once.
 * A class passes its list to SCRIPT_DECLARE_FIELDS and the source file passes the same list to the
 * registration, so a field is added or changed in one place. Public entries are the settings, and
 * the private ones hold what an action must remember between frames, such as an angle total or the
 * last rotation. Simple actions get their step declarations from an OPS macro, while the orbit and
 * the smooth look-at declare their own.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// An object's position read as a 2D vector, an orbit around a point or object, re-parenting, and the
// 2D look-at actions that turn an object about z so that its x axis points at a target.
namespace Quarn::StateMachine::Actions
{
// Each FIELD entry gives access, type, name, initial value and annotations, in that order. An
// empty fourth argument means no explicit initial value. Every line but the last needs its
// trailing backslash, or the list is cut short.
#define TRANSFORM_GET_POSITION_2D_FIELDS(FIELD)                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                      \
    FIELD(public, scripting::Ref<FsmVector2>, vector, , FSM_REQUIRED FSM_RESULT)                     \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_REQUIRED FSM_RESULT)                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_REQUIRED FSM_RESULT)                            \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World, FSM_TIP("World or local position.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Stores the x and y of the position, as a pair, singly or both. RestoreDefaults and Work are
// defined in the source file and get their declarations from the two macros.
class TransformGetPosition2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformGetPosition2d, TRANSFORM_GET_POSITION_2D_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The rotationPoint is a world position by itself and an offset when aroundGameObject is live. The
// angle is degrees per step, or degrees per second when perSecond is set. The private rotatedSoFar
// is the running total that is compared with maxAngle.
#define TRANSFORM_ROTATE_AROUND_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject that moves.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, aroundGameObject, , FSM_TIP("Rotate around this GameObject.")) \
    FIELD(public, scripting::Ref<FsmVector3>, rotationPoint, ,                                       \
          FSM_TIP("Rotate around this point. If 'aroundGameObject' defined, will offset by 'rotationPoint'")) \
    FIELD(public, scripting::Ref<FsmVector3>, rotationAxis, , FSM_TIP("The axis to rotate about."))   \
    FIELD(public, scripting::Ref<FsmBool>, useAroundGameObjectAxisSpace, , FSM_TIP("The axis is in aroundGameObject's local space.")) \
    FIELD(public, scripting::Ref<FsmFloat>, angle, , FSM_REQUIRED FSM_TIP("Degrees per step."))       \
    FIELD(public, bool, perSecond, false, FSM_TIP("Rotate over one second"))                          \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))                              \
    FIELD(public, scripting::Ref<FsmFloat>, maxAngle, ,                                               \
          FSM_TIP("Amount to rotate in degrees before stopping animation. Zero rotates forever."))      \
    FIELD(private, float, rotatedSoFar, 0.0f)

// Orbits the object about a point by angle degrees per step, turning its rotation too; with a
// maximum it stops once the signed total reaches it.
class TransformRotateAround : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformRotateAround, TRANSFORM_ROTATE_AROUND_FIELDS);
    void RestoreDefaults() override;
    // Checks the set-up only; it neither changes fields nor turns anything.
    std::string ProblemText() override;
    // Clears the total and makes the first step at once, so the object turns even when everyFrame
    // is off.
    void Enter() override;
    // Does not look at everyFrame, since Enter has already finished an action that should turn
    // only once.
    void Tick() override;

    static constexpr const char* kAxisSpaceNeedsObjectText = "Using the axis space of aroundGameObject needs an aroundGameObject.";

private:
    // Makes one step and adds it to rotatedSoFar. Without a live object it returns before adding,
    // so the total counts only turns that were made.
    void Orbit();
    // Belongs after Orbit, as it judges the total that Orbit has just updated.
    void FinishAtMaximum();
};

#define TRANSFORM_SET_PARENT_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The Game Object to parent.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, parent, , FSM_TIP("The new parent for the Game Object.")) \
    FIELD(public, scripting::Ref<FsmBool>, worldPositionStays, , FSM_TIP("Keep the world position, rotation and scale."))

// Does its work on entry and finishes there, so a later change of the parent variable has no
// effect until the action is entered again.
class TransformSetParent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformSetParent, TRANSFORM_SET_PARENT_FIELDS);
    FSM_ONCE_ACTION_OPS
};

// The two targets are summed, not alternatives. With neither given, the object faces the world
// origin.
#define GAME_OBJECT_LOOK_AT_2D_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate.")) \
    FIELD(public, scripting::Ref<FsmVector2>, vector2Target, , FSM_TIP("The 2d position to look at.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vector3Target, , FSM_TIP("The 3d position to look at, added to the 2d one.")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationOffset, , FSM_TIP("0 if your object is facing right, 180 if facing left etc...")) \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TITLE("Draw Debug Line"))                     \
    FIELD(public, scripting::Ref<FsmColor>, debugLineColor, , FSM_TIP("The colour of the debug line.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Sets the full rotation on each step, so the object snaps to the target, where
// GameObjectSmoothLookAt2d closes only part of the gap per frame.
class GameObjectLookAt2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectLookAt2d, GAME_OBJECT_LOOK_AT_2D_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GAME_OBJECT_LOOK_AT_OBJECT_2D_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_REQUIRED FSM_TIP("The GameObject to look at.")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationOffset, , FSM_TIP("0 if your object is facing right, 180 if facing left etc...")) \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TITLE("Draw Debug Line"))                     \
    FIELD(public, scripting::Ref<FsmColor>, debugLineColor, , FSM_TIP("The colour of the debug line.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Without a live target object the turn has nothing to face, so nothing happens.
class GameObjectLookAtObject2d : public FsmAction
{
    // The target's position is read on each step, so a moving target is followed for as long as
    // the action repeats.
    SCRIPT_DECLARE_FIELDS(GameObjectLookAtObject2d, GAME_OBJECT_LOOK_AT_OBJECT_2D_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Both positions are summed before use. Of the private fields, previousObject tells whether the
// smoothing must start over, lastRotation is the rotation applied last and the start of the next
// step, and desiredRotation is the full turn that the finish check compares against.
#define GAME_OBJECT_SMOOTH_LOOK_AT_2D_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("The GameObject to look at.")) \
    FIELD(public, scripting::Ref<FsmVector2>, targetPosition2d, ,                                    \
          FSM_TIP("The 2d position to look at; with a target object, a local offset from it."))        \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, ,                                      \
          FSM_TIP("The position to look at; with a target object, a local offset from it."))           \
    FIELD(public, scripting::Ref<FsmFloat>, rotationOffset, , FSM_TIP("0 if your object is facing right, 180 if facing left etc...")) \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , FSM_TIP("How fast the look at moves."))          \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TITLE("Draw Debug Line"))                     \
    FIELD(public, scripting::Ref<FsmFloat>, finishTolerance, , FSM_TIP("Degrees within which the target counts as faced.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Raised on every step that ends facing the target.")) \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, previousObject, )                        \
    FIELD(private, QuarnEngine::Quaternion, lastRotation, )                                           \
    FIELD(private, QuarnEngine::Quaternion, desiredRotation, )

// Turns towards the target a fraction speed x frame time of the remaining way on every frame. A
// position given together with a target object is an offset in the target's local space.
class GameObjectSmoothLookAt2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectSmoothLookAt2d, GAME_OBJECT_SMOOTH_LOOK_AT_2D_FIELDS);
    void RestoreDefaults() override;
    // Only forgets the previous object. The turning itself begins with the first Tick, which then
    // picks up the starting rotation.
    void Enter() override;
    // Does not finish the action; finishEvent is how it tells the state machine that the target is
    // faced.
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
