// Retargeting of a HumanPose onto a rig's human skeleton, and the body measures it places the hips by.
#include <cmath>

#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// The muscle values of every body bone as (x, y, z) indices into the 52 values, -1 for no muscle.
constexpr int kRetargetMuscles[kHumanBoneCount][3] = {
    {-1, -1, -1}, {20, 19, 18}, {28, 27, 26}, {22, -1, 21}, {30, -1, 29}, {-1, 24, 23}, {-1, 32, 31}, {2, 1, 0},
    {5, 4, 3}, {8, 7, 6}, {11, 10, 9}, {-1, 35, 34}, {-1, 44, 43}, {38, 37, 36}, {47, 46, 45}, {40, -1, 39},
    {49, -1, 48}, {-1, 42, 41}, {-1, 51, 50}, {-1, -1, 25}, {-1, -1, 33}, {-1, 13, 12}, {-1, 15, 14}, {-1, 17, 16},
};

bool RetargetHas(const HumanRig& human, int bone) { return human.m_HumanBoneIndex[bone] >= 0; }

// A bone the rig lacks, or a node beyond the pose's count, yields the origin instead of an error.
// Callers that average positions must check for optional bones first, or the origin pulls the
// result towards it.
float4 RetargetPosition(const HumanRig& human, const SkeletonPose& globalPose, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    return node >= 0 && uint32_t(node) < globalPose.m_X.count ? globalPose.m_X[uint32_t(node)].t : Zero4();
}

float4 RetargetMid(const HumanRig& human, const SkeletonPose& global, int a, int b)
{
    return (RetargetPosition(human, global, a) + RetargetPosition(human, global, b)) * 0.5f;
}

// The rotation whose matrix has the columns x, y, z, normalised.
float4 RetargetMatrixToQuat(const float4& x, const float4& y, const float4& z)
{
    const float m00 = x.x, m10 = x.y, m20 = x.z;
    const float m01 = y.x, m11 = y.y, m21 = y.z;
    const float m02 = z.x, m12 = z.y, m22 = z.z;
    // The branches pick the largest quaternion component to divide by, which keeps the square root
    // and divisor away from zero. Identity has trace 3, so s = 0.25 and w = 1; a half turn about x
    // has trace -1 and takes the next branch, where s = 4 and x = 1.
    const float trace = m00 + m11 + m22;
    float4 q;
    if (trace > 0.0f)
    {
        const float s = 0.5f / std::sqrt(trace + 1.0f);
        q = F4((m21 - m12) * s, (m02 - m20) * s, (m10 - m01) * s, 0.25f / s);
    }
    else if (m00 > m11 && m00 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m00 - m11 - m22);
        q = F4(0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s);
    }
    else if (m11 > m22)
    {
        const float s = 2.0f * std::sqrt(1.0f + m11 - m00 - m22);
        q = F4((m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s);
    }
    else
    {
        const float s = 2.0f * std::sqrt(1.0f + m22 - m00 - m11);
        q = F4((m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s);
    }
    return QuatNormalize(q);
}
} // namespace

// Approximates where a bone's mass sits, usually halfway to the next joint. Bones without a case,
// such as those at the end of a limb, use their own joint position.
float4 HumanBoneCenter(const HumanRig& human, const SkeletonPose& g, int32_t bone)
{
    auto p = [&](int b) { return RetargetPosition(human, g, b); };
    switch (bone)
    {
        case kHips: return (p(kLeftUpperLeg) + p(kRightUpperLeg) + p(kSpine)) * 0.33333334f;
        case kLeftUpperLeg: return RetargetMid(human, g, kLeftUpperLeg, kLeftLowerLeg);
        case kRightUpperLeg: return RetargetMid(human, g, kRightUpperLeg, kRightLowerLeg);
        case kLeftLowerLeg: return RetargetMid(human, g, kLeftLowerLeg, kLeftFoot);
        case kRightLowerLeg: return RetargetMid(human, g, kRightLowerLeg, kRightFoot);
        // Without a chest the centre is drawn from the upper arms instead; the weights 0.1 + 2 *
        // 0.45 still add up to 1.
        case kSpine:
            return RetargetHas(human, kChest) ? RetargetMid(human, g, kSpine, kChest)
                                              : p(kSpine) * 0.1f + (p(kLeftUpperArm) + p(kRightUpperArm)) * 0.45f;
        case kChest:
            // The four-point average is used only if neck and both shoulders exist, since a
            // missing one would enter as the origin.
            if (RetargetHas(human, kNeck) && RetargetHas(human, kLeftShoulder) && RetargetHas(human, kRightShoulder))
                return (p(kChest) + p(kNeck) + p(kLeftShoulder) + p(kRightShoulder)) * 0.25f;
            return (p(kChest) + p(kLeftUpperArm) + p(kRightUpperArm)) * 0.33333334f;
        case kNeck: return RetargetMid(human, g, kNeck, kHead);
        case kLeftShoulder: return RetargetMid(human, g, kLeftShoulder, kLeftUpperArm);
        case kRightShoulder: return RetargetMid(human, g, kRightShoulder, kRightUpperArm);
        case kLeftUpperArm: return RetargetMid(human, g, kLeftUpperArm, kLeftLowerArm);
        case kRightUpperArm: return RetargetMid(human, g, kRightUpperArm, kRightLowerArm);
        // The left forearm's centre lies between the upper arm and the hand.
        case kLeftLowerArm: return RetargetMid(human, g, kLeftUpperArm, kLeftHand);
        case kRightLowerArm: return RetargetMid(human, g, kRightLowerArm, kRightHand);
        default: return p(bone);
    }
}

float4 HumanBodyOrientation(const HumanRig& human, const SkeletonPose& g)
{
    auto p = [&](int b) { return RetargetPosition(human, g, b); };
    // Up runs from the middle of the upper legs to the middle of the upper arms; right adds the
    // hip and shoulder lines, so a twist between them is averaged.
    const float4 up = Normalize3((p(kLeftUpperArm) + p(kRightUpperArm)) * 0.5f - (p(kLeftUpperLeg) + p(kRightUpperLeg)) * 0.5f);
    const float4 right = Normalize3((p(kRightUpperLeg) - p(kLeftUpperLeg)) + (p(kRightUpperArm) - p(kLeftUpperArm)));
    const float4 forward = Cross(right, up);
    // right need not be perpendicular to up, so the x axis is rebuilt from up and forward.
    const float4 x = Cross(up, forward);
    const float4 q = RetargetMatrixToQuat(x, up, forward);
    // Taking off the rig's own root rotation makes the result relative to it: a body oriented
    // exactly like m_RootX gives the identity.
    return QuatNormalize(QuatMul(q, QuatConj(human.m_RootX.q)));
}

xform HumanBodyTransform(const HumanRig& human, const SkeletonPose& globalPose)
{
    float4 sum = Zero4();
    float mass = 0.0f;
    for (int bone = 0; bone < kHumanBoneCount; ++bone)
    {
        // Missing bones add neither position nor mass. The masses need not sum to 1: mass 3 at
        // height 1 and mass 1 at height 2 give 5 / 4 = 1.25.
        if (!RetargetHas(human, bone))
            continue;
        sum = sum + HumanBoneCenter(human, globalPose, bone) * human.m_HumanBoneMass[bone];
        mass += human.m_HumanBoneMass[bone];
    }
    const float4 t = mass > 0.0f ? sum * (1.0f / mass) : Zero4();
    return MakeXform(Vec3(t), HumanBodyOrientation(human, globalPose), One4());
}

// Changes the pose in place, so it must run before the muscles are turned into rotations. As the
// moved values are cleared, a second call on the same pose changes nothing.
void FixMissingBoneMuscles(const HumanRig& human, HumanPose& pose)
{
    float* v = pose.m_DoFArray;
    if (!RetargetHas(human, kNeck))
        for (int k = 0; k < 3; ++k)
        {
            // A neck value of 0.2 and a head value of 0.3 become 0 and 0.5, so the head bends for
            // both. The chest's values pass to the spine the same way.
            v[9 + k] += v[6 + k];
            v[6 + k] = 0.0f;
        }
    if (!RetargetHas(human, kChest))
        for (int k = 0; k < 3; ++k)
        {
            v[0 + k] += v[3 + k];
            v[3 + k] = 0.0f;
        }
    if (!RetargetHas(human, kLeftShoulder))
    {
        // Only a fraction of the shoulder's values reaches the upper arm, z to z and y to y: 1.0
        // in v[34] adds 0.15 to v[36].
        v[36] += 0.15f * v[34];
        v[37] += 0.28125f * v[35];
        v[34] = v[35] = 0.0f;
    }
    if (!RetargetHas(human, kRightShoulder))
    {
        v[45] += 0.15f * v[43];
        v[46] += 0.28125f * v[44];
        v[43] = v[44] = 0.0f;
    }
}

void HandMusclesToFingerRotations(const HumanHand& hand, const Skeleton& skeleton, const HandPose& handPose, SkeletonPose& localPose)
{
    for (int f = 0; f < 5; ++f)
        for (int j = 0; j < 3; ++j)
        {
            const int32_t node = hand.m_HandBoneIndex[3 * f + j];
            if (node < 0 || uint32_t(node) >= localPose.m_X.count)
                continue;
            // Each finger has four values: z and y of its first joint, then z of the second and
            // third. For f = 2, j = 1 the node is entry 7 and z is value 10.
            const float y = j == 0 ? handPose.m_DoFArray[4 * f + 1] : 0.0f;
            const float z = handPose.m_DoFArray[4 * f + (j == 0 ? 0 : j + 1)];
            MusclesToJointRotation(skeleton, localPose, F4(0.0f, y, z, 0.0f), node);
        }
}

void MusclesToSkeletonRotations(const HumanRig& human, const HumanPose& pose, SkeletonPose& localPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    // Bone 0 has no muscles in the table and is skipped, so its local rotation is not overwritten
    // here.
    for (int bone = 1; bone < kHumanBoneCount; ++bone)
    {
        const int32_t node = human.m_HumanBoneIndex[bone];
        if (node < 0 || uint32_t(node) >= localPose.m_X.count)
            continue;
        float m[3];
        // An axis without a muscle is written as 0, not left at what the local pose held.
        for (int k = 0; k < 3; ++k)
            m[k] = kRetargetMuscles[bone][k] >= 0 ? pose.m_DoFArray[kRetargetMuscles[bone][k]] : 0.0f;
        MusclesToJointRotation(skeleton, localPose, F4(m[0], m[1], m[2], 0.0f), node);
    }
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandMusclesToFingerRotations(*human.m_LeftHand, skeleton, pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandMusclesToFingerRotations(*human.m_RightHand, skeleton, pose.m_RightHandPose, localPose);
}

// out is overwritten before previous is read, so the two must be different objects. On return
// globalPose still describes the skeleton before hips and root were placed; it must be recomputed
// before it is used with localPose.
void RetargetHumanPose(const HumanRig& human, const HumanPose& base, const HumanPose* previous, const xform& avatarX, HumanPose& out,
                       SkeletonPose& localPose, SkeletonPose& globalPose)
{
    const Skeleton& skeleton = *human.m_Skeleton;
    const float scale = human.m_Scale;
    HumanPoseCopy(out, base, false);
    // The rig's scale is applied before the avatar transform, so that it sizes the pose's motion
    // but not the avatar's own position.
    out.m_RootX.t = out.m_RootX.t * scale;
    out.m_RootX = XformMul(avatarX, out.m_RootX);
    const HumanPose& goals = previous != nullptr ? *previous : base;
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform x = goals.m_GoalArray[g].m_X;
        x.t = x.t * scale;
        x = XformMul(avatarX, x);
        if (g < 2)
        {
            // The foot goals go down to the sole.
            const float height = HumanFootBottomHeight(human, g == 0);
            // The offset runs along the goal's own negative x axis, after the avatar transform,
            // and so follows the foot's orientation and scale.
            x.t = x.t + QuatRotate(x.q, F4(-height * x.s.x, 0.0f, 0.0f));
        }
        out.m_GoalArray[g].m_X = x;
    }
    // Starting from the rig's reference pose supplies the positions and scales that muscles don't
    // set. Without one, localPose keeps what the caller put there.
    if (const SkeletonPose* reference = human.m_SkeletonPose.Get())
        CopySkeletonPose(*reference, localPose);
    FixMissingBoneMuscles(human, out);
    MusclesToSkeletonRotations(human, out, localPose);
    SkeletonPoseLocalToGlobal(skeleton, localPose, globalPose);
    // The body can only be measured once the muscles are applied and the global pose is built, as
    // its centre of mass depends on where the limbs are.
    const xform body = HumanBodyTransform(human, globalPose);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    if (hips >= 0 && uint32_t(hips) < localPose.m_X.count)
    {
        const xform& hipsGlobal = globalPose.m_X[uint32_t(hips)];
        // Stores the hips relative to the body frame, so the root written to node 0 carries the
        // body, not the hips. With an unrotated body centred at height 1 and hips at 0.95, the
        // hips get a height of -0.05.
        xform placed = XformInvMul(body, hipsGlobal);
        placed.s = hipsGlobal.s;
        localPose.m_X[uint32_t(hips)] = placed;
    }
    if (previous != nullptr)
    {
        // The hips are already placed from base's muscles, so only the values are replaced now.
        // They arrive unadjusted from previous, hence the second pass over missing bones before
        // the rotations are rewritten.
        HumanPoseCopy(out, *previous, true);
        FixMissingBoneMuscles(human, out);
        MusclesToSkeletonRotations(human, out, localPose);
    }
    // Written last, because the body measurement above needs node 0 as the reference pose left it.
    if (localPose.m_X.count > 0)
        localPose.m_X[0] = out.m_RootX;
}
