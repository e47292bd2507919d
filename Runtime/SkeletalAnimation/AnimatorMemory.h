#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}
struct ValueArray;
struct ValueMask;

// The mutable state of one Animator's skeletal runtime: a small tree of plain records joined only by
// self-relative offsets, so that the whole tree can be compacted into one block, recorded as a frame
// and restored (CloneAnimatorMemory).

// The root motion of an evaluation. Velocities are per second once final; while the layers blend
// (without linear velocity blending) the leaf records carry displacements instead.
struct MotionState
{
    float m_DeltaTime = 0.0f;
    float4 m_Velocity;
    float4 m_AngularVelocity;
    xform m_PrevMotionX;
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    xform m_TargetX;
    float m_GravityWeight = 0.0f;
    float m_PivotXZWeight = 0.0f;
};

struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionState> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0.0f;
};

// Values of m_TransitionType: 1 taken from a transition list; 2 or 4 OR-ed in for every entry or exit
// selector the destination passed through.
struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetArray<float> m_MotionSetAutoWeightArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_ExitStateIndex = 0;
    uint32_t m_TransitionIndex = 0xFFFFFFFFu;
    uint32_t m_TransitionSourceStateIndex = 0xFFFFFFFFu;
    uint32_t m_TransitionType = 1;
    float m_CurrentStatePreviousTime = 0.0f;
    float m_NextStatePreviousTime = 0.0f;
    float m_CurrentStateDuration = 0.0f;
    float m_NextStateDuration = 0.0f;
    float m_ExitStateDuration = 0.0f;
    float m_TransitionStartTime = 0.0f;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_InDynamicTransition = false;
    bool m_ActiveGotoState = false;
    bool m_FixedTransition = false;
};

struct ControllerMemory
{
    OffsetArray<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    // One record per layer: the result kept when a transition is interrupted, and the current one.
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<BlendingState> m_BlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;
    // 0 never evaluated; 1 from the first pass with a non-zero delta time; 2 once that frame's root
    // motion is applied.
    uint32_t m_FirstEval = 0;

    uint32_t GetStateMachineCount() const { return m_StateMachineMemory.count; }
    StateMachineMemory* GetStateMachine(uint32_t index) const { return m_StateMachineMemory[index].Get(); }
};

struct AnimatorMemory
{
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot;
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;
};

// A copy of the whole tree in one contiguous block from the allocator, every reference pointing inside
// the copy; null when the allocator refuses the block. The block's byte size goes to outSize either way,
// so a caller whose allocator was too small learns what it needs.
AnimatorMemory* CloneAnimatorMemory(const AnimatorMemory& source, skarvel::memory::Allocator& allocator, size_t& outSize);
