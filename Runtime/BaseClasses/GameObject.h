#pragma once
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/PooledListAllocator.h"
#include "Runtime/BaseClasses/PooledName.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class AwakeFromLoadQueue;
class Component;
class GameObject;
class Transform;
struct MessageDefinition;
struct MessagePayload;

// One entry of a game object's component list. The class ID is the one look-ups read; the load
// repair keeps it equal to the component's.
struct ComponentPair
{
    int32_t classID = 0;
    Component* component = nullptr;

    static const char* GetTypeString() { return "pair"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
template<>
struct SerializedMinimumSize<ComponentPair>
{
    static constexpr size_t Get() { return 4 + 12; }
};

// Storage of component lists. A game object has one to a few components: a list of up to
// kPooledEntries entries takes a slot of one of two pools of its own (up to kShortEntries entries, or
// more; under the base-object label), so that a level load's thousands of lists lie side by side and
// cost no heap block each, the short lists of a load two to a cache line; longer lists take the
// global new. Game objects a load makes in a run take their short lists' slots with the run, in one
// request (see GameObject.cpp).
struct ComponentListStorage
{
    static constexpr size_t kShortEntries = 2;
    static constexpr size_t kPooledEntries = 4;
    // A short list pool's slot handed to this thread's next request for list storage, by
    // the game object constructor that takes one only, for the request it makes at once.
    static thread_local constinit void* t_HandedShortSlot;
    static void* Allocate(size_t bytes)
    {
        if (void* handed = t_HandedShortSlot; handed != nullptr && bytes <= kShortEntries * sizeof(ComponentPair))
        {
            t_HandedShortSlot = nullptr;
            return handed;
        }
        return AllocateFromPool(bytes);
    }
    static void* AllocateFromPool(size_t bytes);
    static void Free(void* storage, size_t bytes);
};

template<class T>
using ComponentListAllocator = PooledListAllocator<T, ComponentListStorage>;

using ComponentList = std::vector<ComponentPair, ComponentListAllocator<ComponentPair>>;

// Membership of a game object in one of the two active-game-object lists.
struct ActiveGameObjectNode
{
    ActiveGameObjectNode* next = nullptr; // null while unlinked
    ActiveGameObjectNode* previous = nullptr;
    GameObject* owner = nullptr;
};

// Two circular doubly linked lists with sentinel heads: [0] tagged objects, [1] untagged ones. New
// members enter at the front; finds walk from the back, oldest member first.
struct ActiveGameObjectLists
{
    ActiveGameObjectNode heads[2];
};
ActiveGameObjectLists& GetActiveGameObjectLists();

// The scene object: an ordered list of components, a layer, a tag, a name and its own active flag.
// Main thread only.
class GameObject : public EditorExtension
{
    QUARN_DECLARE_OBJECT_CLASS(GameObject, EditorExtension)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int32_t kSerializedVersion = 4;
    static constexpr uint8_t kActiveNotEvaluated = 255;

    explicit GameObject(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    // As above, with the empty component list given storage for kShortEntries entries: a slot of the
    // short lists' pool, taken for it with the slots of other game objects (see
    // ConstructObjectRun<GameObject>). No slot (null): the list has no storage, as above.
    GameObject(MemoryLabel label, ObjectCreationMode mode, void* shortListSlot);
    ~GameObject() override;

    static void InitializeClass();
    static void CleanupClass();

    void PostLoad(int32_t loadMode) override;
    // PostLoad made ahead of the game object's turn, while a load's first visit has it at hand, when
    // all it would do is note that message handling changed and find the game object inactive: for a
    // persistent or inactive game object with no component but a plain transform, no mask (nor one
    // from its list) and no place in the active lists. The caller has made sure that each entry of
    // the list names its component's class (as the load's hierarchy check does), and makes the note
    // (NoteMessageHandlingChanged) itself, once after all the post-loads it made ahead, before anyone
    // else can reach their game objects. True when made; false, with nothing changed, when PostLoad
    // would do more.
    bool PostLoadAheadIfQuiet();
    // Takes back a post-load made ahead: the active state is no longer worked out.
    void UndoPostLoadAhead();
    void CheckConsistency() override;
    void ResetToDefaults() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void SetHideFlags(uint32_t hideFlags) override;

    // Queries.
    bool IsActiveInHierarchy() { return m_ActiveCache != kActiveNotEvaluated ? m_ActiveCache != 0 : EvaluateActiveInHierarchy(); }
    bool IsSelfActive() const { return m_IsActive; }
    bool IsDestroying() const { return m_IsDestroying; }
    bool IsActivating() const { return m_IsActivating; }
    uint32_t GetLayer() const { return m_Layer; }
    uint16_t GetTag() const { return m_Tag; }
    uint32_t GetMessageMask() const { return m_MessageMask; }
    const PooledName& GetPooledName() const { return m_Name; }

    int32_t GetComponentCount() const { return static_cast<int32_t>(m_Component.size()); }
    Component* GetComponentAt(int32_t index) const { return m_Component[static_cast<size_t>(index)].component; }
    int32_t GetComponentClassIDAt(int32_t index) const { return m_Component[static_cast<size_t>(index)].classID; }
    const ComponentList& GetComponentList() const { return m_Component; }

    Component* FindComponentExactClass(int32_t classID) const;
    Component* FindComponentOfClass(int32_t classID) const;
    int32_t CountComponentsDerivedFrom(int32_t classID) const;
    // The first component whose class derives from a class the given one conflicts with. The conflict
    // table belongs to the component rules; until they install one nothing conflicts.
    Component* FindConflictingComponent(int32_t classID) const;
    int32_t GetComponentIndex(const Component* component) const;
    bool AnyComponentHandlesMessage(const MessageDefinition& message) const;

    // Changes.
    void SetLayer(uint32_t layer);
    void SetTag(uint16_t tag);
    void Activate();
    void Deactivate(int32_t reason);
    void SetActive(bool active);
    void RunActivationWalk(int32_t reason);
    void TransformParentChanged();

    void AttachComponent(Component* component);
    void AttachComponentQuietly(Component* component);
    void DetachComponentAt(int32_t index);

    void SendMessageToComponents(const MessageDefinition& message, MessagePayload& data);
    void UpdateMessageMask();
    void UpdateActiveListMembership();
    // First step of destruction: the being-destroyed flag, then OnBeforeDestroy on every component.
    void PrepareForDestroy();
    // Leaves one Transform-class component as entry 0; answers how many it found.
    int32_t EnsureSingleTransform(bool preferLater, bool mergePersistent);
    // Reports every component's instance ID as referenced.
    void VisitReferences(void (*visit)(int32_t instanceID, void* context), void* context) const;

    // Used by the activation walk and instantiation.
    void SetActiveCacheInternal(uint8_t value) { m_ActiveCache = value; }
    ActiveGameObjectNode& GetActiveNode() { return m_ActiveNode; }

private:
    // IsActiveInHierarchy when the cache holds no answer: works it out and keeps it.
    bool EvaluateActiveInHierarchy();
    friend void CopyGameObjectFields(const GameObject& source, GameObject& target);
    friend void RepairLoadedHierarchy(const AwakeFromLoadQueue& queue);
    void ActivationWalkStep(int32_t reason, AwakeFromLoadQueue& queue);
    void UnlinkFromActiveList();
    // The mask the listed components give, remembered for a list of a few classes.
    uint32_t ComputeListMessageMask();
    void RemoveComponentEntry(size_t index);
    // Transfer's fields for a reader that can take them where they lie; false, with nothing read or
    // changed, when they do not all lie in the current block in the form this reads.
    template<class TransferFunction>
    bool ReadStoredFieldsInPlace(TransferFunction& transfer);
    // Transfer's fields one by one, after the base class's and the version.
    template<class TransferFunction>
    void TransferFieldByField(TransferFunction& transfer);

    ComponentList m_Component;
    uint32_t m_Layer;
    uint16_t m_Tag;
    bool m_IsActive;
    uint8_t m_ActiveCache;
    bool m_IsDestroying;
    bool m_IsActivating;
    uint32_t m_MessageMask;
    PooledName m_Name;
    ActiveGameObjectNode m_ActiveNode;
};

// The component of the first entry whose class is Transform or RectTransform, or null.
Transform* QueryTransform(const GameObject& gameObject);
// Layer, tag, own active flag and name; the target's activity is evaluated afresh.
void CopyGameObjectFields(const GameObject& source, GameObject& target);
// The conflict list of a class, installed by the component rules: fills the classes that may not
// share a game object with it.
using ComponentConflictQuery = void (*)(int32_t classID, std::vector<int32_t>& conflicts);
void SetComponentConflictQuery(ComponentConflictQuery query);
