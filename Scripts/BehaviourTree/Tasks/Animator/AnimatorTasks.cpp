// The Animator tasks: one engine call each on the target's cached Animator, and the routine that puts
// a parameter back one frame after a set.
#include "Scripts/BehaviourTree/Tasks/Animator/AnimatorTasks.h"

#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/Coroutine.h"

namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
{
namespace
{
using QuarnEngine::Animator;
using scripting::Ref;
} // namespace

// The common part of the bool, float and integer parameter tasks; the getter and setter come in as
// member pointers, so one body serves all three types. A Task must offer parameterName,
// parameterHash, revertValue, StartRoutine and GetCache. Set does its work inside the Step, while
// Revert runs on after that Step has returned.
struct ParameterSetSteps
{
    // Hashes the name, keeps the parameter's value, writes the new one by hash and, when asked, starts
    // the routine that writes the kept value back; the task does not wait for it.
    template<class Task, class Variable, class Value>
    static TaskStatus Set(Task& task, Animator& animator, const Ref<Variable>& value, Value (Animator::*get)(int32_t),
                          void (Animator::*put)(int32_t, Value))
    {
        // Stored on the task and not in a local because Revert reads it a frame later, when this
        // call is long over.
        task.parameterHash = Animator::StringToHash(task.parameterName->ReadValue());
        // Has to come before the write, or it would read back the new value. If the parameter is 1
        // and the task sets 5, previous is 1, the parameter is 5 until the next frame's pass, and
        // then Revert writes 1.
        const Value previous = (animator.*get)(task.parameterHash);
        (animator.*put)(task.parameterHash, value->ReadValue());
        // The task and the old value are passed by value. A coroutine copies such parameters into
        // its own frame, so they are still valid when it resumes after Set has returned; a C++
        // reference to the local previous would dangle.
        if (task.revertValue)
            task.StartRoutine(Revert(Ref<Task>(&task), previous, put));
        return TaskStatus::Success;
    }

    // Waits for the next frame's routine pass, then writes the previous value through the Animator the
    // task has cached and under the hash it holds at that moment: a Step in between with another name
    // moves the revert to that name. With no Animator cached by then it logs the Animator warning and
    // writes nothing.
    template<class Task, class Value>
    static Ref<scripting::IEnumerator> Revert(Ref<Task> task, Value previous, void (Animator::*put)(int32_t, Value))
    {
        // The body is suspended here, and everything below runs on resumption. Without this yield
        // the old value would be written back with no frame in between.
        co_yield scripting::Value();
        // Asks the cache again, since the Animator that Set used may have been replaced or lost
        // during the wait. The word template is needed because the type of GetCache() depends on
        // Task.
        Animator* animator = task->GetCache().template RequireAs<Animator>(kAnimatorMissingWarning);
        if (animator != nullptr)
            (animator->*put)(task->parameterHash, previous);
    }
};

// This variant leaves RestoreDefaults to be written next to the macro, and is for tasks whose
// reset differs from the plain reset of each field. The task's StepOn has to be supplied after it
// in either variant.
#define ANIMATOR_TASK_WITH_OWN_RESET(Type, Kind, FIELDS, description) \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, Animator, kAnimatorMissingWarning, Kind, kAnimatorTasks, "Basic/Animator", false, FIELDS, description)
// The usual variant, in which the reset comes with the macro: a task that uses it must not define
// RestoreDefaults again.
#define ANIMATOR_TASK(Type, Kind, FIELDS, description) \
    COMPONENT_FAMILY_TASK(Type, Animator, kAnimatorMissingWarning, Kind, kAnimatorTasks, "Basic/Animator", false, FIELDS, description)
// The parameter-set tasks keep revertValue through a reset.
#define ANIMATOR_PARAMETER_SET_TASK(Type, FIELDS, description)          \
    ANIMATOR_TASK_WITH_OWN_RESET(Type, TreeAction, FIELDS, description) \
    void Type::RestoreDefaults()                                        \
    {                                                                   \
        const bool revert = revertValue;                                \
        FIELDS(COMPONENT_TASK_RESET_FIELD)                              \
        revertValue = revert;                                           \
    }

// The family macro supplies what surrounds the engine call. StepOn takes the Animator by
// reference, so the code below has no null case to handle.
ANIMATOR_TASK(CrossFade, TreeAction, ANIMATOR_CROSS_FADE_FIELDS, "Creates a dynamic transition between the current state and the destination state. Returns Success.")
TaskStatus CrossFade::StepOn(Animator& animator)
{
    // The state is addressed by the hash of its name, worked out anew in each step because
    // stateName is a variable that may have changed. The duration is read from a variable too,
    // while layer and normalizedTime are plain fields of the task.
    animator.CrossFade(Animator::StringToHash(stateName->ReadValue()), transitionDuration->ReadValue(), layer, normalizedTime);
    return TaskStatus::Success;
}

// A getter without arguments needs no StepOn written out: the step macro builds it from the
// getter's name. Tasks whose getter takes a parameter name or a layer index write the call
// themselves.
ANIMATOR_TASK(GetApplyRootMotion, TreeAction, ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS, "Stores if root motion is applied. Returns Success.")
COMPONENT_GETTER_STEP(GetApplyRootMotion, Animator, get_applyRootMotion)

ANIMATOR_TASK(GetBoolParameter, TreeAction, ANIMATOR_GET_BOOL_PARAMETER_FIELDS, "Stores the bool parameter on an animator. Returns Success.")
TaskStatus GetBoolParameter::StepOn(Animator& animator) { return StoreTaskResult(storeResult, animator.GetBool(parameterName->ReadValue())); }

// The delta belongs to the last evaluated frame, so the stored value is a snapshot and goes stale
// unless the task runs again.
ANIMATOR_TASK(GetDeltaPosition, TreeAction, ANIMATOR_GET_DELTA_POSITION_FIELDS, "Gets the avatar delta position for the last evaluated frame. Returns Success.")
COMPONENT_GETTER_STEP(GetDeltaPosition, Animator, get_deltaPosition)

ANIMATOR_TASK_WITH_OWN_RESET(GetDeltaRotation, TreeAction, ANIMATOR_GET_DELTA_ROTATION_FIELDS, "Gets the avatar delta rotation for the last evaluated frame. Returns Success.")
// The stored rotation is reset where it is, and the target is kept.
void GetDeltaRotation::RestoreDefaults() { ResetHeldVariable(storeResult, QuarnEngine::Quaternion::get_identity()); }
// Only the reset sets this task apart from GetDeltaPosition. It uses the identity quaternion,
// which means no rotation; four zeros would not be a rotation at all.
COMPONENT_GETTER_STEP(GetDeltaRotation, Animator, get_deltaRotation)

ANIMATOR_TASK(GetFloatParameter, TreeAction, ANIMATOR_GET_FLOAT_PARAMETER_FIELDS, "Stores the float parameter on an animator. Returns Success.")
TaskStatus GetFloatParameter::StepOn(Animator& animator) { return StoreTaskResult(storeResult, animator.GetFloat(parameterName->ReadValue())); }

ANIMATOR_TASK(GetGravityWeight, TreeAction, ANIMATOR_GET_GRAVITY_WEIGHT_FIELDS, "Stores the current gravity weight based on current animations that are played. Returns Success.")
COMPONENT_GETTER_STEP(GetGravityWeight, Animator, get_gravityWeight)

ANIMATOR_TASK(GetIntegerParameter, TreeAction, ANIMATOR_GET_INTEGER_PARAMETER_FIELDS, "Stores the integer parameter on an animator. Returns Success.")
TaskStatus GetIntegerParameter::StepOn(Animator& animator) { return StoreTaskResult(storeResult, animator.GetInteger(parameterName->ReadValue())); }

// The layer is chosen by number and not by name, and the index is passed on as the variable holds
// it.
ANIMATOR_TASK(GetLayerWeight, TreeAction, ANIMATOR_GET_LAYER_WEIGHT_FIELDS, "Stores the layer's weight. Returns Success.")
TaskStatus GetLayerWeight::StepOn(Animator& animator) { return StoreTaskResult(storeResult, animator.GetLayerWeight(index->ReadValue())); }

// A stored 1 is normal speed, so 0.5 means half speed and 2 double speed.
ANIMATOR_TASK(GetSpeed, TreeAction, ANIMATOR_GET_SPEED_FIELDS, "Stores the playback speed of the animator. 1 is normal playback speed. Returns Success.")
COMPONENT_GETTER_STEP(GetSpeed, Animator, get_speed)

StringToHash::~StringToHash() = default;
// Written out by hand because this task has no target and no Animator, so the component family
// macros do not fit it. The field list is the one used for its registration below.
void StringToHash::RestoreDefaults() { ANIMATOR_STRING_TO_HASH_FIELDS(COMPONENT_TASK_RESET_FIELD) }
// StringToHash is a static function of Animator, so the step needs no component and has no Failure
// path for a missing one.
TaskStatus StringToHash::Step() { return StoreTaskResult(storeResult, Animator::StringToHash(stateName->ReadValue())); }
// Done separately since the family macro, which covers this for the other tasks, is not used here.
// The base named must match the class declaration.
COMPONENT_TASK_REGISTRATION(StringToHash, TreeAction, kAnimatorTasks, "Basic/Animator", false, ANIMATOR_STRING_TO_HASH_FIELDS,
                            "Converts the state name to its corresponding hash code. Returns Success.")

ANIMATOR_TASK(InterruptMatchTarget, TreeAction, ANIMATOR_INTERRUPT_MATCH_TARGET_FIELDS, "Interrupts the automatic target matching. Returns Success.")
TaskStatus InterruptMatchTarget::StepOn(Animator& animator)
{
    // completeMatch is handed to the engine unchanged; the task does not check whether a match is
    // in progress.
    animator.InterruptMatchTarget(completeMatch);
    return TaskStatus::Success;
}

// A condition, so the engine's bool becomes the status through TaskTestStatus and is not stored in
// a variable.
ANIMATOR_TASK(IsInTransition, TreeCondition, ANIMATOR_IS_IN_TRANSITION_FIELDS, "Returns success if the specified AnimatorController layer in a transition.")
TaskStatus IsInTransition::StepOn(Animator& animator) { return TaskTestStatus(animator.IsInTransition(index->ReadValue())); }

ANIMATOR_TASK(IsName, TreeCondition, ANIMATOR_IS_NAME_FIELDS, "Returns success if the specified name matches the name of the active state.")
// The state information's name test: the name's hash against the state's full-path hash and its two
// name hashes.
TaskStatus IsName::StepOn(Animator& animator) { return TaskTestStatus(animator.GetCurrentAnimatorStateInfo(index->ReadValue()).MatchesName(stateName->ReadValue())); }

// The parameter is looked up by name here, without the hash that the parameter-set tasks use.
ANIMATOR_TASK(IsParameterControlledByCurve, TreeCondition, ANIMATOR_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS, "Returns success if the specified parameter is controlled by an additional curve on an animation.")
TaskStatus IsParameterControlledByCurve::StepOn(Animator& animator) { return TaskTestStatus(animator.IsParameterControlledByCurve(parameterName->ReadValue())); }

ANIMATOR_TASK(MatchTarget, TreeAction, ANIMATOR_MATCH_TARGET_FIELDS, "Automatically adjust the gameobject position and rotation so that the AvatarTarget reaches the matchPosition when the current state is at the specified progress. Returns Success.")
TaskStatus MatchTarget::StepOn(Animator& animator)
{
    // Position weight first, rotation weight second. The mask is built in each step from the
    // task's plain fields, so it follows any change to them.
    const QuarnEngine::MatchTargetWeightMask mask(weightMaskPosition, weightMaskRotation);
    // Position and rotation are read once, at the moment of the request: later changes to those
    // variables do not move the match. targetBodyPart must hold the number of an AvatarTarget
    // enumerator. The two times are normalized progress, so 0.25 and 0.75 enclose the middle half
    // of the state.
    animator.MatchTarget(matchPosition->ReadValue(), matchRotation->ReadValue(), static_cast<QuarnEngine::AvatarTarget>(targetBodyPart), mask,
                         startNormalizedTime, endNormalizedTime);
    // Returned once the match is requested, not when the body part has arrived.
    return TaskStatus::Success;
}

ANIMATOR_TASK(Play, TreeAction, ANIMATOR_PLAY_FIELDS, "Plays an animator state. Returns Success.")
TaskStatus Play::StepOn(Animator& animator)
{
    // Takes the same hash, layer and start time as CrossFade but no duration, because the switch
    // has no transition.
    animator.Play(Animator::StringToHash(stateName->ReadValue()), layer, normalizedTime);
    return TaskStatus::Success;
}

// The setter macro takes the task's field as well as the engine's setter, since here the value
// flows from the variable to the Animator.
ANIMATOR_TASK(SetApplyRootMotion, TreeAction, ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS, "Sets if root motion is applied. Returns Success.")
COMPONENT_SETTER_STEP(SetApplyRootMotion, Animator, applyRootMotion, set_applyRootMotion)

ANIMATOR_PARAMETER_SET_TASK(SetBoolParameter, ANIMATOR_SET_BOOL_PARAMETER_FIELDS, "Sets the bool parameter on an animator. Returns Success.")
TaskStatus SetBoolParameter::StepOn(Animator& animator)
{
    using Get = bool (Animator::*)(int32_t);
    // The cast names the GetBool overload that takes a hash; GetBoolParameter above uses the one
    // that takes a name. Both pointers must take a hash, as Set passes parameterHash to each.
    return ParameterSetSteps::Set(*this, animator, boolValue, static_cast<Get>(&Animator::GetBool), &Animator::SetBool);
}

// The macro's reset runs over the whole field list, revertValue included, so the flag is saved
// first and put back last. A task with revertValue true still reverts after a reset, though its
// name and value are back at their defaults.
ANIMATOR_PARAMETER_SET_TASK(SetFloatParameter, ANIMATOR_SET_FLOAT_PARAMETER_FIELDS, "Sets the float parameter on an animator. Returns Success.")
TaskStatus SetFloatParameter::StepOn(Animator& animator)
{
    using Get = float (Animator::*)(int32_t);
    using Put = void (Animator::*)(int32_t, float);
    // Here the setter is cast too, which picks the SetFloat form with a hash and one float. Set
    // calls the setter with exactly these two arguments, so no other form would fit.
    return ParameterSetSteps::Set(*this, animator, floatValue, static_cast<Get>(&Animator::GetFloat), static_cast<Put>(&Animator::SetFloat));
}

ANIMATOR_PARAMETER_SET_TASK(SetIntegerParameter, ANIMATOR_SET_INTEGER_PARAMETER_FIELDS, "Sets the int parameter on an animator. Returns Success.")
TaskStatus SetIntegerParameter::StepOn(Animator& animator)
{
    using Get = int32_t (Animator::*)(int32_t);
    // Only the getter is cast, as for the bool task. The value type, int32_t, is also the type of
    // the hash, so hash and value could be swapped in a call without a compiler error.
    return ParameterSetSteps::Set(*this, animator, intValue, static_cast<Get>(&Animator::GetInteger), &Animator::SetInteger);
}

ANIMATOR_TASK(SetLayerWeight, TreeAction, ANIMATOR_SET_LAYER_WEIGHT_FIELDS, "Sets the layer's current weight. Returns Success.")
TaskStatus SetLayerWeight::StepOn(Animator& animator)
{
    // Layer index first, then weight. Both come from variables and are passed on without being
    // limited to a range here.
    animator.SetLayerWeight(index->ReadValue(), weight->ReadValue());
    return TaskStatus::Success;
}

ANIMATOR_TASK(SetLookAtPosition, TreeAction, ANIMATOR_SET_LOOK_AT_POSITION_FIELDS, "Sets the look at position. Returns Success.")
TaskStatus SetLookAtPosition::StepOn(Animator& animator)
{
    // The position is copied at this moment. To follow something that moves, the task has to run
    // again with a new value in the variable.
    animator.SetLookAtPosition(position->ReadValue());
    return TaskStatus::Success;
}

ANIMATOR_TASK(SetLookAtWeight, TreeAction, ANIMATOR_SET_LOOK_AT_WEIGHT_FIELDS, "Sets the look at weight. Returns success immediately after.")
TaskStatus SetLookAtWeight::StepOn(Animator& animator)
{
    // Only the overall weight is a variable; the other four are fixed settings of the task. Their
    // order is that of the engine call, body, head, eyes, clamp, and a mix-up would compile
    // without complaint.
    animator.SetLookAtWeight(weight->ReadValue(), bodyWeight, headWeight, eyesWeight, clampWeight);
    return TaskStatus::Success;
}

// The counterpart of GetSpeed: a value stored by that task can be put back with this one.
ANIMATOR_TASK(SetSpeed, TreeAction, ANIMATOR_SET_SPEED_FIELDS, "Sets the playback speed of the Animator. 1 is normal playback speed. Returns Success.")
COMPONENT_SETTER_STEP(SetSpeed, Animator, speed, set_speed)

ANIMATOR_TASK_WITH_OWN_RESET(SetTrigger, TreeAction, ANIMATOR_SET_TRIGGER_FIELDS, "Sets a trigger parameter to active or inactive. Returns Success.")
// The name is emptied in the variable the task holds, for every task that shares it.
void SetTrigger::RestoreDefaults()
{
    // Assigning null changes this task alone, whereas the next line writes into the variable
    // itself.
    targetGameObject = nullptr;
    ResetHeldVariable(parameterName, std::string());
}
TaskStatus SetTrigger::StepOn(Animator& animator)
{
    // The trigger is set by name, and nothing is remembered for later: there is no revert routine
    // as there is for the bool, float and integer parameters.
    animator.SetTrigger(parameterName->ReadValue());
    return TaskStatus::Success;
}

ANIMATOR_TASK(StartPlayback, TreeAction, ANIMATOR_START_PLAYBACK_FIELDS, "Sets the animator in playback mode.")
TaskStatus StartPlayback::StepOn(Animator& animator)
{
    // Playback mode outlasts the task, which ends in this same step; a tree that should leave the
    // mode needs StopPlayback.
    animator.StartPlayback();
    return TaskStatus::Success;
}

ANIMATOR_TASK(StartRecording, TreeAction, ANIMATOR_START_RECORDING_FIELDS, "Sets the animator in recording mode. Returns Success.")
TaskStatus StartRecording::StepOn(Animator& animator)
{
    // Recording likewise goes on after the task has finished, until StopRecording is run.
    // frameCount goes to the engine unchanged.
    animator.StartRecording(frameCount);
    return TaskStatus::Success;
}

ANIMATOR_TASK(StopPlayback, TreeAction, ANIMATOR_STOP_PLAYBACK_FIELDS, "Stops the animator playback mode. Returns Success.")
TaskStatus StopPlayback::StepOn(Animator& animator)
{
    // Makes the call without asking whether playback mode is on, so the status does not show
    // whether anything was stopped.
    animator.StopPlayback();
    return TaskStatus::Success;
}

ANIMATOR_TASK(StopRecording, TreeAction, ANIMATOR_STOP_RECORDING_FIELDS, "Stops animator record mode. Returns Success.")
TaskStatus StopRecording::StepOn(Animator& animator)
{
    // Ends what StartRecording began. The two tasks share no state of their own: the link between
    // them is the Animator, so both must address the same target.
    animator.StopRecording();
    return TaskStatus::Success;
}

#undef ANIMATOR_PARAMETER_SET_TASK
#undef ANIMATOR_TASK
#undef ANIMATOR_TASK_WITH_OWN_RESET
} // namespace Quarn::BehaviourTree::Tasks::AnimatorTasks
