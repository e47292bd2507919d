/*
 * Carries a human pose through to the avatar's skeleton. RetargetPass puts it on the human
 * skeleton and may hold the feet through StabilizeFoot, IKPass bends that skeleton towards the
 * goals, and WriteHumanSkeleton scatters the result over the avatar's nodes, so they build on each
 * other in that order. They share the three scratch skeleton poses, where the first holds the
 * local human pose, and the memory, which keeps the foot transforms between steps. The last two
 * functions copy between skeleton poses and bound value arrays.
 */
#include "Runtime/SkeletalAnimation/HumanPasses.h"

#include <algorithm>
#include <cmath>

#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// The common precondition of the passes: a human rig, both output poses and three scratch poses
// with data. When it fails, the pass returns without touching anything.
bool PassesReady(const AvatarConstant& avatar, const AnimatorScratch& scratch, const AnimatorStepOutput& output)
{
    return AvatarHumanRig(&avatar) != nullptr && output.pose != nullptr && output.basePose != nullptr && scratch.humanPoses[0] != nullptr &&
           scratch.humanPoses[1] != nullptr && scratch.humanPoses[2] != nullptr && !scratch.humanPoses[0]->m_X.data.IsNull() &&
           !scratch.humanPoses[1]->m_X.data.IsNull() && !scratch.humanPoses[2]->m_X.data.IsNull();
}

// Drops the weights but leaves goal and look-at positions in place, so a weight counts only if it
// is set again before the next IKPass.
void PassesClearIKWeights(HumanPose& pose)
{
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintWeightT = 0.0f;
    }
    pose.m_LookAtWeight = Zero4();
}

// The rotation vector (axis times angle) of a unit quaternion, through its tangent form.
float4 PassesRotationVector(const float4& q)
{
    // Only ratios to w are used, so q and -q give the same vector as long as w is not 0. A quarter
    // turn about x has x = w = 0.7071, hence 2 * atan(1) = 1.5708. A w of 0 is nudged to 1e-6,
    // which gives nearly pi instead of a division by zero.
    const float w = q.w != 0.0f ? q.w : 1e-6f;
    return F4(2.0f * std::atan(q.x / w), 2.0f * std::atan(q.y / w), 2.0f * std::atan(q.z / w));
}

float4 PassesRotationFromVector(const float4& v)
{
    // The length is the angle and the direction the axis; a zero vector has no direction and
    // becomes the identity.
    const float angle = Length3(v);
    return angle > 0.0f ? QuatAxisAngle(v * (1.0f / angle), angle) : QuatIdentity();
}
} // namespace

void RetargetPass(const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorStepOutput& output, AnimatorMemory& memory,
                  AnimatorScratch& scratch, const uint32_t* firstEval)
{
    if (firstEval == nullptr || !PassesReady(avatar, scratch, output))
        return;
    const HumanRig& human = *AvatarHumanRig(&avatar);
    HumanPose previous;
    const HumanPose* previousPose = nullptr;
    if (input.layersAffectMassCenter)
        HumanPoseCopy(*output.basePose, *output.pose, false);
    else if (*firstEval >= 2)
    {
        // The pose is saved before RetargetHumanPose gets output.pose as an argument, and lives
        // outside this branch because previousPose points to it during that call.
        previous = *output.pose;
        previousPose = &previous;
    }
    const HumanPose base = *output.basePose;
    RetargetHumanPose(human, base, previousPose, memory.m_AvatarX, *output.pose, *scratch.humanPoses[0], *scratch.humanPoses[1]);
    // Must come before StabilizeFoot, which sets the foot weights to 1; clearing afterwards would
    // switch the foot IK off again.
    PassesClearIKWeights(*output.pose);
    if (scratch.ikOnFeet)
    {
        StabilizeFoot(true, avatar, input, memory, scratch, output);
        StabilizeFoot(false, avatar, input, memory, scratch, output);
    }
}

void StabilizeFoot(bool left, const AvatarConstant& avatar, const AnimatorStepInput& input, AnimatorMemory& memory, AnimatorScratch& scratch,
                   AnimatorStepOutput& output)
{
    const HumanRig* human = AvatarHumanRig(&avatar);
    if (human == nullptr || output.pose == nullptr)
        return;
    // Goals 0 and 1 are the left and right foot. In feetSpeeds the left foot uses entries 0
    // (movement) and 1 (turning), the right foot 2 and 3.
    HumanGoal& goal = output.pose->m_GoalArray[left ? 0 : 1];
    xform& stored = left ? memory.m_LeftFootX : memory.m_RightFootX;
    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;
    // Speeds are per second of the step's length: a step of no time would divide by zero and put the
    // foot at not-a-number, and a step backwards would turn the speeds negative and pin or overshoot it.
    const float dt = input.deltaTime;
    // On the first evaluation, or without stabilisation, the goal stays where the animation put it
    // and only the sideways offset below is added.
    if (input.stabilizeFeet && !memory.m_FirstEval && dt != 0.0f)
    {
        // The way from the stored foot to the goal, as movement and turn in the stored foot's own
        // frame.
        const float4 p = QuatRotate(QuatConj(stored.q), goal.m_X.t - stored.t);
        const float4 r = QuatMul(QuatConj(stored.q), goal.m_X.q);
        const float distance = Length3(p);
        const float4 rv = PassesRotationVector(r);
        const float angle = Length3(rv);
        float4 partialP = p;
        float4 partialR = r;
        if (distance > 0.0f)
        {
            // The foot may move as fast as the root and the feet's own speed allow. With dt 0.02,
            // a root shift of 0.01 and a foot speed of 0.1, v is 0.5 + 0.1 = 0.6. Up to 0.1 the
            // foot stays pinned; above 1 the limit doubles so that it catches up sooner.
            float v = Length3(scratch.rootX.t - memory.m_AvatarX.t) / std::fabs(dt) + scratch.feetSpeeds[left ? 0 : 2];
            if (v <= 0.1f)
                v = 0.0f;
            else if (v > 1.0f)
                v *= 2.0f;
            // The speed that would reach the goal within this step. For a distance of 0.03 and dt
            // 0.02 it is 1.5, so v = 0.6 covers 0.4 of the way. The minimum keeps the share at 1
            // or less, so the foot cannot pass its goal.
            const float full = distance / std::fabs(dt);
            partialP = p * (std::min(v, full) / full);
        }
        if (angle > 0.0f)
        {
            // The same limit for turning, in radians: pinned up to 10 degrees per second, doubled
            // above 100.
            const float turn = Length3(PassesRotationVector(QuatMul(QuatConj(memory.m_AvatarX.q), scratch.rootX.q)));
            float w = turn / std::fabs(dt) + scratch.feetSpeeds[left ? 1 : 3];
            if (w <= 0.17453292f)
                w = 0.0f;
            else if (w > 1.7453293f)
                w *= 2.0f;
            const float full = angle / std::fabs(dt);
            partialR = PassesRotationFromVector(rv * (std::min(w, full) / full));
        }
        xform foot;
        foot.t = stored.t + QuatRotate(stored.q, Mul(stored.s, partialP));
        foot.q = QuatNormalize(QuatMul(stored.q, partialR));
        foot.s = stored.s;
        // The held foot becomes both the start for further steps and this step's goal, before the
        // sideways offset is added.
        stored = foot;
        goal.m_X = foot;
    }
    // The sideways foot offset, level.
    const float s = (left ? -1.0f : 1.0f) * human->m_Scale * human->m_FeetSpacing;
    // The offset follows the foot's local z axis, negative for the left foot. Without clearing y,
    // a tilted foot would also be raised or lowered by it.
    float4 offset = QuatRotate(goal.m_X.q, F4(0.0f, 0.0f, s));
    offset.y = 0.0f;
    goal.m_X.t = goal.m_X.t + Mul(offset, Vec3(memory.m_AvatarX.s));
}

void IKPass(const AvatarConstant& avatar, AnimatorStepOutput& output, AnimatorMemory& memory, AnimatorScratch& scratch, bool request, bool recomputeHints)
{
    if (!request || !PassesReady(avatar, scratch, output))
        return;
    const HumanRig& human = *AvatarHumanRig(&avatar);
    HumanPose& pose = *output.pose;
    SkeletonPose& local = *scratch.humanPoses[0];
    SkeletonPose& global = *scratch.humanPoses[1];
    bool active = pose.m_LookAtWeight.x > 0.0f || pose.m_LookAtWeight.y > 0.0f || pose.m_LookAtWeight.z > 0.0f || pose.m_LookAtWeight.w > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        active = active || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f || goal.m_HintWeightT > 0.0f;
    // The root is written even when no goal is active, because WriteHumanSkeleton later reads this
    // same local pose.
    if (local.m_X.count > 0)
        local.m_X[0] = pose.m_RootX;
    if (active)
    {
        // The solver gets global transforms, so they are built after the root is in place.
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, local, global);
        SolveHumanIK(human, pose, local, global, *scratch.humanPoses[2]);
    }
    // Saved whether or not the solver ran; StabilizeFoot measures the next movement from these.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    if (recomputeHints)
    {
        // The globals are rebuilt because the solver may have changed the local pose, and with no
        // active goal they have not been computed here at all.
        SkeletonPoseLocalToGlobal(*human.m_Skeleton, local, global);
        for (int g = 0; g < HumanPose::kGoalCount; ++g)
            pose.m_GoalArray[g].m_HintT = GoalHintPosition(human, global, g);
    }
    PassesClearIKWeights(pose);
}

void WriteHumanSkeleton(const AvatarConstant& avatar, AnimatorStepOutput& output, AnimatorMemory& memory, AnimatorScratch& scratch)
{
    if (!PassesReady(avatar, scratch, output) || output.skeletonPose == nullptr || output.skeletonPose->m_X.data.IsNull() ||
        avatar.m_AvatarSkeleton.IsNull() || avatar.m_HumanSkeletonIndexArray.count == 0)
        return;
    const HumanRig& human = *AvatarHumanRig(&avatar);
    const Skeleton& humanSkeleton = *human.m_Skeleton;
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton;
    SkeletonPose& p0 = *scratch.humanPoses[0];
    SkeletonPose& p1 = *scratch.humanPoses[1];
    SkeletonPose& p2 = *scratch.humanPoses[2];
    SkeletonPose& out = *output.skeletonPose;
    // Twist is distributed on a copy, which leaves the first scratch pose as the IK left it.
    CopySkeletonPose(p0, p1);
    DistributeLimbTwist(human, p1, p2);
    // The defaults fill nodes that no human bone drives. They go in before the root and the
    // scatter, which would otherwise be overwritten.
    if (const SkeletonPose* defaults = avatar.m_AvatarSkeletonPose.Get())
        CopySkeletonPose(*defaults, out);
    out.m_X[0] = memory.m_AvatarX;
    const int32_t r = avatar.m_HumanSkeletonIndexArray[0];
    // Without a valid avatar node for the human root, or without a child bone, there is nothing to
    // re-express and the bones are scattered as they are.
    if (r < 0 || uint32_t(r) >= out.m_X.count || p1.m_X.count < 2)
    {
        ScatterSkeletonPose(p1, out, std::min(p1.m_X.count, avatar.m_HumanSkeletonIndexArray.count), avatar.m_HumanSkeletonIndexArray.begin());
        return;
    }
    // The human skeleton's root stands for avatar node r: express the human root's first child through
    // the avatar's chain above r, so that the scatter below keeps the body where the human pose put it.
    SkeletonPoseComputeGlobal(avatarSkeleton, out, out, r, 0);
    // An example in heights: human root at 1.0 with its child 0.1 above gives a global child of
    // 1.1. If avatar node r is at 0.2, the child's new local offset is 0.9, and 0.2 + 0.9 puts it
    // back at 1.1. The child's global must be taken before the next line replaces the human root.
    SkeletonPoseComputeGlobal(humanSkeleton, p1, p1, 1, 1);
    p1.m_X[0] = out.m_X[uint32_t(r)];
    // The avatar chain was made global in place and has to be local again before the scatter. Only
    // then is r copied once more, so the scatter gives r its own local value back.
    SkeletonPoseComputeLocal(avatarSkeleton, out, out, r, 0);
    SkeletonPoseComputeLocal(humanSkeleton, p1, p1, 1, 1);
    p1.m_X[0] = out.m_X[uint32_t(r)];
    ScatterSkeletonPose(p1, out, std::min(p1.m_X.count, avatar.m_HumanSkeletonIndexArray.count), avatar.m_HumanSkeletonIndexArray.begin());
}

void SkeletonPoseFromValues(uint32_t nodeCount, const SkeletonPose* defaultPose, const ValueArray& values,
                            const std::vector<std::array<int32_t, 3>>& bindings, SkeletonPose& pose, const int32_t* humanNodes, uint32_t firstNode)
{
    for (uint32_t node = firstNode; node < nodeCount && node < pose.m_X.count; ++node)
    {
        // An entry of -1 means no human bone drives this node; other nodes keep what
        // WriteHumanSkeleton wrote. The table needs an entry for every node visited.
        if (humanNodes != nullptr && humanNodes[node] != -1)
            continue;
        xform x = defaultPose != nullptr && node < defaultPose->m_X.count ? defaultPose->m_X[node] : xform();
        if (node < bindings.size())
        {
            // The three indices bind position, rotation and scale separately. With {4, -1, 2} the
            // position comes from value 4, the scale from value 2, and the rotation stays at its
            // default.
            const std::array<int32_t, 3>& index = bindings[node];
            if (index[0] >= 0 && uint32_t(index[0]) < values.m_PositionValues.count)
                x.t = values.m_PositionValues[uint32_t(index[0])];
            if (index[1] >= 0 && uint32_t(index[1]) < values.m_QuaternionValues.count)
                x.q = values.m_QuaternionValues[uint32_t(index[1])];
            if (index[2] >= 0 && uint32_t(index[2]) < values.m_ScaleValues.count)
                x.s = values.m_ScaleValues[uint32_t(index[2])];
        }
        pose.m_X[node] = x;
    }
}

// The reverse copy. Parts without a valid binding are skipped and values nobody binds stay
// unchanged; if two nodes share an index, the later node wins.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const std::vector<std::array<int32_t, 3>>& bindings, ValueArray& values)
{
    for (uint32_t node = 0; node < skeleton.m_Node.count && node < pose.m_X.count && node < bindings.size(); ++node)
    {
        const std::array<int32_t, 3>& index = bindings[node];
        if (index[0] >= 0 && uint32_t(index[0]) < values.m_PositionValues.count)
            values.m_PositionValues[uint32_t(index[0])] = pose.m_X[node].t;
        if (index[1] >= 0 && uint32_t(index[1]) < values.m_QuaternionValues.count)
            values.m_QuaternionValues[uint32_t(index[1])] = pose.m_X[node].q;
        if (index[2] >= 0 && uint32_t(index[2]) < values.m_ScaleValues.count)
            values.m_ScaleValues[uint32_t(index[2])] = pose.m_X[node].s;
    }
}
