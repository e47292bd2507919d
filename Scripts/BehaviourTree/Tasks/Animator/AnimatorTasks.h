/*
 * Declares the Animator task classes through field-list macros: each list names a task's fields
 * once, and a second macro turns the list into the class, so declaration, initial value and editor
 * notes stay in one place. Most lists begin with the shared target field, through which the task
 * finds the Animator it works on. Inputs and results mostly travel through shared variables, so
 * one task can store an answer that a later task reads. Tasks that change the Animator or read
 * from it are actions, while those that test it are conditions. The parameter-set tasks also carry
 * private state from a Step to a later revert.
 */
#pragma once
#include <cstdint>
#include <limits>

#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// Forward declaration only: this header names Animator just as a macro argument, so a source file
// that calls its members has to include the full engine class itself.
class Animator;
}

// Tasks of the "Basic/Animator" category: play and cross-fade states, read and write parameters,
// layer weights, speed and root motion, read the avatar's motion of the last evaluated frame, test
// states and transitions, match targets, steer look-at, record and play back. Each drives the
// Animator of its target (the task's own object when none is given) and finishes within its Step; a
// target without one logs kAnimatorMissingWarning and fails. StringToHash needs no component.
namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
{
// The inline keyword gives the constant one shared definition across all source files that include
// this header; constexpr alone at namespace scope would give each of them a private copy.
inline constexpr const char* kAnimatorMissingWarning = "The target GameObject has no Animator.";

// The parameter-set tasks keep the hash of their last Step in parameterHash, which their revert
// routine reads when it runs.
struct ParameterSetSteps;

// Each FIELD entry reads access, type, name, initial value, notes. An empty fourth argument means
// no explicit initial value, and the notes begin with a dot because they are chained onto an
// expression. A type or initial value with a bare comma would split into extra arguments, and a
// line comment inside the list would swallow the lines joined after it. Here layer starts at -1
// and normalizedTime at negative infinity, since 0 would already name a real layer and a real
// start time. A transitionDuration of 0.25 out of a two-second state fades for half a second.
#define ANIMATOR_CROSS_FADE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state")) \
    FIELD(public, scripting::Ref<SharedFloat>, transitionDuration, , .Attr<TooltipNote>("The duration of the transition. Value is in source state normalized time")) \
    FIELD(public, int32_t, layer, -1, .Attr<TooltipNote>("The layer where the state is")) \
    FIELD(public, float, normalizedTime, -std::numeric_limits<float>::infinity(), .Attr<TooltipNote>("The normalized time at which the state will play"))
// Produces the whole class, closing brace included, from the name, base, component and field list.
// Nothing can be added to the class afterwards, so a task that needs a further declaration is
// written as an open class, as the parameter-set tasks below are. The base decides the role in the
// tree: TreeAction for tasks that do or fetch something, TreeCondition for the tests.
COMPONENT_TASK_CLASS(CrossFade, TreeAction, QuarnEngine::Animator, ANIMATOR_CROSS_FADE_FIELDS)

#define ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("Is root motion applied?").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetApplyRootMotion, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS)

#define ANIMATOR_GET_BOOL_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The value of the bool parameter").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetBoolParameter, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_BOOL_PARAMETER_FIELDS)

#define ANIMATOR_GET_DELTA_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The avatar delta position").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetDeltaPosition, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_DELTA_POSITION_FIELDS)

#define ANIMATOR_GET_DELTA_ROTATION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedQuaternion>, storeResult, , .Attr<TooltipNote>("The avatar delta rotation").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetDeltaRotation, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_DELTA_ROTATION_FIELDS)

#define ANIMATOR_GET_FLOAT_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The value of the float parameter").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetFloatParameter, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_FLOAT_PARAMETER_FIELDS)

#define ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The value of the gravity weight").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetGravityWeight, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS)

#define ANIMATOR_GET_INTEGER_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The value of the integer parameter").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetIntegerParameter, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_INTEGER_PARAMETER_FIELDS)

// The stored weight is the one field of the family without a tooltip.
#define ANIMATOR_GET_LAYER_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The index of the layer")) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetLayerWeight, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_LAYER_WEIGHT_FIELDS)

#define ANIMATOR_GET_SPEED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The playback speed of the Animator").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetSpeed, TreeAction, QuarnEngine::Animator, ANIMATOR_GET_SPEED_FIELDS)

#define ANIMATOR_STRING_TO_HASH_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state to convert to a hash code")) \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The hash value").Attr<OutputVariableNote>())
class StringToHash : public TreeAction
{
    // Expands the list into the members. The list leaves out the target field that the other lists
    // start with, which is why the class derives straight from TreeAction instead of
    // ComponentTask.
    SCRIPT_DECLARE_FIELDS(StringToHash, ANIMATOR_STRING_TO_HASH_FIELDS);
    // Defined out of line, so the release of the two variable references is compiled in one source
    // file and not in each user of this header.
    ~StringToHash() override;
    // Overrides Step itself, where component tasks are handed their component in StepOn. With no
    // target to look up, the missing-Animator warning has no part in the outcome. The hash goes to
    // an integer variable, which other tasks can then read.
    TaskStatus Step() override;
    // Declared by hand, like Step, because no component macro builds this class. Whoever adds a
    // field to the list above should check that the definition gives it a reset value too.
    void RestoreDefaults() override;
};

// completeMatch is a plain bool and not a shared variable, so it is fixed per task and no other
// task can change it through a variable. It starts as true: a tree that leaves it out gets the
// jump onto the target at the next frame, and false has to be chosen explicitly.
#define ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, bool, completeMatch, true, .Attr<TooltipNote>("CompleteMatch will make the gameobject match the target completely at the next frame"))
// Counterpart of MatchTarget. That task finishes in its own Step, while the match it asks for
// covers a stretch of the clip, from 0 to 1 with the initial values, so ending the match early
// takes a separate task.
COMPONENT_TASK_CLASS(InterruptMatchTarget, TreeAction, QuarnEngine::Animator, ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS)

#define ANIMATOR_IS_IN_TRANSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index"))
COMPONENT_TASK_CLASS(IsInTransition, TreeCondition, QuarnEngine::Animator, ANIMATOR_IS_IN_TRANSITION_FIELDS)

#define ANIMATOR_IS_NAME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index")) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The state name to compare"))
COMPONENT_TASK_CLASS(IsName, TreeCondition, QuarnEngine::Animator, ANIMATOR_IS_NAME_FIELDS)

#define ANIMATOR_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter"))
COMPONENT_TASK_CLASS(IsParameterControlledByCurve, TreeCondition, QuarnEngine::Animator, ANIMATOR_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS)

#define ANIMATOR_MATCH_TARGET_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, matchPosition, , .Attr<TooltipNote>("The position we want the body part to reach")) \
    FIELD(public, scripting::Ref<SharedQuaternion>, matchRotation, , .Attr<TooltipNote>("The rotation in which we want the body part to be")) \
    FIELD(public, int32_t, targetBodyPart, , .Attr<TooltipNote>("The body part that is involved in the match")) \
    FIELD(public, QuarnEngine::Vector3, weightMaskPosition, , .Attr<TooltipNote>("Weights for matching position")) \
    FIELD(public, float, weightMaskRotation, , .Attr<TooltipNote>("Weights for matching rotation")) \
    FIELD(public, float, startNormalizedTime, , .Attr<TooltipNote>("Start time within the animation clip")) \
    FIELD(public, float, endNormalizedTime, 1.0f, .Attr<TooltipNote>("End time within the animation clip"))
COMPONENT_TASK_CLASS(MatchTarget, TreeAction, QuarnEngine::Animator, ANIMATOR_MATCH_TARGET_FIELDS)

#define ANIMATOR_PLAY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, stateName, , .Attr<TooltipNote>("The name of the state")) \
    FIELD(public, int32_t, layer, -1, .Attr<TooltipNote>("The layer where the state is")) \
    FIELD(public, float, normalizedTime, -std::numeric_limits<float>::infinity(), .Attr<TooltipNote>("The normalized time at which the state will play"))
COMPONENT_TASK_CLASS(Play, TreeAction, QuarnEngine::Animator, ANIMATOR_PLAY_FIELDS)

#define ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedBool>, applyRootMotion, , .Attr<TooltipNote>("Is root motion applied?"))
COMPONENT_TASK_CLASS(SetApplyRootMotion, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS)

#define ANIMATOR_SET_BOOL_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedBool>, boolValue, , .Attr<TooltipNote>("The value of the bool parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
class SetBoolParameter : public ComponentTask<TreeAction>
{
    // The body macro leaves the class open, which makes room for the friend line.
    // ParameterSetSteps needs it to reach the private parameterHash. It has to be defined in this
    // same namespace: a struct of that name inside an unnamed namespace would be another type and
    // would get no access.
    COMPONENT_TASK_BODY(SetBoolParameter, QuarnEngine::Animator, ANIMATOR_SET_BOOL_PARAMETER_FIELDS)
    friend struct ParameterSetSteps;
};

// parameterHash is private and carries no notes, as it is working state and not a setting. Keeping
// the hash matters because parameterName is a shared variable that may change before the revert:
// if it reads "Speed" during the Step and "Turn" afterwards, the stored hash still leads back to
// "Speed". The entry passes only four arguments, so a macro given as FIELD must accept an entry
// without notes.
#define ANIMATOR_SET_FLOAT_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedFloat>, floatValue, , .Attr<TooltipNote>("The value of the float parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
// With revertValue set, the write is temporary: a parameter at 0.2 with a floatValue of 1.0 goes
// to 1.0 and later returns to 0.2. Without it the new value stays.
class SetFloatParameter : public ComponentTask<TreeAction>
{
    // Takes the same component and field list as the one-line class macro, but the base is spelled
    // out in the class head instead of being an argument.
    COMPONENT_TASK_BODY(SetFloatParameter, QuarnEngine::Animator, ANIMATOR_SET_FLOAT_PARAMETER_FIELDS)
    friend struct ParameterSetSteps;
};

// The three parameter-set lists differ only in the name and type of the value field. A change to
// the name, revert or hash entries belongs in all three, since ParameterSetSteps is a friend of
// each class and works across them.
#define ANIMATOR_SET_INTEGER_PARAMETER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter")) \
    FIELD(public, scripting::Ref<SharedInt>, intValue, , .Attr<TooltipNote>("The value of the int parameter")) \
    FIELD(public, bool, revertValue, , .Attr<TooltipNote>("Should the value be reverted back to its original value after it has been set?")) \
    FIELD(private, int32_t, parameterHash, )
// The class has no field for the value being replaced. Only the hash is kept here, so the revert
// routine has to carry the old value along by itself.
class SetIntegerParameter : public ComponentTask<TreeAction>
{
    // Friendship ignores access sections, so it does not matter which access level the body macro
    // leaves in force before the friend line.
    COMPONENT_TASK_BODY(SetIntegerParameter, QuarnEngine::Animator, ANIMATOR_SET_INTEGER_PARAMETER_FIELDS)
    friend struct ParameterSetSteps;
};

// Both inputs are shared variables, so layer and weight can be computed by other tasks while the
// tree runs. Unlike the layer of Play and CrossFade, index has no -1 start value: a particular
// layer has to be given.
#define ANIMATOR_SET_LAYER_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedInt>, index, , .Attr<TooltipNote>("The layer's index")) \
    FIELD(public, scripting::Ref<SharedFloat>, weight, , .Attr<TooltipNote>("The weight of the layer"))
// Pairs with GetLayerWeight, whose storeResult is also a SharedFloat. Reading layer 1 at 0.3 into
// a variable, setting the layer to 1.0 and later passing that variable as weight brings the layer
// back to 0.3.
COMPONENT_TASK_CLASS(SetLayerWeight, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_LAYER_WEIGHT_FIELDS)

#define ANIMATOR_SET_LOOK_AT_POSITION_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedVector3>, position, , .Attr<TooltipNote>("The position to lookAt"))
COMPONENT_TASK_CLASS(SetLookAtPosition, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_LOOK_AT_POSITION_FIELDS)

#define ANIMATOR_SET_LOOK_AT_WEIGHT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, weight, , .Attr<TooltipNote>("(0-1) the global weight of the LookAt, multiplier for other parameters.")) \
    FIELD(public, float, bodyWeight, , .Attr<TooltipNote>("(0-1) determines how much the body is involved in the LookAt.")) \
    FIELD(public, float, headWeight, 1.0f, .Attr<TooltipNote>("(0-1) determines how much the head is involved in the LookAt.")) \
    FIELD(public, float, eyesWeight, , .Attr<TooltipNote>("(0-1) determines how much the eyes are involved in the LookAt.")) \
    FIELD(public, float, clampWeight, 0.5f, .Attr<TooltipNote>("(0-1) 0.0 means the character is completely unrestrained in motion, 1.0 means he's completely clamped (look at becomes impossible), and 0.5 means he'll be able to move on half of the possible range (180 degrees)."))
COMPONENT_TASK_CLASS(SetLookAtWeight, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_LOOK_AT_WEIGHT_FIELDS)

#define ANIMATOR_SET_SPEED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedFloat>, speed, , .Attr<TooltipNote>("The playback speed of the Animator"))
COMPONENT_TASK_CLASS(SetSpeed, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_SPEED_FIELDS)

#define ANIMATOR_SET_TRIGGER_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, scripting::Ref<SharedString>, parameterName, , .Attr<TooltipNote>("The name of the parameter"))
COMPONENT_TASK_CLASS(SetTrigger, TreeAction, QuarnEngine::Animator, ANIMATOR_SET_TRIGGER_FIELDS)

#define ANIMATOR_START_PLAYBACK_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(StartPlayback, TreeAction, QuarnEngine::Animator, ANIMATOR_START_PLAYBACK_FIELDS)

#define ANIMATOR_START_RECORDING_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) \
    FIELD(public, int32_t, frameCount, , .Attr<TooltipNote>("The number of frames (updates) that will be recorded"))
COMPONENT_TASK_CLASS(StartRecording, TreeAction, QuarnEngine::Animator, ANIMATOR_START_RECORDING_FIELDS)

#define ANIMATOR_STOP_PLAYBACK_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(StopPlayback, TreeAction, QuarnEngine::Animator, ANIMATOR_STOP_PLAYBACK_FIELDS)

#define ANIMATOR_STOP_RECORDING_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(StopRecording, TreeAction, QuarnEngine::Animator, ANIMATOR_STOP_RECORDING_FIELDS)

} // namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
