#pragma once
#include <atomic>
#include <cstdint>

#include "Runtime/BaseClasses/Component.h"

class Behaviour;
struct BehaviourListNode;

// Counts the changes to anything a behaviour manager's kept call list was made from: list links, and
// the state a member prepared its direct call from. A kept list serves a walk only while this count
// is the one it was made at. Any thread may count a change.
namespace behaviour_calls
{
extern std::atomic<uint64_t> g_ChangeCount;
}
inline void NoteBehaviourCallChange() { behaviour_calls::g_ChangeCount.fetch_add(1, std::memory_order_relaxed); }
inline uint64_t BehaviourCallChangeCount() { return behaviour_calls::g_ChangeCount.load(std::memory_order_relaxed); }

// Which per-frame operation a manager walks with.
enum BehaviourCallKind : int32_t
{
    kBehaviourCallUpdate = 0,
    kBehaviourCallFixedUpdate = 1,
    kBehaviourCallLateUpdate = 2,
};

// A member's per-frame call as a manager makes it without reading the member: `function` gets this
// record, and does exactly what the member's own operation would do in the state it was prepared in.
struct BehaviourDirectCall
{
    void (*function)(const BehaviourDirectCall& call) = nullptr;
    void* target = nullptr;
    const void* data = nullptr;
    int32_t instanceID = 0;
};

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
    // Fills `call` with the member's `kind` operation as a direct call when it can be made without the
    // member, else answers false (the manager calls the operation). A member whose answer could change
    // counts the change (NoteBehaviourCallChange) whenever the state it answered from changes.
    virtual bool PrepareDirectCall(BehaviourCallKind kind, BehaviourDirectCall& call);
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
