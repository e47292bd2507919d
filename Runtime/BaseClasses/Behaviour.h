#pragma once
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"

class Behaviour;
struct BehaviourListNode;

// A walk in progress over a list of nodes, at the node it visits next. Unlinking that node moves the
// walk on to the node after it, so a walk needs to write nothing into the list it walks.
struct BehaviourListCursor
{
    BehaviourListNode* next = nullptr;
    BehaviourListCursor* outer = nullptr;
};

// The link a behaviour embeds once for every manager it can join. Both links null: not in any list.
struct BehaviourListNode
{
    BehaviourListNode* prev = nullptr;
    BehaviourListNode* next = nullptr;
    Behaviour* behaviour = nullptr;

    explicit BehaviourListNode(Behaviour* owner = nullptr) : behaviour(owner) {}
    bool IsLinked() const { return prev != nullptr; }
    // Joins the neighbours to each other and clears both links; nothing when unlinked.
    void Unlink();
    // Links the node just before `position` (for a list head: at the end of the list).
    void InsertBefore(BehaviourListNode& position);

    // The walks in progress, innermost first (main thread only).
    static BehaviourListCursor* s_Cursors;
};

// A component that can be switched on and off. While it is enabled and its game object is active in
// the hierarchy it is a member of its managers (joined through JoinManagers), otherwise it is not.
// Main thread only.
class Behaviour : public Component
{
    QUARN_DECLARE_OBJECT_CLASS(Behaviour, Component)
    DECLARE_TRANSFER_PASSES(override)
    explicit Behaviour(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Behaviour() override;

    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    // A member that is destroyed without being deactivated first still leaves its managers, so no
    // list keeps a node of freed memory.
    void ReleaseBeforeDestroy() override;
    void Deactivate(int32_t reason) override;

    // The per-frame operations the managers call; the base does nothing.
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void SetEnabled(bool value);
    // Enter or leave the managers or registries of the concrete class. The membership flag is already
    // changed when these run.
    virtual void JoinManagers() = 0;
    virtual void LeaveManagers() = 0;

    // Makes membership equal to (active and enabled).
    void UpdateManagerState(bool active);
    bool GetEnabled() const { return m_Enabled != 0; }
    bool IsActiveAndEnabled() const { return m_IsActiveAndEnabled != 0; }

private:
    bool IsGameObjectActive() const;

    uint8_t m_Enabled;
    uint8_t m_IsActiveAndEnabled;
};
