/*
 * Checks world-space results of a transform hierarchy against values worked out independently from
 * the local position, rotation and scale. The first tests build bare parent chains and compare
 * world matrices, scales, points and rotations with products of locals or hand-computed numbers.
 * The later ones build small trees of game objects, read them once so that caches are filled,
 * apply one change, and demand that the next read equals a fresh walk up the parents. That read
 * before the change is essential: without it a stale cache could not show up. The last test
 * repeats changes on one tree to check that notifications still get down to descendants.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "Runtime/BaseClasses/DestroyObject.h"
#include "SceneTestSupport.h"
#include "Tests/Support/ObjectModelFixture.h"

namespace
{
class TransformWorldSpaceTest : public SceneTest
{
protected:
    // A chain of transforms without game objects, each with its own offset, turn and scale.
    std::vector<Transform*> MakeChain(int length)
    {
        // Index 0 is the root and the last entry is the leaf. The values vary with the index so
        // that neighbours differ: entry 4 sits at (0.4, 1, -0.2), turned by 0.2 radians, with
        // scale 1.02 on each axis. Entry 0 has no turn but a z scale of 1.1, so even short chains
        // have a non-uniform scale at the root.
        std::vector<Transform*> chain;
        for (int i = 0; i < length; ++i)
        {
            auto* t = static_cast<Transform*>(ProduceObject(ClassIDs::Transform, 0, kMemBaseObject, kCreateObjectDefault));
            t->ResetToDefaults();
            const float scale = i % 3 == 0 ? 1.0f : (i % 3 == 1 ? 1.02f : 0.98f);
            // The axis keeps x = 1 and z = 2, so it can't be the zero vector when it is
            // normalized, whatever i % 5 gives.
            t->SetLocalTRS(Vector3f(0.1f * float(i), 1.0f, -0.05f * float(i)),
                           AxisAngleToQuaternion(Normalize(Vector3f(1, float(i % 5), 2)), 0.05f * float(i)),
                           Vector3f(scale, scale, i % 7 == 0 ? 1.1f : scale));
            // The local values were set before the parent, so kLocalPositionStays is needed to
            // keep them; a world-preserving attach would rewrite them to cancel the parent's pose.
            if (!chain.empty())
                t->SetParent(chain.back(), kLocalPositionStays);
            chain.push_back(t);
        }
        return chain;
    }
};

// Builds the matrix from the three local values alone, without asking the transform for any
// matrix, so it can serve as an independent reference for the cached world matrices.
Matrix4x4f LocalMatrix(const Transform& t)
{
    Matrix4x4f m;
    m.SetPositionRotationScale(t.GetLocalPosition(), t.GetLocalRotation(), t.GetLocalScale());
    return m;
}

TEST_F(TransformWorldSpaceTest, DeepChainMatchesTheProductOfLocalsAndCachesTheRefreshedPath)
{
    std::vector<Transform*> chain = MakeChain(40);
    // Multiplied from root to leaf, parent on the left, so a point meets the leaf's local matrix
    // first and the root's last. Swapping the factors would give another result because the turns
    // and scales do not commute.
    Matrix4x4f expected = Matrix4x4f::identity;
    for (Transform* t : chain)
        expected = expected * LocalMatrix(*t);
    // Nothing may have been cached yet, or the check of which entries the single leaf read fills
    // would prove nothing. Hence ASSERT, which ends the test here.
    for (Transform* t : chain)
        ASSERT_FALSE(t->IsWorldMatrixCacheValid());

    Matrix4x4f leaf;
    chain.back()->ComputeLocalToWorldMatrix(leaf);
    EXPECT_TRUE(MatricesWithinTolerance(leaf, expected, 1e-3f));
    // The leaf, its 30 nearest ancestors and the 31st ancestor hold caches; those above do not.
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(chain[size_t(i)]->IsWorldMatrixCacheValid(), i >= 40 - 32) << i;

    // Every cache is a correct world matrix, and a change below refreshes only what it covers.
    Matrix4x4f partial = Matrix4x4f::identity;
    // Going down from the root also reads entries 0 to 7, which the leaf read left uncached, so
    // each entry is valid before the change at entry 20.
    for (int i = 0; i < 40; ++i)
    {
        partial = partial * LocalMatrix(*chain[size_t(i)]);
        EXPECT_TRUE(MatricesWithinTolerance(chain[size_t(i)]->GetLocalToWorldMatrix(), partial, 1e-3f)) << i;
    }
    // The change must invalidate entry 20 and everything under it, down to leaf 39, but leave 19
    // alone, since a world matrix depends only on the transform itself and its ancestors.
    chain[20]->SetLocalPosition(Vector3f(5, 5, 5));
    EXPECT_TRUE(chain[19]->IsWorldMatrixCacheValid());
    EXPECT_FALSE(chain[20]->IsWorldMatrixCacheValid());
    EXPECT_FALSE(chain[39]->IsWorldMatrixCacheValid());
}

TEST_F(TransformWorldSpaceTest, LossyScaleDropsShear)
{
    // The parent stretches x by 2 and the child is turned 45 degrees (0.78539816 radians) about z,
    // so the stretch lies diagonally across the child's axes. With c = s = 0.7071, the world
    // scale's x and y diagonal entries are both 2 * 0.5 + 1 * 0.5 = 1.5.
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalTRS(Vector3f::zero, Quaternionf::identity, Vector3f(2, 1, 1));
    chain[1]->SetLocalTRS(Vector3f::zero, AxisAngleToQuaternion(Vector3f::zAxis, 0.78539816f), Vector3f::one);
    const Vector3f lossy = chain[1]->GetLossyWorldScale();
    EXPECT_NEAR(lossy.x, 1.5f, 1e-5f);
    EXPECT_NEAR(lossy.y, 1.5f, 1e-5f);
    EXPECT_NEAR(lossy.z, 1.0f, 1e-6f);
    // The full world scale keeps the off-diagonal part that the lossy vector leaves out: c * 2 *
    // (-s) + s * 1 * c = -1 + 0.5 = -0.5.
    EXPECT_NEAR(chain[1]->GetWorldScale().Get(0, 1), -0.5f, 1e-5f);
}

TEST_F(TransformWorldSpaceTest, TransformKindsCombineAlongTheChain)
{
    // One row holds the two local scales and the value ComputeLocalToWorldMatrix must return for
    // each transform; the child's value also reflects its parent's scale.
    struct Case
    {
        Vector3f parentScale;
        Vector3f childScale;
        uint8_t parentKind;
        uint8_t childKind;
    };
    // Rows to note: a uniform parent over a child scaled (1, 3, 1) gives 2 for the child, not 1.
    // Two scales of (-1, -1, -1) give 6 for the parent but 2 for the child: the second mirroring
    // cancels the first, yet the result does not drop back to 0 although the scales multiply to 1.
    const Case cases[] = {
        {{1, 1, 1}, {1, 1, 1}, 0, 0},
        {{2, 2, 2}, {1, 1, 1}, 1, 1},
        {{2, 2, 2}, {1, 3, 1}, 1, 2},
        {{-1, -1, -1}, {-1, -1, -1}, 6, 2},
        {{1, 1, -1}, {1, 1, 1}, 6, 6},
        {{1, 1, -1}, {3, 3, 3}, 6, 6},
    };
    std::vector<Transform*> chain = MakeChain(2);
    for (const Case& c : cases)
    {
        chain[0]->SetLocalScale(c.parentScale);
        chain[1]->SetLocalScale(c.childScale);
        Matrix4x4f m;
        EXPECT_EQ(chain[1]->ComputeLocalToWorldMatrix(m), c.childKind) << c.childScale.y;
        EXPECT_EQ(chain[0]->ComputeLocalToWorldMatrix(m), c.parentKind);
    }
    // A root's world matrix is its local matrix.
    Matrix4x4f root;
    // Tolerance 0 asks for exact equality: with no parent there is no multiplication that could
    // round. The scale is still (1, 1, -1) from the last row, so this covers a mirrored root too.
    chain[0]->ComputeLocalToWorldMatrix(root);
    EXPECT_TRUE(MatricesWithinTolerance(root, LocalMatrix(*chain[0]), 0));
}

TEST_F(TransformWorldSpaceTest, PointsAndDirectionsRoundTrip)
{
    std::vector<Transform*> chain = MakeChain(4);
    const Vector3f point(0.3f, -2.0f, 5.0f);
    const Vector3f world = chain[3]->TransformPoint(point);
    // The same point goes by two routes, directly through the transform and through its world
    // matrix. They may round differently, so a tolerance is used here instead of a bitwise check.
    EXPECT_TRUE(CompareApproximately(world, chain[3]->GetLocalToWorldMatrix().MultiplyPoint3(point), 1e-4f));
    EXPECT_TRUE(CompareApproximately(chain[3]->InverseTransformPoint(world), point, 1e-4f));
    EXPECT_TRUE(CompareApproximately(chain[3]->GetWorldToLocalMatrix().MultiplyPoint3(world), point, 1e-4f));
    const Vector3f direction = Normalize(Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(chain[3]->InverseTransformDirection(chain[3]->TransformDirection(direction)), direction, 1e-5f));

    // A zero scale inverts to 0 instead of infinity.
    chain[0]->SetLocalTRS(Vector3f::zero, Quaternionf::identity, Vector3f(0, 1, 1));
    // With x scaled by 0, dividing would send x = 7 to infinity. The inverse scale counts as 0 on
    // that axis, so x becomes exactly 0, while y = 2 passes through its scale of 1 unchanged.
    const Vector3f local = chain[0]->InverseTransformPoint(Vector3f(7, 2, 3));
    EXPECT_EQ(local.x, 0.0f);
    EXPECT_EQ(local.y, 2.0f);

    // World setters land where asked.
    chain[0]->SetLocalScale(Vector3f(2, 2, 2));
    chain[3]->SetPosition(Vector3f(1, 2, 3));
    EXPECT_TRUE(CompareApproximately(chain[3]->GetPosition(), Vector3f(1, 2, 3), 1e-4f));
    const Quaternionf wanted = AxisAngleToQuaternion(Vector3f::xAxis, 1.0f);
    chain[3]->SetRotation(wanted);
    // A quaternion and its negation describe the same rotation, so the absolute value of the dot
    // product is compared with 1 rather than the components.
    EXPECT_NEAR(std::fabs(Dot(chain[3]->GetRotation(), wanted)), 1.0f, 1e-5f);
}

TEST_F(TransformWorldSpaceTest, RotateAroundTurnsAboutTheWorldAxis)
{
    std::vector<Transform*> chain = MakeChain(2);
    // The parent is tilted about x so that the world y axis and the parent's y axis differ.
    // Turning about the wrong one would then give a different rotation.
    chain[0]->SetLocalRotation(AxisAngleToQuaternion(Vector3f::xAxis, 0.5f));
    const Quaternionf before = chain[1]->GetRotation();
    const Vector3f position = chain[1]->GetPosition();
    chain[1]->RotateAround(Vector3f::yAxis, 1.57079633f);
    // The quarter turn is multiplied on the left of the old world rotation, which applies it in
    // world space. On the right it would turn about the transform's own axis.
    const Quaternionf expected = AxisAngleToQuaternion(Vector3f::yAxis, 1.57079633f) * before;
    EXPECT_NEAR(std::fabs(Dot(chain[1]->GetRotation(), expected)), 1.0f, 1e-5f);
    EXPECT_EQ(chain[1]->GetPosition(), position);
}

TEST_F(TransformWorldSpaceTest, WorldScaleMatrixIsIdentityWithoutScale)
{
    std::vector<Transform*> chain = MakeChain(2);
    chain[0]->SetLocalTRS(Vector3f(4, 5, 6), AxisAngleToQuaternion(Vector3f::yAxis, 0.4f), Vector3f::one);
    chain[1]->SetLocalTRS(Vector3f(1, 0, 0), Quaternionf::identity, Vector3f::one);
    Matrix4x4f m;
    // The parent's offset and turn must leave no trace: with unit scales throughout, the result is
    // exactly the identity and the returned kind is 0.
    EXPECT_EQ(chain[1]->GetWorldScaleMatrix(m), 0);
    EXPECT_TRUE(m.IsIdentity(0));

    chain[1]->SetLocalScale(Vector3f(1, 3, 1));
    EXPECT_EQ(chain[1]->GetWorldScaleMatrix(m), kNonUniformScale);
    // Elements 12 to 14 are the translation column and 15 the homogeneous one. They must stay 0,
    // 0, 0 and 1 even though both transforms have an offset.
    EXPECT_EQ(m[12], 0.0f);
    EXPECT_EQ(m[13], 0.0f);
    EXPECT_EQ(m[14], 0.0f);
    EXPECT_EQ(m[15], 1.0f);
    EXPECT_NEAR(m.Get(1, 1), 3.0f, 1e-5f);
}

// The world position computed afresh from the local values, step by step as the engine defines it.
Vector3f FreshWorldPosition(const Transform& transform)
{
    // The transform's own rotation and scale don't move its origin, so the walk starts at the
    // parent. Each ancestor scales, then turns, then offsets: local (1, 0, 0) under an unturned
    // parent at (1, 2, 3) with scale 2 gives (3, 2, 3). Results are compared bit for bit, so
    // regrouping this arithmetic, for instance into matrices, could break the tests through
    // rounding alone.
    Vector3f position = transform.GetLocalPosition();
    for (const Transform* a = transform.GetParent(); a != nullptr; a = a->GetParent())
        position = a->GetLocalPosition() + RotateVectorByQuat(a->GetLocalRotation(), Scale(a->GetLocalScale(), position));
    return position;
}

// Compares stored bits with no tolerance, so a stale value that is merely close still fails.
// Unlike a float comparison, it tells 0 from -0 and accepts two NaNs with the same bits.
bool SameBits(const Vector3f& a, const Vector3f& b) { return std::memcmp(&a, &b, sizeof(Vector3f)) == 0; }

TEST_F(TransformWorldSpaceTest, CachedWorldPositionsNeverOutliveAChangeAboveThem)
{
    // root > middle (turned, non-uniform scale) > child > leaf, and root > side.
    struct Scene
    {
        GameObject* root;
        GameObject* middle;
        GameObject* child;
        GameObject* leaf;
        GameObject* side;
    };
    struct Case
    {
        const char* what;
        std::function<void(Scene&)> change;
    };
    // Each change must leave values that differ from the setup in the loop below; a write that
    // changes nothing would pass even with a stale cache.
    const Case cases[] = {
        {"root moved", [](Scene& s) { T(s.root).SetLocalPosition(Vector3f(7, -2, 1)); }},
        {"middle turned", [](Scene& s) { T(s.middle).SetLocalRotation(AxisAngleToQuaternion(Vector3f::zAxis, 1.1f)); }},
        {"middle scaled", [](Scene& s) { T(s.middle).SetLocalScale(Vector3f(0.5f, 4, 2)); }},
        {"root set at once", [](Scene& s) { T(s.root).SetLocalTRS(Vector3f(1, 1, 1), AxisAngleToQuaternion(Vector3f::xAxis, 0.3f), Vector3f(1, 1, 3)); }},
        {"root turned about an axis", [](Scene& s) { T(s.root).RotateAround(Vector3f::yAxis, 0.7f); }},
        {"middle moved in world space", [](Scene& s) { T(s.middle).SetPosition(Vector3f(-3, 2, 9)); }},
        {"middle moved silently", [](Scene& s) { T(s.middle).SetPositionWithoutNotification(Vector3f(4, 4, 4)); }},
        {"middle turned silently", [](Scene& s) { T(s.middle).SetRotationWithoutNotification(AxisAngleToQuaternion(Vector3f::yAxis, 2.0f)); }},
        {"root moved, change deferred", [](Scene& s) { T(s.root).SetLocalPositionDeferred(Vector3f(0, 8, 0)); }},
        {"middle takes the side's values", [](Scene& s) { T(s.middle).CopyLocalTransform(T(s.side)); }},
        {"child moved under the side, world pose kept", [](Scene& s) { T(s.child).SetParent(&T(s.side), kWorldPositionStays); }},
        {"child moved under the side, local values kept", [](Scene& s) { T(s.child).SetParent(&T(s.side), kLocalPositionStays); }},
        {"child made a root", [](Scene& s) { T(s.child).SetParent(nullptr, kLocalPositionStays); }},
        {"middle destroyed", [](Scene& s) { DestroyObjectChecked(s.middle, false); }},
        {"child moved out, then its old parent destroyed",
         [](Scene& s) {
             // The child has to leave before its old parent is destroyed, so that it and the leaf
             // remain to be checked under the side.
             T(s.child).SetParent(&T(s.side), kWorldPositionStays);
             DestroyObjectChecked(s.middle, false);
         }},
        // The new transform takes the destroyed one's storage; what was cached there must not be read.
        {"side destroyed, a new parent made in its place for the child",
         [this](Scene& s) {
             // The side must go first, so that its storage is free when the new object is made.
             DestroyObjectChecked(s.side, false);
             GameObject* added = Make("added", &T(s.root), kNoExtra);
             T(added).SetLocalTRS(Vector3f(2, 0, 0), AxisAngleToQuaternion(Vector3f::xAxis, 0.6f), Vector3f(3, 1, 1));
             T(s.child).SetParent(&T(added), kLocalPositionStays);
         }},
        {"middle's parent changed to the side", [](Scene& s) { T(s.middle).SetParent(&T(s.side), kWorldPositionStays); }},
    };
    for (const Case& c : cases)
    {
        Scene scene;
        scene.root = Make("root", nullptr, kNoExtra);
        scene.middle = Make("middle", &T(scene.root), kNoExtra);
        scene.child = Make("child", &T(scene.middle), kNoExtra);
        scene.leaf = Make("leaf", &T(scene.child), kNoExtra);
        scene.side = Make("side", &T(scene.root), kNoExtra);
        T(scene.root).SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(2, 2, 2));
        T(scene.middle).SetLocalTRS(Vector3f(0, 1, 0), AxisAngleToQuaternion(Normalize(Vector3f(1, 1, 0)), 0.9f), Vector3f(1, 3, 0.5f));
        T(scene.child).SetLocalPosition(Vector3f(0.25f, -1, 2));
        T(scene.leaf).SetLocalPosition(Vector3f(3, 0, -1));
        T(scene.side).SetLocalTRS(Vector3f(-4, 0, 1), AxisAngleToQuaternion(Vector3f::zAxis, -0.4f), Vector3f(1, 1, 2));
        // Some changes destroy objects, which leaves the scene's pointers dangling. The ids are
        // taken beforehand, and afterwards objects are reached only by looking them up.
        const int32_t ids[] = {scene.root->GetInstanceID(), scene.middle->GetInstanceID(), scene.child->GetInstanceID(),
                               scene.leaf->GetInstanceID(), scene.side->GetInstanceID()};
        for (GameObject* g : {scene.root, scene.middle, scene.child, scene.leaf, scene.side})
            T(g).GetPosition(); // every position cached before the change

        c.change(scene);
        for (int32_t id : ids)
        {
            auto* g = static_cast<GameObject*>(InstanceIDMapFind(id));
            // Destroyed objects are no longer found and are skipped; the survivors are still
            // checked.
            if (g == nullptr)
                continue;
            // The check does not say where an object should end up, only that its world position
            // agrees with the local values and parents it has now. That lets one check serve every
            // row, including reparenting.
            EXPECT_TRUE(SameBits(T(g).GetPosition(), FreshWorldPosition(T(g)))) << c.what << ": " << g->GetName();
            // and again, now from the cache
            EXPECT_TRUE(SameBits(T(g).GetPosition(), FreshWorldPosition(T(g)))) << c.what << ": " << g->GetName();
        }
        // Clears out objects a change added as well, so the next row starts with a tree of its
        // own.
        DestroyAllLiveObjects();
    }
}

// A point taken through the transform and its ancestors, computed afresh from the local values.
Vector3f FreshTransformPoint(const Transform& transform, Vector3f point)
{
    // Starts at the transform itself, unlike FreshWorldPosition, because the point lies in its
    // local space and its own scale and turn apply. Unturned, at (0, 1, 0) with scale 2, the point
    // (0.5, -3, 2) becomes (1, -6, 4) and then (1, -5, 4).
    for (const Transform* a = &transform; a != nullptr; a = a->GetParent())
        point = a->GetLocalPosition() + RotateVectorByQuat(a->GetLocalRotation(), Scale(a->GetLocalScale(), point));
    return point;
}

TEST_F(TransformWorldSpaceTest, PointsTakenThroughATransformFollowEveryWriteOfItsOwnValues)
{
    // A transform's step into its parent's space is kept between reads; every way of writing the local
    // values must be seen by the next read through it, on the transform itself and from below it.
    struct Case
    {
        const char* what;
        // The second transform is a source of values for the copying row; the other rows ignore
        // it.
        std::function<void(Transform&, Transform&)> change; // (written, another transform)
    };
    // Captured by reference in several rows, so it has to outlive the table.
    const Quaternionf turn = AxisAngleToQuaternion(Normalize(Vector3f(1, 2, 0)), 0.8f);
    // A new way of writing local values belongs here as a row, with values unlike those the
    // written transform gets in the loop below.
    const Case cases[] = {
        {"local position", [](Transform& t, Transform&) { t.SetLocalPosition(Vector3f(5, -1, 2)); }},
        {"local rotation", [&](Transform& t, Transform&) { t.SetLocalRotation(turn); }},
        {"local scale", [](Transform& t, Transform&) { t.SetLocalScale(Vector3f(3, 0.5f, 1)); }},
        {"all three at once", [&](Transform& t, Transform&) { t.SetLocalTRS(Vector3f(1, 1, 1), turn, Vector3f(2, 1, 4)); }},
        {"turned about an axis", [](Transform& t, Transform&) { t.RotateAround(Vector3f::xAxis, 0.4f); }},
        {"world position and rotation", [&](Transform& t, Transform&) { t.SetPositionAndRotation(Vector3f(0, 9, 0), turn); }},
        {"position deferred", [](Transform& t, Transform&) { t.SetLocalPositionDeferred(Vector3f(0, 0, 6)); }},
        {"rotation deferred", [&](Transform& t, Transform&) { t.SetLocalRotationDeferred(turn); }},
        {"scale deferred", [](Transform& t, Transform&) { t.SetLocalScaleDeferred(Vector3f(1, 5, 1)); }},
        {"position silently", [](Transform& t, Transform&) { t.SetPositionWithoutNotification(Vector3f(2, 2, -2)); }},
        {"rotation silently", [&](Transform& t, Transform&) { t.SetRotationWithoutNotification(turn); }},
        {"world scale silently",
         [](Transform& t, Transform&) { t.SetWorldRotationAndScaleWithoutNotification(Matrix3x3f::identity); }},
        {"values copied", [](Transform& t, Transform& other) { t.CopyLocalTransform(other); }},
        {"reset", [](Transform& t, Transform&) { t.ResetToDefaults(); }},
    };
    const Vector3f point(0.5f, -3, 2);
    for (const Case& c : cases)
    {
        // parent (turned, non-uniform scale) > written > below, and another root to copy from.
        GameObject* parent = Make("parent", nullptr, kNoExtra);
        GameObject* written = Make("written", &T(parent), kNoExtra);
        GameObject* below = Make("below", &T(written), kNoExtra);
        GameObject* other = Make("other", nullptr, kNoExtra);
        T(parent).SetLocalTRS(Vector3f(1, 2, 3), AxisAngleToQuaternion(Vector3f::yAxis, 0.5f), Vector3f(1, 3, 0.5f));
        T(written).SetLocalTRS(Vector3f(0, 1, 0), AxisAngleToQuaternion(Vector3f::zAxis, -0.3f), Vector3f(2, 2, 2));
        T(below).SetLocalPosition(Vector3f(3, 0, -1));
        T(other).SetLocalTRS(Vector3f(-4, 0, 1), AxisAngleToQuaternion(Vector3f::xAxis, 1.2f), Vector3f(1, 1, 2));
        // Every step made before the change.
        T(below).TransformPoint(point);
        T(below).GetPosition();

        c.change(T(written), T(other));
        // The written transform is read first, then the one below it, whose result passes through
        // the written transform's step as well as its own.
        EXPECT_TRUE(SameBits(T(written).TransformPoint(point), FreshTransformPoint(T(written), point))) << c.what;
        EXPECT_TRUE(SameBits(T(below).TransformPoint(point), FreshTransformPoint(T(below), point))) << c.what;
        EXPECT_TRUE(SameBits(T(below).GetPosition(), FreshWorldPosition(T(below)))) << c.what;
        Vector3f position;
        Quaternionf rotation;
        // A separate route to the same position; only the position is compared, not the rotation.
        T(below).GetPositionAndRotation(position, rotation);
        EXPECT_TRUE(SameBits(position, FreshWorldPosition(T(below)))) << c.what;
        DestroyAllLiveObjects();
    }
}

TEST_F(TransformWorldSpaceTest, AWalkThatFoundASubtreeQuietStillReachesWhatChangedBelowSince)
{
    GameObject* parent = Make("parent", nullptr, kNoExtra);
    GameObject* child = Make("child", &T(parent), kNoExtra);
    GameObject* grandchild = Make("grandchild", &T(child), kNoExtra);
    // Two changes in a row: the second finds everything below already told.
    T(parent).SetLocalPosition(Vector3f(1, 0, 0));
    T(parent).SetLocalPosition(Vector3f(2, 0, 0));

    // A world matrix read below.
    Matrix4x4f before;
    // Fills the grandchild's cache after the earlier changes, so there is something below to
    // invalidate again. A walk that stopped early because the subtree was quiet before would leave
    // it valid.
    T(grandchild).ComputeLocalToWorldMatrix(before);
    T(parent).SetLocalPosition(Vector3f(3, 0, 0));
    EXPECT_FALSE(T(grandchild).IsWorldMatrixCacheValid());
    // Child and grandchild add no offset, so the grandchild's world position is exactly the
    // parent's.
    EXPECT_EQ(T(grandchild).GetLocalToWorldMatrix().GetPosition(), Vector3f(3, 0, 0));

    // A change waiting below.
    T(parent).SetLocalPosition(Vector3f(4, 0, 0));
    // Leaves a pending change on the grandchild alone. The parent's next move has to get down to
    // it, which shows as an empty pending mask.
    T(grandchild).SetLocalScaleDeferred(Vector3f(1, 1, 5));
    T(parent).SetLocalPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(T(grandchild).GetPendingChangeMask(), 0);

    // A listener joining below, and a grandchild joining a quiet subtree with a listener of its own.
    T(parent).SetLocalPosition(Vector3f(6, 0, 0));
    child->AttachComponent(static_cast<Component*>(ProduceObject(TransformListener::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
    // Drops whatever was recorded so far, so the next comparison sees only the events of the one
    // move that follows.
    TakeEvents();
    T(parent).SetLocalPosition(Vector3f(7, 0, 0));
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OnTransformChanged child 0x1"}));

    GameObject* late = Make("late", nullptr, kListener);
    // Moves the parent while the newcomer is still a root, so that the subtree is quiet again
    // before the newcomer joins.
    T(parent).SetLocalPosition(Vector3f(8, 0, 0));
    T(late).SetParent(&T(grandchild), kLocalPositionStays);
    TakeEvents();
    T(parent).SetLocalPosition(Vector3f(9, 0, 0));
    // The newcomer hangs below a grandchild that has no listener, so the walk must pass through
    // it. The comparison also fixes the order, the ancestor's listener before the descendant's,
    // with one event each.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"OnTransformChanged child 0x1", "OnTransformChanged late 0x1"}));
}
}
