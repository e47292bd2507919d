/*
 * Advances an animation state machine by one time step. StepStateMachine first updates the current
 * state, then starts a cross-fade from a pending play request or searches the transition lists,
 * and finally updates the next state and the blend between the two. StateMachineMemory carries
 * indices and times from step to step, while StepContext carries the exit-time excess and the
 * abort flag within one. The order matters, because transition tests read the times the current
 * side has just written. Callbacks can stop a step, so Abort is checked after work that may have
 * sent messages.
 */
#include "Runtime/SkeletalAnimation/StateMachine.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/BlendTree.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
// One step's working state: the records it reads and writes, and what earlier parts of the step left
// for later ones.
struct StepContext
{
    const StateMachineConstant& constant;
    const StateMachineStepInput& input;
    StateMachineResult& output;
    StateMachineMemory& memory;
    StateMachineScratch& workspace;
    const ControllerClipSet* clipSet;
    // The exit-time excess of the last transition test, 0 when its exit time did not pass.
    float excess = 0.0f;
    // Latched by Abort: once a stop has been seen, the rest of the step sees it too, and the
    // callback context is not asked again.
    bool aborted = false;

    bool Abort()
    {
        if (!aborted && ShouldAbortStep(input))
            aborted = true;
        return aborted;
    }
    const StateConstant* State(uint32_t index) const
    {
        // Null stands both for an index outside the machine and for an empty entry, so callers
        // need one test.
        return index < constant.m_StateConstantArray.count ? constant.m_StateConstantArray[index].Get() : nullptr;
    }
};

// The parameter of the identifier, or null with type kValueTypeUnset.
const ValueConstant* StepParameter(const StepContext& step, uint32_t id)
{
    const int32_t index = FindValueIndex(step.workspace.valueConstants, id);
    return index < 0 ? nullptr : &step.workspace.valueConstants->m_ValueArray[uint32_t(index)];
}

bool StepFloatParameter(const StepContext& step, uint32_t id, float& value)
{
    // Identifier 0 means that no parameter is bound. On failure value is left untouched, so
    // callers load it with their default first and may ignore the result.
    const ValueConstant* parameter = id != 0 ? StepParameter(step, id) : nullptr;
    if (parameter == nullptr || parameter->m_Type != kValueTypeFloat || step.input.values == nullptr ||
        parameter->m_Index >= step.input.values->m_FloatValues.count)
        return false;
    value = step.input.values->m_FloatValues[parameter->m_Index];
    return true;
}

bool StepBoolParameter(const StepContext& step, uint32_t id, bool& value)
{
    const ValueConstant* parameter = id != 0 ? StepParameter(step, id) : nullptr;
    // Triggers are stored among the bools, so both types index m_BoolValues.
    if (parameter == nullptr || (parameter->m_Type != kValueTypeBool && parameter->m_Type != kValueTypeTrigger) || step.input.values == nullptr ||
        parameter->m_Index >= step.input.values->m_BoolValues.count)
        return false;
    value = step.input.values->m_BoolValues[parameter->m_Index];
    return true;
}

bool StepEvaluateCondition(const StepContext& step, const ConditionConstant& condition)
{
    const ValueConstant* parameter = StepParameter(step, condition.m_EventID);
    const ValueArray* values = step.input.values;
    if (parameter == nullptr || values == nullptr)
        return false;
    // The parameter's type selects the array that its index refers to, and the index is checked
    // against that array alone before any read.
    const uint32_t type = parameter->m_Type;
    const uint32_t index = parameter->m_Index;
    const bool isBool = type == kValueTypeBool || type == kValueTypeTrigger;
    const bool isInt = type == kValueTypeInt;
    const bool isFloat = type == kValueTypeFloat;
    if (isBool && index >= values->m_BoolValues.count)
        return false;
    if (isInt && index >= values->m_IntValues.count)
        return false;
    if (isFloat && index >= values->m_FloatValues.count)
        return false;
    // Integers are compared as floats, so an int of 5 passes mode 3 against a threshold of 4.5.
    // Beyond 2^24 neighbouring integers can become equal in this conversion.
    const float number = isInt ? float(values->m_IntValues[index]) : isFloat ? values->m_FloatValues[index] : 0.0f;
    // A mode applied to a type it does not support fails instead of being converted: a float never
    // passes the equality modes 6 and 7, and a bool never passes the ordering modes.
    switch (condition.m_ConditionMode)
    {
        case 1: return isBool && values->m_BoolValues[index];
        case 2: return isBool && !values->m_BoolValues[index];
        case 3: return (isInt || isFloat) && number > condition.m_EventThreshold;
        case 4: return (isInt || isFloat) && number < condition.m_EventThreshold;
        case 6: return isInt && number == condition.m_EventThreshold;
        case 7: return isInt && number != condition.m_EventThreshold;
        default: return false;
    }
}

bool StepConditionsHold(const StepContext& step, const OffsetArray<OffsetPtr<ConditionConstant>>& conditions)
{
    // All conditions must hold, and an empty list holds. Callers that must not pass on an empty
    // list check its count themselves, as StepTestTransition does.
    for (uint32_t i = 0; i < conditions.count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || !StepEvaluateCondition(step, *condition))
            return false;
    }
    return true;
}

// Fills the side's leaf lists from the state's blend trees and answers the state's length.
float StepFillLeafLists(StepContext& step, const StateConstant& state, StateSideOutput& side)
{
    // The state's own mirror and cycle offset are defaults, replaced when the bound parameter can
    // be read.
    bool mirror = state.m_Mirror;
    StepBoolParameter(step, state.m_MirrorParamID, mirror);
    float cycle = state.m_CycleOffset;
    StepFloatParameter(step, state.m_CycleOffsetParamID, cycle);
    cycle = std::clamp(cycle, 0.0f, 1.0f);
    // A mirrored state is shifted by half a cycle.
    const float shift = mirror ? 0.5f : 0.0f;
    const BlendTreeSet* trees = step.workspace.blendTrees;
    // A missing tree set gives 0 here, so the loop that dereferences trees does not run.
    const uint32_t motionSets = std::min({state.GetMotionSetCount(), step.output.motionSetCount, trees != nullptr ? trees->count : 0u});
    float length = 0.0f;
    for (uint32_t i = 0; i < motionSets; ++i)
    {
        const BlendTreeConstant* tree = state.GetBlendTree(i);
        BlendTreeQuery* query = trees->inputs[i];
        BlendTreeResult* result = trees->outputs[i];
        BlendTreeScratch* scratch = trees->workspaces[i];
        // A skipped motion set keeps an empty leaf list and adds nothing to the length.
        if (tree == nullptr || query == nullptr || result == nullptr || scratch == nullptr)
            continue;
        const LeafInfoConstant& info = state.GetLeafInfo(i);
        query->parameterDescription = step.workspace.valueConstants;
        query->parameterValues = step.input.values;
        EvaluateBlendTree(*tree, *query, *result, *scratch, step.clipSet, info.m_IndexOffset);
        LeafList& list = side.leafLists[i];
        uint32_t cursor = 0;
        for (uint32_t e = 0; e < result->capacity; ++e)
        {
            const BlendTreeLeaf& leaf = result->leaves[e];
            // This identifier marks the end of the leaves in use.
            if (leaf.id == 0xFFFFFFFFu)
                break;
            const uint32_t n = list.count;
            if (n >= list.capacity)
                break;
            list.weights[n] = leaf.weight;
            // The sign of m_Speed survives here only. StepUpdateSide uses its absolute value, so a
            // negative state speed reverses the clips and not the state's clock.
            list.directions[n] = state.m_Speed * leaf.reciprocalDuration;
            // Two mirrors cancel: a mirrored leaf in a mirrored state plays unmirrored.
            list.mirrors[n] = mirror != leaf.mirror;
            // The sum is not wrapped: a mirrored state with cycle 0.7 and a leaf offset of 0.2
            // stores 1.4.
            list.cycleOffsets[n] = shift + (cycle + leaf.cycleOffset);
            // The search resumes after the last match, so repeated clips get separate entries:
            // identifiers {5, 9, 5} with leaves 5, 9, 5 give positions 0, 1, 2. This relies on
            // leaves arriving in the order of m_IDArray.
            uint32_t k = cursor;
            while (k < info.m_IDArray.count && info.m_IDArray[k] != leaf.id)
                ++k;
            if (k < info.m_IDArray.count)
            {
                // The count grows only on a match, so the values written above for an unmatched
                // leaf do not become part of the list.
                list.clipIndices[n] = info.m_IndexOffset + k;
                ++list.count;
                cursor = k + 1;
            }
            else
                cursor = info.m_IDArray.count;
        }
        // Synced layers that affect timing override the length in motion-set order by their weights.
        float share = result->duration * (step.input.motionSetWeights != nullptr ? step.input.motionSetWeights[i] : 1.0f);
        // Each later set that has a tree takes its weight out of this share. Durations 2 and 4
        // with weights 1 and 0.25 give 2 * 0.75 + 4 * 0.25 = 2.5 seconds. Without weights the
        // durations are simply added.
        for (uint32_t m = i + 1; m < motionSets; ++m)
            if (state.GetBlendTree(m) != nullptr && step.input.motionSetWeights != nullptr)
                share *= 1.0f - step.input.motionSetWeights[m];
        length += share;
    }
    return length;
}

// Advances one side; answers the state's duration in seconds.
float StepUpdateSide(StepContext& step, uint32_t stateIndex, StateSideOutput& side, bool isCurrent, bool playStarted)
{
    const StateConstant* state = step.State(stateIndex);
    // The lists are emptied before the state is tested, so a missing state leaves no leaves from
    // an earlier step.
    for (uint32_t m = 0; m < step.output.motionSetCount; ++m)
        side.leafLists[m].count = 0;
    // An infinite duration makes a transition timed in fractions of this state stand still, as the
    // step's time is divided by it.
    if (state == nullptr)
        return std::numeric_limits<float>::infinity();
    side.ikOnFeet = state->m_IKOnFeet;
    side.writeDefaultValues = state->m_WriteDefaultValues;
    float length = StepFillLeafLists(step, *state, side);
    // A state without any length is timed as one second long, which keeps the divisions below
    // defined.
    if (length == 0.0f)
        length = 1.0f;
    float speedValue = 1.0f;
    StepFloatParameter(step, state->m_SpeedParamID, speedValue);
    // The parameter keeps its sign, so a negative value runs the state's time backwards. For
    // length 2, m_Speed 1.5, parameter 1 and a step of 0.1 s, s is 1.5, the duration 1.33 s and
    // delta 0.075.
    const float s = speedValue * std::fabs(state->m_Speed);
    const float duration = s == 0.0f ? std::numeric_limits<float>::infinity() : length / std::fabs(s);
    const float delta = s * step.input.deltaTime / length;
    GotoStateRequest* request = step.input.gotoStateRequest;
    float t, t0;
    // A request with stateId 0 addresses whichever side is updated next. StepTestTransitionList
    // issues one to start the destination at its offset. Time 0.25 with 0.1 s left over and length
    // 2 gives t = 0.3.
    if (step.memory.m_ActiveGotoState && request != nullptr && request->stateId == 0)
    {
        t = request->normalizedTime + request->timeRemainder / length;
        t0 = t - delta;
        // The request is consumed here so that it moves the time once; later steps advance
        // normally.
        step.memory.m_ActiveGotoState = false;
        request->timeRemainder = 0.0f;
    }
    else if (playStarted && request != nullptr)
    {
        // StepStateMachine has already put the requested start time in m_NextStatePreviousTime.
        // Going back by delta for t0 gives this first step an interval of normal width.
        t = step.memory.m_NextStatePreviousTime + request->timeRemainder / length;
        t0 = t - delta;
        request->timeRemainder = 0.0f;
    }
    else
    {
        t0 = isCurrent ? step.memory.m_CurrentStatePreviousTime : step.memory.m_NextStatePreviousTime;
        t = t0 + delta;
    }
    // The end time is stored under the name of the previous time because the next step starts from
    // it.
    if (isCurrent)
    {
        step.memory.m_CurrentStatePreviousTime = t;
        step.memory.m_CurrentStateDuration = duration;
    }
    else
    {
        step.memory.m_NextStatePreviousTime = t;
        step.memory.m_NextStateDuration = duration;
    }
    side.normalizedTime = t;
    side.previousNormalizedTime = t0;
    side.stateId = state->m_FullPathID;
    side.speed = speedValue;
    // A flag set beforehand is kept. That is how a state entered through a transition or play
    // request reports its entry instead of plain playing.
    if (side.flags == kStateMessageNone)
        side.flags = step.input.firstEval == 1 ? kStateMessagesEntered : kStateMessagesPlaying;
    return duration;
}

// Whether the transition passes on its exit time and its conditions; the excess goes to the step.
bool StepTestTransition(StepContext& step, const TransitionConstant& transition)
{
    // The step's interval on the current state, so StepUpdateSide must have run for that side
    // first.
    const float p = step.output.current.previousNormalizedTime;
    const float c = step.output.current.normalizedTime;
    // Without an exit time, a transition needs at least one condition or it would fire on every
    // step. With an exit time, the conditions may be empty.
    bool passed = transition.m_ConditionConstantArray.count > 0;
    step.excess = 0.0f;
    if (transition.m_HasExitTime)
    {
        passed = false;
        const float e = transition.m_ExitTime;
        // Above 1 the exit time is compared with the unwrapped time, so it is crossed once and not
        // in every loop. From 2.4 to 2.6, an exit time of 2.5 passes with an excess of 0.1.
        if (e > 1.0f)
        {
            if (p < e && e <= c)
            {
                passed = true;
                step.excess = c - e;
            }
        }
        else
        {
            // Up to 1 only the fractions count, so the exit time can pass in every loop. From 1.9
            // to 2.1 the fractions are 0.9 and 0.1, a wrap: a becomes -0.1 and b 1.1. Exit time
            // 0.05 passes the first test with excess 0.05, and 0.95 the second with excess 0.15.
            const float fp = p - std::trunc(p);
            const float fc = c - std::trunc(c);
            const float a = fp > fc ? fp - 1.0f : fp;
            const float b = fp > fc ? fc + 1.0f : fc;
            // The interval excludes its start and includes its end, so an exit time exactly
            // between two steps counts once.
            if (a < e && e <= fc)
            {
                passed = true;
                step.excess = fc - e;
            }
            else if (fp < e && e <= b)
            {
                passed = true;
                step.excess = b - e;
            }
        }
        if (!passed)
            return false;
    }
    return passed && StepConditionsHold(step, transition.m_ConditionConstantArray);
}

// Follows a destination through selector states; a walk that finds none lands on state 0.
uint32_t StepResolveDestination(StepContext& step, uint32_t destination)
{
    // Every selector visit moves on to another destination; a cycle of selectors ends after as many
    // visits as there are selectors.
    for (uint32_t visits = 0;; ++visits)
    {
        // The 0 returned on an abort is no real destination; StepTestTransitionList checks Abort
        // straight after the call.
        if (step.Abort())
            return 0;
        if (destination == kNoDestination)
            return 0;
        // Values below kSelectorStateEncoding are state indices; from there up they are selector
        // indices plus that constant.
        if (destination < kSelectorStateEncoding)
            return destination < step.constant.m_StateConstantArray.count ? destination : 0;
        const uint32_t selectorIndex = destination - kSelectorStateEncoding;
        if (selectorIndex >= step.constant.m_SelectorStateConstantArray.count || visits > step.constant.m_SelectorStateConstantArray.count)
            return 0;
        const SelectorStateConstant* selector = step.constant.m_SelectorStateConstantArray[selectorIndex].Get();
        if (selector == nullptr)
            return 0;
        // The bits are added to the 1 stored when the transition fired, so a route through an exit
        // selector and then an entry selector ends as 7.
        step.memory.m_TransitionType |= selector->m_IsEntry ? 2u : 4u;
        if (BehaviourCallbackContext* context = step.input.callbackContext)
        {
            context->SendStateMachineMessage(selector->m_FullPathID, selector->m_IsEntry ? kStateMachineMessageEnter : kStateMachineMessageExit);
            // The message runs outside code that may ask for the step to end, so this is tested
            // before the walk goes on.
            if (step.Abort())
                return 0;
        }
        bool found = false;
        // List order is priority: the first transition whose conditions hold is followed, and one
        // without conditions serves as a fallback.
        for (uint32_t t = 0; t < selector->m_TransitionConstantArray.count; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition == nullptr || !StepConditionsHold(step, transition->m_ConditionConstantArray))
                continue;
            // Triggers are marked at each selector passed, so every hop of the route consumes its
            // own.
            MarkTriggerResets(transition->m_ConditionConstantArray, step.workspace.valueConstants, step.workspace);
            destination = transition->m_Destination;
            found = true;
            break;
        }
        if (!found)
            return 0;
    }
}

// Tests the first `number` transitions of the list; the first that passes is taken.
bool StepTestTransitionList(StepContext& step, const OffsetArray<OffsetPtr<TransitionConstant>>& list, uint32_t number, uint32_t owner)
{
    StateMachineMemory& memory = step.memory;
    for (uint32_t i = 0; i < number && i < list.count; ++i)
    {
        const TransitionConstant* transition = list[i].Get();
        if (transition == nullptr || !StepTestTransition(step, *transition))
            continue;
        // The ban on re-entering the current state applies only outside a running transition. It
        // compares the stored destination, before selectors are resolved.
        if (!transition->m_CanTransitionToSelf && !memory.m_InTransition && transition->m_DestinationState == memory.m_CurrentStateIndex)
            continue;
        MarkTriggerResets(transition->m_ConditionConstantArray, step.workspace.valueConstants, step.workspace);
        // This must read m_InTransition before the next line sets it, or every transition would
        // look like an interruption.
        memory.m_InInterruptedTransition = memory.m_InTransition;
        memory.m_InTransition = true;
        // Set before the destination is resolved, because selectors add their bits to it.
        memory.m_TransitionType = 1;
        memory.m_NextStateIndex = StepResolveDestination(step, transition->m_DestinationState);
        if (step.Abort())
            return false;
        memory.m_TransitionIndex = i;
        memory.m_TransitionSourceStateIndex = owner;
        memory.m_TransitionDuration = transition->m_TransitionDuration;
        memory.m_TransitionOffset = transition->m_TransitionOffset;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionStartTime = transition->m_HasExitTime ? transition->m_ExitTime : step.output.current.normalizedTime;
        // Together with stateId 0 below, this makes the coming update of the next side start at
        // the transition offset.
        memory.m_ActiveGotoState = true;
        memory.m_FixedTransition = transition->m_HasFixedDuration;
        if (GotoStateRequest* request = step.input.gotoStateRequest)
        {
            request->stateId = 0;
            request->normalizedTime = transition->m_TransitionOffset;
            // The excess is a fraction of the current state's cycle, so multiplying by its
            // duration gives seconds: 0.15 of a 2 s state is 0.3 s. An infinite duration is
            // excluded since 0 times infinity is not a number.
            request->timeRemainder = std::isinf(memory.m_CurrentStateDuration) ? 0.0f : step.excess * memory.m_CurrentStateDuration;
        }
        step.output.next.flags = kStateMessagesEntered;
        return true;
    }
    return false;
}

// Names whose transitions a search pass looks through; the two state lists are resolved to an
// index when the pass runs.
enum StepList
{
    kStepListAny,
    kStepListCurrent,
    kStepListNext,
};
} // namespace

// Without a callback context nothing can stop a step.
bool ShouldAbortStep(const StateMachineStepInput& input) { return input.callbackContext != nullptr && !input.callbackContext->CanContinue(); }

const TransitionConstant* GetActiveTransition(const StateMachineConstant& constant, const StateMachineMemory& memory)
{
    // There is no list entry to find when the machine is idle or when a play request started the
    // cross-fade.
    if (memory.m_TransitionIndex == 0xFFFFFFFFu)
        return nullptr;
    const OffsetArray<OffsetPtr<TransitionConstant>>* list = nullptr;
    if (memory.m_TransitionSourceStateIndex == 0xFFFFFFFFu)
        list = &constant.m_AnyStateTransitionConstantArray;
    else if (memory.m_TransitionSourceStateIndex < constant.m_StateConstantArray.count)
    {
        const StateConstant* state = constant.m_StateConstantArray[memory.m_TransitionSourceStateIndex].Get();
        list = state != nullptr ? &state->m_TransitionConstantArray : nullptr;
    }
    if (list == nullptr || memory.m_TransitionIndex >= list->count)
        return nullptr;
    return (*list)[memory.m_TransitionIndex].Get();
}

// The same marker is stored when no transition runs and during a play request's cross-fade, so the
// answer is meaningful only when GetActiveTransition finds a transition.
bool IsAnyStateTransition(const StateMachineMemory& memory) { return memory.m_TransitionSourceStateIndex == 0xFFFFFFFFu; }

void MarkTriggerResets(const OffsetArray<OffsetPtr<ConditionConstant>>& conditions, const ValueArrayConstant* valueConstants,
                       StateMachineScratch& workspace)
{
    // Only conditions that need the value to be true use up a trigger. The value itself is not
    // changed here; the mark is left in the workspace for the owner of the values.
    for (uint32_t i = 0; i < conditions.count; ++i)
    {
        const ConditionConstant* condition = conditions[i].Get();
        if (condition == nullptr || condition->m_ConditionMode != 1)
            continue;
        const int32_t index = FindValueIndex(valueConstants, condition->m_EventID);
        if (index < 0)
            continue;
        const ValueConstant& parameter = valueConstants->m_ValueArray[uint32_t(index)];
        if (parameter.m_Type == kValueTypeTrigger && workspace.triggerResets != nullptr && parameter.m_Index < workspace.triggerResetCount)
            workspace.triggerResets[parameter.m_Index] = 1;
    }
}

void StepStateMachine(const StateMachineConstant& constant, const StateMachineStepInput& input, StateMachineResult& output,
                      StateMachineMemory& memory, StateMachineScratch& workspace, const ControllerClipSet* clipSet)
{
    StepContext step{constant, input, output, memory, workspace, clipSet};
    output.blendFactor = 0.0f;
    output.interruptionStarted = false;
    for (uint32_t i = 0; i < output.motionSetCount; ++i)
    {
        output.current.leafLists[i].count = 0;
        output.next.leafLists[i].count = 0;
    }
    const uint32_t motionWeights = std::min(memory.m_MotionSetAutoWeightArray.count, output.motionSetCount);
    // With no states there is nothing to blend, so all motion-set weights drop to zero and the
    // rest of the memory stays as it was.
    if (constant.m_StateConstantArray.count == 0)
    {
        for (uint32_t i = 0; i < memory.m_MotionSetAutoWeightArray.count; ++i)
            memory.m_MotionSetAutoWeightArray[i] = 0.0f;
        return;
    }
    // A stored default or current state outside the machine plays its first state.
    if (memory.m_CurrentStateIndex >= constant.m_StateConstantArray.count)
        memory.m_CurrentStateIndex = 0;
    // Cleared before the updates because StepUpdateSide fills in a flag only where none is set.
    output.current.flags = kStateMessageNone;
    output.next.flags = kStateMessageNone;

    const float duration = StepUpdateSide(step, memory.m_CurrentStateIndex, output.current, true, false);
    // Saved now, since a play request or a fired transition sets m_InTransition below and the
    // interruption logic needs the earlier value.
    const bool wasInTransition = memory.m_InTransition;
    for (uint32_t i = 0; i < motionWeights; ++i)
        memory.m_MotionSetAutoWeightArray[i] = output.current.leafLists[i].count > 0 ? 1.0f : 0.0f;

    // A pending play request starts a cross-fade once a state has its identifier.
    bool playStarted = false;
    GotoStateRequest* request = input.gotoStateRequest;
    // A request for stateId 0 has already been consumed by the current side's update. If no state
    // has the identifier, the flag stays set and the request is tried again next step.
    if (memory.m_ActiveGotoState && request != nullptr)
    {
        const int32_t target = FindStateIndex(constant, uint32_t(request->stateId));
        if (target >= 0)
        {
            playStarted = true;
            memory.m_ActiveGotoState = false;
            memory.m_InTransition = true;
            // Blocks the transition search until this cross-fade completes.
            memory.m_InDynamicTransition = true;
            memory.m_NextStateIndex = uint32_t(target);
            // A play request comes from no transition list, so the markers make
            // GetActiveTransition answer null.
            memory.m_TransitionIndex = 0xFFFFFFFFu;
            memory.m_TransitionSourceStateIndex = 0xFFFFFFFFu;
            memory.m_TransitionDuration = request->transitionDuration;
            memory.m_TransitionOffset = request->normalizedTime;
            memory.m_TransitionTime = request->transitionTime;
            memory.m_FixedTransition = false;
            memory.m_NextStatePreviousTime = request->normalizedTime + request->transitionTime;
            memory.m_InInterruptedTransition = wasInTransition;
            output.interruptionStarted = wasInTransition;
            output.next.flags = kStateMessagesEntered;
        }
    }

    // The transition search, over the lists the running transition's interruption source allows.
    const TransitionConstant* active = GetActiveTransition(constant, memory);
    int passes = 2;
    StepList lists[3] = {kStepListAny, kStepListCurrent, kStepListAny};
    if (active != nullptr)
    {
        // The any-state list always comes first. The source decides which state lists follow and
        // in what order; other values allow no passes, so the running transition cannot be
        // interrupted.
        switch (active->m_InterruptionSource)
        {
            case 1: passes = 2, lists[1] = kStepListCurrent; break;
            case 2: passes = 2, lists[1] = kStepListNext; break;
            case 3: passes = 3, lists[1] = kStepListCurrent, lists[2] = kStepListNext; break;
            case 4: passes = 3, lists[1] = kStepListNext, lists[2] = kStepListCurrent; break;
            default: passes = 0; break;
        }
    }
    // Ordered interruption: only transitions ordered before the running one may interrupt it.
    int ownPass = -1;
    bool limitOwnPass = false;
    if (wasInTransition && active != nullptr && active->m_OrderedInterruption)
    {
        const int source = active->m_InterruptionSource;
        // Tells where the running transition came from: 0 the any-state list, 1 the current state,
        // 2 another state.
        const int f = memory.m_TransitionSourceStateIndex == 0xFFFFFFFFu ? 0 : memory.m_TransitionSourceStateIndex == memory.m_CurrentStateIndex ? 1 : 2;
        // Gives the pass that searches the running transition's own list, by origin and
        // interruption source, or -1 when no pass does or no limit applies. For a transition of
        // the current state, source 3 searches that list in pass 1 and source 4 in pass 2.
        static constexpr int kOwnPass[3][5] = {{-1, 0, 0, 0, 0}, {-1, 1, -1, 1, 2}, {-1, -1, 1, 2, 1}};
        ownPass = source >= 1 && source <= 4 ? kOwnPass[f][source] : -1;
        limitOwnPass = f != 2;
    }
    bool fired = false;
    if (passes > 0 && !memory.m_InDynamicTransition)
    {
        for (int pass = 0; pass < passes; ++pass)
        {
            const OffsetArray<OffsetPtr<TransitionConstant>>* list = nullptr;
            uint32_t owner = 0xFFFFFFFFu;
            if (lists[pass] == kStepListAny)
                list = &constant.m_AnyStateTransitionConstantArray;
            else
            {
                owner = lists[pass] == kStepListCurrent ? memory.m_CurrentStateIndex : memory.m_NextStateIndex;
                const StateConstant* state = step.State(owner);
                list = state != nullptr ? &state->m_TransitionConstantArray : nullptr;
            }
            if (list == nullptr)
                continue;
            uint32_t number = list->count;
            // Suppose entry 2 of the current state's list is running with source 3. The any-state
            // list is searched in full, the current list only at entries 0 and 1, and the next
            // state's list not at all.
            if (ownPass >= 0 && pass > ownPass)
                number = 0;
            else if (ownPass >= 0 && pass == ownPass && limitOwnPass)
                number = std::min(number, memory.m_TransitionIndex);
            fired = StepTestTransitionList(step, *list, number, owner);
            // A stopped step ends here, before the blend and the next side are touched.
            if (step.Abort())
                return;
            // A play request skips this search, so the value it stored above stands.
            output.interruptionStarted = fired ? wasInTransition : false;
            if (fired)
                break;
        }
    }
    // Outside a transition the blend factor stays 0 and the next side's lists stay empty, as set
    // at the start.
    if (!memory.m_InTransition)
        return;

    const bool fixed = memory.m_FixedTransition || (active != nullptr && active->m_HasFixedDuration);
    // A fixed transition counts in seconds, any other in fractions of the current state's
    // duration. In the step that fires, only the time past the exit point counts, so the whole
    // step is not added.
    const float a = fired ? 0.0f : input.deltaTime / (fixed ? 1.0f : (duration == 0.0f ? 1.0f : duration));
    // With excess 0.15 and a 2 s state, a fixed transition of 1 s advances by 0.3 / 1 = 0.3, and a
    // relative one of 0.25 by 0.15 / 0.25 = 0.6.
    const float e = fixed ? (std::isinf(duration) ? 0.0f : step.excess * duration) : step.excess;
    // A transition without duration completes in the step that starts it.
    const float advance = memory.m_TransitionDuration != 0.0f ? (a + e) / memory.m_TransitionDuration : 1.0f;
    memory.m_TransitionTime += advance;
    output.blendFactor = std::clamp(memory.m_TransitionTime, 0.0f, 1.0f);

    // Runs after the search because the next state may have been chosen only now; it also consumes
    // the start request a fired transition left.
    StepUpdateSide(step, memory.m_NextStateIndex, output.next, false, playStarted);
    // Sets played by just one side fade with the blend: at 0.3 a set only the current state uses
    // gets 0.7, and one only the next uses gets 0.3. Sets used by both keep the 1 given earlier.
    for (uint32_t i = 0; i < motionWeights; ++i)
    {
        const bool current = output.current.leafLists[i].count > 0;
        const bool next = output.next.leafLists[i].count > 0;
        if (current && !next)
            memory.m_MotionSetAutoWeightArray[i] = 1.0f - output.blendFactor;
        else if (next && !current)
            memory.m_MotionSetAutoWeightArray[i] = output.blendFactor;
    }

    if (memory.m_TransitionTime >= 1.0f)
    {
        // The leaving state is recorded before the current index is overwritten below.
        memory.m_ExitStateIndex = memory.m_CurrentStateIndex;
        memory.m_ExitStateDuration = memory.m_CurrentStateDuration;
        output.current.flags = kStateMessagesLeft;
        memory.m_InTransition = false;
        memory.m_InInterruptedTransition = false;
        memory.m_InDynamicTransition = false;
        memory.m_TransitionTime = 0.0f;
        memory.m_TransitionIndex = 0xFFFFFFFFu;
        memory.m_TransitionSourceStateIndex = 0xFFFFFFFFu;
        memory.m_TransitionOffset = 0.0f;
        // The next state takes over with the time it reached in this step, so the following step
        // continues from there without a jump.
        memory.m_CurrentStateIndex = memory.m_NextStateIndex;
        memory.m_CurrentStatePreviousTime = memory.m_NextStatePreviousTime;
        memory.m_CurrentStateDuration = memory.m_NextStateDuration;
        // Only the memory is promoted. In this step's output the old state is still current and
        // the new one next, so a factor of 1 shows the new state in full.
        output.blendFactor = 1.0f;
    }
}
