// The Animator's parameters, layers, state queries and play requests.
#include <cmath>
#include <limits>

#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/Log.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

namespace
{
void ReportAnimatorError(const char* message, int line) { ReportMessage(message, 0, "", line, kLogModeError, 0); }

// Passed to GetStateInfo as a plain int, where a value other than current or next is treated as
// the exit state.
enum StateSide
{
    kSideCurrent = 0,
    kSideNext = 1,
    kSideExit = 2,
};
} // namespace

// Null and empty names give 0, and GotoState treats a state ID of 0 specially when it has to
// choose the layer.
uint32_t Animator::StringToHash(const char* name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    return ComputeCrc32(name, std::char_traits<char>::length(name));
}

// Only these three statuses have a text; for others, success included, the string is empty.
std::string Animator::ParameterStatusText(int32_t status, const std::string& name)
{
    switch (status)
    {
        case kParameterTypeMismatch: return FormatToString("Parameter type '%s' does not match.", name.c_str());
        case kParameterDoesNotExist: return FormatToString("Parameter '%s' does not exist.", name.c_str());
        case kParameterControlledByCurve: return FormatToString("Parameter '%s' is controlled by a curve.", name.c_str());
        default: return std::string();
    }
}

// ---- parameters ----

bool Animator::ParameterFind(uint32_t id, uint32_t& type, uint32_t& index) const
{
    // A parameter has two numbers: its position among all parameters and its index within the
    // array of its own type. In a list of float, bool, float the last has position 2 but may have
    // index 1 among the floats. The outputs are left alone when the ID is unknown.
    const ValueArrayConstant* values = m_ControllerConstant != nullptr ? m_ControllerConstant->m_Values.Get() : nullptr;
    const int32_t position = FindValueIndex(values, id);
    if (position < 0)
        return false;
    const ValueConstant& value = values->m_ValueArray[uint32_t(position)];
    type = value.m_Type;
    index = value.m_Index;
    return true;
}

namespace
{
// Triggers are stored as bools, so GetBool and SetBool accept them too. Other types must match
// exactly: an integer parameter cannot be read as a float.
bool TypeFits(uint32_t type, uint32_t wanted) { return wanted == kValueTypeBool ? type == kValueTypeBool || type == kValueTypeTrigger : type == wanted; }

template<class T>
T* ParameterSlot(OffsetArray<T>& array, uint32_t index)
{
    // Null for an index outside the array; the accessors then skip the access but still report
    // success.
    return index < array.count ? &array[index] : nullptr;
}
} // namespace

// The gate in front of each setter. Runtime data is checked before the lookup that needs it, and
// type and index are filled only once the parameter is found. Getters do not pass through here, so
// a parameter driven by a curve can be read but not set.
int32_t Animator::ParameterSetCheck(uint32_t id, uint32_t& type, uint32_t& index) const
{
    if (IsPlaybackLike())
        return kParameterRecorderPlayback;
    if (!IsInitialized())
        return kParameterNoRuntimeData;
    if (!ParameterFind(id, type, index))
        return kParameterDoesNotExist;
    if (IsParameterControlledByCurve(id) == kParameterControlledByCurve)
        return kParameterControlledByCurve;
    return kParameterOK;
}

int32_t Animator::IsParameterControlledByCurve(uint32_t id) const
{
    if (!IsInitialized())
        return kParameterNoRuntimeData;
    const ValueArrayConstant* values = m_ControllerConstant != nullptr ? m_ControllerConstant->m_Values.Get() : nullptr;
    const int32_t position = FindValueIndex(values, id);
    if (position < 0)
        return kParameterDoesNotExist;
    // The binding table is indexed by the parameter's position in the full list, not by its index
    // within its type, and an entry of -1 means that no curve drives it.
    const ControllerClipSet* clipSet = m_ControllerClipSetBindings != nullptr ? m_ControllerClipSetBindings->clipSet : nullptr;
    if (clipSet != nullptr && clipSet->parameterBindingIndices != nullptr && uint32_t(position) < clipSet->parameterCount &&
        clipSet->parameterBindingIndices[position] != -1)
        return kParameterControlledByCurve;
    return kParameterOK;
}

// Generates a getter. The value is reset first, so after a failure the caller holds zero or false
// and not an old value. No comment can be placed between these lines, since each ends in a
// continuation.
#define QUARN_ANIMATOR_GETTER(Name, Type, Wanted, Array)                                              \
    int32_t Animator::Name(uint32_t id, Type& value) const                                           \
    {                                                                                                 \
        value = Type();                                                                               \
        if (m_GenericBindings == nullptr || !IsInitialized())                                         \
            return kParameterNoRuntimeData;                                                           \
        uint32_t type = 0;                                                                            \
        uint32_t index = 0;                                                                           \
        if (!ParameterFind(id, type, index))                                                          \
            return kParameterDoesNotExist;                                                            \
        if (!TypeFits(type, Wanted))                                                                  \
            return kParameterTypeMismatch;                                                            \
        ValueArray* values = m_AnimatorMemory->m_ControllerMemory->m_Values.Get();                    \
        if (const Type* slot = values != nullptr ? ParameterSlot(values->Array, index) : nullptr)     \
            value = *slot;                                                                            \
        return kParameterOK;                                                                          \
    }

// Generates a setter. Any refusal by ParameterSetCheck is returned unchanged, before the type is
// compared, and the write goes straight into the controller memory.
#define QUARN_ANIMATOR_SETTER(Name, Type, Wanted, Array)                                              \
    int32_t Animator::Name(uint32_t id, Type value)                                                  \
    {                                                                                                 \
        uint32_t type = 0;                                                                            \
        uint32_t index = 0;                                                                           \
        if (const int32_t status = ParameterSetCheck(id, type, index); status != kParameterOK)        \
            return status;                                                                            \
        if (!TypeFits(type, Wanted))                                                                  \
            return kParameterTypeMismatch;                                                            \
        ValueArray* values = m_AnimatorMemory->m_ControllerMemory->m_Values.Get();                    \
        if (Type* slot = values != nullptr ? ParameterSlot(values->Array, index) : nullptr)           \
            *slot = value;                                                                            \
        return kParameterOK;                                                                          \
    }

// The last argument names the value array the accessor works on, and the third the type it asks
// for; both must belong to the same type or an index would point into the wrong array.
QUARN_ANIMATOR_GETTER(GetFloat, float, kValueTypeFloat, m_FloatValues)
QUARN_ANIMATOR_GETTER(GetInteger, int32_t, kValueTypeInt, m_IntValues)
QUARN_ANIMATOR_GETTER(GetBool, bool, kValueTypeBool, m_BoolValues)
QUARN_ANIMATOR_SETTER(SetFloat, float, kValueTypeFloat, m_FloatValues)
QUARN_ANIMATOR_SETTER(SetInteger, int32_t, kValueTypeInt, m_IntValues)
QUARN_ANIMATOR_SETTER(SetBool, bool, kValueTypeBool, m_BoolValues)
#undef QUARN_ANIMATOR_GETTER
#undef QUARN_ANIMATOR_SETTER

int32_t Animator::SetFloatDamp(uint32_t id, float value, float dampTime, float deltaTime)
{
    float target = value;
    // A damping time of zero or less sets the value directly.
    if (dampTime > 0.0f)
    {
        float current = 0.0f;
        if (GetFloat(id, current) != kParameterOK)
            current = 0.0f;
        // The damper is built anew on each call and starts from the parameter's present value, so
        // the parameter is the only state carried between calls. To reach the target the function
        // has to be called repeatedly with the time passed since the last call.
        FloatDamper damper;
        damper.dampTime = dampTime;
        damper.value = current;
        target = damper.Update(value, deltaTime);
    }
    // If reading failed above, damping started from 0, and this call normally returns the reason
    // to the caller.
    return SetFloat(id, target);
}

std::vector<AnimatorParameterRecord> Animator::GetParameters()
{
    std::vector<AnimatorParameterRecord> records;
    // An Animator without runtime data gives an empty list and no error.
    if (!IsInitialized() || m_ControllerConstant == nullptr || m_ControllerConstant->m_Values.IsNull())
        return records;
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    const ValueArrayConstant& values = *m_ControllerConstant->m_Values;
    // These come from the controller's constant data, so the records show the defaults and not the
    // values set at run time.
    ValueArray* defaults = m_ControllerConstant->m_DefaultValues.Get();
    for (uint32_t i = 0; i < values.m_ValueArray.count; ++i)
    {
        const ValueConstant& value = values.m_ValueArray[i];
        AnimatorParameterRecord record;
        record.name = controller != nullptr ? controller->StringFromID(value.m_ID) : std::string();
        record.type = int32_t(value.m_Type);
        if (defaults != nullptr)
        {
            // Each type has its own default array and the index is checked against that one. A
            // trigger matches none of the branches and keeps the record's initial defaults.
            if (value.m_Type == kValueTypeFloat && value.m_Index < defaults->m_FloatValues.count)
                record.defaultFloat = defaults->m_FloatValues[value.m_Index];
            else if (value.m_Type == kValueTypeInt && value.m_Index < defaults->m_IntValues.count)
                record.defaultInt = defaults->m_IntValues[value.m_Index];
            else if (value.m_Type == kValueTypeBool && value.m_Index < defaults->m_BoolValues.count)
                record.defaultBool = defaults->m_BoolValues[value.m_Index];
        }
        records.push_back(record);
    }
    return records;
}

// ---- layers ----

int32_t Animator::GetLayerCount() const { return IsInitialized() && m_ControllerConstant != nullptr ? int32_t(m_ControllerConstant->m_LayerArray.count) : 0; }

// When this returns true, runtime data exists, the index is in range and the layer constant is not
// null; callers dereference all of these without further tests. An uninitialized Animator gives
// false silently, the other failures report an error.
bool Animator::ValidateLayer(int32_t layer) const
{
    if (!IsInitialized() || m_ControllerConstant == nullptr)
        return false;
    // The negative test comes first, because -1 turned unsigned would be a huge number rather than
    // an obviously wrong one.
    if (layer < 0 || uint32_t(layer) >= m_ControllerConstant->m_LayerArray.count)
    {
        ReportAnimatorError("Invalid Layer Index", __LINE__);
        return false;
    }
    const LayerConstant* constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)].Get();
    // 0xFFFFFFFF marks a layer without a state machine. Other indices are not compared with the
    // machine count here; MachineOfLayer and GotoState do that.
    if (constant == nullptr || constant->m_StateMachineIndex == 0xFFFFFFFFu)
    {
        ReportAnimatorError(FormatToString("Animator layer %d has no state machine of its own", layer).c_str(), __LINE__);
        return false;
    }
    return true;
}

std::string Animator::GetLayerName(int32_t layer)
{
    if (!ValidateLayer(layer))
        return std::string();
    RuntimeAnimatorController* controller = GetRuntimeAnimatorController();
    return controller != nullptr ? controller->StringFromID(m_ControllerConstant->m_LayerArray[uint32_t(layer)]->m_Binding) : std::string();
}

float Animator::GetLayerWeight(int32_t layer)
{
    // The answer for a layer that fails validation: full weight for layer 0, none for others.
    if (!ValidateLayer(layer))
        return layer == 0 ? 1.0f : 0.0f;
    const float* weights = m_AnimatorMemory->m_ControllerMemory->m_LayerWeights.Get();
    return weights != nullptr ? weights[layer] : 0.0f;
}

void Animator::SetLayerWeight(int32_t layer, float weight)
{
    if (!ValidateLayer(layer))
        return;
    // Stored as given, without clamping: a weight of 1.5 stays 1.5.
    if (float* weights = m_AnimatorMemory->m_ControllerMemory->m_LayerWeights.Get())
        weights[layer] = weight;
}

// ---- states ----

namespace
{
// MachineOfLayer returns either both pointers or neither, so callers need to test only one of
// them.
struct LayerMachine
{
    const StateMachineConstant* constant = nullptr;
    StateMachineMemory* memory = nullptr;
};

// The layer must have passed ValidateLayer, as its constant is dereferenced unchecked. The lookup
// goes by the layer's state machine index, which need not equal the layer number, and this index
// has to fit both the constant and the memory array.
LayerMachine MachineOfLayer(const ControllerConstant& controller, const ControllerMemory& memory, uint32_t layer)
{
    LayerMachine result;
    const uint32_t index = controller.m_LayerArray[layer]->m_StateMachineIndex;
    if (index >= controller.m_StateMachineArray.count || index >= memory.GetStateMachineCount())
        return result;
    result.constant = controller.m_StateMachineArray[index].Get();
    result.memory = memory.GetStateMachine(index);
    if (result.constant == nullptr || result.memory == nullptr)
        return LayerMachine();
    return result;
}
} // namespace

bool Animator::GetStateInfo(int32_t layer, int which, AnimatorStateInfo& info) const
{
    // Cleared before the first check, so a failed query does not leave an earlier result in the
    // caller's struct.
    info = AnimatorStateInfo();
    if (!ValidateLayer(layer))
        return false;
    const LayerMachine machine = MachineOfLayer(*m_ControllerConstant, *m_AnimatorMemory->m_ControllerMemory, uint32_t(layer));
    if (machine.constant == nullptr)
        return false;
    const StateMachineMemory& memory = *machine.memory;
    uint32_t state = 0;
    float time = 0.0f;
    float length = 0.0f;
    switch (which)
    {
        case kSideCurrent:
            state = memory.m_CurrentStateIndex;
            time = memory.m_CurrentStatePreviousTime;
            length = memory.m_CurrentStateDuration;
            break;
        case kSideNext:
            // Outside a transition there is no next state, so the query fails instead of returning
            // leftover values.
            if (!memory.m_InTransition)
                return false;
            state = memory.m_NextStateIndex;
            time = memory.m_NextStatePreviousTime;
            length = memory.m_NextStateDuration;
            break;
        default:
            state = memory.m_ExitStateIndex;
            // The exit state is reported as played to its end.
            time = 1.0f;
            length = memory.m_ExitStateDuration;
            break;
    }
    // Also covers a memory index that names no state of this machine.
    if (state >= machine.constant->m_StateConstantArray.count)
        return false;
    const StateConstant* constant = machine.constant->m_StateConstantArray[state].Get();
    if (constant == nullptr)
        return false;
    info.nameHash = constant->m_NameID;
    info.pathHash = constant->m_PathID;
    info.fullPathHash = constant->m_FullPathID;
    info.normalizedTime = time;
    info.length = length;
    info.tagHash = constant->m_TagID;
    info.loop = constant->m_Loop ? 1 : 0;
    return true;
}

bool Animator::FindStateInfoByFullPath(int32_t layer, uint32_t fullPathId, AnimatorStateInfo& info) const
{
    // Tried in this order, so if the same state is both current and next, the current one is
    // returned.
    for (int which : {kSideCurrent, kSideNext, kSideExit})
        if (GetStateInfo(layer, which, info) && info.fullPathHash == fullPathId)
            return true;
    // The last comparison may have filled info with a state that did not match, so it is cleared
    // again.
    info = AnimatorStateInfo();
    return false;
}

bool Animator::GetCurrentAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info) { return GetStateInfo(layer, kSideCurrent, info); }
bool Animator::GetNextAnimatorStateInfo(int32_t layer, AnimatorStateInfo& info) { return GetStateInfo(layer, kSideNext, info); }

bool Animator::GetAnimatorTransitionInfo(int32_t layer, AnimatorTransitionInfo& info)
{
    info = AnimatorTransitionInfo();
    if (!ValidateLayer(layer))
        return false;
    const LayerMachine machine = MachineOfLayer(*m_ControllerConstant, *m_AnimatorMemory->m_ControllerMemory, uint32_t(layer));
    if (machine.constant == nullptr || !machine.memory->m_InTransition)
        return false;
    // If no transition constant is active although the machine is in transition, the hashes keep
    // their defaults and anyState is set. The normalized time is filled in both cases.
    if (const TransitionConstant* transition = GetActiveTransition(*machine.constant, *machine.memory))
    {
        info.fullPathHash = transition->m_FullPathID;
        info.userNameHash = transition->m_UserID;
        info.nameHash = transition->m_ID;
        info.anyState = IsAnyStateTransition(*machine.memory);
        info.transitionType = int32_t(machine.memory->m_TransitionType);
    }
    else
        info.anyState = true;
    info.normalizedTime = machine.memory->m_TransitionTime;
    return true;
}

bool Animator::IsInTransition(int32_t layer)
{
    if (!ValidateLayer(layer))
        return false;
    const LayerMachine machine = MachineOfLayer(*m_ControllerConstant, *m_AnimatorMemory->m_ControllerMemory, uint32_t(layer));
    // An invalid layer, or one whose machine cannot be found, counts as not in transition.
    return machine.memory != nullptr && machine.memory->m_InTransition;
}

// ---- play requests ----

void Animator::Play(int32_t stateId, int32_t layer, float normalizedTime) { GotoState(layer, stateId, normalizedTime, 0.0f, 0.0f); }

// Takes the same route as Play, which passes a duration of 0.
void Animator::CrossFade(int32_t stateId, float transitionDuration, int32_t layer, float normalizedTime)
{
    GotoState(layer, stateId, normalizedTime, transitionDuration, 0.0f);
}

// Only leaves a request in the step input and changes no state itself. There is one slot per
// layer, so a second call for the same layer before the request is used replaces the first.
void Animator::GotoState(int32_t layer, int32_t stateId, float normalizedTime, float transitionDuration, float transitionTime)
{
    if (!IsInitialized() || m_ControllerConstant == nullptr || m_AnimatorStepInput == nullptr)
        return;
    const ControllerConstant& controller = *m_ControllerConstant;
    if (layer == -1)
    {
        // With no state named there is nothing to search for, so the request goes to layer 0.
        if (stateId == 0)
            layer = 0;
        else
        {
            // The first layer whose own state machine contains the state wins. If layers 1 and 2
            // both have it, layer 1 is used.
            for (uint32_t l = 0; l < controller.m_LayerArray.count && layer == -1; ++l)
            {
                const LayerConstant* constant = controller.m_LayerArray[l].Get();
                // Synchronized layers, those with a motion set index other than 0, are passed over
                // because they are refused further down. The range test also drops layers marked
                // as having no machine.
                if (constant == nullptr || constant->m_StateMachineMotionSetIndex != 0 || constant->m_StateMachineIndex >= controller.m_StateMachineArray.count)
                    continue;
                const StateMachineConstant* machine = controller.m_StateMachineArray[constant->m_StateMachineIndex].Get();
                if (machine != nullptr && FindStateIndex(*machine, uint32_t(stateId)) != -1)
                    layer = int32_t(l);
            }
            // The layer is still -1 here, so the validation below fails and the function ends
            // there.
            if (layer == -1)
                ReportAnimatorError("Animator.GotoState: State could not be found", __LINE__);
        }
    }
    if (!ValidateLayer(layer))
        return;
    const LayerConstant& constant = *controller.m_LayerArray[uint32_t(layer)];
    if (constant.m_StateMachineIndex >= controller.m_StateMachineArray.count)
    {
        ReportAnimatorError("Animator.GotoState: Cannot find statemachine", __LINE__);
        return;
    }
    if (constant.m_StateMachineMotionSetIndex != 0)
    {
        ReportAnimatorError("Calling Animator.GotoState on Synchronize layer", __LINE__);
        return;
    }
    const LayerMachine machine = MachineOfLayer(controller, *m_AnimatorMemory->m_ControllerMemory, uint32_t(layer));
    // The request array has layerCount entries; this keeps the write below inside it.
    if (machine.constant == nullptr || uint32_t(layer) >= m_AnimatorStepInput->layerCount)
        return;
    // Negative infinity stands for "no start time given". If the layer is already in the wanted
    // state, by any of its three hashes, the call does nothing and the state plays on; otherwise
    // the state starts at 0. An explicit 0 skips this test, so it requests the state even when it
    // is the current one.
    if (normalizedTime == -std::numeric_limits<float>::infinity())
    {
        const uint32_t current = machine.memory->m_CurrentStateIndex;
        const StateConstant* state = current < machine.constant->m_StateConstantArray.count ? machine.constant->m_StateConstantArray[current].Get() : nullptr;
        const uint32_t id = uint32_t(stateId);
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return;
        normalizedTime = 0.0f;
    }
    // Set only after the last check has passed, so the flag is not raised by a call that leaves no
    // request.
    machine.memory->m_ActiveGotoState = true;
    GotoStateRequest& request = m_AnimatorStepInput->gotoStateRequests[layer];
    request.stateId = stateId;
    request.normalizedTime = normalizedTime;
    request.transitionDuration = transitionDuration;
    request.transitionTime = transitionTime;
}
