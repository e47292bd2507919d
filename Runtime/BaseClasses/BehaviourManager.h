#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/BaseClasses/Behaviour.h"

// The members of one execution order: `active` is what the walk visits, `pending` what joined since
// the last walk. Both heads are sentinels of circular lists.
struct ExecutionOrderBucket
{
    BehaviourListNode* active;
    BehaviourListNode* pending;
};

// Holds behaviours by execution order and walks them once per tick. Joining during a walk only
// queues the member; leaving at any time just unlinks its node. Main thread only.
class BaseBehaviourManager
{
public:
    BaseBehaviourManager() = default;
    BaseBehaviourManager(const BaseBehaviourManager&) = delete;
    BaseBehaviourManager& operator=(const BaseBehaviourManager&) = delete;
    // Frees the lists and buckets; calls nothing on members and leaves their nodes as they are.
    virtual ~BaseBehaviourManager();
    virtual void Update() = 0;

    // Puts the node at the end of the bucket's pending list (unlinking it first).
    void InsertPending(BehaviourListNode& node, int32_t executionOrder);
    void MergePending();

    const std::map<int32_t, ExecutionOrderBucket>& GetBuckets() const { return m_Buckets; }

protected:
    // The walk: merge pending members, then for each bucket in ascending order call `op` on every
    // member still in it. `kind` names `op` for the members' direct calls.
    void WalkMembers(void (Behaviour::*op)(), BehaviourCallKind kind);

private:
    // Where one member of the last walk lay in memory: the member, its script wrapper and its game
    // object, in the order of the calls.
    struct WalkedMember
    {
        const void* member;
        const void* wrapper;
        const void* gameObject;
    };

    struct Walk;

    // The calls of the last whole walk, in order, kept while nothing they were made from changes: a
    // walk then makes them from this array without reading the lists or the members.
    struct KeptCall
    {
        BehaviourListNode* node;
        // Function null: the manager calls the member's operation.
        BehaviourDirectCall call;
    };
    // One bucket's kept calls: those before `end` and from the previous bucket's end.
    struct KeptBucket
    {
        BehaviourListNode* active;
        int32_t executionOrder;
        size_t end;
    };

    ExecutionOrderBucket& BucketFor(int32_t executionOrder);
    // Makes the kept calls while nothing changes under them. Answers true when the walk is done;
    // false when something changed, with `bucket` and `begun` saying where the list walk goes on.
    bool WalkKeptCalls(Walk& walk, void (Behaviour::*op)(), uint64_t changeCount,
                       std::map<int32_t, ExecutionOrderBucket>::iterator& bucket, bool& begun);

    std::map<int32_t, ExecutionOrderBucket> m_Buckets;
    std::vector<WalkedMember> m_LastWalk;
    std::vector<KeptCall> m_KeptCalls;
    std::vector<KeptBucket> m_KeptBuckets;
    // The change count the kept calls were made at; they serve only while it holds.
    uint64_t m_KeptAt = 0;
    bool m_KeptValid = false;
    // The innermost walk of this manager in progress, else null.
    Walk* m_Walk = nullptr;
};

class BehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class FixedBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

class LateBehaviourManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Native per-frame work; walked with Behaviour::Update like BehaviourManager.
class UpdateManager : public BaseBehaviourManager
{
public:
    void Update() override;
};

// Created by the Behaviour class's initialize callback and destroyed by its clean-up callback.
BehaviourManager& GetBehaviourManager();
FixedBehaviourManager& GetFixedBehaviourManager();
LateBehaviourManager& GetLateBehaviourManager();
UpdateManager& GetUpdateManager();
// False before CreateBehaviourManagers and after DestroyBehaviourManagers.
bool BehaviourManagersExist();
void CreateBehaviourManagers();
void DestroyBehaviourManagers();
