/*
 * Keeps a behaviour's membership in its managers equal to "enabled and on an active game object",
 * and implements the linked-list nodes those memberships are made of. Loading, enabling,
 * deactivating and destroying all compare the wanted state with m_IsActiveAndEnabled and call
 * JoinManagers or LeaveManagers only on a real change, so joins and leaves stay paired. Each link
 * change also raises the shared change count, which makes managers drop their kept call lists.
 */
#include "Runtime/BaseClasses/Behaviour.h"

#include "Runtime/BaseClasses/BehaviourManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(Behaviour, kAbstractClass, .initialize = &Behaviour::InitializeClass,
                             .cleanup = &Behaviour::CleanupClass);

BehaviourListCursor* BehaviourListNode::s_Cursors = nullptr;
std::atomic<uint64_t> behaviour_calls::g_ChangeCount{0};

void BehaviourListNode::Unlink()
{
    // An unlinked node returns before the change count is touched, so a redundant call doesn't
    // invalidate any kept list.
    if (prev == nullptr)
        return;
    // Nested walks can stand at the same node, so every cursor is checked. This must precede the
    // clearing of `next`, which the cursors take over.
    for (BehaviourListCursor* cursor = s_Cursors; cursor != nullptr; cursor = cursor->outer)
    {
        if (cursor->next == this)
            cursor->next = next;
    }
    prev->next = next;
    next->prev = prev;
    prev = nullptr;
    next = nullptr;
    NoteBehaviourCallChange();
}

void BehaviourListNode::InsertBefore(BehaviourListNode& position)
{
    // The node must be unlinked at this point: its old neighbours are not updated. The list is
    // circular, so position.prev is never null, even when a head is alone and points to itself.
    next = &position;
    prev = position.prev;
    position.prev->next = this;
    position.prev = this;
    NoteBehaviourCallChange();
}

Behaviour::Behaviour(MemoryLabel label, ObjectCreationMode mode) : Component(label, mode), m_Enabled(1), m_IsActiveAndEnabled(0) {}

Behaviour::~Behaviour() = default;

void Behaviour::InitializeClass() { CreateBehaviourManagers(); }
void Behaviour::CleanupClass() { DestroyBehaviourManagers(); }

template<class TransferFunction>
void Behaviour::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", 0x101);
    transfer.Align();
}
IMPLEMENT_TRANSFER_PASSES(Behaviour)
INSTANTIATE_TRANSFER_ROUTINE(Behaviour)

bool Behaviour::IsGameObjectActive() const
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->IsActiveInHierarchy();
}

void Behaviour::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    UpdateManagerState(IsGameObjectActive());
}

void Behaviour::ReleaseBeforeDestroy()
{
    // Leaving has to happen here and not in the destructor, where the derived class is already
    // gone and its LeaveManagers could no longer be reached.
    Super::ReleaseBeforeDestroy();
    if (m_IsActiveAndEnabled == 0)
        return;
    m_IsActiveAndEnabled = 0;
    LeaveManagers();
}

void Behaviour::Deactivate(int32_t)
{
    if (m_IsActiveAndEnabled == 0)
        return;
    m_IsActiveAndEnabled = 0;
    LeaveManagers();
}

void Behaviour::Update() {}
void Behaviour::FixedUpdate() {}
void Behaviour::LateUpdate() {}
bool Behaviour::PrepareDirectCall(BehaviourCallKind, BehaviourDirectCall&) { return false; }

void Behaviour::SetEnabled(bool value)
{
    if (value == (m_Enabled != 0))
        return;
    m_Enabled = value ? 1 : 0;
    // On an inactive object this changes nothing yet: the new value of m_Enabled takes effect when
    // UpdateManagerState next runs with active true.
    UpdateManagerState(IsGameObjectActive());
}

void Behaviour::UpdateManagerState(bool active)
{
    // The flag changes before the join or leave runs, so those see the new state.
    if (active)
    {
        const uint8_t wanted = m_Enabled != 0 ? 1 : 0;
        if (m_IsActiveAndEnabled == wanted)
            return;
        m_IsActiveAndEnabled = wanted;
        if (wanted != 0)
            JoinManagers();
        else
            LeaveManagers();
        return;
    }
    // Inactive always means not a member, whatever m_Enabled says; m_Enabled itself is kept for
    // the next activation.
    if (m_IsActiveAndEnabled == 0)
        return;
    m_IsActiveAndEnabled = 0;
    LeaveManagers();
}
