#pragma once
#include <map>
#include <string>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/SkeletalAnimation/Allocator.h"

struct AvatarConstant;

// The avatar asset: the avatar constant the skeletal runtime evaluates (its skeleton, poses and, for a
// human avatar, the human rig), kept as one tree in a chained allocator with its stored byte size, the
// names of its nodes by identifier, and the list of the Animators that use it ("OnDidModifyAvatar"
// reaches them through it). Stored as the byte size, then the constant tree, then the name table.
class Avatar : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Avatar, NamedObject)
    DECLARE_TRANSFER_PASSES(override)

    explicit Avatar(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Avatar() override;

    void ReleaseBeforeDestroy() override;

    const AvatarConstant* GetConstant() const { return m_Avatar; }
    // A human description whose skeleton is not empty.
    bool IsHuman() const;
    // 1 without a human description.
    float GetHumanScale() const;
    // The height of that foot's sole; 0 without a human description.
    float GetFeetBottomHeight(bool left) const;
    // The human skeleton index of a human bone (0-23 body, 24-38 left hand, 39-53 right hand), -1 for
    // any other id or a missing bone.
    int32_t GetBoneIndex(int32_t humanBone) const;

    // Building an avatar in code: the constant goes into the avatar's own allocator; the users are told.
    skarvel::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetConstant(AvatarConstant* constant);
    std::map<uint32_t, std::string>& GetNameTable() { return m_TOS; }
    ReferrerList& GetUsers() { return m_Users; }

private:
    skarvel::memory::ChainedAllocator m_Allocator{4096};
    AvatarConstant* m_Avatar = nullptr;
    uint32_t m_AvatarSize = 0;
    std::map<uint32_t, std::string> m_TOS;
    ReferrerList m_Users;
};
