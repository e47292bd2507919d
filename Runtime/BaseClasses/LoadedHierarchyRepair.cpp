#include "Runtime/BaseClasses/LoadedHierarchyRepair.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/CacheReaderBase.h"

namespace
{
void RepairReport(const std::string& message, const Object* subject)
{
    // Once damaged data has stopped the reads, the line that told it is the last said of the data.
    if (AreObjectReadsStopped())
        return;
    ReportMessage(message.c_str(), 0, "", 0, kLogModeError, subject != nullptr ? subject->GetInstanceID() : 0);
}

void RepairSetOwner(Component& component, GameObject* owner)
{
    component.SetGameObjectInternal(owner);
    // A behaviour's direct calls read its game object.
    NoteBehaviourCallChange();
}

// Off its parent's list, its children without a parent.
void RepairUnhook(Transform& transform)
{
    if (Transform* parent = transform.GetParent())
    {
        parent->RemoveChild(&transform);
        transform.SetParentInternal(nullptr);
    }
    TransformChildList& children = transform.GetChildrenInternal();
    for (Transform* child : children)
        if (child != nullptr && child->GetParent() == &transform)
            child->SetParentInternal(nullptr);
    children.clear();
}

// The component as a transform, or null; the plain transform, by far the most common, without the cast.
Transform* RepairAsTransform(Component* component, int32_t classID)
{
    return classID == ClassIDs::Transform ? static_cast<Transform*>(component) : dynamic_cast<Transform*>(component);
}

struct RepairLoaded
{
    std::vector<GameObject*> gameObjects;
    std::vector<Component*> components;
    std::vector<Transform*> transforms;
};

RepairLoaded RepairCollect(const AwakeFromLoadQueue& queue)
{
    RepairLoaded loaded;
    size_t queued = 0;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        queued += queue.GetBucket(bucket).size();
    // A load is mostly game objects and their transforms: room for all of either kind.
    loaded.gameObjects.reserve(queued);
    loaded.components.reserve(queued);
    loaded.transforms.reserve(queued);
    // The registry is asked once per run of items of one class.
    int32_t askedClassID = ClassIDs::GameObject;
    bool component = false;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        for (const AwakeFromLoadQueue::Item& item : queue.GetBucket(bucket))
        {
            if (item.object == nullptr)
                continue;
            if (item.classID == ClassIDs::GameObject)
            {
                loaded.gameObjects.push_back(static_cast<GameObject*>(item.object));
                continue;
            }
            if (item.classID != askedClassID)
            {
                askedClassID = item.classID;
                component = IsDerivedFrom(item.classID, ClassIDs::Component);
            }
            if (component)
            {
                auto* asComponent = static_cast<Component*>(item.object);
                loaded.components.push_back(asComponent);
                if (auto* transform = RepairAsTransform(asComponent, item.classID))
                    loaded.transforms.push_back(transform);
            }
        }
    return loaded;
}

// The objects of a large load are far apart in memory: the loops below fetch a few ahead.
constexpr size_t kRepairFetchAhead = 8;
// A walk up from a transform that passes its root within this many steps shows it on no loop.
constexpr int kRepairSettledDepth = 4;

// A transform whose parent chain runs as deep as the settled depth is left for the loop search.
[[gnu::always_inline]] inline void RepairNoteUnsettled(Transform* transform, const Transform* parent,
                                                       std::vector<Transform*>& unsettled)
{
    const Transform* above = parent;
    for (int step = 1; above != nullptr && step < kRepairSettledDepth; ++step)
        above = above->GetParent();
    if (above != nullptr)
        unsettled.push_back(transform);
}

// A transform's own side of the child-list check, once its children are marked: the mark its parent's
// list set is cleared, or, with no mark, the transform is one its parent does not list; one whose parent
// chain runs as deep as the settled depth is left for the loop search.
[[gnu::always_inline]] inline void RepairNoteParentLink(Transform* transform, size_t& cleared,
                                                        std::vector<Transform*>& unmarked,
                                                        std::vector<Transform*>& unsettled)
{
    Transform* parent = transform->GetParent();
    if (transform->HasTransientMark())
    {
        transform->SetTransientMark(false);
        ++cleared;
    }
    else if (parent != nullptr)
        unmarked.push_back(transform);
    RepairNoteUnsettled(transform, parent, unsettled);
}

// A child that names a parent not listing it joins that parent's list; one that a list marked after
// it was noted has its mark cleared instead.
void RepairJoinUnlisted(const std::vector<Transform*>& unmarked, size_t& cleared)
{
    for (Transform* transform : unmarked)
    {
        if (transform->HasTransientMark())
        {
            transform->SetTransientMark(false);
            ++cleared;
            continue;
        }
        Transform* parent = transform->GetParent();
        if (parent->FindChild(transform) == parent->GetChildCount())
            parent->GetChildrenInternal().push_back(transform);
    }
}

// Game object i + ahead and the component list of game object i + ahead / 2, whose object was fetched
// before.
void RepairFetchAhead(const std::vector<GameObject*>& gameObjects, size_t i)
{
    if (i + kRepairFetchAhead < gameObjects.size())
        __builtin_prefetch(gameObjects[i + kRepairFetchAhead]);
    if (i + kRepairFetchAhead / 2 < gameObjects.size())
    {
        const ComponentList& list = gameObjects[i + kRepairFetchAhead / 2]->GetComponentList();
        if (!list.empty())
            __builtin_prefetch(list.data());
    }
}

void RepairFetchTransformAhead(const std::vector<Transform*>& transforms, size_t i)
{
    if (i + kRepairFetchAhead < transforms.size())
        transforms[i + kRepairFetchAhead]->PrefetchHierarchyLinks();
}

// What the checks below find in an undamaged file.
struct RepairFindings
{
    // Every list names its entries' current classes, and holds one transform at most, first.
    bool listsInFinalForm = true;
    // Some loaded component names no game object.
    bool anyWithoutOwner = false;
};

// Whether every list entry names its lister, once, and every component is listed by what it names:
// the state of every undamaged file, checked without building any table. On the way, in the same
// visit of each object, what the later passes would find (valid only when the answer is true).
bool RepairOwnershipChecked(const RepairLoaded& loaded, RepairFindings& findings, size_t& marked, size_t& cleared)
{
    // A mark: listed by the game object it names (and so, met again, listed twice).
    for (size_t g = 0; g < loaded.gameObjects.size(); ++g)
    {
        RepairFetchAhead(loaded.gameObjects, g);
        GameObject* gameObject = loaded.gameObjects[g];
        const ComponentList& list = gameObject->GetComponentList();
        for (size_t i = 0; i < list.size(); ++i)
        {
            Component* component = list[i].component;
            if (component == nullptr || component->GetGameObjectPtr() != gameObject || component->HasTransientMark())
                return false;
            component->SetTransientMark(true);
            ++marked;
            const int32_t classID = component->GetClassID();
            if (list[i].classID != classID || (i != 0 && RepairAsTransform(component, classID) != nullptr))
                findings.listsInFinalForm = false;
        }
    }
    // A loaded component is listed by what it names when it carries the mark; only one that does not
    // (its game object outside the load, or not listing it) needs that list searched.
    for (size_t c = 0; c < loaded.components.size(); ++c)
    {
        if (c + kRepairFetchAhead < loaded.components.size())
            __builtin_prefetch(loaded.components[c + kRepairFetchAhead]);
        Component* component = loaded.components[c];
        if (component->HasTransientMark())
        {
            component->SetTransientMark(false);
            ++cleared;
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == nullptr)
            findings.anyWithoutOwner = true;
        else if (owner->GetComponentIndex(component) < 0)
            return false;
    }
    return true;
}

bool RepairOwnershipAgrees(const RepairLoaded& loaded, RepairFindings& findings)
{
    // The marks are the objects' transient mark, each cleared before the check ends: as a loaded
    // component is looked at, or, when some listed component is not loaded or the check stopped early,
    // on every component the loaded game objects list (only they were marked).
    size_t marked = 0;
    size_t cleared = 0;
    const bool agrees = RepairOwnershipChecked(loaded, findings, marked, cleared);
    if (!agrees || cleared != marked)
        for (GameObject* gameObject : loaded.gameObjects)
            for (const ComponentPair& entry : gameObject->GetComponentList())
                if (entry.component != nullptr)
                    entry.component->SetTransientMark(false);
    return agrees;
}

// Parent links that close a loop, looked for from the transforms the child-list checks left unsettled,
// in load order. Every child list is clean and carries no mark by then.
void RepairLoops(const std::vector<Transform*>& unsettled)
{
    std::vector<Transform*> walked;

    // Parent links that close a loop: the walk up from a transform must end at a root. A mark: the
    // walk up from it is known to end at a root. A root ends every walk that reaches it and can itself
    // be on no loop: it needs no mark. Each walk looks for a loop with two pointers, one going up twice
    // as fast; on a loop the link cut is the one a plain walk would find closing it first: the link
    // from the last node before the walk comes back to the first node it meets again.
    // The transforms the child-list checks found settled would end their walks at once and are not among them.
    const auto endsWalk = [](const Transform* node) { return node->GetParent() == nullptr || node->HasTransientMark(); };
    for (size_t t = 0; t < unsettled.size(); ++t)
    {
        RepairFetchTransformAhead(unsettled, t);
        Transform* start = unsettled[t];
        // A walk that ends at the parent has no loop, and a mark on the start would spare the walks
        // through it a single step.
        if (endsWalk(start) || endsWalk(start->GetParent()))
            continue;
        Transform* slow = start;
        Transform* fast = start;
        bool loop = false;
        for (;;)
        {
            fast = fast->GetParent();
            if (endsWalk(fast))
                break;
            fast = fast->GetParent();
            if (endsWalk(fast))
                break;
            slow = slow->GetParent();
            if (slow == fast)
            {
                loop = true;
                break;
            }
        }
        if (loop)
        {
            // The first node met again is where the walk from the start enters the loop.
            Transform* entry = start;
            while (entry != fast)
            {
                entry = entry->GetParent();
                fast = fast->GetParent();
            }
            Transform* child = entry;
            while (child->GetParent() != entry)
                child = child->GetParent();
            RepairReport("CheckConsistency: Transform hierarchy loops back on itself; its parent link is removed", child);
            entry->RemoveChild(child);
            child->SetParentInternal(nullptr);
        }
        // Everything walked now ends at a root (the child of a cut link has become one itself).
        for (Transform* node = start; !endsWalk(node); node = node->GetParent())
        {
            node->SetTransientMark(true);
            walked.push_back(node);
        }
    }
    for (Transform* transform : walked)
        transform->SetTransientMark(false);
}

// The longest component list the one-visit check below takes on; a longer one (rare) is checked by the
// passes of the full repair, which need no search of the list per component.
constexpr size_t kRepairShortList = 64;

// Whether the game object's list is in the form every undamaged file has: each entry filled, naming
// the game object, with its component's current class, no component twice, one transform at most and
// that one first.
bool RepairListInFinalForm(const GameObject& gameObject)
{
    const ComponentList& list = gameObject.GetComponentList();
    if (list.size() > kRepairShortList)
        return false;
    for (size_t i = 0; i < list.size(); ++i)
    {
        Component* component = list[i].component;
        if (component == nullptr || component->GetGameObjectPtr() != &gameObject)
            return false;
        const int32_t classID = component->GetClassID();
        if (list[i].classID != classID || (i != 0 && RepairAsTransform(component, classID) != nullptr))
            return false;
        for (size_t j = 0; j < i; ++j)
            if (list[j].component == component)
                return false;
    }
    return true;
}

// Whether the game object lists the component; the transform, nearly always first, with one compare.
bool RepairListsComponent(const GameObject& gameObject, const Component* component)
{
    const ComponentList& list = gameObject.GetComponentList();
    if (!list.empty() && list[0].component == component)
        return true;
    return list.size() <= kRepairShortList && gameObject.GetComponentIndex(component) >= 0;
}

// The object of item i + ahead, and the list or hierarchy links of item i + ahead / 2, whose object was
// fetched before.
void RepairFetchItemAhead(const dynamic_array<AwakeFromLoadQueue::Item>& items, size_t i)
{
    if (i + kRepairFetchAhead < items.size())
        __builtin_prefetch(items[i + kRepairFetchAhead].object);
    if (i + kRepairFetchAhead / 2 >= items.size())
        return;
    const AwakeFromLoadQueue::Item& ahead = items[i + kRepairFetchAhead / 2];
    if (ahead.object != nullptr && ahead.classID == ClassIDs::GameObject)
    {
        const ComponentList& list = static_cast<const GameObject*>(ahead.object)->GetComponentList();
        if (!list.empty())
            __builtin_prefetch(list.data());
    }
    else if (ahead.object != nullptr && ahead.classID == ClassIDs::Transform)
        static_cast<const Transform*>(ahead.object)->PrefetchHierarchyLinks();
}

} // namespace

// The repair of a load in which nothing needs repairing but what the last two steps of the full
// repair do (a child that names a parent not listing it joins that list; a loop is cut), in one visit
// of each queued object instead of a pass of each check: a game object's list is checked as a whole;
// a component is listed by the game object it names (which the full repair's marks tell it, and a
// search of that list does here). A transform's list is recorded at its visit (no entry empty or
// repeated), and each transform looks for itself in the list of the parent it names at its own visit,
// or at the end when that parent is visited later: the full repair's child-list pass would drop
// nothing exactly when every recorded entry is found so, once. An entry that is not (a child outside
// the load, one naming another parent) leaves the decision to the full repair, as does a transform
// found twice. The children not found join their parents' lists in load order, as the full repair's
// do (every transform is of bucket 5, and the queue keeps a bucket's objects in the order they were
// queued). Nothing here touches a child before its own visit, nor marks any object: the parents
// searched were visited shortly before in a load that stores them first. Anything else that would
// need repairing (or a component list too long to be searched) ends the check.
static_assert(LoadedHierarchyCheck::kGameObjectClassID == ClassIDs::GameObject);

namespace
{
// Lists up to this long are checked for repeated entries pair by pair (when their entries' addresses
// do not already tell that none repeats), and searched from the start
// when a child is not at the entry after the last one found; longer ones are sorted for both.
constexpr size_t kRepairPairwiseList = 16;

size_t RepairRecordSlot(const Transform* parent, size_t mask)
{
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(parent) >> 4) * 0x9E3779B97F4A7C15ull >> 32) & mask;
}
}

bool LoadedHierarchyCheck::GameObjectSound(const Object& gameObject)
{
    return RepairListInFinalForm(static_cast<const GameObject&>(gameObject));
}

LoadedHierarchyCheck::ParentRecord* LoadedHierarchyCheck::FindRecord(const Transform* parent)
{
    if (m_Records.empty())
        return nullptr;
    const size_t mask = m_Records.size() - 1;
    for (size_t slot = RepairRecordSlot(parent, mask);; slot = (slot + 1) & mask)
    {
        if (m_Records[slot].parent == parent)
            return &m_Records[slot];
        if (m_Records[slot].parent == nullptr)
            return nullptr;
    }
}

bool LoadedHierarchyCheck::RecordChildren(Transform& transform)
{
    const TransformChildList& children = transform.GetChildren();
    const size_t count = children.size();
    // Each entry marks the one of 256 bits its address picks: equal entries pick the same bit, so
    // that a list whose entries all pick bits of their own repeats none, as the children of a
    // run of transforms made together do. Only a list with a bit picked twice is compared pair by pair
    // or sorted.
    uint64_t picked[4] = {};
    bool pickedTwice = false;
    for (Transform* child : children)
    {
        if (child == nullptr)
            return false;
        const size_t bit = (reinterpret_cast<uintptr_t>(child) >> 6) & 255u;
        const uint64_t mask = uint64_t{1} << (bit % 64);
        pickedTwice = pickedTwice || (picked[bit / 64] & mask) != 0;
        picked[bit / 64] |= mask;
    }
    if (pickedTwice && count <= kRepairPairwiseList)
    {
        for (size_t i = 1; i < count; ++i)
            for (size_t j = 0; j < i; ++j)
                if (children[i] == children[j])
                    return false;
    }
    else if (pickedTwice)
    {
        std::vector<Transform*> sorted(children.begin(), children.end());
        std::sort(sorted.begin(), sorted.end());
        if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end())
            return false;
    }
    if ((m_RecordCount + 1) * 2 > m_Records.size())
    {
        // The record the last child found moves with the others.
        std::vector<ParentRecord> old(m_Records.size() < 256 ? 512 : m_Records.size() * 2, ParentRecord{nullptr, 0, 0, 0, -1, true});
        old.swap(m_Records);
        m_LastRecord = nullptr;
        const size_t mask = m_Records.size() - 1;
        for (const ParentRecord& record : old)
            if (record.parent != nullptr)
            {
                size_t slot = RepairRecordSlot(record.parent, mask);
                while (m_Records[slot].parent != nullptr)
                    slot = (slot + 1) & mask;
                m_Records[slot] = record;
            }
    }
    const size_t mask = m_Records.size() - 1;
    size_t slot = RepairRecordSlot(&transform, mask);
    for (; m_Records[slot].parent != nullptr; slot = (slot + 1) & mask)
        if (m_Records[slot].parent == &transform)
        {
            // Queued twice.
            m_Doubtful = true;
            return false;
        }
    m_Records[slot] = ParentRecord{&transform, static_cast<uint32_t>(count), 0, m_Entries, -1, true};
    ++m_RecordCount;
    m_Entries += count;
    return true;
}

[[gnu::always_inline]] inline bool LoadedHierarchyCheck::FindInRecord(ParentRecord& record, const Transform* child)
{
    const TransformChildList& children = record.parent->GetChildren();
    // The child at the entry after the last found, all found before it: one never found before (the
    // entries are distinct), as the children of a list stored in its order come.
    if (record.inOrder && record.next < record.count && children.size() == record.count && children[record.next] == child)
    {
        ++record.next;
        ++m_Found;
        return true;
    }
    return FindInRecordSearching(record, child);
}

bool LoadedHierarchyCheck::FindInRecordSearching(ParentRecord& record, const Transform* child)
{
    const TransformChildList& children = record.parent->GetChildren();
    // Nothing changes a list while the check runs; a list that did is left to the full repair.
    if (children.size() != record.count)
    {
        m_Doubtful = true;
        return false;
    }
    if (record.inOrder)
    {
        // From now on each entry found has its bit: those found so far are the first next ones.
        record.inOrder = false;
        if (m_FoundBits.size() * 64 < record.firstBit + record.count)
            m_FoundBits.resize((record.firstBit + record.count + 63) / 64, 0);
        for (size_t bit = record.firstBit; bit < record.firstBit + record.next; ++bit)
            m_FoundBits[bit / 64] |= uint64_t{1} << (bit % 64);
    }
    size_t at = record.count;
    if (record.next < record.count && children[record.next] == child)
        at = record.next;
    else if (record.count <= kRepairPairwiseList)
    {
        for (size_t i = 0; i < record.count; ++i)
            if (children[i] == child)
            {
                at = i;
                break;
            }
    }
    else
    {
        if (record.index < 0)
        {
            record.index = static_cast<int32_t>(m_Indexes.size());
            std::vector<std::pair<const Transform*, uint32_t>>& index = m_Indexes.emplace_back();
            index.reserve(record.count);
            for (uint32_t i = 0; i < record.count; ++i)
                index.emplace_back(children[i], i);
            std::sort(index.begin(), index.end());
        }
        const std::vector<std::pair<const Transform*, uint32_t>>& index = m_Indexes[static_cast<size_t>(record.index)];
        const auto found = std::lower_bound(index.begin(), index.end(), std::pair<const Transform*, uint32_t>{child, 0});
        if (found != index.end() && found->first == child)
            at = found->second;
    }
    if (at == record.count)
        return false;
    const size_t bit = record.firstBit + at;
    uint64_t& word = m_FoundBits[bit / 64];
    const uint64_t mask = uint64_t{1} << (bit % 64);
    if ((word & mask) != 0)
    {
        // Visited twice.
        m_Doubtful = true;
        return false;
    }
    word |= mask;
    ++m_Found;
    record.next = static_cast<uint32_t>(at + 1);
    return true;
}

void LoadedHierarchyCheck::Hold(Object& object, int32_t classID)
{
    if (classID != m_AskedClassID)
    {
        m_AskedClassID = classID;
        m_Component = IsDerivedFrom(classID, ClassIDs::Component);
    }
    if (!m_Component)
        return;
    // The visit has the object at hand: its links to the game object and the hierarchy are fetched now
    // and read once the next few objects are visited.
    if (Transform* transform = RepairAsTransform(static_cast<Component*>(&object), classID))
        transform->PrefetchHierarchyLinks();
    if (m_HeldCount == kHeldCount)
    {
        const Held held = m_Held[m_HeldFirst];
        m_Held[m_HeldFirst] = Held{&object, classID};
        m_HeldFirst = (m_HeldFirst + 1) % kHeldCount;
        m_Clean = ComponentSound(*held.object, held.classID);
        return;
    }
    m_Held[(m_HeldFirst + m_HeldCount) % kHeldCount] = Held{&object, classID};
    ++m_HeldCount;
}

void LoadedHierarchyCheck::CheckHeld()
{
    for (; m_HeldCount != 0 && m_Clean; --m_HeldCount)
    {
        const Held held = m_Held[m_HeldFirst];
        m_HeldFirst = (m_HeldFirst + 1) % kHeldCount;
        m_Clean = ComponentSound(*held.object, held.classID);
    }
    m_HeldCount = 0;
}

// A component (the caller has asked): listed by its game object, and a transform's links.
bool LoadedHierarchyCheck::ComponentSound(Object& object, int32_t classID)
{
    auto* component = static_cast<Component*>(&object);
    const GameObject* owner = component->GetGameObjectPtr();
    if (owner == nullptr || !RepairListsComponent(*owner, component))
        return false;
    Transform* transform = RepairAsTransform(component, classID);
    if (transform == nullptr)
        return true;
    // Its own list first: a transform that lists itself and names itself finds itself there.
    if (!transform->GetChildren().empty() && !RecordChildren(*transform))
        return false;
    Transform* parent = transform->GetParent();
    if (parent == nullptr)
        return true;
    ParentRecord* record = m_LastRecord != nullptr && m_LastRecord->parent == parent ? m_LastRecord : FindRecord(parent);
    if (record != nullptr && FindInRecord(*record, transform))
        m_LastRecord = record;
    else if (m_Doubtful)
        return false;
    else
        m_Pending.push_back(transform);
    RepairNoteUnsettled(transform, parent, m_Unsettled);
    return true;
}

bool LoadedHierarchyCheck::ChildListsSound()
{
    if (m_Settled)
        return m_ChildListsSound;
    m_Settled = true;
    for (Transform* transform : m_Pending)
    {
        if (ParentRecord* record = FindRecord(transform->GetParent()); record != nullptr && FindInRecord(*record, transform))
            continue;
        if (m_Doubtful)
            break;
        m_Joining.push_back(transform);
    }
    m_ChildListsSound = !m_Doubtful && m_Found == m_Entries;
    return m_ChildListsSound;
}

namespace
{
size_t RepairQueuedCount(const AwakeFromLoadQueue& queue)
{
    size_t queued = 0;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount; ++bucket)
        queued += queue.GetBucket(bucket).size();
    return queued;
}
}

bool LoadedHierarchyCheck::LeavesGameObjectsAsTheyAre(const AwakeFromLoadQueue& queue)
{
    CheckHeld();
    return m_Clean && m_Visited == RepairQueuedCount(queue) && ChildListsSound();
}

bool LoadedHierarchyCheck::Finish(const AwakeFromLoadQueue& queue)
{
    if (!LeavesGameObjectsAsTheyAre(queue))
        return false;
    // A child that names a parent not listing it joins that list (once, were it queued twice).
    for (Transform* transform : m_Joining)
    {
        Transform* parent = transform->GetParent();
        if (parent->FindChild(transform) == parent->GetChildCount())
            parent->GetChildrenInternal().push_back(transform);
    }
    RepairLoops(m_Unsettled);
    return true;
}

// The check above, visiting the queue's objects in its order: whether it repaired them.
bool RepairCheckedInOneVisit(const AwakeFromLoadQueue& queue)
{
    LoadedHierarchyCheck check;
    for (int bucket = 0; bucket < AwakeFromLoadQueue::kBucketCount && check.Clean(); ++bucket)
    {
        const dynamic_array<AwakeFromLoadQueue::Item>& items = queue.GetBucket(bucket);
        for (size_t i = 0; i < items.size() && check.Clean(); ++i)
        {
            RepairFetchItemAhead(items, i);
            if (items[i].object != nullptr)
                check.Visit(*items[i].object, items[i].classID);
            else
                ++check.m_Visited;
        }
    }
    return check.Finish(queue);
}

void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue, LoadedHierarchyCheck& check)
{
    if (!check.Finish(queue))
        RepairLoadedHierarchy(queue);
}

void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue)
{
    if (RepairCheckedInOneVisit(queue))
        return;
    RepairLoaded loaded = RepairCollect(queue);

    // Components and the game objects that list them.
    RepairFindings findings;
    if (!RepairOwnershipAgrees(loaded, findings))
    {
        findings.listsInFinalForm = false;
        findings.anyWithoutOwner = true;
        std::unordered_map<Component*, std::vector<GameObject*>> listers;
        std::vector<Component*> order;
        for (GameObject* gameObject : loaded.gameObjects)
        {
            ComponentList& list = gameObject->m_Component;
            for (size_t i = 0; i < list.size();)
            {
                Component* component = list[i].component;
                if (component == nullptr)
                {
                    RepairReport(FormatToString("Failed to load component (%s)! Removing it!", ClassIDToName(list[i].classID)), gameObject);
                    gameObject->RemoveComponentEntry(i);
                    continue;
                }
                std::vector<GameObject*>& who = listers[component];
                if (!who.empty() && who.back() == gameObject)
                {
                    RepairReport(FormatToString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                                GetClassName(gameObject), EscapeStoredText(gameObject->GetName()).c_str(), GetClassName(component)),
                                 gameObject);
                    // The component stays listed at its first entry: only this entry goes, and the
                    // component keeps naming the game object (RemoveComponentEntry would clear that,
                    // and the component would then be reported and fixed as one with a broken link).
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                    NoteMessageHandlingChanged();
                    continue;
                }
                if (who.empty())
                    order.push_back(component);
                who.push_back(gameObject);
                ++i;
            }
        }
        for (Component* component : loaded.components)
            if (listers.find(component) == listers.end())
                order.push_back(component);

        for (Component* component : order)
        {
            GameObject* owner = component->GetGameObjectPtr();
            const auto found = listers.find(component);
            const std::vector<GameObject*> none;
            const std::vector<GameObject*>& who = found != listers.end() ? found->second : none;
            GameObject* kept = owner != nullptr && owner->GetComponentIndex(component) >= 0 ? owner : (!who.empty() ? who.front() : nullptr);
            for (GameObject* lister : who)
            {
                if (lister == kept)
                    continue;
                RepairReport(FormatToString("Failed to load component (%s)! Removing it!", GetClassName(component)), lister);
                lister->RemoveComponentEntry(static_cast<size_t>(lister->GetComponentIndex(component)));
            }
            if (kept != nullptr && kept != owner)
            {
                RepairReport(FormatToString("Component (%s) has a broken GameObject reference. Fixing!", GetClassName(component)), kept);
                RepairSetOwner(*component, kept);
            }
            else if (kept == nullptr && owner != nullptr)
            {
                RepairReport(FormatToString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName(component)),
                             owner);
                owner->AttachComponentQuietly(component);
                component->SetHideFlags(owner->GetHideFlags());
                loaded.gameObjects.push_back(owner); // its transforms are sorted below
            }
        }
    }

    // One transform per game object, first in its list. (Lists found in that form already, with their
    // classes right, would be left as they are.)
    std::vector<Transform*> unowned;
    for (size_t g = 0; g < loaded.gameObjects.size() && !findings.listsInFinalForm; ++g)
    {
        RepairFetchAhead(loaded.gameObjects, g);
        GameObject* gameObject = loaded.gameObjects[g];
        ComponentList& list = gameObject->m_Component;
        size_t first = list.size();
        for (size_t i = 0; i < list.size();)
        {
            list[i].classID = list[i].component->GetClassID();
            auto* transform = RepairAsTransform(list[i].component, list[i].classID);
            if (transform == nullptr || first == list.size())
            {
                if (transform != nullptr)
                    first = i;
                ++i;
                continue;
            }
            RepairReport("GameObject has multiple Transform components! The later ones are removed.", gameObject);
            gameObject->RemoveComponentEntry(i);
            RepairSetOwner(*transform, nullptr);
            unowned.push_back(transform);
        }
        if (first != 0 && first != list.size())
            std::rotate(list.begin(), list.begin() + static_cast<std::ptrdiff_t>(first), list.begin() + static_cast<std::ptrdiff_t>(first) + 1);
    }

    // A transform without a game object has no place in the hierarchy: no walk could reach it or pass it.
    // (Only the passes above can have taken a game object away from a component that had one.)
    if (findings.anyWithoutOwner || !findings.listsInFinalForm)
        for (Transform* transform : loaded.transforms)
            if (transform->GetGameObjectPtr() == nullptr)
                unowned.push_back(transform);
    for (Transform* transform : unowned)
    {
        if (transform->GetParent() == nullptr && transform->GetChildCount() == 0)
            continue;
        RepairReport("CheckConsistency: Transform without a GameObject is taken out of the hierarchy", transform);
        RepairUnhook(*transform);
    }

    // The marks of both checks below are the objects' transient mark (no other pass runs meanwhile),
    // each cleared before the check ends.
    size_t marked = 0;

    // Parents list the children that name them, once each. A mark: listed by its parent already. One
    // visit of each transform cleans its own list first and then looks at its own mark: a transform
    // visited after its parent finds the answer there; the others (a parent later in the load or
    // outside it, or one not listing it) are looked at again once every list is clean, in load order.
    // In the same visit, a transform whose walk up reaches a root within a few steps is known to be on
    // no loop and to lead to none: only the others are walked by the loop check below.
    std::vector<Transform*> unsettled;
    std::vector<Transform*> unmarked;
    size_t cleared = 0;
    for (size_t t = 0; t < loaded.transforms.size(); ++t)
    {
        RepairFetchTransformAhead(loaded.transforms, t);
        Transform* transform = loaded.transforms[t];
        // The list is asked for in writable form (which ends every quiet record of the hierarchy) only
        // once an entry is dropped: an undamaged list is left as it is.
        const TransformChildList& children = transform->GetChildren();
        TransformChildList* changed = nullptr;
        size_t kept = 0;
        for (size_t i = 0; i < children.size(); ++i)
        {
            Transform* child = children[i];
            if (child == nullptr || child->GetParent() != transform || child->HasTransientMark())
            {
                if (child == nullptr)
                    RepairReport("CheckConsistency: Transform child can't be loaded", transform);
                else if (child->GetParent() != transform)
                    RepairReport("CheckConsistency: Transform child has another parent", child);
                else
                    RepairReport("CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                                 child);
                if (changed == nullptr)
                    changed = &transform->GetChildrenInternal();
                continue;
            }
            child->SetTransientMark(true);
            ++marked;
            if (changed != nullptr)
                (*changed)[kept] = child;
            ++kept;
        }
        if (changed != nullptr)
            changed->resize(kept);

        RepairNoteParentLink(transform, cleared, unmarked, unsettled);
    }
    RepairJoinUnlisted(unmarked, cleared);
    // Only a child outside the load keeps its mark past these passes, and then the lists of the loaded
    // transforms, which hold every child marked, are cleared once more.
    if (cleared != marked)
        for (Transform* transform : loaded.transforms)
            for (Transform* child : transform->GetChildren())
                if (child != nullptr)
                    child->SetTransientMark(false);
    RepairLoops(unsettled);
}
