/*
 * Loads, stores and replaces an avatar's constant tree and answers questions about its human rig.
 * A read takes the stored size first, allocates the tree from m_Allocator, fills it and the name
 * table, and then checks the result. Nested transfers find the allocator to use through the
 * transfer's user data. The human queries pass m_Avatar on even when it is null. The users get
 * OnDidModifyAvatar when SetConstant replaces the constant and when the avatar is torn down.
 */
#include "Runtime/Animator/Avatar.h"

#include <string>
#include <type_traits>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Avatar, kConcreteClass);

Avatar::Avatar(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode), m_Users(this) {}

Avatar::~Avatar() = default;

void Avatar::ReleaseBeforeDestroy()
{
    // The message goes out while the list is still filled and the constant still exists. The
    // pointer is cleared before the allocator is reset, as the tree lives in that memory.
    m_Users.SendMessage(EngineMessages::OnDidModifyAvatar);
    m_Users.Clear();
    m_Avatar = nullptr;
    m_Allocator.Reset();
    Super::ReleaseBeforeDestroy();
}

// The order of the transfers is the stored layout: size, tree, names. The size has to come first
// because the read reserves memory from it.
template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    constexpr bool reader = std::is_same_v<TransferFunction, SerializedReader> || std::is_same_v<TransferFunction, SerializedSwapReader> ||
                            std::is_same_v<TransferFunction, TypeTreeReader>;
    void* previous = transfer.GetUserData();
    transfer.SetUserData(static_cast<skarvel::memory::Allocator*>(&m_Allocator));
    if constexpr (reader)
    {
        // An avatar that already has a constant is read into that tree; no second one is
        // allocated.
        if (m_Avatar == nullptr)
        {
            m_Allocator.ReserveStored(m_AvatarSize);
            m_Avatar = AvatarConstantAllocate(m_Allocator);
        }
    }
    if constexpr (std::is_same_v<TransferFunction, TypeTreeBuilder>)
    {
        // The type description comes from a default constant, so it does not depend on whether
        // this avatar has one.
        AvatarConstant described;
        transfer.Transfer(described, "m_Avatar");
    }
    else if constexpr (!std::is_same_v<TransferFunction, PPtrRemapper>)
    {
        if (m_Avatar != nullptr)
            transfer.Transfer(*m_Avatar, "m_Avatar");
        else
        {
            // Without a constant an empty one is transferred, which keeps the m_Avatar field in
            // the data. Memory needed on the way comes from the scratch allocator and goes with
            // it.
            skarvel::memory::ChainedAllocator scratch;
            transfer.SetUserData(static_cast<skarvel::memory::Allocator*>(&scratch));
            AvatarConstant empty;
            transfer.Transfer(empty, "m_Avatar");
        }
    }
    // Has to follow directly: the user data may still point to the scratch allocator, whose scope
    // has ended.
    transfer.SetUserData(previous);
    transfer.Transfer(m_TOS, "m_TOS");
    if constexpr (reader)
    {
        // A damaged avatar would send evaluation outside its skeleton: it is dropped, as if it had none.
        std::string problem;
        if (m_Avatar != nullptr && !CheckAvatarConstant(*m_Avatar, problem))
        {
            ErrorStringObject(FormatToString("The Avatar (%s) cannot be used: %s.", EscapeStoredText(GetName()).c_str(), problem.c_str()), GetInstanceID());
            m_Avatar = nullptr;
            m_Allocator.Reset();
        }
    }
}
IMPLEMENT_TRANSFER_PASSES(Avatar)

void Avatar::SetConstant(AvatarConstant* constant)
{
    // The pointer is kept as given, so the tree must live as long as the avatar uses it. The size
    // is 0 because this tree has no stored size.
    m_Avatar = constant;
    m_AvatarSize = 0;
    m_Users.SendMessage(EngineMessages::OnDidModifyAvatar);
}

bool Avatar::IsHuman() const { return AvatarHumanQueries::IsHuman(m_Avatar); }
float Avatar::GetHumanScale() const { return AvatarHumanQueries::GetHumanScale(m_Avatar); }
float Avatar::GetFeetBottomHeight(bool left) const
{
    return left ? AvatarHumanQueries::GetLeftFeetBottomHeight(m_Avatar) : AvatarHumanQueries::GetRightFeetBottomHeight(m_Avatar);
}
int32_t Avatar::GetBoneIndex(int32_t humanBone) const { return AvatarHumanQueries::GetBoneIndex(m_Avatar, humanBone); }
