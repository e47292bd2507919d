/*
 * Turns the root and motion curves of clips into a displacement and turn per step, blends these
 * between sources and layers, and moves the avatar by the result. Between the stages the step
 * travels in a MotionState as velocities, made by dividing the delta by m_DeltaTime and turned
 * back by multiplying with it, so both must stay together. The feet pivot step may rewrite the
 * velocity of the output motion and reads the avatar transform as it was before the step, so it
 * has to run ahead of ApplyRootMotion, which advances that transform.
 */
#include "Runtime/SkeletalAnimation/RootMotion.h"

#include <algorithm>
#include <cmath>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// Bits of the HumanPoseMask. The root bit governs the previous root, the target and, on human
// avatars, the velocities; the other two govern one previous foot transform each.
constexpr int kMotionRootBit = 0;
constexpr int kMotionLeftFootBit = 53;
constexpr int kMotionRightFootBit = 54;

// Calls f on every transform group CopyMasked moves, with a flag telling whether it holds a rotation
// to align (all of them do).
template<class F>
void MotionForGroups(MotionState& dst, const MotionState& src, bool genericRoot, bool human, const HumanPoseMask& mask, F f)
{
    // m_PrevMotionX belongs to no group, so the masked copy and both blends leave the
    // destination's value alone. The two blocks are independent and both run when both flags are
    // set.
    if (genericRoot)
    {
        f(dst.m_MotionX, src.m_MotionX);
        f(dst.m_MotionStartX, src.m_MotionStartX);
        f(dst.m_MotionStopX, src.m_MotionStopX);
    }
    if (human)
    {
        if (mask.Test(kMotionRootBit))
        {
            f(dst.m_PrevRootX, src.m_PrevRootX);
            f(dst.m_TargetX, src.m_TargetX);
        }
        if (mask.Test(kMotionLeftFootBit))
            f(dst.m_PrevLeftFootX, src.m_PrevLeftFootX);
        if (mask.Test(kMotionRightFootBit))
            f(dst.m_PrevRightFootX, src.m_PrevRightFootX);
    }
}

// Velocities and gravity weight go with the root: a human mask without the root bit keeps the
// destination's values, unless the generic root is selected as well.
bool MotionVelocitiesSelected(bool genericRoot, bool human, const HumanPoseMask& mask) { return genericRoot || (human && mask.Test(kMotionRootBit)); }

float MotionCurve(const ClipMuscleConstant& clip, ClipKeyCache& cache, int entry, float time, float missing)
{
    // A negative index marks a curve the clip does not have.
    const int32_t curve = clip.m_IndexArray[entry];
    const Clip* data = clip.m_Clip.Get();
    if (curve < 0 || data == nullptr)
        return missing;
    return EvaluateClipCurve(*data, time, cache, uint32_t(curve));
}

// The seven entries are translation x, y, z and then quaternion x, y, z, w. Since each curve is
// evaluated on its own, the four rotation values need not form a unit quaternion until they are
// normalised.
xform MotionSampleSeven(const ClipMuscleConstant& clip, ClipKeyCache& cache, int first, float time)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
        v[k] = MotionCurve(clip, cache, first + k, time, k == 6 ? 1.0f : 0.0f);
    return MakeXform(F4(v[0], v[1], v[2], 0.0f), QuatNormalize(F4(v[3], v[4], v[5], v[6])), One4());
}

xform MotionDeltaSeven(const ClipMuscleConstant& clip, int first, bool stop)
{
    float v[7];
    for (int k = 0; k < 7; ++k)
    {
        // The curve index also addresses the stored start and stop values; one past the end of
        // that array counts as a missing curve.
        const int32_t curve = clip.m_IndexArray[first + k];
        if (curve < 0 || uint32_t(curve) >= clip.m_ValueArrayDelta.count)
            v[k] = k == 6 ? 1.0f : 0.0f;
        else
            v[k] = stop ? clip.m_ValueArrayDelta[uint32_t(curve)].m_Stop : clip.m_ValueArrayDelta[uint32_t(curve)].m_Start;
    }
    return MakeXform(F4(v[0], v[1], v[2], 0.0f), QuatNormalize(F4(v[3], v[4], v[5], v[6])), One4());
}

// The heading of a rotation: first brought back so that its y axis is vertical, then only its turn
// about the vertical axis kept.
float4 MotionHeading(const float4& q)
{
    // up is where the rotation carries the y axis. Undoing that tilt leaves a turn about y, so the
    // x and z dropped below hold no more than rounding. A pure turn about y has up equal to y and
    // comes through unchanged.
    const float4 up = QuatRotate(q, F4(0.0f, 1.0f, 0.0f));
    const float4 level = QuatMul(QuatFromTo(up, F4(0.0f, 1.0f, 0.0f)), q);
    return QuatNormalize(F4(0.0f, level.y, 0.0f, level.w));
}

// Truncation is towards zero, so the sign is kept: 1.25 gives 0.25 and -1.25 gives -0.25.
float MotionFraction(float x) { return x - std::trunc(x); }
} // namespace

namespace MotionStateOps
{
void Reset(MotionState& m)
{
    m.m_DeltaTime = 0.0f;
    m.m_Velocity = Zero4();
    m.m_AngularVelocity = Zero4();
    m.m_GravityWeight = 0.0f;
    m.m_PivotXZWeight = 0.0f;
    for (xform* x : {&m.m_MotionX, &m.m_MotionStartX, &m.m_MotionStopX, &m.m_PrevRootX, &m.m_PrevLeftFootX, &m.m_PrevRightFootX, &m.m_TargetX})
        *x = xform();
}

// m_DeltaTime is not copied, so the copied velocities are later integrated over the destination's
// own step time.
void CopyMasked(MotionState& dst, const MotionState& src, bool genericRoot, bool human, const HumanPoseMask& mask)
{
    if (!genericRoot && !human)
        return;
    if (MotionVelocitiesSelected(genericRoot, human, mask))
    {
        dst.m_Velocity = src.m_Velocity;
        dst.m_AngularVelocity = src.m_AngularVelocity;
        dst.m_GravityWeight = src.m_GravityWeight;
    }
    MotionForGroups(dst, src, genericRoot, human, mask, [](xform& d, const xform& s) { d = s; });
    // The pivot weight depends on the human flag alone, not on the mask.
    if (human)
        dst.m_PivotXZWeight = src.m_PivotXZWeight;
}

void LerpMasked(MotionState& dst, const MotionState& src, bool genericRoot, bool human, const HumanPoseMask& mask, float w)
{
    // At full weight the copy gives the source's exact values, and a weight above 1 cannot
    // extrapolate.
    if (w >= 1.0f)
    {
        CopyMasked(dst, src, genericRoot, human, mask);
        return;
    }
    if (!genericRoot && !human)
        return;
    if (MotionVelocitiesSelected(genericRoot, human, mask))
    {
        dst.m_Velocity = dst.m_Velocity + (src.m_Velocity - dst.m_Velocity) * w;
        dst.m_AngularVelocity = dst.m_AngularVelocity + (src.m_AngularVelocity - dst.m_AngularVelocity) * w;
        dst.m_GravityWeight += (src.m_GravityWeight - dst.m_GravityWeight) * w;
    }
    MotionForGroups(dst, src, genericRoot, human, mask, [w](xform& d, const xform& s) {
        d.t = d.t + (s.t - d.t) * w;
        d.s = d.s + (s.s - d.s) * w;
        d.q = QuatLerp(d.q, s.q, w);
    });
    if (human)
        dst.m_PivotXZWeight += (src.m_PivotXZWeight - dst.m_PivotXZWeight) * w;
}

// Sums the weighted sources in a local state and writes dst only at the end, so dst may itself be
// one of the sources. Velocities, translations and scales stay plain weighted sums, while the
// gravity and pivot weights become averages. With weights 0.5 and 0.25 and gravity weights 1 and
// 0, the sum 0.5 is divided by 0.75 and gives about 0.67.
void BlendWeighted(MotionState& dst, const MotionState* const* sources, const float* weights, uint32_t count, bool genericRoot, bool human,
                   const HumanPoseMask& mask)
{
    if (!genericRoot && !human)
        return;
    MotionState sum;
    // The sums have to begin at zero in the rotation and scale too; starting from identity would
    // add a share that no source asked for.
    MotionForGroups(sum, sum, genericRoot, human, mask, [](xform& d, const xform&) { d = MakeXform(Zero4(), Zero4(), Zero4()); });
    const bool velocities = MotionVelocitiesSelected(genericRoot, human, mask);
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        const MotionState& s = *sources[i];
        if (velocities)
        {
            sum.m_Velocity = sum.m_Velocity + s.m_Velocity * w;
            sum.m_AngularVelocity = sum.m_AngularVelocity + s.m_AngularVelocity * w;
            sum.m_GravityWeight += s.m_GravityWeight * w;
        }
        // A quaternion and its negative are the same rotation, so each one is aligned with the
        // running sum before it is added; otherwise opposite signs would cancel out.
        MotionForGroups(sum, s, genericRoot, human, mask, [w](xform& d, const xform& x) {
            d.t = d.t + x.t * w;
            d.s = d.s + x.s * w;
            d.q = d.q + QuatAlign(x.q, d.q) * w;
        });
        if (human)
            sum.m_PivotXZWeight += s.m_PivotXZWeight * w;
        total += w;
    }
    if (total > 0.0f)
    {
        if (genericRoot || mask.Test(kMotionRootBit))
            sum.m_GravityWeight /= total;
        if (human)
            sum.m_PivotXZWeight /= total;
    }
    // Weight missing from a total of 1 goes to the identity rotation: a total of 0.6 adds 0.4 to
    // w. With no sources at all this leaves the identity instead of a zero quaternion to
    // normalise.
    const float rest = std::clamp(1.0f - total, 0.0f, 1.0f);
    MotionForGroups(sum, sum, genericRoot, human, mask, [rest](xform& d, const xform&) { d.q = QuatNormalize(d.q + F4(0.0f, 0.0f, 0.0f, rest)); });
    CopyMasked(dst, sum, genericRoot, human, mask);
}

float4 DeltaPosition(const MotionState& m) { return Vec3(m.m_Velocity) * m.m_DeltaTime; }

// The angular velocity is an axis scaled by radians per second. For (0, 2, 0) and a step of 0.25 s
// the angle is 0.5 about y, and the quaternion takes the sine and cosine of 0.25. The final
// normalisation absorbs the error of the approximate functions.
float4 DeltaRotation(const MotionState& m)
{
    const float4 v = Vec3(m.m_AngularVelocity) * m.m_DeltaTime;
    const float angle = Length3(v);
    // Without a turn there is no axis, and the division below would be by zero.
    if (angle == 0.0f)
        return QuatIdentity();
    const float4 axis = v * (1.0f / angle);
    const float s = ApproxSin(0.5f * angle);
    return QuatNormalize(F4(axis.x * s, axis.y * s, axis.z * s, ApproxCos(0.5f * angle)));
}

xform DeltaX(const MotionState& m) { return MakeXform(DeltaPosition(m), DeltaRotation(m), One4()); }

// The inverse of DeltaPosition. A zero step time gives zero velocity, so the displacement is
// dropped.
void SetVelocityFromDelta(MotionState& m, const float4& t) { m.m_Velocity = m.m_DeltaTime != 0.0f ? Vec3(t) * (1.0f / m.m_DeltaTime) : Zero4(); }

// The inverse of DeltaRotation: the vector part divided by its length is the axis, which is then
// scaled by angle over time. A zero vector part means no turn and has no axis to divide out.
void SetAngularVelocityFromDelta(MotionState& m, const float4& q)
{
    const float length = Length3(q);
    if (m.m_DeltaTime == 0.0f || length == 0.0f)
    {
        m.m_AngularVelocity = Zero4();
        return;
    }
    const float angle = QuatAngle(q);
    m.m_AngularVelocity = Vec3(q) * (angle / length / m.m_DeltaTime);
}

void SetVelocitiesFromDeltaX(MotionState& m, const xform& delta)
{
    SetVelocityFromDelta(m, delta.t);
    SetAngularVelocityFromDelta(m, delta.q);
}
} // namespace MotionStateOps

// One curve out of the seven is enough; the sampling functions fill in the rest with defaults.
bool HasMotionCurves(const ClipMuscleConstant& clip)
{
    for (int k = 0; k < 7; ++k)
        if (clip.m_IndexArray[kGenericCurveMotionT + k] != -1)
            return true;
    return false;
}

bool HasRootCurves(const ClipMuscleConstant& clip)
{
    for (int k = 0; k < 7; ++k)
        if (clip.m_IndexArray[kGenericCurveRootT + k] != -1)
            return true;
    return false;
}

xform SampleMotionX(const ClipMuscleConstant& clip, ClipKeyCache& cache, float time) { return MotionSampleSeven(clip, cache, kGenericCurveMotionT, time); }
xform SampleRootX(const ClipMuscleConstant& clip, ClipKeyCache& cache, float time) { return MotionSampleSeven(clip, cache, kGenericCurveRootT, time); }
xform SampleGoalX(const ClipMuscleConstant& clip, ClipKeyCache& cache, int goal, float time)
{
    // Each goal takes seven consecutive entries, so goal 1 starts 7 after goal 0.
    return MotionSampleSeven(clip, cache, kGenericCurveGoals + 7 * goal, time);
}
xform MotionStartXFromDeltas(const ClipMuscleConstant& clip) { return MotionDeltaSeven(clip, kGenericCurveMotionT, false); }
xform MotionStopXFromDeltas(const ClipMuscleConstant& clip) { return MotionDeltaSeven(clip, kGenericCurveMotionT, true); }
xform RootStartXFromDeltas(const ClipMuscleConstant& clip) { return MotionDeltaSeven(clip, kGenericCurveRootT, false); }
xform RootStopXFromDeltas(const ClipMuscleConstant& clip) { return MotionDeltaSeven(clip, kGenericCurveRootT, true); }

int32_t ClipLoopNumber(float normalizedTime)
{
    // Clamping would not remove a NaN, and converting one to an integer is undefined, so it is
    // caught first.
    if (std::isnan(normalizedTime))
        return 0;
    constexpr float kLoopNumberLimit = 16777216.0f;
    // Truncation is towards zero, so 2.75 is in loop 2 and -0.25 in loop 0.
    return int32_t(std::trunc(std::clamp(normalizedTime, -kLoopNumberLimit, kLoopNumberLimit)));
}

// Joins the way from previous to stop, one whole cycle for each further crossing, and the way from
// start to current. Along a line with start 0, stop 10, previous 8, current 3 and two crossings
// this is 2 + 10 + 3 = 15. The crossing count must not be negative to mean backward play; the
// caller swaps start and stop for that.
xform ComputeLoopedDelta(const xform& current, const xform& previous, const xform& start, const xform& stop, int32_t crossings)
{
    if (crossings <= 0)
        return XformInvMul(previous, current);
    xform delta = XformInvMul(previous, stop);
    const xform cycle = XformInvMul(start, stop);
    for (int32_t k = 1; k < crossings; ++k)
        delta = XformMul(delta, cycle);
    delta = XformMul(delta, XformInvMul(start, current));
    // A step carries no scale, so whatever the products gathered is discarded.
    delta.s = One4();
    return delta;
}

float ComputeClipTime(bool loop, float& normalized, bool negativeTime, float time, float startTime, float stopTime, float cycleOffset,
                      float direction)
{
    const float clamped = std::clamp(time, 0.0f, 1.0f);
    // The cycle offset matters only for looping clips. A looping time of 1.3 with offset 0 gives
    // 0.3, and in a clip from 2 s to 4 s that is 2.6 s; played backwards it is 0.7, or 3.4 s.
    float n = loop ? MotionFraction(time + cycleOffset) : clamped;
    // The fraction of a negative time is negative; adding 1 brings it into the clip, so -0.25
    // becomes 0.75.
    if (loop && negativeTime)
        n += 1.0f;
    // signbit also takes -0.0 as backwards, which a comparison with zero would not.
    if (std::signbit(direction))
        n = 1.0f - n;
    normalized = n;
    return startTime + (stopTime - startTime) * n;
}

// Motion curves, when present, supply the transforms directly. Otherwise they are derived from the
// root curves, reduced to a heading and adjusted by the clip's settings. The delta between the two
// times is then stored as velocities.
void ComputeGenericClipMotion(const ClipMuscleConstant& clip, const ClipSampleInput& input, MotionState& motion, ClipKeyCache& cache)
{
    motion.m_MotionX = xform();
    motion.m_Velocity = Zero4();
    motion.m_AngularVelocity = Zero4();
    const bool motionCurves = HasMotionCurves(clip);
    const bool rootCurves = HasRootCurves(clip);
    if (!motionCurves && !rootCurves)
        return;
    const float cycle = clip.m_CycleOffset + input.cycleOffset;
    const bool negative = input.normalizedTime < 0.0f;
    float currentN = 0.0f, previousN = 0.0f;
    const float currentTime =
        ComputeClipTime(clip.m_LoopTime, currentN, negative, input.normalizedTime, clip.m_StartTime, clip.m_StopTime, cycle, input.direction);
    const float previousTime =
        ComputeClipTime(clip.m_LoopTime, previousN, negative, input.previousNormalizedTime, clip.m_StartTime, clip.m_StopTime, cycle, input.direction);
    // Loop numbers come from the same offset times as the clip times, so that a wrap of the
    // fraction and a change of loop number go together.
    const int32_t currentLoop = ClipLoopNumber(input.normalizedTime + cycle);
    const int32_t previousLoop = ClipLoopNumber(input.previousNormalizedTime + cycle);

    xform start, stop, previous, current;
    if (motionCurves)
    {
        start = MotionStartXFromDeltas(clip);
        stop = MotionStopXFromDeltas(clip);
        previous = SampleMotionX(clip, cache, previousTime);
        current = SampleMotionX(clip, cache, currentTime);
    }
    else
    {
        start = RootStartXFromDeltas(clip);
        stop = RootStopXFromDeltas(clip);
        previous = SampleRootX(clip, cache, previousTime);
        current = SampleRootX(clip, cache, currentTime);
        // All four transforms are reduced alike, so that the lean of the body does not enter the
        // differences between them.
        for (xform* x : {&start, &stop, &previous, &current})
            x->q = MotionHeading(x->q);
        float4 offsetQ = QuatYawFromDegrees(clip.m_OrientationOffsetY);
        // Multiplying by the inverse of the start heading cancels it, so the adjusted start faces
        // exactly the offset angle.
        if (clip.m_KeepOriginalOrientation)
            offsetQ = QuatNormalize(QuatMul(offsetQ, QuatConj(start.q)));
        float4 offsetT = F4(0.0f, clip.m_Level, 0.0f);
        // The start height is cancelled as well, leaving the start at m_Level: with a start at 0.9
        // and a level of 0.1 the offset is -0.8.
        if (clip.m_KeepOriginalPositionY)
            offsetT.y = clip.m_Level - start.t.y;
        if (clip.m_KeepOriginalPositionXZ)
        {
            offsetT.x = -start.t.x;
            offsetT.z = -start.t.z;
        }
        for (xform* x : {&start, &stop, &previous, &current})
        {
            x->t = x->t + offsetT;
            x->q = QuatNormalize(QuatMul(offsetQ, x->q));
        }
        // A component pinned to the start value no longer changes over the clip, so it drops out
        // of the root motion. start is the reference and needs no pinning.
        for (xform* x : {&stop, &previous, &current})
        {
            if (clip.m_LoopBlendOrientation)
                x->q = start.q;
            if (clip.m_LoopBlendPositionY)
                x->t.y = start.t.y;
            if (clip.m_LoopBlendPositionXZ)
            {
                x->t.x = start.t.x;
                x->t.z = start.t.z;
            }
        }
    }
    // Stored before the possible swap below, so m_MotionStartX and m_MotionStopX keep the clip's
    // own order.
    motion.m_MotionX = current;
    motion.m_MotionStartX = start;
    motion.m_MotionStopX = stop;

    xform delta;
    if (clip.m_LoopTime)
    {
        const int32_t difference = currentLoop - previousLoop;
        // The clip runs backwards when exactly one of loop change and direction is negative; it
        // then leaves through start and enters again at stop. Going from 2.2 to 1.9 with direction
        // 1 gives a difference of -1, and the path is from 0.2 down to the start, then from the
        // stop down to 0.9.
        if ((difference < 0) != std::signbit(input.direction) && difference != 0)
            std::swap(start, stop);
        delta = ComputeLoopedDelta(current, previous, start, stop, difference < 0 ? -difference : difference);
    }
    else if (input.normalizedTime == input.previousNormalizedTime)
        delta = xform();
    else
        delta = XformInvMul(previous, current);

    // Dividing by w gives the vector part as tangents of the half angle, so components can be
    // cleared before the quaternion is rebuilt with w 1. A quarter turn about y has y and w near
    // 0.707 and gives v.y = 1. The small substitute keeps a half turn, where w is 0, from dividing
    // by zero.
    const float w = delta.q.w != 0.0f ? delta.q.w : 1e-6f;
    float4 v = F4(delta.q.x / w, delta.q.y / w, delta.q.z / w);
    if (rootCurves)
    {
        // Only the turn about the vertical axis is kept. The flags below clear the pinned
        // components once more in the delta itself.
        v.x = 0.0f;
        v.z = 0.0f;
        if (clip.m_LoopBlendPositionY)
            delta.t.y = 0.0f;
        if (clip.m_LoopBlendPositionXZ)
        {
            delta.t.x = 0.0f;
            delta.t.z = 0.0f;
        }
        if (clip.m_LoopBlendOrientation)
            v = Zero4();
    }
    delta.q = QuatNormalize(F4(v.x, v.y, v.z, 1.0f));

    const float direction = std::fabs(input.direction);
    // Real time of the step: going from 0.25 to 0.5 in a 2 s clip with direction 2 takes 0.25 s.
    // It is negative when the normalised time decreases, and then the velocities still multiply
    // back to the right delta. It has to be set before the velocities, which divide by it.
    motion.m_DeltaTime = direction != 0.0f ? (input.normalizedTime - input.previousNormalizedTime) * (clip.m_StopTime - clip.m_StartTime) / direction : 0.0f;
    MotionStateOps::SetVelocitiesFromDeltaX(motion, delta);
}

void SamplePreviousHumanMotion(const ClipMuscleConstant& clip, const ClipSampleInput& input, MotionState& motion, ClipKeyCache& cache)
{
    const float cycle = clip.m_CycleOffset + input.cycleOffset;
    float previousN = 0.0f;
    const float previousTime = ComputeClipTime(clip.m_LoopTime, previousN, input.normalizedTime < 0.0f, input.previousNormalizedTime, clip.m_StartTime,
                                               clip.m_StopTime, cycle, input.direction);
    motion.m_PrevMotionX = SampleMotionX(clip, cache, previousTime);
    motion.m_PrevRootX = SampleRootX(clip, cache, previousTime);
    // Goal 0 is the left foot and goal 1 the right.
    motion.m_PrevLeftFootX = SampleGoalX(clip, cache, 0, previousTime);
    motion.m_PrevRightFootX = SampleGoalX(clip, cache, 1, previousTime);
}

// The first layer replaces the whole output, step time included, whatever its weight or mask.
// Later layers blend in under the mask, and additive ones leave the root motion unchanged.
void BlendLayerMotion(const MotionState& layerMotion, uint32_t layerIndex, bool additive, MotionState& output, bool layerMovesRoot, bool human,
                      const HumanPoseMask& bodyMask, float w)
{
    if (layerIndex == 0)
    {
        output = layerMotion;
        return;
    }
    if (!additive && w > 0.0f)
        MotionStateOps::LerpMasked(output, layerMotion, layerMovesRoot, human, bodyMask, w);
}

// feetSpeeds holds linear then angular speed for the left foot, then the same for the right.
// Values only grow here, so the caller has to reset them before a new round of leaves. A zero step
// time leaves them as they are.
void UpdateFeetSpeeds(const MotionState& leafMotion, const HumanPose& leafPose, float feetSpeeds[4])
{
    const float dt = leafMotion.m_DeltaTime;
    if (dt == 0.0f)
        return;
    const xform d = MotionStateOps::DeltaX(leafMotion);
    for (int g = 0; g < 2; ++g)
    {
        // The step's delta brings the current foot into the root frame of the previous pose, where
        // the previous foot is given. A foot that stays planted while the body moves thus shows no
        // speed.
        const xform f = XformMul(d, leafPose.m_GoalArray[g].m_X);
        const xform r = XformInvMul(g == 0 ? leafMotion.m_PrevLeftFootX : leafMotion.m_PrevRightFootX, f);
        const float linear = Length3(r.t) / dt;
        const float w = r.q.w != 0.0f ? r.q.w : 1e-6f;
        // Each component becomes an angle from its half-angle tangent, and the length of the three
        // serves as the turn.
        const float4 angles = F4(2.0f * std::atan(r.q.x / w), 2.0f * std::atan(r.q.y / w), 2.0f * std::atan(r.q.z / w));
        const float angular = Length3(angles) / dt;
        feetSpeeds[2 * g] = std::max(feetSpeeds[2 * g], linear);
        feetSpeeds[2 * g + 1] = std::max(feetSpeeds[2 * g + 1], angular);
    }
}

void ComputeFeetPivotAndRoot(const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                             AnimatorScratch& scratch)
{
    MotionState* motion = output.motion;
    const HumanPose* pose = output.pose;
    if (motion == nullptr || pose == nullptr)
        return;
    xform d = MotionStateOps::DeltaX(*motion);
    // Foot speeds are taken from the uncorrected motion, before the pivot correction below changes
    // the velocity.
    float speeds[2] = {0.0f, 0.0f};
    if (motion->m_DeltaTime != 0.0f)
        for (int g = 0; g < 2; ++g)
        {
            const float4 p = d.t + QuatRotate(d.q, Mul(d.s, pose->m_GoalArray[g].m_X.t));
            const xform& previous = g == 0 ? motion->m_PrevLeftFootX : motion->m_PrevRightFootX;
            const float4 r = Div(QuatRotate(QuatConj(previous.q), p - previous.t), Vec3(previous.s, 1.0f));
            speeds[g] = Length3(r) / motion->m_DeltaTime;
        }
    // On the first evaluation the stored pivot and its weight are written further down before they
    // are ever read here.
    if (!memory.m_FirstEval)
    {
        // A pivot weight of 0 is the left foot and 1 the right. This is the pivot according to the
        // previous foot poses, while memory.m_Pivot is the one recorded by the last call; their
        // difference is the drift to take out. Both stored values must be read before they are
        // overwritten below.
        const float4 previousPivot = motion->m_PrevLeftFootX.t + (motion->m_PrevRightFootX.t - motion->m_PrevLeftFootX.t) * memory.m_PivotWeight;
        const float k = input.feetPivotActive * motion->m_PivotXZWeight;
        const float4 shift = memory.m_Pivot - previousPivot;
        // The correction is horizontal only, so the height of the motion is not altered by it.
        const float4 correction = F4(k * shift.x, 0.0f, k * shift.z);
        const float4 corrected = d.t + QuatRotate(d.q, Mul(d.s, correction));
        MotionStateOps::SetVelocityFromDelta(*motion, corrected);
        // The velocity has just changed, so the delta is derived again for the root below.
        d = MotionStateOps::DeltaX(*motion);
    }
    const float a = speeds[0];
    const float b = speeds[1];
    // The pivot moves towards the slower foot. Speeds 3 and 1 give 0.75 - 0.5 = 0.25, so a full
    // m_PivotXZWeight puts the weight at 0.75, nearer the right foot. Two resting feet, or a zero
    // m_PivotXZWeight, give the middle, 0.5.
    const float v = a + b > 0.0f ? std::clamp(a / (a + b), 0.0f, 1.0f) - 0.5f : 0.0f;
    memory.m_PivotWeight = 0.5f + v * motion->m_PivotXZWeight;
    const float4& left = pose->m_GoalArray[0].m_X.t;
    const float4& right = pose->m_GoalArray[1].m_X.t;
    memory.m_Pivot = left + (right - left) * memory.m_PivotWeight;
    const HumanRig* human = AvatarHumanRig(&avatar);
    // The human scale is applied to the local delta alone; the stored velocity stays unscaled, and
    // ApplyRootMotion scales its own delta again.
    d.t = d.t * (human != nullptr ? human->m_Scale : 1.0f);
    // The avatar transform is only read here; the result is where this step will take it.
    scratch.rootX = XformMul(memory.m_AvatarX, d);
}

// Composes the step on the right, so the displacement is taken in the avatar's own frame. The
// transform accumulates, so each call moves the avatar once more and one call per step is right.
void ApplyRootMotion(const AvatarConstant& avatar, const AnimatorStepInput&, AnimatorStepOutput& output, AnimatorMemory& memory, AnimatorScratch&)
{
    if (output.motion == nullptr)
        return;
    xform d = MotionStateOps::DeltaX(*output.motion);
    if (const HumanRig* human = AvatarHumanRig(&avatar))
        d.t = d.t * human->m_Scale;
    memory.m_AvatarX = XformMul(memory.m_AvatarX, d);
}
