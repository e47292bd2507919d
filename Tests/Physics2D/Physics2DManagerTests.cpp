/*
 * Checks the 2D physics manager as the engine drives it: module start and cleanup, the player-loop
 * hooks, scene unload, pose write-back, interpolation and contact filtering. A transform gives a
 * new body its pose, a step moves the body, and the manager then writes the result back, so many
 * checks compare transform and body. Some tests reach past the components and change the b2Body,
 * the world or the transform directly, to show which side wins at the next step. The manager
 * interface, the hooks and the destruction flag are global state, which a test must not leave
 * changed for the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

namespace
{
// Time in seconds as ManagerTestClock reports it. It moves only when a test adds to it, so frame
// lengths do not depend on the machine.
double g_ManagerTestNow = 0.0;
double ManagerTestClock() { return g_ManagerTestNow; }

// The dot product of two unit quaternions is the cosine of half the angle between them. Staying
// within 1e-5 of 1 allows about half a degree.
void ExpectSameRotation(const Quaternionf& actual, const Quaternionf& expected, const char* what)
{
    // q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(Dot(actual, expected)), 1.0f, 1e-5f) << what;
}
}

TEST(Physics2DModule, RegistersItsCallbacksAndPublishesTheManagerUntilCleanup)
{
    // The callbacks go into a table of the test's own, so invoking them does not run other
    // modules.
    ModuleCallbackTable table;
    RegisterPhysics2DModule(table);
    EXPECT_EQ(table.initialize.GetSlot(0), &Physics2DModule::Initialize);
    // The module has nothing to do at startup, and its slot holds the shared empty callback.
    EXPECT_EQ(table.startup.GetSlot(0), &EmptyModuleCallback);
    EXPECT_EQ(table.cleanup.GetSlot(0), &Physics2DModule::Cleanup);

    // The installed manager is set aside and given back at the end. Were it left in place, the
    // check after initialize could pass on the old pointer.
    IPhysics2D* installed = GetIPhysics2D();
    SetIPhysics2D(nullptr);
    table.initialize.Invoke();
    IPhysics2D* made = GetIPhysics2D();
    EXPECT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<Physics2DManager*>(made), nullptr);
    table.cleanup.Invoke();
    EXPECT_EQ(GetIPhysics2D(), nullptr);
    table.cleanup.Invoke(); // nothing left to clean
    SetIPhysics2D(installed);
}

TEST_F(Physics2DTest, WorldInstallsThePlayerLoopHooksAndTheSceneUnloadReset)
{
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_EQ(hooks.physics2DSimulate, &Physics2DFixedUpdateHook);
    EXPECT_EQ(hooks.physics2DInterpolate, &Physics2DInterpolateHook);
    EXPECT_TRUE(GetEngineHookTable()->worldDestroyed.Contains(&ResetPhysics2DWorldIfEmpty));
    EXPECT_NE(GetPhysics2DWorld()->GetGroundBody(), nullptr);
    EXPECT_EQ(GetPhysics2DWorld()->GetGroundBody()->GetType(), b2_staticBody);

    // The fixed-step hook steps the world and writes the pose back.
    Rigidbody2D& body = MakeBody("Falling", Vector3f(0.0f, 10.0f, 0.0f));
    // The hook is called directly, with no player loop around it, and one call is enough to see
    // the body fall.
    hooks.physics2DSimulate();
    EXPECT_LT(TransformOf(body).GetPosition().y, 10.0f);
    // Exact equality is meant: the body has no parent, so its height reaches the transform without
    // further arithmetic.
    EXPECT_EQ(TransformOf(body).GetPosition().y, body.GetBody()->GetPosition().y);
}

TEST_F(Physics2DTest, SceneUnloadRenewsOnlyAnEmptyWorldWithTheSettingsGravity)
{
    m_Settings->SetGravity(Vector2f(1.0f, -3.0f));
    // This gravity goes to the world behind the settings' back and serves as a marker. While it
    // reads (5, 5) the old world is still there; a renewed world takes (1, -3) from the settings.
    World().SetGravity(b2Vec2(5.0f, 5.0f));
    Rigidbody2D& body = MakeBody("Body", Vector3f(0.0f, 0.0f, 0.0f));
    GetEngineHookTable()->worldDestroyed.Invoke();
    EXPECT_EQ(World().GetGravity(), b2Vec2(5.0f, 5.0f)) << "a world with a body stays";

    DestroyObjectChecked(&body.GetGameObject(), false);
    // Any body but the ground body keeps the world.
    b2BodyDef definition;
    definition.type = b2_dynamicBody;
    // This body belongs to no component, so a check that counted rigid body components would miss
    // it and throw the world away.
    b2Body* loose = World().CreateBody(&definition);
    GetEngineHookTable()->worldDestroyed.Invoke();
    EXPECT_EQ(World().GetGravity(), b2Vec2(5.0f, 5.0f));
    // Removed by hand, since the last reset below needs a world with nothing but its ground body.
    World().DestroyBody(loose);

    GetEngineHookTable()->worldDestroyed.Invoke();
    EXPECT_EQ(World().GetGravity(), b2Vec2(1.0f, -3.0f));
    // The one body is the ground body of the new world.
    EXPECT_EQ(World().GetBodyCount(), 1);
}

TEST_F(Physics2DTest, BodiesGoIntoTheListOfTheirDepthClampedTo63)
{
    Transform* parent = nullptr;
    GameObject* deepest = nullptr;
    // Builds a chain of 71 objects at depths 0 to 70, each the child of the one before.
    for (int depth = 0; depth <= 70; ++depth)
    {
        GameObject* gameObject = CreateGameObject("Link", "Transform", nullptr);
        if (parent != nullptr)
            QueryTransform(*gameObject)->SetParent(parent);
        parent = QueryTransform(*gameObject);
        deepest = gameObject;
    }
    ASSERT_EQ(parent->GetDepth(), 70);
    // Attached to the finished chain, so the body is filed at depth 70 at once and lands in the
    // last list, 63.
    auto* body = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
    deepest->AttachComponent(body);
    EXPECT_EQ(Manager().GetDepthListOf(*body), 63);

    Rigidbody2D& root = MakeBody("Root", Vector3f(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(Manager().GetDepthListOf(root), 0);
    Rigidbody2D& child = MakeBody("Child", Vector3f(0.0f, 0.0f, 0.0f), &TransformOf(root));
    EXPECT_EQ(Manager().GetDepthListOf(child), 1);
    // Moved to the root, the body changes lists.
    TransformOf(child).SetParent(nullptr);
    EXPECT_EQ(Manager().GetDepthListOf(child), 0);
    DestroyObjectChecked(&child.GetGameObject(), false);
    // What remains is the body at depth 70, the root body and the ground body. The child's Box2D
    // body went with its object.
    EXPECT_EQ(World().GetBodyCount(), 3);
}

TEST_F(Physics2DTest, WriteBackReplacesOnlyTheTwistAboutZAndKeepsTheTransformsZ)
{
    Rigidbody2D& body = MakeBody("Tilted", Vector3f(1.0f, 2.0f, 5.0f));
    const Quaternionf tilt = AxisAngleToQuaternion(Vector3f(1.0f, 0.0f, 0.0f), 0.5f);
    // The tilt is about x alone, so the rotation starts with no twist about z, and what is found
    // there later came from the body.
    TransformOf(body).SetRotation(tilt);
    body.SetGravityScale(0.0f);
    body.SetAngularVelocity(90.0f);
    Step();
    const float angle = body.GetBody()->GetAngle();
    ASSERT_GT(angle, 0.0f);
    // Box2D knows no depth, so z must be kept from the transform.
    EXPECT_EQ(TransformOf(body).GetPosition().z, 5.0f);
    // The twist stands on the left and so turns the tilted object about the world's z axis.
    // Writing the body's angle alone would lay the object flat.
    ExpectSameRotation(TransformOf(body).GetRotation(),
                       AxisAngleToQuaternion(Vector3f(0.0f, 0.0f, 1.0f), angle) * tilt, "tilt kept, twist from the body");
    // The component reports degrees where Box2D holds radians: 0.0314 radians reads as about 1.8.
    EXPECT_NEAR(body.GetRotation(), angle * 57.29578f, 1e-4f);
}

TEST_F(Physics2DTest, AnAwakeBodyAtRestIsWrittenAgainWhenItsTransformWasMovedBehindItsBack)
{
    // Held still and kept awake: its pose does not change from step to step.
    Rigidbody2D& still = MakeBody("Still", Vector3f(1.0f, 2.0f, 0.0f));
    still.SetGravityScale(0.0f);
    still.SetSleepingMode(0);
    GameObject& parent = MakeObject("Parent", Vector3f(0.0f, 0.0f, 0.0f));
    Rigidbody2D& child = MakeBody("Child", Vector3f(3.0f, 0.0f, 0.0f), QueryTransform(parent));
    child.SetGravityScale(0.0f);
    child.SetSleepingMode(0);
    Step(2);
    // A sleeping body is not written back, so the test below means nothing unless the body is
    // awake.
    ASSERT_TRUE(still.GetBody()->IsAwake());
    EXPECT_EQ(TransformOf(still).GetPosition(), Vector3f(1.0f, 2.0f, 0.0f));

    // Moved without the rigid bodies hearing of it: the next step puts each back where its body is.
    TransformOf(still).SetPositionWithoutNotification(Vector3f(7.0f, 7.0f, 0.0f));
    // Moving the parent up by 5 drags the child's transform to (3, 5) while its body stays at (3,
    // 0).
    QueryTransform(parent)->SetPositionWithoutNotification(Vector3f(0.0f, 5.0f, 0.0f));
    Step();
    EXPECT_EQ(TransformOf(still).GetPosition(), Vector3f(1.0f, 2.0f, 0.0f));
    // The child's world position is worked out through its parent, local (3, -5) plus (0, 5),
    // which is why a small tolerance is allowed.
    const Vector3f childPosition = TransformOf(child).GetPosition();
    EXPECT_NEAR(childPosition.x, 3.0f, 1e-5f);
    EXPECT_NEAR(childPosition.y, 0.0f, 1e-5f) << "a child's world pose follows its body, whatever its parent did";
}

TEST_F(Physics2DTest, AnAwakeBodyAtRestIsWrittenBackEveryStepAndCarriesItsKinematicChild)
{
    // The parent rests, awake; its kinematic child has a velocity of its own. Every step writes the
    // parent's pose again, and the child, re-posed by its parent's move, stays where its transform is.
    Rigidbody2D& parent = MakeBody("Resting", Vector3f(0.0f, 0.0f, 0.0f));
    parent.SetGravityScale(0.0f);
    parent.SetSleepingMode(0);
    Rigidbody2D& child = MakeBody("Carried", Vector3f(2.0f, 0.0f, 0.0f), &TransformOf(parent));
    child.SetIsKinematic(true);
    // Left to itself the child would travel 5 * 0.06 = 0.3 in three steps and end at 2.3. The
    // parent's write puts it back at 2.
    child.SetVelocity(Vector2f(5.0f, 0.0f));
    Step(3);
    ASSERT_TRUE(parent.GetBody()->IsAwake());
    EXPECT_NEAR(TransformOf(child).GetPosition().x, 2.0f, 1e-5f) << "the child follows its parent's transform, as it does while the parent moves";
}

TEST_F(Physics2DTest, SleepingBodiesAreNotWrittenButJoinTheInterpolationList)
{
    Rigidbody2D& sleeping = MakeBody("Sleeping", Vector3f(0.0f, 4.0f, 0.0f));
    sleeping.SetInterpolate(kInterpolationInterpolate);
    sleeping.SetSleeping(true);
    Rigidbody2D& plain = MakeBody("Plain", Vector3f(2.0f, 4.0f, 0.0f));
    Step();
    EXPECT_EQ(TransformOf(sleeping).GetPosition().y, 4.0f);
    // The plain body falls in the same step, which shows that gravity was at work and sleep held
    // the other one up.
    EXPECT_LT(TransformOf(plain).GetPosition().y, 4.0f);
    // The sleeping body is the one that asked for interpolation, so the list holds it alone.
    EXPECT_EQ(Manager().GetInterpolationListSize(), 1u);
}

TEST_F(Physics2DTest, FrameWithoutFixedStepsHoldsInterpolationAndMovesExtrapolation)
{
    m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    Rigidbody2D& interpolated = MakeBody("Interpolated", Vector3f(0.0f, 0.0f, 0.0f));
    interpolated.SetInterpolate(kInterpolationInterpolate);
    Rigidbody2D& extrapolated = MakeBody("Extrapolated", Vector3f(0.0f, 1.0f, 0.0f));
    extrapolated.SetInterpolate(kInterpolationExtrapolate);
    for (Rigidbody2D* body : {&interpolated, &extrapolated})
    {
        body->SetAngularDrag(0.0f);
        body->SetVelocity(Vector2f(1.0f, 0.0f));
    }
    Step(2); // the first step rebuilds the list, the second gives each body a previous pose
    // Two steps of 0.02 s at speed 1 bring the body to 0.04.
    const float current = interpolated.GetBody()->GetPosition().x;
    ASSERT_NEAR(current, 0.04f, 1e-5f);

    // Frames pass without a fixed step: frame time runs ahead of the fixed-step time.
    m_Time->SetClock(&ManagerTestClock);
    g_ManagerTestNow = 0.0;
    m_Time->ResetTime(true);
    // Update advances the frame time, and no physics step runs in this loop, so the gap grows
    // beyond one fixed step.
    for (int frame = 0; frame < 6; ++frame)
    {
        g_ManagerTestNow += 0.03;
        m_Time->Update();
    }
    const float elapsed = static_cast<float>(m_Time->GetFrameTime()) - static_cast<float>(m_Time->GetFixedStepTime());
    ASSERT_GT(elapsed, m_Time->GetFixedDeltaTime()) << "t is past 1";

    GetPlayerLoopHooks().physics2DInterpolate();
    // Past the end of the step, the blend of previous and current pose stops at the current one,
    // and exact equality shows that nothing is added.
    EXPECT_EQ(TransformOf(interpolated).GetPosition().x, current) << "interpolation holds at the current pose";
    // Extrapolation has no such stop: it adds velocity times elapsed time, here 1 * elapsed.
    EXPECT_NEAR(TransformOf(extrapolated).GetPosition().x, current + elapsed * 1.0f, 1e-5f) << "extrapolation moves on";
    EXPECT_EQ(TransformOf(extrapolated).GetPosition().y, 1.0f);
    // The smoothed pose belongs to the transform. If it reached the body, the next step would
    // start from the wrong place.
    EXPECT_EQ(interpolated.GetBody()->GetPosition().x, current) << "interpolated poses do not move the body";
    EXPECT_EQ(extrapolated.GetBody()->GetPosition().x, current);
}

TEST_F(Physics2DTest, FilterNeedsADynamicBodyOrATrigger)
{
    struct Case
    {
        b2BodyType typeA;
        b2BodyType typeB;
        bool sensorB;
        bool collide;
    };
    const Case cases[] = {
        {b2_staticBody, b2_staticBody, false, false},   {b2_staticBody, b2_kinematicBody, false, false},
        {b2_kinematicBody, b2_kinematicBody, false, false}, {b2_staticBody, b2_dynamicBody, false, true},
        {b2_dynamicBody, b2_dynamicBody, false, true},  {b2_staticBody, b2_kinematicBody, true, true},
    };
    // The filter is asked directly and no step runs. The fixtures are made without collider
    // components, so the answer rests on body types and the sensor flag.
    ContactFilter2D filter;
    for (const Case& c : cases)
    {
        b2BodyDef definitionA, definitionB;
        definitionA.type = c.typeA;
        definitionB.type = c.typeB;
        b2Body* bodyA = World().CreateBody(&definitionA);
        b2Body* bodyB = World().CreateBody(&definitionB);
        b2PolygonShape box;
        box.SetAsBox(0.5f, 0.5f);
        b2Fixture* fixtureA = bodyA->CreateFixture(&box, 1.0f);
        b2Fixture* fixtureB = bodyB->CreateFixture(&box, 1.0f);
        fixtureB->SetSensor(c.sensorB);
        EXPECT_EQ(filter.ShouldCollide(fixtureA, fixtureB), c.collide) << c.typeA << " " << c.typeB << " " << c.sensorB;
        // Asked again with the fixtures swapped, because the answer must not depend on order. This
        // also covers a sensor as the first argument.
        EXPECT_EQ(filter.ShouldCollide(fixtureB, fixtureA), c.collide);
        World().DestroyBody(bodyA);
        World().DestroyBody(bodyB);
    }
}

TEST_F(Physics2DTest, NonFinitePoseIsResetAtTheOrigin)
{
    Rigidbody2D& body = MakeBody("Lost", Vector3f(3.0f, 3.0f, 2.0f));
    // Set on the b2Body itself, past the component. The step adds velocity times time to the
    // position, which spreads the NaN to the pose.
    body.GetBody()->SetLinearVelocity(b2Vec2(std::nanf(""), 0.0f));
    Step();
    EXPECT_EQ(body.GetBody()->GetPosition(), b2Vec2(0.0f, 0.0f));
    EXPECT_EQ(body.GetVelocity(), Vector2f(0.0f, 0.0f));
    // The reset covers what the body owns, x and y, while the transform's z of 2 stays.
    EXPECT_EQ(TransformOf(body).GetPosition(), Vector3f(0.0f, 0.0f, 2.0f));
}

// A body made on an object whose stored pose is not finite (a damaged scene) starts at the origin, and
// far-away positions at the limit, instead of taking the pose to the physics library, which refuses it.
TEST_F(Physics2DTest, ABodyMadeAtANonFinitePoseStartsAtTheOrigin)
{
    const float nan = std::nanf("");
    const float infinity = std::numeric_limits<float>::infinity();
    Rigidbody2D& lost = MakeBody("Lost", Vector3f(nan, infinity, 2.0f));
    // An infinite coordinate also starts at 0: the limit is for positions that are far away but
    // finite.
    EXPECT_EQ(lost.GetBody()->GetPosition(), b2Vec2(0.0f, 0.0f));
    Rigidbody2D& far = MakeBody("Far", Vector3f(3.0e30f, -4.0f, 0.0f));
    // Coordinates are limited one by one: 3e30 becomes 1000000 while -4 stays.
    EXPECT_EQ(far.GetBody()->GetPosition(), b2Vec2(1000000.0f, -4.0f));
    GameObject& turned = MakeObject("Turned", Vector3f(1.0f, 1.0f, 0.0f));
    // The unnormalized setter stores the NaNs as given. It runs before the body is attached, so
    // that making the body has to deal with them.
    QueryTransform(turned)->SetRotationUnnormalized(Quaternionf(nan, nan, nan, nan));
    auto* spun = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
    turned.AttachComponent(spun);
    ASSERT_NE(spun->GetBody(), nullptr);
    EXPECT_EQ(spun->GetBody()->GetAngle(), 0.0f);
    Step();
    EXPECT_TRUE(lost.GetBody()->GetPosition().IsValid()) << "it falls from there like any body";
    EXPECT_TRUE(std::isfinite(TransformOf(lost).GetPosition().x));
}

TEST_F(Physics2DTest, ContactDeliveryRestoresTheImmediateDestructionFlag)
{
    SetImmediateDestroyBlocked(false);
    Step();
    EXPECT_FALSE(IsImmediateDestroyBlocked());
    // Starting from true as well shows that the step restores the caller's value and does not
    // simply clear the flag.
    SetImmediateDestroyBlocked(true);
    Step();
    EXPECT_TRUE(IsImmediateDestroyBlocked());
    // The flag is global, and left on it would carry over into later tests.
    SetImmediateDestroyBlocked(false);
}
