/*
 * Turns one sampled human clip into a pose whose body and goals are relative to the clip's motion,
 * plus the motion of the step. Normalised times pick points on the clip, and motion transforms for
 * the start, stop, previous and current moments come from motion curves or, without them, from the
 * heading of the body. Body, previous feet and match target are then expressed against those
 * transforms, bent for looping and mirrored last, so sampling and blending run in the clip's own
 * unmirrored space. `motion` is both input and output: its previous motion, body and feet must be
 * filled in before the call, and the feet are overwritten at the end.
 */
#include "Runtime/SkeletalAnimation/HumanClip.h"

#include <algorithm>
#include <cmath>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/HumanNames.h"
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// Dropping x and z and normalising leaves only the turn about the vertical axis.
float4 HumanClipTwist(const float4& q) { return QuatNormalize(F4(0.0f, q.y, 0.0f, q.w)); }
xform HumanClipHeading(const xform& x) { return MakeXform(x.t, HumanClipTwist(x.q), x.s); }
// Scales the translation and the vector part of the rotation: weight 0 gives no rotation or
// movement, 1 the whole. In between, the tangent of the half angle scales, not the angle: a 90
// degree turn at 0.5 becomes 2 * atan(0.5), about 53 degrees.
xform HumanClipScaled(const xform& x, float w) { return MakeXform(x.t * w, QuatNormalize(F4(w * x.q.x, w * x.q.y, w * x.q.z, x.q.w)), One4()); }
// Reflects across the plane x = 0: a turn about x survives, turns about y and z change sign.
xform HumanClipMirror(const xform& x) { return MakeXform(F4(-x.t.x, x.t.y, x.t.z), F4(x.q.x, -x.q.y, -x.q.z, x.q.w), x.s); }

// The rigid inverse times another, and the rigid product: scales ignored, the result's scale 1.
xform HumanClipInvMulRigid(const xform& a, const xform& b) { return XformMulRigid(XformInvRigid(a), b); }

xform HumanClipPower(const xform& x, int32_t n)
{
    xform result;
    // A count of zero or less never enters the loop and returns the default transform.
    for (int32_t i = 0; i < n; ++i)
        result = XformMulRigid(result, x);
    return result;
}

// trunc rounds towards zero, so the sign survives: 2.25 gives 0.25 but -0.25 stays -0.25, which is
// why negative looping times get 1 added.
float HumanClipFraction(float x) { return x - std::trunc(x); }

// The normalised clip time: looping with the cycle offset (plus 1 when `negative`), clamped otherwise,
// reversed by a negative direction.
float HumanClipNormalized(bool loop, float x, float cycle, bool negative, float direction)
{
    float n = loop ? HumanClipFraction(x + cycle) + (negative ? 1.0f : 0.0f) : std::clamp(x, 0.0f, 1.0f);
    // Reversal comes after wrapping or clamping: a looping -0.25 first becomes 0.75, then 0.25
    // when played backwards. signbit also counts -0.0 as backwards.
    if (std::signbit(direction))
        n = 1.0f - n;
    return n;
}

// The lowest of the transform's height and its two feet's heights.
void HumanClipLowerToFeet(xform& x, const float4& leftFoot, const float4& rightFoot) { x.t.y = std::min({x.t.y, leftFoot.y, rightFoot.y}); }
} // namespace

void EvaluateHumanClip(const ClipMuscleConstant& clip, const ClipSampleInput& input, const float* samples, MotionState& motion, HumanPose& pose,
                       ClipKeyCache& cache)
{
    // 1. Times.
    const float cyc = clip.m_CycleOffset + input.cycleOffset;
    const float length = clip.m_StopTime - clip.m_StartTime;
    const bool negative = input.normalizedTime < 0.0f;
    const float n = HumanClipNormalized(clip.m_LoopTime, input.normalizedTime, cyc, negative, input.direction);
    const float np = HumanClipNormalized(clip.m_LoopTime, input.previousNormalizedTime, cyc, negative, input.direction);
    const int32_t kc = ClipLoopNumber(input.normalizedTime + cyc);
    const int32_t kp = ClipLoopNumber(input.previousNormalizedTime + cyc);
    const float currentTime = clip.m_StartTime + length * n;
    // 2.
    const bool mirrored = clip.m_Mirror != input.mirror;
    const bool hasMotion = HasMotionCurves(clip);
    // 3. The body at the clip's end, and the previous body and feet as they came in.
    const xform K = XformMul(clip.m_StartX, XformInverse(clip.m_DeltaPose.m_RootX));
    const xform PR = motion.m_PrevRootX;
    xform previousFeet[2] = {motion.m_PrevLeftFootX, motion.m_PrevRightFootX};
    // 4.
    ReadHumanPoseFromCurves(clip, samples, pose);
    // Copies of the raw sampled body and feet: the loop blend adds to `pose` and step 9 rewrites
    // it, while the motion is derived from the unblended values.
    const xform R = pose.m_RootX;
    const xform G0 = pose.m_GoalArray[0].m_X;
    const xform G1 = pose.m_GoalArray[1].m_X;

    // 5. The motion transforms at the start, stop, previous and current times.
    xform S, E, P, M;
    float4 offsetT = Zero4();
    float4 offsetQ = QuatIdentity();
    auto applyOffset = [&](xform& x) {
        x.t = x.t + offsetT;
        x.q = QuatNormalize(QuatMul(x.q, offsetQ));
    };
    // Pins the chosen components of a motion transform to the start's, so that movement no longer
    // counts as motion and stays in the body relative to it. S must already carry its offset here.
    auto bake = [&](xform& x) {
        if (clip.m_LoopBlendOrientation)
            x.q = S.q;
        if (clip.m_LoopBlendPositionY)
            x.t.y = S.t.y;
        if (clip.m_LoopBlendPositionXZ)
        {
            x.t.x = S.t.x;
            x.t.z = S.t.z;
        }
    };
    if (hasMotion)
    {
        S = MotionStartXFromDeltas(clip);
        E = MotionStopXFromDeltas(clip);
        P = motion.m_PrevMotionX;
        M = SampleMotionX(clip, cache, currentTime);
    }
    else
    {
        S = HumanClipHeading(clip.m_StartX);
        // m_DeltaPose leads from the clip's end back to its start (end * delta = start).
        // Multiplying by its inverse gave K, and the scale follows the same rule by division.
        E = MakeXform(K.t, HumanClipTwist(K.q), Div(clip.m_StartX.s, Vec3(clip.m_DeltaPose.m_RootX.s, 1.0f)));
        P = HumanClipHeading(PR);
        M = HumanClipHeading(R);
        if (clip.m_HeightFromFeet)
        {
            HumanClipLowerToFeet(S, XformMul(clip.m_StartX, clip.m_LeftFootStartX).t, XformMul(clip.m_StartX, clip.m_RightFootStartX).t);
            // The stop pose of a foot follows the same rule as K: its start pose times the inverse
            // of its delta, then placed by the end body.
            const xform stopLeft = XformMul(K, XformMul(clip.m_LeftFootStartX, XformInverse(clip.m_DeltaPose.m_GoalArray[0].m_X)));
            const xform stopRight = XformMul(K, XformMul(clip.m_RightFootStartX, XformInverse(clip.m_DeltaPose.m_GoalArray[1].m_X)));
            HumanClipLowerToFeet(E, stopLeft.t, stopRight.t);
            HumanClipLowerToFeet(P, XformMul(PR, previousFeet[0]).t, XformMul(PR, previousFeet[1]).t);
            HumanClipLowerToFeet(M, XformMul(R, G0).t, XformMul(R, G1).t);
        }
        offsetT = F4(0.0f, clip.m_Level, 0.0f);
        offsetQ = QuatYawFromDegrees(clip.m_OrientationOffsetY);
        // Read before S itself is shifted, so the start lands exactly on m_Level: with S.t.y = 0.3
        // and a level of 0.1 the offset is -0.2, and S ends at 0.1.
        if (clip.m_KeepOriginalPositionY)
            offsetT.y = clip.m_Level - S.t.y;
        if (clip.m_KeepOriginalPositionXZ)
        {
            offsetT.x = -S.t.x;
            offsetT.z = -S.t.z;
        }
        // Both rotations are pure yaws and commute, so the start's own heading cancels and S ends
        // up facing m_OrientationOffsetY.
        if (clip.m_KeepOriginalOrientation)
            offsetQ = QuatNormalize(QuatMul(offsetQ, QuatConj(S.q)));
        for (xform* x : {&S, &E, &P, &M})
            applyOffset(*x);
        for (xform* x : {&E, &P, &M})
            bake(*x);
        motion.m_PivotXZWeight = clip.m_LoopBlendPositionXZ ? 0.0f : 1.0f;
    }

    // 6. The target of a match.
    xform T, RT, GT;
    float NT = 1.0f;
    int32_t kT = 0;
    const int32_t targetIndex = input.targetIndex;
    const bool goalTarget = targetIndex >= 2;
    int32_t goal = targetIndex - 2;
    // The clip is sampled unmirrored, so a mirrored match takes the opposite limb's curve:
    // flipping the lowest bit swaps 0 with 1 and 2 with 3.
    if (goalTarget && mirrored)
        goal = goal ^ 1;
    float targetTime;
    // Exactly 1 means the clip's end, which is derived from the stored start and delta instead of
    // being sampled for body and motion.
    if (input.targetNormalizedTime != 1.0f)
    {
        NT = HumanClipNormalized(clip.m_LoopTime, input.targetNormalizedTime, cyc, input.targetNormalizedTime < 0.0f, input.direction);
        kT = ClipLoopNumber(input.targetNormalizedTime + cyc);
        targetTime = clip.m_StartTime + length * NT;
        RT = SampleRootX(clip, cache, targetTime);
        const float4 FL = XformMul(RT, SampleGoalX(clip, cache, 0, targetTime)).t;
        const float4 FR = XformMul(RT, SampleGoalX(clip, cache, 1, targetTime)).t;
        if (hasMotion)
            T = SampleMotionX(clip, cache, targetTime);
        else
        {
            T = HumanClipHeading(RT);
            if (clip.m_HeightFromFeet)
                T.t.y = std::min(T.t.y, std::max(FL.y, FR.y));
            applyOffset(T);
            bake(T);
        }
    }
    else
    {
        targetTime = clip.m_StopTime;
        RT = K;
        if (hasMotion)
            T = E;
        else
        {
            T = MakeXform(K.t, HumanClipTwist(K.q), Div(clip.m_StartX.s, Vec3(clip.m_DeltaPose.m_RootX.s, 1.0f)));
            if (clip.m_HeightFromFeet)
            {
                const xform stopLeft = XformMul(K, XformMul(clip.m_LeftFootStartX, XformInverse(clip.m_DeltaPose.m_GoalArray[0].m_X)));
                HumanClipLowerToFeet(T, stopLeft.t, stopLeft.t);
            }
            applyOffset(T);
            bake(T);
        }
    }
    // A target index above 5 has no goal, and GT keeps its default.
    if (goalTarget && goal >= 0 && goal < 4)
        GT = SampleGoalX(clip, cache, goal, targetTime);

    // 7. The bodies relative to their motions.
    xform B = HumanClipInvMulRigid(M, R);
    xform F = HumanClipInvMulRigid(P, PR);
    xform BT = HumanClipInvMulRigid(T, RT);

    // 8. Loop blending bends the pose, body and feet so that the end joins the start.
    xform TM;
    if (clip.m_LoopTime && clip.m_LoopBlend)
    {
        HumanPose change;
        HumanPoseInit(change);
        // Adds the share n of the end-to-start difference: nothing at the clip's start, all of it
        // at the end, where the pose then meets the start pose.
        HumanPoseScale(change, clip.m_DeltaPose, n);
        HumanPoseAdd(pose, pose, change);
        const xform A0 = HumanClipInvMulRigid(S, clip.m_StartX);
        const xform A1 = HumanClipInvMulRigid(E, K);
        // The correction that takes the body relative to the motion at the end to the one at the
        // start: A1 * C = A0.
        const xform C = HumanClipInvMulRigid(A1, A0);
        B = XformMulRigid(B, HumanClipScaled(C, n));
        F = XformMulRigid(F, HumanClipScaled(C, np));
        BT = XformMulRigid(BT, HumanClipScaled(C, np));
        for (int i = 0; i < 2; ++i)
            previousFeet[i] = XformMul(previousFeet[i], HumanClipScaled(clip.m_DeltaPose.m_GoalArray[i].m_X, np));
        const int32_t cycles = kT - kc;
        TM = HumanClipInvMulRigid(M, T);
        // The rigid product reset the scale to 1, and the full product on the next line applies
        // the scale to the translation of the added cycles.
        TM.s = T.s;
        // One full cycle moves by inverse(S) * E, so a target some loops ahead is carried on by
        // that many cycles.
        TM = XformMul(TM, HumanClipPower(HumanClipInvMulRigid(S, E), cycles));
        if (goalTarget && goal >= 0 && goal < 4)
            GT = XformMul(GT, HumanClipScaled(clip.m_DeltaPose.m_GoalArray[goal].m_X, NT));
    }
    else
        TM = HumanClipInvMulRigid(M, T);

    // 9. The pose relative to the motion.
    pose.m_RootX = MakeXform(B.t, B.q, One4());
    // Goals arrive relative to the body and leave relative to the motion. Each is multiplied by B
    // but keeps its own scale.
    for (HumanGoal& g : pose.m_GoalArray)
        g.m_X = MakeXform(B.t + QuatRotate(B.q, g.m_X.t), QuatNormalize(QuatMul(B.q, g.m_X.q)), g.m_X.s);

    // 10. The previous feet in the previous motion's frame.
    xform newFeet[2];
    for (int i = 0; i < 2; ++i)
    {
        // F places the previous body in the previous motion's frame, so this takes the feet from
        // body space to motion space.
        newFeet[i] = XformMulRigid(F, previousFeet[i]);
        newFeet[i].s = previousFeet[i].s;
    }

    // 11. The step's delta.
    xform D;
    if (clip.m_LoopTime)
    {
        const int32_t d = kc - kp;
        xform start = S, stop = E;
        // The ends swap when exactly one of loop step and playback direction is negative, because
        // the seam is then crossed from start to stop. A step of -1 at direction 1 swaps and
        // passes a count of 1; at direction -1 it does not swap.
        if ((d < 0) != (input.direction < 0.0f))
            std::swap(start, stop);
        D = ComputeLoopedDelta(M, P, start, stop, d < 0 ? -d : d);
    }
    else if (input.normalizedTime == input.previousNormalizedTime)
        D = xform();
    else
        D = HumanClipInvMulRigid(P, M);
    // Dividing by w gives half-angle tangents, which can be cleared axis by axis. A half turn has
    // w = 0, and the small substitute avoids dividing by zero.
    const float w = D.q.w != 0.0f ? D.q.w : 1e-6f;
    float4 v = F4(D.q.x / w, D.q.y / w, D.q.z / w);
    if (!hasMotion)
    {
        // Motion taken from the body is heading only, so tilt is cleared, and baked components
        // become exactly zero instead of a rounding remainder.
        v.x = 0.0f;
        v.z = 0.0f;
        if (clip.m_LoopBlendPositionY)
            D.t.y = 0.0f;
        if (clip.m_LoopBlendPositionXZ)
        {
            D.t.x = 0.0f;
            D.t.z = 0.0f;
        }
        if (clip.m_LoopBlendOrientation)
            v.y = 0.0f;
    }
    D.q = QuatNormalize(F4(v.x, v.y, v.z, 1.0f));

    // 12. The target transform.
    xform target;
    // Zero or below matches the motion itself, 1 the body, and 2 to 5 a goal, each seen from the
    // current motion.
    if (targetIndex <= 0)
        target = MakeXform(TM.t, TM.q, One4());
    else if (targetIndex == 1)
        target = XformMulRigid(TM, BT);
    else
    {
        target = XformMulRigid(XformMulRigid(TM, BT), GT);
        target.s = GT.s;
    }

    // 13. Mirroring.
    if (mirrored)
    {
        HumanPoseMirror(pose);
        D = HumanClipMirror(D);
        // Reflection turns the left foot into the right, so the slots swap as well as the
        // transforms.
        std::swap(newFeet[0], newFeet[1]);
        for (xform& foot : newFeet)
        {
            foot = HumanClipMirror(foot);
            foot.q = QuatNormalize(QuatMul(foot.q, F4(0.0f, 1.0f, 0.0f, 0.0f)));
        }
        target = HumanClipMirror(target);
        // Feet (2 and 3) get an extra half turn about their own y axis, hands about their own z;
        // motion and body targets are only reflected.
        if (goalTarget)
            target.q = QuatNormalize(QuatMul(target.q, targetIndex <= 3 ? F4(0.0f, 1.0f, 0.0f, 0.0f) : F4(0.0f, 0.0f, 1.0f, 0.0f)));
    }

    // 14. Outputs.
    motion.m_MotionX = M;
    motion.m_TargetX = target;
    motion.m_PrevLeftFootX = newFeet[0];
    motion.m_PrevRightFootX = newFeet[1];
    const float direction = std::fabs(input.direction);
    // Undoes the speed to get seconds: going from 0.50 to 0.55 of a 2 second clip at direction 2
    // gives 0.05 * 2 / 2 = 0.05. A zero direction gives 0.
    motion.m_DeltaTime = direction != 0.0f ? (input.normalizedTime - input.previousNormalizedTime) * length / direction : 0.0f;
    MotionStateOps::SetVelocitiesFromDeltaX(motion, D);
}
