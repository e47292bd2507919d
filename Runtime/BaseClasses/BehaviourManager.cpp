#include "Runtime/BaseClasses/BehaviourManager.h"

#include <cstdint>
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
    NoteBehaviourCallChange();
}

// Members lie scattered in memory, reached one from the next through their nodes, so a walk that
// waits for each member's lines in turn spends most of its time waiting. Members seldom change from
// one walk to the next: a walk fetches ahead the lines of the member that came a few calls later in
// the last walk, without reading anything of it. When the members changed, a fetch may go to memory
// that is no longer a member's, or freed; a prefetch is only a hint and never faults.
constexpr size_t kWalkFetchDistance = 8;

// Inlined by force: the compiler sees no effect in a prefetch and drops a call that only makes them.
[[gnu::always_inline]] inline void PrefetchTwoLines(const void* address)
{
    if (address == nullptr)
        return;
    // Integer arithmetic: the address may be of an object that is gone.
    __builtin_prefetch(address);
    __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(address) + 64));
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

// One walk in progress. It visits the members where they lie in the bucket's active list, at its
// cursor, which a member leaving before its turn moves past it, so the walk writes nothing into the
// list. A walk of the same manager started by one of the calls must not call the members this walk
// has still to visit: before it starts, they move to this walk's own list, and this walk takes each
// from there and puts it back at the end of the active list just before its call.
struct BaseBehaviourManager::Walk
{
    explicit Walk(BaseBehaviourManager& owner) : manager(owner), outer(owner.m_Walk)
    {
        remaining.prev = remaining.next = &remaining;
        cursor.outer = BehaviourListNode::s_Cursors;
        BehaviourListNode::s_Cursors = &cursor;
        manager.m_Walk = this;
    }
    ~Walk()
    {
        BehaviourListNode::s_Cursors = cursor.outer;
        manager.m_Walk = outer;
    }
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    void Begin(BehaviourListNode& bucket)
    {
        active = &bucket;
        cursor.next = bucket.next;
        moved = false;
    }

    // The next member to call, or null when the bucket is done.
    BehaviourListNode* Next()
    {
        if (!moved)
        {
            BehaviourListNode* node = cursor.next;
            if (node == active)
                return nullptr;
            cursor.next = node->next;
            return node;
        }
        if (IsEmpty(remaining))
            return nullptr;
        BehaviourListNode* node = remaining.next;
        node->Unlink();
        node->InsertBefore(*active);
        return node;
    }

    // Moves the members still to visit, in order, out of the active list into this walk's own.
    void MoveRemainingOut()
    {
        if (moved || active == nullptr)
            return;
        moved = true;
        BehaviourListNode* first = cursor.next;
        cursor.next = nullptr;
        NoteBehaviourCallChange();
        if (first == active)
            return;
        BehaviourListNode* last = active->prev;
        first->prev->next = active;
        active->prev = first->prev;
        first->prev = &remaining;
        last->next = &remaining;
        remaining.next = first;
        remaining.prev = last;
    }

    BaseBehaviourManager& manager;
    Walk* outer;
    BehaviourListCursor cursor;
    BehaviourListNode* active = nullptr;
    BehaviourListNode remaining;
    bool moved = false;
};

// The kept calls stand for the list walk while the change count holds: the lists are as they were
// when the calls were made, and so is every state a member prepared its call from. The walk's cursor
// and bucket are set before each call as the list walk sets them, so that a change made by a call
// (a member leaving, a walk started from inside it) finds the walk where the list walk would be, and
// the list walk goes on from there.
bool BaseBehaviourManager::WalkKeptCalls(Walk& walk, void (Behaviour::*op)(), uint64_t changeCount,
                                         std::map<int32_t, ExecutionOrderBucket>::iterator& bucket, bool& begun)
{
    size_t index = 0;
    const size_t count = m_KeptCalls.size();
    for (const KeptBucket& kept : m_KeptBuckets)
    {
        walk.Begin(*kept.active);
        begun = false;
        for (; index < kept.end; ++index)
        {
            if (BehaviourCallChangeCount() != changeCount)
            {
                bucket = m_Buckets.find(kept.executionOrder);
                return false;
            }
            begun = true;
            const KeptCall& call = m_KeptCalls[index];
            walk.cursor.next = index + 1 < kept.end ? m_KeptCalls[index + 1].node : kept.active;
            if (index + kWalkFetchDistance < count)
            {
                // A direct call reads only its record; a member's own operation reads the member.
                const KeptCall& ahead = m_KeptCalls[index + kWalkFetchDistance];
                if (ahead.call.function == nullptr)
                    PrefetchTwoLines(ahead.node->behaviour);
            }
            if (call.call.function != nullptr)
                call.call.function(call.call);
            else
                (call.node->behaviour->*op)();
        }
    }
    if (BehaviourCallChangeCount() != changeCount && !m_KeptBuckets.empty())
    {
        // The last call changed something: the list walk goes on after it, in its bucket.
        bucket = m_Buckets.find(m_KeptBuckets.back().executionOrder);
        begun = true;
        return false;
    }
    return true;
}

void BaseBehaviourManager::WalkMembers(void (Behaviour::*op)(), BehaviourCallKind kind)
{
    if (m_Walk != nullptr)
        m_Walk->MoveRemainingOut();
    MergePending();
    Walk walk(*this);
    // Only the outermost walk of this manager keeps or uses kept calls: an inner one sees the lists
    // without the members the outer walk has still to visit.
    const bool outermost = walk.outer == nullptr;
    const uint64_t changeCount = BehaviourCallChangeCount();
    auto it = m_Buckets.begin();
    // Whether the walk is inside the bucket at `it`, past its Begin.
    bool begun = false;
    bool keep = false;
    if (outermost && m_KeptValid && m_KeptAt == changeCount)
    {
        if (WalkKeptCalls(walk, op, changeCount, it, begun))
            return;
        m_KeptValid = false;
    }
    else if (outermost)
    {
        keep = true;
        m_KeptValid = false;
        m_KeptCalls.clear();
        m_KeptBuckets.clear();
    }
    // The walk's calls so far; the last walk's record is overwritten as it is passed. The vector is
    // indexed afresh at each use, since a member's call may start another walk.
    size_t called = 0;
    // Buckets created by a join during the walk are map insertions, which leave this iterator valid;
    // their members wait in pending lists until the next walk.
    for (; it != m_Buckets.end(); ++it)
    {
        BehaviourListNode& active = *it->second.active;
        if (!begun)
        {
            if (IsEmpty(active))
                continue;
            walk.Begin(active);
            if (keep)
                m_KeptBuckets.push_back(KeptBucket{&active, it->first, m_KeptCalls.size()});
        }
        begun = false;
        while (BehaviourListNode* node = walk.Next())
        {
            Behaviour* member = node->behaviour;
            // The object header holds what behaviours' per-frame calls read first.
            const WalkedMember walked{member, member->GetScriptingWrapper(), member->GetGameObjectPtr()};
            if (called + kWalkFetchDistance < m_LastWalk.size())
            {
                const WalkedMember& ahead = m_LastWalk[called + kWalkFetchDistance];
                PrefetchTwoLines(ahead.member);
                PrefetchTwoLines(ahead.wrapper);
                PrefetchTwoLines(ahead.gameObject);
            }
            if (called < m_LastWalk.size())
                m_LastWalk[called] = walked;
            else
                m_LastWalk.push_back(walked);
            ++called;
            if (keep)
            {
                KeptCall kept{node, BehaviourDirectCall{}};
                if (!member->PrepareDirectCall(kind, kept.call))
                    kept.call = BehaviourDirectCall{};
                m_KeptCalls.push_back(kept);
            }
            (member->*op)();
        }
        if (keep)
            m_KeptBuckets.back().end = m_KeptCalls.size();
    }
    if (called < m_LastWalk.size())
        m_LastWalk.resize(called);
    if (keep && BehaviourCallChangeCount() == changeCount)
    {
        m_KeptValid = true;
        m_KeptAt = changeCount;
    }
}

void BehaviourManager::Update() { WalkMembers(&Behaviour::Update, kBehaviourCallUpdate); }
void FixedBehaviourManager::Update() { WalkMembers(&Behaviour::FixedUpdate, kBehaviourCallFixedUpdate); }
void LateBehaviourManager::Update() { WalkMembers(&Behaviour::LateUpdate, kBehaviourCallLateUpdate); }
void UpdateManager::Update() { WalkMembers(&Behaviour::Update, kBehaviourCallUpdate); }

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
