/*
 * Reads an animator's state graph for state-machine actions: current and next states, transitions,
 * and layers with their weights, plus one action that sets a weight. Work turns layerIndex into a
 * layer number, takes one record or value from the engine, then writes the outputs and raises a
 * match or no-match event where the action has them. The two state-information actions share one
 * pair of templates, and the two transition checks share one macro, so each pair differs in a
 * single engine call. Actions that may repeat test the animator on each run; the layer count and
 * layer name actions run once and use it directly.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorStateActions.h"

#include <string>

namespace Quarn::StateMachine::Actions
{
namespace
{
// A missing index means layer 0. The number is not checked against the layer count here, so a
// wrong index reaches the engine unchanged.
int32_t AnimatorLayerOf(const scripting::Ref<FsmInteger>& layerIndex)
{
    return ValueOr(layerIndex, 0);
}

// The state-information outputs of one reading, in the order they are written.
template<class Action>
void StoreAnimatorStateInfo(Action& action, QuarnEngine::Animator& animator, const QuarnEngine::AnimatorStateInfo& info)
{
    // Outputs are written one after another, so if two of them are bound to the same variable, the
    // later write is the one that remains.
    Store(action.fullPathHash, info.get_fullPathHash());
    Store(action.shortPathHash, info.get_shortNameHash());
    // nameHash takes the short name's hash as well, not the record's own name hash (the state's path).
    Store(action.nameHash, info.get_shortNameHash());
    // The test comes before the call so that the layer's name is fetched only when there is an
    // output for it. This is the layer's name and not the state's, as the record offers the
    // state's names as hashes.
    if (IsGiven(action.name.Get()))
        action.name->WriteValue(animator.GetLayerName(AnimatorLayerOf(action.layerIndex)));
    Store(action.tagHash, info.get_tagHash());
    Store(action.length, info.get_length());
    Store(action.isStateLooping, info.get_loop());
    // Kept in a local because the loop count and the progress below must come from the same
    // reading as the stored time.
    const float time = info.get_normalizedTime();
    Store(action.normalizedTime, time);
    // With neither output given, the split into loops and progress is skipped, and a None count
    // keeps the value it had. If just one is given, both steps below still run, because the
    // progress depends on the count.
    if (!IsGiven(action.loopCount.Get()) && !IsGiven(action.currentLoopProgress.Get()))
        return;
    // The cast drops the fraction: a time of 2.75 gives 2 loops and leaves 0.75 as progress. It
    // cuts toward zero, so -0.25 gives 0 loops and a progress of -0.25.
    const int32_t loops = static_cast<int32_t>(time);
    // A None count takes the number as its own stored value all the same, and the progress is the time
    // less the count as it now reads. Without a count parameter at all the progress is taken from the
    // number itself, as there is nothing to write it to.
    if (action.loopCount)
        action.loopCount->WriteValue(loops);
    // The count is read back and not taken from loops, so the progress always fits what the count
    // parameter now holds. With 2.75 and a count that reads 2 after the write, the progress is
    // 0.75.
    const int32_t stored = action.loopCount ? action.loopCount->ReadValue() : loops;
    Store(action.currentLoopProgress, time - static_cast<float>(stored));
}

// Works on any action that has the members of ANIMATOR_STATE_INFO_FIELDS. A field added to that
// list needs a line here and, if it is an output, a write in StoreAnimatorStateInfo.
template<class Action>
void RestoreAnimatorStateInfoDefaults(Action& action)
{
    action.gameObject = nullptr;
    action.layerIndex = nullptr;
    action.everyFrame = false;
    action.name = nullptr;
    action.nameHash = nullptr;
    action.fullPathHash = nullptr;
    action.shortPathHash = nullptr;
    action.tagHash = nullptr;
    action.isStateLooping = nullptr;
    action.length = nullptr;
    action.normalizedTime = nullptr;
    action.loopCount = nullptr;
    action.currentLoopProgress = nullptr;
}
} // namespace

// Passes itself to the template, which reaches the members by name; the class needs no base shared
// with AnimatorGetNextStateInfo.
void AnimatorGetCurrentStateInfo::RestoreDefaults() { RestoreAnimatorStateInfoDefaults(*this); }
// This kind of step goes with ANIMATOR_MOVE_PROXY_OPS in the class and ANIMATOR_MOVE_PROXY_FIELD
// in its field list; the three have to be changed together.
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetCurrentStateInfo)
void AnimatorGetCurrentStateInfo::Work()
{
    // The action can repeat, so the animator may have been destroyed since the last run. In that
    // case the outputs keep their old values.
    if (IsLiveObject(animator))
        StoreAnimatorStateInfo(*this, *animator, animator->GetCurrentAnimatorStateInfo(AnimatorLayerOf(layerIndex)));
}

void AnimatorGetNextStateInfo::RestoreDefaults() { RestoreAnimatorStateInfoDefaults(*this); }
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetNextStateInfo)
void AnimatorGetNextStateInfo::Work()
{
    // Differs from the current-state version in the engine call alone. The record describes the
    // state that the layer is moving to, so it is of use while a transition runs.
    if (IsLiveObject(animator))
        StoreAnimatorStateInfo(*this, *animator, animator->GetNextAnimatorStateInfo(AnimatorLayerOf(layerIndex)));
}

void AnimatorCheckCurrentStateName::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    name = nullptr;
    everyFrame = false;
    nameMatchEvent = nullptr;
    nameDoNotMatchEvent = nullptr;
}
ANIMATOR_DEFINE_EVERY_FRAME_STEPS(AnimatorCheckCurrentStateName)
void AnimatorCheckCurrentStateName::Work()
{
    if (!IsLiveObject(animator))
        return;
    // The record is fetched anew on each run, so a repeating check follows the layer from state to
    // state.
    const QuarnEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(AnimatorLayerOf(layerIndex));
    // One of the two events is chosen on each run. With everyFrame set the choice is made again
    // each frame, not just when the answer changes. There is no output for the answer, unlike in
    // the tag check below.
    RaiseEither(*this, info.MatchesName(ValueOr(name, std::string())), nameMatchEvent.Get(), nameDoNotMatchEvent.Get());
}

void AnimatorCheckCurrentStateTag::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    tag = nullptr;
    everyFrame = false;
    tagMatch = nullptr;
    tagMatchEvent = nullptr;
    tagDoNotMatchEvent = nullptr;
}
ANIMATOR_DEFINE_EVERY_FRAME_STEPS(AnimatorCheckCurrentStateTag)
void AnimatorCheckCurrentStateTag::Work()
{
    if (!IsLiveObject(animator))
        return;
    const QuarnEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(AnimatorLayerOf(layerIndex));
    // The record holds the tag as a hash, so the wanted text is hashed as well and the two numbers
    // are compared.
    const bool match = QuarnEngine::Animator::StringToHash(ValueOr(tag, std::string())) == info.get_tagHash();
    // Stored before the event is raised, so what follows the event can read the fresh answer.
    Store(tagMatch, match);
    RaiseEither(*this, match, tagMatchEvent.Get(), tagDoNotMatchEvent.Get());
}

void AnimatorGetCurrentTransitionInfo::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    everyFrame = false;
    name = nullptr;
    nameHash = nullptr;
    userNameHash = nullptr;
    normalizedTime = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetCurrentTransitionInfo)
void AnimatorGetCurrentTransitionInfo::Work()
{
    if (!IsLiveObject(animator))
        return;
    // Read once, so that the transition and the layer name written below belong to the same layer
    // even if the parameter is also an output.
    const int32_t layer = AnimatorLayerOf(layerIndex);
    const QuarnEngine::AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(layer);
    // As in the state information, name receives the layer's name, and the lookup is skipped when
    // nothing takes it. The transition itself is identified by the two hashes.
    if (IsGiven(name.Get()))
        name->WriteValue(animator->GetLayerName(layer));
    Store(nameHash, info.get_nameHash());
    Store(userNameHash, info.get_userNameHash());
    Store(normalizedTime, info.get_normalizedTime());
}

// Writes out a complete transition check. The argument nameField is the string member to compare,
// and test is the method of the transition record that compares it, so both must exist under
// exactly those names. The answer is worked out once and serves the output as well as the event. A
// dead animator ends the run before anything is stored or raised.
#define ANIMATOR_CHECK_TRANSITION_STEPS(Action, nameField, test)                                                  \
    void Action::RestoreDefaults()                                                                                \
    {                                                                                                             \
        gameObject = nullptr;                                                                                     \
        layerIndex = nullptr;                                                                                     \
        nameField = nullptr;                                                                                      \
        everyFrame = false;                                                                                       \
        nameMatch = nullptr;                                                                                      \
        nameMatchEvent = nullptr;                                                                                 \
        nameDoNotMatchEvent = nullptr;                                                                            \
    }                                                                                                             \
    ANIMATOR_DEFINE_EVERY_FRAME_STEPS(Action)                                                                     \
    void Action::Work()                                                                                           \
    {                                                                                                             \
        if (!IsLiveObject(animator))                                                                              \
            return;                                                                                               \
        const QuarnEngine::AnimatorTransitionInfo info = animator->GetAnimatorTransitionInfo(AnimatorLayerOf(layerIndex)); \
        const bool match = info.test(ValueOr(nameField, std::string()));                                          \
        Store(nameMatch, match);                                                                                  \
        RaiseEither(*this, match, nameMatchEvent.Get(), nameDoNotMatchEvent.Get());                               \
    }
// The first check compares the name made from the two states, such as 'Idle -> Run', and the
// second the name the user gave the transition. Apart from the member and the method, their code
// is the same.
ANIMATOR_CHECK_TRANSITION_STEPS(AnimatorCheckTransitionName, name, MatchesName)
ANIMATOR_CHECK_TRANSITION_STEPS(AnimatorCheckTransitionUserName, userName, MatchesUserName)
#undef ANIMATOR_CHECK_TRANSITION_STEPS

void AnimatorGetIsLayerInTransition::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    everyFrame = false;
    isInTransition = nullptr;
    isInTransitionEvent = nullptr;
    isNotInTransitionEvent = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetIsLayerInTransition)
void AnimatorGetIsLayerInTransition::Work()
{
    if (!IsLiveObject(animator))
        return;
    // Asked once per run, so isInTransition and the event raised after it report the same moment.
    const bool inTransition = animator->IsInTransition(AnimatorLayerOf(layerIndex));
    Store(isInTransition, inTransition);
    RaiseEither(*this, inTransition, isInTransitionEvent.Get(), isNotInTransitionEvent.Get());
}

void AnimatorGetLayerCount::RestoreDefaults()
{
    gameObject = nullptr;
    layerCount = nullptr;
}
// The count is read a single time; a controller swapped in later is not noticed until the action
// runs again.
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetLayerCount)
void AnimatorGetLayerCount::Work() { Store(layerCount, animator->get_layerCount()); }

void AnimatorGetLayerName::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    layerName = nullptr;
}
// The engine call is made on each run whether or not layerName is bound, unlike the guarded name
// lookups above.
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetLayerName)
void AnimatorGetLayerName::Work() { Store(layerName, animator->GetLayerName(AnimatorLayerOf(layerIndex))); }

void AnimatorGetLayerWeight::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    everyFrame = false;
    layerWeight = nullptr;
}
ANIMATOR_DEFINE_MOVE_PROXY_STEPS(AnimatorGetLayerWeight)
void AnimatorGetLayerWeight::Work()
{
    // Reads the weight afresh each time, so a repeating action follows a weight that another
    // action is changing.
    if (IsLiveObject(animator))
        Store(layerWeight, animator->GetLayerWeight(AnimatorLayerOf(layerIndex)));
}

void AnimatorSetLayerWeight::RestoreDefaults()
{
    gameObject = nullptr;
    layerIndex = nullptr;
    layerWeight = nullptr;
    everyFrame = false;
}
ANIMATOR_DEFINE_EVERY_FRAME_STEPS(AnimatorSetLayerWeight)
void AnimatorSetLayerWeight::Work()
{
    // A missing weight is sent as 0, which takes away the layer's influence. The value is not
    // clamped here, so 1.5 is passed on as 1.5.
    if (IsLiveObject(animator))
        animator->SetLayerWeight(AnimatorLayerOf(layerIndex), ValueOr(layerWeight, 0.0f));
}
} // namespace Quarn::StateMachine::Actions

// The two state-information classes name the same field list here, just as they do in their
// declarations. For the other entries too, the list must be the one used in the class.
ANIMATOR_ACTION(AnimatorGetCurrentStateInfo, ANIMATOR_STATE_INFO_FIELDS, "Gets the current State information on a specified layer")
ANIMATOR_ACTION(AnimatorGetNextStateInfo, ANIMATOR_STATE_INFO_FIELDS, "Gets the next State information on a specified layer")
ANIMATOR_ACTION(AnimatorCheckCurrentStateName, ANIMATOR_CHECK_CURRENT_STATE_NAME_FIELDS, "Check the current State name on a specified layer, this is more than the layer name, it holds the current state as well.")
ANIMATOR_ACTION(AnimatorCheckCurrentStateTag, ANIMATOR_CHECK_CURRENT_STATE_TAG_FIELDS, "Does tag match the tag of the active state in the statemachine")
ANIMATOR_ACTION(AnimatorGetCurrentTransitionInfo, ANIMATOR_GET_CURRENT_TRANSITION_INFO_FIELDS, "Gets the current transition information on a specified layer. Only valid when during a transition.")
ANIMATOR_ACTION(AnimatorCheckTransitionName, ANIMATOR_CHECK_TRANSITION_NAME_FIELDS, "Check the active Transition name on a specified layer. Format is 'currentState -> nextState'.")
ANIMATOR_ACTION(AnimatorCheckTransitionUserName, ANIMATOR_CHECK_TRANSITION_USER_NAME_FIELDS, "Check the active Transition user-specified name on a specified layer.")
ANIMATOR_ACTION(AnimatorGetIsLayerInTransition, ANIMATOR_GET_IS_LAYER_IN_TRANSITION_FIELDS, "Returns true if the specified layer is in a transition. Can also send events")
ANIMATOR_ACTION(AnimatorGetLayerCount, ANIMATOR_GET_LAYER_COUNT_FIELDS, "Returns the Animator controller layer count")
ANIMATOR_ACTION(AnimatorGetLayerName, ANIMATOR_GET_LAYER_NAME_FIELDS, "Returns the name of a layer from its index")
ANIMATOR_ACTION(AnimatorGetLayerWeight, ANIMATOR_GET_LAYER_WEIGHT_FIELDS, "Gets the layer's current weight")
ANIMATOR_ACTION(AnimatorSetLayerWeight, ANIMATOR_SET_LAYER_WEIGHT_FIELDS, "Sets the layer's current weight")
