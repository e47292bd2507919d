#pragma once
#include <cstdint>

#include "Runtime/SkeletalAnimation/HumanPose.h"

struct AnimatorMemory;
struct AnimatorScratch;
struct AnimatorStepInput;
struct AnimatorStepOutput;
struct AvatarConstant;
struct ClipKeyCache;
struct ClipMuscleConstant;
struct HumanPoseMask;
struct MotionState;

// What the clip routines are told of one leaf's playback.
struct ClipSampleInput
{
    float normalizedTime = 0.0f;
    float previousNormalizedTime = 0.0f;
    // 0 the root (the motion), 1 the body, 2-5 the goals.
    int32_t targetIndex = 0;
    float targetNormalizedTime = 1.0f;
    // A negative sign plays the clip backwards.
    float direction = 1.0f;
    bool mirror = false;
    float cycleOffset = 0.0f;
};

// The MotionState operations. `genericRoot` selects the generic root-motion groups, `human` the human
// ones under the mask.
namespace MotionStateOps
{
// Everything but the previous motion transform to zero and identity.
void Reset(MotionState& m);
void CopyMasked(MotionState& dst, const MotionState& src, bool genericRoot, bool human, const HumanPoseMask& mask);
void LerpMasked(MotionState& dst, const MotionState& src, bool genericRoot, bool human, const HumanPoseMask& mask, float w);
void BlendWeighted(MotionState& dst, const MotionState* const* sources, const float* weights, uint32_t count, bool genericRoot, bool human,
                   const HumanPoseMask& mask);
float4 DeltaPosition(const MotionState& m);
float4 DeltaRotation(const MotionState& m);
xform DeltaX(const MotionState& m);
void SetVelocityFromDelta(MotionState& m, const float4& t);
void SetAngularVelocityFromDelta(MotionState& m, const float4& q);
// Both velocities from a step's displacement and turn.
void SetVelocitiesFromDeltaX(MotionState& m, const xform& delta);
} // namespace MotionStateOps

bool HasMotionCurves(const ClipMuscleConstant& clip);
bool HasRootCurves(const ClipMuscleConstant& clip);
// The seven motion, root or goal curves at a clip time; a missing curve reads 0 (Q.w 1); scale 1.
xform SampleMotionX(const ClipMuscleConstant& clip, ClipKeyCache& cache, float time);
xform SampleRootX(const ClipMuscleConstant& clip, ClipKeyCache& cache, float time);
xform SampleGoalX(const ClipMuscleConstant& clip, ClipKeyCache& cache, int goal, float time);
// The same seven components from the start or stop values the clip stores.
xform MotionStartXFromDeltas(const ClipMuscleConstant& clip);
xform MotionStopXFromDeltas(const ClipMuscleConstant& clip);
xform RootStartXFromDeltas(const ClipMuscleConstant& clip);
xform RootStopXFromDeltas(const ClipMuscleConstant& clip);
// The number of the loop a normalised time (with its cycle offset) is in: its whole part, within
// +-2^24, where every whole number is still exact in a float; times beyond that come from damaged
// data (a stored cycle offset or speed), and a time that is not a number is in loop 0.
int32_t ClipLoopNumber(float normalizedTime);

xform ComputeLoopedDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int32_t crossings);
// The normalised clip time of a state time (looping with the cycle offset, reversed by a negative
// direction) and the clip time in seconds.
float ComputeClipTime(bool loop, float& normalized, bool negativeTime, float time, float startTime, float stopTime, float cycleOffset,
                      float direction);

// The motion of a clip between the leaf's previous and current time on a generic avatar.
void ComputeGenericClipMotion(const ClipMuscleConstant& clip, const ClipSampleInput& input, MotionState& motion, ClipKeyCache& cache);
// The previous motion, root and feet of a clip on a human avatar.
void SamplePreviousHumanMotion(const ClipMuscleConstant& clip, const ClipSampleInput& input, MotionState& motion, ClipKeyCache& cache);
void BlendLayerMotion(const MotionState& layerMotion, uint32_t layerIndex, bool additive, MotionState& output, bool layerMovesRoot, bool human,
                      const HumanPoseMask& bodyMask, float w);
// The maxima of the feet speeds of a leaf (human avatars that stabilise the feet).
void UpdateFeetSpeeds(const MotionState& leafMotion, const HumanPose& leafPose, float feetSpeeds[4]);
// Human avatars, end of the layer pass: the feet pivot correction and the avatar root of the step.
void ComputeFeetPivotAndRoot(const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                             AnimatorScratch& scratch);
// Advances the avatar transform by the step's motion.
void ApplyRootMotion(const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                     AnimatorScratch& scratch);
