// The controller evaluation pass: the state machines' step, then the layers' leaves into values, root
// motion and a human pose, blended into the Animator's output.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanClip.h"
#include "Runtime/SkeletalAnimation/HumanNames.h"
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// Bit numbers for HumanPoseMask::Test and Set. Bits 57 and 58 fall in word1, at positions 25 and
// 26.
constexpr int kEvalHumanRootBit = 0;
constexpr int kEvalLeftHandBit = 57;
constexpr int kEvalRightHandBit = 58;

// What every routine of the pass asks of one Animator's records.
struct EvalContext
{
    const AnimatorBindingMemory& bindings;
    const AnimatorStepInput& input;
    AnimatorStepOutput& output;
    AnimatorMemory& memory;
    AnimatorScratch& scratch;
    // May be null. No clip can be sampled then, and EvaluateStateLeaves adds no clip leaves.
    ClipKeyCaches* caches;
    ControllerScratch& controller;
    ControllerMemory& controllerMemory;
    const ControllerConstant& constant;
    const ControllerClipSet& clipSet;
    const AvatarConstant* avatar;
    // True only when the avatar is human and both output poses exist, so code under this flag
    // dereferences the output poses without testing them.
    bool human;
    bool hasRootMotion;
    // Root motion on an avatar that is not evaluated as human. It is passed to the motion copies
    // and blends along with the human flag.
    bool genericRoot;
};

// Fills a leaf's values from its clip's samples; values the clip does not animate come from `unbound`
// with the given mask flag.
void FillLeafValuesFromCurves(const ValueArray& unbound, const float* samples, uint32_t sampleCount, const ClipBinding& binding, int32_t intStride,
                              ValueArray& values, ValueMask& mask, uint8_t unboundMask)
{
    // A single sample outside the buffer reads as 0. Whether a whole value is present is decided
    // by the next helper.
    auto sample = [&](int32_t index) { return index >= 0 && uint32_t(index) < sampleCount ? samples[index] : 0.0f; };
    // All components of a value must lie inside the samples. With 10 samples a rotation starting
    // at 6 fits (6 + 4 = 10), while one starting at 7 does not and counts as unbound, so a value
    // is never assembled from part of a curve group.
    auto fits = [&](int32_t index, int32_t width) { return index >= 0 && uint32_t(index) + uint32_t(width) <= sampleCount; };
    // One kind of value: a bound one reads width samples from the curves, the others keep the unbound value.
    auto fill = [&](auto& out, const auto& unboundOut, OffsetArray<uint8_t>& maskOut, const int16_t* index, int32_t width, auto read) {
        // The output's count drives the loop, so the index map and the unbound array need at least
        // as many entries. Only the mask is tested for being shorter.
        for (uint32_t j = 0; j < out.count; ++j)
        {
            // A clip with no map for this kind of value behaves as if every entry were -1.
            const int32_t at = index != nullptr ? index[j] : -1;
            const bool bound = fits(at, width);
            out[j] = bound ? read(at) : unboundOut[j];
            if (j < maskOut.count)
                maskOut[j] = bound ? uint8_t(1) : unboundMask;
        }
    };
    fill(values.m_PositionValues, unbound.m_PositionValues, mask.m_PositionValues, binding.positionIndex, 3,
         [&](int32_t at) { return F4(sample(at), sample(at + 1), sample(at + 2), 0.0f); });
    // A rotation takes all four components from curves. Positions and scales sample three and get
    // a fixed fourth, 0 and 1 respectively.
    fill(values.m_QuaternionValues, unbound.m_QuaternionValues, mask.m_QuaternionValues, binding.rotationIndex, 4,
         [&](int32_t at) { return F4(sample(at), sample(at + 1), sample(at + 2), sample(at + 3)); });
    fill(values.m_ScaleValues, unbound.m_ScaleValues, mask.m_ScaleValues, binding.scaleIndex, 3,
         [&](int32_t at) { return F4(sample(at), sample(at + 1), sample(at + 2), 1.0f); });
    fill(values.m_FloatValues, unbound.m_FloatValues, mask.m_FloatValues, binding.floatIndex, 1, [&](int32_t at) { return sample(at); });
    // Integers need their own loop: the curve gives a row of the clip's object table, and the
    // value is read from that row, not from the sample itself.
    for (uint32_t j = 0; j < values.m_IntValues.count; ++j)
    {
        const int32_t at = binding.intIndex != nullptr ? binding.intIndex[j] : -1;
        // An object-reference curve samples the position of its object in the clip's table.
        const float position = fits(at, 1) ? sample(at) : -1.0f;
        // The fraction is dropped, so a sample of 2.7 selects row 2. A negative or unbound
        // position becomes the largest unsigned value, which the table bound below rejects.
        const uint32_t entry = position >= 0.0f ? uint32_t(position) : 0xFFFFFFFFu;
        // Any failed condition, including a missing table or an unset stride, falls back to the
        // unbound value, just as a missing curve does.
        if (!fits(at, 1) || binding.intTable == nullptr || entry >= binding.intTableCount || intStride <= 0)
        {
            values.m_IntValues[j] = unbound.m_IntValues[j];
            if (j < mask.m_IntValues.count)
                mask.m_IntValues[j] = unboundMask;
            continue;
        }
        // Copies the first four bytes of the row: row 3 with a stride of 8 starts at byte 24.
        // Copying bytes makes no demand on the table's alignment.
        std::memcpy(&values.m_IntValues[j], static_cast<const uint8_t*>(binding.intTable) + size_t(entry) * size_t(intStride), sizeof(int32_t));
        if (j < mask.m_IntValues.count)
            mask.m_IntValues[j] = 1;
    }
}

// Collects the clip's values at its start and at its stop from the stored deltas, for the additive
// reference and the loop blend. The deltas are indexed by the same maps as the curve samples: a
// rotation mapped to 7 reads deltas 7 to 10.
void FillStartStopValues(const ClipMuscleConstant& clip, const ClipBinding& binding, const ValueMask& mask, ValueArray& startValues,
                         ValueArray& stopValues)
{
    const uint32_t count = clip.m_ValueArrayDelta.count;
    // An index outside the delta array yields 0 for both ends.
    auto delta = [&](int32_t index, bool stop) {
        return index >= 0 && uint32_t(index) < count ? (stop ? clip.m_ValueArrayDelta[uint32_t(index)].m_Stop : clip.m_ValueArrayDelta[uint32_t(index)].m_Start)
                                                     : 0.0f;
    };
    // The pointer to member selects the same kind of array in the start values and in the stop
    // values, so one routine serves positions, rotations and scales.
    auto vector = [&](OffsetArray<float4> ValueArray::*kind, const OffsetArray<uint8_t>& flags, const int16_t* map, int width, float w) {
        for (uint32_t j = 0; j < (startValues.*kind).count && j < flags.count; ++j)
        {
            // A value that is masked out or has no curve has no delta to read, so nothing is
            // written for it.
            if (flags[j] == 0 || map == nullptr || map[j] < 0)
                continue;
            const int32_t at = map[j];
            float4 a = F4(delta(at, false), delta(at + 1, false), delta(at + 2, false), w);
            float4 b = F4(delta(at, true), delta(at + 1, true), delta(at + 2, true), w);
            // Only rotations have a fourth curve; for the others w keeps the constant passed in, 0
            // for positions and 1 for scales.
            if (width == 4)
            {
                a.w = delta(at + 3, false);
                b.w = delta(at + 3, true);
            }
            (startValues.*kind)[j] = a;
            (stopValues.*kind)[j] = b;
        }
    };
    vector(&ValueArray::m_PositionValues, mask.m_PositionValues, binding.positionIndex, 3, 0.0f);
    vector(&ValueArray::m_QuaternionValues, mask.m_QuaternionValues, binding.rotationIndex, 4, 0.0f);
    vector(&ValueArray::m_ScaleValues, mask.m_ScaleValues, binding.scaleIndex, 3, 1.0f);
    for (uint32_t j = 0; j < startValues.m_FloatValues.count && j < mask.m_FloatValues.count; ++j)
    {
        if (mask.m_FloatValues[j] == 0 || binding.floatIndex == nullptr || binding.floatIndex[j] < 0)
            continue;
        startValues.m_FloatValues[j] = delta(binding.floatIndex[j], false);
        stopValues.m_FloatValues[j] = delta(binding.floatIndex[j], true);
    }
}

// The value array a leaf slot writes: the Animator's output for layer 0's first leaf.
ValueArray* EvalLeafDestination(EvalContext& c, uint32_t leafCount, ValueArray* firstOutput)
{
    return firstOutput != nullptr && leafCount == 0 ? firstOutput : c.controller.leafArrays->values[leafCount];
}

// Turns a stored layer result into one more leaf, so that a held or interrupted pose takes part in
// the same weighted blend as sampled clips. Values, mask, motion and human pose all go to the slot
// numbered leafCount, which then advances.
void AddBlendingStateAsLeaf(EvalContext& c, const BlendingState& state, const LayerConstant& layer, uint32_t& leafCount, ValueArray* firstOutput, float weight)
{
    LeafBlendArrays& leaves = *c.controller.leafArrays;
    // With no free slot the stored state is dropped and the count stays as it is.
    if (leafCount >= leaves.capacity)
        return;
    if (const ValueArray* values = state.m_DynamicValuesBlending.Get())
        ValueArray::Copy(*values, *EvalLeafDestination(c, leafCount, firstOutput));
    if (const ValueMask* mask = state.m_DynamicValuesBlendingMask.Get())
    {
        // The leaf mask is replaced, while the layer mask accumulates the values driven by any
        // leaf so far.
        ValueMask::Copy(*c.controller.leafMask, *mask);
        ValueMask::Or(*c.controller.layerMask, *mask);
    }
    if (c.hasRootMotion && leaves.motions[leafCount] != nullptr && !state.m_MotionBlending.IsNull())
        MotionStateOps::CopyMasked(*leaves.motions[leafCount], *state.m_MotionBlending, c.genericRoot, c.human, layer.m_BodyMask);
    if (c.human && leaves.poses[leafCount] != nullptr && !state.m_HumanPoseBlending.IsNull())
        HumanPoseCopy(*leaves.poses[leafCount], *state.m_HumanPoseBlending, false);
    leaves.weights[leafCount] = weight;
    ++leafCount;
}

// Moves a generic clip's motion off the root-motion bone: the bone keeps its place in the world while
// the skeleton's root carries the motion.
void EvalMoveMotionOffRootBone(EvalContext& c, ValueArray& values, xform& motionX)
{
    // Works in three steps. The bone's place is computed with the chain's root at identity, then
    // the root is moved by the motion, and finally the bone's local transform is solved so that
    // its place comes out unchanged.
    const AvatarConstant& avatar = *c.avatar;
    const Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    // The index array must have an entry for every chain node, and both scratch poses are needed.
    // If anything is missing the values stay untouched and the motion remains on the bone.
    if (chain == nullptr || c.scratch.rootMotionPoses[0] == nullptr || c.scratch.rootMotionPoses[1] == nullptr ||
        avatar.m_RootMotionSkeletonIndexArray.count < chain->m_Node.count || chain->m_Node.count == 0)
        return;
    SkeletonPose& local = *c.scratch.rootMotionPoses[0];
    SkeletonPose& global = *c.scratch.rootMotionPoses[1];
    if (local.m_X.data.IsNull() || global.m_X.data.IsNull())
        return;
    const SkeletonPose* defaults = avatar.m_DefaultPose.Get();
    const uint32_t last = chain->m_Node.count - 1;
    // Maps a chain node to its avatar node and then to the bound value for channel 0 (position), 1
    // (rotation) or 2 (scale). A node outside the avatar's table gives -1.
    auto valueIndex = [&](uint32_t node, int channel) {
        const int32_t avatarNode = avatar.m_RootMotionSkeletonIndexArray[node];
        if (avatarNode < 0 || size_t(avatarNode) >= c.bindings.skeletonValueIndices.size())
            return -1;
        return c.bindings.skeletonValueIndices[size_t(avatarNode)][channel];
    };
    // Counts down to node 1 and leaves out the root. The unsigned counter ends at 0 without
    // wrapping, and a chain of one node does not enter the loop.
    for (uint32_t node = last; node >= 1; --node)
    {
        const int32_t avatarNode = avatar.m_RootMotionSkeletonIndexArray[node];
        // Starts from the avatar's default pose; the channels that have bound values replace their
        // part of it below.
        xform x = defaults != nullptr && avatarNode >= 0 && uint32_t(avatarNode) < defaults->m_X.count ? defaults->m_X[uint32_t(avatarNode)] : xform();
        const int32_t p = valueIndex(node, 0), q = valueIndex(node, 1), s = valueIndex(node, 2);
        if (p >= 0 && uint32_t(p) < values.m_PositionValues.count)
            x.t = values.m_PositionValues[uint32_t(p)];
        if (q >= 0 && uint32_t(q) < values.m_QuaternionValues.count)
            x.q = values.m_QuaternionValues[uint32_t(q)];
        if (s >= 0 && uint32_t(s) < values.m_ScaleValues.count)
            x.s = values.m_ScaleValues[uint32_t(s)];
        local.m_X[node] = x;
    }
    local.m_X[0] = xform();
    SkeletonPoseLocalToGlobal(*chain, local, global);
    // Taken by value, because the global pose is partly recomputed under the moved root before
    // this transform is used.
    const xform boneGlobal = global.m_X[last];
    local.m_X[0] = motionX;
    const int32_t parent = chain->m_Node[last].m_ParentId;
    if (parent >= 0)
    {
        // Only the ancestors of the bone are needed under the moved root, so the recomputation
        // starts at the parent instead of covering the whole chain.
        SkeletonPoseComputeGlobal(*chain, local, global, parent, 0);
        // Expresses the old place relative to the moved parent. Without rotation or scaling, a
        // bone at x = 5 whose parent is the root, moved to x = 2, gets the local x = 3.
        local.m_X[last] = XformInvMul(global.m_X[uint32_t(parent)], boneGlobal);
    }
    local.m_X[0] = xform();
    // Writes back the channels that are bound. The root is not among them, since its motion
    // travels in the motion state; nodes other than the bone get back the values they were read
    // with.
    for (uint32_t node = 1; node <= last; ++node)
    {
        const int32_t p = valueIndex(node, 0), q = valueIndex(node, 1), s = valueIndex(node, 2);
        if (p >= 0 && uint32_t(p) < values.m_PositionValues.count)
            values.m_PositionValues[uint32_t(p)] = local.m_X[node].t;
        if (q >= 0 && uint32_t(q) < values.m_QuaternionValues.count)
            values.m_QuaternionValues[uint32_t(q)] = local.m_X[node].q;
        if (s >= 0 && uint32_t(s) < values.m_ScaleValues.count)
            values.m_ScaleValues[uint32_t(s)] = local.m_X[node].s;
    }
}

void EvaluateStateLeaves(EvalContext& c, uint32_t layerIndex, const LayerConstant& layer, bool additive, const StateMachineResult& result,
                         const StateMachineMemory& machineMemory, bool currentSide, uint32_t& leafCount, float stateWeight, ValueArray* firstOutput)
{
    // Picks the side of the transition to evaluate; the caller runs the current side first and
    // then, if there is one, the next side.
    const StateSideOutput& side = currentSide ? result.current : result.next;
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    if (motionSet >= result.motionSetCount)
        return;
    const LeafList& list = side.leafLists[motionSet];
    LeafBlendArrays& leaves = *c.controller.leafArrays;
    ControllerScratch& controller = c.controller;
    const BlendingState& stored = c.controllerMemory.m_BlendingStateArray.Get()[layerIndex];
    // Values without a curve come from the defaults when the state writes defaults, otherwise from
    // what this layer last produced. The flag follows the choice: 0 leaves such a value unclaimed
    // by the layer, 1 marks the held value as driven.
    const ValueArray* unbound = side.writeDefaultValues ? c.bindings.defaults : stored.m_DynamicValuesBlending.Get();
    const uint8_t unboundMask = side.writeDefaultValues ? 0 : 1;
    const bool entered = (side.flags & kStateMessageEnter) != 0 && side.flags != kStateMessageNone;
    const bool left = (side.flags & kStateMessageExit) != 0 && side.flags != kStateMessageNone;
    ClipSampleBuffer* buffer = c.caches != nullptr ? c.caches->sampleBuffer : nullptr;
    for (uint32_t k = 0; k < list.count; ++k)
    {
        const uint32_t clipIndex = list.clipIndices[k];
        // A skipped clip takes no slot, because leafCount advances only at the end of the body.
        // The used slots therefore stay contiguous for the blend.
        if (clipIndex >= c.clipSet.clipCount || leafCount >= leaves.capacity || c.caches == nullptr || clipIndex >= c.caches->clipCount)
            continue;
        const ClipBinding& binding = c.clipSet.clipBindings[clipIndex];
        ClipKeyCache* cache = c.caches->caches[clipIndex];
        const ClipMuscleConstant* clip = binding.clipConstant;
        const Clip* curves = clip != nullptr ? clip->m_Clip.Get() : nullptr;
        if (curves == nullptr || cache == nullptr || buffer == nullptr || unbound == nullptr)
            continue;
        const uint32_t slot = leafCount;
        ClipSampleInput motionInput;
        motionInput.normalizedTime = side.normalizedTime;
        motionInput.previousNormalizedTime = side.previousNormalizedTime;
        motionInput.direction = list.directions[k];
        motionInput.mirror = list.mirrors[k];
        motionInput.cycleOffset = list.cycleOffsets[k];
        MotionState* motion = c.hasRootMotion ? leaves.motions[slot] : nullptr;
        // The root motion is sampled before the curves; the human path fills in the rest later,
        // once the curve samples are available in the shared buffer.
        if (motion != nullptr)
        {
            if (c.human)
                SamplePreviousHumanMotion(*clip, motionInput, *motion, *cache);
            else
                ComputeGenericClipMotion(*clip, motionInput, *motion, *cache);
        }
        ValueArray& destination = *EvalLeafDestination(c, slot, firstOutput);
        float normalized = 0.0f;
        // The clip's own cycle offset and the leaf's are added together, so 0.25 and 0.5 shift the
        // sampling by 0.75 of a cycle. The normalised time is returned as well and is needed by
        // the loop blend below.
        const float clipTime = ComputeClipTime(clip->m_LoopTime, normalized, side.normalizedTime < 0.0f, side.normalizedTime, clip->m_StartTime,
                                               clip->m_StopTime, clip->m_CycleOffset + list.cycleOffsets[k], list.directions[k]);
        // Limits reads to samples that the buffer holds and the clip produces.
        const uint32_t sampleCount = std::min(buffer->count, curves->GetCurveCount());
        // The buffer is shared by all clips, so everything that reads these samples, including the
        // human evaluation below, must run before the next clip is evaluated.
        EvaluateClip(*curves, clipTime, *cache, buffer->values);
        FillLeafValuesFromCurves(*unbound, buffer->values, sampleCount, binding, c.clipSet.intStride, destination, *controller.leafMask, unboundMask);
        // The layer drives a value if any of its leaves does, so the masks are united across
        // leaves.
        ValueMask::Or(*controller.layerMask, *controller.leafMask);
        const bool loopBlend = clip->m_LoopTime && clip->m_LoopBlend;
        // The start and stop arrays are also shared between leaves and are filled only for a clip
        // that uses them: the additive reference reads the start, the loop blend reads both.
        if (additive || loopBlend)
            FillStartStopValues(*clip, binding, *controller.leafMask, *controller.startValues, *controller.stopValues);
        if (motion != nullptr)
        {
            if (c.human)
            {
                HumanPose* pose = leaves.poses[slot];
                ClipSampleInput humanInput = motionInput;
                // Keeps the target within 0 to 5: 9 becomes 5 and -1 becomes 0.
                humanInput.targetIndex = std::clamp(c.input.targetIndex, 0, 5);
                humanInput.targetNormalizedTime = c.input.targetNormalizedTime;
                if (pose != nullptr)
                {
                    EvaluateHumanClip(*clip, humanInput, buffer->values, *motion, *pose, *cache);
                    // An additive human leaf becomes a difference from the clip's reference pose,
                    // which is built from the clip's deltas and mirrored when the clip itself is
                    // mirrored.
                    if (additive && c.scratch.referencePose != nullptr)
                    {
                        HumanPose& reference = *c.scratch.referencePose;
                        HumanPoseInit(reference);
                        ReadHumanPoseFromDeltas(*clip, reference);
                        if (clip->m_Mirror)
                            HumanPoseMirror(reference);
                        // Folds the root motion into the pose's root before the subtraction, so
                        // the difference includes it. The motion state is reset afterwards so that
                        // the same movement does not enter a second time as root motion.
                        pose->m_RootX = XformMul(motion->m_MotionX, pose->m_RootX);
                        HumanPoseSub(*pose, *pose, reference);
                        // Goal transforms are not kept as differences; an additive leaf gives them
                        // the identity.
                        for (HumanGoal& goal : pose->m_GoalArray)
                            goal.m_X = xform();
                        MotionStateOps::Reset(*motion);
                    }
                    // Skipped for a zero time step, for which a speed cannot be derived.
                    if (c.input.stabilizeFeet && motion->m_DeltaTime != 0.0f)
                        UpdateFeetSpeeds(*motion, *pose, c.scratch.feetSpeeds);
                }
            }
            else if (c.avatar != nullptr && c.avatar->m_RootMotionBoneIndex != -1)
            {
                // An additive generic leaf contributes no root motion, so its motion is cleared
                // and its bone values are left where the clip put them.
                if (additive)
                    MotionStateOps::Reset(*motion);
                else
                {
                    // The clip's start and stop values (read by the loop blend and the additive reference)
                    // move off the bone with their motion transforms, as the leaf's own values do.
                    EvalMoveMotionOffRootBone(c, *controller.startValues, motion->m_MotionStartX);
                    // The stop values use the motion at the clip's stop and the start values use
                    // the motion at its start. Using the current motion for both would make the
                    // loop blend compare poses in different frames.
                    EvalMoveMotionOffRootBone(c, *controller.stopValues, motion->m_MotionStopX);
                    EvalMoveMotionOffRootBone(c, destination, motion->m_MotionX);
                }
            }
            // The gravity weight comes from the bound curve if this clip animates it. Otherwise a
            // human avatar, or one with a root-motion bone, takes 1 or 0 from the clip's vertical
            // loop-blend setting, and any other avatar gets 1.
            const int32_t gravity = c.clipSet.gravityWeightIndex;
            if (gravity >= 0 && uint32_t(gravity) < destination.m_FloatValues.count && uint32_t(gravity) < controller.leafMask->m_FloatValues.count &&
                controller.leafMask->m_FloatValues[uint32_t(gravity)] != 0 && binding.floatIndex != nullptr && binding.floatIndex[gravity] >= 0)
                motion->m_GravityWeight = destination.m_FloatValues[uint32_t(gravity)];
            else if (c.human || (c.avatar != nullptr && c.avatar->m_RootMotionBoneIndex != -1))
                motion->m_GravityWeight = clip->m_LoopBlendPositionY ? 1.0f : 0.0f;
            else
                motion->m_GravityWeight = 1.0f;
            // Turns velocities into displacements so that leaves with different time steps are
            // blended by distance. A velocity of 3 over 0.5 seconds becomes 1.5;
            // EvaluateControllerLayers divides by the Animator's time step after all layers are
            // blended.
            if (!c.input.linearVelocityBlending)
            {
                motion->m_Velocity = motion->m_Velocity * motion->m_DeltaTime;
                motion->m_AngularVelocity = motion->m_AngularVelocity * motion->m_DeltaTime;
            }
        }
        // The reference is subtracted before the loop correction is applied, and both use this
        // leaf's mask, so they must run before the mask is refilled for the next clip.
        if (additive)
            ValueArray::SubtractReference(*controller.startValues, destination, *controller.leafMask);
        if (loopBlend)
            ValueArray::AddLoopBlend(*controller.startValues, *controller.stopValues, destination, *controller.leafMask, normalized);
        // The clip's weight within the state is scaled by the state's share of the transition: 0.5
        // in a state at 0.8 gives 0.4.
        leaves.weights[slot] = list.weights[k] * stateWeight;

        // The playback records have their own capacity. When it is used up the leaf is still
        // blended, but no record of it is kept.
        if (controller.clipInfoCount < controller.clipInfoCapacity)
        {
            ClipPlaybackInfo& info = controller.clipInfos[controller.clipInfoCount++];
            info.clipId = binding.clipID;
            info.layerIndex = int32_t(layerIndex);
            info.weight = leaves.weights[slot];
            info.stateId = side.stateId;
            info.firstEvaluation = c.controllerMemory.m_FirstEval == 1;
            float previousNormalized = 0.0f;
            // Repeats the clip time calculation for the previous normalised time, with the same
            // offsets and direction, so that both ends of the interval are in clip time.
            info.fromTime = ComputeClipTime(clip->m_LoopTime, previousNormalized, side.normalizedTime < 0.0f, side.previousNormalizedTime,
                                            clip->m_StartTime, clip->m_StopTime, clip->m_CycleOffset + list.cycleOffsets[k], list.directions[k]);
            info.toTime = clipTime;
            // A state entered exactly at a clip boundary starts its interval just outside it, so
            // the boundary itself lies within the interval: just below 0 when the clip time is 0,
            // just above 1 when it is 1.
            if (entered && clipTime == 0.0f)
                info.fromTime = -1e-6f;
            else if (entered && clipTime == 1.0f)
                info.fromTime = 1.00000095f;
            else if (left && clip->m_LoopTime)
            {
                // Where the finished transition ended, in clip time: events past it were not reached.
                // The start time is a normalised time of the state that was left, so the duration is
                // brought to that unit before it is added: a fixed duration (seconds) is divided by that
                // state's length (kept as the exit state's once the transition completed), a relative one
                // is normalised already. Scaling the relative one by a length instead would add seconds to
                // a normalised time and put the end anywhere.
                const float duration = machineMemory.m_FixedTransition && machineMemory.m_ExitStateDuration > 0.0f &&
                                               !std::isinf(machineMemory.m_ExitStateDuration)
                                           ? machineMemory.m_TransitionDuration / machineMemory.m_ExitStateDuration
                                           : machineMemory.m_TransitionDuration;
                float endNormalized = 0.0f;
                // With a fixed duration of 0.5 seconds, an exit state 2 seconds long and a start
                // at 0.8, the duration becomes 0.25 and the transition ends at the normalised time
                // 1.05, which is then mapped to clip time.
                const float end = ComputeClipTime(true, endNormalized, false, machineMemory.m_TransitionStartTime + duration, clip->m_StartTime,
                                                  clip->m_StopTime, clip->m_CycleOffset + list.cycleOffsets[k], list.directions[k]);
                if (end <= clip->m_StopTime)
                {
                    info.toTime = end;
                    // Keeps the interval from running backwards when the transition ended before
                    // the previous sample's clip time.
                    info.fromTime = std::min(info.fromTime, end);
                }
            }
            // The direction multiplies the state's speed, so a leaf playing backwards reports the
            // opposite sign.
            info.speed = list.directions[k] * side.speed;
        }
        ++leafCount;
    }
    // A state without clips that does not write defaults holds the layer's last result. It joins
    // as a single leaf with the state's full weight, so fading into such a state blends towards
    // the held pose.
    if (!side.writeDefaultValues && list.count == 0 && stateWeight > 0.0f)
        AddBlendingStateAsLeaf(c, stored, layer, leafCount, firstOutput, stateWeight);
}

// Evaluates one layer into the layer result; answers the leaf count, and whether the leaves went
// straight into the Animator's output.
uint32_t EvaluateLayer(EvalContext& c, uint32_t layerIndex, const LayerConstant& layer, bool& direct)
{
    direct = false;
    ControllerScratch& controller = c.controller;
    const uint32_t machineIndex = layer.m_StateMachineIndex;
    StateMachineMemory* machineMemory = c.controllerMemory.GetStateMachine(machineIndex);
    const StateMachineResult* result = controller.stateMachineResults[machineIndex];
    BlendingState& stored = c.controllerMemory.m_BlendingStateArray.Get()[layerIndex];
    BlendingState& interrupted = c.controllerMemory.m_InteruptedTransitionsBlendingStateArray.Get()[layerIndex];
    // Cleared before any leaf runs, because the leaves only add to this mask. It also leaves
    // nothing driven when the function returns early.
    ValueMask::Fill(*controller.layerMask, false);
    uint32_t leafCount = 0;
    if (machineMemory == nullptr || result == nullptr)
        return 0;
    const bool additive = layer.m_LayerBlendingMode == 1;
    // Only layer 0 may write its first leaf into the Animator's output; nothing has been blended
    // there yet that this could overwrite.
    ValueArray* firstOutput = layerIndex == 0 ? c.output.values : nullptr;
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    auto leavesIn = [&](const StateSideOutput& side) { return motionSet < result->motionSetCount ? side.leafLists[motionSet].count : 0u; };

    // Freezes the layer's last result as the starting pose of the new transition. It must happen
    // before this evaluation overwrites the stored state further down.
    if (result->interruptionStarted)
    {
        // The argument order differs between these calls: ValueArray::Copy takes the source first,
        // while the mask, motion and pose copies take the destination first.
        if (stored.m_DynamicValuesBlending.Get() && interrupted.m_DynamicValuesBlending.Get())
            ValueArray::Copy(*stored.m_DynamicValuesBlending, *interrupted.m_DynamicValuesBlending);
        if (stored.m_DynamicValuesBlendingMask.Get() && interrupted.m_DynamicValuesBlendingMask.Get())
            ValueMask::Copy(*interrupted.m_DynamicValuesBlendingMask, *stored.m_DynamicValuesBlendingMask);
        if (c.hasRootMotion && stored.m_MotionBlending.Get() && interrupted.m_MotionBlending.Get())
            MotionStateOps::CopyMasked(*interrupted.m_MotionBlending, *stored.m_MotionBlending, c.genericRoot, c.human, HumanPoseMask::Full());
        if (c.human && stored.m_HumanPoseBlending.Get() && interrupted.m_HumanPoseBlending.Get())
            HumanPoseCopy(*interrupted.m_HumanPoseBlending, *stored.m_HumanPoseBlending, false);
    }
    const float blend = result->blendFactor;
    // While an interrupted transition runs, the frozen pose takes the place of the current state.
    // At a blend factor of 0.3 it weighs 0.7 and the next state 0.3.
    if (machineMemory->m_InInterruptedTransition)
        AddBlendingStateAsLeaf(c, interrupted, layer, leafCount, firstOutput, 1.0f - blend);
    else
    {
        // A next state that has no clips and writes defaults adds no leaf. The current side then
        // keeps weight 1 in the layer instead of fading with nothing to balance it.
        const bool nextEmptyDefaults = result->next.flags != kStateMessageNone && result->next.writeDefaultValues && leavesIn(result->next) == 0;
        EvaluateStateLeaves(c, layerIndex, layer, additive, *result, *machineMemory, true, leafCount, nextEmptyDefaults ? 1.0f : 1.0f - blend,
                            firstOutput);
    }
    if (result->next.flags != kStateMessageNone)
    {
        // The mirror case, for a current state that adds no leaf. It does not apply during an
        // interrupted transition, where the frozen pose stands in as the current side.
        const bool currentEmptyDefaults =
            result->current.writeDefaultValues && leavesIn(result->current) == 0 && !machineMemory->m_InInterruptedTransition;
        EvaluateStateLeaves(c, layerIndex, layer, additive, *result, *machineMemory, false, leafCount, currentEmptyDefaults ? 1.0f : blend, firstOutput);
    }

    // The leaves' values into the layer result.
    LeafBlendArrays& leaves = *controller.leafArrays;
    ValueArray& layerValues = *controller.layerValues;
    // The leaves' own arrays, with layer 0's first leaf read from the output it was written to.
    ValueArray** sources = leaves.values;
    const uint32_t blendCount = leafCount;
    // Layer 0's first leaf lies in the output instead of its own slot, so slot 0 is redirected for
    // the blend. The original pointer is kept, because later layers need the real slot back.
    ValueArray* firstSlot = leafCount > 0 ? leaves.values[0] : nullptr;
    if (leafCount > 0)
        leaves.values[0] = EvalLeafDestination(c, 0, firstOutput);
    const ValueArray* result1 = &layerValues;
    // Three cases: no leaf gives defaults, a single leaf of weight 1 is used as it is, and
    // anything else is a weighted sum. One leaf at 0.6 still takes the sum. An additive layer
    // passes no defaults to it, since its leaves are differences.
    if (leafCount == 0)
        ValueArray::CopyMasked(*c.bindings.defaults, layerValues, *controller.layerMask);
    else if (leafCount == 1 && std::fabs(leaves.weights[0] - 1.0f) <= 1e-6f)
    {
        if (firstOutput != nullptr)
        {
            // The result already lies in the output, so no copy is made and the caller must not
            // blend it in again.
            direct = true;
            result1 = firstOutput;
        }
        else
            ValueArray::Copy(*sources[0], layerValues);
    }
    else
        ValueArray::BlendWeighted(additive ? nullptr : c.bindings.defaults, layerValues, sources, leaves.weights, blendCount, *controller.layerMask);
    // Undoes the redirection. Otherwise the next layer would write its first leaf over the blended
    // output.
    if (leafCount > 0)
        leaves.values[0] = firstSlot;
    // Keeps the layer's result for the next evaluation, where it can serve as held values or as a
    // frozen transition pose. Values the layer did not drive are filled from the defaults, so the
    // stored array is complete and its mask can be set throughout.
    if (ValueArray* keep = stored.m_DynamicValuesBlending.Get())
    {
        ValueArray::CopyUnmasked(*c.bindings.defaults, *keep, *controller.layerMask);
        ValueArray::CopyMasked(*result1, *keep, *controller.layerMask);
    }
    if (ValueMask* keepMask = stored.m_DynamicValuesBlendingMask.Get())
        ValueMask::Fill(*keepMask, true);

    // The motion follows the same three cases as the values: a reset without leaves, a copy for
    // one leaf of full weight, a weighted blend otherwise.
    if (c.hasRootMotion && controller.layerMotion != nullptr)
    {
        MotionState& layerMotion = *controller.layerMotion;
        if (leafCount == 0)
            MotionStateOps::Reset(layerMotion);
        else if (leafCount == 1 && std::fabs(leaves.weights[0] - 1.0f) <= 1e-6f)
        {
            // The time step is carried over explicitly, next to the masked copy.
            layerMotion.m_DeltaTime = leaves.motions[0]->m_DeltaTime;
            MotionStateOps::CopyMasked(layerMotion, *leaves.motions[0], c.genericRoot, c.human, HumanPoseMask::Full());
        }
        else
            MotionStateOps::BlendWeighted(layerMotion, leaves.motions, leaves.weights, blendCount, c.genericRoot, c.human, HumanPoseMask::Full());
        if (MotionState* keep = stored.m_MotionBlending.Get())
            *keep = layerMotion;
    }
    if (c.human && controller.layerPose != nullptr)
    {
        HumanPose& layerPose = *controller.layerPose;
        // As the values and the motion: a single leaf of full weight is copied, anything else is the
        // weighted sum (a lighter leaf leaves the rest to the zero pose, no leaf at all gives the zero pose
        // rather than keeping the previous layer's).
        if (leafCount == 1 && std::fabs(leaves.weights[0] - 1.0f) <= 1e-6f)
            HumanPoseCopy(layerPose, *leaves.poses[0], false);
        else
            HumanPoseBlend(layerPose, leaves.poses, leaves.weights, blendCount);
        if (HumanPose* keep = stored.m_HumanPoseBlending.Get())
            HumanPoseCopy(*keep, layerPose, false);
    }
    return leafCount;
}

void BlendLayerHumanPose(EvalContext& c, uint32_t layerIndex, const LayerConstant& layer, float w)
{
    HumanPose& pose = *c.output.pose;
    HumanPose& basePose = *c.output.basePose;
    const HumanPose& layerPose = *c.controller.layerPose;
    HumanPoseMask mask = layer.m_BodyMask;
    // The base layer replaces both poses within its body mask; its weight is not used.
    if (layerIndex == 0)
    {
        HumanPoseCopyMasked(pose, layerPose, mask);
        HumanPoseCopyMasked(basePose, layerPose, mask);
        return;
    }
    // A layer without weight changes nothing, so the rig lookup and both blends are skipped.
    if (w <= 0.0f)
        return;
    const HumanRig* human = AvatarHumanRig(c.avatar);
    // A rig without a hand has no hand pose to blend, so its bit is cleared in this local copy of
    // the mask. The layer constant stays unchanged.
    if (human == nullptr || !human->m_HasLeftHand)
        mask.Set(kEvalLeftHandBit, false);
    if (human == nullptr || !human->m_HasRightHand)
        mask.Set(kEvalRightHandBit, false);
    const bool additive = layer.m_LayerBlendingMode == 1;
    if (additive)
        HumanPoseAddMasked(pose, layerPose, mask, w);
    else
        HumanPoseLerpMasked(pose, layerPose, mask, w);
    // The base pose follows upper layers only when they affect the root; a layer limited to, say,
    // the arms changes the output pose alone.
    if (mask.Test(kEvalHumanRootBit))
    {
        if (additive)
            HumanPoseAddMasked(basePose, layerPose, mask, w);
        else
            HumanPoseLerpMasked(basePose, layerPose, mask, w);
    }
}
} // namespace

// Advances every state machine by one time step and leaves its result in the controller scratch,
// where EvaluateControllerLayers reads it. The layers are scanned for each machine to work out how
// much each motion set counts towards timing. Does nothing without a controller constant, its
// memory or its scratch.
void StepStateMachines(const AvatarConstant*, const AnimatorStepInput& input, AnimatorStepOutput&, AnimatorMemory& memory, AnimatorScratch& scratch,
                       const ControllerConstant* controllerConstant, const ControllerClipSet* clipSet)
{
    if (controllerConstant == nullptr)
        return;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    ControllerScratch* controller = scratch.controllerScratch;
    if (controllerMemory == nullptr || controller == nullptr)
        return;
    ValueArray* values = controllerMemory->m_Values.Get();
    scratch.ikOnFeet = false;
    // The count is 0 without parameter values, which keeps the clearing loop at the end from
    // touching a null array.
    const uint32_t bools = values != nullptr ? std::min(values->m_BoolValues.count, controller->triggerResetCount) : 0;
    if (controller->triggerResets != nullptr)
        std::fill(controller->triggerResets, controller->triggerResets + controller->triggerResetCount, uint8_t(0));
    const uint32_t machines = std::min(controller->stateMachineCount, controllerMemory->GetStateMachineCount());
    const float* layerWeights = controllerMemory->m_LayerWeights.Get();
    for (uint32_t s = 0; s < machines && s < controllerConstant->m_StateMachineArray.count; ++s)
    {
        const StateMachineConstant* machine = controllerConstant->m_StateMachineArray[s].Get();
        StateMachineMemory* machineMemory = controllerMemory->GetStateMachine(s);
        StateMachineResult* result = controller->stateMachineResults[s];
        StateMachineScratch* workspace = controller->stateMachineScratches[s];
        if (machine == nullptr || machineMemory == nullptr || result == nullptr || workspace == nullptr)
            continue;
        GotoStateRequest* request = nullptr;
        // The weight array is shared by all machines, so what the previous machine left is cleared
        // first.
        for (uint32_t m = 0; m < controller->motionSetWeightCount; ++m)
            controller->motionSetWeights[m] = 0.0f;
        for (uint32_t i = 0; i < controllerConstant->m_LayerArray.count; ++i)
        {
            const LayerConstant* layer = controllerConstant->m_LayerArray[i].Get();
            if (layer == nullptr || layer->m_StateMachineIndex != s)
                continue;
            const uint32_t m = layer->m_StateMachineMotionSetIndex;
            if (m >= controller->motionSetWeightCount)
                continue;
            // Motion set 0 sets the timing with weight 1 and supplies the requested state change.
            // A layer on another set counts only if it is marked as affecting timing: with a layer
            // weight of 0.4 it contributes 0.4, otherwise 0.
            if (m == 0)
            {
                controller->motionSetWeights[0] = 1.0f;
                // Requests are indexed by layer, not by machine. If several layers use set 0 of
                // this machine, the last one supplies the request.
                if (input.gotoStateRequests != nullptr && i < input.layerCount)
                    request = &input.gotoStateRequests[i];
            }
            else
                controller->motionSetWeights[m] = layer->m_SyncedLayerAffectsTiming && layerWeights != nullptr ? layerWeights[i] : 0.0f;
        }
        StateMachineStepInput stepInput;
        stepInput.deltaTime = input.deltaTime;
        stepInput.values = values;
        stepInput.motionSetWeights = controller->motionSetWeights;
        stepInput.gotoStateRequest = request;
        stepInput.firstEval = controllerMemory->m_FirstEval;
        stepInput.callbackContext = input.behaviourCallbacks;
        workspace->valueConstants = controllerConstant->m_Values.Get();
        workspace->triggerResets = controller->triggerResets;
        workspace->triggerResetCount = controller->triggerResetCount;
        StepStateMachine(*machine, stepInput, *result, *machineMemory, *workspace, clipSet);
        // An abort ends the whole step at once: the remaining machines are not stepped and the
        // triggers marked so far are not cleared.
        if (ShouldAbortStep(stepInput))
            return;
        // Stays true once either side of any machine asks for it.
        scratch.ikOnFeet = scratch.ikOnFeet || result->current.ikOnFeet || result->next.ikOnFeet;
    }
    // Triggers are cleared only after all machines have run, so several machines can react to the
    // same trigger in one step.
    for (uint32_t b = 0; b < bools; ++b)
        if (controller->triggerResets[b] != 0)
            values->m_BoolValues[b] = false;
}

// Blends the layers in array order into the Animator's output, fills what no layer drove from the
// defaults, and writes curve-driven parameters back to the controller. It reads the results left
// by StepStateMachines, so that step has to come first.
void EvaluateControllerLayers(const AnimatorBindingMemory& bindings, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                              AnimatorScratch& scratch, ClipKeyCaches* clipKeyCaches)
{
    ControllerScratch* controller = scratch.controllerScratch;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    const ControllerConstant* constant = bindings.controller;
    const ControllerClipSet* clipSet = bindings.clipSet;
    // These are the records that the layer routines dereference without testing, so all of them
    // must exist before any output is touched.
    if (controller == nullptr || output.values == nullptr || bindings.defaults == nullptr || controller->layerMask == nullptr ||
        controller->controllerMask == nullptr || controller->leafMask == nullptr || controller->leafArrays == nullptr ||
        controller->layerValues == nullptr || controller->startValues == nullptr || controller->stopValues == nullptr)
        return;
    const bool human = AvatarIsHuman(bindings.avatar) && output.pose != nullptr && output.basePose != nullptr;
    const bool hasRootMotion = AvatarHasRootMotion(bindings.avatar, clipSet) && output.motion != nullptr;
    // A set flag means that no layer has driven the value yet. The flags still set after the last
    // layer select the values that receive defaults.
    ValueMask::Fill(*controller->controllerMask, true);
    controller->clipInfoCount = 0;
    if (hasRootMotion)
        MotionStateOps::Reset(*output.motion);
    if (human)
        std::fill(scratch.feetSpeeds, scratch.feetSpeeds + 4, 0.0f);
    if (constant != nullptr && controllerMemory != nullptr && clipSet != nullptr && controllerMemory->m_BlendingStateArray.Get() != nullptr &&
        controllerMemory->m_InteruptedTransitionsBlendingStateArray.Get() != nullptr)
    {
        // Initialised by position, so the order must match the declaration of EvalContext, in
        // particular for the three flags at the end.
        EvalContext c{bindings,
                      input,
                      output,
                      memory,
                      scratch,
                      clipKeyCaches,
                      *controller,
                      *controllerMemory,
                      *constant,
                      *clipSet,
                      bindings.avatar,
                      human,
                      hasRootMotion,
                      hasRootMotion && !human};
        const float* layerWeights = controllerMemory->m_LayerWeights.Get();
        // The constant and the memory may disagree on the number of layers; only those present in
        // both are evaluated.
        const uint32_t layers = std::min(constant->m_LayerArray.count, controllerMemory->m_LayerCount);
        for (uint32_t i = 0; i < layers; ++i)
        {
            const LayerConstant* layer = constant->m_LayerArray[i].Get();
            if (layer == nullptr || layer->m_StateMachineIndex == LayerConstant::kNoStateMachine ||
                layer->m_StateMachineIndex >= controller->stateMachineCount || layer->m_StateMachineIndex >= controllerMemory->GetStateMachineCount())
                continue;
            // The base layer has full weight, whatever its entry in the weight array says.
            float w = 1.0f;
            if (i > 0)
            {
                const StateMachineMemory* machine = controllerMemory->GetStateMachine(layer->m_StateMachineIndex);
                const uint32_t m = layer->m_StateMachineMotionSetIndex;
                const float autoWeight = machine != nullptr && m < machine->m_MotionSetAutoWeightArray.count ? machine->m_MotionSetAutoWeightArray[m] : 0.0f;
                // The user's weight is scaled by the weight the state machine computed for the
                // motion set: 0.5 and 0.5 give 0.25. A missing weight array or entry counts as 0,
                // which mutes the layer.
                w = (layerWeights != nullptr ? layerWeights[i] : 0.0f) * autoWeight;
            }
            bool direct = false;
            const uint32_t leafCount = EvaluateLayer(c, i, *layer, direct);
            // Restricts the result to the values the layer may drive. This comes after
            // EvaluateLayer has stored its own result, so the stored state is not cut down by this
            // mask.
            if (i < clipSet->layerCount && clipSet->layerMasks[i] != nullptr)
                ValueMask::And(*controller->layerMask, *clipSet->layerMasks[i]);
            const bool additive = layer->m_LayerBlendingMode == 1;
            if (direct)
            {
                // The values are already in place, so only the flags need work. A layer mask of
                // {1, 0, 1} becomes {0, 1, 0}, and the second value is then still open to later
                // layers or the defaults.
                ValueMask::Copy(*controller->controllerMask, *controller->layerMask);
                ValueMask::Invert(*controller->controllerMask);
            }
            else
                ValueArray::BlendLayer(*bindings.defaults, *controller->layerValues, *controller->layerMask, additive, *output.values,
                                       *controller->controllerMask, w);
            if (hasRootMotion && controller->layerMotion != nullptr)
            {
                // A base layer without leaves clears the motion; any other layer is blended on top
                // of what is there.
                if (i == 0 && leafCount == 0)
                    MotionStateOps::Reset(*output.motion);
                else
                {
                    // A layer beyond the end of the binding's list counts as carrying root motion.
                    const bool layerRoot = i < bindings.layerRootMotion.size() ? bindings.layerRootMotion[i] != 0 : true;
                    BlendLayerMotion(*controller->layerMotion, i, additive, *output.motion, c.genericRoot && layerRoot, human, layer->m_BodyMask, w);
                }
            }
            if (human && controller->layerPose != nullptr)
            {
                // Both poses are reset here, so the output does not keep the pose of the previous
                // evaluation.
                if (i == 0 && leafCount == 0)
                {
                    HumanPoseReset(*output.basePose);
                    HumanPoseReset(*output.pose);
                }
                else
                    BlendLayerHumanPose(c, i, *layer, w);
            }
        }
    }
    // Runs even without a controller. All flags are still set in that case, and the output becomes
    // the defaults.
    ValueArray::CopyMasked(*bindings.defaults, *output.values, *controller->controllerMask);
    // Copies output values driven by curves into the parameters they are bound to, where the next
    // state machine step reads them. The index table has one entry per parameter, so its count
    // must match the controller's.
    if (constant != nullptr && controllerMemory != nullptr && clipSet != nullptr && clipSet->valueArrayConstant != nullptr &&
        constant->m_Values.Get() != nullptr && controllerMemory->m_Values.Get() != nullptr && clipSet->parameterBindingIndices != nullptr &&
        clipSet->parameterCount == constant->m_Values->m_ValueArray.count)
        ValueArray::Gather(*clipSet->valueArrayConstant, *output.values, *constant->m_Values, *controllerMemory->m_Values, clipSet->parameterBindingIndices);
    if (hasRootMotion)
    {
        MotionState& motion = *output.motion;
        motion.m_DeltaTime = input.deltaTime;
        if (!input.linearVelocityBlending)
        {
            // Turns the blended displacements back into velocities: 1.5 over 0.5 seconds gives 3.
            // A zero time step gives zero velocity instead of a division by zero.
            const float inverse = input.deltaTime != 0.0f ? 1.0f / input.deltaTime : 0.0f;
            motion.m_Velocity = motion.m_Velocity * inverse;
            motion.m_AngularVelocity = motion.m_AngularVelocity * inverse;
        }
    }
    // Comes last because it works on the finished output, after the pose is blended and the
    // velocities are back in their final unit.
    if (human && hasRootMotion && bindings.avatar != nullptr)
        ComputeFeetPivotAndRoot(*bindings.avatar, input, output, memory, scratch);
}
