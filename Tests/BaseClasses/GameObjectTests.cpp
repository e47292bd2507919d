/*
 * Exercises what a game object keeps about itself: whether it is active, its layer and tag, its
 * place in the active lists, its component list, the repair of that list and its stored form.
 * Probe components record the callbacks they get, which shows who was told what and in which
 * order, and global hooks let a test act from inside such a callback. The storage tests write an
 * object to a byte vector through Write, read it into another object and compare the two entry by
 * entry. Lists are tried at lengths on both sides of the pooled storage, since that is where
 * entries could be lost or mixed up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "SceneTestSupport.h"

namespace
{
using Events = std::vector<std::string>;

class GameObjectTest : public SceneTest
{
};

TEST_F(GameObjectTest, DeactivationReachesChildrenFirstAndActivationWakesAfterTheWalk)
{
    GameObject* root = Make("root");
    GameObject* child = Make("child", &T(root));
    Make("grandchild", &T(child));
    Make("sibling", &T(root));

    root->SetActive(false);
    // Each subtree comes before its parent and siblings keep their order, so the root is last.
    EXPECT_EQ(TakeEvents(), (Events{"Deactivate grandchild 0", "Deactivate child 0", "Deactivate sibling 0", "Deactivate root 0"}));
    EXPECT_FALSE(child->IsActiveInHierarchy());
    // Only the state in the hierarchy changed. The child's own flag stays set, which is what
    // brings it back with its parent.
    EXPECT_TRUE(child->IsSelfActive());

    // Wake-ups come only once the walk has left every object.
    std::vector<bool> walking;
    // Sampled inside the callback, because after SetActive returns the flags would no longer show
    // whether a walk was under way.
    g_OnProbePostLoad = [&](Component&) { walking.push_back(root->IsActivating() || child->IsActivating()); };
    root->SetActive(true);
    EXPECT_EQ(TakeEvents(), (Events{"PostLoad grandchild 8", "PostLoad child 8", "PostLoad sibling 8", "PostLoad root 8"}));
    // One entry for each of the four objects, and none of them woke while the root or the child
    // was still being walked.
    EXPECT_EQ(walking, std::vector<bool>(4, false));

    // Activating an object under an inactive parent only sets its flag.
    child->SetActive(false);
    root->SetActive(false);
    // Drops the events of the two deactivations, so that the check below sees only what activating
    // the child does.
    TakeEvents();
    child->SetActive(true);
    EXPECT_TRUE(child->IsSelfActive());
    EXPECT_FALSE(child->IsActiveInHierarchy());
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(GameObjectTest, ActivityFollowsOwnFlagParentsAndPersistence)
{
    // Without a Transform an object answers its own flag.
    auto* bare = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    bare->Activate();
    EXPECT_TRUE(bare->IsActiveInHierarchy());

    // A persistent object is never active and never listed.
    GameObject* stored = Make("stored", nullptr, kProbe, false);
    stored->SetPersistent(true);
    stored->Activate();
    // Activation still sets the object's own flag; persistence only keeps it from counting as
    // active.
    EXPECT_TRUE(stored->IsSelfActive());
    EXPECT_FALSE(stored->IsActiveInHierarchy());
    // A null link means that the node is in none of the lists.
    EXPECT_EQ(stored->GetActiveNode().next, nullptr);
    EXPECT_TRUE(TakeEvents().empty());
    stored->SetPersistent(false);
}

TEST_F(GameObjectTest, AWalkStartedDuringAWalkIsRefused)
{
    GameObject* root = Make("root");
    Make("child", &T(root));
    LogCapture log;
    g_OnProbeDeactivate = [root](Component&) { root->RunActivationWalk(0); };
    root->SetActive(false);
    // The hook runs for the child's probe and for the root's, so two nested walks are refused. The
    // outer walk carries on and still finishes.
    EXPECT_EQ(log.Count("GameObject is already being activated or deactivated."), 2u);
    EXPECT_FALSE(root->IsActiveInHierarchy());
}

TEST_F(GameObjectTest, LayerMustBeBelow32)
{
    GameObject* object = Make("object");
    struct Case
    {
        uint32_t layer;
        uint32_t expected;
        size_t errors;
    };
    // The rows share one object, so their order matters: 32 leaves the 31 of the row before it,
    // and 4000000000 leaves the 0. The last value also covers numbers that would turn negative in
    // a signed 32-bit integer.
    const Case cases[] = {{31, 31, 0}, {32, 31, 1}, {0, 0, 0}, {4000000000u, 0, 1}};
    for (const Case& c : cases)
    {
        LogCapture log;
        object->SetLayer(c.layer);
        EXPECT_EQ(object->GetLayer(), c.expected) << c.layer;
        EXPECT_EQ(log.Count("A game object can only be in one layer. The layer needs to be in the range [0...31]"), c.errors);
        // A refused layer sends no message, so components hear only of changes that took place.
        EXPECT_EQ(TakeEvents(), c.errors == 0 ? Events{"OnLayersChanged object"} : Events{});
    }
}

TEST_F(GameObjectTest, TagMovesTheObjectToTheFrontOfTheTaggedList)
{
    // Head 0 leads the tagged objects and head 1 the untagged ones. Seen from a head, next is the
    // newest entry and previous the oldest.
    ActiveGameObjectLists& lists = GetActiveGameObjectLists();
    GameObject* first = Make("first");
    GameObject* second = Make("second");
    GameObject* third = Make("third");
    first->SetTag(5);
    third->SetTag(5);
    EXPECT_EQ(lists.heads[0].next->owner, third);
    // Tagged before the third object, so it has been pushed to the back.
    EXPECT_EQ(lists.heads[0].previous->owner, first);
    // The second object never changed its tag and is the oldest one left here.
    EXPECT_EQ(lists.heads[1].previous->owner, second);

    // Back to untagged: at the front of the untagged list, so an oldest-first walk meets it last.
    first->SetTag(0);
    EXPECT_EQ(lists.heads[1].next->owner, first);
    EXPECT_EQ(lists.heads[0].next->owner, third);
    // With one entry left, both ends of the list are the same object.
    EXPECT_EQ(lists.heads[0].previous->owner, third);

    first->SetActive(false);
    EXPECT_EQ(first->GetActiveNode().next, nullptr);
    // Once the first object has left the list, the second is at the front again.
    EXPECT_EQ(lists.heads[1].next->owner, second);
}

TEST_F(GameObjectTest, DispatchReachesComponentsAddedDuringIt)
{
    GameObject* object = Make("object");
    int added = 0;
    g_OnProbeLayersChanged = [&](Component& receiver) {
        // Only the first receiver adds a probe. If each one did, every new probe would hear the
        // message and add another, and the dispatch would not end.
        if (added++ == 0)
            receiver.GetGameObject().AttachComponent(
                static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    };
    object->SetLayer(3);
    // The Transform, the probe from Make and the one added during the dispatch.
    EXPECT_EQ(object->GetComponentCount(), 3);
    // The new probe is woken before it hears the message that was already on its way when it was
    // attached.
    EXPECT_EQ(TakeEvents(), (Events{"OnLayersChanged object", "PostLoad object 8", "OnLayersChanged object"}));
}

// Short lists live in a pool slot, longer ones on the heap: a list that grows past the slot and
// shrinks again keeps its entries in order either way.
TEST_F(GameObjectTest, AComponentListKeepsItsEntriesWhileItGrowsPastItsPoolSlotAndShrinks)
{
    GameObject* object = Make("crowd", nullptr, kNoExtra, false);
    // The expected contents, starting with the Transform that Make has already attached at index
    // 0.
    std::vector<Component*> added{&T(object)};
    // Takes the list from one entry to seven. All entries are compared after each step, because
    // moving to larger storage could lose or reorder the earlier ones.
    for (int i = 0; i < 6; ++i)
    {
        auto* probe = static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->AttachComponentQuietly(probe);
        added.push_back(probe);
        ASSERT_EQ(object->GetComponentCount(), int32_t(added.size()));
        for (size_t k = 0; k < added.size(); ++k)
            EXPECT_EQ(object->GetComponentAt(int32_t(k)), added[k]) << k;
    }
    // Stops when only the Transform is left, so the list is never emptied here.
    while (added.size() > 1)
    {
        object->DetachComponentAt(int32_t(added.size()) - 1);
        // Detached first and destroyed after, so that the list never holds a pointer to a
        // destroyed component.
        DestroyObjectNow(added.back());
        added.pop_back();
        ASSERT_EQ(object->GetComponentCount(), int32_t(added.size()));
        EXPECT_EQ(object->GetComponentAt(int32_t(added.size()) - 1), added.back());
    }
    // A copy of a long list is a list of its own.
    ComponentList longList(9, ComponentPair{ClassIDs::Transform, &T(object)});
    ComponentList copy = longList;
    copy.resize(2);
    EXPECT_EQ(longList.size(), 9u);
    EXPECT_EQ(copy[1].component, &T(object));
}

TEST_F(GameObjectTest, ComponentListRepairKeepsFirstEntriesAndOwnComponents)
{
    LogCapture log;
    GameObject* object = Make("crate", nullptr, kNoExtra, false);
    GameObject* other = Make("other", nullptr, kNoExtra, false);
    auto produce = [](int32_t classID) { return static_cast<Component*>(ProduceObject(classID, 0, kMemBaseObject, kCreateObjectDefault)); };
    Component* probe = produce(ProbeComponent::kClassID);
    Component* orphan = produce(ProbeComponent::kClassID);
    Component* foreign = produce(ProbeComponent::kClassID);
    // Gives the component a real owner, which is what makes its later entry in the other list a
    // foreign one.
    other->AttachComponentQuietly(foreign);
    object->AttachComponentQuietly(probe);

    // As a read pass leaves it: the same component twice, a stale class ID, an owner-less component,
    // another object's component and an entry that resolves to nothing.
    ComponentList& list = const_cast<ComponentList&>(object->GetComponentList());
    // Pushing straight into the list bypasses attaching and sets no owner, so the orphan stays
    // without one and the foreign component still belongs to the other object.
    list.push_back(ComponentPair{ProbeComponent::kClassID, probe});
    list.push_back(ComponentPair{ClassIDs::Behaviour, orphan});
    list.push_back(ComponentPair{ProbeComponent::kClassID, foreign});
    list.push_back(ComponentPair{ClassIDs::Camera, nullptr});
    // Clears what building the objects may have logged, so that only the repair is compared.
    log.messages.clear();

    object->CheckConsistency();
    // The Camera entry is the last in the list, yet its message comes before those for the orphan
    // and the foreign component. Entries that resolve to nothing are therefore dropped before the
    // owners are checked.
    EXPECT_EQ(log.messages, (std::vector<std::string>{
                                "Object GameObject (named 'crate') has multiple entries of the same ProbeComponent component. Removing it!",
                                "Component Camera could not be loaded when loading game object. Cleaning up!",
                                "Component (ProbeComponent) has a broken GameObject reference. Fixing!",
                                "Failed to load component (ProbeComponent)! Removing it!",
                            }));
    // The Transform, the first probe entry and the orphan remain. The repeated, the empty and the
    // foreign entry are gone.
    ASSERT_EQ(object->GetComponentCount(), 3);
    EXPECT_EQ(object->GetComponentAt(0), &T(object));
    EXPECT_EQ(object->GetComponentAt(1), probe);
    EXPECT_EQ(object->GetComponentAt(2), orphan);
    // The entry was stored as a Behaviour; the repair replaces that with the component's actual
    // class.
    EXPECT_EQ(object->GetComponentClassIDAt(2), ProbeComponent::kClassID);
    EXPECT_EQ(orphan->GetGameObjectPtr(), object);
    EXPECT_EQ(foreign->GetHideFlags(), 61u);
}

TEST_F(GameObjectTest, MissingTransformIsAddedAndPutFirst)
{
    auto* object = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    auto* probe = static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // The object was produced directly and not through Make, which would have given it a
    // Transform.
    object->AttachComponentQuietly(probe);
    LogCapture log;
    object->CheckConsistency();
    EXPECT_EQ(log.messages, (std::vector<std::string>{"Transform component could not be found on game object. Adding one!"}));
    ASSERT_EQ(object->GetComponentCount(), 2);
    // The added Transform goes in front of the probe that was there before it, not at the end.
    EXPECT_EQ(object->GetComponentClassIDAt(0), ClassIDs::Transform);
    EXPECT_EQ(object->GetComponentAt(1), probe);
    // A scale of one shows that the new Transform was given its defaults, since a scale of zero
    // would collapse the object.
    EXPECT_EQ(T(object).GetLocalScale(), Vector3f::one);
}

TEST_F(GameObjectTest, SurplusTransformsMergeIntoTheFirst)
{
    GameObject* parent = Make("parent");
    GameObject* object = Make("object", nullptr, kProbe, false);
    GameObject* child = Make("child");
    auto* surplus = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    surplus->ResetToDefaults();
    object->AttachComponentQuietly(surplus);
    // The surplus one holds the object's place in the hierarchy.
    T(child).SetParent(surplus, kLocalPositionStays);
    surplus->SetParent(&T(parent), kLocalPositionStays);
    // Kept as a number because the repair destroys the surplus Transform, after which its pointer
    // can't be used.
    const int32_t surplusID = surplus->GetInstanceID();

    LogCapture log;
    object->CheckConsistency();
    EXPECT_EQ(log.Count("GameObject has multiple Transform components! Merged into single one."), 1u);
    ASSERT_EQ(object->GetComponentCount(), 2);
    EXPECT_EQ(ResolvePPtr(surplusID), nullptr);
    EXPECT_EQ(T(object).GetParent(), &T(parent));
    // The kept Transform takes the surplus one's place among the parent's children, with neither a
    // duplicate nor a stale entry left.
    EXPECT_EQ(T(parent).GetChildren(), (TransformChildList{&T(object)}));
    // Children of the surplus Transform move over as well, so the subtree stays connected.
    EXPECT_EQ(T(child).GetParent(), &T(object));

    // A persistent object keeps both and says why.
    GameObject* stored = Make("stored", nullptr, kNoExtra, false);
    auto* second = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    stored->AttachComponentQuietly(second);
    // Set before the check, because persistence is what decides between merging and merely
    // reporting.
    stored->SetPersistent(true);
    stored->CheckConsistency();
    EXPECT_EQ(log.Count("Prefab has multiple Transform components! Removing them automatically would not be safe."), 1u);
    EXPECT_EQ(stored->GetComponentCount(), 2);
    stored->SetPersistent(false);
}

TEST_F(GameObjectTest, ComponentNamesAndBackLinkRepair)
{
    auto* detached = static_cast<Component*>(ProduceObject(ClassIDs::Component, 0, kMemBaseObject, kCreateObjectDefault));
    // Without a game object there is no name to borrow, so the class name stands in, and setting a
    // name has no effect.
    EXPECT_STREQ(detached->GetName(), "Component");
    detached->SetName("ignored");
    EXPECT_STREQ(detached->GetName(), "Component");

    GameObject* object = Make("lamp");
    // Sets only the component's side of the link; the object's list does not know the component
    // yet.
    detached->SetGameObjectInternal(object);
    LogCapture log;
    detached->CheckConsistency();
    EXPECT_EQ(log.messages, (std::vector<std::string>{"CheckConsistency: GameObject does not reference component Component. Fixing."}));
    // The Transform and the probe hold indices 0 and 1, so the repair appends the component at 2.
    EXPECT_EQ(object->GetComponentIndex(detached), 2);
    EXPECT_STREQ(detached->GetName(), "lamp");
    // Once attached, the component's name is the game object's, so setting it renames the object.
    detached->SetName("torch");
    EXPECT_STREQ(object->GetName(), "torch");
}

// Gives the stored bytes of an object for the given flags. A failed write is recorded as a test
// failure, but the function still returns, since ASSERT can't be used where a value is returned.
// The reader has to pass the same flags, because they decide the byte order and which fields are
// present.
std::vector<uint8_t> Write(Object& object, uint32_t flags)
{
    std::vector<uint8_t> data;
    EXPECT_TRUE(WriteObjectToVector(object, data, flags));
    return data;
}

TEST_F(GameObjectTest, SerializedFormRoundTripsAndSkipsLinksForLiveCopies)
{
    GameObject* source = Make("Crate");
    source->SetLayer(9);
    source->SetTag(20001);

    TypeTree tree;
    GenerateTypeTree(*source, tree);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Base", "GameObject"}, {"m_Component", "vector"}, {"Array", "Array"}, {"size", "int"}, {"data", "pair"},
        {"first", "int"}, {"second", "PPtr<Component>"}, {"m_FileID", "int"}, {"m_PathID", "SInt64"},
        {"m_Layer", "unsigned int"}, {"m_Name", "string"}, {"Array", "Array"}, {"size", "int"}, {"data", "char"},
        {"m_Tag", "UInt16"}, {"m_IsActive", "bool"}};
    // Asserted before the loop, which would otherwise index past the end of a shorter tree.
    ASSERT_EQ(tree.GetNodeCount(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_STREQ(TypeTreeIterator(&tree, i).NameString(), expected[i].first.c_str()) << i;
        EXPECT_STREQ(TypeTreeIterator(&tree, i).TypeString(), expected[i].second.c_str()) << i;
    }
    EXPECT_EQ(tree.GetNode(tree.Root()).m_Version, 4);
    // Only the bits in the mask are compared, so others may be set without failing the check.
    EXPECT_EQ(TypeTreeIterator(&tree, 1).Node().m_MetaFlag & 0x10041u, 0x10041u);

    auto* copy = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, Write(*source, kTransferNone)));
    EXPECT_STREQ(copy->GetName(), "Crate");
    EXPECT_EQ(copy->GetLayer(), 9u);
    EXPECT_EQ(copy->GetTag(), 20001);
    EXPECT_TRUE(copy->IsSelfActive());
    EXPECT_EQ(copy->GetComponentList().size(), 2u);
    // The stored references are instance IDs, so the copy's list names the source's own live
    // components and not copies of them.
    EXPECT_EQ(copy->GetComponentAt(0), &T(source));
    EXPECT_EQ(copy->GetComponentClassIDAt(1), ProbeComponent::kClassID);

    // A live copy neither writes nor reads the component list.
    const std::vector<uint8_t> withLinks = Write(*source, kTransferNone);
    const std::vector<uint8_t> withoutLinks = Write(*source, kTransferLiveCopy);
    // The difference is the list alone: 4 bytes for the count, and 16 for each of the two entries,
    // made up of a 4-byte class ID and a reference of 4 plus 8 bytes. That is 36 bytes.
    EXPECT_EQ(withLinks.size() - withoutLinks.size(), 4u + 2u * 16u);
    auto* liveCopy = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    // Read with the flag it was written with. Without it, the first bytes would be taken for a
    // component count that is not there.
    ASSERT_TRUE(ReadObjectFromVector(*liveCopy, withoutLinks, kTransferLiveCopy));
    EXPECT_EQ(liveCopy->GetComponentCount(), 0);
    EXPECT_STREQ(liveCopy->GetName(), "Crate");
}

// A stored component list replaces the list the object had, shorter, as long or longer, in a pool
// slot or on the heap, in both byte orders: exactly the stored entries, in order. A count that the data
// left refuses empties the list and fails the read.
TEST_F(GameObjectTest, StoredComponentListsReplaceTheListTheObjectHad)
{
    // Makes an object with one entry more than the number of probes, because Make has already
    // attached a Transform.
    auto withProbes = [&](const char* name, int probes) {
        GameObject* object = Make(name, nullptr, kNoExtra, false);
        for (int i = 0; i < probes; ++i)
            object->AttachComponentQuietly(
                static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        return object;
    };
    // Lists of 1 to 4 entries (the short and the longer pooled storage, each full and not) and of 7.
    const int probeCounts[] = {0, 1, 2, 3, 6};
    // Two byte orders, five stored lengths and five former lengths give 50 combinations, so
    // growing, shrinking and equal lengths all occur.
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
        for (int stored : probeCounts)
            for (int before : probeCounts)
            {
                SCOPED_TRACE(testing::Message() << "flags " << flags << ", " << stored << " stored probes, " << before
                                                << " before");
                GameObject* source = withProbes("source", stored);
                GameObject* copy = withProbes("copy", before);
                ASSERT_TRUE(ReadObjectFromVector(*copy, Write(*source, flags), flags));
                // Asserted, because the loop below uses the source's count to index the copy.
                ASSERT_EQ(copy->GetComponentCount(), source->GetComponentCount());
                for (int32_t i = 0; i < source->GetComponentCount(); ++i)
                {
                    EXPECT_EQ(copy->GetComponentAt(i), source->GetComponentAt(i)) << i;
                    EXPECT_EQ(copy->GetComponentClassIDAt(i), source->GetComponentClassIDAt(i)) << i;
                }
            }

    GameObject* source = withProbes("source", 2);
    std::vector<uint8_t> damaged = Write(*source, kTransferNone);
    // The count comes first in the data, so overwriting four bytes is enough. It now claims
    // 1048576 entries where the data holds three.
    const int32_t count = 1 << 20;
    std::memcpy(damaged.data(), &count, sizeof(count));
    GameObject* copy = withProbes("copy", 2);
    LogCapture log;
    EXPECT_FALSE(ReadObjectFromVector(*copy, damaged));
    // The three entries the object had before the read are gone as well, so a failed read does not
    // leave the old list behind.
    EXPECT_EQ(copy->GetComponentCount(), 0);
}

// Game objects a load makes in a run (more than one stretch of the run factory) come with storage for
// their short lists: read lists of every length go into it or past it, some objects are left unread
// or read twice, and all of them are let go of; the address checker sees every slot's use.
TEST_F(GameObjectTest, GameObjectsMadeInARunReadListsOfEveryLength)
{
    const ClassRTTI* rtti = LookupClassRTTI(ClassIDs::GameObject);
    ASSERT_NE(rtti, nullptr);
    ASSERT_NE(rtti->runFactory, nullptr);
    const int probeCounts[] = {0, 1, 2, 3, 6};
    std::vector<GameObject*> sources;
    std::vector<std::vector<uint8_t>> stored;
    // Each source has a different list length, and its bytes are kept under the same index, so one
    // number picks both the data and the expected result.
    for (int probes : probeCounts)
    {
        GameObject* source = Make("source", nullptr, kNoExtra, false);
        for (int i = 0; i < probes; ++i)
            source->AttachComponentQuietly(
                static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        sources.push_back(source);
        stored.push_back(Write(*source, kTransferNone));
    }
    std::vector<Object*> made(150, nullptr);
    // The factory returns how many objects it made; a smaller number would leave null pointers at
    // the end of the vector.
    ASSERT_EQ(rtti->runFactory(kMemBaseObject, kCreateObjectDeferred, made.data(), made.size()), made.size());
    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* object = dynamic_cast<GameObject*>(made[i]);
        ASSERT_NE(object, nullptr);
        // Storage set aside for the list must not show up as entries.
        EXPECT_EQ(object->GetComponentCount(), 0);
        // Objects 6, 13, 20 and so on keep their unused storage until they are deleted.
        if (i % 7 == 6)
            continue; // left unread
        // Objects 4, 9, 14 and so on are read twice. For each of them the first read takes list 4
        // with seven entries and the second takes list 5 % 5 = 0 with one, so a long list is
        // replaced by a short one.
        for (int read = 0; read < (i % 5 == 4 ? 2 : 1); ++read)
        {
            const size_t which = (i + size_t(read)) % sources.size();
            ASSERT_TRUE(ReadObjectFromVector(*object, stored[which]));
            const GameObject& source = *sources[which];
            ASSERT_EQ(object->GetComponentCount(), source.GetComponentCount());
            for (int32_t k = 0; k < source.GetComponentCount(); ++k)
            {
                EXPECT_EQ(object->GetComponentAt(k), source.GetComponentAt(k)) << k;
                EXPECT_EQ(object->GetComponentClassIDAt(k), source.GetComponentClassIDAt(k)) << k;
            }
        }
    }
    // The run's objects were never registered, so they are let go of here and not through the
    // usual destruction.
    for (Object* object : made)
        DeleteUnregisteredObject(object);
}

// A game object a load's run makes starts as one made alone, but for the storage its empty list
// already has: the object header, the flags and every field the reads and the activation look at.
TEST_F(GameObjectTest, GameObjectsMadeInARunStartAsOneMadeAlone)
{
    const ClassRTTI* rtti = LookupClassRTTI(ClassIDs::GameObject);
    ASSERT_NE(rtti, nullptr);
    ASSERT_NE(rtti->runFactory, nullptr);
    auto* alone = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(alone, nullptr);
    // The object made alone has no list storage yet, which is the one difference expected from the
    // run's objects.
    EXPECT_EQ(alone->GetComponentList().capacity(), 0u);
    std::vector<Object*> made(70, nullptr);
    ASSERT_EQ(rtti->runFactory(kMemBaseObject, kCreateObjectDeferred, made.data(), made.size()), made.size());
    for (size_t i = 0; i < made.size(); ++i)
    {
        SCOPED_TRACE(i);
        auto* object = dynamic_cast<GameObject*>(made[i]);
        ASSERT_NE(object, nullptr);
        // No instance ID is given out at this stage; it comes with registration.
        EXPECT_EQ(object->GetInstanceID(), 0);
        // The one made alone is registered, which caches its class; a run's objects have theirs
        // cached at their registration.
        EXPECT_EQ(object->GetFlags(), alone->GetFlags() & ((1u << Object::kCachedClassIDShift) - 1));
        EXPECT_EQ(object->GetMemoryLabel(), kMemBaseObject);
        EXPECT_EQ(object->GetEventList(), nullptr);
        EXPECT_EQ(object->GetScriptingHandle(), 0);
        EXPECT_EQ(object->GetScriptingWrapper(), nullptr);
        EXPECT_EQ(object->GetLayer(), alone->GetLayer());
        EXPECT_EQ(object->GetTag(), alone->GetTag());
        EXPECT_EQ(object->IsSelfActive(), alone->IsSelfActive());
        EXPECT_EQ(object->IsDestroying(), alone->IsDestroying());
        EXPECT_EQ(object->IsActivating(), alone->IsActivating());
        EXPECT_EQ(object->GetMessageMask(), alone->GetMessageMask());
        EXPECT_EQ(object->GetPooledName().Get(), alone->GetPooledName().Get());
        EXPECT_EQ(object->GetActiveNode().next, nullptr);
        EXPECT_EQ(object->GetActiveNode().previous, nullptr);
        // The lists reach an object through its node, so the owner has to be set before the node
        // is linked anywhere.
        EXPECT_EQ(object->GetActiveNode().owner, object);
        EXPECT_EQ(object->GetComponentCount(), 0);
        EXPECT_EQ(object->GetComponentList().capacity(), ComponentListStorage::kShortEntries);
    }
    for (Object* object : made)
        DeleteUnregisteredObject(object);
    // This one was registered when it was produced, so it takes the normal way out.
    DestroyObjectNow(alone);
}

// Names of every length read back in both byte orders with the fields after them, short ones and
// long ones alike; a name whose characters the data cuts short reads as empty and fails the read.
TEST_F(GameObjectTest, StoredNamesReadBackWhateverTheirLength)
{
    const std::string names[] = {"", "Crate", "m_Name", std::string(63, 'n'), std::string(64, 'n'), std::string(300, 'n')};
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
        for (const std::string& name : names)
        {
            SCOPED_TRACE(testing::Message() << "flags " << flags << ", name of " << name.size());
            GameObject* source = Make("source");
            source->SetName(name.c_str());
            source->SetTag(20001);
            const std::vector<uint8_t> data = Write(*source, flags);
            auto* copy = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
            // A name set beforehand proves that the read replaced it. Without it, the row with the
            // empty name would pass even if the name were never read.
            copy->SetName("before");
            ASSERT_TRUE(ReadObjectFromVector(*copy, data, flags));
            EXPECT_EQ(copy->GetName(), name);
            // The empty name and "m_Name" are expected to need no heap copy of their own; the
            // other names do, even the five letters of "Crate".
            EXPECT_EQ(copy->GetPooledName().IsHeapCopy(), !name.empty() && name != "m_Name");
            // The tag is stored after the name, so a name read with the wrong length would shift
            // it and give another value.
            EXPECT_EQ(copy->GetTag(), 20001);
            // The empty name has no characters that could be cut off.
            if (name.size() < 2)
                continue;
            // Finds the characters in the written bytes, so the check does not depend on the
            // offset of the name.
            const auto at = std::search(data.begin(), data.end(), name.begin(), name.end());
            ASSERT_NE(at, data.end());
            // Ends halfway through the characters: for "Crate", 5 / 2 = 2 keeps "Cr" while the
            // stored length still says 5.
            const std::vector<uint8_t> cut(data.begin(), at + std::ptrdiff_t(name.size() / 2));
            auto* damaged = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
            damaged->SetName("before");
            LogCapture log;
            EXPECT_FALSE(ReadObjectFromVector(*damaged, cut, flags));
            // Neither the former name nor the characters that were still there may remain.
            EXPECT_STREQ(damaged->GetName(), "");
        }
}

TEST_F(GameObjectTest, OwnerReferenceIsTheInstanceIDUnlessFileLocal)
{
    GameObject* owner = Make("owner");
    // Index 0 is the Transform, so the probe that Make adds is at 1.
    Component& probe = *owner->GetComponentAt(1);
    const std::vector<uint8_t> data = Write(probe, kTransferNone);
    // The probe stores nothing but its owner reference, a 4-byte file ID and an 8-byte path ID
    // with no padding between them.
    ASSERT_EQ(data.size(), 12u);
    int32_t fileID;
    int64_t pathID;
    std::memcpy(&fileID, data.data(), 4);
    std::memcpy(&pathID, data.data() + 4, 8);
    EXPECT_EQ(fileID, owner->GetInstanceID());
    EXPECT_EQ(pathID, 0);

    auto* copy = static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    EXPECT_EQ(copy->GetGameObjectPtr(), owner);

    // A stored reference to an object of another class gives no owner.
    const int32_t notAGameObject = T(owner).GetInstanceID();
    std::vector<uint8_t> wrong = data;
    // Replaces the file ID with the Transform's instance ID, which resolves to a live object that
    // is not a game object.
    std::memcpy(wrong.data(), &notAGameObject, 4);
    // The read itself succeeds. The copy had a valid owner from the read before, so the null below
    // shows that it was cleared and not merely left unset.
    ASSERT_TRUE(ReadObjectFromVector(*copy, wrong));
    EXPECT_EQ(copy->GetGameObjectPtr(), nullptr);

    // A live copy leaves out the owner, and the probe has no other data, so nothing is written at
    // all.
    EXPECT_TRUE(Write(probe, kTransferLiveCopy).empty());
}
}
