/*
 * Exercises copying of live objects: a component or game object goes in, a matching copy comes
 * out, and the tests inspect names, parents, references, activity and pose. When the source is a
 * component, the copied set is its game object with everything below it. References between
 * members of that set are redirected through a table of source and copy instance IDs, while
 * references to anything else stay as they were. Copying and waking are separate steps, and one
 * test stops between them to look at copies that are not yet active. The last test drives that ID
 * table directly, without any objects.
 */
#include <gtest/gtest.h>

#include "BaseClassesTestSupport.h"
#include "BehaviourTestSupport.h"
#include "Runtime/BaseClasses/Instantiate.h"

namespace
{
class InstantiateTest : public BehaviourTest
{
protected:
    // The cast is unchecked, so callers must pass an object already known to be a component.
    static GameObject* OwnerOf(Object* object) { return static_cast<Component*>(object)->GetGameObjectPtr(); }
    static Transform& ChildOf(GameObject* object, int index) { return *T(object).GetChild(index); }
};

TEST_F(InstantiateTest, ComponentCopyBringsItsWholeHierarchyWithReferencesIntoTheCopy)
{
    GameObject* outside = Make("outside", nullptr, kNoExtra);
    GameObject* root = Make("root", &T(outside), kNoExtra);
    GameObject* child = Make("child", &T(root), kNoExtra);
    GameObject* grandchild = Make("grandchild", &T(child), kNoExtra);
    TestBehaviour* source = AddBehaviour(child, "source");
    TestBehaviour* pointsIn = AddBehaviour(grandchild, "in");
    TestBehaviour* pointsOut = AddBehaviour(root, "out");
    source->value = 42;
    source->target = grandchild;
    pointsIn->target = source;
    pointsOut->target = outside;
    T(child).SetLocalPosition(Vector3f(1, 2, 3));

    // Given a component, the call returns that component's counterpart in the copy, not the new
    // game object, which is why the cast is to the behaviour type.
    auto* copy = static_cast<TestBehaviour*>(CopyObject(*source));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, source);
    GameObject* rootCopy = OwnerOf(copy);
    // The copy of the game object that carries the component is the root of the copy.
    ASSERT_NE(rootCopy, child);
    EXPECT_STREQ(rootCopy->GetName(), "child(Clone)");
    EXPECT_EQ(T(rootCopy).GetParent(), nullptr);
    // Index 0 holds the transform, so the first added behaviour sits at index 1, in the source and
    // in the copy.
    EXPECT_EQ(rootCopy->GetComponentIndex(copy), 1);
    EXPECT_EQ(copy->value, 42);
    EXPECT_EQ(copy->label, ""); // not serialized
    ASSERT_EQ(T(rootCopy).GetChildCount(), 1);
    GameObject* grandchildCopy = ChildOf(rootCopy, 0).GetGameObjectPtr();
    EXPECT_STREQ(grandchildCopy->GetName(), "grandchild");
    EXPECT_EQ(ChildOf(rootCopy, 0).GetParent(), &T(rootCopy));
    EXPECT_EQ(copy->target, grandchildCopy);
    auto* pointsInCopy = static_cast<TestBehaviour*>(grandchildCopy->GetComponentAt(1));
    EXPECT_EQ(pointsInCopy->target, copy);
    EXPECT_EQ(pointsInCopy->GetGameObjectPtr(), grandchildCopy);
    // The source keeps its own references.
    EXPECT_EQ(source->target, grandchild);
    // A count of 2 here would mean the copy had been attached beside its source under root.
    EXPECT_EQ(T(root).GetChildCount(), 1);

    // Local values are kept; with no parent they are the world values.
    EXPECT_EQ(T(rootCopy).GetLocalPosition(), Vector3f(1, 2, 3));
    EXPECT_EQ(T(rootCopy).GetPosition(), Vector3f(1, 2, 3));

    // Woken: copied behaviours joined their managers.
    EXPECT_TRUE(copy->IsActiveAndEnabled());
    EXPECT_TRUE(pointsInCopy->IsActiveAndEnabled());
}

TEST_F(InstantiateTest, ReferencesOutsideTheCopyStayAndNamesGrowPerCopy)
{
    GameObject* outside = Make("outside", nullptr, kNoExtra);
    GameObject* root = Make("root", nullptr, kNoExtra);
    TestBehaviour* pointsOut = AddBehaviour(root, "out");
    pointsOut->target = outside;

    auto* rootCopy = static_cast<GameObject*>(CopyObject(*root));
    auto* behaviourCopy = static_cast<TestBehaviour*>(rootCopy->GetComponentAt(1));
    EXPECT_EQ(behaviourCopy->target, outside);
    auto* copyOfCopy = static_cast<GameObject*>(CopyObject(*rootCopy));
    EXPECT_STREQ(copyOfCopy->GetName(), "root(Clone)(Clone)");

    // An asset is copied alone, with all its data (more than one stream block here).
    auto* asset = static_cast<TestNamedAsset*>(ProduceObject(TestNamedAsset::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->payload.assign(700, 'x');
    auto* assetCopy = static_cast<TestNamedAsset*>(CopyObject(*asset));
    // The asset has no name yet, so the suffix alone becomes the copy's name.
    EXPECT_STREQ(assetCopy->GetName(), "(Clone)");
    EXPECT_EQ(assetCopy->payload, asset->payload);
    asset->SetName("Tex");
    EXPECT_STREQ(CopyObject(*asset)->GetName(), "Tex(Clone)");
}

TEST_F(InstantiateTest, PlacementAndActivityOfTheCopy)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    GameObject* child = Make("child", &T(parent), kNoExtra);
    TestBehaviour* behaviour = AddBehaviour(child, "b");
    T(parent).SetLocalPosition(Vector3f(10, 0, 0));

    // Active itself under an inactive parent: the copy has no parent, so it is active.
    parent->SetActive(false);
    ASSERT_FALSE(behaviour->IsActiveAndEnabled());
    // The zero quaternion is not a valid rotation; the checks below expect identity in its place.
    // The position is used as given, (4, 5, 6), and not offset by the source parent's 10 on x.
    auto* copy = static_cast<GameObject*>(InstantiateWithPose(*child, Vector3f(4, 5, 6), Quaternionf(0, 0, 0, 0)));
    EXPECT_TRUE(copy->IsActiveInHierarchy());
    EXPECT_TRUE(static_cast<TestBehaviour*>(copy->GetComponentAt(1))->IsActiveAndEnabled());
    EXPECT_EQ(T(copy).GetPosition(), Vector3f(4, 5, 6));
    EXPECT_EQ(T(copy).GetLocalRotation(), Quaternionf::identity);

    // Inactive itself: the copy is inactive and its behaviours stay out of the managers.
    child->SetActive(false);
    auto* inactiveCopy = static_cast<GameObject*>(CopyObject(*child));
    EXPECT_FALSE(inactiveCopy->IsActiveInHierarchy());
    EXPECT_FALSE(static_cast<TestBehaviour*>(inactiveCopy->GetComponentAt(1))->IsActiveAndEnabled());

    // Unwoken copies wait for AwakeClones.
    child->SetActive(true);
    // The source is active again by now, so a disabled copy below can only be due to the missing
    // wake step.
    TempRemapTable table;
    auto* unwoken = static_cast<GameObject*>(CopyObjectsUnwoken(*child, Vector3f(), Quaternionf::identity, table));
    auto* waiting = static_cast<TestBehaviour*>(unwoken->GetComponentAt(1));
    EXPECT_FALSE(waiting->IsActiveAndEnabled());
    // One entry per copied object: the game object, its transform and its behaviour.
    EXPECT_EQ(table.size(), 3u);
    EXPECT_EQ(table.Find(child->GetInstanceID()), unwoken->GetInstanceID());
    // The table filled by the copy call is what tells this step which copies to wake, so it must
    // outlive the gap between the two.
    AwakeClones(table);
    EXPECT_TRUE(waiting->IsActiveAndEnabled());
}

TEST_F(InstantiateTest, GameObjectWithoutTransformIsCopiedWithItsComponents)
{
    auto* bare = static_cast<GameObject*>(ProduceObject(ClassIDs::GameObject, 0, kMemBaseObject, kCreateObjectDefault));
    bare->SetName("bare");
    bare->Activate();
    TestBehaviour* behaviour = AddBehaviour(bare, "b");
    behaviour->value = 7;
    // There is no transform to take the pose, and the copy must still succeed. It also puts the
    // behaviour at index 0 instead of 1.
    auto* copy = static_cast<GameObject*>(InstantiateWithPose(*bare, Vector3f(1, 1, 1), Quaternionf::identity));
    ASSERT_EQ(copy->GetComponentCount(), 1);
    EXPECT_EQ(static_cast<TestBehaviour*>(copy->GetComponentAt(0))->value, 7);
    EXPECT_STREQ(copy->GetName(), "bare(Clone)");
}

TEST(TempRemapTable, LooksUpSourcesAfterSortingAndRemapsOnlyCopiedIDs)
{
    TempRemapTable table;
    // Appended out of order, so that lookups depend on the sort that follows.
    const int32_t pairs[][2] = {{-20, -200}, {5, 50}, {-10, -100}, {3, 30}};
    for (const auto& pair : pairs)
        table.Append(pair[0], pair[1]);
    table.Sort();
    RemapFunctorTempRemapTable functor(table);
    struct Case
    {
        int32_t id;
        int32_t remapped;
    };
    // IDs without an entry come back unchanged: -15 and 4 fall between stored keys, 7 lies past
    // the largest, and 0 is the null reference.
    const Case cases[] = {{-20, -200}, {-10, -100}, {3, 30}, {5, 50}, {4, 4}, {0, 0}, {-15, -15}, {7, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(functor.GenerateInstanceID(c.id, 0), c.remapped) << c.id;
    // Keys are ordered as signed numbers; an unsigned order would put 3 first.
    EXPECT_EQ(table.begin()->first, -20);
}
}
