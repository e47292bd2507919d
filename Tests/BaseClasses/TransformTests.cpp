/*
 * Checks transforms in a hierarchy: linking and reparenting, child lists, world values worked out
 * through the parents, change messages, path searches and the serialized form. Most tests build
 * game objects with Make, change their transforms and compare both the resulting values and the
 * events that TakeEvents hands over, so a message too many fails as surely as one missing. Events
 * gather until taken, which is why some tests take and drop those of their own setup first. One
 * large test runs the child list beside a std::vector, and others read transforms back from bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>

#include "BaseClassesTestSupport.h"
#include "Runtime/BaseClasses/AwakeFromLoadQueue.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"
#include "SceneTestSupport.h"

namespace
{
using Events = std::vector<std::string>;

// Adds nothing to SceneTest but a suite name of its own.
class TransformTest : public SceneTest
{
};

// The tolerance is absolute and applies to each component. Near 11, the largest value compared
// here, neighbouring floats are about 1e-6 apart, so the default leaves room for some rounding
// steps.
void ExpectNear(const Vector3f& a, const Vector3f& b, float tolerance = 1e-5f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Equal as rotations (q and -q are the same).
void ExpectSameRotation(const Quaternionf& a, const Quaternionf& b, float tolerance = 1e-5f)
{
    // For unit quaternions the dot product is the cosine of half the angle between the rotations.
    // The cosine is flat near 1, so a tolerance of 1e-5 still accepts a difference of about half a
    // degree.
    EXPECT_NEAR(std::fabs(Dot(a, b)), 1.0f, tolerance);
}

TEST_F(TransformTest, TransformsMadeAsARunWorkInAHierarchyLikeTransformsMadeOneByOne)
{
    // Made as a run and as one, given their default values as a new component is, then linked: world
    // positions step through the parents, and a later change of a parent reaches its child.
    const ClassRTTI* rtti = LookupClassRTTI(ClassIDs::Transform);
    ASSERT_NE(rtti, nullptr);
    ASSERT_NE(rtti->runFactory, nullptr);
    Object* made[3] = {};
    // The factory fills the array and returns how many objects it made; fewer than three would
    // leave null entries behind.
    ASSERT_EQ(rtti->runFactory(kMemBaseObject, kCreateObjectDefault, made, std::size(made)), std::size(made));
    std::vector<Transform*> transforms;
    for (Object* object : made)
        transforms.push_back(static_cast<Transform*>(AssignNewInstanceID(object)));
    transforms.push_back(static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault)));
    for (Transform* transform : transforms)
    {
        ASSERT_NE(transform, nullptr);
        EXPECT_NE(transform->GetInstanceID(), 0);
        transform->ResetToDefaults();
    }
    Transform* parent = transforms[0];
    Transform* child = transforms[1];
    Transform* grandchild = transforms[3];
    // The chain is 0, 1, 3, 2 from top to bottom, so the transform made alone has one from the run
    // as its parent and another as its child.
    ASSERT_TRUE(child->SetParent(parent, kLocalPositionStays));
    ASSERT_TRUE(grandchild->SetParent(child, kLocalPositionStays));
    ASSERT_TRUE(transforms[2]->SetParent(grandchild, kLocalPositionStays));
    child->SetLocalPosition(Vector3f(1, 2, 3));
    grandchild->SetLocalPosition(Vector3f(0, 0, 1));
    // (1, 2, 3) + (0, 0, 1) = (1, 2, 4). Asking before the root moves matters: a world position
    // remembered from this call would be wrong in the next check, where the root adds 10 to x.
    ExpectNear(grandchild->GetPosition(), Vector3f(1, 2, 4));
    parent->SetLocalPosition(Vector3f(10, 0, 0));
    ExpectNear(grandchild->GetPosition(), Vector3f(11, 2, 4));
    ExpectNear(transforms[2]->GetPosition(), Vector3f(11, 2, 4));
    DestroyObjectNow(parent);
}

// The awake queue leaves out a plain transform's post-load where it does nothing: a default load's
// still tells the transform's listeners of its values, a file load's tells nobody anything.
TEST_F(TransformTest, QueuedTransformIsPostLoadedWhereThatDoesSomething)
{
    GameObject* heard = Make("heard", nullptr, kListener, false);
    // Drops the events of the setup, so that the loop sees only those of the post-load.
    TakeEvents();
    for (const int32_t loadMode : {kPostLoadDefault, kPostLoadFromFile})
    {
        SCOPED_TRACE(loadMode);
        AwakeFromLoadQueue queue(kMemTempAlloc);
        queue.Add(T(heard));
        queue.PostLoadBucket(AwakeFromLoadQueue::BucketForClassID(ClassIDs::Transform), loadMode);
        EXPECT_EQ(TakeEvents(), loadMode == kPostLoadDefault ? Events{"OnTransformChanged heard 0x4b"} : Events{});
    }
}

TEST_F(TransformTest, ChildListRepairReportsInWalkOrder)
{
    GameObject* parent = Make("parent");
    GameObject* a = Make("A", &T(parent));
    GameObject* elsewhere = Make("elsewhere");
    GameObject* b = Make("B", &T(elsewhere));
    TransformChildList& children = T(parent).GetChildrenInternal();
    // Written straight into the list, past SetParent, to get three kinds of damage at once: A
    // listed twice, a null entry, and B, whose own parent is still another object.
    children = {&T(a), nullptr, &T(a), &T(b)};

    LogCapture log;
    T(parent).CheckConsistency();
    EXPECT_EQ(T(parent).GetChildren(), (TransformChildList{&T(a)}));
    // The duplicate is reported first, ahead of the null entry, though the extra link to A stands
    // behind that entry in the list.
    EXPECT_EQ(log.messages, (Events{
                                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from parent",
                                "CheckConsistency: Transform child can't be loaded",
                                "CheckConsistency: Transform child has another parent",
                            }));
    // Only the wrong link is dropped; B stays where its own parent pointer says it belongs.
    EXPECT_EQ(T(elsewhere).GetChildren(), (TransformChildList{&T(b)}));

    // A child its parent does not list is appended to it; bad floats become 0 and the rotation unit.
    T(parent).GetChildrenInternal().clear();
    // Clearing the list breaks just one side of the link, as A still names its parent. The check
    // on A then repairs both the link and the values: x and z become 0, y keeps its 1, and the
    // rotation of length 2 is scaled to the identity.
    T(a).SetLocalTRS(Vector3f(NAN, 1, INFINITY), Quaternionf(0, 0, 0, 2), Vector3f::one);
    T(a).CheckConsistency();
    EXPECT_EQ(T(parent).GetChildren(), (TransformChildList{&T(a)}));
    EXPECT_EQ(T(a).GetLocalPosition(), Vector3f(0, 1, 0));
    EXPECT_EQ(T(a).GetLocalRotation(), Quaternionf::identity);
}

// Game objects of one set of component classes share one worked-out mask, which must still follow
// each set's own classes and every switch of a class's handling (the physics managers switch that of
// "OnTransformChanged" around their pose writes).
TEST_F(TransformTest, GameObjectsWithTheSameClassesShareTheirMaskUntilTheTablesChange)
{
    GameObject* plain = Make("plain", nullptr, kNoExtra);
    GameObject* listening = Make("listening", nullptr, kListener);
    GameObject* probed = Make("probed", nullptr, kProbe);
    // Made after an object with the same set of classes, so these two can be given a mask that was
    // already worked out.
    GameObject* plainAgain = Make("plainAgain", nullptr, kNoExtra);
    GameObject* listeningAgain = Make("listeningAgain", nullptr, kListener);
    EXPECT_FALSE(T(plain).WantsTransformChanged());
    EXPECT_TRUE(T(listening).WantsTransformChanged());
    EXPECT_FALSE(T(probed).WantsTransformChanged()) << "as many classes as the listening one, not the same";
    EXPECT_FALSE(T(plainAgain).WantsTransformChanged());
    EXPECT_TRUE(T(listeningAgain).WantsTransformChanged());

    // This switches the handling for the class, not for one object. One object is made while it is
    // off and another, made before, has its mask worked out again; neither may get the earlier
    // shared mask with the message in it.
    SetClassHandlesTransformChanged(TransformListener::kClassID, false);
    GameObject* during = Make("during", nullptr, kListener);
    listening->UpdateMessageMask();
    // Both answers are kept in locals so that the class is switched back on before they are
    // checked.
    const bool duringWants = T(during).WantsTransformChanged();
    const bool listeningWants = T(listening).WantsTransformChanged();
    SetClassHandlesTransformChanged(TransformListener::kClassID, true);
    EXPECT_FALSE(duringWants);
    EXPECT_FALSE(listeningWants);

    GameObject* after = Make("after", nullptr, kListener);
    EXPECT_TRUE(T(after).WantsTransformChanged());
    // This object got its mask while the handling was off, so the mask is worked out again before
    // the question is repeated.
    during->UpdateMessageMask();
    EXPECT_TRUE(T(during).WantsTransformChanged());
}

TEST_F(TransformTest, ReparentKeepsWorldPoseOrLocalValuesWithTheirMessages)
{
    GameObject* oldParent = Make("old", nullptr, kListener);
    GameObject* newParent = Make("new", nullptr, kListener);
    GameObject* child = Make("child", &T(oldParent), kListener);
    T(oldParent).SetLocalPosition(Vector3f(1, 2, 3));
    // The new parent is turned and moved, but its scale is the same on each axis. That lets the
    // child keep its world pose without shear, and its local scale becomes 1 / 2 = 0.5.
    T(newParent).SetLocalTRS(Vector3f(-4, 0, 2), AxisAngleToQuaternion(Vector3f::yAxis, 0.7f), Vector3f(2, 2, 2));
    T(child).SetLocalTRS(Vector3f(0.5f, 0, 0), AxisAngleToQuaternion(Vector3f::zAxis, 0.3f), Vector3f::one);
    const Vector3f worldPosition = T(child).GetPosition();
    const Quaternionf worldRotation = T(child).GetRotation();
    TakeEvents();

    EXPECT_TRUE(T(child).SetParent(&T(newParent), kWorldPositionStays));
    ExpectNear(T(child).GetPosition(), worldPosition);
    ExpectSameRotation(T(child).GetRotation(), worldRotation);
    ExpectNear(T(child).GetLocalScale(), Vector3f(0.5f, 0.5f, 0.5f));
    // The order is part of what is tested: before the move, the change itself, after the move,
    // then the old parent and last the new one.
    EXPECT_EQ(TakeEvents(), (Events{"OnBeforeTransformParentChanged child", "OnTransformChanged child 0x20",
                                    "OnTransformParentChanged child", "OnTransformChildrenChanged old",
                                    "OnTransformChildrenChanged new"}));
    EXPECT_EQ(T(oldParent).GetChildCount(), 0);
    EXPECT_EQ(T(newParent).GetChildren(), (TransformChildList{&T(child)}));

    const Vector3f local = T(child).GetLocalPosition();
    EXPECT_TRUE(T(child).SetParent(&T(oldParent), kLocalPositionStays));
    // Compared exactly, since the local values are left alone and not worked out again. The world
    // pose does change this time, and the mask grows from 0x20 to 0x2b, which is 0x20 with 0xb
    // added.
    EXPECT_EQ(T(child).GetLocalPosition(), local);
    EXPECT_EQ(TakeEvents(), (Events{"OnBeforeTransformParentChanged child", "OnTransformChanged child 0x2b",
                                    "OnTransformParentChanged child", "OnTransformChildrenChanged new",
                                    "OnTransformChildrenChanged old"}));

    // The current parent: true and silent. Itself or a descendant: false and silent.
    EXPECT_TRUE(T(child).SetParent(&T(oldParent)));
    // Either of these moves would close a loop in the hierarchy, and a walk up through the parents
    // would never end.
    EXPECT_FALSE(T(oldParent).SetParent(&T(oldParent)));
    EXPECT_FALSE(T(oldParent).SetParent(&T(child)));
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(T(child).GetParent(), &T(oldParent));
}

TEST_F(TransformTest, ReparentUnderInactiveParentDeactivatesAndRefusesDuringAWalk)
{
    GameObject* parent = Make("parent");
    GameObject* hidden = Make("hidden");
    GameObject* child = Make("child", &T(parent));
    // The parent-to-be is made inactive beforehand, so the child's own deactivation can only come
    // from the move under it.
    hidden->SetActive(false);
    TakeEvents();
    T(child).SetParent(&T(hidden), kLocalPositionStays);
    EXPECT_FALSE(child->IsActiveInHierarchy());
    const Events events = TakeEvents();
    EXPECT_NE(std::find(events.begin(), events.end(), "Deactivate child 0"), events.end());

    // While its old parent is being walked, a transform cannot move.
    GameObject* mover = Make("mover", &T(parent));
    LogCapture log;
    // Starts as true so that the test also fails if the hook is never called for the mover.
    bool moved = true;
    // Called while the parent's SetActive(false) below is still going through the hierarchy. Only
    // the mover's own probe tries to leave; the other probes do nothing.
    g_OnProbeDeactivate = [&](Component& c) {
        if (&c.GetGameObject() == mover)
            moved = T(mover).SetParent(nullptr);
    };
    parent->SetActive(false);
    EXPECT_FALSE(moved);
    EXPECT_EQ(log.Count("Cannot change GameObject hierarchy while activating or deactivating the parent."), 1u);
    EXPECT_EQ(T(mover).GetParent(), &T(parent));
}

TEST_F(TransformTest, KeepWorldUnderRotatedNonUniformParentKeepsOnlyTheDiagonalScale)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    GameObject* child = Make("child", nullptr, kNoExtra);
    // The angle is 45 degrees in radians, and the parent stretches x by 2 before turning.
    T(parent).SetLocalTRS(Vector3f::zero, AxisAngleToQuaternion(Vector3f::zAxis, 0.78539816f), Vector3f(2, 1, 1));
    T(child).SetParent(&T(parent), kWorldPositionStays);
    // The wanted world scale (1, 1, 1) seen through the parent has shear; the diagonal is kept.
    const Vector3f scale = T(child).GetLocalScale();
    // Undoing the parent takes a scale of 0.5 along one diagonal of the xy plane and 1 along the
    // other. On each of the x and y axes this gives 0.5 * 0.5 + 0.5 * 1 = 0.75; the remaining
    // shear of 0.25 has no place in a scale vector.
    EXPECT_NEAR(scale.x, 0.75f, 1e-5f);
    EXPECT_NEAR(scale.y, 0.75f, 1e-5f);
    EXPECT_NEAR(scale.z, 1.0f, 1e-6f);
    ExpectSameRotation(T(child).GetRotation(), Quaternionf::identity);
}

TEST_F(TransformTest, SiblingIndexClampsToTheLastPlace)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    // Only this object listens, so the events below come from the one being moved and not from its
    // siblings.
    GameObject* a = Make("a", &T(parent), kListener);
    GameObject* b = Make("b", &T(parent), kNoExtra);
    GameObject* c = Make("c", &T(parent), kNoExtra);
    struct Case
    {
        int32_t index;
        std::vector<GameObject*> order;
        bool announced;
    };
    // The cases build on each other, from a, b, c: -1 moves "a" to the end, 2 is where it already
    // is and so stays silent, 0 brings it to the front, the largest int32_t is cut down to the
    // last place, and 1 puts it in the middle.
    const Case cases[] = {
        {-1, {b, c, a}, true}, {2, {b, c, a}, false}, {0, {a, b, c}, true}, {2147483647, {b, c, a}, true}, {1, {b, a, c}, true},
    };
    for (const Case& k : cases)
    {
        T(a).SetSiblingIndex(k.index);
        TransformChildList expected;
        for (GameObject* g : k.order)
            expected.push_back(&T(g));
        EXPECT_EQ(T(parent).GetChildren(), expected) << k.index;
        EXPECT_EQ(T(a).GetSiblingIndex(), static_cast<int32_t>(std::find(k.order.begin(), k.order.end(), a) - k.order.begin()));
        const Events announced = {"OnTransformChanged a 0x80", "OnTransformParentChanged a"};
        EXPECT_EQ(TakeEvents(), k.announced ? announced : Events()) << k.index;
    }
    // A root has no parent list to stand in and gives 0.
    EXPECT_EQ(T(parent).GetSiblingIndex(), 0);
}

// A parent's list of children grows through storage of several sizes (the small and large pooled
// slots and the heap) and shrinks again: at and around each size the list keeps its children in order
// while children join, leave and move to a parent whose list moves the other way.
TEST_F(TransformTest, ChildListsKeepTheirOrderAcrossTheirStorageSizes)
{
    // The counts lie on both sides of 4 and of 16, with 1 and 40 well away from either.
    for (const size_t count : {size_t(1), size_t(4), size_t(5), size_t(16), size_t(17), size_t(40)})
    {
        SCOPED_TRACE(count);
        GameObject* parent = Make("parent", nullptr, kNoExtra);
        GameObject* other = Make("other", nullptr, kNoExtra);
        TransformChildList expected;
        for (size_t i = 0; i < count; ++i)
        {
            expected.push_back(&T(Make("child", &T(parent), kNoExtra)));
            ASSERT_EQ(T(parent).GetChildren(), expected);
        }
        // Every other child moves to the other parent, the last first.
        TransformChildList moved;
        // The test comes before the decrement, so the unsigned index stops at 0 without wrapping.
        // Going backwards keeps the lower indexes right after each erase. With 5 children, 3 and
        // then 1 move: the parent keeps 0, 2, 4 and the other gets 3, 1.
        for (size_t i = count; i-- > 0;)
            if (i % 2 == 1)
            {
                ASSERT_TRUE(expected[i]->SetParent(&T(other), kLocalPositionStays));
                moved.push_back(expected[i]);
                expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(i));
            }
        EXPECT_EQ(T(parent).GetChildren(), expected);
        EXPECT_EQ(T(other).GetChildren(), moved);
        // A copy of a list and a list given a new value take storage of their own.
        const TransformChildList copy = T(other).GetChildren();
        T(other).GetChildrenInternal().shrink_to_fit();
        EXPECT_EQ(T(other).GetChildren(), copy);
        // The other parent's list is compared once more afterwards: destroying one parent and its
        // children must not touch the children that moved away.
        DestroyObjectNow(parent);
        EXPECT_EQ(T(other).GetChildren(), moved);
        DestroyObjectNow(other);
    }
}

// The children list does what a standard vector of the same entries does, change by change, from
// lists of each storage size: the same entries, and the same room, which chooses the pool the list's
// storage comes from. The entries are only compared, never followed.
TEST_F(TransformTest, ChildListChangesMatchAStandardVector)
{
    using Model = std::vector<Transform*>;
    // Makes distinct, non-null pointer values without any object behind them: entry(0) is 64,
    // entry(1) is 128. They must never be followed.
    const auto entry = [](size_t i) { return reinterpret_cast<Transform*>(uintptr_t(64) * (i + 1)); };
    const auto entries = [&](size_t first, size_t count) {
        Model made;
        for (size_t i = 0; i < count; ++i)
            made.push_back(entry(first + i));
        return made;
    };
    struct Change
    {
        const char* name;
        // Plain function pointers are enough because the lambdas in the table capture nothing; all
        // they need comes in as arguments.
        void (*list)(TransformChildList&, const Model& other);
        void (*model)(Model&, const Model& other);
    };
// Pastes the same statements into two lambdas, one for the child list and one for the vector, so
// both get the same change. The list must therefore offer the vector's member names. A comma in a
// body has to stand inside parentheses, or the preprocessor takes it for the start of another
// argument.
#define CHILD_LIST_CHANGE(name, body) {name, [](TransformChildList& l, const Model& other) { body; }, [](Model& l, const Model& other) { body; }}
    const Change changes[] = {
        CHILD_LIST_CHANGE("push_back", l.push_back(other[0])),
        CHILD_LIST_CHANGE("push_back x20", for (size_t i = 0; i < 20; ++i) l.push_back(other[i])),
        CHILD_LIST_CHANGE("insert at the front", l.insert(l.begin(), other[0])),
        CHILD_LIST_CHANGE("insert in the middle", l.insert(l.begin() + std::ptrdiff_t(l.size() / 2), other[0])),
        CHILD_LIST_CHANGE("insert at the end", l.insert(l.end(), other[0])),
        CHILD_LIST_CHANGE("erase the first", if (!l.empty()) l.erase(l.begin())),
        CHILD_LIST_CHANGE("erase the last", if (!l.empty()) l.erase(l.end() - 1)),
        CHILD_LIST_CHANGE("erase the middle half", l.erase(l.begin() + std::ptrdiff_t(l.size() / 4), l.begin() + std::ptrdiff_t(l.size() * 3 / 4))),
        CHILD_LIST_CHANGE("pop_back", if (!l.empty()) l.pop_back()),
        CHILD_LIST_CHANGE("clear", l.clear()),
        CHILD_LIST_CHANGE("assign 3", l.assign(other.data(), other.data() + 3)),
        CHILD_LIST_CHANGE("assign 20", l.assign(other.data(), other.data() + 20)),
        CHILD_LIST_CHANGE("assign none", l.assign(other.data(), other.data())),
        CHILD_LIST_CHANGE("reserve 6", l.reserve(6)),
        CHILD_LIST_CHANGE("reserve 33", l.reserve(33)),
        CHILD_LIST_CHANGE("resize to 2", l.resize(2)),
        CHILD_LIST_CHANGE("resize to 23", l.resize(23)),
        CHILD_LIST_CHANGE("shrink_to_fit", l.shrink_to_fit()),
        CHILD_LIST_CHANGE("copied and moved back", auto copied = l; l = std::move(copied)),
        CHILD_LIST_CHANGE("copy assigned from 5", auto from = l; from.assign(other.data(), other.data() + 5); l = from),
        CHILD_LIST_CHANGE("moved away and back", auto away = std::move(l); EXPECT_TRUE(l.empty()); l = std::move(away)),
        CHILD_LIST_CHANGE("std::remove of the second entry", if (l.size() > 1) l.erase(std::remove(l.begin(), l.end(), l[1]), l.end())),
    };
#undef CHILD_LIST_CHANGE
    // Numbered from 1000, far from the at most 40 entries a list starts with, so an entry left
    // over can't be mistaken for a new one.
    const Model other = entries(1000, 20);
    for (const size_t start : {size_t(0), size_t(1), size_t(3), size_t(4), size_t(5), size_t(15), size_t(16), size_t(17), size_t(40)})
        for (const Change& change : changes)
        {
            SCOPED_TRACE(testing::Message() << start << " entries, " << change.name);
            Model model;
            // Both start empty and are filled one entry at a time, so they go through their growth
            // steps side by side before the change is made.
            TransformChildList list;
            for (Transform* child : entries(0, start))
            {
                model.push_back(child);
                list.push_back(child);
            }
            change.list(list, other);
            change.model(model, other);
            ASSERT_EQ(Model(list.begin(), list.end()), model);
            // How a std::vector grows is up to the standard library, so the expected room is taken
            // from the one the test is built with and not written down as numbers.
            EXPECT_EQ(list.capacity(), model.capacity());
            EXPECT_EQ(list.empty(), model.empty());
            // Calling front or back on an empty vector is undefined, and changes such as "clear"
            // leave nothing behind.
            if (!model.empty())
            {
                EXPECT_EQ(list.front(), model.front());
                EXPECT_EQ(list.back(), model.back());
            }
            // The list still grows and gives its storage back from where the change left it.
            list.push_back(other[19]);
            model.push_back(other[19]);
            EXPECT_EQ(Model(list.begin(), list.end()), model);
            EXPECT_EQ(list.capacity(), model.capacity());
        }

    // A list given a part of its own entries takes them as they were.
    TransformChildList own{entry(0), entry(1), entry(2), entry(3), entry(4)};
    // Kept apart from the table because std::vector doesn't allow assign from its own elements, so
    // there is no model to compare with. Source and target overlap here: entries 2 to 4 go to
    // places 0 to 2, and the room for 5 stays.
    own.assign(own.data() + 2, own.data() + 5);
    EXPECT_EQ(own, (TransformChildList{entry(2), entry(3), entry(4)}));
    EXPECT_EQ(own.capacity(), 5u);

    // The list counts its entries in 32 bits: more room than that is refused before anything changes.
    TransformChildList list{entry(0), entry(1)};
    // The cast comes before the addition so that the sum is 4294967296; added in 32 bits it would
    // wrap to 0 and ask for nothing.
    EXPECT_THROW(list.reserve(size_t(UINT32_MAX) + 1), std::length_error);
    EXPECT_EQ(list, (TransformChildList{entry(0), entry(1)}));
    EXPECT_EQ(list.capacity(), 2u);
}

TEST_F(TransformTest, ScaleClasses)
{
    struct Case
    {
        Vector3f scale;
        uint8_t scaleClass;
    };
    // A difference of 0.00005 still counts as scale 1. An odd number of negative components adds
    // 4: (1, -2, 1) gives 2 + 4 = 6, while the two signs in (-1, -2, 1) leave 2. Three equal
    // negatives are not class 1 but 6.
    const Case cases[] = {
        {{1, 1, 1}, 0}, {{1, 1.00005f, 1}, 0}, {{2, 2, 2}, 1}, {{1, 2, 1}, 2}, {{1, -2, 1}, 6}, {{-1, -1, -1}, 6}, {{-1, -2, 1}, 2},
    };
    GameObject* object = Make("object", nullptr, kNoExtra);
    for (const Case& c : cases)
    {
        T(object).SetLocalScale(c.scale);
        EXPECT_EQ(T(object).GetScaleClass(), c.scaleClass) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST_F(TransformTest, SettersAnnounceOnlyRealChanges)
{
    GameObject* parent = Make("parent", nullptr, kListener);
    Make("child", &T(parent), kListener);
    struct Case
    {
        const char* what;
        std::function<void(Transform&)> set;
        Events events;
    };
    // The order matters, as each case starts from what the one before left. The rotation (0, 0, 2,
    // 0) is brought to unit length, so (0, 0, 1, 0) after it is no change. Turning the parent
    // gives it 0x2 but the child 0x3, since a child can also be carried to another place.
    // SetPositionAndRotation announces even the pose already held.
    const Case cases[] = {
        {"position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 0, 0)); },
         {"OnTransformChanged parent 0x1", "OnTransformChanged child 0x1"}},
        {"same position", [](Transform& t) { t.SetLocalPosition(Vector3f(1, 0, 0)); }, {}},
        {"rotation", [](Transform& t) { t.SetLocalRotation(Quaternionf(0, 0, 2, 0)); },
         {"OnTransformChanged parent 0x2", "OnTransformChanged child 0x3"}},
        {"same rotation", [](Transform& t) { t.SetLocalRotation(Quaternionf(0, 0, 1, 0)); }, {}},
        {"scale", [](Transform& t) { t.SetLocalScale(Vector3f(2, 2, 2)); },
         {"OnTransformChanged parent 0xb", "OnTransformChanged child 0xb"}},
        {"TRS without scale change", [](Transform& t) { t.SetLocalTRS(Vector3f::zero, Quaternionf(0, 0, 1, 0), Vector3f(2, 2, 2)); },
         {"OnTransformChanged parent 0x3", "OnTransformChanged child 0x3"}},
        {"same world pose", [](Transform& t) { t.SetPositionAndRotation(t.GetPosition(), t.GetRotation()); },
         {"OnTransformChanged parent 0x3", "OnTransformChanged child 0x3"}},
        {"deferred", [](Transform& t) { t.SetLocalPositionDeferred(Vector3f(0, 5, 0)); }, {}},
        {"flush", [](Transform& t) { t.FlushPendingChanges(); }, {"OnTransformChanged parent 0x1", "OnTransformChanged child 0x1"}},
        {"rotate about zero axis", [](Transform& t) { t.RotateAround(Vector3f::zero, 1.0f); }, {}},
        {"rotate", [](Transform& t) { t.RotateAround(Vector3f::yAxis, 1.0f); },
         {"OnTransformChanged parent 0x2", "OnTransformChanged child 0x3"}},
    };
    for (const Case& c : cases)
    {
        // Only the parent is ever changed; the child's events show what is passed down.
        c.set(T(parent));
        EXPECT_EQ(TakeEvents(), c.events) << c.what;
    }
}

TEST_F(TransformTest, DeferredSettersWaitForTheFlush)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    GameObject* child = Make("child", &T(parent), kNoExtra);
    const Matrix4x4f before = T(child).GetLocalToWorldMatrix();
    T(parent).SetLocalPositionDeferred(Vector3f(3, 0, 0));
    T(child).SetLocalScaleDeferred(Vector3f(1, 1, 4));
    // The matrix is still the old one, to the last bit, while GetPosition already includes the
    // parent's waiting move. Until the flush, the two can disagree.
    EXPECT_TRUE(MatricesWithinTolerance(T(child).GetLocalToWorldMatrix(), before, 0));
    ExpectNear(T(child).GetPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(T(child).GetScaleClass(), kNonUniformScale);

    // Below the tolerance, and the same rotation with the other sign, change nothing.
    T(child).SetLocalPositionDeferred(Vector3f(0, 5e-6f, 0));
    T(child).SetLocalRotationDeferred(Quaternionf(-0.0f, -0.0f, -0.0f, -1.0f));
    // Only the scale set earlier is waiting; the two calls above added no bits.
    EXPECT_EQ(T(child).GetPendingChangeMask(), kChangeScale);
    EXPECT_EQ(T(child).GetLocalRotation(), Quaternionf::identity);

    // Flushing the parent also flushes the child, whose own waiting scale shows up in its matrix
    // below.
    T(parent).FlushPendingChanges();
    EXPECT_EQ(T(child).GetPendingChangeMask(), 0);
    EXPECT_EQ(T(child).GetLocalToWorldMatrix().GetPosition(), Vector3f(3, 0, 0));
    EXPECT_EQ(T(child).GetLocalToWorldMatrix().Get(2, 2), 4.0f);
}

TEST_F(TransformTest, FindWalksNamesAndBacktracks)
{
    GameObject* root = Make("root", nullptr, kNoExtra);
    GameObject* arm1 = Make("arm", &T(root), kNoExtra);
    // Two siblings share the name "arm" and only the second has a hand. "arm/hand" must come back
    // from the first one and try the next, while plain "arm" stops at the first.
    GameObject* arm2 = Make("arm", &T(root), kNoExtra);
    GameObject* hand = Make("hand", &T(arm2), kNoExtra);
    GameObject* off = Make("off", &T(root), kNoExtra);
    off->SetActive(false);
    (void)arm1;
    struct Case
    {
        const char* path;
        bool activeOnly;
        Transform* expected;
    };
    // An empty path is the transform itself, and ".." steps to the parent, so it finds nothing at
    // a root. Names are matched with their case. The inactive "off" is found unless only active
    // objects are wanted.
    const Case cases[] = {
        {"", false, &T(root)},           {"arm", false, &T(arm1)},   {"arm/hand", false, &T(hand)}, {"arm/foot", false, nullptr},
        {"..", false, nullptr},          {"off", false, &T(off)},    {"off", true, nullptr},        {"ARM", false, nullptr},
        {"arm/hand/..", false, &T(arm2)}, {"arm/../arm/hand", false, &T(hand)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(T(root).Find(c.path, c.activeOnly), c.expected) << c.path;
    EXPECT_EQ(T(hand).Find("..", false), &T(arm2));
    // Without a base the path starts with the root's name; with one, the base's own name is left
    // out, which gives a path that Find takes when called on that base.
    EXPECT_EQ(BuildTransformPath(&T(hand), nullptr), "root/arm/hand");
    EXPECT_EQ(BuildTransformPath(&T(hand), &T(root)), "arm/hand");
    // The depth counts the parents above, so a root has 0 and the hand, below arm and root, has 2.
    EXPECT_EQ(T(hand).GetDepth(), 2);
    EXPECT_EQ(T(hand).GetRoot(), &T(root));
    EXPECT_TRUE(T(hand).IsChildOf(&T(root)));
    EXPECT_FALSE(T(root).IsChildOf(&T(hand)));
}

TEST_F(TransformTest, PathSearchTakesACandidatesNameAsAPrefixOfThePath)
{
    GameObject* cam = Make("Cam", nullptr, kNoExtra);
    GameObject* x = Make("X", &T(cam), kNoExtra);
    GameObject* era = Make("era", &T(cam), kNoExtra);
    GameObject* camera = Make("Camera", nullptr, kNoExtra);
    GameObject* inner = Make("Cam", &T(camera), kNoExtra);
    GameObject* nameless = Make("", nullptr, kNoExtra);
    GameObject* solo = Make("Solo", &T(nameless), kNoExtra);
    struct Case
    {
        const char* path;
        // The slash between names is optional: in "CamX", "Cam" takes three characters and "X" the
        // rest. "Cama" leaves an "a" that no child takes, so nothing is found. The root without a
        // name takes no characters at all, which is how "Solo" reaches its child.
        Transform* expected;
    };
    // The older root "Cam" is met first: it takes "Camera" and searches its children for "era".
    const Case cases[] = {
        {"CamX", &T(x)},  {"Cam/X", &T(x)},          {"Camera", &T(era)}, {"Cam", &T(cam)},
        {"/Cam/X", &T(x)}, {"Camera/Cam", &T(inner)}, {"", nullptr},       {"/", nullptr},
        {"Cama", nullptr}, {"Solo", &T(solo)},        {"/Solo", &T(solo)},
    };
    // "Camera/Cam" needs a step back: the root "Cam" and its child "era" take "Camera", but "era"
    // has no children, so the search goes on to the root "Camera" and finds the inner "Cam".
    for (const Case& c : cases)
        EXPECT_EQ(FindGameObjectByPath(c.path), c.expected) << c.path;
    // Only roots for a leading "/": the inner "Cam" is not a root.
    cam->SetActive(false);
    // The inactive root is now passed over, so "Cam" reaches the inner one and "Camera" is no
    // longer taken by "Cam" and "era" together.
    EXPECT_EQ(FindGameObjectByPath("Cam"), &T(inner));
    EXPECT_EQ(FindGameObjectByPath("/Cam"), nullptr);
    EXPECT_EQ(FindGameObjectByPath("Camera"), &T(camera));
}

TEST_F(TransformTest, ATransferOnTheLoadingThreadAndMovesOnTheMainThreadShareTheChangeCounters)
{
    // The loading thread reads a transform (its type tree first) while the main thread moves another:
    // both move the counters every transform shares (a race under ThreadSanitizer).
    GameObject* moved = Make("moved");
    GameObject* read = Make("read");
    // This thread only touches the one transform and its own type tree, and the main thread only
    // the other, so the counters are what they have in common.
    std::thread loader([&] {
        for (int i = 0; i < 20; ++i)
        {
            TypeTree tree;
            GenerateTypeTree(T(read), tree);
        }
    });
    for (int i = 1; i <= 200; ++i)
    {
        T(moved).SetLocalPosition(Vector3f(float(i), 0, 0));
        // A plain EXPECT is needed while the loader runs: a fatal assertion would return from the
        // test, and destroying a std::thread that hasn't been joined ends the program.
        EXPECT_EQ(T(moved).GetPosition(), Vector3f(float(i), 0, 0));
    }
    loader.join();
    T(moved).SetLocalPosition(Vector3f(0, 2, 0));
    EXPECT_EQ(T(moved).GetPosition(), Vector3f(0, 2, 0)) << "a change after the other thread's marks is seen";
}

TEST_F(TransformTest, SerializedFormRoundTrips)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    GameObject* child = Make("child", &T(parent), kNoExtra);
    // The rotation already has unit length, 0.36 + 0.64 = 1, so the exact comparison after the
    // read isn't upset by scaling. The one negative scale component gives the copy its
    // odd-negative flag.
    T(child).SetLocalTRS(Vector3f(1, 2, 3), Quaternionf(0, 0.6f, 0, 0.8f), Vector3f(-1, 2, 2));

    TypeTree tree;
    GenerateTypeTree(T(child), tree);
    std::vector<std::string> fields;
    for (TypeTreeIterator it = tree.Root().FirstChild(); !it.IsNull(); it = it.NextSibling())
        fields.push_back(std::string(it.NameString()) + ":" + it.TypeString());
    EXPECT_EQ(fields, (Events{"m_GameObject:PPtr<GameObject>", "m_LocalRotation:Quaternionf", "m_LocalPosition:Vector3f",
                              "m_LocalScale:Vector3f", "m_Children:vector", "m_Father:PPtr<Transform>"}));

    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(T(child), data));
    // In field order: 12 bytes for the game object reference, 16 + 12 + 12 = 40 for rotation,
    // position and scale, 4 for a child count of 0, and 12 for the parent reference.
    EXPECT_EQ(data.size(), 12u + 40u + 4u + 12u);
    auto* copy = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*copy, data));
    EXPECT_EQ(copy->GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(copy->GetLocalRotation(), Quaternionf(0, 0.6f, 0, 0.8f));
    EXPECT_EQ(copy->GetScaleClass(), kNonUniformScale | kOddNegativeScale);
    EXPECT_EQ(copy->GetParent(), &T(parent));
    EXPECT_EQ(copy->GetGameObjectPtr(), child);

    // The parent's list comes back with the child in it; a live copy carries no links.
    std::vector<uint8_t> parentData;
    // Written after the copy was read, so the single child found below also shows that the copy,
    // though it names the same parent, was not added to that parent's list.
    ASSERT_TRUE(WriteObjectToVector(T(parent), parentData));
    auto* parentCopy = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*parentCopy, parentData));
    EXPECT_EQ(parentCopy->GetChildren(), (TransformChildList{&T(child)}));
    std::vector<uint8_t> live;
    ASSERT_TRUE(WriteObjectToVector(T(child), live, kTransferLiveCopy));
    // Just the 40 bytes of rotation, position and scale; the two references and the child list are
    // left out.
    EXPECT_EQ(live.size(), 40u);
}
TEST_F(TransformTest, AReadIntoALiveTransformLeavesOnlyTheChildrenItsDataStores)
{
    // A live transform, read from its own data as it was before it had a child and as it is with one:
    // on the main thread and on the loading thread, where a transform the load made itself (never
    // registered) needs no look at its list, which is still empty, but a live one does.
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    // Saved before the child exists, so these bytes hold an empty list for a transform that has a
    // child by the time they are read.
    std::vector<uint8_t> childless;
    ASSERT_TRUE(WriteObjectToVector(T(parent), childless));
    GameObject* child = Make("child", &T(parent), kNoExtra);
    std::vector<uint8_t> withChild;
    ASSERT_TRUE(WriteObjectToVector(T(parent), withChild));
    struct Case
    {
        uint32_t flags;
        const std::vector<uint8_t>* data;
        TransformChildList expected;
    };
    // Each of the two buffers is read once per thread flag. The loading-thread cases run on this
    // thread too; only the flag differs.
    const Case cases[] = {
        {kTransferNone, &childless, {}},
        {kTransferOnLoadingThread, &childless, {}},
        {kTransferNone, &withChild, {&T(child)}},
        {kTransferOnLoadingThread, &withChild, {&T(child)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.flags == kTransferNone ? "main thread" : "loading thread") << ", "
                                        << (c.data == &childless ? "no child stored" : "the child stored"));
        ASSERT_TRUE(ReadObjectFromVector(T(parent), withChild)); // the list holds the child again
        // Because of the read before it, the list is never empty at this point. Without that, the
        // childless cases could pass without anything having been removed.
        ASSERT_TRUE(ReadObjectFromVector(T(parent), *c.data, c.flags));
        EXPECT_EQ(T(parent).GetChildren(), c.expected);
        EXPECT_EQ(T(parent).GetGameObjectPtr(), parent);
    }
    // The child has named this parent all along, so the parent's list is made to hold it again
    // before the teardown destroys both.
    ASSERT_TRUE(ReadObjectFromVector(T(parent), withChild));
}
}
