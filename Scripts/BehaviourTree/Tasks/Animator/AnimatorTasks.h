#pragma once
#include <cstdint>
#include <limits>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Animator;
}

// Tasks of the "Basic/Animator" category: play and cross-fade states, read and write parameters,
// layer weights, speed and root motion, read the avatar's motion of the last evaluated frame, test
// states and transitions, match targets, steer look-at, record and play back. Each drives the
// Animator of its target (the task's own object when none is given) and finishes within its Step; a
// target without one logs kAnimatorMissingWarning and fails. StringToHash needs no component.
namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
{
inline constexpr const char* kAnimatorMissingWarning = "The target GameObject has no Animator.";

using AnimatorAction = ComponentTask<TreeAction, QuarnEngine::Animator, kAnimatorMissingWarning>;
using AnimatorCondition = ComponentTask<TreeCondition, QuarnEngine::Animator, kAnimatorMissingWarning>;

// The parameter-set tasks keep the hash of their last Step in parameterHash, which their revert
// routine reads when it runs.
struct ParameterSetSteps;

#define ANIMATOR_CROSS_FADE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state")) \
    FIELD(public, scripting::Ref<SharedFloat>, transitionDuration, , .Attr<TooltipNote>("The duration of the transition. Value is in source state normalized time")) \
    FIELD(public, int32_t, layer, -1, .Attr<TooltipNote>("The layer where the state is")) \
    FIELD(public, float, normalizedTime, -std::numeric_limits<float>::infinity(), .Attr<TooltipNote>("The normalized time at which the state will play"))
class CrossFade : public AnimatorAction
{
    COMPONENT_TASK_BODY(CrossFade, ANIMATOR_CROSS_FADE_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("Is root motion applied?").Attr<OutputVariableNote>())
class GetApplyRootMotion : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetApplyRootMotion, ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_BOOL_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The value of the bool parameter").Attr<OutputVariableNote>())
class GetBoolParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetBoolParameter, ANIMATOR_GET_BOOL_PARAMETER_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_DELTA_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The avatar delta position").Attr<OutputVariableNote>())
class GetDeltaPosition : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetDeltaPosition, ANIMATOR_GET_DELTA_POSITION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_DELTA_ROTATION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The avatar delta rotation").Attr<OutputVariableNote>())
class GetDeltaRotation : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetDeltaRotation, ANIMATOR_GET_DELTA_ROTATION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_FLOAT_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The value of the float parameter").Attr<OutputVariableNote>())
class GetFloatParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetFloatParameter, ANIMATOR_GET_FLOAT_PARAMETER_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The value of the gravity weight").Attr<OutputVariableNote>())
class GetGravityWeight : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetGravityWeight, ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_INTEGER_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The value of the integer parameter").Attr<OutputVariableNote>())
class GetIntegerParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetIntegerParameter, ANIMATOR_GET_INTEGER_PARAMETER_FIELDS, QuarnEngine::Animator)
};

// The stored weight is the one field of the family without a tooltip.
#define ANIMATOR_GET_LAYER_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The index of the layer")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<OutputVariableNote>())
class GetLayerWeight : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetLayerWeight, ANIMATOR_GET_LAYER_WEIGHT_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_GET_SPEED_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The playback speed of the Animator").Attr<OutputVariableNote>())
class GetSpeed : public AnimatorAction
{
    COMPONENT_TASK_BODY(GetSpeed, ANIMATOR_GET_SPEED_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_STRING_TO_HASH_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state to convert to a hash code")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The hash value").Attr<OutputVariableNote>())
class StringToHash : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(StringToHash, ANIMATOR_STRING_TO_HASH_FIELDS);
    ~StringToHash() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;
};

#define ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, bool, completeMatch, true, .Attr<TooltipNote>("CompleteMatch will make the gameobject match the target completely at the next frame"))
class InterruptMatchTarget : public AnimatorAction
{
    COMPONENT_TASK_BODY(InterruptMatchTarget, ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_IS_IN_TRANSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index"))
class IsInTransition : public AnimatorCondition
{
    COMPONENT_TASK_BODY(IsInTransition, ANIMATOR_IS_IN_TRANSITION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_IS_NAME_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index")) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The state name to compare"))
class IsName : public AnimatorCondition
{
    COMPONENT_TASK_BODY(IsName, ANIMATOR_IS_NAME_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter"))
class IsParameterControlledByCurve : public AnimatorCondition
{
    COMPONENT_TASK_BODY(IsParameterControlledByCurve, ANIMATOR_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_MATCH_TARGET_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, matchPosition, , .Attr<TooltipNote>("The position we want the body part to reach")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, matchRotation, , .Attr<TooltipNote>("The rotation in which we want the body part to be")) \
    FIELD(public, int32_t, targetBodyPart, , .Attr<TooltipNote>("The body part that is involved in the match")) \
    FIELD(public, QuarnEngine::Vector3, weightMaskPosition, , .Attr<TooltipNote>("Weights for matching position")) \
    FIELD(public, float, weightMaskRotation, , .Attr<TooltipNote>("Weights for matching rotation")) \
    FIELD(public, float, startNormalizedTime, , .Attr<TooltipNote>("Start time within the animation clip")) \
    FIELD(public, float, endNormalizedTime, 1.0f, .Attr<TooltipNote>("End time within the animation clip"))
class MatchTarget : public AnimatorAction
{
    COMPONENT_TASK_BODY(MatchTarget, ANIMATOR_MATCH_TARGET_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_PLAY_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state")) \
    FIELD(public, int32_t, layer, -1, .Attr<TooltipNote>("The layer where the state is")) \
    FIELD(public, float, normalizedTime, -std::numeric_limits<float>::infinity(), .Attr<TooltipNote>("The normalized time at which the state will play"))
class Play : public AnimatorAction
{
    COMPONENT_TASK_BODY(Play, ANIMATOR_PLAY_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, applyRootMotion, , .Attr<TooltipNote>("Is root motion applied?"))
class SetApplyRootMotion : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetApplyRootMotion, ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_BOOL_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedBool>, boolValue, , .Attr<TooltipNote>("The value of the bool parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
class SetBoolParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetBoolParameter, ANIMATOR_SET_BOOL_PARAMETER_FIELDS, QuarnEngine::Animator)
    friend struct ParameterSetSteps;
};

#define ANIMATOR_SET_FLOAT_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedFloat>, floatValue, , .Attr<TooltipNote>("The value of the float parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
class SetFloatParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetFloatParameter, ANIMATOR_SET_FLOAT_PARAMETER_FIELDS, QuarnEngine::Animator)
    friend struct ParameterSetSteps;
};

#define ANIMATOR_SET_INTEGER_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedInt>, intValue, , .Attr<TooltipNote>("The value of the int parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
class SetIntegerParameter : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetIntegerParameter, ANIMATOR_SET_INTEGER_PARAMETER_FIELDS, QuarnEngine::Animator)
    friend struct ParameterSetSteps;
};

#define ANIMATOR_SET_LAYER_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index")) \
    FIELD(public, scripting::Ref<SharedFloat>, weight, , .Attr<TooltipNote>("The weight of the layer"))
class SetLayerWeight : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetLayerWeight, ANIMATOR_SET_LAYER_WEIGHT_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_LOOK_AT_POSITION_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position to lookAt"))
class SetLookAtPosition : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetLookAtPosition, ANIMATOR_SET_LOOK_AT_POSITION_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_LOOK_AT_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, weight, , .Attr<TooltipNote>("(0-1) the global weight of the LookAt, multiplier for other parameters.")) \
    FIELD(public, float, bodyWeight, , .Attr<TooltipNote>("(0-1) determines how much the body is involved in the LookAt.")) \
    FIELD(public, float, headWeight, 1.0f, .Attr<TooltipNote>("(0-1) determines how much the head is involved in the LookAt.")) \
    FIELD(public, float, eyesWeight, , .Attr<TooltipNote>("(0-1) determines how much the eyes are involved in the LookAt.")) \
    FIELD(public, float, clampWeight, 0.5f, .Attr<TooltipNote>("(0-1) 0.0 means the character is completely unrestrained in motion, 1.0 means he's completely clamped (look at becomes impossible), and 0.5 means he'll be able to move on half of the possible range (180 degrees)."))
class SetLookAtWeight : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetLookAtWeight, ANIMATOR_SET_LOOK_AT_WEIGHT_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_SPEED_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, speed, , .Attr<TooltipNote>("The playback speed of the Animator"))
class SetSpeed : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetSpeed, ANIMATOR_SET_SPEED_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_SET_TRIGGER_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter"))
class SetTrigger : public AnimatorAction
{
    COMPONENT_TASK_BODY(SetTrigger, ANIMATOR_SET_TRIGGER_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_START_PLAYBACK_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class StartPlayback : public AnimatorAction
{
    COMPONENT_TASK_BODY(StartPlayback, ANIMATOR_START_PLAYBACK_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_START_RECORDING_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD) \
    FIELD(public, int32_t, frameCount, , .Attr<TooltipNote>("The number of frames (updates) that will be recorded"))
class StartRecording : public AnimatorAction
{
    COMPONENT_TASK_BODY(StartRecording, ANIMATOR_START_RECORDING_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_STOP_PLAYBACK_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class StopPlayback : public AnimatorAction
{
    COMPONENT_TASK_BODY(StopPlayback, ANIMATOR_STOP_PLAYBACK_FIELDS, QuarnEngine::Animator)
};

#define ANIMATOR_STOP_RECORDING_FIELDS(FIELD) COMPONENT_TASK_FIELDS(FIELD)
class StopRecording : public AnimatorAction
{
    COMPONENT_TASK_BODY(StopRecording, ANIMATOR_STOP_RECORDING_FIELDS, QuarnEngine::Animator)
};

} // namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
