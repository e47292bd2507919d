#include "Runtime/SkeletalAnimation/AvatarConstant.h"

#include <algorithm>
#include <new>

#include "Runtime/SkeletalAnimation/Allocator.h"
#include "Runtime/SkeletalAnimation/Internal/BlobTransfer.h"

using blob_transfer::TransferBlobArray;
using blob_transfer::TransferOffsetRecord;
using blob_transfer::TransferStaticVector;

HumanHand::HumanHand() { std::fill(m_HandBoneIndex, m_HandBoneIndex + kBoneCount, -1); }

HumanRig::HumanRig()
{
    std::fill(m_HumanBoneIndex, m_HumanBoneIndex + kBoneCount, -1);
    std::fill(m_HumanBoneMass, m_HumanBoneMass + kBoneCount, 0.0f);
}

template<class TransferFunction>
void JointFrame::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_PreQ, "m_PreQ");
    transfer.Transfer(m_PostQ, "m_PostQ");
    transfer.Transfer(m_Sgn, "m_Sgn");
    transfer.Transfer(m_Min, "m_Min");
    transfer.Transfer(m_Max, "m_Max");
    transfer.Transfer(m_Length, "m_Length");
    transfer.Transfer(m_Type, "m_Type");
}

template<class TransferFunction>
void SkeletonNode::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_ParentId, "m_ParentId");
    transfer.Transfer(m_AxesId, "m_AxesId");
}

template<class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_Node, "m_Node");
    TransferBlobArray(transfer, m_ID, "m_ID");
    TransferBlobArray(transfer, m_AxesArray, "m_AxesArray");
}

template<class TransferFunction>
void SkeletonPose::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_X, "m_X");
}

template<class TransferFunction>
void HumanHand::Transfer(TransferFunction& transfer)
{
    TransferStaticVector(transfer, m_HandBoneIndex, kBoneCount, "m_HandBoneIndex", sizeof(int32_t));
}

template<class TransferFunction>
void HumanRig::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferOffsetRecord(transfer, m_Skeleton, "m_Skeleton");
    TransferOffsetRecord(transfer, m_SkeletonPose, "m_SkeletonPose");
    TransferOffsetRecord(transfer, m_LeftHand, "m_LeftHand");
    TransferOffsetRecord(transfer, m_RightHand, "m_RightHand");
    TransferStaticVector(transfer, m_HumanBoneIndex, kBoneCount, "m_HumanBoneIndex", sizeof(int32_t));
    TransferStaticVector(transfer, m_HumanBoneMass, kBoneCount, "m_HumanBoneMass", sizeof(float));
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    transfer.Align();
}

template<class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    TransferOffsetRecord(transfer, m_AvatarSkeleton, "m_AvatarSkeleton");
    TransferOffsetRecord(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose");
    TransferOffsetRecord(transfer, m_DefaultPose, "m_DefaultPose");
    TransferBlobArray(transfer, m_SkeletonNameIDArray, "m_SkeletonNameIDArray");
    TransferOffsetRecord(transfer, m_Human, "m_Human");
    TransferBlobArray(transfer, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray");
    TransferBlobArray(transfer, m_HumanSkeletonReverseIndexArray, "m_HumanSkeletonReverseIndexArray");
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferOffsetRecord(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton");
    TransferOffsetRecord(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose");
    TransferBlobArray(transfer, m_RootMotionSkeletonIndexArray, "m_RootMotionSkeletonIndexArray");
}

INSTANTIATE_TRANSFER_ROUTINE(JointFrame)
INSTANTIATE_TRANSFER_ROUTINE(SkeletonNode)
INSTANTIATE_TRANSFER_ROUTINE(Skeleton)
INSTANTIATE_TRANSFER_ROUTINE(SkeletonPose)
INSTANTIATE_TRANSFER_ROUTINE(HumanHand)
INSTANTIATE_TRANSFER_ROUTINE(HumanRig)
INSTANTIATE_TRANSFER_ROUTINE(AvatarConstant)

namespace
{
bool SkeletonValid(const Skeleton& skeleton)
{
    if (skeleton.m_ID.count != skeleton.m_Node.count)
        return false;
    for (uint32_t i = 0; i < skeleton.m_Node.count; ++i)
    {
        const SkeletonNode& node = skeleton.m_Node[i];
        if ((i == 0 ? node.m_ParentId != -1 : (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i)) ||
            (node.m_AxesId != -1 && (node.m_AxesId < 0 || uint32_t(node.m_AxesId) >= skeleton.m_AxesArray.count)))
            return false;
    }
    return true;
}

bool PoseFits(const OffsetPtr<SkeletonPose>& pose, const Skeleton& skeleton)
{
    return pose.IsNull() || pose->m_X.count == skeleton.m_Node.count;
}

bool IndexInside(int32_t index, uint32_t count) { return index == -1 || (index >= 0 && uint32_t(index) < count); }

bool IndicesInside(const OffsetArray<int32_t>& indices, uint32_t count)
{
    for (uint32_t i = 0; i < indices.count; ++i)
        if (!IndexInside(indices[i], count))
            return false;
    return true;
}
} // namespace

bool CheckAvatarConstant(const AvatarConstant& avatar, std::string& problem)
{
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    const uint32_t nodes = skeleton != nullptr ? skeleton->m_Node.count : 0;
    if (skeleton != nullptr && !SkeletonValid(*skeleton))
        return problem = "its skeleton's nodes are out of order or name missing frames", false;
    if (skeleton != nullptr && (!PoseFits(avatar.m_AvatarSkeletonPose, *skeleton) || !PoseFits(avatar.m_DefaultPose, *skeleton)))
        return problem = "a pose does not fit its skeleton", false;
    if (avatar.m_SkeletonNameIDArray.count != 0 && avatar.m_SkeletonNameIDArray.count != nodes)
        return problem = "the node names do not fit the skeleton", false;
    if (const HumanRig* human = avatar.m_Human.Get())
    {
        const Skeleton* humanSkeleton = human->m_Skeleton.Get();
        const uint32_t humanNodes = humanSkeleton != nullptr ? humanSkeleton->m_Node.count : 0;
        if (humanSkeleton != nullptr && (!SkeletonValid(*humanSkeleton) || !PoseFits(human->m_SkeletonPose, *humanSkeleton)))
            return problem = "its human skeleton is out of order or its pose does not fit", false;
        for (int32_t bone = 0; bone < HumanRig::kBoneCount; ++bone)
            if (!IndexInside(human->m_HumanBoneIndex[bone], humanNodes))
                return problem = "a human bone is not a node of the human skeleton", false;
        for (const HumanHand* hand : {human->m_LeftHand.Get(), human->m_RightHand.Get()})
            for (int32_t bone = 0; hand != nullptr && bone < HumanHand::kBoneCount; ++bone)
                if (!IndexInside(hand->m_HandBoneIndex[bone], humanNodes))
                    return problem = "a hand bone is not a node of the human skeleton", false;
        if (!IndicesInside(avatar.m_HumanSkeletonIndexArray, nodes) || !IndicesInside(avatar.m_HumanSkeletonReverseIndexArray, humanNodes))
            return problem = "the map between the skeleton and the human skeleton names missing nodes", false;
        if (avatar.m_HumanSkeletonIndexArray.count != 0 && avatar.m_HumanSkeletonIndexArray.count != humanNodes)
            return problem = "the map between the skeleton and the human skeleton does not fit", false;
        if (avatar.m_HumanSkeletonReverseIndexArray.count != 0 && avatar.m_HumanSkeletonReverseIndexArray.count != nodes)
            return problem = "the map between the skeleton and the human skeleton does not fit", false;
    }
    if (!IndexInside(avatar.m_RootMotionBoneIndex, nodes))
        return problem = "the root-motion bone is not a node of the skeleton", false;
    if (const Skeleton* motion = avatar.m_RootMotionSkeleton.Get())
    {
        if (!SkeletonValid(*motion) || !PoseFits(avatar.m_RootMotionSkeletonPose, *motion) || !IndicesInside(avatar.m_RootMotionSkeletonIndexArray, nodes))
            return problem = "its root-motion skeleton is out of order or names missing nodes", false;
    }
    return true;
}

AvatarConstant* AvatarConstantAllocate(skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AvatarConstant), 16);
    return memory != nullptr ? new (memory) AvatarConstant() : nullptr;
}

const HumanRig* AvatarHumanRig(const AvatarConstant* avatar)
{
    if (avatar == nullptr || avatar->m_Human.IsNull())
        return nullptr;
    const HumanRig* human = avatar->m_Human.Get();
    if (human->m_Skeleton.IsNull() || human->m_Skeleton->m_Node.count == 0)
        return nullptr;
    return human;
}

float HumanFootBottomHeight(const HumanRig& human, bool left)
{
    const Skeleton* skeleton = human.m_Skeleton.Get();
    const int32_t node = human.m_HumanBoneIndex[left ? kLeftFoot : kRightFoot];
    if (skeleton == nullptr || node < 0 || uint32_t(node) >= skeleton->m_Node.count)
        return 0.0f;
    const int32_t frame = skeleton->m_Node[uint32_t(node)].m_AxesId;
    if (frame < 0 || uint32_t(frame) >= skeleton->m_AxesArray.count)
        return 0.0f;
    return skeleton->m_AxesArray[uint32_t(frame)].m_Length;
}

namespace AvatarHumanQueries
{
namespace
{
const HumanRig* AvatarHumanOf(const AvatarConstant* avatar)
{
    const HumanRig* human = AvatarHumanRig(avatar);
    if (human != nullptr)
        avatar->m_HumanCache = human;
    return human;
}
} // namespace

bool IsHuman(const AvatarConstant* avatar) { return AvatarHumanOf(avatar) != nullptr; }

float GetHumanScale(const AvatarConstant* avatar)
{
    const HumanRig* human = AvatarHumanOf(avatar);
    return human != nullptr ? human->m_Scale : 1.0f;
}

float GetLeftFeetBottomHeight(const AvatarConstant* avatar)
{
    const HumanRig* human = AvatarHumanOf(avatar);
    return human != nullptr ? HumanFootBottomHeight(*human, true) : 0.0f;
}

float GetRightFeetBottomHeight(const AvatarConstant* avatar)
{
    const HumanRig* human = AvatarHumanOf(avatar);
    return human != nullptr ? HumanFootBottomHeight(*human, false) : 0.0f;
}

int32_t GetBoneIndex(const AvatarConstant* avatar, int32_t humanBone)
{
    if (humanBone < 0 || humanBone > 53)
        return -1;
    const HumanRig* human = AvatarHumanOf(avatar);
    if (human == nullptr)
        return -1;
    if (humanBone < HumanRig::kBoneCount)
        return human->m_HumanBoneIndex[humanBone];
    const bool left = humanBone < HumanRig::kBoneCount + HumanHand::kBoneCount;
    const OffsetPtr<HumanHand>& hand = left ? human->m_LeftHand : human->m_RightHand;
    if (hand.IsNull())
        return -1;
    return hand->m_HandBoneIndex[humanBone - (left ? HumanRig::kBoneCount : HumanRig::kBoneCount + HumanHand::kBoneCount)];
}
} // namespace AvatarHumanQueries
