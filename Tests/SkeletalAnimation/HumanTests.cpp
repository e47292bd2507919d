// The human solvers checked by numbers: muscle space, pose arithmetic, skeleton poses, retargeting, the
// IK and the twist hand-over.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanNames.h"
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"
#include "Tests/Support/HumanoidRigBuilder.h"

namespace
{
using namespace skarvel::math;

// Runs the human pose functions on small inputs whose results can be worked out by hand, from
// single joints up to a whole built humanoid. The humanoid tests share one pattern: copy the rig's
// reference pose into the local pose, derive the global pose from it, run a solver that changes
// the local pose, then derive the global pose again before reading positions. Vectors are compared
// by ExpectNear4, which looks at x, y and z and leaves w to separate checks, and rotations by
// ExpectSameRotation, which accepts either sign of a quaternion.
void ExpectNear4(const float4& a, const float4& b, float tolerance, const char* what)
{
    EXPECT_NEAR(a.x, b.x, tolerance) << what;
    EXPECT_NEAR(a.y, b.y, tolerance) << what;
    EXPECT_NEAR(a.z, b.z, tolerance) << what;
}

// The same rotation, whatever the sign.
void ExpectSameRotation(const float4& a, const float4& b, float tolerance, const char* what)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations,
    // so the tolerance is not an angle. A tolerance of 1e-5 lets the half angle reach about 0.0045
    // rad, which is a difference of about half a degree.
    EXPECT_NEAR(std::fabs(Dot4(a, b)), 1.0f, tolerance) << what;
}

// One node with the given frame, for the muscle conversions.
struct OneJoint
{
    SkeletonNode nodes[1];
    JointFrame frame;
    xform values[1];
    Skeleton skeleton;
    SkeletonPose pose;

    explicit OneJoint(bool withFrame)
    {
        // The frame is put in the array in both cases; it is the node's index that decides whether
        // the conversions use it, and -1 means the joint has none.
        nodes[0].m_AxesId = withFrame ? 0 : -1;
        skeleton.m_Node.data.Set(nodes);
        skeleton.m_Node.count = 1;
        skeleton.m_AxesArray.data.Set(&frame);
        skeleton.m_AxesArray.count = 1;
        pose.m_X.data.Set(values);
        pose.m_X.count = 1;
    }
};

TEST(MuscleSpaceTest, RotationsBecomeMuscleValuesThroughTheFrameAndBack)
{
    OneJoint frameless(false);
    // A turn of 0.3 rad about x, written out with its half angle of 0.15. Without a frame the
    // muscle values are the quaternion's x, y and z divided by w, here sin(0.15) / cos(0.15) =
    // tan(0.15).
    frameless.values[0].q = F4(std::sin(0.15f), 0.0f, 0.0f, std::cos(0.15f));
    ExpectNear4(JointRotationToMuscles(frameless.skeleton, frameless.pose, 0), F4(std::tan(0.15f), 0.0f, 0.0f), 1e-6f, "frameless tangents");
    // The way back takes 0.3 as a tangent as well, not as an angle: the result is (0.3, 0, 0, 1)
    // normalised, a turn of 2 * atan(0.3), about 0.583 rad.
    MusclesToJointRotation(frameless.skeleton, frameless.pose, F4(0.3f, 0.0f, 0.0f), 0);
    ExpectSameRotation(frameless.values[0].q, QuatNormalize(F4(0.3f, 0.0f, 0.0f, 1.0f)), 1e-6f, "frameless back");

    OneJoint joint(true);
    joint.values[0].q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.3f);
    ExpectNear4(JointRotationToMuscles(joint.skeleton, joint.pose, 0), F4(0.3f, 0.0f, 0.0f), 1e-5f, "0.3 rad about x is 0.3 of a one-radian limit");
    // Kept because the next call writes its result into the same joint.
    const float4 turned = joint.values[0].q;
    MusclesToJointRotation(joint.skeleton, joint.pose, F4(0.3f, 0.0f, 0.0f), 0);
    ExpectSameRotation(joint.values[0].q, turned, 1e-5f, "and back");

    joint.frame.m_Sgn = F4(1.0f, -1.0f, 1.0f);
    joint.values[0].q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 0.2f);
    EXPECT_NEAR(JointRotationToMuscles(joint.skeleton, joint.pose, 0).y, -0.2f, 1e-5f) << "a negative sign flips the value";
    // With a lower limit of zero a turn of -0.4 has no range to be divided by, so the value has to
    // come out as zero and not as an infinity.
    joint.frame.m_Min = F4(0.0f, 0.0f, 0.0f);
    joint.values[0].q = QuatAxisAngle(F4(0.0f, 0.0f, 1.0f), -0.4f);
    EXPECT_EQ(JointRotationToMuscles(joint.skeleton, joint.pose, 0).z, 0.0f) << "no range below zero";

    OneJoint euler(true);
    // Type 3 splits the rotation into angles about the axes. At a quarter turn about y the x and z
    // turns share one axis, so their split is not determined and the test fixes z at zero. The y
    // value is 1.5708 / 2, about 0.785.
    euler.frame.m_Type = 3;
    euler.frame.m_Min = F4(-2.0f, -2.0f, -2.0f);
    euler.frame.m_Max = F4(2.0f, 2.0f, 2.0f);
    euler.values[0].q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 1.5707964f);
    const float4 pole = JointRotationToMuscles(euler.skeleton, euler.pose, 0);
    EXPECT_NEAR(pole.y, 1.5707964f / 2.0f, 1e-5f) << "a quarter turn about y at the pole, through the range of 2";
    EXPECT_EQ(pole.z, 0.0f);
}

TEST(HumanPoseArithmeticTest, MaskedCopiesBlendsAndMirrors)
{
    HumanPose source;
    HumanPoseInit(source);
    source.m_RootX.t = F4(1.0f, 2.0f, 3.0f);
    source.m_RootX.q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 1.0f);
    source.m_DoFArray[1] = 0.5f;
    source.m_DoFArray[20] = 0.25f;
    source.m_GoalArray[0].m_X.t = F4(-0.1f, 0.0f, 0.2f);
    source.m_LeftHandPose.m_DoFArray[3] = 0.7f;

    // The copy starts out equal to the source, so a part that the call merely skipped would keep
    // its old value and fail the checks below.
    HumanPose copy = source;
    HumanPoseCopyMasked(copy, source, HumanPoseMask());
    EXPECT_EQ(copy.m_RootX.t.x, 0.0f) << "an empty mask resets the copied parts";
    EXPECT_EQ(copy.m_DoFArray[1], 0.0f);
    EXPECT_EQ(copy.m_RootX.q.w, 1.0f);

    const HumanPose* poses[1] = {&source};
    // The weights add up to 0.5 and are not scaled up to 1. The missing half counts as the neutral
    // pose: a height of 2 becomes 1 and a turn of 1 rad becomes 0.5 rad.
    const float half[1] = {0.5f};
    HumanPose blended;
    HumanPoseBlend(blended, poses, half, 1);
    EXPECT_FLOAT_EQ(blended.m_RootX.t.y, 1.0f) << "positions at half length";
    ExpectSameRotation(blended.m_RootX.q, QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 0.5f), 1e-5f, "rotations halfway to the identity");

    HumanPose mirrored = source;
    // Mirroring mixes two rules. Values in the body's middle change sign, as value 1 does, while
    // paired limbs trade values unchanged, so 0.25 moves from index 20 to index 28 and the left
    // hand's 0.7 to the right hand.
    HumanPoseMirror(mirrored);
    EXPECT_EQ(mirrored.m_RootX.t.x, -1.0f);
    EXPECT_EQ(mirrored.m_DoFArray[1], -0.5f) << "spine left-right flips";
    EXPECT_EQ(mirrored.m_DoFArray[28], 0.25f) << "the left leg's value goes to the right leg";
    EXPECT_EQ(mirrored.m_RightHandPose.m_DoFArray[3], 0.7f);
    HumanPoseMirror(mirrored);
    EXPECT_FLOAT_EQ(mirrored.m_DoFArray[20], 0.25f);
    ExpectNear4(mirrored.m_GoalArray[0].m_X.t, source.m_GoalArray[0].m_X.t, 1e-6f, "mirrored twice, the goal is back");
    ExpectSameRotation(mirrored.m_GoalArray[0].m_X.q, source.m_GoalArray[0].m_X.q, 1e-6f, "and its rotation");

    HumanPose scaled;
    // At factor 0 the rotation must end as the identity with w = 1. Multiplying all four
    // components by zero would leave no rotation at all.
    HumanPoseScale(scaled, source, 0.0f);
    EXPECT_EQ(scaled.m_RootX.q.w, 1.0f);
    EXPECT_EQ(scaled.m_DoFArray[1], 0.0f);
}

TEST(HumanPoseArithmeticTest, OpposedRotationsBlendDifferencesReturnAndMaskedLayersTouchOnlyTheirParts)
{
    HumanPose pose;
    HumanPoseInit(pose);
    pose.m_RootX.t = F4(1.0f, 2.0f, 3.0f);
    pose.m_RootX.q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 1.0f);
    pose.m_GoalArray[2].m_X.q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.5f);
    pose.m_DoFArray[4] = 0.5f;

    // The same rotation written as q and -q: the second is aligned to the first and they do not cancel.
    HumanPose opposite = pose;
    opposite.m_RootX.q = -pose.m_RootX.q;
    const HumanPose* poses[2] = {&pose, &opposite};
    // These weights add up to 1, so the blend must give the whole rotation back with nothing taken
    // by the identity.
    const float halves[2] = {0.5f, 0.5f};
    HumanPose blended;
    HumanPoseBlend(blended, poses, halves, 2);
    ExpectSameRotation(blended.m_RootX.q, pose.m_RootX.q, 1e-5f, "q and -q blend to q");

    // A difference from a reference added back onto it gives the pose again.
    HumanPose reference;
    HumanPoseInit(reference);
    reference.m_RootX.t = F4(-1.0f, 0.5f, 0.0f);
    reference.m_RootX.q = QuatAxisAngle(F4(0.0f, 0.0f, 1.0f), 0.7f);
    reference.m_DoFArray[4] = 0.125f;
    HumanPose difference, restored;
    // The two calls must use the same reference, and it goes in as the base of the sum. The two
    // poses turn about different axes, so swapping the operands of a rotation product would show.
    // Value 4 goes 0.5 - 0.125 = 0.375 and back to 0.5.
    HumanPoseSub(difference, pose, reference);
    HumanPoseAdd(restored, reference, difference);
    ExpectNear4(restored.m_RootX.t, pose.m_RootX.t, 1e-5f, "the position comes back");
    ExpectSameRotation(restored.m_RootX.q, pose.m_RootX.q, 1e-5f, "and the rotation");
    EXPECT_FLOAT_EQ(restored.m_DoFArray[4], 0.5f);

    // An empty mask at full weight leaves the pose as it was; a mask of the root alone moves only the root.
    HumanPose target = pose;
    // Unlike HumanPoseCopyMasked, which resets what the mask leaves out, this call keeps those
    // parts of the target.
    HumanPoseLerpMasked(target, reference, HumanPoseMask(), 1.0f);
    EXPECT_EQ(target.m_RootX.t.x, 1.0f);
    EXPECT_EQ(target.m_DoFArray[4], 0.5f);
    HumanPoseMask rootOnly;
    // Index 0 of the mask selects the root.
    rootOnly.Set(0, true);
    HumanPoseLerpMasked(target, reference, rootOnly, 1.0f);
    EXPECT_EQ(target.m_RootX.t.x, -1.0f);
    EXPECT_EQ(target.m_DoFArray[4], 0.5f);

    // An additive layer of the root and a value: the position offset turns with the pose's rotation.
    HumanPose layered = reference;
    HumanPose additive;
    HumanPoseInit(additive);
    additive.m_RootX.t = F4(1.0f, 0.0f, 0.0f);
    additive.m_DoFArray[4] = 0.25f;
    HumanPoseMask rootAndValue = rootOnly;
    // The muscle values follow the root in the mask, so value 4 is selected by index 5.
    rootAndValue.Set(1 + 4, true);
    // At weight 0.5 the offset (1, 0, 0) shrinks to (0.5, 0, 0), and the reference's 0.7 rad about
    // z turns it to about (0.382, 0.322, 0). The root therefore moves from (-1, 0.5, 0) to about
    // (-0.618, 0.822, 0).
    HumanPoseAddMasked(layered, additive, rootAndValue, 0.5f);
    ExpectNear4(layered.m_RootX.t, reference.m_RootX.t + QuatRotate(reference.m_RootX.q, F4(0.5f, 0.0f, 0.0f)), 1e-5f,
                "half the offset, turned by the pose");
    EXPECT_FLOAT_EQ(layered.m_DoFArray[4], 0.125f + 0.125f);
    ExpectSameRotation(layered.m_GoalArray[2].m_X.q, reference.m_GoalArray[2].m_X.q, 1e-6f, "an unselected goal stays");
}

TEST(SkeletonPoseTest, LocalToGlobalAndBackReproducesThePoseAndMapsInvert)
{
    skarvel::memory::ChainedAllocator allocator;
    AvatarConstant* avatar = skeletaltest::BuildHumanoidAvatar(allocator);
    const Skeleton& skeleton = *avatar->m_AvatarSkeleton;
    SkeletonPose* local = CreateSkeletonPose(skeleton, allocator);
    SkeletonPose* global = CreateSkeletonPose(skeleton, allocator);
    CopySkeletonPose(*avatar->m_DefaultPose, *local);
    local->m_X[3].q = QuatAxisAngle(Normalize3(F4(1.0f, 2.0f, 3.0f)), 0.7f);
    // An uneven scale together with a rotation makes the conversions carry scale as well as turns
    // and offsets.
    local->m_X[3].s = F4(1.0f, 2.0f, 0.5f, 1.0f);
    std::vector<xform> kept(local->m_X.begin(), local->m_X.end());
    SkeletonPoseLocalToGlobal(skeleton, *local, *global);
    // The locals are written over the globals they are computed from. A node needs its parent's
    // global transform, so the chain has to be converted from its end, node 17, back towards node
    // 0.
    SkeletonPoseComputeLocal(skeleton, *global, *global, 17, 0);
    for (int node : {15, 16, 17})
        ExpectNear4(global->m_X[uint32_t(node)].t, kept[size_t(node)].t, 1e-5f, "a chain back to local");
    EXPECT_EQ(FindSkeletonNodeByID(skeleton, skeleton.m_ID[5]), 5);
    std::vector<int32_t> map(skeleton.m_Node.count), reverse(skeleton.m_Node.count);
    // Mapping a skeleton onto itself sends every node to its own index, so the inverted map must
    // do the same, and entry 7 reads 7.
    BuildSkeletonNodeMap(map.data(), skeleton, skeleton);
    InvertSkeletonNodeMap(reverse.data(), map.data(), uint32_t(map.size()), uint32_t(reverse.size()));
    EXPECT_EQ(reverse[7], 7);
}

class HumanoidTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The avatar and the three poses come from the fixture's allocator, which is why there is
        // no TearDown that destroys them one by one.
        avatar = skeletaltest::BuildHumanoidAvatar(allocator);
        human = avatar->m_Human.Get();
        local = CreateSkeletonPose(*human->m_Skeleton, allocator);
        global = CreateSkeletonPose(*human->m_Skeleton, allocator);
        scratch = CreateSkeletonPose(*human->m_Skeleton, allocator);
        HumanPoseInit(pose);
    }
    // Reads the global pose as it stands. After a change to the local pose it is out of date until
    // SkeletonPoseLocalToGlobal runs again.
    float4 GlobalOf(int bone) const { return global->m_X[uint32_t(human->m_HumanBoneIndex[bone])].t; }

    skarvel::memory::ChainedAllocator allocator;
    AvatarConstant* avatar = nullptr;
    const HumanRig* human = nullptr;
    SkeletonPose* local = nullptr;
    SkeletonPose* global = nullptr;
    // Working space handed to the IK and twist functions; the tests never read a result from it.
    SkeletonPose* scratch = nullptr;
    HumanPose pose;
};

TEST_F(HumanoidTest, RetargetingPlacesTheBodyAtThePosesRootAndTheFeetOnTheirSoles)
{
    pose.m_RootX.t = F4(0.3f, 0.9f, -0.2f);
    pose.m_RootX.q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), 0.5f);
    pose.m_DoFArray[39] = 0.4f; // the left forearm bends
    pose.m_GoalArray[0].m_X.t = F4(-0.1f, 0.05f, 0.0f);
    xform avatarX;
    avatarX.t = F4(2.0f, 0.0f, 0.0f);
    HumanPose out;
    HumanPoseInit(out);
    // The avatar stands at x = 2, so the root's 0.3 becomes 2.3. The foot goal goes from -0.1 to
    // 1.9 and then 0.05 further along its own -x to the sole, which gives 1.85.
    RetargetHumanPose(*human, pose, nullptr, avatarX, out, *local, *global);
    ExpectNear4(out.m_RootX.t, F4(2.3f, 0.9f, -0.2f), 1e-5f, "the root in avatar space");
    EXPECT_NEAR(out.m_GoalArray[0].m_X.t.x, 2.0f - 0.1f - 0.05f, 1e-5f) << "the foot goal moved to the sole along its -x";
    // The body's transform is measured on a global pose rebuilt from the local one, so the check
    // covers the local pose that retargeting produced.
    SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
    const xform body = HumanBodyTransform(*human, *global);
    ExpectNear4(body.t, out.m_RootX.t, 1e-4f, "the body's centre of mass lands on the root");
    ExpectSameRotation(body.q, out.m_RootX.q, 1e-4f, "and its orientation on the root's");
    // A value of 0.4 over a limit of one radian is a turn of 0.4 rad, and a quaternion stores the
    // sine of half of it, about 0.199.
    EXPECT_NEAR(local->m_X[13].q.z, std::sin(0.2f), 1e-5f) << "0.4 of a one-radian forearm stretch about z";
}

TEST_F(HumanoidTest, AMissingNeckGivesItsValuesToTheHeadAndMissingShouldersToTheArms)
{
    // The rig is edited in place through the fixture's const pointer. Each test builds its own
    // avatar in SetUp, so the change does not reach the others. A bone index of -1 marks a bone
    // the rig does not have.
    HumanRig& rig = *const_cast<HumanRig*>(human);
    rig.m_HumanBoneIndex[kNeck] = -1;
    rig.m_HumanBoneIndex[kLeftShoulder] = -1;
    pose.m_DoFArray[6] = 0.3f;
    pose.m_DoFArray[9] = 0.1f;
    pose.m_DoFArray[34] = 1.0f;
    pose.m_DoFArray[35] = 1.0f;
    FixMissingBoneMuscles(rig, pose);
    // The neck's 0.3 is added to the head's own 0.1, and the neck's value is then cleared so it
    // does not count twice. The shoulder values of 1 reach the arm as 0.15 and 0.28125, so they
    // are scaled on the way.
    EXPECT_FLOAT_EQ(pose.m_DoFArray[9], 0.4f);
    EXPECT_EQ(pose.m_DoFArray[6], 0.0f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[36], 0.15f);
    EXPECT_FLOAT_EQ(pose.m_DoFArray[37], 0.28125f);
}

TEST_F(HumanoidTest, AHandGoalWithinReachIsReachedAndOneBeyondStraightensTheArm)
{
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
    // Measured once, before the loop. Every pass starts again from the same reference pose, so the
    // point stays valid for both goals.
    const float4 shoulder = GlobalOf(kLeftUpperArm);
    struct Case
    {
        float4 goal;
        bool reachable;
    };
    // The first goal is sqrt(0.09 + 0.09 + 0.01), about 0.436, from the shoulder and so within the
    // arm's 0.55; the second is 2 away and out of reach.
    const Case cases[] = {{shoulder + F4(-0.3f, -0.3f, 0.1f), true}, {shoulder + F4(0.0f, -2.0f, 0.0f), false}};
    for (const Case& c : cases)
    {
        // The solver changes the local pose, so without this reset the second case would start
        // from the first one's bent arm.
        CopySkeletonPose(*human->m_SkeletonPose, *local);
        SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
        HumanPoseInit(pose);
        pose.m_GoalArray[2].m_X.t = c.goal;
        pose.m_GoalArray[2].m_WeightT = 1.0f;
        // No stretch: the arm reaches exactly its length. (A rig holds offsets and is never copied.)
        const_cast<HumanRig*>(human)->m_ArmStretch = 0.0f;
        SolveHumanIK(*human, pose, *local, *global, *scratch);
        // The solved rotations are in the local pose, so the hand's position can be read only
        // after this conversion.
        SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
        const float4 hand = GlobalOf(kLeftHand);
        if (c.reachable)
            ExpectNear4(hand, c.goal, 1e-3f, "the hand on its goal");
        else
        {
            EXPECT_NEAR(Length3(hand - shoulder), 0.55f, 1e-3f) << "the arm at its full length";
            // The length alone would accept an arm stretched in any direction; the cosine of 1
            // also requires it to point at the goal.
            EXPECT_NEAR(Dot3(Normalize3(hand - shoulder), F4(0.0f, -1.0f, 0.0f)), 1.0f, 1e-3f) << "towards the goal";
        }
    }
}

TEST_F(HumanoidTest, NoWeightsLeaveTheLocalPoseAsItWas)
{
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    // A bend that the reference pose lacks, so a solver that put the reference pose back would be
    // noticed.
    local->m_X[13].q = QuatAxisAngle(F4(0.0f, 0.0f, 1.0f), 0.3f);
    SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
    const std::vector<xform> before(local->m_X.begin(), local->m_X.end());
    SolveHumanIK(*human, pose, *local, *global, *scratch);
    for (uint32_t i = 0; i < local->m_X.count; ++i)
        ExpectSameRotation(local->m_X[i].q, before[i].q, 1e-7f, "untouched");
}

TEST_F(HumanoidTest, TheHeadLooksAtItsTargetWithinTheClampAndHintsAndEndRotationsKeepTheirLimits)
{
    // Each call starts from the reference pose, so one solve does not build on another. The
    // conversion at the end matters as much, because globalQ and GlobalOf read the global pose.
    auto solve = [&](const HumanPose& targets) {
        CopySkeletonPose(*human->m_SkeletonPose, *local);
        SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
        SolveHumanIK(*human, targets, *local, *global, *scratch);
        SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
    };
    auto globalQ = [&](int bone) { return global->m_X[uint32_t(human->m_HumanBoneIndex[bone])].q; };

    // The head's frames are the bones' own: it looks along its -y, here straight down. With the neck
    // turning first the head moves, and the head's own passes then look at the target from where it
    // is. A target 45 degrees off the view is reached whole inside a cone of 90 degrees (clamp 0.5);
    // a narrow cone (clamp 0.9) pulls the target back towards the view, so the head turns less.
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    SkeletonPoseLocalToGlobal(*human->m_Skeleton, *local, *global);
    const float4 target = GlobalOf(kHead) + F4(1.0f, -1.0f, 0.0f);
    const struct
    {
        float clamp;
        bool reached;
    } kLooks[] = {{0.0f, true}, {0.5f, true}, {0.9f, false}};
    // Filled by the row with clamp 0 and compared against by the row with clamp 0.9, so the
    // unclamped row must stay first in the table.
    float unclampedDown = 0.0f;
    for (const auto& look : kLooks)
    {
        HumanPoseInit(pose);
        pose.m_LookAtPosition = target;
        pose.m_LookAtWeight = F4(look.clamp, 0.0f, 1.0f, 0.0f);
        solve(pose);
        const float4 view = QuatRotate(globalQ(kHead), F4(0.0f, -1.0f, 0.0f));
        // The direction is taken from where the head is after the solve, because the neck's turn
        // has moved it. Measuring from the old position would show an error although the head
        // looks straight at its target.
        const float cosine = Dot3(view, Normalize3(target - GlobalOf(kHead)));
        if (look.clamp == 0.0f)
            unclampedDown = -view.y;
        if (look.reached)
            EXPECT_GE(cosine, 0.99999f) << "clamp " << look.clamp;
        else
        {
            EXPECT_LT(cosine, 0.9999f) << "clamp " << look.clamp;
            // Turning less leaves the view closer to straight down, so its downward part must be
            // larger than in the unclamped solve.
            EXPECT_GT(-view.y, unclampedDown + 0.005f) << "clamp " << look.clamp;
        }
    }

    // A hint on the straight arm of the reference pose has no plane to turn: the arm stays.
    HumanPoseInit(pose);
    pose.m_GoalArray[2].m_HintT = GlobalOf(kLeftLowerArm) + F4(0.0f, 0.5f, 0.5f);
    pose.m_GoalArray[2].m_HintWeightT = 1.0f;
    solve(pose);
    // In the reference pose these bones have no global rotation, so comparing with the identity
    // shows that nothing turned.
    for (int bone : {kLeftUpperArm, kLeftLowerArm, kLeftHand})
        ExpectSameRotation(globalQ(bone), QuatIdentity(), 1e-6f, "a hint on a straight limb");

    // A full end rotation gives the hand the goal's rotation where the hand is; its twist goes on to
    // the forearm without turning the hand again.
    const float4 hand = GlobalOf(kLeftHand);
    HumanPoseInit(pose);
    pose.m_GoalArray[2].m_X.q = QuatNormalize(QuatMul(QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.7f), QuatAxisAngle(F4(0.0f, 0.0f, 1.0f), 0.4f)));
    // Only the rotation has a weight. The goal's position has none, so it must not pull the hand
    // away.
    pose.m_GoalArray[2].m_WeightR = 1.0f;
    solve(pose);
    ExpectSameRotation(globalQ(kLeftHand), pose.m_GoalArray[2].m_X.q, 1e-5f, "the hand takes the goal's rotation");
    ExpectNear4(GlobalOf(kLeftHand), hand, 1e-5f, "and stays where it was");
    // A gap of 1e-3 in the cosine of the half angle means the forearm turned by more than about
    // 0.09 rad, or 5 degrees.
    EXPECT_GT(1.0f - std::fabs(Dot4(globalQ(kLeftLowerArm), QuatIdentity())), 1e-3f) << "the forearm took the twist";
}

TEST_F(HumanoidTest, TransferTwistMovesAHandsTwistIntoTheForearm)
{
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    const int32_t hand = human->m_HumanBoneIndex[kLeftHand];
    const int32_t forearm = human->m_HumanBoneIndex[kLeftLowerArm];
    // Only the hand is turned, and purely about x, the axis along which twist is counted here.
    // Nothing but twist is there to move, so the hand must end at the identity.
    local->m_X[uint32_t(hand)].q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.8f);
    TransferTwist(*human, *local, *scratch, kLeftLowerArm, kLeftHand, 1, 0.05f);
    ExpectSameRotation(local->m_X[uint32_t(forearm)].q, QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.8f), 1e-5f, "the forearm took the twist");
    ExpectSameRotation(local->m_X[uint32_t(hand)].q, QuatIdentity(), 1e-5f, "the hand has none left");

    // 0.0005 rad is about 0.029 degrees, below the 0.05 passed to the call, so the forearm should
    // keep the 0.8 rad it already has.
    local->m_X[uint32_t(hand)].q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.0005f);
    const float4 forearmBefore = local->m_X[uint32_t(forearm)].q;
    TransferTwist(*human, *local, *scratch, kLeftLowerArm, kLeftHand, 1, 0.05f);
    ExpectSameRotation(local->m_X[uint32_t(forearm)].q, forearmBefore, 1e-7f, "a twist below 0.05 degrees stays");

    // The forearm still holds the twist from the steps above and must be back in the reference
    // pose first.
    CopySkeletonPose(*human->m_SkeletonPose, *local);
    local->m_X[uint32_t(forearm)].q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.6f);
    // The 0.6 rad taken from the forearm reappears on its child, so the product of the two
    // rotations, and with it the hand's global rotation, does not change.
    ScaleTwist(*human, *local, *scratch, kLeftLowerArm, kLeftHand, 0.0f);
    ExpectSameRotation(local->m_X[uint32_t(forearm)].q, QuatIdentity(), 1e-5f, "factor 0 gives all the twist away");
    ExpectSameRotation(local->m_X[uint32_t(hand)].q, QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.6f), 1e-5f, "to the hand");
}

TEST(HumanNamesTest, TheTablesAndTheGoalOffsets)
{
    EXPECT_STREQ(HumanNames::MuscleName(51), "Right Hand In-Out");
    EXPECT_STREQ(HumanNames::BoneName(23), "Jaw");
    EXPECT_STREQ(HumanNames::FingerDoFName(1), "Spread");
    // The tolerance of 0 asks for exactly this constant. The float nearest to the square root of
    // one half is 0.70710678, so a computed value would not pass.
    ExpectNear4(GoalAxisOffset(3), F4(0.0f, 0.70710701f, 0.0f), 0.0f, "right hand");
}

// The two pose readers over one clip: curves 0..3 animate the root rotation's x, y, z (w absent) and the
// first muscle, curves 4..7 the left foot goal's rotation with four zeros; the samples and the start values
// differ so a reader that took the wrong one shows.
TEST(HumanNamesTest, PoseReadersTakeTheClipsCurvesAndDefaultTheRest)
{
    ClipMuscleConstant clip;
    // The array is indexed by the human value and holds the number of the clip's curve. Slots 10
    // to 13 belong to the root rotation, 17 to 20 to the left foot goal's rotation, and the
    // muscles start at 42. Slot 13 is left unset, which is the absent w.
    clip.m_IndexArray[10] = 0;
    clip.m_IndexArray[11] = 1;
    clip.m_IndexArray[12] = 2;
    clip.m_IndexArray[42] = 3;
    for (int c = 0; c < 4; ++c)
        clip.m_IndexArray[17 + c] = 4 + c;
    // The left hand's finger values start at slot 94, so this is the last of its twenty, read from
    // curve 8.
    clip.m_IndexArray[94 + 19] = 8;
    ValueDelta deltas[9];
    const float starts[9] = {0.6f, 0.0f, 0.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f};
    for (int c = 0; c < 9; ++c)
    {
        deltas[c].m_Start = starts[c];
        // The same stop value everywhere, unlike any expected result, reveals a reader that takes
        // the end of a curve in place of its start.
        deltas[c].m_Stop = 9.0f;
    }
    clip.m_ValueArrayDelta.data.Set(deltas);
    clip.m_ValueArrayDelta.count = 9;
    const float samples[9] = {0.0f, 0.3f, 0.0f, -0.75f, 0.0f, 0.0f, 0.0f, 0.0f, 0.125f};

    struct Case
    {
        const char* what;
        bool fromCurves;
        float4 rootQ;
        float muscle0;
        float leftLast;
    };
    // Factors that normalise the root rotation once the missing w counts as 1. The start values
    // give (0.6, 0, 0, 1) with length sqrt(1.36), so x is about 0.514 and w about 0.857; the
    // samples give (0, 0.3, 0, 1) with length sqrt(1.09).
    const float n6 = 1.0f / std::sqrt(1.36f), n3 = 1.0f / std::sqrt(1.09f);
    const Case cases[] = {
        {"samples", true, F4(0.0f, 0.3f * n3, 0.0f, n3), -0.75f, 0.125f},
        {"start values", false, F4(0.6f * n6, 0.0f, 0.0f, n6), 0.25f, 0.5f},
    };
    for (const Case& c : cases)
    {
        HumanPose pose;
        HumanPoseInit(pose);
        // The pose is filled with leftovers on purpose. The root position and the second goal's
        // rotation have no curves and must be overwritten with defaults, while the goal weight,
        // the grab and the look-at weight must survive the readers.
        pose.m_RootX.t = F4(5.0f, 5.0f, 5.0f, 5.0f);
        pose.m_GoalArray[1].m_X.q = F4(1.0f, 0.0f, 0.0f, 0.0f);
        pose.m_GoalArray[2].m_WeightT = 0.5f;
        pose.m_LeftHandPose.m_Grab = 0.75f;
        pose.m_LookAtWeight = F4(0.5f, 0.0f, 0.0f, 0.0f);
        if (c.fromCurves)
            ReadHumanPoseFromCurves(clip, samples, pose);
        else
            ReadHumanPoseFromDeltas(clip, pose);
        ExpectNear4(pose.m_RootX.t, F4(0.0f, 0.0f, 0.0f), 0.0f, c.what);
        EXPECT_EQ(pose.m_RootX.t.w, 0.0f) << c.what;
        ExpectNear4(pose.m_RootX.q, c.rootQ, 1e-6f, c.what);
        EXPECT_NEAR(pose.m_RootX.q.w, c.rootQ.w, 1e-6f) << c.what << ": a missing w reads 1 before normalising";
        ExpectNear4(pose.m_GoalArray[0].m_X.q, F4(0.0f, 0.0f, 0.0f), 0.0f, c.what);
        EXPECT_EQ(pose.m_GoalArray[0].m_X.q.w, 1.0f) << c.what << ": four zero curves read as no rotation";
        EXPECT_EQ(pose.m_GoalArray[1].m_X.q.w, 1.0f) << c.what << ": a goal without curves is the identity";
        EXPECT_EQ(pose.m_GoalArray[2].m_WeightT, 0.5f) << c.what << ": goal weights are not the readers'";
        // Muscle values are taken over as they are, so the negative sample -0.75 arrives without
        // being clamped or rescaled.
        EXPECT_EQ(pose.m_DoFArray[0], c.muscle0) << c.what;
        EXPECT_EQ(pose.m_DoFArray[1], 0.0f) << c.what;
        EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[19], c.leftLast) << c.what;
        EXPECT_EQ(pose.m_RightHandPose.m_DoFArray[19], 0.0f) << c.what;
        EXPECT_EQ(pose.m_LeftHandPose.m_Grab, 0.75f) << c.what << ": a hand's other fields are not the readers'";
        EXPECT_EQ(pose.m_LookAtWeight.x, 0.5f) << c.what << ": nor the look-at";
    }
}
} // namespace
