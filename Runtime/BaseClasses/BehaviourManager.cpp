#include "Runtime/BaseClasses/BehaviourManager.h"

#include <new>

#include "Runtime/Memory/Allocation.h"

namespace
{
BehaviourManager* g_BehaviourManager = nullptr;
FixedBehaviourManager* g_FixedBehaviourManager = nullptr;
LateBehaviourManager* g_LateBehaviourManager = nullptr;
UpdateManager* g_UpdateManager = nullptr;

BehaviourListNode* NewListHead()
{
    void* memory = AllocateWithLabel(sizeof(BehaviourListNode), kMemDefault, alignof(BehaviourListNode), "", __LINE__);
    auto* head = new (memory) BehaviourListNode();
    head->prev = head->next = head;
    return head;
}

void FreeListHead(BehaviourListNode* head)
{
    head->~BehaviourListNode();
    FreeWithLabel(head, kMemDefault);
}

bool IsEmpty(const BehaviourListNode& head) { return head.next == &head; }

// Moves every node of `from`, in order, to the end of `to`; `from` is left empty.
void SpliceToEnd(BehaviourListNode& from, BehaviourListNode& to)
{
    if (IsEmpty(from))
        return;
    BehaviourListNode* first = from.next;
    BehaviourListNode* last = from.prev;
    first->prev = to.prev;
    to.prev->next = first;
    last->next = &to;
    to.prev = last;
    from.next = from.prev = &from;
}

template<class T>
T* NewManager()
{
    void* memory = AllocateWithLabel(sizeof(T), kMemDefault, alignof(T), "", __LINE__);
    return new (memory) T();
}

template<class T>
void DeleteManager(T*& manager)
{
    if (manager == nullptr)
        return;
    manager->~T();
    FreeWithLabel(manager, kMemDefault);
    manager = nullptr;
}
}

BaseBehaviourManager::~BaseBehaviourManager()
{
    for (auto& entry : m_Buckets)
    {
        FreeListHead(entry.second.active);
        FreeListHead(entry.second.pending);
    }
}

ExecutionOrderBucket& BaseBehaviourManager::BucketFor(int32_t executionOrder)
{
    auto found = m_Buckets.find(executionOrder);
    if (found != m_Buckets.end())
        return found->second;
    return m_Buckets.emplace(executionOrder, ExecutionOrderBucket{NewListHead(), NewListHead()}).first->second;
}

void BaseBehaviourManager::InsertPending(BehaviourListNode& node, int32_t executionOrder)
{
    ExecutionOrderBucket& bucket = BucketFor(executionOrder);
    if (&node == bucket.pending)
        return;
    node.Unlink();
    node.InsertBefore(*bucket.pending);
}

void BaseBehaviourManager::MergePending()
{
    for (auto& entry : m_Buckets)
        SpliceToEnd(*entry.second.pending, *entry.second.active);
}

void BaseBehaviourManager::WalkMembers(void (Behaviour::*op)())
{
    MergePending();
    // Buckets created by a join during the walk are map insertions, which leave this iterator valid;
    // their members wait in pending lists until the next walk.
    for (auto it = m_Buckets.begin(); it != m_Buckets.end(); ++it)
    {
        BehaviourListNode& active = *it->second.active;
        if (IsEmpty(active))
            continue;
        // Each member goes back to the active list just before its call, so a member that leaves
        // before its turn is unlinked from the walk's list and never called.
        BehaviourListNode walking;
        walking.prev = walking.next = &walking;
        SpliceToEnd(active, walking);
        while (!IsEmpty(walking))
        {
            BehaviourListNode* node = walking.next;
            node->Unlink();
            node->InsertBefore(active);
            (node->behaviour->*op)();
        }
    }
}

void BehaviourManager::Update() { WalkMembers(&Behaviour::Update); }
void FixedBehaviourManager::Update() { WalkMembers(&Behaviour::FixedUpdate); }
void LateBehaviourManager::Update() { WalkMembers(&Behaviour::LateUpdate); }
void UpdateManager::Update() { WalkMembers(&Behaviour::Update); }

BehaviourManager& GetBehaviourManager() { return *g_BehaviourManager; }
FixedBehaviourManager& GetFixedBehaviourManager() { return *g_FixedBehaviourManager; }
LateBehaviourManager& GetLateBehaviourManager() { return *g_LateBehaviourManager; }
UpdateManager& GetUpdateManager() { return *g_UpdateManager; }
bool BehaviourManagersExist() { return g_BehaviourManager != nullptr; }

void CreateBehaviourManagers()
{
    if (g_BehaviourManager == nullptr)
        g_BehaviourManager = NewManager<BehaviourManager>();
    if (g_FixedBehaviourManager == nullptr)
        g_FixedBehaviourManager = NewManager<FixedBehaviourManager>();
    if (g_LateBehaviourManager == nullptr)
        g_LateBehaviourManager = NewManager<LateBehaviourManager>();
    if (g_UpdateManager == nullptr)
        g_UpdateManager = NewManager<UpdateManager>();
}

void DestroyBehaviourManagers()
{
    DeleteManager(g_BehaviourManager);
    DeleteManager(g_FixedBehaviourManager);
    DeleteManager(g_LateBehaviourManager);
    DeleteManager(g_UpdateManager);
}
