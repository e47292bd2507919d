#pragma once
#include <cstdint>
#include <string>

#include "Runtime/SkeletalAnimation/OffsetPtr.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"

// The compiled, read-only description of an animator controller: layers, state machines with their
// states, transitions, conditions and selector states, blend trees, and the parameters with their
// defaults. A tree of plain records that refer to each other only through self-relative offsets, all
// allocated from the owning controller's chained allocator and released with it. Fields are in memory
// order, which is also the stored order. Read concurrently by every Animator's evaluation, never
// written after loading.
//
// The transfer routines allocate the records they read from the allocator the caller puts in the
// transfer's user data (a skarvel::memory::Allocator).

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SkeletonMask
{
    OffsetArray<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Bit n of the 64-bit mask (word0 bits 0-31): 0 the root, 1-52 the body muscles, 53-56 the goals,
// 57 and 58 the left and right hand.
struct HumanPoseMask
{
    uint32_t word0 = 0;
    uint32_t word1 = 0;

    bool Test(int bit) const { return bit < 32 ? ((word0 >> bit) & 1u) != 0 : ((word1 >> (bit - 32)) & 1u) != 0; }
    void Set(int bit, bool on)
    {
        uint32_t& word = bit < 32 ? word0 : word1;
        const uint32_t flag = 1u << (bit < 32 ? bit : bit - 32);
        word = on ? (word | flag) : (word & ~flag);
    }
    bool IsFull() const { return word0 == 0xFFFFFFFFu && (word1 & 0x07FFFFFFu) == 0x07FFFFFFu; }
    static HumanPoseMask Full()
    {
        HumanPoseMask mask;
        mask.word0 = 0xFFFFFFFFu;
        mask.word1 = 0x07FFFFFFu;
        return mask;
    }

    static const char* GetTypeString() { return "HumanPoseMask"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LayerConstant
{
    static constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    // 1 additive; every other value is override.
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    static const char* GetTypeString() { return "LayerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = 1;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Destinations: below 30000 a state index, 30000 + i selector state i, 0xFFFFFFFF none.
constexpr uint32_t kSelectorStateEncoding = 30000;
constexpr uint32_t kNoDestination = 0xFFFFFFFFu;

struct TransitionConstant
{
    OffsetArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    float m_ExitTime = 0.9f;
    bool m_HasExitTime = false;
    bool m_HasFixedDuration = false;
    // 0 none; 1 any state then source; 2 any state then destination; 3 any, source, destination;
    // 4 any, destination, source; above 4 none.
    int32_t m_InterruptionSource = 0;
    bool m_OrderedInterruption = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SelectorTransitionConstant
{
    uint32_t m_Destination = 0;
    OffsetArray<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;

    static const char* GetTypeString() { return "SelectorTransitionConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SelectorStateConstant
{
    OffsetArray<OffsetPtr<SelectorTransitionConstant>> m_TransitionConstantArray;
    uint32_t m_FullPathID = 0;
    bool m_IsEntry = false;

    static const char* GetTypeString() { return "SelectorStateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A point of a 2D blend tree; its stored node carries meta flag 0x200000.
struct Vector2fConstant
{
    static constexpr uint32_t kElementMetaFlags = 0x200000;

    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "Vector2f"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Blend1dDataConstant
{
    OffsetArray<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend1dDataConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct MotionNeighborList
{
    OffsetArray<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct Blend2dDataConstant
{
    OffsetArray<Vector2fConstant> m_ChildPositionArray;
    OffsetArray<float> m_ChildMagnitudeArray;
    OffsetArray<Vector2fConstant> m_ChildPairVectorArray;
    OffsetArray<float> m_ChildPairAvgMagInvArray;
    OffsetArray<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendDirectDataConstant
{
    OffsetArray<uint32_t> m_ChildBlendEventIDArray;
    bool m_NormalizedBlendValues = false;

    static const char* GetTypeString() { return "BlendDirectDataConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

enum BlendTreeType : uint32_t
{
    kBlendTree1D = 0,
    kBlendTreeSimpleDirectional2D = 1,
    kBlendTreeFreeformDirectional2D = 2,
    kBlendTreeFreeformCartesian2D = 3,
    kBlendTreeDirect = 4,
};

struct BlendTreeNodeConstant
{
    static constexpr int kVersion = 2;
    static constexpr uint32_t kNoClip = 0xFFFFFFFFu;

    uint32_t m_BlendType = 0;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    OffsetArray<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dDataConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    OffsetPtr<BlendDirectDataConstant> m_BlendDirectData;
    uint32_t m_ClipID = kNoClip;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    bool IsLeaf() const { return m_ClipID != kNoClip; }

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct BlendTreeConstant
{
    OffsetArray<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct LeafInfoConstant
{
    OffsetArray<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct StateConstant
{
    static constexpr int kVersion = 2;

    OffsetArray<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // One entry per motion set; the leaf infos share the count (m_BlendTreeConstantIndexArray.count).
    OffsetArray<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    OffsetArray<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_FullPathID = 0;
    uint32_t m_TagID = 0;
    uint32_t m_SpeedParamID = 0;
    uint32_t m_MirrorParamID = 0;
    uint32_t m_CycleOffsetParamID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_WriteDefaultValues = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    uint32_t GetMotionSetCount() const { return m_BlendTreeConstantIndexArray.count; }
    const LeafInfoConstant& GetLeafInfo(uint32_t motionSet) const { return m_LeafInfoArray.Get()[motionSet]; }
    // The blend tree of a motion set, or null.
    const BlendTreeConstant* GetBlendTree(uint32_t motionSet) const;

    static const char* GetTypeString() { return "StateConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct StateMachineConstant
{
    OffsetArray<OffsetPtr<StateConstant>> m_StateConstantArray;
    OffsetArray<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    OffsetArray<OffsetPtr<SelectorStateConstant>> m_SelectorStateConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ControllerConstant
{
    OffsetArray<OffsetPtr<LayerConstant>> m_LayerArray;
    OffsetArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The first state, in array order, whose full path, path or name identifier (tested in that order)
// is the identifier; -1 for none.
int32_t FindStateIndex(const StateMachineConstant& stateMachine, uint32_t id);
// Whether a constant read from a file can be evaluated: every record present, every state, selector,
// state-machine and motion-set index inside its array, every value index inside the value arrays and the
// defaults covering them. False with the first problem found.
bool CheckControllerConstant(const ControllerConstant& controller, std::string& problem);

// The old field names of the controller's records, read into their current fields.
void RegisterControllerConstantRenamedFields();
