// The sight tests and the perception conditions: field of view and view distance, the line of sight and
// what may block it, the choice among candidates of a layer, in 2D over the real 2D physics and in 3D over
// the harness's scripted 3D physics; then CanSeeObject and WithinDistance as a tree drives them.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionConditions.h"
#include "Scripts/BehaviourTree/Tasks/Movement/PerceptionUtility.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/PhysicsShapes.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Harness/FakeModules.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::GameObjectList;
using Quarn::BehaviourTree::SharedBool;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using Quarn::BehaviourTree::SharedGameObjectList;
using Quarn::BehaviourTree::SharedString;
using Quarn::BehaviourTree::SharedVector3;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::Vector3;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

constexpr int32_t kTargetLayer = 8;
constexpr int32_t kIgnoreRaycastLayer = 2;

class PerceptionTest : public TirrowSceneTest
{
protected:
    void SetUp() override
    {
        TirrowSceneTest::SetUp();
        fakes = std::make_unique<HarnessFakes>();
        owner = Place("Owner", {0, 0, 0});
    }
    void TearDown() override
    {
        fakes.reset();
        TirrowSceneTest::TearDown();
    }

    static GameObjectRef Place(const std::string& name, Vector3 position, int32_t layer = 0)
    {
        GameObjectRef object = QuarnEngine::GameObject::New(name);
        object->get_transform()->set_position(position);
        object->set_layer(layer);
        return object;
    }
    // An object with a 2D box collider of the size, on the layer.
    static GameObjectRef Box2D(const std::string& name, Vector3 position, Vector2 size, int32_t layer = 0)
    {
        GameObjectRef object = Place(name, position, layer);
        object->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(size);
        return object;
    }
    static ::GameObject& Native(const GameObjectRef& object) { return *static_cast<::GameObject*>(GetWrapperCachedPtr(object.Get())); }
    // A 3D box collider on the object, as the scripted 3D physics hands it out.
    static Component* Collider3D(const GameObjectRef& object)
    {
        return static_cast<Component*>(GetWrapperCachedPtr(object->AddComponent<QuarnEngine::BoxCollider>().Get()));
    }
    static RaycastHit HitOn(Component* collider)
    {
        RaycastHit hit;
        hit.collider = collider;
        hit.distance = 1.0f;
        return hit;
    }

    // The 2D sight of one object from the owner at the origin, looking along +y with no offsets.
    GameObjectRef Sees2D(const GameObjectRef& target, float fieldOfView = 90.0f, float viewDistance = 10.0f, int32_t ignore = 1 << 2)
    {
        return PerceptionUtility::WithinSeeingRange2D(*owner->get_transform(), Vector3(), fieldOfView, viewDistance, target, Vector3(), ignore);
    }
    GameObjectRef Sees3D(const GameObjectRef& target, float fieldOfView = 90.0f, float viewDistance = 10.0f, int32_t ignore = 1 << 2)
    {
        return PerceptionUtility::WithinSeeingRange3D(*owner->get_transform(), Vector3(), fieldOfView, viewDistance, target, Vector3(), ignore);
    }

    std::unique_ptr<HarnessFakes> fakes;
    GameObjectRef owner;
};

TEST_F(PerceptionTest, TheFieldOfViewAndTheViewDistanceAreStrictBoundsInBothModes)
{
    // No collider on the targets: only the angle and the distance decide.
    const GameObjectRef ahead2D = Place("Ahead 2D", {3, 4, 0});
    const GameObjectRef ahead3D = Place("Ahead 3D", {3, 0, 4});
    const float angle2D = Vector3::Angle(Vector3(3, 4, 0), Vector3(0, 1, 0));
    const float angle3D = Vector3::Angle(Vector3(3, 0, 4), Vector3(0, 0, 1));
    struct Case
    {
        float fieldOfViewBeyondTwiceTheAngle;
        float viewDistance;
        bool seen;
    };
    // The targets stand 5 units away.
    const Case cases[] = {
        {20.0f, 10.0f, true},
        {0.0f, 10.0f, false},  // exactly half the field of view off the view direction
        {0.01f, 10.0f, true},
        {20.0f, 5.0f, false},  // exactly at the view distance
        {20.0f, 5.01f, true},
    };
    for (const Case& c : cases)
    {
        for (const bool use2D : {true, false})
        {
            const float fieldOfView = 2.0f * (use2D ? angle2D : angle3D) + c.fieldOfViewBeyondTwiceTheAngle;
            const GameObjectRef seen = use2D ? Sees2D(ahead2D, fieldOfView, c.viewDistance) : Sees3D(ahead3D, fieldOfView, c.viewDistance);
            EXPECT_EQ(seen.Get() != nullptr, c.seen)
                << c.fieldOfViewBeyondTwiceTheAngle << ", " << c.viewDistance << (use2D ? " in 2D" : " in 3D");
        }
    }
    // The angle is written whether the object is seen or not.
    float angle = -1.0f;
    PerceptionUtility::WithinSeeingRange(*owner->get_transform(), Vector3(), 10.0f, 10.0f, ahead2D, Vector3(), true, 0, angle);
    EXPECT_FLOAT_EQ(angle, angle2D);
}

TEST_F(PerceptionTest, HeightCountsForTheAngleButNotForTheDistanceIn3D)
{
    // 4 ahead and 30 up: 4 units away in the plane, but almost straight up.
    const GameObjectRef high = Place("High", {0, 30, 4});
    EXPECT_FALSE(Sees3D(high, 90.0f, 5.0f)) << "the full vector is far off the forward direction";
    EXPECT_TRUE(Sees3D(high, 180.0f, 5.0f)) << "in the plane it is within 5 units";
    // In 2D it is the depth that does not count.
    const GameObjectRef deep = Place("Deep", {0, 4, 30});
    EXPECT_TRUE(Sees2D(deep, 180.0f, 5.0f));
}

// The wall stops the 2D line. An object with only a 2D collider (it can carry no 3D one beside it) is
// still seen: the sight test asks for a 3D collider in both modes, and without one the view decides.
TEST_F(PerceptionTest, A2DWallStopsTheLineOfSightUnlessItsLayerIsIgnored)
{
    Box2D("Wall", {0, 3, 0}, {4, 0.5f});
    const GameObjectRef behind = Box2D("Behind", {0, 6, 0}, {1, 1});
    const GameObjectRef inFront = Box2D("In front", {-1, 1.5f, 0}, {0.5f, 0.5f});
    harness.StepFrame();
    const Ref<QuarnEngine::Transform> eye = owner->get_transform();

    EXPECT_TRUE(Sees2D(inFront));
    EXPECT_EQ(PerceptionUtility::LineOfSight(*eye, Vector3(), inFront, Vector3(), true, 0).Get(), inFront.Get());
    EXPECT_FALSE(PerceptionUtility::LineOfSight(*eye, Vector3(), behind, Vector3(), true, 0)) << "the line cast meets the wall first";
    EXPECT_EQ(Sees2D(behind).Get(), behind.Get()) << "no 3D collider: the view alone decides, wall or not";

    // A wall on the layer the default ignore mask names is looked through.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(QuarnEngine::GameObject::Find("Wall").Get()));
    Box2D("Glass", {0, 3, 0}, {4, 0.5f}, kIgnoreRaycastLayer);
    harness.StepFrame();
    EXPECT_EQ(DefaultIgnoreLayerMask().m_Mask, 1 << kIgnoreRaycastLayer);
    EXPECT_EQ(PerceptionUtility::LineOfSight(*eye, Vector3(), behind, Vector3(), true, DefaultIgnoreLayerMask().m_Mask).Get(), behind.Get());
    EXPECT_FALSE(PerceptionUtility::LineOfSight(*eye, Vector3(), behind, Vector3(), true, 0));
}

TEST_F(PerceptionTest, AnObjectWithoutA3DColliderIsJudgedByItsViewAloneWhileActive)
{
    Box2D("Wall", {0, 3, 0}, {4, 0.5f});
    const GameObjectRef ghost = Place("Ghost", {0, 6, 0});
    harness.StepFrame();
    // Neither 2D nor 3D collider: the line reaches nothing, the view decides.
    EXPECT_FALSE(PerceptionUtility::LineOfSight(*owner->get_transform(), Vector3(), ghost, Vector3(), true, 0));
    EXPECT_EQ(Sees2D(ghost).Get(), ghost.Get());
    ghost->SetActive(false);
    EXPECT_FALSE(Sees2D(ghost));
    ghost->SetActive(true);

    // A 3D collider takes the rule away in 2D as well, where no 2D line reaches it: it is not seen.
    ASSERT_NE(Collider3D(ghost), nullptr);
    EXPECT_FALSE(Sees2D(ghost));
    // In 3D the collider is hittable, so a blocked line hides it.
    const GameObjectRef wall3D = Place("Wall 3D", {0, 0, 3});
    fakes->Physics().ScriptRaycast({HitOn(Collider3D(wall3D))});
    ghost->get_transform()->set_position(Vector3(0, 0, 6));
    EXPECT_FALSE(Sees3D(ghost));
    const GameObjectRef bare = Place("Bare", {0, 0, 6});
    EXPECT_EQ(Sees3D(bare).Get(), bare.Get()) << "no 3D collider: the blocked line does not matter";
}

TEST_F(PerceptionTest, In3DAHitOnAParentOfTheObjectIsLineOfSightAndTheCastSkipsTheIgnoredLayers)
{
    const GameObjectRef body = Place("Body", {0, 0, 5});
    const GameObjectRef part = Place("Part", {0, 0, 5});
    part->get_transform()->SetParent(body->get_transform());
    ASSERT_NE(Collider3D(part), nullptr);
    fakes->Physics().ScriptRaycast({HitOn(Collider3D(body))});

    const Ref<QuarnEngine::Transform> eye = owner->get_transform();
    EXPECT_EQ(PerceptionUtility::LineOfSight(*eye, Vector3(0, 1, 0), part, Vector3(0, 0.5f, 0), false, 1 << 4).Get(), part.Get());
    ASSERT_EQ(fakes->Physics().rayQueries.size(), 1u);
    const FakePhysics::RayQuery& ray = fakes->Physics().rayQueries.back();
    EXPECT_EQ(ray.mask, ~(1 << 4));
    EXPECT_FLOAT_EQ(ray.ray.origin.y, 1.0f) << "from the eye point";
    EXPECT_NEAR(ray.distance, std::sqrt(25.25f), 1e-5f) << "as far as the target point, (0, 0.5, 5)";
    EXPECT_TRUE(Sees3D(part));

    // The parent hit on its own object; the child is not the parent.
    const GameObjectRef sibling = Place("Sibling", {0, 0, 5});
    ASSERT_NE(Collider3D(sibling), nullptr);
    EXPECT_FALSE(PerceptionUtility::LineOfSight(*eye, Vector3(), sibling, Vector3(), false, 0));
    EXPECT_FALSE(Sees3D(sibling));
}

TEST_F(PerceptionTest, OfTheCandidatesOnTheLayerTheOneNearestTheCentreOfViewWins)
{
    // Near but 30 degrees off, far but almost straight ahead, one behind, one on another layer.
    Box2D("Near", {2.5f, 4.33f, 0}, {0.5f, 0.5f}, kTargetLayer);
    const GameObjectRef far = Box2D("Far", {0.5f, 9, 0}, {0.5f, 0.5f}, kTargetLayer);
    Box2D("Behind", {0, -3, 0}, {0.5f, 0.5f}, kTargetLayer);
    Box2D("Other layer", {0, 5, 0}, {0.5f, 0.5f}, 9);
    harness.StepFrame();
    const QuarnEngine::LayerMask mask = QuarnEngine::LayerMask::FromInt(1 << kTargetLayer);
    const Ref<QuarnEngine::Transform> eye = owner->get_transform();
    EXPECT_EQ(PerceptionUtility::WithinSeeingRange2D(*eye, Vector3(), 90.0f, 10.0f, mask, Vector3(), 0).Get(), far.Get());
    EXPECT_EQ(PerceptionUtility::WithinSeeingRange2D(*eye, Vector3(), 90.0f, 8.0f, mask, Vector3(), 0)->get_name(), "Near")
        << "the far one is outside the circle";
    eye->set_rotation(QuarnEngine::Quaternion::Euler(0, 0, 180));
    EXPECT_EQ(PerceptionUtility::WithinSeeingRange2D(*eye, Vector3(), 90.0f, 10.0f, mask, Vector3(), 0)->get_name(), "Behind");

    // 3D: the sphere around the owner's own position, as wide as the view, on the object layers. The
    // scripted line casts all reach the right-hand candidate, so only it is seen.
    eye->set_rotation(QuarnEngine::Quaternion::get_identity());
    const GameObjectRef left = Place("Left", {-2, 0, 4});
    const GameObjectRef right = Place("Right", {1, 0, 8});
    Component* rightCollider = Collider3D(right);
    fakes->Physics().ScriptOverlapSphere({Collider3D(left), rightCollider});
    fakes->Physics().ScriptRaycast({HitOn(rightCollider)});
    EXPECT_EQ(PerceptionUtility::WithinSeeingRange3D(*eye, Vector3(0, 2, 0), 90.0f, 12.0f, mask, Vector3(), 0).Get(), right.Get());
    ASSERT_EQ(fakes->Physics().sphereQueries.size(), 1u);
    const FakePhysics::SphereQuery& sphere = fakes->Physics().sphereQueries.back();
    EXPECT_FLOAT_EQ(sphere.centre.y, 0.0f) << "the owner's position, not the eye point";
    EXPECT_FLOAT_EQ(sphere.radius, 12.0f);
    EXPECT_EQ(sphere.mask, 1 << kTargetLayer);
}

TEST_F(PerceptionTest, CanSeeObjectWritesWhatItSawOnEveryStep)
{
    const Ref<CanSeeObject> sight = TaskOwnedBy<CanSeeObject>(owner);
    EXPECT_EQ(sight->ignoreLayerMask.m_Mask, 1 << kIgnoreRaycastLayer);
    EXPECT_EQ(sight->fieldOfViewAngle->ReadValue(), 90.0f);
    EXPECT_EQ(sight->viewDistance->ReadValue(), 1000.0f);
    EXPECT_FALSE(sight->offset) << "left for the tree data";
    sight->use2D = true;
    sight->offset = SharedVector3::FromVector3(Vector3());
    sight->targetOffset = SharedVector3::FromVector3(Vector3());
    sight->targetObject = SharedGameObject::FromGameObject(nullptr);
    sight->seenObject = SharedGameObject::FromGameObject(owner);
    sight->objectLayerMask = QuarnEngine::LayerMask::FromInt(1 << kTargetLayer);

    EXPECT_EQ(sight->Step(), TaskStatus::Failure);
    EXPECT_FALSE(sight->seenObject->ReadValue()) << "nothing seen is written too";

    const GameObjectRef quarry = Box2D("Quarry", {0, 20, 0}, {1, 1}, kTargetLayer);
    harness.StepFrame();
    EXPECT_EQ(sight->Step(), TaskStatus::Success) << "found over its layer";
    EXPECT_EQ(sight->seenObject->ReadValue().Get(), quarry.Get());

    // A named target is looked at alone, whatever its layer.
    quarry->set_layer(0);
    sight->targetObject = SharedGameObject::FromGameObject(quarry);
    EXPECT_EQ(sight->Step(), TaskStatus::Success);
    sight->viewDistance = SharedFloat::FromFloat(15.0f);
    EXPECT_EQ(sight->Step(), TaskStatus::Failure);

    sight->RestoreDefaults();
    EXPECT_EQ(sight->viewDistance->ReadValue(), 1000.0f);
    EXPECT_EQ(sight->offset->ReadValue(), Vector3());
    EXPECT_TRUE(sight->use2D) << "the rest is kept";
    EXPECT_EQ(sight->targetObject->ReadValue().Get(), quarry.Get());

    sight->targetOffset = nullptr;
    EXPECT_THROW(sight->Step(), System::NullReferenceException) << "a field the test reads is missing";
}

TEST_F(PerceptionTest, WithinDistanceFindsTheFirstObjectStrictlyInsideAndMayAskForASightLine)
{
    const Ref<WithinDistance> near = TaskOwnedBy<WithinDistance>(owner);
    near->distance = SharedFloat::FromFloat(5.0f);
    near->offset = SharedVector3::FromVector3(Vector3());
    near->targetOffset = SharedVector3::FromVector3(Vector3());
    near->lineOfSight = SharedBool::FromBool(false);
    near->foundObject = SharedGameObject::FromGameObject(nullptr);
    near->use2D = true;
    near->Awaken();
    near->Begin();
    EXPECT_EQ(near->Step(), TaskStatus::Failure) << "no list and no tag";

    const GameObjectRef atFive = Place("At five", {0, 5, 0});
    const GameObjectRef inside = Place("Inside", {4.99f, 0, 0});
    Ref<GameObjectList> list = GameObjectList::New();
    list->Add(nullptr);
    list->Add(atFive);
    list->Add(inside);
    near->objects = SharedGameObjectList::FromList(list);
    EXPECT_EQ(near->Step(), TaskStatus::Success);
    EXPECT_EQ(near->foundObject->ReadValue().Get(), inside.Get());

    // The offset shifts the centre without the owner's rotation.
    owner->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0, 0, 90));
    near->offset = SharedVector3::FromVector3(Vector3(0, 1, 0));
    EXPECT_EQ(near->Step(), TaskStatus::Success);
    EXPECT_EQ(near->foundObject->ReadValue().Get(), atFive.Get()) << "4 units from (0, 1, 0)";
    owner->get_transform()->set_rotation(QuarnEngine::Quaternion::get_identity());
    near->offset = SharedVector3::FromVector3(Vector3());

    // Asked for a sight line, a wall in between hides the object; the found object stays as it was.
    Box2D("Wall", {2.5f, 0, 0}, {0.5f, 4});
    inside->AddComponent<QuarnEngine::BoxCollider2D>();
    harness.StepFrame();
    near->lineOfSight = SharedBool::FromBool(true);
    list->RemoveAt(1);
    EXPECT_EQ(near->Step(), TaskStatus::Failure);
    EXPECT_EQ(near->foundObject->ReadValue().Get(), atFive.Get());
}

TEST_F(PerceptionTest, WithinDistanceTakesItsDistanceWhenAwakenedAndTheTaggedObjectsEachTimeItBegins)
{
    const Ref<WithinDistance> near = TaskOwnedBy<WithinDistance>(owner);
    EXPECT_THROW(near->Awaken(), System::NullReferenceException) << "no distance to square";
    near->distance = SharedFloat::FromFloat(3.0f);
    near->offset = SharedVector3::FromVector3(Vector3());
    near->lineOfSight = SharedBool::FromBool(false);
    near->foundObject = SharedGameObject::FromGameObject(nullptr);
    near->objectTag = SharedString::FromString("Player");
    near->Awaken();
    near->distance->WriteValue(100.0f);

    const GameObjectRef player = Place("Player", {0, 2, 0});
    near->Begin();
    EXPECT_EQ(near->Step(), TaskStatus::Failure) << "tagged after the task began";
    player->set_tag("Player");
    near->Begin();
    EXPECT_EQ(near->Step(), TaskStatus::Success);
    EXPECT_EQ(near->foundObject->ReadValue().Get(), player.Get());
    player->get_transform()->set_position(Vector3(0, 10, 0));
    EXPECT_EQ(near->Step(), TaskStatus::Failure) << "still the distance squared at awakening";
}
} // namespace
} // namespace tirrowtest
