/*
 * Builds avatar constants in allocator memory and answers the human-avatar queries. Each query
 * resolves the avatar through AvatarHumanOf, which yields a description only when its skeleton has
 * a node, and turns a null result into a neutral answer: false, scale 1, height 0 or index -1.
 */
#include "Runtime/Animation/AvatarConstant.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/ChainedAllocator.h"

Hand::Hand() { std::fill(m_HandBoneIndex, m_HandBoneIndex + kBoneCount, -1); }

Human::Human() { std::fill(m_HumanBoneIndex, m_HumanBoneIndex + kBoneCount, -1); }

AvatarConstant* AvatarConstantAllocate(skarvel::memory::Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(AvatarConstant), 16);
    // Placement new runs the constructors that set the -1 and 1.0f defaults; the memory stays the
    // allocator's, so the result must not be passed to delete.
    return memory != nullptr ? new (memory) AvatarConstant() : nullptr;
}

namespace AvatarHumanQueries
{
namespace
{
const Human* AvatarHumanOf(const AvatarConstant* avatar)
{
    if (avatar == nullptr || avatar->m_Human.IsNull())
        return nullptr;
    const Human* human = avatar->m_Human.Get();
    if (human->m_Skeleton.IsNull() || human->m_Skeleton->m_Node.count == 0)
        return nullptr;
    // m_HumanCache is mutable, so even a query on a const avatar writes to the constant.
    avatar->m_HumanCache = human;
    return human;
}
} // namespace

bool IsHuman(const AvatarConstant* avatar) { return AvatarHumanOf(avatar) != nullptr; }

float GetHumanScale(const AvatarConstant* avatar)
{
    const Human* human = AvatarHumanOf(avatar);
    return human != nullptr ? human->m_Scale : 1.0f;
}

float GetLeftFeetBottomHeight(const AvatarConstant* avatar)
{
    const Human* human = AvatarHumanOf(avatar);
    return human != nullptr ? human->m_LeftFeetBottomHeight : 0.0f;
}

float GetRightFeetBottomHeight(const AvatarConstant* avatar)
{
    const Human* human = AvatarHumanOf(avatar);
    return human != nullptr ? human->m_RightFeetBottomHeight : 0.0f;
}

int32_t GetBoneIndex(const AvatarConstant* avatar, int32_t humanBone)
{
    // 53 is the last finger: 24 body bones + 15 + 15 fingers - 1.
    if (humanBone < 0 || humanBone > 53)
        return -1;
    const Human* human = AvatarHumanOf(avatar);
    if (human == nullptr)
        return -1;
    if (humanBone < Human::kBoneCount)
        return human->m_HumanBoneIndex[humanBone];
    const bool left = humanBone < Human::kBoneCount + Hand::kBoneCount;
    const OffsetPtr<Hand>& hand = left ? human->m_LeftHand : human->m_RightHand;
    if (hand.IsNull())
        return -1;
    // Bone 30 reads left-hand entry 30 - 24 = 6; bone 40 reads right-hand entry 40 - 39 = 1.
    return hand->m_HandBoneIndex[humanBone - (left ? Human::kBoneCount : Human::kBoneCount + Hand::kBoneCount)];
}
} // namespace AvatarHumanQueries
