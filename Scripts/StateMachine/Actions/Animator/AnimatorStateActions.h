/*
 * Declares the state-machine actions that look at an animator's layers: which state is active or
 * next, whether a transition is running, and how much a layer weighs. Small field macros for the
 * layer index and the everyFrame switch are composed into one list per action or pair of actions,
 * and each class expands its list and adds the ops for its kind of step. Actions that only report
 * values use the move-proxy ops when they can repeat, the name and tag checks and the weight
 * setter use the every-frame ops, and the layer count and layer name use the once ops. The kind
 * chosen here has to agree with the step macro in the source file.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// Where an animator is in its own state graph, layer by layer: state and transition information,
// name and tag checks by hash, layers and their weights.
namespace Quarn::StateMachine::Actions
{
// Shared by the actions that work on one layer, so they have the same member name, and one helper
// in the source file can read it. It is marked as required, yet a missing index still falls back
// to layer 0.
#define ANIMATOR_LAYER_INDEX_FIELD(FIELD) FIELD(public, scripting::Ref<FsmInteger>, layerIndex, , FSM_REQUIRED FSM_TIP("The layer's index"))
// Starts as false, so an action runs once unless repeating is asked for. It is a plain bool and
// not a parameter object, so it cannot be bound to a variable.
#define ANIMATOR_EVERY_FRAME_FIELD(FIELD) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time."))

// The full set of outputs for one state record, used by both state-information actions. The
// templates in the source file reach these members by name, so renaming one means changing them as
// well. loopCount and currentLoopProgress are the two parts of normalizedTime: 3.25 gives 3 and
// 0.25. The move-proxy field at the end is needed by the ops of the classes that use this list.
#define ANIMATOR_STATE_INFO_FIELDS(FIELD)                                                                                 \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                      \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, name, , FSM_RESULT FSM_TIP("The layer's name."))                              \
    FIELD(public, scripting::Ref<FsmInteger>, nameHash, , FSM_RESULT FSM_TIP("The layer's name Hash."))                    \
    FIELD(public, scripting::Ref<FsmInteger>, fullPathHash, , FSM_RESULT FSM_TIP("The full path hash for this state."))    \
    FIELD(public, scripting::Ref<FsmInteger>, shortPathHash, , FSM_RESULT FSM_TIP("The name Hash. Does not include the parent layer's name")) \
    FIELD(public, scripting::Ref<FsmInteger>, tagHash, , FSM_RESULT FSM_TIP("The layer's tag hash"))                       \
    FIELD(public, scripting::Ref<FsmBool>, isStateLooping, , FSM_RESULT FSM_TIP("Is the state looping. All animations in the state must be looping")) \
    FIELD(public, scripting::Ref<FsmFloat>, length, , FSM_RESULT FSM_TIP("The Current duration of the state. In seconds, can vary when the State contains a Blend Tree ")) \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedTime, , FSM_RESULT FSM_TIP("The integer part is the number of time a state has been looped. The fractional part is the % (0-1) of progress in the current loop")) \
    FIELD(public, scripting::Ref<FsmInteger>, loopCount, , FSM_RESULT FSM_TIP("The integer part is the number of time a state has been looped. This is extracted from the normalizedTime")) \
    FIELD(public, scripting::Ref<FsmFloat>, currentLoopProgress, , FSM_RESULT FSM_TIP("The progress in the current loop. This is extracted from the normalizedTime")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                            \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

// The current (or next) state's information of a layer. `name` receives the layer's name, and
// `nameHash` the state's path hash; the loop count is the normalized time truncated toward zero.
class AnimatorGetCurrentStateInfo : public FsmAction
{
    // The list is passed by name and expanded inside the class, so each of the two classes has its
    // own members.
    SCRIPT_DECLARE_FIELDS(AnimatorGetCurrentStateInfo, ANIMATOR_STATE_INFO_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
// Reports the state a layer is moving to, with the same outputs as AnimatorGetCurrentStateInfo. A
// graph can use both side by side to compare the two ends of a transition.
class AnimatorGetNextStateInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetNextStateInfo, ANIMATOR_STATE_INFO_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Here name is an input to compare with, while in the state-information list the same member name
// is an output.
#define ANIMATOR_CHECK_CURRENT_STATE_NAME_FIELDS(FIELD)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                          \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, name, , FSM_TIP("The state name to check."))                                 \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, nameMatchEvent, , FSM_TIP("Event send if name matches"))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, nameDoNotMatchEvent, , FSM_TIP("Event send if name doesn't match"))       \
    ANIMATOR_CACHE_FIELD(FIELD)

// Lets the engine's state record compare the name and raises one of two events. The answer is not
// kept in a variable, so a graph that needs it later must act on the event.
class AnimatorCheckCurrentStateName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorCheckCurrentStateName, ANIMATOR_CHECK_CURRENT_STATE_NAME_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};

// Adds the tagMatch output that the name check does not have, so the answer can be read without
// using the events.
#define ANIMATOR_CHECK_CURRENT_STATE_TAG_FIELDS(FIELD)                                                                   \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                          \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, tag, , FSM_TIP("The tag to check the layer against."))                       \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmBool>, tagMatch, , FSM_RESULT FSM_TIP("True if tag matches"))                          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, tagMatchEvent, , FSM_TIP("Event send if tag matches"))                    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, tagDoNotMatchEvent, , FSM_TIP("Event send if tag matches"))               \
    ANIMATOR_CACHE_FIELD(FIELD)

// Hashes the tag and compares it with the current state's tag hash. While a transition runs, the
// state being left is still the current one, so the next state's tag is not what is tested.
class AnimatorCheckCurrentStateTag : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorCheckCurrentStateTag, ANIMATOR_CHECK_CURRENT_STATE_TAG_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};

// Here name receives the layer's name, and the transition is identified by nameHash and
// userNameHash. There are no events in this list; AnimatorGetIsLayerInTransition offers them for
// the question of whether a transition is running.
#define ANIMATOR_GET_CURRENT_TRANSITION_INFO_FIELDS(FIELD)                                                               \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                          \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                     \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, name, , FSM_RESULT FSM_TIP("The unique name of the Transition"))              \
    FIELD(public, scripting::Ref<FsmInteger>, nameHash, , FSM_RESULT FSM_TIP("The unique name of the Transition"))         \
    FIELD(public, scripting::Ref<FsmInteger>, userNameHash, , FSM_RESULT FSM_TIP("The user-specified name of the Transition")) \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedTime, , FSM_RESULT FSM_TIP("Normalized time of the Transition"))     \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                           \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

// Fills its outputs from one transition record per run. The values mean something only during a
// transition, so pair it with AnimatorGetIsLayerInTransition when that is not certain.
class AnimatorGetCurrentTransitionInfo : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetCurrentTransitionInfo, ANIMATOR_GET_CURRENT_TRANSITION_INFO_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// The member for the wanted name is a macro argument, so that the two checks can call it
// differently while sharing the rest. It must match the nameField passed to
// ANIMATOR_CHECK_TRANSITION_STEPS.
#define ANIMATOR_CHECK_TRANSITION_FIELDS(FIELD, nameField)                                                               \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                          \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmString>, nameField, , FSM_TIP("The name to check the transition against."))          \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmBool>, nameMatch, , FSM_RESULT FSM_TIP("True if name matches"))                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, nameMatchEvent, , FSM_TIP("Event send if name matches"))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, nameDoNotMatchEvent, , FSM_TIP("Event send if name doesn't match"))       \
    ANIMATOR_CACHE_FIELD(FIELD)
// A list handed to SCRIPT_DECLARE_FIELDS takes FIELD as its one argument, so these two wrappers
// fix the second argument in advance.
#define ANIMATOR_CHECK_TRANSITION_NAME_FIELDS(FIELD) ANIMATOR_CHECK_TRANSITION_FIELDS(FIELD, name)
#define ANIMATOR_CHECK_TRANSITION_USER_NAME_FIELDS(FIELD) ANIMATOR_CHECK_TRANSITION_FIELDS(FIELD, userName)

// Expects the name built from both states, written as 'currentState -> nextState'; the name of one
// state alone is not that form.
class AnimatorCheckTransitionName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorCheckTransitionName, ANIMATOR_CHECK_TRANSITION_NAME_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// Compares with the name set by the user on the transition, which stays useful when the states at
// its ends are renamed.
class AnimatorCheckTransitionUserName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorCheckTransitionUserName, ANIMATOR_CHECK_TRANSITION_USER_NAME_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};

// The output and both events report whether the layer is between two states; Work fills them from
// the engine's IsInTransition.
#define ANIMATOR_GET_IS_LAYER_IN_TRANSITION_FIELDS(FIELD)                                                               \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                         \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                                    \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmBool>, isInTransition, , FSM_RESULT FSM_TIP("True if automatic matching is active"))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isInTransitionEvent, , FSM_TIP("Event send if automatic matching is active")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotInTransitionEvent, , FSM_TIP("Event send if automatic matching is not active")) \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                          \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

// Answers with a flag as well as an event, so it can guard the transition actions above. When
// repeating, it raises the fitting event on each run and not just at the start or end of a
// transition.
class AnimatorGetIsLayerInTransition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetIsLayerInTransition, ANIMATOR_GET_IS_LAYER_IN_TRANSITION_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Has no layer index, since the count belongs to the whole controller.
#define ANIMATOR_GET_LAYER_COUNT_FIELDS(FIELD)                                                                   \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmInteger>, layerCount, , FSM_REQUIRED FSM_RESULT FSM_TIP("The Animator controller layer count")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Gives the upper bound for layerIndex in the other actions: with a count of 3, the valid indexes
// are 0, 1 and 2.
class AnimatorGetLayerCount : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetLayerCount, ANIMATOR_GET_LAYER_COUNT_FIELDS);
    ANIMATOR_ONCE_OPS
};

// The required output is the one result of the action, so without it a run has no effect.
#define ANIMATOR_GET_LAYER_NAME_FIELDS(FIELD)                                                                    \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmString>, layerName, , FSM_REQUIRED FSM_RESULT FSM_TIP("The layer name"))      \
    ANIMATOR_CACHE_FIELD(FIELD)

// Turns an index into a name once. The state and transition information actions can give the same
// name along with their other outputs.
class AnimatorGetLayerName : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetLayerName, ANIMATOR_GET_LAYER_NAME_FIELDS);
    ANIMATOR_ONCE_OPS
};

// layerWeight is an output here and an input in the setter's list below, hence the FSM_RESULT mark
// in this one alone.
#define ANIMATOR_GET_LAYER_WEIGHT_FIELDS(FIELD)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                             \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmFloat>, layerWeight, , FSM_REQUIRED FSM_RESULT FSM_TIP("The layer weight"))   \
    ANIMATOR_CACHE_FIELD(FIELD)                                                                                   \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)

// Reports the weight and raises no event. It uses the move-proxy ops, so its list needs the proxy
// field that the setter's list does without.
class AnimatorGetLayerWeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetLayerWeight, ANIMATOR_GET_LAYER_WEIGHT_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Ends with the cache field and has no proxy field, because the setter uses the plain every-frame
// ops.
#define ANIMATOR_SET_LAYER_WEIGHT_FIELDS(FIELD)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    ANIMATOR_LAYER_INDEX_FIELD(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmFloat>, layerWeight, , FSM_REQUIRED FSM_TIP("Sets the layer weight"))         \
    ANIMATOR_EVERY_FRAME_FIELD(FIELD)                                                                             \
    ANIMATOR_CACHE_FIELD(FIELD)

// With everyFrame set, the weight is written again each frame, so a variable that climbs from 0 to
// 1 fades the layer in. Without it the weight is set once and then stays until something else
// changes it.
class AnimatorSetLayerWeight : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetLayerWeight, ANIMATOR_SET_LAYER_WEIGHT_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
} // namespace Quarn::StateMachine::Actions
