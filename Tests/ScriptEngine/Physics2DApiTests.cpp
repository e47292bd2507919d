// The 2D physics script API over real 2D scenes: the defaults the shorter query overloads fill in, the
// hit record and its computed accessors, the collision reports scripts receive, and the body, collider,
// joint and effector members.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "BehaviourSceneTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/Effector2D.h"
#include "Scripts/Engine/Joint2D.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

using scripting::Ref;

namespace Physics2DApiScripts
{
// Keeps every collision report it receives.
class CollisionKeeper : public QuarnEngine::ScriptBehaviour
{
public:
    // Stores the reference it is given, not a copy, so a test can later compare the identity of
    // reports received by different scripts.
    void OnCollisionEnter2D(Ref<QuarnEngine::Collision2D> collision) { received.push_back(collision); }
    std::vector<Ref<QuarnEngine::Collision2D>> received;
};
} // namespace Physics2DApiScripts

// Registers the script under its assembly, namespace and class name, with its base class. The
// callback is bound under the string given here, which is separate from the C++ method name, so
// renaming one does not rename the other.
SCRIPT_REGISTER_CLASS(Physics2DApiScripts::CollisionKeeper, "QuarnEngineTests.dll", "Physics2DApiScripts", "CollisionKeeper")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&Physics2DApiScripts::CollisionKeeper::OnCollisionEnter2D>("OnCollisionEnter2D");
}

namespace
{
using QuarnEngine::Vector2;
using GameObjectRef = Ref<QuarnEngine::GameObject>;
using Physics2DApiKeeper = Physics2DApiScripts::CollisionKeeper;

// Script scenes with a fresh 2D world and settings (gravity off) for each test.
class Physics2DApi : public BehaviourSceneTest
{
protected:
    // The settings object is put in its global slot before the world is reset and before gravity
    // is written through the script API. With gravity at zero, bodies move only by the velocities
    // and forces a test gives them, which keeps expected values such as a velocity difference of 2
    // simple.
    void SetUp() override
    {
        BehaviourSceneTest::SetUp();
        m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
        ResetPhysics2DWorldIfEmpty();
        ASSERT_NE(GetPhysics2DManager(), nullptr);
        QuarnEngine::Physics2D::set_gravity(Vector2(0.0f, 0.0f));
    }
    // Runs from the users down to what they use: the scene first, then the collision listener,
    // then the settings. The global slot is set to null before the settings object is destroyed,
    // so it never points at a dead object, and the closing reset comes when the scene's objects
    // have been torn down.
    void TearDown() override
    {
        BehaviourSceneTest::TearDown();
        GetPhysics2DWorld()->GetCollisionListener().Clear();
        SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        ResetPhysics2DWorldIfEmpty();
    }

    // The position is applied after parenting. The z value has no part in the flat 2D shape, but
    // it is what the depth filters and the 3D ray queries look at.
    GameObjectRef MakeAt(const char* name, float x, float y, float z = 0.0f, const GameObjectRef& parent = nullptr)
    {
        GameObjectRef made = Make(name, parent);
        TransformOf(made)->set_position(QuarnEngine::Vector3(x, y, z));
        return made;
    }
    static Ref<QuarnEngine::BoxCollider2D> Box(const GameObjectRef& gameObject)
    {
        return gameObject->AddComponent<QuarnEngine::BoxCollider2D>();
    }
    static Ref<QuarnEngine::Rigidbody2D> Body(const GameObjectRef& gameObject)
    {
        return gameObject->AddComponent<QuarnEngine::Rigidbody2D>();
    }
    // A script of the class attached to the existing game object; its script instance.
    template<class T>
    static Ref<T> Attach(const GameObjectRef& gameObject)
    {
        // Builds the native behaviour by hand, and the order matters: the class identifier is set
        // before the component is attached, and PostLoad runs before the script instance is read.
        // If that instance is not a T, the dynamic_cast gives null and so the returned reference
        // is null.
        auto* native = static_cast<::GameObject*>(GetWrapperCachedPtr(gameObject.Get()));
        auto* behaviour = static_cast<::ScriptBehaviour*>(ProduceObject(ClassIDs::ScriptBehaviour, 0, kMemBaseObject, kCreateObjectDefault));
        behaviour->SetClassIdentifier(scripting::ClassOf<T>());
        native->AttachComponent(behaviour);
        behaviour->PostLoad(kPostLoadCreated);
        return Ref<T>(dynamic_cast<T*>(behaviour->GetInstance()));
    }
    // Drives the physics manager directly, one fixed step per count. Contacts and forces set up by
    // a test show their results only after this call.
    static void Step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            GetPhysics2DManager()->FixedUpdate();
    }
    // Returns a reference, so the body must still have its native object; do not use it after the
    // component has been destroyed.
    static ::Rigidbody2D& NativeBody(const Ref<QuarnEngine::Rigidbody2D>& body)
    {
        return *static_cast<::Rigidbody2D*>(GetWrapperCachedPtr(body.Get()));
    }
    static Collider2D* NativeCollider(const Ref<QuarnEngine::Collider2D>& collider)
    {
        return static_cast<Collider2D*>(GetWrapperCachedPtr(collider.Get()));
    }

    // Owned by the fixture: created in SetUp and destroyed in TearDown. The global slot merely
    // points to the same object in between.
    Physics2DSettings* m_Settings = nullptr;
};

constexpr float kPhysics2DApiInfinity = std::numeric_limits<float>::infinity();

// Layer 2 is bit value 4, and -5 is the complement of 4, so the default mask has every bit set but
// that one. A mask of -1 has all bits set and brings the layer back. The two boxes differ in layer
// and in distance, so each result tells which default was applied.
TEST_F(Physics2DApi, ShorterCastsPassTheDefaultMaskAndAnUnlimitedDistance)
{
    // A box on layer 2 ("Ignore Raycast") right ahead, and one on the default layer far away.
    GameObjectRef ignored = MakeAt("Ignored", 5.0f, 0.0f);
    ignored->set_layer(2);
    Ref<QuarnEngine::BoxCollider2D> ignoredBox = Box(ignored);
    GameObjectRef far = MakeAt("Far", 5000.0f, 0.0f);
    Ref<QuarnEngine::BoxCollider2D> farBox = Box(far);
    const Vector2 origin(0.0f, 0.0f);
    const Vector2 right(1.0f, 0.0f);

    EXPECT_FALSE(QuarnEngine::Physics2D::Raycast(origin, right, 10.0f)) << "mask -5 leaves layer 2 out";
    QuarnEngine::RaycastHit2D allLayers = QuarnEngine::Physics2D::Raycast(origin, right, 10.0f, -1);
    EXPECT_EQ(allLayers.get_collider().Get(), ignoredBox.Get());
    // The box is one unit wide and centred on x = 5, so its near face is at 4.5. The ray starts at
    // 0, which makes the hit point and the distance the same number.
    EXPECT_FLOAT_EQ(allLayers.get_point().x, 4.5f);
    EXPECT_FLOAT_EQ(allLayers.get_distance(), 4.5f);

    // No distance: the far box is found, the layer-2 one still left out.
    Ref<QuarnEngine::RaycastHit2DArray> all = QuarnEngine::Physics2D::RaycastAll(origin, right);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->Length(), 1);
    EXPECT_EQ((*all)[0].get_collider().Get(), farBox.Get());
    EXPECT_EQ(QuarnEngine::Physics2D::RaycastAll(origin, right, 100.0f, -1)->Length(), 1) << "only the near box within 100";
    // Infinity passed by hand behaves like the omitted distance above; only the mask differs, so
    // the count goes from 1 to 2.
    EXPECT_EQ(QuarnEngine::Physics2D::RaycastAll(origin, right, kPhysics2DApiInfinity, -1)->Length(), 2);

    // A 3D ray down the z axis through both boxes' planes: unlimited distance and mask -5.
    TransformOf(ignored)->set_position(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // Both boxes now lie on the z axis, the ignored one at z = 0 and the far one at z = 4000. From
    // the ray's start at z = -10 they are 10 and 4010 away, so a limit of 100 reaches the first
    // alone.
    TransformOf(far)->set_position(QuarnEngine::Vector3(0.0f, 0.0f, 4000.0f));
    const QuarnEngine::Ray down(QuarnEngine::Vector3(0.0f, 0.0f, -10.0f), QuarnEngine::Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(QuarnEngine::Physics2D::GetRayIntersection(down).get_collider().Get(), farBox.Get());
    EXPECT_FALSE(QuarnEngine::Physics2D::GetRayIntersection(down, 100.0f)) << "the default mask skips the near box";
    EXPECT_EQ(QuarnEngine::Physics2D::GetRayIntersection(down, 100.0f, -1).get_collider().Get(), ignoredBox.Get());
}

TEST_F(Physics2DApi, QueriesThatFindNothingGiveTheZeroRecordAndEmptyArrays)
{
    GameObjectRef box = MakeAt("Box", 0.0f, 0.0f);
    Box(box);
    // The segment runs along y = 5 from x = 5 to x = 9, well clear of the unit box around the
    // origin, which ends at 0.5.
    const QuarnEngine::RaycastHit2D miss = QuarnEngine::Physics2D::Linecast(Vector2(5.0f, 5.0f), Vector2(9.0f, 5.0f), -1);
    EXPECT_FALSE(miss.get_collider());
    EXPECT_EQ(miss.get_point().x, 0.0f);
    EXPECT_EQ(miss.get_point().y, 0.0f);
    EXPECT_EQ(miss.get_normal().x, 0.0f);
    EXPECT_EQ(miss.get_fraction(), 0.0f);
    EXPECT_FALSE(QuarnEngine::RaycastHit2D::OperatorBool(miss));
    // The computed accessors return null on an empty hit instead of raising, so a script may read
    // them without testing the hit first.
    EXPECT_FALSE(miss.get_rigidbody());
    EXPECT_FALSE(miss.get_transform());
    EXPECT_FALSE(QuarnEngine::Physics2D::CircleCast(Vector2(5.0f, 5.0f), 0.5f, Vector2(1.0f, 0.0f), 3.0f, -1));

    for (const Ref<QuarnEngine::Collider2DArray>& empty :
         {QuarnEngine::Physics2D::OverlapCircleAll(Vector2(5.0f, 5.0f), 1.0f), QuarnEngine::Physics2D::OverlapPointAll(Vector2(5.0f, 5.0f), -1),
          QuarnEngine::Physics2D::OverlapAreaAll(Vector2(4.0f, 4.0f), Vector2(6.0f, 6.0f), -1)})
    {
        // Checked before Length is called, since the loop would otherwise go through a null array
        // reference.
        ASSERT_TRUE(empty) << "never null";
        EXPECT_EQ(empty->Length(), 0);
    }
    Ref<QuarnEngine::RaycastHit2DArray> noHits = QuarnEngine::Physics2D::LinecastAll(Vector2(5.0f, 5.0f), Vector2(9.0f, 5.0f), -1);
    ASSERT_TRUE(noHits);
    EXPECT_EQ(noHits->Length(), 0);
    EXPECT_FALSE(QuarnEngine::Physics2D::OverlapPoint(Vector2(5.0f, 5.0f)));
    EXPECT_FALSE(QuarnEngine::Physics2D::OverlapCircle(Vector2(5.0f, 5.0f), 1.0f, -1));

    // And what is in range is found through the same forms.
    EXPECT_TRUE(QuarnEngine::Physics2D::OverlapPoint(Vector2(0.1f, 0.1f)));
    // The circle reaches left to x = 1 - 0.6 = 0.4, just inside the box's face at 0.5. With a
    // radius below 0.5 it would find nothing.
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapCircleAll(Vector2(1.0f, 0.0f), 0.6f)->Length(), 1);
    // The corners come with the larger one first, so the area does not depend on which opposite
    // corner is passed first.
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapAreaAll(Vector2(1.0f, 1.0f), Vector2(-1.0f, -1.0f), -1)->Length(), 1);
}

TEST_F(Physics2DApi, DepthRangesOfTheFullFormsFilterAndTheShortFormsTakeEveryDepth)
{
    // The box stands at z = 50. The ranges below either enclose that depth, as 40 to 60 and 49 to
    // 51 do, or miss it, as -10 to 10, 0 to 10 and 60 to 70 do, while the x and y geometry always
    // hits. A missing result can therefore only come from the depth filter.
    GameObjectRef deep = MakeAt("Deep", 3.0f, 0.0f, 50.0f);
    Ref<QuarnEngine::BoxCollider2D> box = Box(deep);
    const Vector2 origin(0.0f, 0.0f);
    const Vector2 right(1.0f, 0.0f);
    EXPECT_EQ(QuarnEngine::Physics2D::Linecast(origin, Vector2(9.0f, 0.0f), -1).get_collider().Get(), box.Get());
    EXPECT_FALSE(QuarnEngine::Physics2D::Linecast(origin, Vector2(9.0f, 0.0f), -1, -10.0f, 10.0f));
    EXPECT_TRUE(QuarnEngine::Physics2D::Raycast(origin, right, 9.0f, -1, 40.0f, 60.0f));
    EXPECT_TRUE(QuarnEngine::Physics2D::CircleCast(origin, 0.25f, right, 9.0f, -1));
    EXPECT_FALSE(QuarnEngine::Physics2D::CircleCast(origin, 0.25f, right, 9.0f, -1, 60.0f, 70.0f));
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapPointAll(Vector2(3.0f, 0.0f), -1, 0.0f, 10.0f)->Length(), 0);
    EXPECT_EQ(QuarnEngine::Physics2D::OverlapCircleAll(Vector2(3.0f, 0.0f), 0.1f, -1, 49.0f, 51.0f)->Length(), 1);
}

TEST_F(Physics2DApi, TheHitFindsTheBodyAndTransformOnlyWhileTheColliderLives)
{
    // A body on the parent with its collider on a child, and a collider without a body.
    GameObjectRef parent = MakeAt("Parent", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> body = Body(parent);
    body->set_isKinematic(true);
    GameObjectRef child = MakeAt("Child", 0.0f, 0.0f, 0.0f, parent);
    Box(child);
    GameObjectRef wall = MakeAt("Wall", 0.0f, 5.0f);
    Ref<QuarnEngine::BoxCollider2D> wallBox = Box(wall);

    // The line meets the child's box, and the child has no body of its own, so the body found is
    // the one on its parent.
    const QuarnEngine::RaycastHit2D onBody = QuarnEngine::Physics2D::Linecast(Vector2(-3.0f, 0.0f), Vector2(3.0f, 0.0f), -1);
    EXPECT_EQ(onBody.get_rigidbody().Get(), body.Get());
    EXPECT_EQ(onBody.get_transform().Get(), TransformOf(parent).Get()) << "the body's transform, not the collider's";

    // Without a body the transform falls back to that of the collider's own game object.
    const QuarnEngine::RaycastHit2D onWall = QuarnEngine::Physics2D::Linecast(Vector2(-3.0f, 5.0f), Vector2(3.0f, 5.0f), -1);
    ASSERT_TRUE(QuarnEngine::RaycastHit2D::OperatorBool(onWall));
    EXPECT_FALSE(onWall.get_rigidbody());
    EXPECT_EQ(onWall.get_transform().Get(), TransformOf(wall).Get());

    // The hit is a plain record taken before the destruction. Its body, transform and truth value
    // are worked out from the collider at each call, so they turn empty afterwards although the
    // record itself was not touched.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(wallBox.Get()));
    EXPECT_FALSE(onWall.get_rigidbody());
    EXPECT_FALSE(onWall.get_transform());
    EXPECT_FALSE(QuarnEngine::RaycastHit2D::OperatorBool(onWall));
    // Get() compares the script objects themselves, which remain after the native collider is
    // gone; a truth test of the reference would not tell the same story.
    EXPECT_EQ(onWall.get_collider().Get(), wallBox.Get()) << "the stale reference stays";
}

TEST_F(Physics2DApi, IgnoreCollisionWithoutAFlagIgnoresThePair)
{
    Ref<QuarnEngine::BoxCollider2D> a = Box(MakeAt("A", 0.0f, 0.0f));
    Ref<QuarnEngine::BoxCollider2D> b = Box(MakeAt("B", 3.0f, 0.0f));
    Physics2DManager& manager = *GetPhysics2DManager();
    QuarnEngine::Physics2D::IgnoreCollision(a, b);
    EXPECT_TRUE(manager.GetIgnoreCollision(NativeCollider(a), NativeCollider(b)));
    // Switching the pair back to false in between proves that the explicit true below really
    // changes the state and does not just find it left over from the short form.
    QuarnEngine::Physics2D::IgnoreCollision(a, b, false);
    EXPECT_FALSE(manager.GetIgnoreCollision(NativeCollider(a), NativeCollider(b)));
    QuarnEngine::Physics2D::IgnoreCollision(a, b, true);
    EXPECT_TRUE(manager.GetIgnoreCollision(NativeCollider(a), NativeCollider(b)));
    // A null collider or the same one twice does nothing and raises nothing.
    EXPECT_NO_THROW(QuarnEngine::Physics2D::IgnoreCollision(a, nullptr));
    EXPECT_NO_THROW(QuarnEngine::Physics2D::IgnoreCollision(a, a));
}

TEST_F(Physics2DApi, EachScriptGetsItsOwnReportOfTheSameContact)
{
    // A moving body runs into a wall without a body; both scripts sit on the moving object.
    GameObjectRef moving = MakeAt("Moving", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> movingBody = Body(moving);
    Box(moving);
    Ref<Physics2DApiKeeper> first = Attach<Physics2DApiKeeper>(moving);
    Ref<Physics2DApiKeeper> second = Attach<Physics2DApiKeeper>(moving);
    // Unit boxes at 0 and 0.99 overlap slightly: the mover's right face is at 0.5 and the wall's
    // left face at 0.49. The contact therefore exists in the very first step, and one Step is
    // enough.
    GameObjectRef wall = MakeAt("Wall", 0.99f, 0.0f);
    Ref<QuarnEngine::BoxCollider2D> wallBox = Box(wall);
    Ref<Physics2DApiKeeper> wallScript = Attach<Physics2DApiKeeper>(wall);
    movingBody->set_velocity(Vector2(2.0f, 0.0f));
    Step();

    // These are ASSERTs because the first element is read straight after; going on with an empty
    // vector would be undefined behaviour.
    ASSERT_EQ(first->received.size(), 1u);
    ASSERT_EQ(second->received.size(), 1u);
    const Ref<QuarnEngine::Collision2D>& a = first->received[0];
    const Ref<QuarnEngine::Collision2D>& b = second->received[0];
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_NE(a->get_contactPoints().Get(), b->get_contactPoints().Get()) << "each report has its own contact points";
    EXPECT_EQ(a->get_collider().Get(), wallBox.Get());
    EXPECT_EQ(b->get_collider().Get(), wallBox.Get());
    // Compared exactly, not within a tolerance, because both reports describe one contact from the
    // same side and should carry identical numbers.
    EXPECT_EQ(a->get_velocityDifference().x, b->get_velocityDifference().x);
    ASSERT_EQ(a->get_contactPoints()->Length(), b->get_contactPoints()->Length());
    ASSERT_GT(a->get_contactPoints()->Length(), 0);
    for (int32_t i = 0; i < a->get_contactPoints()->Length(); ++i)
    {
        const QuarnEngine::ContactPoint2D& pa = (*a->get_contactPoints())[i];
        const QuarnEngine::ContactPoint2D& pb = (*b->get_contactPoints())[i];
        EXPECT_EQ(pa.get_point().x, pb.get_point().x);
        EXPECT_EQ(pa.get_point().y, pb.get_point().y);
        EXPECT_NEAR(pa.get_normal().x, -1.0f, 1e-4f) << "facing the receiver";
        EXPECT_EQ(pa.collider.Get(), wallBox.Get());
    }
    EXPECT_NEAR(a->get_velocityDifference().x, 2.0f, 1e-4f) << "the receiver's velocity minus the other's";
    // The wall has no body: its collider's game object; the moving side is seen through its body.
    EXPECT_FALSE(a->rigidbody);
    EXPECT_EQ(a->get_gameObject().Get(), wall.Get());
    // The wall's script gets the mirrored report, so the other party is the mover, the normal
    // flips from -1 to 1, and the velocity difference becomes 0 - 2 = -2.
    ASSERT_EQ(wallScript->received.size(), 1u);
    const Ref<QuarnEngine::Collision2D>& seenByWall = wallScript->received[0];
    EXPECT_EQ(seenByWall->rigidbody.Get(), movingBody.Get());
    EXPECT_EQ(seenByWall->get_gameObject().Get(), moving.Get());
    EXPECT_NEAR((*seenByWall->get_contactPoints())[0].get_normal().x, 1.0f, 1e-4f);
    EXPECT_NEAR(seenByWall->get_velocityDifference().x, -2.0f, 1e-4f);
}

TEST_F(Physics2DApi, ACollisionWithoutCollidersRaisesTheNullReferenceError)
{
    // Built directly instead of by the physics step, so it names neither a body nor a collider.
    // Unlike the accessors of an empty hit, get_gameObject then raises instead of returning null.
    Ref<QuarnEngine::Collision2D> empty = scripting::MakeRef<QuarnEngine::Collision2D>();
    EXPECT_THROW(empty->get_gameObject(), System::NullReferenceException);
}

// Two identical dynamic bodies: one gets the short form, the other the long form with the force mode.
TEST_F(Physics2DApi, ForceOverloadsWithoutAModeApplyAForce)
{
    using Body2D = Ref<QuarnEngine::Rigidbody2D>;
    // Pairs the two overloads of one method with the same arguments, so the loop can run each on
    // its own body and compare the outcome. The long form takes the mode as a parameter because it
    // is used twice, with Force and with Impulse.
    struct Case
    {
        const char* name;
        std::function<void(const Body2D&)> shortForm;
        std::function<void(const Body2D&, QuarnEngine::ForceMode2D)> longForm;
    };
    const Vector2 push(3.0f, 1.0f);
    // A world point off each body's centre.
    const auto at = [](const Body2D& b) { return Vector2::Add(b->get_position(), Vector2(0.25f, 0.5f)); };
    // The lambdas capture push and the position helper by reference, which holds because the list
    // is used only inside this test. The helper works from each body's current position, as the
    // bodies stand at different x. Its offset (0.25, 0.5) with push (3, 1) gives a torque of 0.25
    // * 1 - 0.5 * 3 = -1.25, so the pushed body also turns.
    const std::vector<Case> cases = {
        {"AddForce", [&](const Body2D& b) { b->AddForce(push); }, [&](const Body2D& b, QuarnEngine::ForceMode2D m) { b->AddForce(push, m); }},
        {"AddRelativeForce", [&](const Body2D& b) { b->AddRelativeForce(push); },
         [&](const Body2D& b, QuarnEngine::ForceMode2D m) { b->AddRelativeForce(push, m); }},
        {"AddForceAtPosition", [&](const Body2D& b) { b->AddForceAtPosition(push, at(b)); },
         [&](const Body2D& b, QuarnEngine::ForceMode2D m) { b->AddForceAtPosition(push, at(b), m); }},
        {"AddTorque", [](const Body2D& b) { b->AddTorque(2.0f); }, [](const Body2D& b, QuarnEngine::ForceMode2D m) { b->AddTorque(2.0f, m); }},
    };
    // Not reset between cases: bodies of earlier cases stay in the scene, and a spacing of 10
    // keeps the unit boxes from touching and disturbing the velocities.
    float x = 0.0f;
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.name);
        Body2D bodies[3];
        for (Body2D& body : bodies)
        {
            GameObjectRef owner = MakeAt("Body", x, 100.0f);
            x += 10.0f;
            body = Body(owner);
            Box(owner);
            // A rotated body makes a relative push point in another direction than a world one.
            // All three bodies get the same angle and box, so the overload and the mode are the
            // only differences between them.
            body->set_rotation(30.0f);
        }
        each.shortForm(bodies[0]);
        each.longForm(bodies[1], QuarnEngine::ForceMode2D::Force);
        each.longForm(bodies[2], QuarnEngine::ForceMode2D::Impulse);
        // One shared step for all three. A force changes the velocity by force * step / mass, an
        // impulse by impulse / mass at once, so the same numbers give clearly different speeds in
        // the two modes.
        Step();
        const Vector2 v0 = bodies[0]->get_velocity();
        const Vector2 v1 = bodies[1]->get_velocity();
        EXPECT_EQ(v0.x, v1.x);
        EXPECT_EQ(v0.y, v1.y);
        EXPECT_EQ(bodies[0]->get_angularVelocity(), bodies[1]->get_angularVelocity());
        // Linear and angular speed are added because AddTorque changes only the spin; looking at
        // v0.x alone would fail for that case. The impulse comparison below combines them for the
        // same reason.
        EXPECT_GT(std::fabs(v0.x) + std::fabs(bodies[0]->get_angularVelocity()), 0.0f) << "the force acted";
        // An impulse is not spread over the step: the mode reaches the body.
        EXPECT_NE(bodies[2]->get_angularVelocity() + bodies[2]->get_velocity().x, bodies[0]->get_angularVelocity() + v0.x);
    }
}

TEST_F(Physics2DApi, ReadVectorsAreCopiesAndTheBodyMembersReachTheNativeBody)
{
    GameObjectRef owner = MakeAt("Body", 1.0f, 2.0f);
    Ref<QuarnEngine::Rigidbody2D> body = Body(owner);
    // The getter returns the vector by value. Moving the body takes a set_position call with the
    // whole vector, not an assignment to one field.
    Vector2 position = body->get_position();
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    position.x = 50.0f;
    EXPECT_FLOAT_EQ(body->get_position().x, 1.0f) << "changing the copy does not move the body";
    EXPECT_FLOAT_EQ(position.x, 50.0f);
    body->set_velocity(Vector2(4.0f, 0.0f));
    Vector2 velocity = body->get_velocity();
    velocity.x = 0.0f;
    EXPECT_FLOAT_EQ(body->get_velocity().x, 4.0f);
    EXPECT_FLOAT_EQ(velocity.x, 0.0f);

    body->set_position(Vector2(7.0f, 8.0f));
    // A directly set position reads back at once, without a step.
    EXPECT_FLOAT_EQ(body->get_position().y, 8.0f);
    body->set_mass(3.5f);
    EXPECT_FLOAT_EQ(body->get_mass(), 3.5f);
    body->set_gravityScale(0.5f);
    EXPECT_FLOAT_EQ(NativeBody(body).GetGravityScale(), 0.5f);
    body->set_constraints(QuarnEngine::RigidbodyConstraints2D::FreezeRotation);
    // Checked on the native side and again through the script getter, so the script enum and the
    // native constant must agree in both directions.
    EXPECT_EQ(NativeBody(body).GetConstraints(), kFreezeRotation);
    EXPECT_EQ(body->get_constraints(), QuarnEngine::RigidbodyConstraints2D::FreezeRotation);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    body->set_constraints(QuarnEngine::RigidbodyConstraints2D::None);
    body->set_fixedAngle(true);
    EXPECT_TRUE(body->get_fixedAngle()) << "obsolete, and still working";
    EXPECT_TRUE(NativeBody(body).GetFixedAngle());
    body->set_fixedAngle(false);
#pragma GCC diagnostic pop
    body->Sleep();
    EXPECT_TRUE(body->IsSleeping());
    body->WakeUp();
    EXPECT_FALSE(body->IsSleeping());
    body->set_isKinematic(true);
    body->MovePosition(Vector2(9.0f, 8.0f));
    body->MoveRotation(45.0f);
    // MovePosition and MoveRotation are requests carried out by the step, so the results are read
    // only after it, within a small tolerance. The body goes from (7, 8) to (9, 8) and turns to 45
    // degrees.
    Step();
    EXPECT_NEAR(body->get_position().x, 9.0f, 1e-4f);
    EXPECT_NEAR(body->get_rotation(), 45.0f, 1e-3f);
}

TEST_F(Physics2DApi, MembersOfADestroyedComponentRaiseTheNullReferenceError)
{
    GameObjectRef owner = MakeAt("Body", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> body = Body(owner);
    Ref<QuarnEngine::CircleCollider2D> circle = owner->AddComponent<QuarnEngine::CircleCollider2D>();
    // Only the components are destroyed; their owner lives on, and the local references still hold
    // the script objects through which the calls below are made.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(body.Get()));
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(circle.Get()));
    // Covers a vector getter, a method without a result, a number getter and a getter that returns
    // a reference. Even the last raises, although null could have been a possible answer.
    const std::vector<std::function<void()>> calls = {
        [&] { body->get_position(); },
        [&] { body->AddForce(Vector2(1.0f, 0.0f)); },
        [&] { circle->get_radius(); },
        [&] { circle->get_attachedRigidbody(); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        // The try sits inside the loop, so one call that fails to raise is recorded with its index
        // and the remaining calls are still checked.
        try
        {
            calls[i]();
            ADD_FAILURE() << "call " << i << " raised nothing";
        }
        catch (const System::NullReferenceException& error)
        {
            EXPECT_EQ(std::string(error.what()), "") << i;
        }
    }
}

TEST_F(Physics2DApi, CreatePrimitiveFillsInUnitScaleAndNoOffsetAndRefusesTwoSides)
{
    Ref<QuarnEngine::PolygonCollider2D> shortForm = MakeAt("Short", 0.0f, 0.0f)->AddComponent<QuarnEngine::PolygonCollider2D>();
    Ref<QuarnEngine::PolygonCollider2D> scaled = MakeAt("Scaled", 10.0f, 0.0f)->AddComponent<QuarnEngine::PolygonCollider2D>();
    Ref<QuarnEngine::PolygonCollider2D> full = MakeAt("Full", 20.0f, 0.0f)->AddComponent<QuarnEngine::PolygonCollider2D>();
    shortForm->CreatePrimitive(6);
    scaled->CreatePrimitive(6, Vector2(1.0f, 1.0f));
    full->CreatePrimitive(6, Vector2(1.0f, 1.0f), Vector2(0.0f, 0.0f));
    // The form with every argument spelled out serves as the yardstick, so no hexagon coordinates
    // are written down here. The exact comparison holds although the objects stand at x = 0, 10
    // and 20, which shows that the points are relative to the object.
    Ref<QuarnEngine::Vector2Array> expected = full->get_points();
    ASSERT_EQ(expected->Length(), 6);
    for (const Ref<QuarnEngine::PolygonCollider2D>& each : {shortForm, scaled})
    {
        Ref<QuarnEngine::Vector2Array> points = each->get_points();
        ASSERT_EQ(points->Length(), 6);
        for (int32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ((*points)[i].x, (*expected)[i].x) << i;
            EXPECT_EQ((*points)[i].y, (*expected)[i].y) << i;
        }
    }
    ClearLog();
    // A refused side count logs one error and raises nothing, and the earlier six points survive.
    // Three sides then succeed, and the unchanged message count shows that this call logged
    // nothing.
    shortForm->CreatePrimitive(2);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_EQ(log.messages[0], "Cannot create a 2D polygon primitive collider with less than two sides.");
    EXPECT_EQ(shortForm->GetTotalPointCount(), 6) << "the collider stays as it was";
    shortForm->CreatePrimitive(3);
    EXPECT_EQ(shortForm->GetTotalPointCount(), 3);
    EXPECT_EQ(log.messages.size(), 1u);
}

TEST_F(Physics2DApi, PolygonPathsCrossAsVectorArrays)
{
    Ref<QuarnEngine::PolygonCollider2D> polygon = MakeAt("Polygon", 0.0f, 0.0f)->AddComponent<QuarnEngine::PolygonCollider2D>();
    Ref<QuarnEngine::Vector2Array> triangle = QuarnEngine::Vector2Array::New(3);
    (*triangle)[0] = Vector2(0.0f, 0.0f);
    (*triangle)[1] = Vector2(1.0f, 0.0f);
    (*triangle)[2] = Vector2(0.0f, 1.0f);
    // The count is raised to 2 before the path is set, so that index 1 exists.
    polygon->set_pathCount(2);
    polygon->SetPath(1, triangle);
    EXPECT_EQ(polygon->get_pathCount(), 2);
    Ref<QuarnEngine::Vector2Array> back = polygon->GetPath(1);
    ASSERT_EQ(back->Length(), 3);
    // GetPath hands back a new array, so editing it does not alter the one passed to SetPath.
    EXPECT_NE(back.Get(), triangle.Get());
    EXPECT_EQ((*back)[2].y, 1.0f);
    try
    {
        // With two paths the valid indices are 0 and 1; both an index past the end and a negative
        // one raise an ArgumentException.
        polygon->GetPath(5);
        ADD_FAILURE() << "a missing path raised nothing";
    }
    catch (const System::ArgumentException& error)
    {
        EXPECT_EQ(std::string(error.what()), "Path 5 does not exist.");
    }
    EXPECT_THROW(polygon->SetPath(-1, triangle), System::ArgumentException);

    Ref<QuarnEngine::EdgeCollider2D> edge = MakeAt("Edge", 5.0f, 0.0f)->AddComponent<QuarnEngine::EdgeCollider2D>();
    edge->set_points(triangle);
    // The edge object stands at x = 5, so the chain's first segment runs from (5, 0) to (6, 0).
    // The vertical line at x = 5.5 crosses it at y = 0, which proves that the new points reached
    // the physics shape without a step.
    EXPECT_TRUE(QuarnEngine::Physics2D::Linecast(Vector2(5.5f, -1.0f), Vector2(5.5f, 1.0f), -1)) << "the new edge is hit";
}

TEST_F(Physics2DApi, ShapeJointAndEffectorMembersReachTheirNativeComponents)
{
    GameObjectRef owner = MakeAt("Owner", 0.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> body = Body(owner);
    Ref<QuarnEngine::BoxCollider2D> box = Box(owner);
    box->set_size(Vector2(2.0f, 3.0f));
    EXPECT_EQ(box->get_size().y, 3.0f);
    // The box finds the body on its own game object without any explicit link.
    EXPECT_EQ(box->get_attachedRigidbody().Get(), body.Get());
    EXPECT_EQ(box->get_shapeCount(), 1);
    box->set_isTrigger(true);
    EXPECT_TRUE(box->get_isTrigger());
    EXPECT_EQ(box->get_offset().x, 0.0f);
    Ref<QuarnEngine::CircleCollider2D> circle = owner->AddComponent<QuarnEngine::CircleCollider2D>();
    circle->set_radius(0.75f);
    EXPECT_EQ(circle->get_radius(), 0.75f);

    GameObjectRef other = MakeAt("Other", 3.0f, 0.0f);
    Ref<QuarnEngine::Rigidbody2D> otherBody = Body(other);
    Ref<QuarnEngine::SpringJoint2D> spring = owner->AddComponent<QuarnEngine::SpringJoint2D>();
    ASSERT_TRUE(spring);
    spring->set_connectedBody(otherBody);
    // Null is an accepted value here and clears the connection made on the line before.
    spring->set_connectedBody(nullptr);
    spring->set_enableCollision(true);
    // The two components have opposite signs, so reading back y as -0.5 would expose a swap of x
    // and y.
    spring->set_connectedAnchor(Vector2(0.5f, -0.5f));
    EXPECT_EQ(spring->get_connectedAnchor().y, -0.5f);
    spring->set_distance(2.0f);
    spring->set_dampingRatio(0.3f);
    spring->set_frequency(4.0f);

    Ref<QuarnEngine::PointEffector2D> effector = other->AddComponent<QuarnEngine::PointEffector2D>();
    ASSERT_TRUE(effector);
    effector->set_forceMagnitude(-12.0f);
    effector->set_forceSource(QuarnEngine::EffectorSelection2D::Collider);
    effector->set_forceTarget(QuarnEngine::EffectorSelection2D::Rigidbody);
    effector->set_forceMode(QuarnEngine::EffectorForceMode2D::InverseSquared);
    EXPECT_EQ(effector->get_forceMagnitude(), -12.0f);
    EXPECT_EQ(effector->get_forceSource(), QuarnEngine::EffectorSelection2D::Collider);
    EXPECT_EQ(effector->get_forceTarget(), QuarnEngine::EffectorSelection2D::Rigidbody);
    EXPECT_EQ(effector->get_forceMode(), QuarnEngine::EffectorForceMode2D::InverseSquared);
    auto* native = static_cast<PointEffector2D*>(GetWrapperCachedPtr(effector.Get()));
    // The native getters return plain integers, so these two lines pin the numeric values behind
    // the script enums: Collider is 1 and InverseSquared is 2. Reordering either enum would break
    // the agreement even if the script getters still matched.
    EXPECT_EQ(native->GetForceSource(), 1);
    EXPECT_EQ(native->GetForceMode(), 2);
}
} // namespace
