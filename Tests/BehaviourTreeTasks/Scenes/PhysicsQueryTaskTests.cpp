// Tree tasks over the real 3D physics world of the headless player: the line, ray and sphere casts,
// and the sphere-collider tasks on an object that has one.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/Tasks/Physics/PhysicsQueryTasks.h"
#include "Scripts/BehaviourTree/Tasks/SphereCollider/SphereColliderTasks.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

using namespace Quarn::BehaviourTree;
namespace Pq = Quarn::BehaviourTree::Tasks::PhysicsQueryTasks;
namespace Sc = Quarn::BehaviourTree::Tasks::SphereColliderTasks;
using QuarnEngine::Vector3;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// Unit boxes and spheres standing still in the physics world, made in code.
class PhysicsQueryTaskTest : public ::testing::Test
{
protected:
    // The data folder gets one empty scene, and the tests make their objects in code. The fatal
    // assertion keeps the test body from running when the player did not start; TearDown still
    // runs then.
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override { harness.Stop(); }

    // The layer is a number from 0 up, and its bit in a mask is 1 shifted left by that number:
    // layer 0 is bit value 1, layer 3 is bit value 8.
    static GameObjectRef At(const char* name, const Vector3& position, int32_t layer = 0)
    {
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        made->get_transform()->set_position(position);
        made->set_layer(layer);
        return made;
    }
    static GameObjectRef BoxAt(const char* name, const Vector3& position, int32_t layer = 0)
    {
        // Position and layer are set before the collider is added, so the collider is created on
        // an object that already stands in its place.
        GameObjectRef box = At(name, position, layer);
        box->AddComponent<QuarnEngine::BoxCollider>();
        return box;
    }
    // A ray task with fresh defaults and store variables that mark "never written".
    static Ref<Pq::Raycast> Ray(const Vector3& origin, const Vector3& direction)
    {
        // The task is used without a tree: a test calls Step itself and reads the stores
        // afterwards. The defaults come first, since they would overwrite values written before
        // them.
        Ref<Pq::Raycast> task = MakeRef<Pq::Raycast>();
        task->RestoreDefaults();
        task->originPosition->WriteValue(origin);
        task->direction->WriteValue(direction);
        // Tree data always gives the field a variable; reset leaves none.
        task->originGameObject = SharedGameObject::FromGameObject(nullptr);
        task->storeHitObject = SharedGameObject::FromGameObject(nullptr);
        task->storeHitPoint = SharedVector3::FromVector3(Vector3(-9.0f, -9.0f, -9.0f));
        task->storeHitNormal = SharedVector3::FromVector3(Vector3(-9.0f, -9.0f, -9.0f));
        task->storeHitDistance = SharedFloat::FromFloat(-9.0f);
        return task;
    }
    // Turns an empty store into a printable text, so that a hit and a miss can be compared the
    // same way and a wrong hit shows its name.
    static std::string HitName(const Ref<SharedGameObject>& stored)
    {
        const GameObjectRef object = stored->ReadValue();
        return object ? object->get_name() : "<none>";
    }

    SceneHarness harness;
};

TEST_F(PhysicsQueryTaskTest, ARaycastStoresItsHitInOrderAndAMissLeavesTheStores)
{
    BoxAt("Wall", Vector3(0.0f, 0.0f, 10.0f));
    // A frame passes between placing the colliders and the first cast, as in the other tests here.
    harness.StepFrame();
    Ref<Pq::Raycast> hit = Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(hit->Step(), TaskStatus::Success) << "-1 casts without limit";
    EXPECT_EQ(HitName(hit->storeHitObject), "Wall");
    // The unit box centred at z = 10 reaches from 9.5 to 10.5, so the ray from the origin meets
    // its near face after 9.5. The normal of that face points back along the ray, hence z = -1.
    EXPECT_NEAR(hit->storeHitPoint->ReadValue().z, 9.5f, 1e-4f);
    EXPECT_NEAR(hit->storeHitNormal->ReadValue().z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->storeHitDistance->ReadValue(), 9.5f, 1e-4f);

    struct Case
    {
        const char* name;
        float distance;
        Vector3 direction;
        int32_t layerMask;
        // What the physics world reports, if anything.
        const char* engineError;
    };
    // Each row changes one thing about the hit above. Length 5 ends short of the face at 9.5, and
    // ~1 clears bit 0, the layer of the wall. Of the negative lengths just -1 stands for no limit;
    // -2 reaches the physics world and is reported there.
    const Case misses[] = {
        {"too short", 5.0f, Vector3(0.0f, 0.0f, 1.0f), -1, nullptr},
        {"-2 handed on as it is", -2.0f, Vector3(0.0f, 0.0f, 1.0f), -1, "the ray is not valid"},
        {"away from the wall", -1.0f, Vector3(0.0f, 0.0f, -1.0f), -1, nullptr},
        {"the wall's layer masked out", -1.0f, Vector3(0.0f, 0.0f, 1.0f), ~1, nullptr},
    };
    for (const Case& c : misses)
    {
        SCOPED_TRACE(c.name);
        // The expected error has to be announced before the Step that causes it, and the log is
        // checked within the same pass, so a stray error is counted against its own row.
        if (c.engineError != nullptr)
            harness.Log().ExpectError(c.engineError);
        Ref<Pq::Raycast> miss = Ray(Vector3(0.0f, 0.0f, 0.0f), c.direction);
        miss->distance->WriteValue(c.distance);
        miss->layerMask = QuarnEngine::LayerMask::FromInt(c.layerMask);
        EXPECT_EQ(miss->Step(), TaskStatus::Failure);
        EXPECT_EQ(HitName(miss->storeHitObject), "<none>");
        // The markers must survive a miss. A task that cleared its stores to zero would fail here,
        // which a start value of 0 could not show.
        EXPECT_EQ(miss->storeHitPoint->ReadValue().x, -9.0f);
        EXPECT_EQ(miss->storeHitNormal->ReadValue().x, -9.0f);
        EXPECT_EQ(miss->storeHitDistance->ReadValue(), -9.0f);
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}

TEST_F(PhysicsQueryTaskTest, AnOriginObjectTurnsTheDirectionInSelfSpaceOnlyAndADestroyedOneFallsBackToThePosition)
{
    // Three boxes tell the possible outcomes apart: East for a turned direction, North for the
    // world direction from the object, and FarNorth for the world direction from the task's own
    // position at z = 20.
    BoxAt("East", Vector3(10.0f, 0.0f, 0.0f));
    BoxAt("North", Vector3(0.0f, 0.0f, 10.0f));
    BoxAt("FarNorth", Vector3(0.0f, 0.0f, 30.0f));
    GameObjectRef origin = At("Turned", Vector3(0.0f, 0.0f, 0.0f));
    origin->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 90.0f, 0.0f));
    harness.StepFrame();

    Ref<Pq::Raycast> self = Ray(Vector3(0.0f, 0.0f, 20.0f), Vector3(0.0f, 0.0f, 1.0f));
    self->originGameObject = SharedGameObject::FromGameObject(origin);
    ASSERT_EQ(self->Step(), TaskStatus::Success);
    EXPECT_EQ(HitName(self->storeHitObject), "East") << "(0, 0, 1) turned 90 degrees about y is (1, 0, 0)";
    // The same task steps again with another space, so the second hit also has to replace the
    // first in the store. North, not FarNorth, shows that the cast still starts at the object.
    self->space = QuarnEngine::Space::World;
    ASSERT_EQ(self->Step(), TaskStatus::Success);
    EXPECT_EQ(HitName(self->storeHitObject), "North");

    // Without an origin object the direction is the world's whatever the space says.
    Ref<Pq::Raycast> positioned = Ray(Vector3(0.0f, 0.0f, 20.0f), Vector3(0.0f, 0.0f, 1.0f));
    positioned->originGameObject = SharedGameObject::FromGameObject(origin);
    // The object is destroyed after the variable took it, so the task meets a reference to a dead
    // object and not an empty variable. From z = 20 the ray starts beyond North, whose far face is
    // at 10.5.
    QuarnEngine::Object::DestroyImmediate(origin);
    ASSERT_EQ(positioned->Step(), TaskStatus::Success);
    EXPECT_EQ(HitName(positioned->storeHitObject), "FarNorth") << "from originPosition, along the world direction";
}

TEST_F(PhysicsQueryTaskTest, ASphereCastSeesWhatARayPassesAndALinecastOnlyAnswers)
{
    // The near side of this box is at x = 1.2 - 0.5 = 0.7, beside a ray along x = 0 but within
    // reach of a sphere of radius 1.
    BoxAt("Aside", Vector3(1.2f, 0.0f, 10.0f));
    // Stands at x = -5, out of the way of both the ray and the sphere; it is there for the line
    // further down.
    BoxAt("Hidden", Vector3(-5.0f, 0.0f, 5.0f), 3);
    harness.StepFrame();
    Ref<Pq::Raycast> ray = Ray(Vector3(0.0f, 0.0f, 0.0f), Vector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ray->Step(), TaskStatus::Failure) << "the ray passes the box by 0.7";

    Ref<Pq::Spherecast> sphere = MakeRef<Pq::Spherecast>();
    sphere->RestoreDefaults();
    EXPECT_EQ(sphere->radius->ReadValue(), 0.0f);
    sphere->radius->WriteValue(1.0f);
    sphere->direction->WriteValue(Vector3(0.0f, 0.0f, 1.0f));
    sphere->originGameObject = MakeRef<SharedGameObject>();
    sphere->storeHitObject = MakeRef<SharedGameObject>();
    sphere->storeHitPoint = MakeRef<SharedVector3>();
    sphere->storeHitNormal = MakeRef<SharedVector3>();
    sphere->storeHitDistance = MakeRef<SharedFloat>();
    ASSERT_EQ(sphere->Step(), TaskStatus::Success);
    EXPECT_EQ(HitName(sphere->storeHitObject), "Aside");
    // The sphere touches the box edge at x = 0.7, z = 9.5 when its centre is at 9.5 - sqrt(1 -
    // 0.49), about 8.79. The distance is that travel of the centre.
    EXPECT_GT(sphere->storeHitDistance->ReadValue(), 8.0f);

    Ref<Pq::Linecast> line = MakeRef<Pq::Linecast>();
    line->RestoreDefaults();
    line->startPosition->WriteValue(Vector3(-5.0f, 0.0f, 0.0f));
    line->endPosition->WriteValue(Vector3(-5.0f, 0.0f, 10.0f));
    EXPECT_EQ(line->Step(), TaskStatus::Success);
    // Clears bit 3 alone, so the box on layer 3 drops out while the other layers stay in the mask.
    line->layerMask = QuarnEngine::LayerMask::FromInt(~(1 << 3));
    EXPECT_EQ(line->Step(), TaskStatus::Failure) << "its layer is masked out";
    // The full mask is put back first, so the next failure can come from the length alone: the box
    // starts at z = 4.5 and the line ends at 4.
    line->layerMask = QuarnEngine::LayerMask::FromInt(-1);
    line->endPosition->WriteValue(Vector3(-5.0f, 0.0f, 4.0f));
    EXPECT_EQ(line->Step(), TaskStatus::Failure) << "the line ends before the box";
}

TEST_F(PhysicsQueryTaskTest, SphereColliderTasksReadAndChangeTheTargetsCollider)
{
    GameObjectRef ball = At("Ball", Vector3(0.0f, 0.0f, 0.0f));
    Ref<QuarnEngine::SphereCollider> collider = ball->AddComponent<QuarnEngine::SphereCollider>();
    ASSERT_TRUE(collider);
    harness.StepFrame();
    // Prepares a task that needs no input but its target. The defaults are restored before the
    // target is set, and Begin runs before the caller's first Step.
    auto on = [&](auto task) {
        task->RestoreDefaults();
        task->targetGameObject = SharedGameObject::FromGameObject(ball);
        task->Begin();
        return task;
    };
    Ref<Sc::SetRadius> setRadius = MakeRef<Sc::SetRadius>();
    setRadius->RestoreDefaults();
    // The value goes in between the defaults and Begin, which is why the setters are prepared step
    // by step.
    setRadius->radius->WriteValue(2.5f);
    setRadius->targetGameObject = SharedGameObject::FromGameObject(ball);
    setRadius->Begin();
    EXPECT_EQ(setRadius->Step(), TaskStatus::Success);
    EXPECT_FLOAT_EQ(collider->get_radius(), 2.5f);
    Ref<Sc::SetCenter> setCenter = MakeRef<Sc::SetCenter>();
    setCenter->RestoreDefaults();
    setCenter->center->WriteValue(Vector3(0.0f, 1.0f, 0.0f));
    setCenter->targetGameObject = SharedGameObject::FromGameObject(ball);
    setCenter->Begin();
    EXPECT_EQ(setCenter->Step(), TaskStatus::Success);

    Ref<Sc::GetRadius> getRadius = on(MakeRef<Sc::GetRadius>());
    EXPECT_EQ(getRadius->Step(), TaskStatus::Success);
    EXPECT_FLOAT_EQ(getRadius->storeResult->ReadValue(), 2.5f);
    Ref<Sc::GetCenter> getCenter = on(MakeRef<Sc::GetCenter>());
    EXPECT_EQ(getCenter->Step(), TaskStatus::Success);
    EXPECT_FLOAT_EQ(getCenter->storeResult->ReadValue().y, 1.0f);

    // The changed sphere is what the world sees: radius 2.5 about (0, 1, 0).
    harness.StepFrame();
    // Through the centre the ray meets the sphere after 10 - 2.5 = 7.5. Had the centre stayed at
    // the origin, the ray at height 1 would meet it after about 7.71, outside the tolerance, so
    // this one distance proves both changes.
    Ref<Pq::Raycast> ray = Ray(Vector3(0.0f, 1.0f, -10.0f), Vector3(0.0f, 0.0f, 1.0f));
    ASSERT_EQ(ray->Step(), TaskStatus::Success);
    EXPECT_NEAR(ray->storeHitDistance->ReadValue(), 7.5f, 1e-3f);
}
} // namespace
