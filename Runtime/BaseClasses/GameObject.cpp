#include "Runtime/BaseClasses/GameObject.h"

#include <new>

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/ObjectPointerTransfer.h"
#include "Runtime/BaseClasses/ObjectSlotPool.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
constexpr size_t kShortComponentListBytes = ComponentListStorage::kShortEntries * sizeof(ComponentPair);
constexpr size_t kPooledComponentListBytes = ComponentListStorage::kPooledEntries * sizeof(ComponentPair);

// The two pools of component list storage. Never destroyed: game objects may be freed by static
// destructors at exit.
ObjectSlotPool& ShortComponentListPool()
{
    alignas(ObjectSlotPool) static unsigned char storage[sizeof(ObjectSlotPool)];
    static ObjectSlotPool* const pool = ::new (storage) ObjectSlotPool(kShortComponentListBytes, alignof(ComponentPair), kMemBaseObject);
    return *pool;
}

ObjectSlotPool& ComponentListPool()
{
    alignas(ObjectSlotPool) static unsigned char storage[sizeof(ObjectSlotPool)];
    static ObjectSlotPool* const pool = ::new (storage) ObjectSlotPool(kPooledComponentListBytes, alignof(ComponentPair), kMemBaseObject);
    return *pool;
}

// The pool of a component list's storage of bytes, or null for a list too long for either.
[[gnu::always_inline]] inline ObjectSlotPool* ComponentListPool(size_t bytes)
{
    if (bytes <= kShortComponentListBytes)
        return &ShortComponentListPool();
    return bytes <= kPooledComponentListBytes ? &ComponentListPool() : nullptr;
}
}

namespace
{
// The message masks of the sets of component classes met last, for game objects whose components all
// say that their masks follow from the classes (MessageMaskFollowsClasses): a scene's game objects
// mostly come in a few such sets, and each set's mask is worked out once while the message tables
// stay unchanged. The sets are those of the lists' class IDs, which every change of a list keeps equal
// to its components' classes. Per thread: masks are updated wherever components are attached.
struct MessageMaskMemo
{
    static constexpr size_t kMaxClasses = 4;
    static constexpr size_t kSets = 4;

    struct Set
    {
        uint64_t tablesVersion = 0; // 0: unused (the version starts at 1)
        size_t classCount = 0;
        int32_t classIDs[kMaxClasses] = {};
        uint32_t mask = 0;
    };
    Set sets[kSets];
    size_t next = 0;
    size_t lastFound = 0;

    // The remembered mask of the classes of the count entries, or false; a list with an empty entry
    // has none. The set found last is tried first: a scene's game objects come in runs of one set.
    bool Find(const ComponentPair* entries, size_t count, uint64_t tablesVersion, uint32_t& mask)
    {
        if (count - 1 >= kMaxClasses)
            return false;
        for (size_t tried = 0, s = lastFound; tried < kSets; ++tried, s = (s + 1) % kSets)
        {
            const Set& set = sets[s];
            if (set.tablesVersion != tablesVersion || set.classCount != count)
                continue;
            size_t i = 0;
            while (i < count && entries[i].classID == set.classIDs[i] && entries[i].component != nullptr)
                ++i;
            if (i == count)
            {
                lastFound = s;
                mask = set.mask;
                return true;
            }
        }
        return false;
    }

    void Remember(const ComponentList& list, uint64_t tablesVersion, uint32_t mask)
    {
        Set& set = sets[next];
        next = (next + 1) % kSets;
        set.tablesVersion = tablesVersion;
        set.classCount = list.size();
        for (size_t i = 0; i < list.size(); ++i)
            set.classIDs[i] = list[i].classID;
        set.mask = mask;
    }
};

thread_local MessageMaskMemo t_MessageMaskMemo;
}

thread_local constinit void* ComponentListStorage::t_HandedShortSlot = nullptr;

// Out of line: a list's reader inlines its allocator, and every game object's read takes one list.
[[gnu::noinline]] void* ComponentListStorage::AllocateFromPool(size_t bytes)
{
    return AllocateListStorage(ComponentListPool(bytes), bytes);
}

namespace
{
// An empty component list, with the slot as its storage when one is given. Made where the game object's
// list lies and flattened, the reserve of a list known to be empty is three stores: nothing is read
// back from the object's line, which a load's run writes here for the first time and which is not yet
// in the cache (a read of it would wait for the line to arrive).
[[gnu::flatten]] ComponentList ShortComponentList(void* slot)
{
    ComponentList list;
    if (slot != nullptr)
    {
        void*& handed = ComponentListStorage::t_HandedShortSlot;
        handed = slot;
        list.reserve(ComponentListStorage::kShortEntries);
        // The list had no storage, so the reserve asked for this slot; should it not have, the slot goes back.
        if (handed != nullptr)
        {
            ShortComponentListPool().Free(handed);
            handed = nullptr;
        }
    }
    return list;
}
}

void ComponentListStorage::Free(void* storage, size_t bytes)
{
    FreeListStorage(ComponentListPool(bytes), storage, bytes);
}

// Game objects lie side by side in slabs of their own, as transforms do: a level load makes thousands
// of them one after another, and walks over a scene's game objects then read memory in order.
template<>
void* AllocateObjectStorage<GameObject>(MemoryLabel label)
{
    return AllocatePooledObjectStorage<GameObject>(label);
}

template<>
size_t AllocateObjectStorageRun<GameObject>(MemoryLabel label, void** out, size_t count)
{
    return AllocatePooledObjectStorageRun<GameObject>(label, out, count);
}

// A load's run of game objects: each object's constructor as one by one, and then the storage its
// short component list takes at its read anyway, the run's slots in one request to the pool (one
// hold of its lock, rather than a request at each read). An object the pool has no slot for takes
// its storage at its read, as any other list.
template<>
void ConstructObjectRun<GameObject>(void* const* memory, size_t count, MemoryLabel label, ObjectCreationMode mode,
                                    Object** out)
{
    constexpr size_t kStretch = ObjectSlotPool::kSlotsPerSlab;
    void* slots[kStretch];
    // Fresh storage is written first by the constructor: the lines of the objects a few places on are
    // fetched while this one is made (a hint; nothing is read). One object ahead, each construction
    // would wait for its own lines.
    constexpr size_t kAhead = 8;
    const auto fetch = [memory](size_t i) {
        for (size_t offset = 0; offset < sizeof(GameObject); offset += 64)
            __builtin_prefetch(static_cast<const char*>(memory[i]) + offset, 1);
    };
    for (size_t done = 0; done < count; done += kStretch)
    {
        const size_t part = count - done < kStretch ? count - done : kStretch;
        const size_t withSlot = ShortComponentListPool().AllocateRun(slots, part);
        if (done == 0)
            for (size_t i = 1; i < count && i < kAhead; ++i)
                fetch(i);
        for (size_t i = 0; i < part; ++i)
        {
            if (done + i + kAhead < count)
                fetch(done + i + kAhead);
            out[done + i] = ::new (memory[done + i]) GameObject(label, mode, i < withSlot ? slots[i] : nullptr);
        }
    }
}

QUARN_IMPLEMENT_OBJECT_CLASS(GameObject, kConcreteClass, .initialize = &GameObject::InitializeClass,
                             .cleanup = &GameObject::CleanupClass);

namespace
{
// A behaviour's direct calls read its game object: a kept call list is not used across a change.
void GameObjectSetComponentOwner(Component* component, GameObject* owner)
{
    component->SetGameObjectInternal(owner);
    NoteBehaviourCallChange();
}

// Line numbers under which the object model's reports are filed.
constexpr int kLineAlreadyActivating = 169;
constexpr int kLineTransformMissing = 733;
constexpr int kLineDuplicateEntry = 766;
constexpr int kLineUnloadableComponent = 789;
constexpr int kLineBrokenReference = 830;
constexpr int kLineForeignComponent = 835;
constexpr int kLineNullComponent = 841;
constexpr int kLinePrefabMultipleTransforms = 853;
constexpr int kLineMultipleTransforms = 855;
constexpr int kLineLayerRange = 874;

constexpr int32_t kSilentlyDroppedClassID = 17; // unloadable entries of this ID go without a report
constexpr uint32_t kForeignComponentHideFlags = 61;

ActiveGameObjectLists* g_ActiveLists = nullptr;
ComponentConflictQuery g_ConflictQuery = nullptr;

ActiveGameObjectLists& Lists()
{
    if (g_ActiveLists == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(ActiveGameObjectLists), kMemBaseObject, alignof(ActiveGameObjectLists), "", __LINE__);
        g_ActiveLists = new (memory) ActiveGameObjectLists();
        for (ActiveGameObjectNode& head : g_ActiveLists->heads)
            head.next = head.previous = &head;
    }
    return *g_ActiveLists;
}

void ReportGameObjectError(const std::string& message, int line, int32_t instanceID)
{
    ReportMessage(message.c_str(), 0, "", line, kLogModeError, instanceID);
}

bool IsTransformClass(int32_t classID)
{
    return classID == ClassIDs::Transform || classID == ClassIDs::RectTransform;
}

Transform* TransformAt(const ComponentList& list, size_t index)
{
    return CachedDynamicCast<Transform>(list[index].component);
}

int32_t ComponentInstanceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
}

ActiveGameObjectLists& GetActiveGameObjectLists() { return Lists(); }

void SetComponentConflictQuery(ComponentConflictQuery query) { g_ConflictQuery = query; }

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode) : GameObject(label, mode, nullptr) {}

GameObject::GameObject(MemoryLabel label, ObjectCreationMode mode, void* shortListSlot)
    : EditorExtension(label, mode),
      m_Component(ShortComponentList(shortListSlot)),
      m_Layer(0),
      m_Tag(0),
      m_IsActive(false),
      m_ActiveCache(kActiveNotEvaluated),
      m_IsDestroying(false),
      m_IsActivating(false),
      m_MessageMask(0)
{
    m_ActiveNode.owner = this;
}

GameObject::~GameObject()
{
    UnlinkFromActiveList();
}

void GameObject::InitializeClass() { Lists(); }

void GameObject::CleanupClass()
{
    if (g_ActiveLists != nullptr)
    {
        g_ActiveLists->~ActiveGameObjectLists();
        FreeWithLabel(g_ActiveLists, kMemBaseObject);
        g_ActiveLists = nullptr;
    }
    DestroyMessageRegistry();
}

template<class TransferFunction>
void ComponentPair::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(classID, "first");
    TransferObjectPointer(transfer, component, "second", 0);
}

namespace
{
// The component list as a reader of the stored layout reads it: the entries go straight into storage
// of the stored count, without default entries to overwrite. Reads what Transfer of the vector reads.
template<class TransferFunction>
void ReadComponentList(TransferFunction& transfer, ComponentList& list)
{
    const int32_t count = transfer.ReadArrayCount(SerializedMinimumSize<ComponentPair>::Get());
    list.clear();
    list.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i)
    {
        ComponentPair& entry = list.emplace_back();
        entry.Transfer(transfer);
    }
}

// Stored names shorter than this are read without a string in between when the reader can.
constexpr size_t kShortStoredNameCapacity = 64;

template<class TransferFunction>
void TransferName(TransferFunction& transfer, PooledName& pooled)
{
    std::string name = pooled.c_str();
    transfer.Transfer(name, "m_Name");
    transfer.Align();
    if (transfer.IsReading())
        pooled.Assign(name.c_str(), kMemString);
}
}

// The stored fields, when all of them lie in the reader's current block and the name is a short one:
// the component count and entries (class ID and reference), the layer, the name's length and
// characters, then, at the next multiple of 4, the tag and the active flag. Everything is checked to
// lie there before anything is written, so that any other data is read field by field from its start,
// with the reports and results of that read. The references are resolved in stored order, as the
// field-by-field read resolves them.
template<class TransferFunction>
[[gnu::flatten]] bool GameObject::ReadStoredFieldsInPlace(TransferFunction& transfer)
{
    constexpr bool swap = TransferFunction::kSwapsBytes;
    constexpr size_t kEntrySize = 4 + 12;
    BlockCursorReader& cursor = transfer.GetCursor();
    // A cursor that has failed has nothing left in its block, and goes field by field below.
    if (cursor.InResourceImageMode() || transfer.HasFlag(kTransferLiveCopy))
        return false;
    const uint8_t* const begin = cursor.CurrentInBlock();
    const std::ptrdiff_t left = cursor.BlockEnd() - begin;
    // The count, the layer and the name's length around the entries.
    if (left < 12)
        return false;
    const int32_t count = LoadStoredValue<int32_t, swap>(begin);
    if (count < 0 || uint64_t(count) > uint64_t(left - 12) / kEntrySize)
        return false;
    const uint8_t* const layer = begin + 4 + kEntrySize * size_t(count);
    const int32_t length = LoadStoredValue<int32_t, swap>(layer + 4);
    if (length < 0 || size_t(length) >= kShortStoredNameCapacity || length > cursor.BlockEnd() - (layer + 8))
        return false;
    const uint8_t* const characters = layer + 8;
    const uint8_t* const tag = cursor.Aligned4InBlock(characters + length);
    if (cursor.BlockEnd() - tag < 3)
        return false;

    const LoadingReferences references = LoadingReferencesOf(transfer);
    m_Component.clear();
    m_Component.reserve(size_t(count));
    for (const uint8_t* entry = begin + 4; entry != layer; entry += kEntrySize)
    {
        const int32_t classID = LoadStoredValue<int32_t, swap>(entry);
        Component* component = ResolveLoadingReference<Component>(references, InstanceIDStoredAt(transfer, entry + 4));
        m_Component.push_back(ComponentPair{classID, component});
    }
    m_Layer = LoadStoredValue<uint32_t, swap>(layer);
    m_Name.AssignStored(reinterpret_cast<const char*>(characters), size_t(length), kMemString);
    m_Tag = LoadStoredValue<uint16_t, swap>(tag);
    m_IsActive = tag[2] != 0;
    if (transfer.VersionAtMost(3) && IsPersistent())
        m_IsActive = true;
    cursor.SkipPeeked(size_t(tag + 3 - begin));
    return true;
}

template<class TransferFunction>
void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    if constexpr (ReadsStoredFieldsInPlace<TransferFunction>)
    {
        if (ReadStoredFieldsInPlace(transfer))
            return;
    }
    TransferFieldByField(transfer);
}

// Out of line: a load's reads take the fields where they lie, and pay nothing for this.
template<class TransferFunction>
[[gnu::noinline]] void GameObject::TransferFieldByField(TransferFunction& transfer)
{
    if (!transfer.HasFlag(kTransferLiveCopy))
    {
        if constexpr (ReadsReferencesOneByOne<TransferFunction>)
            ReadComponentList(transfer, m_Component);
        else
            transfer.Transfer(m_Component, "m_Component", 0x10041);
    }
    transfer.Transfer(m_Layer, "m_Layer");

    // A reader of the stored layout reads a short name that lies in its block straight into the name,
    // without a string in between; every other name goes through one.
    if constexpr (requires(int32_t length) { transfer.ReadShortStringInPlace(kShortStoredNameCapacity, length); })
    {
        int32_t length = 0;
        if (const char* stored = transfer.ReadShortStringInPlace(kShortStoredNameCapacity, length))
        {
            transfer.Align();
            m_Name.AssignStored(stored, size_t(length), kMemString);
        }
        else
            TransferName(transfer, m_Name);
    }
    else
        TransferName(transfer, m_Name);

    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
    // Data of version 3 and older stored prefab objects inactive.
    if (transfer.IsReading() && transfer.VersionAtMost(3) && IsPersistent())
        m_IsActive = true;
}
IMPLEMENT_TRANSFER_PASSES(GameObject)

// Flattened: a load post-loads thousands of game objects in a row, and the mask and active-list
// updates are otherwise three calls each, their set-up a good part of the work.
[[gnu::flatten]] void GameObject::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    UpdateMessageMask();
    UpdateActiveListMembership();
}

void GameObject::ResetToDefaults()
{
    Super::ResetToDefaults();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.Assign(name, GetMemoryLabel());
}

void GameObject::SetHideFlags(uint32_t hideFlags)
{
    Super::SetHideFlags(hideFlags);
    for (const ComponentPair& entry : m_Component)
        if (entry.component != nullptr)
            entry.component->SetHideFlags(hideFlags);
}

bool GameObject::EvaluateActiveInHierarchy()
{
    const bool own = m_IsActive && !Object::IsPersistent();
    m_ActiveCache = own ? 1 : 0;
    // Not active itself: inactive whatever its parents are.
    if (!own)
        return false;
    Transform* transform = QueryTransform(*this);
    if (transform == nullptr || transform->GetParent() == nullptr || transform->GetParent()->GetGameObjectPtr() == nullptr)
        return true;
    const bool result = transform->GetParent()->GetGameObject().IsActiveInHierarchy();
    m_ActiveCache = result ? 1 : 0;
    return result;
}

Transform* QueryTransform(const GameObject& gameObject)
{
    const ComponentList& list = gameObject.GetComponentList();
    for (size_t i = 0; i < list.size(); ++i)
        if (IsTransformClass(list[i].classID))
            return TransformAt(list, i);
    return nullptr;
}

Component* GameObject::FindComponentExactClass(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (entry.classID == classID)
            return entry.component;
    return nullptr;
}

Component* GameObject::FindComponentOfClass(int32_t classID) const
{
    for (const ComponentPair& entry : m_Component)
        if (IsDerivedFrom(entry.classID, classID))
            return entry.component;
    return nullptr;
}

int32_t GameObject::CountComponentsDerivedFrom(int32_t classID) const
{
    int32_t count = 0;
    for (const ComponentPair& entry : m_Component)
        count += IsDerivedFrom(entry.classID, classID) ? 1 : 0;
    return count;
}

Component* GameObject::FindConflictingComponent(int32_t classID) const
{
    if (g_ConflictQuery == nullptr)
        return nullptr;
    std::vector<int32_t> conflicts;
    g_ConflictQuery(classID, conflicts);
    for (const ComponentPair& entry : m_Component)
        for (int32_t conflict : conflicts)
            if (IsDerivedFrom(entry.classID, conflict))
                return entry.component;
    return nullptr;
}

int32_t GameObject::GetComponentIndex(const Component* component) const
{
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (m_Component[i].component == component)
            return static_cast<int32_t>(i);
    return -1;
}

bool GameObject::AnyComponentHandlesMessage(const MessageDefinition& message) const
{
    const int32_t messageID = message.messageID;
    if (messageID < 0)
        return false;
    const MessageRegistry& registry = GetMessageHandlerTable();
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair entry = m_Component[i];
        if (registry.HandlesMessage(entry.classID, messageID) &&
            registry.ClassHandlesMessage(entry.component, entry.classID, messageID))
            return true;
    }
    return false;
}

void GameObject::SetLayer(uint32_t layer)
{
    if (layer > 31)
    {
        ReportGameObjectError("A game object can only be in one layer. The layer needs to be in the range [0...31]", kLineLayerRange, 0);
        return;
    }
    m_Layer = layer;
    MessagePayload data;
    SendMessageToComponents(EngineMessages::OnLayersChanged, data);
}

void GameObject::SetTag(uint16_t tag)
{
    m_Tag = tag;
    UpdateActiveListMembership();
    MessagePayload data;
    SendMessageToComponents(EngineMessages::OnLayersChanged, data);
}

void GameObject::Activate()
{
    if (IsActiveInHierarchy())
        return;
    m_IsActive = true;
    RunActivationWalk(kDeactivateGameObjectDeactivated);
}

void GameObject::Deactivate(int32_t reason)
{
    const bool wasActive = IsActiveInHierarchy();
    m_IsActive = false;
    if (wasActive)
        RunActivationWalk(reason);
}

void GameObject::SetActive(bool active)
{
    if (active)
        Activate();
    else
        Deactivate(kDeactivateGameObjectDeactivated);
}

void GameObject::RunActivationWalk(int32_t reason)
{
    // The components the walk made active are woken after the whole walk, by class kind.
    AwakeFromLoadQueue queue(kMemTempAlloc);
    ActivationWalkStep(reason, queue);
    queue.PostLoadInScriptOrder(kPostLoadActivated, false);
}

void GameObject::ActivationWalkStep(int32_t reason, AwakeFromLoadQueue& queue)
{
    if (m_IsActivating)
    {
        ReportGameObjectError("GameObject is already being activated or deactivated.", kLineAlreadyActivating, GetInstanceID());
        return;
    }
    m_IsActivating = true;

    bool newActive;
    bool changed;
    if (m_ActiveCache == kActiveNotEvaluated)
    {
        newActive = IsActiveInHierarchy();
        changed = true;
    }
    else
    {
        const bool remembered = m_ActiveCache != 0;
        m_ActiveCache = kActiveNotEvaluated;
        // Behaviours' kept direct calls were made while their game objects were active.
        NoteBehaviourCallChange();
        newActive = IsActiveInHierarchy();
        changed = remembered != newActive;
    }

    // Deeper objects first: their components hear of the change before the parent's.
    if (Transform* transform = QueryTransform(*this))
    {
        for (int32_t i = 0; i < transform->GetChildCount(); ++i)
        {
            Transform* child = transform->GetChild(i);
            if (child != nullptr && child->GetGameObjectPtr() != nullptr)
                child->GetGameObject().ActivationWalkStep(reason, queue);
        }
    }

    if (changed)
    {
        // The count is re-read: a deactivation may change the list.
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
                continue;
            if (newActive)
            {
                GameObjectSetComponentOwner(component, this);
                queue.Add(*component);
            }
            else
            {
                component->Deactivate(reason);
            }
        }
        if (newActive)
            UpdateActiveListMembership();
        else
            UnlinkFromActiveList();
    }
    m_IsActivating = false;
}

void GameObject::TransformParentChanged()
{
    if (m_ActiveCache != kActiveNotEvaluated)
        RunActivationWalk(kDeactivateGameObjectDeactivated);
}

void GameObject::UnlinkFromActiveList()
{
    ActiveGameObjectNode& node = m_ActiveNode;
    if (node.next == nullptr)
        return;
    node.previous->next = node.next;
    node.next->previous = node.previous;
    node.next = nullptr;
    node.previous = nullptr;
}

void GameObject::UpdateActiveListMembership()
{
    UnlinkFromActiveList();
    if (!IsActiveInHierarchy())
        return;
    ActiveGameObjectNode& head = Lists().heads[m_Tag != 0 ? 0 : 1];
    m_ActiveNode.next = head.next;
    m_ActiveNode.previous = &head;
    head.next->previous = &m_ActiveNode;
    head.next = &m_ActiveNode;
}

bool GameObject::PostLoadAheadIfQuiet()
{
    // PostLoad, for a game object that is not being destroyed, has no mask yet, is in no active list
    // and has no active state worked out: the mask its components give (worked out as
    // UpdateMessageMask does, with the mask already 0 as it sets it first) is 0 again, so that no
    // component is told a mask; a persistent or inactive game object is inactive whatever its parents
    // are, and UpdateActiveListMembership leaves it out of the lists.
    if (m_IsDestroying || m_MessageMask != 0 || m_ActiveNode.next != nullptr || m_ActiveCache != kActiveNotEvaluated ||
        (m_IsActive && !Object::IsPersistent()))
        return false;
    // No component, or one plain transform, whose mask is a plain query of the list: another class's
    // mask may depend on what the post-loads before its game object's turn do. (The list's classes are
    // its components' own, as the caller has checked.)
    if (m_Component.size() > 1 ||
        (m_Component.size() == 1 && (m_Component[0].classID != ClassIDs::Transform || m_Component[0].component == nullptr)))
        return false;
    if (ComputeListMessageMask() != 0)
        return false;
    // The note that message handling changed is left to the caller, once for its whole run: a
    // fetch-and-add per game object would stall the run's fetches ahead at each of them.
    m_ActiveCache = 0;
    return true;
}

void GameObject::UndoPostLoadAhead()
{
    m_ActiveCache = kActiveNotEvaluated;
}

void GameObject::UpdateMessageMask()
{
    // Called after every change of the component list and whenever a script's methods are bound.
    NoteMessageHandlingChanged();
    const uint32_t oldMask = m_MessageMask;
    m_MessageMask = 0;
    if (m_IsDestroying)
        return;
    const uint32_t mask = ComputeListMessageMask();
    m_MessageMask = mask;
    if (mask == oldMask)
        return;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->ApplyMessageMask(mask);
}

uint32_t GameObject::ComputeListMessageMask()
{
    uint32_t mask = 0;
    // A list of a few classes, each entry filled, may have its mask remembered for its classes. (The
    // version is read first: a table change while the mask is worked out leaves it remembered under
    // the version before, which no later look-up matches.)
    const size_t count = m_Component.size();
    const uint64_t tablesVersion = GetMessageTablesVersion();
    MessageMaskMemo& memo = t_MessageMaskMemo;
    if (!memo.Find(m_Component.data(), count, tablesVersion, mask))
    {
        bool followsClasses = count != 0 && count <= MessageMaskMemo::kMaxClasses;
        for (size_t i = 0; i < m_Component.size(); ++i)
        {
            Component* component = m_Component[i].component;
            if (component == nullptr)
            {
                followsClasses = false;
                continue;
            }
            mask |= component->ComputeMessageMask();
            followsClasses = followsClasses && component->GetGameObjectPtr() == this && component->MessageMaskFollowsClasses();
        }
        // Not a list that grew or shrank while its masks were asked for.
        if (followsClasses && m_Component.size() == count)
            memo.Remember(m_Component, tablesVersion, mask);
    }
    return mask;
}

void GameObject::SendMessageToComponents(const MessageDefinition& message, MessagePayload& data)
{
    const int32_t messageID = message.messageID;
    if (messageID < 0)
        return;
    const MessageRegistry& registry = GetMessageHandlerTable();
    // The count is re-read after every call: a handler may add or remove components.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const ComponentPair entry = m_Component[i];
        if (entry.component == nullptr || !registry.HandlesMessage(entry.classID, messageID))
            continue;
        if (const ClassMessageHandlers* handlers = registry.GetClassHandlers(entry.classID))
            handlers->CallHandler(entry.component, messageID, data);
    }
}

void GameObject::AttachComponent(Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    component->SetHideFlags(GetHideFlags());
    GameObjectSetComponentOwner(component, this);
    component->PostLoad(IsActiveInHierarchy() ? kPostLoadActivated : kPostLoadDefault);
    MessagePayload data;
    data.type = ClassIDs::Component;
    data.pointer = component;
    SendMessageToComponents(EngineMessages::OnDidAddComponent, data);
    UpdateMessageMask();
}

void GameObject::AttachComponentQuietly(Component* component)
{
    if (component == nullptr)
        return;
    m_Component.push_back(ComponentPair{component->GetClassID(), component});
    GameObjectSetComponentOwner(component, this);
    NoteMessageHandlingChanged();
}

void GameObject::DetachComponentAt(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_Component.size())
        return;
    Component* component = m_Component[static_cast<size_t>(index)].component;
    m_Component.erase(m_Component.begin() + index);
    if (component == nullptr)
        return;
    GameObjectSetComponentOwner(component, nullptr);
    MessagePayload data;
    data.type = ClassIDs::Component;
    data.pointer = component;
    SendMessageToComponents(EngineMessages::OnDidRemoveComponent, data);
    UpdateMessageMask();
}

void GameObject::RemoveComponentEntry(size_t index)
{
    Component* component = m_Component[index].component;
    m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(index));
    if (component != nullptr && component->GetGameObjectPtr() == this)
        GameObjectSetComponentOwner(component, nullptr);
    NoteMessageHandlingChanged();
}

void GameObject::PrepareForDestroy()
{
    m_IsDestroying = true;
    for (size_t i = 0; i < m_Component.size(); ++i)
        if (Component* component = m_Component[i].component)
            component->OnBeforeDestroy();
}

void GameObject::VisitReferences(void (*visit)(int32_t instanceID, void* context), void* context) const
{
    for (const ComponentPair& entry : m_Component)
        visit(ComponentInstanceID(entry.component), context);
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    const int32_t instanceID = GetInstanceID();
    // The repairs below may drop entries.
    NoteMessageHandlingChanged();

    // 1. The same component listed more than once keeps its first entry.
    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        const int32_t id = ComponentInstanceID(m_Component[i].component);
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (ComponentInstanceID(m_Component[j].component) != id)
            {
                ++j;
                continue;
            }
            ReportGameObjectError(FormatToString("Object %s (named '%s') has multiple entries of the same %s component. Removing it!",
                                       GetClassName(this), EscapeStoredText(GetName()).c_str(), ClassIDToName(m_Component[i].classID)),
                        kLineDuplicateEntry, instanceID);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(j));
        }
    }

    // 2. Components that cannot be had.
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        const int32_t id = ComponentInstanceID(entry.component);
        if (CanResolveInstanceID(id))
        {
            ++i;
            continue;
        }
        m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
        if (entry.classID == kSilentlyDroppedClassID)
            DestroyObjectByInstanceID(id);
        else
            ReportGameObjectError(FormatToString("Component %s could not be loaded when loading game object. Cleaning up!",
                                       ClassIDToName(entry.classID)),
                        kLineUnloadableComponent, instanceID);
    }

    // 3. Entries carry their component's class.
    for (ComponentPair& entry : m_Component)
        if (entry.component != nullptr)
            entry.classID = entry.component->GetClassID();

    // 4. Back-references.
    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair entry = m_Component[i];
        if (entry.component == nullptr)
        {
            ReportGameObjectError(FormatToString("Failed to load component (%s)! Removing it!", ClassIDToName(entry.classID)),
                        kLineNullComponent, instanceID);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        GameObject* owner = entry.component->GetGameObjectPtr();
        if (owner == nullptr)
        {
            GameObjectSetComponentOwner(entry.component, this);
            ReportGameObjectError(FormatToString("Component (%s) has a broken GameObject reference. Fixing!", GetClassName(entry.component)),
                        kLineBrokenReference, instanceID);
        }
        else if (owner != this)
        {
            ReportGameObjectError(FormatToString("Failed to load component (%s)! Removing it!", GetClassName(entry.component)),
                        kLineForeignComponent, instanceID);
            entry.component->SetHideFlags(kForeignComponentHideFlags);
            m_Component.erase(m_Component.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        ++i;
    }

    // 5. Exactly one Transform-class component, first.
    if (EnsureSingleTransform(false, false) > 1)
    {
        if (IsPersistent())
            ReportGameObjectError("Prefab has multiple Transform components! Removing them automatically would not be safe.",
                        kLinePrefabMultipleTransforms, instanceID);
        else
            ReportGameObjectError("GameObject has multiple Transform components! Merged into single one.", kLineMultipleTransforms,
                        instanceID);
    }
}

int32_t GameObject::EnsureSingleTransform(bool preferLater, bool mergePersistent)
{
    int32_t count = 0;
    int64_t keptIndex = -1;
    bool mergedDifferentClasses = false;
    bool merged = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].classID) || TransformAt(m_Component, i) == nullptr)
        {
            ++i;
            continue;
        }
        ++count;
        if (keptIndex < 0)
        {
            keptIndex = static_cast<int64_t>(i);
            ++i;
            continue;
        }
        if (!mergePersistent && IsPersistent())
            return count;

        Transform* kept = TransformAt(m_Component, static_cast<size_t>(keptIndex));
        Transform* extra = TransformAt(m_Component, i);
        merged = true;
        const bool sameClass = kept->GetClassID() == extra->GetClassID();
        const bool keepEarlier = mergedDifferentClasses || sameClass ||
                                 (kept->GetClassID() == ClassIDs::RectTransform && !preferLater);
        if (!sameClass && !mergedDifferentClasses)
        {
            mergedDifferentClasses = true;
            if (keepEarlier)
                MergeTransformInto(*extra, *kept, true);
            else
                MergeTransformInto(*kept, *extra, true);
        }
        else
        {
            MergeTransformInto(*extra, *kept, false);
        }

        if (keepEarlier)
        {
            RemoveComponentEntry(i);
            DestroyObjectNow(extra);
        }
        else
        {
            // The later one stays; it moves down into the kept one's place in the walk.
            RemoveComponentEntry(static_cast<size_t>(keptIndex));
            DestroyObjectNow(kept);
            keptIndex = static_cast<int64_t>(i) - 1;
        }
    }

    if (count == 0)
    {
        ReportGameObjectError("Transform component could not be found on game object. Adding one!", kLineTransformMissing, GetInstanceID());
        // The add path appends the new Transform and then moves it to the front itself.
        AddComponentValidated(*this, ClassIDs::Transform, nullptr, nullptr);
        return count;
    }
    if (keptIndex != 0)
        std::swap(m_Component[static_cast<size_t>(keptIndex)], m_Component[0]);
    if (merged)
        UpdateMessageMask();
    return count;
}

void CopyGameObjectFields(const GameObject& source, GameObject& target)
{
    target.m_Layer = source.m_Layer;
    target.m_Tag = source.m_Tag;
    target.m_IsActive = source.m_IsActive;
    target.m_Name.AssignFrom(source.m_Name);
    target.m_ActiveCache = GameObject::kActiveNotEvaluated;
    NoteBehaviourCallChange();
}
