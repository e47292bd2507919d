/*
 * Declares the actions that link a state machine's variables with an animator's inverse
 * kinematics. One reads a goal out into variables, and the others push a goal, a body pose or a
 * look-at point into the animator. Each action combines a field-list macro, expanded inside the
 * class, with an operations macro or hand-written declarations for its steps. The setters can take
 * a target object together with an offset from it, and their private transform fields keep that
 * object's transform between steps.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// A humanoid's inverse kinematics: reading and setting IK goals, the body pose and the look-at
// point. The setters do their work in the animator's IK pass when an IK proxy is on the object.
namespace Quarn::StateMachine::Actions
{
// Here goal is an output: the object it names is placed at the IK goal, while in the set list the
// same name is a source. The rows marked FSM_RESULT are variables that receive values, and none of
// them is marked FSM_REQUIRED, so an action can read just the parts it wants.
#define ANIMATOR_GET_IK_GOAL_FIELDS(FIELD)                                                                        \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::AvatarIKGoal, iKGoal, QuarnEngine::AvatarIKGoal::LeftFoot, FSM_TIP("The IK goal"))  \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, goal, , FSM_TIP("The gameObject to apply ik goal position and rotation to")) \
    FIELD(public, scripting::Ref<FsmVector3>, position, , FSM_RESULT FSM_TIP("Gets The position of the ik goal."))  \
    FIELD(public, scripting::Ref<FsmQuaternion>, rotation, , FSM_RESULT FSM_TIP("Gets The rotation of the ik goal.")) \
    FIELD(public, scripting::Ref<FsmFloat>, positionWeight, , FSM_RESULT FSM_TIP("Gets The translative weight of an IK goal (0 = at the original animation before IK, 1 = at the goal)")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationWeight, , FSM_RESULT FSM_TIP("Gets the rotational weight of an IK goal (0 = rotation before IK, 1 = rotation at the IK goal)")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, goalTransform, )

// Carries no IK proxy field and takes the every-frame steps, so its reading is not tied to the IK
// callback as the setters' work is.
class AnimatorGetIKGoal : public FsmAction
{
    // The list is passed by name, without its argument, because SCRIPT_DECLARE_FIELDS supplies the
    // FIELD macro that handles each row. A new field therefore goes into the list and not into the
    // class body.
    SCRIPT_DECLARE_FIELDS(AnimatorGetIKGoal, ANIMATOR_GET_IK_GOAL_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};

// The two weights are independent: positionWeight 1 with rotationWeight 0 pulls a foot to the goal
// but leaves it at its animated angle. Once a goal object is set, position and rotation change
// their meaning from absolute values to offsets.
#define ANIMATOR_SET_IK_GOAL_FIELDS(FIELD)                                                                        \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::AvatarIKGoal, iKGoal, QuarnEngine::AvatarIKGoal::LeftFoot, FSM_TIP("The IK goal"))  \
    FIELD(public, scripting::Ref<FsmGameObject>, goal, , FSM_TIP("The gameObject target of the ik goal"))          \
    FIELD(public, scripting::Ref<FsmVector3>, position, , FSM_TIP("The position of the ik goal. If Goal GameObject set, position is used as an offset from Goal")) \
    FIELD(public, scripting::Ref<FsmQuaternion>, rotation, , FSM_TIP("The rotation of the ik goal.If Goal GameObject set, rotation is used as an offset from Goal")) \
    FIELD(public, scripting::Ref<FsmFloat>, positionWeight, , FSM_TIP("The translative weight of an IK goal (0 = at the original animation before IK, 1 = at the goal)")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationWeight, , FSM_TIP("Sets the rotational weight of an IK goal (0 = rotation before IK, 1 = rotation at the IK goal)")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when changing over time.")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_IK_PROXY_FIELD(FIELD)                                                                                 \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, goalTransform, )

// Without an IK proxy the goal is set once at Enter, with a warning; there is no Tick.
class AnimatorSetIKGoal : public FsmAction
{
    // The steps are declared by hand here, where the body and look-at setters take theirs from
    // ANIMATOR_IK_PROXY_OPS, so a change to that macro does not reach this class.
    SCRIPT_DECLARE_FIELDS(AnimatorSetIKGoal, ANIMATOR_SET_IK_GOAL_FIELDS);
    static constexpr const char* kNoIKProxyText = "No PlovanAnimatorIKProxy on the animator's GameObject: the IK goal is set once only.";
    void RestoreDefaults() override;
    // Enter and Leave form a pair: a listener that is added to the proxy on entering has to come
    // off on leaving, or the proxy would go on calling an action whose state has ended.
    void Enter() override;
    void Leave() override;
    // Called by the proxy with the layer whose IK pass is running, so one frame can bring several
    // calls when several layers have that pass on.
    void OnAnimatorIKPass(int32_t layer);

private:
    // The step shared by both routes: the single set at Enter without a proxy, and the sets made
    // in the IK pass with one.
    void Work();
};

// The pose can come from the object alone, from the values alone or from both, so none of the
// three is marked FSM_REQUIRED.
#define ANIMATOR_SET_BODY_FIELDS(FIELD)                                                                           \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, bodyTarget, , FSM_TIP("The gameObject target to match"))          \
    FIELD(public, scripting::Ref<FsmVector3>, bodyPosition, , FSM_TIP("The body position. If bodyTarget set, position is used as an offset from bodyTarget")) \
    FIELD(public, scripting::Ref<FsmQuaternion>, bodyRotation, , FSM_TIP("The body rotation. If bodyTarget set, rotation is used as an offset from bodyTarget")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame.")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_IK_PROXY_FIELD(FIELD)                                                                                 \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, targetTransform, )

// Unlike an IK goal, the body pose has no weights in its list, so there is no setting here to
// blend it with the animation.
class AnimatorSetBody : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetBody, ANIMATOR_SET_BODY_FIELDS);
    ANIMATOR_IK_PROXY_OPS
};

// The weight field scales the other parts: weight 0.5 with headWeight 0.8 turns the head with an
// effect of 0.4. The target object and targetPosition combine as in the other setters, the
// position being an offset once an object is given.
#define ANIMATOR_SET_LOOK_AT_FIELDS(FIELD)                                                                        \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, lookAtTarget, , FSM_TIP("The gameObject to look at"))             \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("The lookat position. If Target GameObject set, targetPosition is used as an offset from Target")) \
    FIELD(public, scripting::Ref<FsmFloat>, weight, , FSM_TIP("The global weight of the LookAt, multiplier for other parameters. Range from 0 to 1")) \
    FIELD(public, scripting::Ref<FsmFloat>, bodyWeight, , FSM_TIP("determines how much the body is involved in the LookAt. Range from 0 to 1")) \
    FIELD(public, scripting::Ref<FsmFloat>, headWeight, , FSM_TIP("determines how much the head is involved in the LookAt. Range from 0 to 1")) \
    FIELD(public, scripting::Ref<FsmFloat>, eyesWeight, , FSM_TIP("determines how much the eyes are involved in the LookAt. Range from 0 to 1")) \
    FIELD(public, scripting::Ref<FsmFloat>, clampWeight, , FSM_TIP("0.0 means the character is completely unrestrained in motion, 1.0 means he's completely clamped (look at becomes impossible), and 0.5 means he'll be able to move on half of the possible range (180 degrees).")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame during OnAnimatorIK(). Useful for changing over time.")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                    \
    ANIMATOR_IK_PROXY_FIELD(FIELD)                                                                                 \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, targetTransform, )

// The weights go to the engine from the last of clamp, eyes, head, body and weight that is not None,
// with the values before it as they are and fixed values after it.
class AnimatorSetLookAt : public FsmAction
{
    // For example, with weight and headWeight set and the other three None, headWeight is the one
    // chosen: weight, bodyWeight and headWeight are passed as they are, and eyes and clamp get the
    // fixed values.
    SCRIPT_DECLARE_FIELDS(AnimatorSetLookAt, ANIMATOR_SET_LOOK_AT_FIELDS);
    ANIMATOR_IK_PROXY_OPS
};
} // namespace Quarn::StateMachine::Actions
