#pragma once
#include <cstdint>
#include <string>

#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}

// The avatar as the skeletal runtime evaluates it: the avatar skeleton with its poses, and for a human
// avatar the human rig that names the 24 human bones inside its own skeleton. Every part is reached
// through a self-relative offset, so a whole constant can be copied or stored as one block.

// How a joint's local rotation maps to its three muscle values: a muscle frame between the parent
// (pre rotation) and the bone (post rotation), axis signs, limits in radians, the bone's length (for
// the feet the height of the sole) and the decomposition (0 twist-tangent, 1 and 2 twist then swing, 3
// Euler angles).
struct JointFrame
{
    float4 m_PreQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_PostQ{0.0f, 0.0f, 0.0f, 1.0f};
    float4 m_Sgn{1.0f, 1.0f, 1.0f, 1.0f};
    float4 m_Min{-1.0f, -1.0f, -1.0f, 0.0f};
    float4 m_Max{1.0f, 1.0f, 1.0f, 0.0f};
    float m_Length = 0.0f;
    int32_t m_Type = 0;

    static const char* GetTypeString() { return "JointFrame"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SkeletonNode
{
    int32_t m_ParentId = -1;
    // Index of the node's joint frame, -1 for none.
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Nodes in parent-before-child order, node 0 the root; each node's identifier is the hash of its
// transform path.
struct Skeleton
{
    OffsetArray<SkeletonNode> m_Node;
    OffsetArray<uint32_t> m_ID;
    OffsetArray<JointFrame> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One transform per node, local (relative to the parent) or global (relative to the avatar root).
struct SkeletonPose
{
    OffsetArray<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A hand's 15 finger bones as human skeleton nodes, finger-major (thumb, index, middle, ring,
// little; proximal, intermediate, distal); -1 for a missing phalanx.
struct HumanHand
{
    static constexpr int kBoneCount = 15;
    int32_t m_HandBoneIndex[kBoneCount];
    HumanHand();

    static const char* GetTypeString() { return "Hand"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Human bones, in this order: Hips, LeftUpperLeg, RightUpperLeg, LeftLowerLeg, RightLowerLeg, LeftFoot,
// RightFoot, Spine, Chest, Neck, Head, LeftShoulder, RightShoulder, LeftUpperArm, RightUpperArm,
// LeftLowerArm, RightLowerArm, LeftHand, RightHand, LeftToes, RightToes, LeftEye, RightEye, Jaw.
enum HumanBone : int32_t
{
    kHips = 0, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine, kChest, kNeck, kHead,
    kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm, kLeftHand, kRightHand,
    kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw, kHumanBoneCount
};

struct HumanRig
{
    static constexpr int kBoneCount = kHumanBoneCount;

    HumanRig();

    // The body transform of the reference pose; its rotation is the reference body orientation.
    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    // Local transforms of the reference pose.
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<HumanHand> m_LeftHand;
    OffsetPtr<HumanHand> m_RightHand;
    // The human skeleton node of each human bone, -1 when absent.
    int32_t m_HumanBoneIndex[kBoneCount];
    float m_HumanBoneMass[kBoneCount];
    float m_Scale = 1.0f;
    // The share of its own twist each upper bone keeps; the rest passes to the bone below it.
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    // The sideways foot offset of the feet stabilisation.
    float m_FeetSpacing = 0.0f;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    static const char* GetTypeString() { return "Human"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    // Optimised hierarchies: the path hash of each skeleton node.
    OffsetArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<HumanRig> m_Human;
    // For every human skeleton node, the avatar skeleton node that carries it (-1 none).
    OffsetArray<int32_t> m_HumanSkeletonIndexArray;
    // For every avatar skeleton node, its human skeleton node (-1: no human bone).
    OffsetArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    // The chain from the avatar root down to the root-motion bone, and per chain node its avatar node.
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    OffsetArray<int32_t> m_RootMotionSkeletonIndexArray;
    // Where the queries found the human description last (main thread).
    mutable const HumanRig* m_HumanCache = nullptr;

    static const char* GetTypeString() { return "AvatarConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A new empty constant from the allocator (16-byte aligned): every offset and count 0, no root-motion
// bone, an identity root-motion transform. Null when the allocator refuses.
AvatarConstant* AvatarConstantAllocate(skarvel::memory::Allocator& allocator);
// Whether an avatar read from a file can be evaluated: skeletons in parent-before-child order with one
// identifier per node, joint-frame indices inside the frames, poses of the skeletons' sizes, and every
// human, hand, root-motion and index-map entry naming a node that exists. False with the first problem.
bool CheckAvatarConstant(const AvatarConstant& avatar, std::string& problem);

// The human rig of a human avatar (one whose rig has a skeleton with at least one node), else null.
const HumanRig* AvatarHumanRig(const AvatarConstant* avatar);

// The height of a foot's sole: the length of the joint frame of the LeftFoot (left) or RightFoot node.
// Callers check first that the human has a skeleton; 0 for a foot without a node or frame.
float HumanFootBottomHeight(const HumanRig& human, bool left);

// The questions other modules ask of an avatar, by its constant (null: an avatar without one).
namespace AvatarHumanQueries
{
// A human description whose skeleton has at least one node.
bool IsHuman(const AvatarConstant* avatar);
// 1 for an avatar that is not human.
float GetHumanScale(const AvatarConstant* avatar);
// 0 for an avatar that is not human.
float GetLeftFeetBottomHeight(const AvatarConstant* avatar);
float GetRightFeetBottomHeight(const AvatarConstant* avatar);
// The skeleton node of a human bone: 0-23 body, 24-38 left hand, 39-53 right hand; -1 outside those,
// for an avatar that is not human and for a hand it has no record of.
int32_t GetBoneIndex(const AvatarConstant* avatar, int32_t humanBone);
} // namespace AvatarHumanQueries
