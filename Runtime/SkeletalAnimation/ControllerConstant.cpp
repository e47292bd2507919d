/*
 * Carries the compiled controller records through serialization and decides whether a loaded
 * controller can be evaluated. Each Transfer visits its record's fields in stored order: plain
 * fields directly, self-relative arrays, reference arrays and single records through the
 * blob_transfer helpers. Two records also accept an older layout, and StateConstant repairs the
 * lengths of its paired arrays as it is read. Once a controller is loaded, CheckControllerConstant
 * walks it from the parameter values through the state machines to the layers and stops at the
 * first problem. That order matters, because the layer pass dereferences machines that the machine
 * pass has already found present.
 */
#include "Runtime/SkeletalAnimation/ControllerConstant.h"

#include <algorithm>

#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"
#include "Runtime/Serialize/TypeConverter.h"

using blob_transfer::TransferBlobArray;
using blob_transfer::TransferBlobReferences;
using blob_transfer::TransferOffsetRecord;

template<class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PathHash, "m_PathHash");
    transfer.Transfer(m_Weight, "m_Weight");
}

template<class TransferFunction>
void SkeletonMask::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_Data, "m_Data");
}

template<class TransferFunction>
void HumanPoseMask::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(word0, "word0");
    transfer.Transfer(word1, "word1");
}

template<class TransferFunction>
void LayerConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
    transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
    transfer.Transfer(m_BodyMask, "m_BodyMask");
    // The skeleton mask is a separate record reached through a self-relative offset, unlike the
    // body mask above, which is stored inline as two words.
    TransferOffsetRecord(transfer, m_SkeletonMask, "m_SkeletonMask");
    transfer.Transfer(m_Binding, "m_Binding");
    // The stored name contains the cast text. Fields are matched by name when old data is read, so
    // tidying this string would lose the match.
    transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
    transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
    transfer.Transfer(m_IKPass, "m_IKPass");
    transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
    // The two flags take one byte each, so the stream is realigned here for whatever is stored
    // after the layer.
    transfer.Align();
}

template<class TransferFunction>
void ConditionConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ConditionMode, "m_ConditionMode");
    transfer.Transfer(m_EventID, "m_EventID");
    transfer.Transfer(m_EventThreshold, "m_EventThreshold");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
}

template<class TransferFunction>
void TransitionConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobReferences(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
    transfer.Transfer(m_DestinationState, "m_DestinationState");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_ID, "m_ID");
    transfer.Transfer(m_UserID, "m_UserID");
    transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
    transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
    transfer.Transfer(m_ExitTime, "m_ExitTime");
    transfer.Transfer(m_HasExitTime, "m_HasExitTime");
    transfer.Transfer(m_HasFixedDuration, "m_HasFixedDuration");
    // Two one-byte flags precede a four-byte integer. Without this alignment the interruption
    // source would be read from the wrong offset, and so would everything after it.
    transfer.Align();
    transfer.Transfer(m_InterruptionSource, "m_InterruptionSource");
    transfer.Transfer(m_OrderedInterruption, "m_OrderedInterruption");
    transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
    transfer.Align();
}

template<class TransferFunction>
void SelectorTransitionConstant::Transfer(TransferFunction& transfer)
{
    // The destination comes before the conditions here, the reverse of TransitionConstant. Both
    // follow their member order, so neither can be rearranged alone.
    transfer.Transfer(m_Destination, "m_Destination");
    TransferBlobReferences(transfer, m_ConditionConstantArray, "m_ConditionConstantArray");
}

template<class TransferFunction>
void SelectorStateConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobReferences(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_IsEntry, "m_IsEntry");
    transfer.Align();
}

template<class TransferFunction>
void Vector2fConstant::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
}

template<class TransferFunction>
void Blend1dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ChildThresholdArray, "m_ChildThresholdArray");
}

template<class TransferFunction>
void MotionNeighborList::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_NeighborArray, "m_NeighborArray");
}

template<class TransferFunction>
void Blend2dDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ChildPositionArray, "m_ChildPositionArray");
    TransferBlobArray(transfer, m_ChildMagnitudeArray, "m_ChildMagnitudeArray");
    TransferBlobArray(transfer, m_ChildPairVectorArray, "m_ChildPairVectorArray");
    TransferBlobArray(transfer, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray");
    TransferBlobArray(transfer, m_ChildNeighborListArray, "m_ChildNeighborListArray");
}

template<class TransferFunction>
void BlendDirectDataConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_ChildBlendEventIDArray, "m_ChildBlendEventIDArray");
    transfer.Transfer(m_NormalizedBlendValues, "m_NormalizedBlendValues");
    transfer.Align();
}

template<class TransferFunction>
void BlendTreeNodeConstant::Transfer(TransferFunction& transfer)
{
    // Declares the current layout as version 2 ahead of the fields; the version test at the end of
    // the routine tells older data apart.
    transfer.SetFieldVersion(kVersion);
    transfer.Transfer(m_BlendType, "m_BlendType");
    transfer.Transfer(m_BlendEventID, "m_BlendEventID");
    transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
    TransferBlobArray(transfer, m_ChildIndices, "m_ChildIndices");
    TransferOffsetRecord(transfer, m_Blend1dData, "m_Blend1dData");
    TransferOffsetRecord(transfer, m_Blend2dData, "m_Blend2dData");
    TransferOffsetRecord(transfer, m_BlendDirectData, "m_BlendDirectData");
    transfer.Transfer(m_ClipID, "m_ClipID");
    transfer.Transfer(m_Duration, "m_Duration");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    // Only the type-tree reader compiles this branch. The other transfers know the current layout
    // alone.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Version 1 kept the one-dimensional thresholds on the node itself.
        if (transfer.VersionEquals(1))
        {
            // A version 1 node can arrive without a one-dimensional record, so one is created from
            // the transfer's allocator to receive the thresholds.
            if (m_Blend1dData.IsNull())
                m_Blend1dData.Set(blob_transfer::BlobNewRecord<Blend1dDataConstant>(blob_transfer::AllocatorOf(transfer)));
            // The record is still null if none could be created; the thresholds are then left
            // unread instead of being written through a null pointer.
            if (Blend1dDataConstant* data = m_Blend1dData.Get())
                TransferBlobArray(transfer, data->m_ChildThresholdArray, "m_ChildThresholdArray");
        }
    }
}

template<class TransferFunction>
void BlendTreeConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobReferences(transfer, m_NodeArray, "m_NodeArray");
}

template<class TransferFunction>
void LeafInfoConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_IDArray, "m_IDArray");
    transfer.Transfer(m_IndexOffset, "m_IndexOffset");
}

// Looks up in two steps, motion set to tree index and tree index to tree, and answers null when
// either step falls outside its array. With indices {0, -1, 1} and two trees, motion set 2 gives
// tree 1, while motion sets 1 and 3 give null.
const BlendTreeConstant* StateConstant::GetBlendTree(uint32_t motionSet) const
{
    if (motionSet >= m_BlendTreeConstantIndexArray.count)
        return nullptr;
    const int32_t index = m_BlendTreeConstantIndexArray[motionSet];
    // The sign is tested before the cast, so -1 means no tree and is never used as a huge unsigned
    // index.
    if (index < 0 || uint32_t(index) >= m_BlendTreeConstantArray.count)
        return nullptr;
    return m_BlendTreeConstantArray[uint32_t(index)].Get();
}

template<class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    transfer.SetFieldVersion(kVersion);
    TransferBlobReferences(transfer, m_TransitionConstantArray, "m_TransitionConstantArray");
    TransferBlobArray(transfer, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray");
    // The leaf infos share the index array's count in memory and carry their own size when stored.
    OffsetArray<LeafInfoConstant> leafInfos;
    // A missing leaf info array counts as empty, whatever the index array's length, so nothing is
    // read through the null pointer when storing.
    leafInfos.count = m_LeafInfoArray.IsNull() ? 0 : m_BlendTreeConstantIndexArray.count;
    // An offset pointer is relative to its own address, so the temporary is set from the resolved
    // pointer; copying the raw offset would make it point elsewhere.
    leafInfos.data.Set(m_LeafInfoArray.Get());
    TransferBlobArray(transfer, leafInfos, "m_LeafInfoArray");
    // Only the readers write the temporary back; for the other transfers the record stays as it
    // was.
    if constexpr (blob_transfer::kIsStreamReader<TransferFunction> || std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // A stored pair of different lengths keeps the shorter one: both arrays are indexed by motion set.
        m_LeafInfoArray.Set(leafInfos.data.Get());
        // Three indices with two leaf infos become two motion sets. With two indices and three
        // infos the count stays 2 and the third info is out of reach. GetLeafInfo does no range
        // check of its own, so this count is the bound its callers rely on.
        if (leafInfos.count < m_BlendTreeConstantIndexArray.count)
            m_BlendTreeConstantIndexArray.count = leafInfos.count;
        // Without leaf infos the state has no motion sets at all, and GetBlendTree then answers
        // null for any motion set.
        if (m_LeafInfoArray.IsNull())
            m_BlendTreeConstantIndexArray.count = 0;
    }
    TransferBlobReferences(transfer, m_BlendTreeConstantArray, "m_BlendTreeConstantArray");
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_FullPathID, "m_FullPathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_SpeedParamID, "m_SpeedParamID");
    transfer.Transfer(m_MirrorParamID, "m_MirrorParamID");
    transfer.Transfer(m_CycleOffsetParamID, "m_CycleOffsetParamID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_WriteDefaultValues, "m_WriteDefaultValues");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    transfer.Align();
    // Runs after the field reads, so the zero replaces whatever the read above left in the offset.
    if constexpr (std::is_same_v<TransferFunction, TypeTreeReader>)
    {
        // Version 1 had no cycle offset of its own.
        if (transfer.VersionAtMost(1))
            m_CycleOffset = 0.0f;
    }
}

template<class TransferFunction>
void StateMachineConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobReferences(transfer, m_StateConstantArray, "m_StateConstantArray");
    TransferBlobReferences(transfer, m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray");
    TransferBlobReferences(transfer, m_SelectorStateConstantArray, "m_SelectorStateConstantArray");
    transfer.Transfer(m_DefaultState, "m_DefaultState");
    transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
}

template<class TransferFunction>
void ControllerConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobReferences(transfer, m_LayerArray, "m_LayerArray");
    TransferBlobReferences(transfer, m_StateMachineArray, "m_StateMachineArray");
    TransferOffsetRecord(transfer, m_Values, "m_Values");
    TransferOffsetRecord(transfer, m_DefaultValues, "m_DefaultValues");
}

// The Transfer bodies are templates defined in this source file, so other translation units can
// link only against the instantiations listed here. A new record type needs its own line.
INSTANTIATE_TRANSFER_ROUTINE(SkeletonMaskElement)
INSTANTIATE_TRANSFER_ROUTINE(SkeletonMask)
INSTANTIATE_TRANSFER_ROUTINE(HumanPoseMask)
INSTANTIATE_TRANSFER_ROUTINE(LayerConstant)
INSTANTIATE_TRANSFER_ROUTINE(ConditionConstant)
INSTANTIATE_TRANSFER_ROUTINE(TransitionConstant)
INSTANTIATE_TRANSFER_ROUTINE(SelectorTransitionConstant)
INSTANTIATE_TRANSFER_ROUTINE(SelectorStateConstant)
INSTANTIATE_TRANSFER_ROUTINE(Vector2fConstant)
INSTANTIATE_TRANSFER_ROUTINE(Blend1dDataConstant)
INSTANTIATE_TRANSFER_ROUTINE(MotionNeighborList)
INSTANTIATE_TRANSFER_ROUTINE(Blend2dDataConstant)
INSTANTIATE_TRANSFER_ROUTINE(BlendDirectDataConstant)
INSTANTIATE_TRANSFER_ROUTINE(BlendTreeNodeConstant)
INSTANTIATE_TRANSFER_ROUTINE(BlendTreeConstant)
INSTANTIATE_TRANSFER_ROUTINE(LeafInfoConstant)
INSTANTIATE_TRANSFER_ROUTINE(StateConstant)
INSTANTIATE_TRANSFER_ROUTINE(StateMachineConstant)
INSTANTIATE_TRANSFER_ROUTINE(ControllerConstant)

int32_t FindStateIndex(const StateMachineConstant& stateMachine, uint32_t id)
{
    // Array order wins over the kind of identifier. If state 0 has the name identifier 7 and state
    // 3 has the full path identifier 7, the answer for 7 is 0.
    for (uint32_t i = 0; i < stateMachine.m_StateConstantArray.count; ++i)
    {
        // A missing state is passed over but keeps its place, so the index returned is still the
        // position in the array.
        const StateConstant* state = stateMachine.m_StateConstantArray[i].Get();
        if (state != nullptr && (state->m_FullPathID == id || state->m_PathID == id || state->m_NameID == id))
            return int32_t(i);
    }
    return -1;
}

namespace
{
// An empty condition list passes; only a null entry fails.
bool ConditionsPresent(const OffsetArray<OffsetPtr<ConditionConstant>>& conditions)
{
    for (uint32_t i = 0; i < conditions.count; ++i)
        if (conditions[i].IsNull())
            return false;
    return true;
}

// Decodes the destination ranges. With 5 states and 2 selectors, 4 and 30001 are valid, while 5
// and 30002 are not.
bool DestinationValid(const StateMachineConstant& machine, uint32_t destination)
{
    // The "none" value is tested first because it is also above 30000 and would otherwise be taken
    // for a selector index far out of range.
    if (destination == kNoDestination || destination < machine.m_StateConstantArray.count)
        return true;
    // The lower bound is tested before the subtraction, which would wrap around for smaller
    // values.
    return destination >= kSelectorStateEncoding && destination - kSelectorStateEncoding < machine.m_SelectorStateConstantArray.count;
}

bool TransitionsValid(const StateMachineConstant& machine, const OffsetArray<OffsetPtr<TransitionConstant>>& transitions)
{
    for (uint32_t i = 0; i < transitions.count; ++i)
    {
        const TransitionConstant* transition = transitions[i].Get();
        // The null test comes first and stops the expression, so a missing transition is never
        // dereferenced.
        if (transition == nullptr || !ConditionsPresent(transition->m_ConditionConstantArray) ||
            !DestinationValid(machine, transition->m_DestinationState))
            return false;
    }
    return true;
}

// Checks one machine's states, any-state transitions and selectors. Each failing return uses the
// comma operator: it assigns the message, then yields false.
bool StateMachineValid(const StateMachineConstant& machine, std::string& problem)
{
    // A machine without states is accepted, and its default state is then not looked at. With 3
    // states the default must be 0, 1 or 2.
    if (machine.m_StateConstantArray.count > 0 && machine.m_DefaultState >= machine.m_StateConstantArray.count)
        return problem = "the default state is not one of its states", false;
    for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
    {
        const StateConstant* state = machine.m_StateConstantArray[s].Get();
        if (state == nullptr)
            return problem = "a state is missing", false;
        if (!TransitionsValid(machine, state->m_TransitionConstantArray))
            return problem = "a transition is missing, lacks a condition or leads nowhere", false;
        // Only the presence of the trees is tested here; the index that picks one for a motion set
        // is range-checked in GetBlendTree at each lookup.
        for (uint32_t t = 0; t < state->m_BlendTreeConstantArray.count; ++t)
            if (state->m_BlendTreeConstantArray[t].IsNull())
                return problem = "a blend tree is missing", false;
    }
    if (!TransitionsValid(machine, machine.m_AnyStateTransitionConstantArray))
        return problem = "a transition is missing, lacks a condition or leads nowhere", false;
    for (uint32_t s = 0; s < machine.m_SelectorStateConstantArray.count; ++s)
    {
        const SelectorStateConstant* selector = machine.m_SelectorStateConstantArray[s].Get();
        if (selector == nullptr)
            return problem = "a selector is missing", false;
        // Selector transitions are a different record type, so TransitionsValid cannot be reused,
        // but their destinations follow the same encoding and may lead to another selector.
        for (uint32_t t = 0; t < selector->m_TransitionConstantArray.count; ++t)
        {
            const SelectorTransitionConstant* transition = selector->m_TransitionConstantArray[t].Get();
            if (transition == nullptr || !ConditionsPresent(transition->m_ConditionConstantArray) ||
                !DestinationValid(machine, transition->m_Destination))
                return problem = "a selector transition is missing, lacks a condition or leads nowhere", false;
        }
    }
    return true;
}
} // namespace

// The problem text is written only on failure; on success the caller's string is left as it was.
bool CheckControllerConstant(const ControllerConstant& controller, std::string& problem)
{
    const ValueArrayConstant* values = controller.m_Values.Get();
    if (values == nullptr)
        return problem = "it has no parameter description", false;
    if (!values->IndicesInRange())
        return problem = "a parameter's index lies outside the parameter values", false;
    // Default values are optional: a controller without them passes, but a set that is present
    // must cover every parameter.
    if (const ValueArray* defaults = controller.m_DefaultValues.Get(); defaults != nullptr && !values->Covers(*defaults))
        return problem = "the default values do not cover the parameters", false;
    // The limit on motion sets is the layer count, but at least 1: three layers admit up to 3
    // sets, and a controller without layers still admits 1.
    for (uint32_t m = 0; m < controller.m_StateMachineArray.count; ++m)
    {
        const StateMachineConstant* machine = controller.m_StateMachineArray[m].Get();
        if (machine == nullptr)
            return problem = "a state machine is missing", false;
        // Every motion set is played by a layer: more sets than layers is a count no controller holds,
        // and evaluation sets aside records for each.
        if (machine->m_MotionSetCount > std::max<uint32_t>(controller.m_LayerArray.count, 1))
            return problem = "a state machine has more motion sets than there are layers to play them", false;
        if (!StateMachineValid(*machine, problem))
            return false;
    }
    for (uint32_t l = 0; l < controller.m_LayerArray.count; ++l)
    {
        const LayerConstant* layer = controller.m_LayerArray[l].Get();
        if (layer == nullptr)
            return problem = "a layer is missing", false;
        // A layer without a state machine is legal and has no motion set to check. Evaluation
        // skips such layers too.
        if (layer->m_StateMachineIndex == LayerConstant::kNoStateMachine)
            continue;
        if (layer->m_StateMachineIndex >= controller.m_StateMachineArray.count)
            return problem = "a layer's state machine is not one of its state machines", false;
        // Needs no null test: the index was checked just above, and the loop over the machines has
        // already rejected missing ones.
        const StateMachineConstant* machine = controller.m_StateMachineArray[layer->m_StateMachineIndex].Get();
        // A machine that reports 0 motion sets still accepts set 0, because the bound is raised to
        // at least 1.
        if (layer->m_StateMachineMotionSetIndex >= std::max<uint32_t>(machine->m_MotionSetCount, 1))
            return problem = "a layer's motion set is not one of its state machine's", false;
    }
    return true;
}

// Each entry gives the record type, the old name and the current name. The type matters: m_ID
// becomes m_PathID in StateConstant, while TransitionConstant still has a field of its own called
// m_ID.
void RegisterControllerConstantRenamedFields()
{
    RegisterRenamedField("StateConstant", "m_ID", "m_PathID");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerCount", "m_LayerCount");
    RegisterRenamedField("ControllerConstant", "m_HumanLayerArray", "m_LayerArray");
    RegisterRenamedField("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterRenamedField("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
