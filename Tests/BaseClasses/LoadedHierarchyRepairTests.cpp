#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/LoadedHierarchyRepair.h"
#include "SceneTestSupport.h"

namespace
{
using RepairEvents = std::vector<std::string>;

const char* const kRepairDuplicateChild =
    "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent";
const char* const kRepairOtherParent = "CheckConsistency: Transform child has another parent";
const char* const kRepairMissingChild = "CheckConsistency: Transform child can't be loaded";
const char* const kRepairLoop = "CheckConsistency: Transform hierarchy loops back on itself; its parent link is removed";
const char* const kRepairSecondTransform = "GameObject has multiple Transform components! The later ones are removed.";
const char* const kRepairLooseTransform = "CheckConsistency: Transform without a GameObject is taken out of the hierarchy";

// Every case runs both ways a queue reaches the repair: queued one by one and then repaired (as a
// level load does), or checked while a load's fill queues the objects and then repaired with that
// check (as the persistence bridge does).
enum class RepairRoute
{
    kQueued,
    kCheckedWhileFilled,
};

class LoadedHierarchyRepairTest : public SceneTest, public ::testing::WithParamInterface<RepairRoute>
{
protected:
    // Inactive game objects with a transform and nothing else, as a load produces them.
    GameObject* MakeLoaded(const char* name, Transform* parent = nullptr) { return Make(name, parent, kNoExtra, false); }

    // Queues the game objects and their transforms as a load would, and repairs them.
    RepairEvents Repair(const std::vector<GameObject*>& gameObjects)
    {
        std::vector<Object*> objects;
        for (GameObject* gameObject : gameObjects)
        {
            objects.push_back(gameObject);
            objects.push_back(&T(gameObject));
        }
        return RepairObjects(objects);
    }

    // Queues the objects themselves, components included, and repairs them.
    RepairEvents RepairObjects(const std::vector<Object*>& objects)
    {
        AwakeFromLoadQueue queue(kMemBaseObject);
        LogCapture log;
        if (GetParam() == RepairRoute::kQueued)
        {
            for (Object* object : objects)
                queue.Add(*object);
            RepairLoadedHierarchy(queue);
        }
        else
        {
            LoadedHierarchyCheck check;
            queue.AddAndRegisterAll(
                objects.size(), [&objects](size_t i) { return objects[i]; },
                [&check](Object& object, int32_t classID) { check.Visit(object, classID); });
            RepairLoadedHierarchy(queue, check);
        }
        return log.messages;
    }

    static Transform* MakeLooseTransform()
    {
        auto* transform = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        return transform;
    }

    using Children = TransformChildList;
};

TEST_P(LoadedHierarchyRepairTest, UndamagedHierarchyIsLeftAsItIs)
{
    GameObject* root = MakeLoaded("root");
    std::vector<GameObject*> all{root};
    Children expected;
    for (int i = 0; i < 40; ++i)
    {
        GameObject* child = MakeLoaded("child", &T(root));
        all.push_back(child);
        all.push_back(MakeLoaded("grandchild", &T(child)));
        expected.push_back(&T(child));
    }
    EXPECT_EQ(Repair(all), RepairEvents{});
    EXPECT_EQ(T(root).GetChildren(), expected);
    for (size_t i = 1; i < all.size(); i += 2)
    {
        EXPECT_EQ(T(all[i]).GetParent(), &T(root));
        EXPECT_EQ(T(all[i + 1]).GetParent(), &T(all[i]));
    }
}

// Lists whose entries and components agree on who owns what, but not in their final form, and
// transforms without a game object, each in a load of its own.
TEST_P(LoadedHierarchyRepairTest, ListsGetOneTransformFirstAndLooseTransformsLeaveTheHierarchy)
{
    // A stale class ID and a transform listed after another component: put right without a word.
    GameObject* stale = Make("stale", nullptr, kProbe, false);
    GameObject* late = Make("late", nullptr, kProbe, false);
    Component* staleProbe = stale->GetComponentAt(1);
    Component* lateProbe = late->GetComponentAt(1);
    ComponentList& staleList = const_cast<ComponentList&>(stale->GetComponentList());
    staleList[1].classID = ClassIDs::Behaviour;
    ComponentList& lateList = const_cast<ComponentList&>(late->GetComponentList());
    std::swap(lateList[0], lateList[1]);
    EXPECT_EQ(RepairObjects({stale, &T(stale), staleProbe, late, lateProbe, &T(late)}), RepairEvents{});
    EXPECT_EQ(stale->GetComponentClassIDAt(1), ProbeComponent::kClassID);
    ASSERT_EQ(late->GetComponentCount(), 2);
    EXPECT_EQ(late->GetComponentAt(0), &T(late));
    EXPECT_EQ(late->GetComponentAt(1), lateProbe);

    // A transform without a game object, listed as a child: it leaves its parent.
    GameObject* parent = MakeLoaded("parent");
    Transform* loose = MakeLooseTransform();
    loose->SetParentInternal(&T(parent));
    T(parent).GetChildrenInternal().push_back(loose);
    EXPECT_EQ(RepairObjects({parent, &T(parent), loose}), RepairEvents{kRepairLooseTransform});
    EXPECT_EQ(loose->GetParent(), nullptr);
    EXPECT_EQ(T(parent).GetChildren(), Children{});

    // A second transform on a game object is dropped from its list, and then has no game object.
    GameObject* twice = MakeLoaded("twice");
    GameObject* holder = MakeLoaded("holder");
    Transform* second = MakeLooseTransform();
    twice->AttachComponentQuietly(second);
    second->SetParentInternal(&T(holder));
    T(holder).GetChildrenInternal().push_back(second);
    EXPECT_EQ(RepairObjects({twice, &T(twice), second, holder, &T(holder)}),
              (RepairEvents{kRepairSecondTransform, kRepairLooseTransform}));
    EXPECT_EQ(twice->GetComponentCount(), 1);
    EXPECT_EQ(second->GetGameObjectPtr(), nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
    EXPECT_EQ(T(holder).GetChildren(), Children{});
}

// The ownership check marks the components it finds listed; none keeps a mark, whether the
// component was part of the load or not and whether the check found the lists sound or not.
TEST_P(LoadedHierarchyRepairTest, OwnershipCheckLeavesNoMarks)
{
    GameObject* partial = Make("partial", nullptr, kProbe, false);
    Component* unloadedProbe = partial->GetComponentAt(1);
    EXPECT_EQ(RepairObjects({partial, &T(partial)}), RepairEvents{});
    EXPECT_FALSE(unloadedProbe->HasTransientMark());
    EXPECT_FALSE(T(partial).HasTransientMark());

    // A component listed by a game object it does not name: the check stops, the full repair runs.
    GameObject* owner = Make("owner", nullptr, kProbe, false);
    GameObject* claimant = Make("claimant", nullptr, kNoExtra, false);
    Component* probe = owner->GetComponentAt(1);
    const_cast<ComponentList&>(claimant->GetComponentList()).push_back(ComponentPair{ProbeComponent::kClassID, probe});
    EXPECT_EQ(RepairObjects({owner, &T(owner), probe, claimant, &T(claimant)}),
              RepairEvents{"Failed to load component (ProbeComponent)! Removing it!"});
    EXPECT_EQ(claimant->GetComponentCount(), 1);
    EXPECT_EQ(owner->GetComponentAt(1), probe);
    for (Object* object : std::vector<Object*>{owner, &T(owner), probe, claimant, &T(claimant)})
        EXPECT_FALSE(object->HasTransientMark());
}

// Component lists whose damage only the list itself shows (its own component twice, or a component
// that names it without being listed), in short lists and in lists longer than any searched per
// component, each in a load of its own; and a long undamaged list, left as it is.
TEST_P(LoadedHierarchyRepairTest, ComponentListDamageIsRepairedInListsShortAndLong)
{
    struct Case
    {
        const char* name;
        int probes;      // probe components the game object lists after its transform
        bool twice;      // the last probe is listed a second time
        bool unlisted;   // the last probe names the game object without being listed
        const char* report;
    };
    const Case cases[] = {
        {"short list, a component twice", 3, true, false,
         "Object GameObject (named 'short list, a component twice') has multiple entries of the same ProbeComponent component. Removing it!"},
        {"long list, a component twice", 80, true, false,
         "Object GameObject (named 'long list, a component twice') has multiple entries of the same ProbeComponent component. Removing it!"},
        {"short list, a component unlisted", 3, false, true,
         "CheckConsistency: GameObject does not reference component ProbeComponent. Fixing."},
        {"long list, a component unlisted", 80, false, true,
         "CheckConsistency: GameObject does not reference component ProbeComponent. Fixing."},
        {"long list, undamaged", 80, false, false, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* gameObject = MakeLoaded(c.name);
        std::vector<Object*> objects{gameObject, &T(gameObject)};
        std::vector<Component*> probes;
        for (int i = 0; i < c.probes; ++i)
        {
            auto* probe = static_cast<Component*>(ProduceObject(ProbeComponent::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->AttachComponentQuietly(probe);
            probes.push_back(probe);
            objects.push_back(probe);
        }
        ComponentList& list = const_cast<ComponentList&>(gameObject->GetComponentList());
        if (c.twice)
            list.push_back(ComponentPair{ProbeComponent::kClassID, probes.back()});
        if (c.unlisted)
            list.pop_back();
        EXPECT_EQ(RepairObjects(objects), c.report != nullptr ? RepairEvents{c.report} : RepairEvents{});
        ASSERT_EQ(gameObject->GetComponentCount(), c.probes + 1);
        EXPECT_EQ(gameObject->GetComponentAt(0), &T(gameObject));
        for (int i = 0; i < c.probes; ++i)
            EXPECT_EQ(gameObject->GetComponentAt(i + 1), probes[size_t(i)]) << i;
        for (Object* object : objects)
            EXPECT_FALSE(object->HasTransientMark());
    }
}

TEST_P(LoadedHierarchyRepairTest, ChildListsKeepOnlyTheChildrenThatNameTheirParentOnce)
{
    GameObject* parent = MakeLoaded("parent");
    GameObject* a = MakeLoaded("A", &T(parent));
    GameObject* elsewhere = MakeLoaded("elsewhere");
    GameObject* b = MakeLoaded("B", &T(elsewhere));
    GameObject* unlisted = MakeLoaded("unlisted", &T(parent));
    // Already live, not part of the load, and listed by a loaded parent.
    GameObject* outside = MakeLoaded("outside", &T(parent));
    T(parent).GetChildrenInternal() = {&T(a), nullptr, &T(a), &T(b), &T(outside)};

    EXPECT_EQ(Repair({parent, a, elsewhere, b, unlisted}), (RepairEvents{kRepairMissingChild, kRepairDuplicateChild, kRepairOtherParent}));
    // The child that names a parent not listing it joins that parent's list.
    EXPECT_EQ(T(parent).GetChildren(), (Children{&T(a), &T(outside), &T(unlisted)}));
    EXPECT_EQ(T(elsewhere).GetChildren(), Children{&T(b)});
    EXPECT_EQ(T(b).GetParent(), &T(elsewhere));
    for (GameObject* gameObject : {parent, a, elsewhere, b, unlisted, outside})
        EXPECT_FALSE(T(gameObject).HasTransientMark());
}

TEST_P(LoadedHierarchyRepairTest, ChildrenQueuedBeforeTheirParentAreRepairedAsThoseAfterIt)
{
    // Each child is queued ahead of its parent: its parent's list is cleaned only after the child's
    // own visit.
    GameObject* parent = MakeLoaded("parent");
    GameObject* listed = MakeLoaded("listed", &T(parent));
    GameObject* unlisted = MakeLoaded("unlisted", &T(parent));
    GameObject* later = MakeLoaded("later", &T(parent));
    GameObject* twice = MakeLoaded("twice", &T(parent));
    T(parent).GetChildrenInternal() = {&T(listed), &T(twice), &T(twice)};

    EXPECT_EQ(Repair({listed, unlisted, twice, parent, later}), RepairEvents{kRepairDuplicateChild});
    // The joins come in load order, whichever side of the parent they were queued on.
    EXPECT_EQ(T(parent).GetChildren(), (Children{&T(listed), &T(twice), &T(unlisted), &T(later)}));
    for (GameObject* gameObject : {parent, listed, unlisted, later, twice})
    {
        EXPECT_EQ(T(gameObject).GetParent(), gameObject == parent ? nullptr : &T(parent));
        EXPECT_FALSE(T(gameObject).HasTransientMark());
    }
}

// A transform queued twice is one child, whatever its list or its parent's: a child listed twice (in a
// list short enough to be compared pair by pair, or in a long one) keeps one entry, and a parent's
// other entry that names another parent goes, as when each is queued once.
TEST_P(LoadedHierarchyRepairTest, TransformsQueuedTwiceAreRepairedAsThoseQueuedOnce)
{
    struct Case
    {
        const char* name;
        int siblings;    // undamaged children listed before the damage
        bool listedTwice; // the child is listed twice; else the list's last entry names another parent
        const char* report;
    };
    const Case cases[] = {
        {"short list, a child listed twice", 2, true, kRepairDuplicateChild},
        {"long list, a child listed twice", 30, true, kRepairDuplicateChild},
        {"short list, an entry naming another parent", 2, false, kRepairOtherParent},
        {"long list, an entry naming another parent", 30, false, kRepairOtherParent},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject* parent = MakeLoaded("parent");
        std::vector<Object*> objects{parent, &T(parent)};
        Children expected;
        for (int i = 0; i < c.siblings; ++i)
        {
            GameObject* sibling = MakeLoaded("sibling", &T(parent));
            objects.push_back(sibling);
            objects.push_back(&T(sibling));
            expected.push_back(&T(sibling));
        }
        GameObject* twice = MakeLoaded("twice", &T(parent));
        expected.push_back(&T(twice));
        objects.push_back(twice);
        objects.push_back(&T(twice));
        objects.push_back(&T(twice));
        GameObject* stray = MakeLoaded("stray");
        objects.push_back(stray);
        objects.push_back(&T(stray));
        T(parent).GetChildrenInternal().push_back(c.listedTwice ? &T(twice) : &T(stray));

        EXPECT_EQ(RepairObjects(objects), RepairEvents{c.report});
        EXPECT_EQ(T(parent).GetChildren(), expected);
        EXPECT_EQ(T(twice).GetParent(), &T(parent));
        EXPECT_EQ(T(stray).GetParent(), nullptr);
    }
}

// A long list whose children are queued out of its order, before and after their parent: the children
// it lists are left as they are, one naming it without being listed joins it, one listed that names
// another parent goes.
TEST_P(LoadedHierarchyRepairTest, LongListsMetOutOfOrderAreRepairedAsThoseInOrder)
{
    for (const bool damaged : {false, true})
    {
        SCOPED_TRACE(damaged ? "an entry naming another parent" : "undamaged");
        GameObject* parent = MakeLoaded("parent");
        std::vector<GameObject*> children;
        for (int i = 0; i < 40; ++i)
            children.push_back(MakeLoaded("child", &T(parent)));
        GameObject* unlisted = MakeLoaded("unlisted", &T(parent));
        T(parent).RemoveChild(&T(unlisted));
        GameObject* elsewhere = MakeLoaded("elsewhere");
        Children expected = T(parent).GetChildren();
        if (damaged)
        {
            Transform* moved = &T(children[7]);
            moved->SetParentInternal(&T(elsewhere));
            T(elsewhere).GetChildrenInternal().push_back(moved);
            expected.erase(expected.begin() + 7);
        }
        expected.push_back(&T(unlisted));
        // Half the children before the parent, all in reverse order.
        std::vector<GameObject*> queued(children.rbegin(), children.rbegin() + 20);
        queued.push_back(parent);
        queued.insert(queued.end(), children.rbegin() + 20, children.rend());
        queued.push_back(unlisted);
        queued.push_back(elsewhere);

        EXPECT_EQ(Repair(queued), damaged ? RepairEvents{kRepairOtherParent} : RepairEvents{});
        EXPECT_EQ(T(parent).GetChildren(), expected);
        EXPECT_EQ(T(unlisted).GetParent(), &T(parent));
    }
}

TEST_P(LoadedHierarchyRepairTest, ParentLinksThatCloseALoopAreCut)
{
    struct Case
    {
        const char* name;
        int loopLength; // transforms on the loop
        int leadIn;     // loaded transforms hanging below the loop, walked into it
    };
    const Case cases[] = {
        {"a transform that is its own parent", 1, 0},
        {"two transforms naming each other", 2, 0},
        {"a long loop reached from below", 30, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<GameObject*> loop;
        for (int i = 0; i < c.loopLength; ++i)
            loop.push_back(MakeLoaded("loop"));
        // The transforms below are attached while the hierarchy is still sound.
        std::vector<GameObject*> all = loop;
        Transform* below = &T(loop[0]);
        for (int i = 0; i < c.leadIn; ++i)
        {
            GameObject* leaf = MakeLoaded("below", below);
            all.push_back(leaf);
            below = &T(leaf);
        }
        // Each names the next as its parent, the last the first.
        for (int i = 0; i < c.loopLength; ++i)
        {
            Transform& child = T(loop[size_t(i)]);
            Transform& parent = T(loop[size_t((i + 1) % c.loopLength)]);
            child.SetParentInternal(&parent);
            parent.GetChildrenInternal().push_back(&child);
        }

        EXPECT_EQ(Repair(all), RepairEvents{kRepairLoop});
        // The walk from the first queued transform reaches it again through the last: that link goes.
        Transform& last = T(loop.back());
        EXPECT_EQ(last.GetParent(), nullptr);
        EXPECT_EQ(T(loop[0]).FindChild(&last), T(loop[0]).GetChildCount());
        // Every transform now reaches a root, and the checks left no mark behind.
        for (GameObject* gameObject : all)
        {
            EXPECT_FALSE(T(gameObject).HasTransientMark());
            int steps = 0;
            for (Transform* node = &T(gameObject); node != nullptr && steps <= c.loopLength + c.leadIn; node = node->GetParent())
                ++steps;
            EXPECT_LE(steps, c.loopLength + c.leadIn);
        }
    }
}

TEST_P(LoadedHierarchyRepairTest, WalksUpThroughManyParentsOutsideTheLoadFindTheirRoot)
{
    // Far more ancestors outside the queue than queued transforms: the marks of the walks outgrow the
    // room made for the load.
    GameObject* top = MakeLoaded("top");
    Transform* parent = &T(top);
    for (int i = 0; i < 100; ++i)
        parent = &T(MakeLoaded("ancestor", parent));
    GameObject* first = MakeLoaded("first", parent);
    GameObject* second = MakeLoaded("second", parent);
    EXPECT_EQ(Repair({first, second}), RepairEvents{});
    EXPECT_EQ(T(first).GetParent(), parent);
    EXPECT_EQ(T(second).GetParent(), parent);
    EXPECT_EQ(parent->GetChildren(), (Children{&T(first), &T(second)}));

    // A loop above the queued transforms, among those outside the load, is found all the same.
    T(top).SetParentInternal(parent);
    parent->GetChildrenInternal().push_back(&T(top));
    EXPECT_EQ(Repair({first, second}), RepairEvents{kRepairLoop});
    EXPECT_EQ(T(top).GetParent(), nullptr);
    EXPECT_EQ(parent->GetChildren(), (Children{&T(first), &T(second)}));
    // Marks on transforms outside the load are cleared as well.
    for (Transform* node = &T(first); node != nullptr; node = node->GetParent())
        EXPECT_FALSE(node->HasTransientMark());
}

INSTANTIATE_TEST_SUITE_P(Routes, LoadedHierarchyRepairTest,
                         ::testing::Values(RepairRoute::kQueued, RepairRoute::kCheckedWhileFilled),
                         [](const ::testing::TestParamInfo<RepairRoute>& info) {
                             return info.param == RepairRoute::kQueued ? "Queued" : "CheckedWhileFilled";
                         });

using LoadedHierarchyCheckTest = SceneTest;

// A check stands only for the objects it visited: objects queued before the fill are checked and
// repaired all the same, and the check's marks are gone afterwards.
TEST_F(LoadedHierarchyCheckTest, ObjectsQueuedBeforeTheCheckedFillAreRepairedAllTheSame)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra, false);
    GameObject* child = Make("child", &T(parent), kNoExtra, false);
    GameObject* filled = Make("filled", nullptr, kNoExtra, false);
    GameObject* filledChild = Make("filled child", &T(filled), kNoExtra, false);
    T(parent).GetChildrenInternal().push_back(&T(child));

    AwakeFromLoadQueue queue(kMemBaseObject);
    for (Object* object : std::vector<Object*>{parent, &T(parent), child, &T(child)})
        queue.Add(*object);
    const std::vector<Object*> objects{filled, &T(filled), filledChild, &T(filledChild)};
    LoadedHierarchyCheck check;
    queue.AddAndRegisterAll(
        objects.size(), [&objects](size_t i) { return objects[i]; },
        [&check](Object& object, int32_t classID) { check.Visit(object, classID); });
    EXPECT_TRUE(check.Clean());
    LogCapture log;
    RepairLoadedHierarchy(queue, check);
    EXPECT_EQ(log.messages, RepairEvents{kRepairDuplicateChild});
    EXPECT_EQ(T(parent).GetChildren(), TransformChildList{&T(child)});
    EXPECT_EQ(T(filled).GetChildren(), TransformChildList{&T(filledChild)});
    for (GameObject* gameObject : {parent, child, filled, filledChild})
        EXPECT_FALSE(T(gameObject).HasTransientMark());
}
} // namespace
