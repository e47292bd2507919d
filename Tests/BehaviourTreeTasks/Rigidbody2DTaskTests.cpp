/*
 * Runs the 2D body and 2D query tasks against bodies and colliders in the physics world and checks
 * status, stored results and logged warnings. Tasks are filled in, run through RunTree, and their
 * effect is then read from the body or from the shared variables handed to them. The fixture
 * registers two global managers before a test touches the physics world and removes them after the
 * base teardown, so that order must hold for each test here.
 */
#include <cmath>
#include <functional>
#include <string>

#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Physics2D/Physics2DQueryTasks.h"
#include "Scripts/BehaviourTree/Tasks/Rigidbody2D/Rigidbody2DTasks.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Vector2.h"
#include "TaskSceneSupport.h"

using namespace Quarn::BehaviourTree;
namespace Rb = Quarn::BehaviourTree::Tasks::Rigidbody2DTasks;
using QuarnEngine::Vector2;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
constexpr const char* kNoBody2D = "The target GameObject has no Rigidbody2D.";

template<class T>
Ref<T> BodyTaskOn(const Ref<QuarnEngine::GameObject>& target)
{
    // The reset has to come before the target is assigned: a reset can set targetGameObject back
    // to null, as the one of AddForceAtPosition does, and an earlier target would be lost.
    Ref<T> task = MakeRef<T>();
    task->RestoreDefaults();
    task->targetGameObject = SharedGameObject::FromGameObject(target);
    return task;
}

// A setter and the getter of the same body property, the value passed through a variable of type V.
template<class V>
struct BodyPropertyCase
{
    const char* name;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&)> set;
    std::function<Ref<TreeTask>(const Ref<QuarnEngine::GameObject>&, const Ref<V>&)> get;
};

// Setter and Getter are named by the caller, while V and Value are deduced from the member pointer
// and the literal. For &Rb::SetMass::mass with 3.5f, V is SharedFloat and Value is float.
template<class Setter, class Getter, class V, class Value>
BodyPropertyCase<V> BodyPair(const char* name, Ref<V> Setter::*field, Value value)
{
    // The member pointer and the value are captured by copy, because the lambdas are stored in the
    // returned case and run after this call has ended.
    return {name,
            [field, value](const Ref<QuarnEngine::GameObject>& target) {
                Ref<Setter> task = BodyTaskOn<Setter>(target);
                Ref<V> input = MakeRef<V>();
                input->WriteValue(value);
                (task.Get()->*field) = input;
                return Ref<TreeTask>(task);
            },
            [](const Ref<QuarnEngine::GameObject>& target, const Ref<V>& out) {
                Ref<Getter> task = BodyTaskOn<Getter>(target);
                task->storeResult = out;
                return Ref<TreeTask>(task);
            }};
}
} // namespace

// Bodies live in the 2D world, which needs the time manager and the 2D physics settings.
class Rigidbody2DTaskTest : public TaskSceneTest
{
protected:
    // The base fixture is set up first, then both managers are put in their global slots, and only
    // then is the physics world asked for. If the last assertion fails, the test body is skipped
    // but TearDown still runs.
    void SetUp() override
    {
        TaskSceneTest::SetUp();
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kTimeManagerSlot, m_Time);
        m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
        ASSERT_NE(GetPhysics2DWorld(), nullptr);
    }
    void TearDown() override
    {
        // The base teardown comes first, while both managers are still registered; the world is
        // reset after it, since that reset depends on the world being empty.
        TaskSceneTest::TearDown();
        ResetPhysics2DWorldIfEmpty();
        // The slot is cleared before the object is destroyed, so no global pointer is left to a
        // destroyed manager; the time manager, registered first, goes last.
        SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
    }
    Ref<QuarnEngine::Rigidbody2D> NewBody(const char* name)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        Ref<QuarnEngine::Rigidbody2D> body = object->AddComponent<QuarnEngine::Rigidbody2D>();
        // EXPECT rather than ASSERT, since a fatal assertion returns without a value and so cannot
        // be used in a function that returns a body.
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(body));
        return body;
    }
    // A one-unit box collider at the position, without a body.
    Ref<QuarnEngine::GameObject> NewBox(const char* name, float x, float y)
    {
        Ref<QuarnEngine::GameObject> object = MakeObject(name);
        object->get_transform()->set_position(QuarnEngine::Vector3(x, y, 0));
        EXPECT_TRUE(QuarnEngine::Object::OperatorBool(object->AddComponent<QuarnEngine::BoxCollider2D>()));
        return object;
    }

private:
    TimeManager* m_Time = nullptr;
    Physics2DSettings* m_Settings = nullptr;
};

TEST_F(Rigidbody2DTaskTest, SettersReachTheBodyAndGettersReadItBack)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    Ref<QuarnEngine::GameObject> target = body->get_gameObject();
    // All the values differ from one another, so a setter wired to another property would show up
    // when the body is read after the loop.
    const BodyPropertyCase<SharedFloat> floats[] = {
        BodyPair<Rb::SetMass, Rb::GetMass>("mass", &Rb::SetMass::mass, 3.5f),
        BodyPair<Rb::SetDrag, Rb::GetDrag>("drag", &Rb::SetDrag::drag, 0.75f),
        BodyPair<Rb::SetAngularDrag, Rb::GetAngularDrag>("angular drag", &Rb::SetAngularDrag::angularDrag, 1.25f),
        BodyPair<Rb::SetGravityScale, Rb::GetGravityScale>("gravity scale", &Rb::SetGravityScale::gravityScale, -2.0f),
        BodyPair<Rb::SetAngularVelocity, Rb::GetAngularVelocity>("angular velocity", &Rb::SetAngularVelocity::angularVelocity, 45.0f),
    };
    for (const auto& c : floats)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunTree(c.set(target)), TaskStatus::Success);
        // -99 is a marker no setter here writes: the check after the run shows that the getter
        // replaced it, while the exact values are read from the body below.
        Ref<SharedFloat> out = SharedFloat::FromFloat(-99.0f);
        EXPECT_EQ(RunTree(c.get(target, out)), TaskStatus::Success);
        EXPECT_NE(out->ReadValue(), -99.0f);
    }
    EXPECT_FLOAT_EQ(body->get_mass(), 3.5f);
    EXPECT_FLOAT_EQ(body->get_drag(), 0.75f);
    EXPECT_FLOAT_EQ(body->get_angularDrag(), 1.25f);
    EXPECT_FLOAT_EQ(body->get_gravityScale(), -2.0f);
    EXPECT_NEAR(body->get_angularVelocity(), 45.0f, 1e-3f);

    const auto velocity = BodyPair<Rb::SetVelocity, Rb::GetVelocity>("velocity", &Rb::SetVelocity::velocity, Vector2(3, -4));
    EXPECT_EQ(RunTree(velocity.set(target)), TaskStatus::Success);
    Ref<SharedVector2> v = MakeRef<SharedVector2>();
    EXPECT_EQ(RunTree(velocity.get(target, v)), TaskStatus::Success);
    EXPECT_TRUE(v->ReadValue() == Vector2(3, -4));

    const auto kinematic = BodyPair<Rb::SetIsKinematic, Rb::GetIsKinematic>("kinematic", &Rb::SetIsKinematic::isKinematic, true);
    Ref<SharedBool> isKinematic = SharedBool::FromBool(false);
    // Shows that the body does not start out kinematic, so the success at the end is due to the
    // setter.
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsKinematic>(target)), TaskStatus::Failure);
    EXPECT_EQ(RunTree(kinematic.set(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(kinematic.get(target, isKinematic)), TaskStatus::Success);
    EXPECT_TRUE(isKinematic->ReadValue());
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsKinematic>(target)), TaskStatus::Success);
}

TEST_F(Rigidbody2DTaskTest, SleepAndWakeUpDriveTheSleepingTest)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    Ref<QuarnEngine::GameObject> target = body->get_gameObject();
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::WakeUp>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Failure);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::Sleep>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::WakeUp>(target)), TaskStatus::Success);
    EXPECT_EQ(RunTree(BodyTaskOn<Rb::IsSleeping>(target)), TaskStatus::Failure);
}

TEST_F(Rigidbody2DTaskTest, ATargetWithoutABodyFailsWithTheWarningOfItsCategory)
{
    Ref<QuarnEngine::GameObject> bare = MakeObject("Bare");
    struct Case
    {
        const char* name;
        std::function<Ref<TreeTask>()> make;
        const char* warning;
    };
    // The Move tasks expect a different text from the others although the same component is
    // absent: the warning goes with the task's category.
    const Case cases[] = {
        {"AddForce", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::AddForce>(bare)); }, kNoBody2D},
        {"GetMass", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::GetMass>(bare)); }, kNoBody2D},
        {"IsSleeping", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::IsSleeping>(bare)); }, kNoBody2D},
        {"WakeUp", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::WakeUp>(bare)); }, kNoBody2D},
        {"MovePosition2D", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::MovePosition2D>(bare)); }, Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning},
        {"MoveRotation2D", [&] { return Ref<TreeTask>(BodyTaskOn<Rb::MoveRotation2D>(bare)); }, Quarn::BehaviourTree::Tasks::kRigidbodyMissingWarning},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        log.messages.clear();
        EXPECT_EQ(RunTree(c.make()), TaskStatus::Failure);
        EXPECT_EQ(log.Count(c.warning), 1u);
        EXPECT_EQ(log.messages.size(), 1u) << "only the warning of the task's own category";
    }
}

TEST_F(Rigidbody2DTaskTest, GetPositionWithAnEmptyTargetUsesOnlyTheBodyCachedBefore)
{
    Ref<QuarnEngine::Rigidbody2D> body = NewBody("Body");
    body->set_position(Vector2(2, 5));
    Ref<Rb::GetPosition> task = BodyTaskOn<Rb::GetPosition>(body->get_gameObject());
    // With this flag true the task relies on a body found in an earlier run. Nothing has been
    // cached on the first run, so it fails although the target does have a body.
    task->allowEmptyTarget = SharedBool::FromBool(true);
    EXPECT_EQ(RunTree(task), TaskStatus::Failure);
    EXPECT_EQ(log.Count(kNoBody2D), 1u);
    task->allowEmptyTarget->WriteValue(false);
    EXPECT_EQ(RunTree(task), TaskStatus::Success);
    EXPECT_TRUE(task->storeResult->ReadValue() == Vector2(2, 5));
}

TEST_F(Rigidbody2DTaskTest, RestoreDefaultsGivesSeparateZeroVariables)
{
    Ref<Rb::AddForceAtPosition> push = MakeRef<Rb::AddForceAtPosition>();
    EXPECT_EQ(push->force, nullptr) << "a new task holds no variables";
    // A variable that wraps a null object, not a null variable, so the check after the reset shows
    // that the reference itself is dropped.
    push->targetGameObject = SharedGameObject::FromGameObject(nullptr);
    push->RestoreDefaults();
    EXPECT_EQ(push->targetGameObject, nullptr);
    ASSERT_NE(push->force, nullptr);
    EXPECT_NE(push->force, push->position);
    EXPECT_TRUE(push->force->ReadValue() == Vector2(0, 0));
}

namespace Q2 = Quarn::BehaviourTree::Tasks::Physics2DQueryTasks;

TEST_F(Rigidbody2DTaskTest, CastsStoreTheHitAndFailOnAMissLeavingTheStores)
{
    // Both boxes are centred 5 units from the world origin and have one-unit sides, so a ray from
    // there meets the near face at 5 - 0.5 = 4.5.
    Ref<QuarnEngine::GameObject> east = NewBox("East", 5, 0);
    Ref<QuarnEngine::GameObject> north = NewBox("North", 0, 5);
    Ref<QuarnEngine::GameObject> turned = MakeObject("Turned");
    // A quarter turn about z carries the local x axis onto world y: the direction (1, 0) becomes
    // (0, 1) and points at North.
    turned->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0, 0, 90));
    Ref<QuarnEngine::GameObject> gone = MakeObject("Gone");
    // The reference outlives the engine object, so the cast gets a non-null origin that counts as
    // destroyed.
    QuarnEngine::Object::DestroyImmediate(gone);
    struct Case
    {
        const char* name;
        Ref<QuarnEngine::GameObject> origin;
        QuarnEngine::Space space;
        float distance;
        bool circle;
        Ref<QuarnEngine::GameObject> expectedHit;
        float expectedDistance;
    };
    // A distance of -1 still reaches the box at 4.5, so it sets no limit, whereas 4 ends half a
    // unit short. The circle of radius 0.5 touches the face with its centre at 4.5 - 0.5 = 4.0.
    const Case cases[] = {
        {"along the world x", nullptr, QuarnEngine::Space::Self, -1, false, east, 4.5f},
        {"turned object in its own axes", turned, QuarnEngine::Space::Self, -1, false, north, 4.5f},
        {"turned object in world axes", turned, QuarnEngine::Space::World, -1, false, east, 4.5f},
        {"destroyed origin uses the position", gone, QuarnEngine::Space::Self, -1, false, east, 4.5f},
        {"too short", nullptr, QuarnEngine::Space::World, 4, false, nullptr, 0},
        {"circle", nullptr, QuarnEngine::Space::World, -1, true, east, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<SharedGameObject> hitObject = SharedGameObject::FromGameObject(nullptr);
        // -7 marks a store that was not written; no hit here can produce it.
        Ref<SharedVector2> hitPoint = SharedVector2::FromVector2(Vector2(-7, -7));
        Ref<SharedVector2> hitNormal = SharedVector2::FromVector2(Vector2(-7, -7));
        Ref<SharedFloat> hitDistance = SharedFloat::FromFloat(-7);
        // Both casts take the same origin, direction, distance, space and result variables.
        const auto aim = [&](auto& cast) {
            // The reset comes first, because run any later it could undo the fields set here; the
            // direction and distance variables have to exist before they are written.
            cast->RestoreDefaults();
            cast->originGameObject = SharedGameObject::FromGameObject(c.origin);
            cast->direction->WriteValue(Vector2(1, 0));
            cast->distance->WriteValue(c.distance);
            cast->space = c.space;
            cast->storeHitObject = hitObject;
            cast->storeHitPoint = hitPoint;
            cast->storeHitNormal = hitNormal;
            cast->storeHitDistance = hitDistance;
        };
        Ref<TreeTask> task;
        if (c.circle)
        {
            Ref<Q2::Circlecast> cast = MakeRef<Q2::Circlecast>();
            aim(cast);
            cast->radius->WriteValue(0.5f);
            task = cast;
        }
        else
        {
            Ref<Q2::Raycast> cast = MakeRef<Q2::Raycast>();
            aim(cast);
            task = cast;
        }
        if (!c.expectedHit)
        {
            EXPECT_EQ(RunTree(task), TaskStatus::Failure);
            EXPECT_TRUE(hitPoint->ReadValue() == Vector2(-7, -7));
            EXPECT_EQ(hitDistance->ReadValue(), -7.0f);
            continue;
        }
        EXPECT_EQ(RunTree(task), TaskStatus::Success);
        EXPECT_TRUE(QuarnEngine::Object::OperatorEqual(hitObject->ReadValue(), c.expectedHit));
        EXPECT_NEAR(hitDistance->ReadValue(), c.expectedDistance, 1e-2f);
        const Vector2 normal = hitNormal->ReadValue();
        // For a unit vector this sum is 1 only along an axis, as with (-1, 0) on a box face; a
        // diagonal one gives about 1.41 and the marker 14.
        EXPECT_NEAR(std::fabs(normal.x) + std::fabs(normal.y), 1.0f, 1e-3f);
    }

    struct LineCase
    {
        Vector2 end;
        TaskStatus expected;
    };
    // The line starts where the reset leaves it and runs along x: to 10 it crosses East's face at
    // 4.5, to 3 it stops before it.
    for (const LineCase& c : {LineCase{Vector2(10, 0), TaskStatus::Success}, LineCase{Vector2(3, 0), TaskStatus::Failure}})
    {
        Ref<Q2::Linecast> line = MakeRef<Q2::Linecast>();
        line->RestoreDefaults();
        line->endPosition->WriteValue(c.end);
        EXPECT_EQ(RunTree(line), c.expected);
    }
    // Read without a reset: unlike AddForceAtPosition, a new Raycast already holds its distance
    // variable. A mask of -1 has all its bits set.
    Ref<Q2::Raycast> fresh = MakeRef<Q2::Raycast>();
    EXPECT_EQ(fresh->distance->ReadValue(), -1.0f);
    EXPECT_EQ(QuarnEngine::LayerMask::ToInt(fresh->layerMask), -1);
    EXPECT_EQ(fresh->space, QuarnEngine::Space::Self);
}
