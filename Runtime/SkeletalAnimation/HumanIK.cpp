// The human IK: look-at by the spine, chest, neck, head and eyes, two-bone limbs with stretch and hints,
// end-bone orientations; and the hand-over of twist along the limbs.
#include <algorithm>
#include <cmath>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
constexpr float kIKPi = 3.14159265f;

// Per goal: the goal bone, and the limb's top, middle and end bones.
constexpr int kIKGoalBones[4][4] = {
    {kLeftFoot, kLeftUpperLeg, kLeftLowerLeg, kLeftFoot},
    {kRightFoot, kRightUpperLeg, kRightLowerLeg, kRightFoot},
    {kLeftHand, kLeftUpperArm, kLeftLowerArm, kLeftHand},
    {kRightHand, kRightUpperArm, kRightLowerArm, kRightHand},
};

// Shared view of the rig for the solver steps, holding references to the caller's local and global
// poses. The local pose carries the result, and globals are only as fresh as the last Refresh: a
// change to a bone leaves everything below it stale until the chain is refreshed.
struct IKContext
{
    const HumanRig& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    // -1 for a bone the rig lacks. The accessors below index with it unchecked, so Has must come
    // first.
    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }
    bool Has(int bone) const { return Node(bone) >= 0; }
    const xform& Global(int bone) const { return global.m_X[uint32_t(Node(bone))]; }
    float4 Position(int bone) const { return Global(bone).t; }
    const JointFrame* Frame(int32_t node) const
    {
        const int32_t frame = skeleton.m_Node[uint32_t(node)].m_AxesId;
        return frame >= 0 && uint32_t(frame) < skeleton.m_AxesArray.count ? &skeleton.m_AxesArray[uint32_t(frame)] : nullptr;
    }
    // The global rotation of the bone's muscle frame.
    float4 FrameRotation(int bone) const
    {
        const JointFrame* frame = Frame(Node(bone));
        const float4& q = Global(bone).q;
        return frame != nullptr ? QuatNormalize(QuatMul(q, frame->m_PostQ)) : q;
    }
    // Recomputes globals down the chain from fromBone to toBone; the underlying call takes the
    // lower node first.
    void Refresh(int fromBone, int toBone) { SkeletonPoseComputeGlobal(skeleton, local, global, Node(toBone), Node(fromBone)); }
    // Turns the bone's global rotation by r and takes its local rotation from that.
    void Rotate(int bone, const float4& r)
    {
        // r is applied on the left, so it is a turn in global space. The bone's position stays,
        // its local rotation is derived against its parent's global one, and its children are not
        // updated.
        xform& g = global.m_X[uint32_t(Node(bone))];
        g.q = QuatNormalize(QuatMul(r, g.q));
        SkeletonPoseComputeLocalQ(skeleton, global, local, Node(bone), Node(bone));
    }
    float4 EyeCenter() const
    {
        const xform& head = Global(kHead);
        const SkeletonPose* reference = human.m_SkeletonPose.Get();
        if (Has(kLeftEye) && Has(kRightEye) && reference != nullptr)
        {
            // The eye offsets come from the rig's stored pose, so only the head's global transform
            // has to be current. Without both eyes or that pose, the head's own position stands
            // in.
            const float4 offset = (reference->m_X[uint32_t(Node(kLeftEye))].t + reference->m_X[uint32_t(Node(kRightEye))].t) * 0.5f;
            return head.t + QuatRotate(head.q, Mul(head.s, offset));
        }
        return head.t;
    }
};

float4 IKShortest(const float4& from, const float4& to) { return QuatFromTo(from, to); }

void IKStretchLimb(IKContext& k, int top, int middle, int end, const float4& target, float s)
{
    const float4 a = k.Position(top), b = k.Position(middle), c = k.Position(end);
    const float reach = Length3(b - a) + Length3(c - b);
    // A limb without length has no ratio, and a zero stretch would divide by zero below.
    if (reach <= 0.0f || s <= 0.0f)
        return;
    const float ratio = Length3(target - a) / reach;
    if (ratio <= 1.0f - s)
        return;
    const float u = std::clamp((ratio - (1.0f - s)) / (2.0f * s), 0.0f, 1.0f);
    const float factor = 1.0f + s * u * u;
    for (int bone : {middle, end})
    {
        xform& x = k.local.m_X[uint32_t(k.Node(bone))];
        x.t = x.t * factor;
    }
}

// Law of cosines for the angle between two segments whose far ends are `span` apart: lengths 1 and
// 1 with a span of 1 give 60 degrees. The clamp turns a goal out of reach into a straight limb
// (pi) and one too close into a fully folded one (0).
float IKInnerAngle(float l1, float l2, float span)
{
    const float denominator = 2.0f * l1 * l2;
    const float c = denominator > 0.0f ? (l1 * l1 + l2 * l2 - span * span) / denominator : 1.0f;
    return std::acos(std::clamp(c, -1.0f, 1.0f));
}

// Bends the middle joint until the end bone is as far from the top as the goal is, then swings the
// top joint to point the end at the goal. Globals of the chain must be current on entry, and those
// below the top are stale on return. The weight blends each joint's local rotation with the one it
// had on entry.
void IKSolveTwoBone(IKContext& k, int top, int middle, int end, const float4& goal, float w)
{
    // Taken before anything is written, as both joints are blended against these rotations at the
    // end.
    const float4 keptTop = k.local.m_X[uint32_t(k.Node(top))].q;
    const float4 keptMiddle = k.local.m_X[uint32_t(k.Node(middle))].q;
    // The middle joint as a pure bend.
    float4 muscles = JointRotationToMuscles(k.skeleton, k.local, k.Node(middle));
    // Only the z muscle is kept, reduced to 90%, so the limb is measured and bent without twist or
    // sideways swing in the joint.
    muscles = F4(muscles.x, 0.0f, 0.9f * muscles.z, 0.0f);
    MusclesToJointRotation(k.skeleton, k.local, muscles, k.Node(middle));
    k.Refresh(middle, end);
    const float4 a = k.Position(top), b = k.Position(middle), c = k.Position(end);
    const float l1 = Length3(b - a), l2 = Length3(b - c);
    const float current = IKInnerAngle(l1, l2, Length3(a - c));
    const float wanted = IKInnerAngle(l1, l2, Length3(a - goal));
    float4 normal = Normalize3(Cross(b - c, b - a));
    // A straight limb has no plane of its own: it bends about the axis of its middle joint's bend muscle.
    if (Length3(normal) == 0.0f)
        normal = Normalize3(QuatRotate(k.FrameRotation(middle), F4(0.0f, 0.0f, 1.0f)));
    if (Length3(normal) > 0.0f)
        // Rotating the lower segment about (c - b) x (a - b) closes the inner angle: open it by the difference.
        k.Rotate(middle, QuatAxisAngle(normal, current - wanted));
    // Rotate has already written the solved local rotation here. It is blended back towards the
    // kept one, with the signs aligned first so that the blend takes the short way.
    float4& middleQ = k.local.m_X[uint32_t(k.Node(middle))].q;
    middleQ = QuatNormalize(keptMiddle + (QuatAlign(middleQ, keptMiddle) - keptMiddle) * w);
    // The end bone moved with the blended bend, and the aim below has to start from where it
    // really is.
    k.Refresh(middle, end);
    k.Rotate(top, IKShortest(k.Position(end) - a, goal - a));
    float4& topQ = k.local.m_X[uint32_t(k.Node(top))].q;
    // The top joint falls in with the goal much faster than the middle one: at w = 0.5 only 0.0625
    // of the old rotation is mixed in, and at 1 none.
    const float rest = (1.0f - w) * (1.0f - w) * (1.0f - w) * (1.0f - w);
    topQ = QuatNormalize(topQ + (QuatAlign(keptTop, topQ) - topQ) * rest);
}

// Swings the limb about the line from top to end so that the middle joint leans towards the hint.
// Both directions are reduced to their part across that line, so the turn runs about the line
// itself and the end bone stays where the solver put it.
void IKApplyHint(IKContext& k, int top, int middle, int end, const float4& hint, float w, float epsilon)
{
    const float4 a = k.Position(top), b = k.Position(middle), c = k.Position(end);
    const float span = Length3(c - a);
    if (span <= 0.0f)
        return;
    const float4 u = (c - a) * (1.0f / span);
    const float4 bp = (b - a) - u * Dot3(b - a, u);
    const float4 hp = (hint - a) - u * Dot3(hint - a, u);
    const float bl = Length3(bp);
    // A straight limb, or a hint lying on the line, has no direction to turn from or to.
    if (bl <= 0.0f || Length3(hp) <= 0.0f)
        return;
    const float limit = (Length3(b - a) + Length3(c - b)) * epsilon;
    if (bl <= limit)
        return;
    // A nearly straight limb would spin wildly for a small move of the hint, so the effect fades
    // in. With a limb length of 1 and epsilon 0.05 it is zero up to an offset of 0.05, half at
    // 0.075 and full from 0.1.
    const float f = bl > 2.0f * limit ? 1.0f : 1.0f - (2.0f * limit - bl) / limit;
    const float4 r = IKShortest(bp, hp);
    k.Rotate(top, QuatNormalize(F4(r.x * f * w, r.y * f * w, r.z * f * w, r.w)));
}

// Turns a bone so that its view of the target improves, by the weight.
void IKLookAt(IKContext& k, int bone, const float4& pivot, const float4& origin, const float4& view, const float4& axis, const float4& target, float weight)
{
    k.Rotate(bone, LookAtRotation(pivot, origin, view, axis, target, weight));
}

// The twist set-up both operations share: the rotations of a and b relative to a's parent, in the
// scratch pose.
void TwistBegin(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch, int32_t a, int32_t b)
{
    // With the parent's rotation set to identity, the global rotations computed into the scratch
    // pose come out relative to that parent.
    const int32_t parent = skeleton.m_Node[uint32_t(a)].m_ParentId;
    if (parent >= 0)
        scratch.m_X[uint32_t(parent)].q = QuatIdentity();
    SkeletonPoseComputeGlobalQ(skeleton, local, scratch, b, a);
}

// b keeps its orientation relative to a's parent whatever twist a gave up or took.
void TwistFinish(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch, int32_t a, int32_t b, const float4& kept)
{
    // a has changed since TwistBegin, so its scratch rotation is renewed before b's local one is
    // derived from it. The identity written to the parent must still be there.
    SkeletonPoseComputeGlobalQ(skeleton, local, scratch, b, a);
    scratch.m_X[uint32_t(b)].q = kept;
    SkeletonPoseComputeLocalQ(skeleton, scratch, local, b, b);
}

// Translates human bones to skeleton nodes. a and b are written even on failure and may then be
// -1, so they are usable only when this returns true.
bool TwistBones(const HumanRig& human, int32_t upperBone, int32_t lowerBone, int32_t& a, int32_t& b)
{
    a = human.m_HumanBoneIndex[upperBone];
    b = human.m_HumanBoneIndex[lowerBone];
    return a >= 0 && b >= 0 && !human.m_Skeleton.IsNull();
}

const JointFrame* TwistFrame(const Skeleton& skeleton, int32_t node)
{
    const int32_t frame = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return frame >= 0 && uint32_t(frame) < skeleton.m_AxesArray.count ? &skeleton.m_AxesArray[uint32_t(frame)] : nullptr;
}
} // namespace

float4 GoalAxisOffset(int goal)
{
    switch (goal)
    {
        case 0:
        case 1: return F4(0.5f, -0.5f, 0.5f, 0.5f);
        case 2: return F4(0.70710701f, 0.0f, 0.70710701f, 0.0f);
        default: return F4(0.0f, 0.70710701f, 0.0f, 0.70710701f);
    }
}

// The current place of the limb's middle joint, or the origin if the rig lacks it. The goal must
// be 0 to 3 and the global pose up to date.
float4 GoalHintPosition(const HumanRig& human, const SkeletonPose& globalPose, int goal)
{
    const int32_t node = human.m_HumanBoneIndex[kIKGoalBones[goal][2]];
    return node >= 0 ? globalPose.m_X[uint32_t(node)].t : Zero4();
}

// Finds the turn about the pivot that carries the point now looked at, at the target's distance
// along the view ray, towards the target. The ray runs against `axis`. Turning also moves the
// origin unless it coincides with the pivot, so one full-weight call is exact only in that case.
// The weight scales the rotation's vector part: 0 gives no turn, 1 the whole.
float4 LookAtRotation(const float4& pivot, const float4& origin, const float4& view, const float4& axis, const float4& target, float weight)
{
    const float d = Length3(target - origin);
    const float4 ahead = origin - QuatRotate(view, axis * d);
    const float4 r = IKShortest(ahead - pivot, target - pivot);
    return QuatNormalize(F4(weight * r.x, weight * r.y, weight * r.z, r.w));
}

// Runs the look-at first, from spine to eyes, then limb positions with their hints, then end-bone
// orientations, because each stage moves what the next one hangs from. The global pose must be
// current on entry, as the head is read before any refresh. The result is in localPose; globalPose
// is partly stale on return and scratchPose is overwritten. Without a skeleton nothing changes.
void SolveHumanIK(const HumanRig& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    if (human.m_Skeleton.IsNull())
        return;
    IKContext k{human, *human.m_Skeleton, localPose, globalPose};
    const float clampWeight = std::clamp(pose.m_LookAtWeight.x, 0.0f, 1.0f);
    const float bodyWeight = std::clamp(pose.m_LookAtWeight.y, 0.0f, 1.0f);
    const float headWeight = std::clamp(pose.m_LookAtWeight.z, 0.0f, 1.0f);
    const float eyesWeight = std::clamp(pose.m_LookAtWeight.w, 0.0f, 1.0f);
    float4 target = Vec3(pose.m_LookAtPosition);
    const float4 up = F4(0.0f, 1.0f, 0.0f);
    // Every look-at step turns or refreshes the chain from the spine to the head: without either bone
    // there is no node to turn (its index is -1), so the look-at is left out.
    const bool lookAt = k.Has(kHead) && k.Has(kSpine) && (bodyWeight > 0.0f || headWeight > 0.0f || eyesWeight > 0.0f);
    if (lookAt && clampWeight > 0.0f)
    {
        // The view is held inside a cone around the head's own view.
        const float4 origin = k.EyeCenter();
        // The head looks along the negative y axis of its muscle frame; the vector gets the
        // target's distance so that it can be turned into a new target.
        const float4 view = QuatRotate(k.FrameRotation(kHead), F4(0.0f, -Length3(target - origin), 0.0f));
        float4 q = IKShortest(view, target - origin);
        // q and -q are the same turn; a non-negative w lets it be compared as the cosine of half
        // the angle.
        if (q.w < 0.0f)
            q = -q;
        // Cosine of half the allowed angle: a weight of 0.5 allows 90 degrees off the head's view
        // (limit 0.707), and 1 allows none. A weight of 0 never gets here, where the limit would
        // be about zero and is divided by.
        const float limit = std::cos((1.0f - clampWeight) * 0.5f * kIKPi);
        // A cheap pull towards the cone, not an exact clamp: the blended rotation is used as it is,
        // unnormalised, so a view far outside the cone keeps part of its turn.
        if (q.w < limit)
        {
            const float r = (limit - q.w) / limit;
            q = F4(q.x * (1.0f - r), q.y * (1.0f - r), q.z * (1.0f - r), limit + (1.0f - limit) * r);
        }
        target = origin + QuatRotate(q, view);
    }
    if (lookAt && bodyWeight > 0.0f)
    {
        const bool chest = k.Has(kChest);
        // With a chest the spine takes half the weight and the chest then turns with the full
        // weight towards what is left; without one the spine does all the work.
        IKLookAt(k, kSpine, k.Position(kSpine), k.Position(kHead), k.FrameRotation(kHead), up, target, chest ? 0.5f * bodyWeight : bodyWeight);
        if (chest)
        {
            // The spine's turn moved the chest and head, and both are read again for the next
            // turn.
            k.Refresh(kSpine, kHead);
            IKLookAt(k, kChest, k.Position(kChest), k.Position(kHead), k.FrameRotation(kHead), up, target, bodyWeight);
        }
    }
    if (lookAt && headWeight > 0.0f)
    {
        // Needed whichever bones the body step turned: neck and head still have their globals from
        // before.
        k.Refresh(kSpine, kHead);
        if (k.Has(kNeck))
        {
            IKLookAt(k, kNeck, k.Position(kNeck), k.EyeCenter(), k.FrameRotation(kHead), up, target, 0.5f * headWeight);
            k.Refresh(kNeck, kHead);
        }
        // The eyes sit away from the head's pivot, so each turn shifts the view's origin and
        // leaves a small error that the next pass reduces. The weight is applied in every pass and
        // squared for it: at 0.5 a pass closes roughly a quarter of the gap, three together about
        // 58%.
        for (int pass = 0; pass < 3; ++pass)
        {
            IKLookAt(k, kHead, k.Position(kHead), k.EyeCenter(), k.FrameRotation(kHead), up, target, headWeight * headWeight);
            k.Refresh(kHead, kHead);
        }
    }
    if (lookAt && eyesWeight > 0.0f)
        for (int eye : {kLeftEye, kRightEye})
        {
            if (!k.Has(eye))
                continue;
            k.Refresh(kSpine, eye);
            // Pivot and origin coincide, so a single call suffices. The eye looks along the
            // positive x axis of its frame, hence the negative axis here.
            IKLookAt(k, eye, k.Position(eye), k.Position(eye), k.FrameRotation(eye), F4(-1.0f, 0.0f, 0.0f), target, eyesWeight);
        }
    for (int g = 0; g < 4; ++g)
    {
        const int top = kIKGoalBones[g][1], middle = kIKGoalBones[g][2], end = kIKGoalBones[g][3];
        // Refreshes start at the hips, so a rig without them skips its limbs, as does a limb with
        // a missing bone.
        if (!k.Has(top) || !k.Has(middle) || !k.Has(end) || !k.Has(kHips))
            continue;
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (goal.m_WeightT > 0.0f)
        {
            const float w = std::min(goal.m_WeightT, 1.0f);
            k.Refresh(kHips, end);
            // The weighted target only decides the stretch. The solver gets the full goal, because
            // it applies the weight itself.
            const float4 target2 = k.Position(end) + (Vec3(goal.m_X.t) - k.Position(end)) * w;
            IKStretchLimb(k, top, middle, end, target2, w * (g < 2 ? human.m_LegStretch : human.m_ArmStretch));
            k.Refresh(top, end);
            IKSolveTwoBone(k, top, middle, end, Vec3(goal.m_X.t), w);
        }
        if (goal.m_HintWeightT > 0.0f)
        {
            const float w = std::min(goal.m_HintWeightT, 1.0f);
            // The solver leaves the limb's globals behind its last turn, and the hint measures
            // positions.
            k.Refresh(top, end);
            IKApplyHint(k, top, middle, end, Vec3(goal.m_HintT), w, 0.05f);
        }
    }
    // A separate loop after all limb positions: solving a limb turns the end bone's parent, which
    // would undo an orientation set earlier.
    for (int g = 0; g < 4; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        const int bone = kIKGoalBones[g][0], middle = kIKGoalBones[g][2];
        if (goal.m_WeightR <= 0.0f || !k.Has(bone) || !k.Has(middle) || !k.Has(kHips))
            continue;
        const float w = std::min(goal.m_WeightR, 1.0f);
        k.Refresh(kHips, bone);
        const float4 current = k.FrameRotation(bone);
        // Goal orientations are given for the muscle frame, so the blend happens there, and the
        // frame's m_PostQ is taken off afterwards to get the bone's own rotation.
        const float4 wanted = QuatNormalize(current + (QuatAlign(goal.m_X.q, current) - current) * w);
        const JointFrame* frame = k.Frame(k.Node(bone));
        const float4 global = frame != nullptr ? QuatNormalize(QuatMul(wanted, QuatConj(frame->m_PostQ))) : wanted;
        const int32_t parent = k.skeleton.m_Node[uint32_t(k.Node(bone))].m_ParentId;
        const float4 parentQ = parent >= 0 ? globalPose.m_X[uint32_t(parent)].q : QuatIdentity();
        localPose.m_X[uint32_t(k.Node(bone))].q = QuatNormalize(QuatMul(QuatConj(parentQ), global));
        // Hands the end bone's twist to the lower limb in one pass, keeping the orientation just
        // set; twists under 0.05 degrees are left alone.
        TransferTwist(human, localPose, scratchPose, middle, bone, 1, 0.05f);
    }
}

// Turns q the shortest way until its frame's x axis points where it does under `reference`. What
// remains different between the two is the twist about that axis. Without a frame q is unchanged.
void AlignFrameAxis(const Skeleton& skeleton, const float4& reference, float4& q, int32_t node)
{
    const JointFrame* frame = TwistFrame(skeleton, node);
    if (frame == nullptr)
        return;
    const float4 x = F4(1.0f, 0.0f, 0.0f);
    const float4 from = QuatRotate(QuatNormalize(QuatMul(q, frame->m_PostQ)), x);
    const float4 to = QuatRotate(QuatNormalize(QuatMul(reference, frame->m_PostQ)), x);
    q = QuatNormalize(QuatMul(QuatFromTo(from, to), q));
}

// Keeps `factor` of the upper bone's twist and lets the lower bone take up the rest: a twist
// muscle of 0.6 at factor 0.5 becomes 0.3, while the lower bone's orientation relative to the
// upper bone's parent stays the same.
void ScaleTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t upperBone, int32_t lowerBone, float factor)
{
    int32_t a, b;
    if (!TwistBones(human, upperBone, lowerBone, a, b))
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    TwistBegin(skeleton, localPose, scratchPose, a, b);
    const float4 kept = scratchPose.m_X[uint32_t(b)].q;
    const float4 original = localPose.m_X[uint32_t(a)].q;
    float4 muscles = JointRotationToMuscles(skeleton, localPose, a);
    muscles.x *= factor;
    MusclesToJointRotation(skeleton, localPose, muscles, a);
    // Going through muscles may shift the direction of the bone, so its x axis is put back and
    // only the twist has changed.
    AlignFrameAxis(skeleton, original, localPose.m_X[uint32_t(a)].q, a);
    TwistFinish(skeleton, localPose, scratchPose, a, b, kept);
}

// Works the other way round from ScaleTwist: the twist found in the lower bone's joint moves into
// the upper bone, and the lower bone keeps its orientation. Stops early once the twist is under
// the given degrees or, from the third pass on, when it has grown since the last one.
void TransferTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int32_t upperBone, int32_t lowerBone, int count,
                   float epsilonDegrees)
{
    int32_t a, b;
    if (!TwistBones(human, upperBone, lowerBone, a, b))
        return;
    const Skeleton& skeleton = *human.m_Skeleton;
    const JointFrame* frameA = TwistFrame(skeleton, a);
    const JointFrame* frameB = TwistFrame(skeleton, b);
    const float4 postA = frameA != nullptr ? frameA->m_PostQ : QuatIdentity();
    const float4 preB = frameB != nullptr ? frameB->m_PreQ : QuatIdentity();
    const float4 postB = frameB != nullptr ? frameB->m_PostQ : QuatIdentity();
    float previous = 0.0f;
    for (int pass = 0; pass < count; ++pass)
    {
        TwistBegin(skeleton, localPose, scratchPose, a, b);
        const float4 kept = scratchPose.m_X[uint32_t(b)].q;
        // The lower joint's rotation between its two frame rotations, in which x is the twist
        // axis.
        const float4 m = QuatMul(QuatMul(QuatConj(preB), localPose.m_X[uint32_t(b)].q), postB);
        const float w = m.w != 0.0f ? m.w : 1e-6f;
        const float theta = 2.0f * std::atan(m.x / w);
        const float degrees = std::fabs(theta) * 57.29578f;
        if (degrees < epsilonDegrees || (pass >= 2 && degrees > previous))
            return;
        previous = degrees;
        const float4 axisB = QuatRotate(preB, F4(1.0f, 0.0f, 0.0f));
        const float4 axisA = QuatRotate(postA, F4(1.0f, 0.0f, 0.0f));
        // Only the part of the twist along the upper bone's own axis can be taken over. Parallel
        // axes pass all of it; with a dot product of 0.5 a 90 degree twist gives 2 * atan(0.5),
        // about 53 degrees.
        const float phi = 2.0f * std::atan(std::tan(0.5f * theta) * Dot3(axisA, axisB));
        float4& qa = localPose.m_X[uint32_t(a)].q;
        // Multiplied on the right because axisA is given in the upper bone's own space.
        qa = QuatNormalize(QuatMul(qa, QuatAxisAngle(axisA, phi)));
        TwistFinish(skeleton, localPose, scratchPose, a, b, kept);
    }
}

void DistributeLimbTwist(const HumanRig& human, SkeletonPose& localPose, SkeletonPose& scratchPose)
{
    struct Pair
    {
        int upper, lower;
        float factor;
    };
    // In each limb the lower segment comes before the upper one. What the upper arm gives up
    // therefore stays in the forearm; the other way round, the forearm's scaling would pass part
    // of it on to the hand.
    const Pair pairs[8] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const Pair& pair : pairs)
        ScaleTwist(human, localPose, scratchPose, pair.upper, pair.lower, pair.factor);
}
