/*
 * Supplies the field lists and class bodies for a set of state-machine actions. An action's data
 * is a macro list that calls FIELD with access, type, name, default and attributes, and
 * SCRIPT_DECLARE_FIELDS takes that list inside the class. The closing macro of a class must suit
 * its list: ANIMATOR_MOVE_PROXY_OPS goes with lists that contain the move proxy field,
 * ANIMATOR_EVERY_FRAME_OPS with lists that have everyFrame but no proxy, and ANIMATOR_ONCE_OPS
 * with lists that have neither. Changing how an action repeats therefore means editing the list
 * and the class together.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// Where the animator places the avatar (body, root, motion delta, pivot, match target), target
// matching, human bones, and the avatar's single settings.
namespace Quarn::StateMachine::Actions
{
// Shared by the lists whose repeat flag starts as false. FIELD is a parameter, so the same list
// can be expanded with a different FIELD for another purpose. The match-target list does not use
// this macro, because its everyFrame starts as true.
#define ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time."))

// Takes three member names as parameters, so the body, root and target getters have the same
// fields in the same order under different names. An empty fourth argument means that the list
// gives no default. placedTransform is private working state: it holds the transform to move,
// while the object field keeps what the user chose.
#define ANIMATOR_POSE_FIELDS(FIELD, positionName, rotationName, objectName)                                              \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                          \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmVector3>, positionName, , FSM_RESULT FSM_TIP("The position"))                         \
    FIELD(public, scripting::Ref<FsmQuaternion>, rotationName, , FSM_RESULT FSM_TIP("The rotation"))                      \
    FIELD(public, scripting::Ref<FsmGameObject>, objectName, , FSM_TIP("If set, apply the position and rotation to this gameObject")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                           \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)                                                                                      \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, placedTransform, )
#define ANIMATOR_GET_BODY_FIELDS(FIELD) ANIMATOR_POSE_FIELDS(FIELD, bodyPosition, bodyRotation, bodyGameObject)
// The third name is bodyGameObject here too, so AnimatorGetRoot has no rootGameObject member. The
// object still goes with the root's pose; code that reaches the field must use the name as it
// stands.
#define ANIMATOR_GET_ROOT_FIELDS(FIELD) ANIMATOR_POSE_FIELDS(FIELD, rootPosition, rootRotation, bodyGameObject)
// targetPosition and targetRotation are results here, marked FSM_RESULT by the pose macro, while
// in the match-target list the same two names are inputs.
#define ANIMATOR_GET_TARGET_FIELDS(FIELD) ANIMATOR_POSE_FIELDS(FIELD, targetPosition, targetRotation, targetGameObject)

// A pose read from the animator, optionally applied to an object taken at Enter.
class AnimatorGetBody : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetBody, ANIMATOR_GET_BODY_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
class AnimatorGetRoot : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetRoot, ANIMATOR_GET_ROOT_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
// Which avatar point counts as the target is not a field here; AnimatorSetTarget carries that
// choice as avatarTarget.
class AnimatorGetTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetTarget, ANIMATOR_GET_TARGET_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// There is no object field and no placedTransform: the delta is only reported. It covers one
// evaluated frame, so it is a step and not a place. At (0, 0, 0.02) per frame, fifty frames move
// the avatar one unit, yet a single read shows 0.02; turn everyFrame on to follow the motion over
// time.
#define ANIMATOR_GET_DELTA_FIELDS(FIELD)                                                                          \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmVector3>, deltaPosition, , FSM_RESULT FSM_TIP("The avatar delta position for the last evaluated frame")) \
    FIELD(public, scripting::Ref<FsmQuaternion>, deltaRotation, , FSM_RESULT FSM_TIP("The avatar delta position for the last evaluated frame")) \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

class AnimatorGetDelta : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetDelta, ANIMATOR_GET_DELTA_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// The two results describe the same pivot: the weight says where it lies between the feet, the
// position where it is in space. A weight of 0.25 is nearer to the left foot, 0.5 is midway and
// 0.75 is nearer to the right. The weight shifts as the avatar steps, so a single read holds for
// that moment only.
#define ANIMATOR_GET_PIVOT_FIELDS(FIELD)                                                                          \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, pivotWeight, , FSM_RESULT FSM_TIP("The pivot is the most stable point between the avatar's left and right foot. A value of 0 is left foot, 1 is right foot")) \
    FIELD(public, scripting::Ref<FsmVector3>, pivotPosition, , FSM_RESULT FSM_TIP("The pivot is the most stable point between the avatar's left and right foot.")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

class AnimatorGetPivot : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetPivot, ANIMATOR_GET_PIVOT_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// avatarTarget is a plain enum, so it has no None state and starts as Body, while the time is an
// Fsm reference like the other value fields. Neither is a result: this action feeds the animator,
// and AnimatorGetTarget has the fields that receive a pose. The time is normalized, so 0.5 means
// halfway through the state, whatever its length in seconds.
#define ANIMATOR_SET_TARGET_FIELDS(FIELD)                                                                         \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::AvatarTarget, avatarTarget, QuarnEngine::AvatarTarget::Body, FSM_TIP("The avatar target")) \
    FIELD(public, scripting::Ref<FsmFloat>, targetNormalizedTime, , FSM_TIP("The current state Time that is queried")) \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

class AnimatorSetTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetTarget, ANIMATOR_SET_TARGET_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// One question with three outputs: a bool and an event for either answer. Without everyFrame the
// question is put once, so an action that runs before a match has begun answers false and does not
// notice a later start.
#define ANIMATOR_GET_IS_MATCHING_TARGET_FIELDS(FIELD)                                                             \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmBool>, isMatchingActive, , FSM_RESULT FSM_TIP("True if automatic matching is active")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, matchingActivatedEvent, , FSM_TIP("Event send if automatic matching is active")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, matchingDeactivatedEvent, , FSM_TIP("Event send if automatic matching is not active")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

class AnimatorGetIsMatchingTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetIsMatchingTarget, ANIMATOR_GET_IS_MATCHING_TARGET_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Position is masked per axis and rotation by one number, hence the different weight types: a
// positionWeight of (1, 0, 1) matches X and Z and leaves Y to the animation. Both times are
// fractions of the clip: start 0.2 and end 0.7 on a two-second clip mean that the match works from
// 0.4 to 1.4 seconds. everyFrame is written out because it defaults to true here. targetTransform
// is the private, resolved counterpart of target.
#define ANIMATOR_MATCH_TARGET_FIELDS(FIELD)                                                                       \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::AvatarTarget, bodyPart, QuarnEngine::AvatarTarget::Root, FSM_TIP("The body part that is involved in the match")) \
    FIELD(public, scripting::Ref<FsmGameObject>, target, , FSM_TIP("The gameObject target to match"))              \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("The position of the ik goal. If Goal GameObject set, position is used as an offset from Goal")) \
    FIELD(public, scripting::Ref<FsmQuaternion>, targetRotation, , FSM_TIP("The rotation of the ik goal.If Goal GameObject set, rotation is used as an offset from Goal")) \
    FIELD(public, scripting::Ref<FsmVector3>, positionWeight, , FSM_TIP("The MatchTargetWeightMask Position XYZ weight")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationWeight, , FSM_TIP("The MatchTargetWeightMask Rotation weight")) \
    FIELD(public, scripting::Ref<FsmFloat>, startNormalizedTime, , FSM_TIP("Start time within the animation clip (0 - beginning of clip, 1 - end of clip)")) \
    FIELD(public, scripting::Ref<FsmFloat>, targetNormalizedTime, , FSM_TIP("End time within the animation clip (0 - beginning of clip, 1 - end of clip), values greater than 1 can be set to trigger a match after a certain number of loops. Ex: 2.3 means at 30% of 2nd loop")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Should always be true"))                                        \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, targetTransform, )

// Matches a body part to a target object's pose (and offsets), or to a given point; repeats in Tick.
class AnimatorMatchTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorMatchTarget, ANIMATOR_MATCH_TARGET_FIELDS);
    // The list has no move proxy field, so this class takes the every-frame ops; going over to
    // ANIMATOR_MOVE_PROXY_OPS means adding that field to the list as well.
    ANIMATOR_EVERY_FRAME_OPS
};

// Counterpart of the match-target list: its target field must lead to the same animator the match
// runs on. completeMatch chooses how the match ends: true moves the object to the match position
// at once, false stops without that jump. There is no everyFrame, since a running match needs
// interrupting only once.
#define ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS(FIELD)                                                             \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, completeMatch, , FSM_TIP("Will cause the GameObject to immediately move to the target match position.")) \
    ANIMATOR_CACHE_FIELD(FIELD)

class AnimatorInterruptMatchTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorInterruptMatchTarget, ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Two ways to name the bone stand side by side, and boneName wins when it is not None. With bone
// left at Hips and boneName set to "head", the result is the head; a misspelt name does not fall
// back to Hips. To choose by the enumeration, boneName must therefore be None.
#define ANIMATOR_GET_BONE_GAME_OBJECT_FIELDS(FIELD)                                                               \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::HumanBodyBones, bone, QuarnEngine::HumanBodyBones::Hips, FSM_TIP("The bone reference")) \
    FIELD(public, scripting::Ref<FsmString>, boneName, , FSM_TIP("The bone reference as string, case insensitive")) \
    FIELD(public, scripting::Ref<FsmGameObject>, boneGameObject, , FSM_RESULT FSM_TIP("The Bone's GameObject"))    \
    ANIMATOR_CACHE_FIELD(FIELD)

// The game object of a human bone, by the enumeration or, unless the name is None, by the bone's
// name in any letter case; a name that is no bone's is reported and writes nothing.
class AnimatorGetBoneGameObject : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetBoneGameObject, ANIMATOR_GET_BONE_GAME_OBJECT_FIELDS);
    ANIMATOR_ONCE_OPS
};

// ---- avatar settings ----

#define ANIMATOR_GET_IS_HUMAN_FIELDS(FIELD)                                                                       \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, isHuman, , FSM_RESULT FSM_TIP("True if the current rig is humanoid, False if it is generic")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isHumanEvent, , FSM_TIP("Event send if rig is humanoid"))         \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isGenericEvent, , FSM_TIP("Event send if rig is generic"))        \
    ANIMATOR_CACHE_FIELD(FIELD)

// The answer goes to isHuman and is also signalled by one of two events, so a state can branch
// without a further test of the bool. The list has no everyFrame: if the avatar is swapped while
// the state stays active, the state has to be entered again to see it.
class AnimatorGetIsHuman : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetIsHuman, ANIMATOR_GET_IS_HUMAN_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Builds a list with a single value of its own; Type, valueName and tip are what its users vary.
// Nothing in the list says whether the value is read or written, which is up to the class, so one
// shape serves getters and setters. The tip is a quoted literal, so a comma inside it, as in the
// human scale text, does not split the macro arguments.
#define ANIMATOR_ONE_VALUE_FIELDS(FIELD, Type, valueName, tip) \
    ANIMATOR_TARGET_FIELD(FIELD)                               \
    FIELD(public, scripting::Ref<Type>, valueName, , FSM_TIP(tip)) \
    ANIMATOR_CACHE_FIELD(FIELD)
// A generic rig yields 1, so multiplying a distance by this value leaves it unchanged there; a
// humanoid scale of 1.2 would turn a step of 0.5 into 0.6.
#define ANIMATOR_GET_HUMAN_SCALE_FIELDS(FIELD) ANIMATOR_ONE_VALUE_FIELDS(FIELD, FsmFloat, humanScale, "the scale of the current Avatar for a humanoid rig, (1 by default if the rig is generic)")
// One list for two classes, a getter and a setter, so an edit here changes both. The value is a
// float although its name sounds like a switch: 0.5 lies halfway between the body's center of mass
// and the feet pivot.
#define ANIMATOR_FEET_PIVOT_ACTIVE_FIELDS(FIELD) ANIMATOR_ONE_VALUE_FIELDS(FIELD, FsmFloat, feetPivotActive, "Blends between the feet pivot and the body center of mass: 0 is body, 1 is feet")
// Kept apart from the getter's list further down: the setter takes the bool as an input and has no
// events, while the getter marks it as a result and adds two events.
#define ANIMATOR_SET_LAYERS_AFFECT_MASS_CENTER_FIELDS(FIELD) ANIMATOR_ONE_VALUE_FIELDS(FIELD, FsmBool, affectMassCenter, "If true, additionnal layers affects the mass center")
#define ANIMATOR_SET_STABILIZE_FEET_FIELDS(FIELD) ANIMATOR_ONE_VALUE_FIELDS(FIELD, FsmBool, stabilizeFeet, "If true, automaticaly stabilize feet during transition and blending")

class AnimatorGetHumanScale : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetHumanScale, ANIMATOR_GET_HUMAN_SCALE_FIELDS);
    ANIMATOR_ONCE_OPS
};
class AnimatorGetFeetPivotActive : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetFeetPivotActive, ANIMATOR_FEET_PIVOT_ACTIVE_FIELDS);
    ANIMATOR_ONCE_OPS
};
// Uses feetPivotActive the other way round from the getter, as the value to send to the animator.
// With no everyFrame in the list, a variable that changes later has no effect until the state is
// entered again.
class AnimatorSetFeetPivotActive : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetFeetPivotActive, ANIMATOR_FEET_PIVOT_ACTIVE_FIELDS);
    ANIMATOR_ONCE_OPS
};

// The weight depends on the animations being played, so it can move while clips blend; a one-time
// read in the middle of a blend catches a passing value. That is the use of everyFrame here, which
// the human scale list does without.
#define ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS(FIELD)                                                                 \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmFloat>, gravityWeight, , FSM_RESULT FSM_TIP("The current gravity weight based on current animations that are played")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

class AnimatorGetGravityWeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetGravityWeight, ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// valueName lets the left and the right foot keep their own member names over one shape. There is
// no move proxy field, so both users take ANIMATOR_EVERY_FRAME_OPS; adding the proxy here would
// mean changing both classes.
#define ANIMATOR_FOOT_HEIGHT_FIELDS(FIELD, valueName)                                                             \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, valueName, , FSM_RESULT FSM_TIP("the feet bottom height."))            \
    ANIMATOR_AVATAR_EVERY_FRAME_FIELD(FIELD)                                                                       \
    ANIMATOR_CACHE_FIELD(FIELD)
#define ANIMATOR_GET_LEFT_FOOT_BOTTOM_HEIGHT_FIELDS(FIELD) ANIMATOR_FOOT_HEIGHT_FIELDS(FIELD, leftFootHeight)
#define ANIMATOR_GET_RIGHT_FOOT_BOTTOM_HEIGHT_FIELDS(FIELD) ANIMATOR_FOOT_HEIGHT_FIELDS(FIELD, rightFootHeight)

class AnimatorGetLeftFootBottomHeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetLeftFootBottomHeight, ANIMATOR_GET_LEFT_FOOT_BOTTOM_HEIGHT_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
class AnimatorGetRightFootBottomHeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetRightFootBottomHeight, ANIMATOR_GET_RIGHT_FOOT_BOTTOM_HEIGHT_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};

// The bool has the same name as in the setter's list but is an output here. The two events stand
// for opposite answers, so one read calls for at most one of them.
#define ANIMATOR_GET_LAYERS_AFFECT_MASS_CENTER_FIELDS(FIELD)                                                      \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, affectMassCenter, , FSM_RESULT FSM_TIP("If true, additionnal layers affects the mass center")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, affectMassCenterEvent, , FSM_TIP("Event send if additionnal layers affects the mass center")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, doNotAffectMassCenterEvent, , FSM_TIP("Event send if additionnal layers do no affects the mass center")) \
    ANIMATOR_CACHE_FIELD(FIELD)

class AnimatorGetLayersAffectMassCenter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetLayersAffectMassCenter, ANIMATOR_GET_LAYERS_AFFECT_MASS_CENTER_FIELDS);
    ANIMATOR_ONCE_OPS
};
// Sends no event, having none in its list; a state that must branch on the setting has to ask with
// AnimatorGetLayersAffectMassCenter.
class AnimatorSetLayersAffectMassCenter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetLayersAffectMassCenter, ANIMATOR_SET_LAYERS_AFFECT_MASS_CENTER_FIELDS);
    ANIMATOR_ONCE_OPS
};
class AnimatorSetStabilizeFeet : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetStabilizeFeet, ANIMATOR_SET_STABILIZE_FEET_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Expands to nothing, so FIELD is not called. The empty list is still needed, because
// SCRIPT_DECLARE_FIELDS is given the name of a list.
#define ANIMATOR_IS_CONTROLLED_OBSOLETE_FIELDS(FIELD)

// Kept for stored machines that still list it: no fields, no work, and it never finishes, so its
// state stays until another action or event leaves it.
class AnimatorIsControlledObsolete : public FsmAction
{
    // No ops macro follows, unlike in the other classes; adding one would change how stored
    // machines run.
    SCRIPT_DECLARE_FIELDS(AnimatorIsControlledObsolete, ANIMATOR_IS_CONTROLLED_OBSOLETE_FIELDS);
};
} // namespace Quarn::StateMachine::Actions
