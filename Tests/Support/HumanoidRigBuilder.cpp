/*
 * Builds a humanoid avatar for tests from one static table of parents, local offsets and human
 * bone numbers. BuildHumanoidAvatar walks the table once to fill parallel arrays for the skeleton,
 * its path hashes and its pose, then links them together and measures the reference body from the
 * finished pose. The hashes come from the same path function that callers can use to name a node.
 * Memory is taken from the caller's allocator and nothing here gives it back.
 */
#include "Tests/Support/HumanoidRigBuilder.h"

#include <new>

#include "Runtime/Core/Crc32.h"
#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace skeletaltest
{
namespace
{
// The allocator hands out raw memory, so each element is value-constructed in place; fields the
// builder doesn't set keep what that construction gave them.
template<class T>
T* HumanoidArray(skarvel::memory::Allocator& allocator, size_t count)
{
    // Alignment is at least 8, even for a type such as uint32_t that needs only 4.
    auto* elements = static_cast<T*>(allocator.Allocate(sizeof(T) * count, alignof(T) < 8 ? 8 : alignof(T)));
    for (size_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}
} // namespace

const std::vector<HumanoidNode>& HumanoidNodes()
{
    static const std::vector<HumanoidNode> nodes = {
        {"", -1, 0.0f, 0.0f, 0.0f, -1},
        {"Hips", 0, 0.0f, 1.0f, 0.0f, kHips},
        {"Spine", 1, 0.0f, 0.2f, 0.0f, kSpine},
        {"Chest", 2, 0.0f, 0.2f, 0.0f, kChest},
        {"Neck", 3, 0.0f, 0.2f, 0.0f, kNeck},
        {"Head", 4, 0.0f, 0.1f, 0.0f, kHead},
        {"LeftUpperLeg", 1, -0.1f, -0.05f, 0.0f, kLeftUpperLeg},
        {"LeftLowerLeg", 6, 0.0f, -0.45f, 0.0f, kLeftLowerLeg},
        {"LeftFoot", 7, 0.0f, -0.45f, 0.0f, kLeftFoot},
        {"RightUpperLeg", 1, 0.1f, -0.05f, 0.0f, kRightUpperLeg},
        {"RightLowerLeg", 9, 0.0f, -0.45f, 0.0f, kRightLowerLeg},
        {"RightFoot", 10, 0.0f, -0.45f, 0.0f, kRightFoot},
        {"LeftUpperArm", 3, -0.2f, 0.15f, 0.0f, kLeftUpperArm},
        {"LeftLowerArm", 12, -0.3f, 0.0f, 0.0f, kLeftLowerArm},
        {"LeftHand", 13, -0.25f, 0.0f, 0.0f, kLeftHand},
        {"RightUpperArm", 3, 0.2f, 0.15f, 0.0f, kRightUpperArm},
        {"RightLowerArm", 15, 0.3f, 0.0f, 0.0f, kRightLowerArm},
        {"RightHand", 16, 0.25f, 0.0f, 0.0f, kRightHand},
    };
    return nodes;
}

std::string HumanoidPath(int node)
{
    const std::vector<HumanoidNode>& nodes = HumanoidNodes();
    std::string path;
    // Climbs towards node 0 and puts each name in front, leaving the root out: node 3 gives
    // "Chest", "Spine/Chest", then "Hips/Spine/Chest". Node 0 gives an empty path.
    for (int at = node; at > 0; at = nodes[size_t(at)].parent)
        path = path.empty() ? std::string(nodes[size_t(at)].name) : std::string(nodes[size_t(at)].name) + "/" + path;
    return path;
}

AvatarConstant* BuildHumanoidAvatar(skarvel::memory::Allocator& allocator)
{
    using namespace skarvel::math;
    const std::vector<HumanoidNode>& nodes = HumanoidNodes();
    const uint32_t count = uint32_t(nodes.size());
    auto* skeleton = HumanoidArray<Skeleton>(allocator, 1);
    auto* skeletonNodes = HumanoidArray<SkeletonNode>(allocator, count);
    auto* ids = HumanoidArray<uint32_t>(allocator, count);
    auto* frames = HumanoidArray<JointFrame>(allocator, count);
    auto* pose = HumanoidArray<SkeletonPose>(allocator, 1);
    auto* poseValues = HumanoidArray<xform>(allocator, count);
    auto* human = HumanoidArray<HumanRig>(allocator, 1);
    uint32_t frameCount = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        skeletonNodes[i].m_ParentId = nodes[i].parent;
        const std::string path = HumanoidPath(int(i));
        // The root's empty path gets id 0 directly instead of a hash.
        ids[i] = path.empty() ? 0 : ComputeCrc32(path.data(), path.size());
        poseValues[i].t = F4(nodes[i].x, nodes[i].y, nodes[i].z);
        if (nodes[i].bone > 0)
        {
            // Frames are packed: the next free one goes to this node, so a frame index is not a
            // node index, and the array's final count is frameCount rather than count. Bone number
            // 0 gets no frame, though the test below still maps it.
            JointFrame& frame = frames[frameCount];
            if (nodes[i].bone == kLeftFoot || nodes[i].bone == kRightFoot)
                frame.m_Length = 0.05f;
            skeletonNodes[i].m_AxesId = int32_t(frameCount++);
        }
        if (nodes[i].bone >= 0)
        {
            human->m_HumanBoneIndex[nodes[i].bone] = int32_t(i);
            human->m_HumanBoneMass[nodes[i].bone] = nodes[i].bone == kHips ? 0.15f : 0.05f;
        }
    }
    skeleton->m_Node.data.Set(skeletonNodes);
    skeleton->m_Node.count = count;
    skeleton->m_ID.data.Set(ids);
    skeleton->m_ID.count = count;
    skeleton->m_AxesArray.data.Set(frames);
    skeleton->m_AxesArray.count = frameCount;
    pose->m_X.data.Set(poseValues);
    pose->m_X.count = count;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(pose);
    human->m_Scale = 1.0f;
    // The reference body: its orientation is what the body measures call no turn.
    SkeletonPose* global = CreateSkeletonPose(*skeleton, allocator);
    SkeletonPoseLocalToGlobal(*skeleton, *pose, *global);
    // HumanBodyTransform is given the rig being built, so m_RootX holds the identity while the
    // body is measured and takes the result afterwards.
    human->m_RootX = XformIdentity();
    human->m_RootX = HumanBodyTransform(*human, *global);
    // One pose serves for both pose arguments, and the human rig points at the same skeleton, so a
    // node has the same index in both.
    return CreateAvatarConstant(skeleton, pose, pose, human, nullptr, -1, XformIdentity(), allocator);
}
} // namespace skeletaltest
