#pragma once
#include <cstdint>

#include "Runtime/Animation/HumanPose.h"
#include "Runtime/Animation/OffsetPtr.h"

namespace skarvel::memory
{
class Allocator;
}

// The parts of the skeletal runtime's avatar constant that legacy animation's queries and the Animator's
// transform bindings read. The runtime builds and fills it; every part is reached through a
// self-relative offset, so a whole constant can be copied as one block.

struct SkeletonNode
{
    int32_t m_ParentId = -1;
    int32_t m_AxesId = -1;
};

struct Skeleton
{
    OffsetArray<SkeletonNode> m_Node;
    // The path hash of each node (CRC-32 of the '/'-joined names below the root).
    OffsetArray<uint32_t> m_ID;
};

struct SkeletonPose
{
    OffsetArray<xform> m_X;
};

// A hand's 15 finger bones as skeleton node indices (-1 for none).
struct Hand
{
    static constexpr int kBoneCount = 15;
    int32_t m_HandBoneIndex[kBoneCount];
    Hand();
};

struct Human
{
    static constexpr int kBoneCount = 24;

    Human();

    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    // The 24 body bones as skeleton node indices (-1 for none).
    int32_t m_HumanBoneIndex[kBoneCount];
    float m_Scale = 1.0f;
    // The bottom of each foot above its bone, as the runtime computes it.
    float m_LeftFeetBottomHeight = 0.0f;
    float m_RightFeetBottomHeight = 0.0f;
};

struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    // Optimised hierarchies: the path hash of each skeleton node.
    OffsetArray<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    // For every human skeleton node, the avatar skeleton node that carries it.
    OffsetArray<int32_t> m_HumanSkeletonIndexArray;
    // For every avatar skeleton node, its human skeleton node (-1: no human bone).
    OffsetArray<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    // Where the queries found the human description last.
    mutable const Human* m_HumanCache = nullptr;
};

// A new empty constant from the allocator (16-byte aligned): every offset and count 0, no root-motion
// bone, an identity root-motion transform. Null when the allocator refuses.
AvatarConstant* AvatarConstantAllocate(skarvel::memory::Allocator& allocator);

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
