// 2D physics bindings called through the binding table.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "BindingsTestSupport.h"
#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Bindings/Physics2DBindings.h"
#include "Runtime/Bindings/RegistrationLists.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Effector2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Physics2D/SpringJoint2D.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Vector2.h"

namespace
{
namespace p2b = physics2d_bindings;
using Physics2DBindingHit = p2b::ScriptRaycastHit2D;

// Drives the 2D physics natives through the binding table and checks both what they return to
// script and what they change in native objects. The fixture publishes a settings object in a
// global slot and loads a script manager, then each test builds its scene with Make and Add and
// passes wrappers from W to the resolved functions. Points and PointsOf carry vector arrays across
// the script boundary. Teardown runs in the opposite direction: scene objects first, then the
// settings slot and the settings, and the script manager last.
class Physics2DBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The module's initialise callback publishes the manager, as engine start-up does.
        if (GetPhysics2DManager() == nullptr)
            Physics2DModule::Initialize();
        EnsureBindingsTestEnvironment();
        // Naming a member brings the script API's Vector2 registration into this program.
        [[maybe_unused]] volatile auto keepVector2Class = &QuarnEngine::Vector2::FromVector3;
        // The same for the hit record and the collider classes the conversions make.
        [[maybe_unused]] volatile auto keepHitClass = &QuarnEngine::RaycastHit2D::OperatorBool;
        [[maybe_unused]] volatile auto keepColliderClass = &QuarnEngine::Collider2D::get_isTrigger;
        // The queries and point members below exchange arrays of hits, colliders and vectors, so
        // the array classes are asked for here as well as the element classes.
        scripting::ClassOf<QuarnEngine::RaycastHit2DArray>();
        scripting::ClassOf<QuarnEngine::Collider2DArray>();
        scripting::ClassOf<scripting::Array<QuarnEngine::Vector2>>();
        m_Manager = static_cast<ScriptManager*>(ProduceObject(ScriptManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Manager->SetAssemblyNames({"QuarnEngine.dll"});
        m_Manager->PostLoad(kPostLoadFromFile);
        m_Settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
        // Native code finds the settings through this slot, so tests can change or inspect the
        // same object through m_Settings.
        SetGlobalManager(kPhysics2DSettingsSlot, m_Settings);
        ResetPhysics2DWorldIfEmpty();
    }
    void TearDown() override
    {
        // The list is newest first, so objects are destroyed in the reverse of their creation
        // order.
        for (GameObject* each : m_Made)
            DestroyObjectChecked(each, false);
        // The world is reached through a global and is not created by this fixture, so its
        // listener is cleared here rather than going away with the test.
        GetPhysics2DWorld()->GetCollisionListener().Clear();
        // The slot is emptied before the settings are destroyed, so the global table never points
        // at a dead object.
        SetGlobalManager(kPhysics2DSettingsSlot, nullptr);
        DestroyObjectNow(m_Settings);
        DestroyObjectNow(m_Manager);
    }
    GameObject& Make(const char* name, const Vector3f& position = Vector3f(0.0f, 0.0f, 0.0f))
    {
        GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
        // Inserting at the front gives TearDown its order: after making Spring and then Anchor,
        // the list is Anchor, Spring.
        m_Made.insert(m_Made.begin(), gameObject);
        // Positioned before returning, so a collider or body added by the caller is created on an
        // object already in its place.
        QueryTransform(*gameObject)->SetPosition(position);
        return *gameObject;
    }
    template<class T>
    T& Add(GameObject& gameObject, int32_t classID)
    {
        // The cast is unchecked: T and classID must name the same class.
        return *static_cast<T*>(CreateAndAttachComponent(gameObject, classID, nullptr, nullptr));
    }
    // Relies on an object having one wrapper that is reused. That is why the tests can compare a
    // query's result with W(&collider) by pointer.
    static scripting::ScriptObject* W(Object* object) { return GetOrCreateScriptingWrapper(object); }
    static scripting::Ref<scripting::ScriptObject> Points(std::initializer_list<Vector2f> points)
    {
        // The element class comes from the script manager's common classes, so this works only
        // after SetUp has loaded the manager.
        const scripting::ScriptClass* vectorClass = GetScriptingManager()->GetCommonClasses().vector2;
        scripting::Ref<scripting::ScriptObject> array = NewManagedArray(vectorClass, sizeof(Vector2f), static_cast<int32_t>(points.size()));
        int32_t i = 0;
        // Points are written straight into the array's storage, so the element size given at
        // creation and the stride used here must both be the size of Vector2f.
        for (const Vector2f& p : points)
            *static_cast<Vector2f*>(ManagedArrayElementAddress(array.Get(), i++, sizeof(Vector2f))) = p;
        return array;
    }
    static std::vector<Vector2f> PointsOf(scripting::ScriptObject* array)
    {
        // Copies the points out, so the result stays usable after a temporary array reference in
        // the caller's expression has ended.
        std::vector<Vector2f> points;
        for (int32_t i = 0; i < GetScriptingArrayLength(array); ++i)
            points.push_back(*static_cast<const Vector2f*>(ManagedArrayElementAddress(array, i, sizeof(Vector2f))));
        return points;
    }

    ScriptManager* m_Manager = nullptr;
    Physics2DSettings* m_Settings = nullptr;
    // Holds game objects, not components. A test may therefore destroy a component itself, and
    // TearDown still destroys its object exactly once.
    std::vector<GameObject*> m_Made;
};

TEST_F(Physics2DBindings, EveryMemberIsRegistered)
{
    // A sample of names across the classes. The total further down covers registrations that are
    // not listed here.
    const char* const members[] = {
        "QuarnEngine.Physics2D::INTERNAL_set_gravity", "QuarnEngine.Physics2D::IgnoreCollision",
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Linecast", "QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll",
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast", "QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll",
        "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast", "QuarnEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection",
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPoint", "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPointAll",
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle", "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll",
        "QuarnEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll", "QuarnEngine.Rigidbody2D::INTERNAL_get_position",
        "QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForceAtPosition", "QuarnEngine.Rigidbody2D::AddTorque",
        "QuarnEngine.Collider2D::get_sharedMaterial", "QuarnEngine.CircleCollider2D::set_radius", "QuarnEngine.BoxCollider2D::INTERNAL_set_size",
        "QuarnEngine.EdgeCollider2D::set_points", "QuarnEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive",
        "QuarnEngine.Joint2D::set_connectedBody", "QuarnEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor",
        "QuarnEngine.SpringJoint2D::set_frequency", "QuarnEngine.PointEffector2D::set_forceMode"};
    for (const char* member : members)
        EXPECT_NE(scripting::ResolveInternalCall(member), nullptr) << member;
    size_t count = 0;
    // The inner test is a starts-with match. The prefixes include the namespace and the trailing
    // colons, so a BoxCollider2D member does not also match the Collider2D prefix and no
    // registration is counted twice.
    for (const std::string& registration : CollectRegistrationStrings())
        for (const char* prefix : {"QuarnEngine.Physics2D::", "QuarnEngine.Rigidbody2D::", "QuarnEngine.Collider2D::", "QuarnEngine.CircleCollider2D::",
                                   "QuarnEngine.BoxCollider2D::", "QuarnEngine.EdgeCollider2D::", "QuarnEngine.PolygonCollider2D::",
                                   "QuarnEngine.Joint2D::", "QuarnEngine.AnchoredJoint2D::", "QuarnEngine.SpringJoint2D::",
                                   "QuarnEngine.PointEffector2D::"})
            if (registration.rfind(prefix, 0) == 0)
                ++count;
    // An exact total: adding or removing a binding in one of these classes means changing this
    // number.
    EXPECT_EQ(count, 87u);
}

// Takes one body through three states: active, on a deactivated object, and destroyed. The first
// two must answer and the last must raise.
TEST_F(Physics2DBindings, RigidbodyMembersRefuseADestroyedBodyAndAnswerForAnInactiveOne)
{
    auto getMass = ResolvedBinding<p2b::GetFloat>("QuarnEngine.Rigidbody2D::get_mass");
    auto setVelocity = ResolvedBinding<p2b::SetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_set_velocity");
    auto isSleeping = ResolvedBinding<p2b::GetBool>("QuarnEngine.Rigidbody2D::IsSleeping");
    auto addForce = ResolvedBinding<p2b::AddForceFn>("QuarnEngine.Rigidbody2D::INTERNAL_CALL_AddForce");
    auto getPosition = ResolvedBinding<p2b::GetVector2>("QuarnEngine.Rigidbody2D::INTERNAL_get_position");

    GameObject& gameObject = Make("Body", Vector3f(2.0f, 3.0f, 0.0f));
    Rigidbody2D& body = Add<Rigidbody2D>(gameObject, ClassIDs::Rigidbody2D);
    // Held by reference because the same wrapper is used again after its body has been destroyed.
    scripting::Ref<scripting::ScriptObject> wrapper = W(&body);
    Vector2f position;
    getPosition(wrapper.Get(), &position);
    // The x and y of the game object's position. Its z has no place in the 2D result.
    EXPECT_EQ(position, Vector2f(2.0f, 3.0f));
    EXPECT_EQ(getMass(wrapper.Get()), body.GetMass());

    gameObject.SetActive(false);
    EXPECT_EQ(isSleeping(wrapper.Get()), 0) << "no library body: not asleep, and no exception";

    // Destroys the component alone. The game object stays in m_Made and is left to TearDown.
    DestroyObjectChecked(&body, false);
    const Vector2f velocity(1.0f, 0.0f);
    // IsSleeping is repeated on purpose: it returned 0 for the inactive body but must raise for
    // the destroyed one. The last entry covers a missing wrapper instead of a dead one.
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"get_mass", [&] { getMass(wrapper.Get()); }},
        {"set_velocity", [&] { setVelocity(wrapper.Get(), &velocity); }},
        {"IsSleeping", [&] { isSleeping(wrapper.Get()); }},
        {"AddForce", [&] { addForce(wrapper.Get(), &velocity, 0); }},
        {"null receiver", [&] { getMass(nullptr); }},
    };
    for (const auto& [name, call] : calls)
        ExpectThrowsWithMessage<System::NullReferenceException>(call, "", name);
}

TEST_F(Physics2DBindings, QueriesConvertHitsAndCollidersToScriptValues)
{
    auto raycast = ResolvedBinding<p2b::RaycastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Raycast");
    auto raycastAll = ResolvedBinding<p2b::RaycastAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_RaycastAll");
    auto overlapPointAll = ResolvedBinding<p2b::OverlapPointAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPointAll");
    auto overlapPoint = ResolvedBinding<p2b::OverlapPointFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapPoint");

    // Near has the higher z and Far the lower, so ordering by distance and ordering by depth give
    // opposite results. The test uses this to tell the two apart.
    BoxCollider2D& near = Add<BoxCollider2D>(Make("Near", Vector3f(3.0f, 0.0f, 1.0f)), ClassIDs::BoxCollider2D);
    BoxCollider2D& far = Add<BoxCollider2D>(Make("Far", Vector3f(6.0f, 0.0f, -1.0f)), ClassIDs::BoxCollider2D);
    const Vector2f origin(0.0f, 0.0f);
    const Vector2f right(1.0f, 0.0f);

    // An unbounded cast: infinite length, a mask with every bit set and a depth range that
    // excludes nothing.
    scripting::Ref<scripting::ScriptObject> all = raycastAll(&origin, &right, INFINITY, -1, -INFINITY, INFINITY);
    ASSERT_TRUE(all);
    // ASSERT, because the elements are read through a raw pointer next and a shorter array would
    // be read past its end.
    ASSERT_EQ(GetScriptingArrayLength(all.Get()), 2);
    // Reads the array storage as consecutive records, so the native hit struct must have the same
    // layout and size as the script one.
    const auto* hits = static_cast<const Physics2DBindingHit*>(ManagedArrayElementAddress(all.Get(), 0, sizeof(Physics2DBindingHit)));
    // Near comes first although its z is higher: ray hits are ordered along the ray, not by depth.
    EXPECT_EQ(hits[0].collider.Get(), W(&near));
    EXPECT_EQ(hits[1].collider.Get(), W(&far));
    // The box is one unit wide and centred on x = 3, so the ray enters at 3 - 0.5 = 2.5. For the
    // far box it is 6 - 0.5 = 5.5.
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    // With an infinite length the fraction is expected to be 2.5, the same number as the distance,
    // and not a share between 0 and 1. The tolerance is wider than for the point.
    EXPECT_NEAR(hits[0].fraction, 2.5f, 1e-2f);
    EXPECT_NEAR(hits[1].distance, 5.5f, 1e-4f);

    Physics2DBindingHit hit{};
    EXPECT_EQ(raycast(&origin, &right, 10.0f, -1, -INFINITY, INFINITY, &hit), 1);
    EXPECT_EQ(hit.collider.Get(), W(&near));
    // The ray travels towards +x and meets the left face, whose normal points back at the origin.
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);

    const Vector2f up(0.0f, 1.0f);
    // The ray climbs along x = 0, while the boxes begin at x = 2.5, so it misses both.
    scripting::Ref<scripting::ScriptObject> none = raycastAll(&origin, &up, 10.0f, -1, -INFINITY, INFINITY);
    ASSERT_TRUE(none) << "nothing hit: an empty array, never null";
    EXPECT_EQ(GetScriptingArrayLength(none.Get()), 0);
    // Starts without a collider, so a miss that still wrote one would show.
    Physics2DBindingHit untouched{};
    EXPECT_EQ(raycast(&origin, &up, 10.0f, -1, -INFINITY, INFINITY, &untouched), 0);
    EXPECT_FALSE(untouched.collider);

    // Both boxes under one point once the far one moves: by depth, lowest z first.
    QueryTransform(far.GetGameObject())->SetPosition(Vector3f(3.0f, 0.0f, -1.0f));
    const Vector2f inside(3.0f, 0.0f);
    scripting::Ref<scripting::ScriptObject> colliders = overlapPointAll(&inside, -1, -INFINITY, INFINITY);
    ASSERT_TRUE(colliders);
    ASSERT_EQ(GetScriptingArrayLength(colliders.Get()), 2);
    // Elements are read as references with a pointer-sized stride, which requires a reference to
    // take up exactly one pointer.
    const auto* elements = static_cast<const scripting::Ref<scripting::ScriptObject>*>(ManagedArrayElementAddress(colliders.Get(), 0, sizeof(void*)));
    // The reverse of the ray order above: Far, at z = -1, now precedes Near, at z = 1.
    EXPECT_EQ(elements[0].Get(), W(&far));
    EXPECT_EQ(elements[1].Get(), W(&near));
    // The single-result form must pick the same collider that the array form lists first.
    EXPECT_EQ(overlapPoint(&inside, -1, -INFINITY, INFINITY), W(&far));
    const Vector2f empty(50.0f, 50.0f);
    // A miss is null here, whereas the array-returning raycast gave an empty array.
    EXPECT_EQ(overlapPoint(&empty, -1, -INFINITY, INFINITY), nullptr);
}

TEST_F(Physics2DBindings, SingleHitQueriesWriteTheScriptRecordAndOverlapsGiveScriptObjects)
{
    auto linecast = ResolvedBinding<p2b::LinecastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_Linecast");
    auto linecastAll = ResolvedBinding<p2b::LinecastAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_LinecastAll");
    auto circleCast = ResolvedBinding<p2b::CircleCastFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_CircleCast");
    auto rayIntersection = ResolvedBinding<p2b::GetRayIntersectionFn>("QuarnEngine.Physics2D::INTERNAL_CALL_Internal_GetRayIntersection");
    auto overlapCircle = ResolvedBinding<p2b::OverlapCircleFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircle");
    auto overlapCircleAll = ResolvedBinding<p2b::OverlapCircleAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapCircleAll");
    auto overlapAreaAll = ResolvedBinding<p2b::OverlapAreaAllFn>("QuarnEngine.Physics2D::INTERNAL_CALL_OverlapAreaAll");
    auto setGravity = ResolvedBinding<p2b::SetGravityFn>("QuarnEngine.Physics2D::INTERNAL_set_gravity");
    auto ignoreCollision = ResolvedBinding<p2b::IgnoreCollisionFn>("QuarnEngine.Physics2D::IgnoreCollision");

    // Wall sits on the x axis at z = 2 and Other three units above it at z = 0. The line, circle
    // cast and ray can reach only Wall, and the overlaps can prefer Other by depth.
    BoxCollider2D& wall = Add<BoxCollider2D>(Make("Wall", Vector3f(5.0f, 0.0f, 2.0f)), ClassIDs::BoxCollider2D);
    BoxCollider2D& other = Add<BoxCollider2D>(Make("Other", Vector3f(5.0f, 3.0f, 0.0f)), ClassIDs::BoxCollider2D);
    const Vector2f origin(0.0f, 0.0f);
    const Vector2f end(10.0f, 0.0f);
    const Vector2f right(1.0f, 0.0f);
    Physics2DBindingHit hit{};
    EXPECT_EQ(linecast(&origin, &end, -1, -INFINITY, INFINITY, &hit), 1);
    EXPECT_EQ(hit.collider.Get(), W(&wall));
    // The line is 10 long and the wall's left face is at 5 - 0.5 = 4.5, so the fraction is 4.5 /
    // 10 = 0.45.
    EXPECT_NEAR(hit.fraction, 0.45f, 1e-4f);
    // The same line that just hit the wall, now with a mask holding bit 3 alone, so an empty
    // result is due to the mask and not to the geometry.
    scripting::Ref<scripting::ScriptObject> all = linecastAll(&origin, &end, 1 << 3, -INFINITY, INFINITY);
    ASSERT_TRUE(all);
    EXPECT_EQ(GetScriptingArrayLength(all.Get()), 0) << "masked out";

    // Reset so that the wall found by the line cannot pass for a result of the circle cast.
    hit = Physics2DBindingHit{};
    EXPECT_EQ(circleCast(&origin, 0.5f, &right, 10.0f, -1, -INFINITY, INFINITY, &hit), 1);
    EXPECT_EQ(hit.collider.Get(), W(&wall));
    // The centroid is the circle's centre at contact: the face at 4.5 less the radius of 0.5 gives
    // 4.0.
    EXPECT_NEAR(hit.centroid.x, 4.0f, 0.03f);

    hit = Physics2DBindingHit{};
    // A 3D ray looking down the z axis at x = 5, y = 0. It starts at z = 10 and meets the wall's
    // plane at z = 2, hence the distance of 8. Other begins at y = 2.5 and is not under it.
    const Ray down(Vector3f(5.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(rayIntersection(&down, INFINITY, -1, &hit), 1);
    EXPECT_EQ(hit.collider.Get(), W(&wall));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-4f);

    // Halfway between the boxes: the wall's top is at y = 0.5 and the other's bottom at y = 2.5,
    // both 1.0 away, so a radius of 1.2 touches both.
    const Vector2f between(5.0f, 1.5f);
    EXPECT_EQ(overlapCircle(&between, 1.2f, -1, -INFINITY, INFINITY), W(&other)) << "the lower z of the two it touches";
    scripting::Ref<scripting::ScriptObject> touching = overlapCircleAll(&between, 1.2f, -1, -INFINITY, INFINITY);
    ASSERT_TRUE(touching);
    EXPECT_EQ(GetScriptingArrayLength(touching.Get()), 2);
    // The corners are given upper right first, so the query has to sort them itself. The area
    // spans y from 2.8 to 10, which overlaps Other (2.5 to 3.5) and leaves out the wall, whose top
    // is at 0.5.
    const Vector2f cornerA(10.0f, 10.0f);
    const Vector2f cornerB(4.0f, 2.8f);
    scripting::Ref<scripting::ScriptObject> inArea = overlapAreaAll(&cornerA, &cornerB, -1, -INFINITY, INFINITY);
    ASSERT_TRUE(inArea);
    ASSERT_EQ(GetScriptingArrayLength(inArea.Get()), 1);
    EXPECT_EQ(static_cast<const scripting::Ref<scripting::ScriptObject>*>(ManagedArrayElementAddress(inArea.Get(), 0, sizeof(void*)))->Get(),
              W(&other));

    const Vector2f gravity(0.0f, -2.0f);
    setGravity(&gravity);
    // The value lands in the settings object that SetUp placed in the global slot.
    EXPECT_EQ(m_Settings->GetGravity(), gravity);
    ignoreCollision(W(&wall), W(&other), 1);
    EXPECT_TRUE(GetPhysics2DManager()->GetIgnoreCollision(&wall, &other));
    // The last argument is 0, which would switch the ignoring off, so a pair that is still ignored
    // shows the call did nothing.
    ignoreCollision(W(&wall), nullptr, 0);
    EXPECT_TRUE(GetPhysics2DManager()->GetIgnoreCollision(&wall, &other)) << "a null collider changes nothing and raises nothing";
    // The same flag with both colliders present does clear the pair, so the previous result was
    // due to the null.
    ignoreCollision(W(&wall), W(&other), 0);
    EXPECT_FALSE(GetPhysics2DManager()->GetIgnoreCollision(&wall, &other));
}

// The joint keeps the connected body as an instance ID, so the binding has to turn a wrapper into
// an ID and null into 0.
TEST_F(Physics2DBindings, JointMembersPassReferencesAsInstanceIDs)
{
    auto setConnectedBody = ResolvedBinding<p2b::SetWrapper>("QuarnEngine.Joint2D::set_connectedBody");
    auto setConnectedAnchor = ResolvedBinding<p2b::SetVector2>("QuarnEngine.AnchoredJoint2D::INTERNAL_set_connectedAnchor");
    auto getConnectedAnchor = ResolvedBinding<p2b::GetVector2>("QuarnEngine.AnchoredJoint2D::INTERNAL_get_connectedAnchor");
    auto setDampingRatio = ResolvedBinding<p2b::SetFloat>("QuarnEngine.SpringJoint2D::set_dampingRatio");
    GameObject& gameObject = Make("Spring");
    Add<Rigidbody2D>(gameObject, ClassIDs::Rigidbody2D);
    SpringJoint2D& spring = Add<SpringJoint2D>(gameObject, ClassIDs::SpringJoint2D);
    Rigidbody2D& anchor = Add<Rigidbody2D>(Make("Anchor", Vector3f(0.0f, 3.0f, 0.0f)), ClassIDs::Rigidbody2D);
    setConnectedBody(W(&spring), W(&anchor));
    EXPECT_EQ(spring.GetConnectedBody(), anchor.GetInstanceID());
    // Connected first and then cleared, so the 0 below cannot be just the starting value.
    setConnectedBody(W(&spring), nullptr);
    EXPECT_EQ(spring.GetConnectedBody(), 0);
    const Vector2f at(1.0f, 2.0f);
    setConnectedAnchor(W(&spring), &at);
    Vector2f read;
    getConnectedAnchor(W(&spring), &read);
    EXPECT_EQ(read, at);
    setDampingRatio(W(&spring), 3.0f);
    // The ratio is clamped on the way in: 3.0 is stored as 1.0, without an exception.
    EXPECT_EQ(spring.GetDampingRatio(), 1.0f);
}

TEST_F(Physics2DBindings, SharedMaterialIsTheCollidersOwnNeverTheDefault)
{
    auto getMaterial = ResolvedBinding<p2b::GetWrapper>("QuarnEngine.Collider2D::get_sharedMaterial");
    auto setMaterial = ResolvedBinding<p2b::SetWrapper>("QuarnEngine.Collider2D::set_sharedMaterial");
    auto* material = static_cast<PhysicsMaterial2D*>(ProduceObject(ClassIDs::PhysicsMaterial2D, 0, kMemBaseObject, kCreateObjectDefault));
    // A default material is set up first, so a getter that fell back to it would return a wrapper
    // instead of the null expected below.
    m_Settings->SetDefaultMaterialInstanceID(material->GetInstanceID());
    BoxCollider2D& box = Add<BoxCollider2D>(Make("Box"), ClassIDs::BoxCollider2D);
    EXPECT_EQ(getMaterial(W(&box)), nullptr);
    setMaterial(W(&box), W(material));
    EXPECT_EQ(box.GetSharedMaterial(), material->GetInstanceID());
    // Reading back gives the very wrapper that was assigned, although the collider stores just an
    // instance ID.
    EXPECT_EQ(getMaterial(W(&box)), W(material));
    setMaterial(W(&box), nullptr);
    EXPECT_EQ(box.GetSharedMaterial(), 0);
    // The settings outlive this test body, so they must stop naming the material before it is
    // destroyed.
    m_Settings->SetDefaultMaterialInstanceID(0);
    DestroyObjectNow(material);
}

TEST_F(Physics2DBindings, PolygonPathMembersCheckIndicesAndCounts)
{
    auto getPath = ResolvedBinding<p2b::GetPathFn>("QuarnEngine.PolygonCollider2D::GetPath");
    auto setPath = ResolvedBinding<p2b::SetPathFn>("QuarnEngine.PolygonCollider2D::SetPath");
    auto setPathCount = ResolvedBinding<p2b::SetInt>("QuarnEngine.PolygonCollider2D::set_pathCount");
    auto getPathCount = ResolvedBinding<p2b::GetInt>("QuarnEngine.PolygonCollider2D::get_pathCount");
    auto getPoints = ResolvedBinding<p2b::GetPointsFn>("QuarnEngine.PolygonCollider2D::get_points");
    auto setPoints = ResolvedBinding<p2b::SetPointsFn>("QuarnEngine.PolygonCollider2D::set_points");
    auto totalPoints = ResolvedBinding<p2b::GetInt>("QuarnEngine.PolygonCollider2D::GetTotalPointCount");

    // A new polygon collider already has one path, a pentagon, and the counts below build on it.
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Make("Polygon"), ClassIDs::PolygonCollider2D);
    scripting::ScriptObject* self = W(&polygon);
    // Grows the collider to two paths. The pentagon stays at index 0, and index 1 becomes valid
    // for the SetPath call that follows.
    setPathCount(self, 2);
    setPath(self, 1, Points({{0, 0}, {1, 0}, {0, 1}}).Get());
    EXPECT_EQ(getPathCount(self), 2);
    // 5 points in path 0 and 3 in path 1.
    EXPECT_EQ(totalPoints(self), 8) << "the pentagon and the triangle";
    EXPECT_EQ(PointsOf(getPath(self, 1).Get()), (std::vector<Vector2f>{{0, 0}, {1, 0}, {0, 1}}));

    ExpectThrowsWithMessage<System::ArgumentException>([&] { getPath(self, -1); }, "Path -1 does not exist; negative path index is invalid.",
                                                       "GetPath -1");
    // With two paths the valid indices are 0 and 1, so 2 is the first one past the end. It gets
    // the shorter message, without the part about negative indices.
    ExpectThrowsWithMessage<System::ArgumentException>([&] { getPath(self, 2); }, "Path 2 does not exist.", "GetPath 2");
    ExpectThrowsWithMessage<System::ArgumentException>([&] { setPath(self, -3, Points({{0, 0}}).Get()); },
                                                       "Path -3 does not exist; negative path index is invalid.", "SetPath -3");
    {
        BindingsLogCapture log;
        // SetPath treats its two bad ranges differently: a negative index raises, as above, but
        // one past the end is logged and ignored. The path count must not grow to make room for
        // it.
        setPath(self, 5, Points({{0, 0}, {1, 0}, {0, 1}}).Get());
        EXPECT_EQ(log.messages, std::vector<std::string>{"Failed setting path. Index is out of bounds."});
        EXPECT_EQ(getPathCount(self), 2);
    }
    // A negative count is refused before anything changes.
    try
    {
        // Written as try and catch instead of the helper because just part of the message is
        // checked: it has to mention the refused value.
        setPathCount(self, -1);
        ADD_FAILURE() << "set_pathCount -1: no exception";
    }
    catch (const System::ArgumentException& e)
    {
        EXPECT_NE(e.GetMessage().find("-1"), std::string::npos) << e.GetMessage();
    }
    EXPECT_EQ(getPathCount(self), 2);

    setPoints(self, Points({{0, 0}, {2, 0}, {2, 2}, {0, 2}}).Get());
    // Setting the points replaces the whole shape with a single path, so the triangle at index 1
    // is gone and the count falls from 2 to 1.
    EXPECT_EQ(getPathCount(self), 1);
    EXPECT_EQ(PointsOf(getPoints(self).Get()).size(), 4u);
    // The point lies inside the new 2 by 2 square and outside the earlier triangle, where x + y is
    // at most 1.
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(1.5f, 1.5f))) << "rebuilt from the new points";
    // No paths at all is allowed: the points come back as an empty array, not null, and no physics
    // shape is left.
    setPathCount(self, 0);
    scripting::Ref<scripting::ScriptObject> noPoints = getPoints(self);
    ASSERT_TRUE(noPoints);
    EXPECT_EQ(GetScriptingArrayLength(noPoints.Get()), 0);
    EXPECT_EQ(polygon.GetShapeCount(), 0);
}

// Refused arguments are logged and leave the collider's points as they were. A destroyed receiver
// raises, but just when the arguments are acceptable.
TEST_F(Physics2DBindings, CreatePrimitiveAndEdgePointsLogRefusedArguments)
{
    auto createPrimitive = ResolvedBinding<p2b::CreatePrimitiveFn>("QuarnEngine.PolygonCollider2D::INTERNAL_CALL_CreatePrimitive");
    auto setEdgePoints = ResolvedBinding<p2b::SetPointsFn>("QuarnEngine.EdgeCollider2D::set_points");
    PolygonCollider2D& polygon = Add<PolygonCollider2D>(Make("Polygon"), ClassIDs::PolygonCollider2D);
    scripting::Ref<scripting::ScriptObject> self = W(&polygon);
    const Vector2f unit(1.0f, 1.0f);
    const Vector2f flat(1.0f, 0.0f);
    const Vector2f zero(0.0f, 0.0f);
    struct Case
    {
        int sides;
        const Vector2f* scale;
        const char* message;
    };
    // Each case breaks one rule: the first has too few sides with a valid scale, the second enough
    // sides with a zero y scale.
    const Case cases[] = {
        {2, &unit, "Cannot create a 2D polygon primitive collider with less than two sides."},
        {3, &flat, "Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero."},
    };
    for (const Case& c : cases)
    {
        // A new capture for each case, so the comparison sees that case's message alone.
        BindingsLogCapture log;
        createPrimitive(self.Get(), c.sides, c.scale, &zero);
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message}) << c.sides;
        // The starting pentagon still has its 5 points, so the call was refused before anything
        // was written.
        EXPECT_EQ(polygon.GetPolygon().GetPath(0).size(), 5u) << "unchanged";
    }
    createPrimitive(self.Get(), 4, &unit, &zero);
    EXPECT_EQ(polygon.GetPolygon().GetPath(0).size(), 4u);

    // The wrapper in self outlives the component, and the loop below repeats the same bad
    // arguments against it.
    DestroyObjectChecked(&polygon, false);
    for (const Case& c : cases)
    {
        BindingsLogCapture log;
        createPrimitive(self.Get(), c.sides, c.scale, &zero);
        // A message instead of an exception shows the order of the checks, since this receiver is
        // already destroyed.
        EXPECT_EQ(log.messages, std::vector<std::string>{c.message}) << "checked before the receiver";
    }
    // With valid arguments the call gets as far as the receiver, and there it raises.
    ExpectThrowsWithMessage<System::NullReferenceException>([&] { createPrimitive(self.Get(), 4, &unit, &zero); }, "",
                                                            "a valid primitive on a destroyed collider");

    EdgeCollider2D& edge = Add<EdgeCollider2D>(Make("Edge"), ClassIDs::EdgeCollider2D);
    // Held in a named reference because the loop below uses the raw pointer in later statements,
    // after a temporary would have ended.
    const scripting::Ref<scripting::ScriptObject> onePoint = Points({{3, 3}});
    // One point is too few for an edge, and a null array gets the same message. The cast gives
    // both list entries one type, which the braced list needs.
    for (scripting::ScriptObject* refused : {onePoint.Get(), static_cast<scripting::ScriptObject*>(nullptr)})
    {
        BindingsLogCapture log;
        setEdgePoints(W(&edge), refused);
        EXPECT_EQ(log.messages, std::vector<std::string>{"Invalid points assigned to 2D edge collider."});
        // ASSERT guards the indexing on the next line. The edge starts with two points, the first
        // at x = -0.5.
        ASSERT_EQ(edge.GetPoints().size(), 2u);
        EXPECT_EQ(edge.GetPoints()[0], Vector2f(-0.5f, 0.0f)) << "the old points stay";
    }
    setEdgePoints(W(&edge), Points({{0, 0}, {1, 0}, {2, 1}}).Get());
    EXPECT_EQ(edge.GetPoints().size(), 3u);
}

TEST_F(Physics2DBindings, PointEffectorSettersClampTheFloatsAndStoreTheSelectionsUnchecked)
{
    auto setForceMode = ResolvedBinding<p2b::SetInt>("QuarnEngine.PointEffector2D::set_forceMode");
    auto getForceMode = ResolvedBinding<p2b::GetInt>("QuarnEngine.PointEffector2D::get_forceMode");
    auto setForceSource = ResolvedBinding<p2b::SetInt>("QuarnEngine.PointEffector2D::set_forceSource");
    auto getForceSource = ResolvedBinding<p2b::GetInt>("QuarnEngine.PointEffector2D::get_forceSource");
    auto setDistanceScale = ResolvedBinding<p2b::SetFloat>("QuarnEngine.PointEffector2D::set_distanceScale");
    auto getDistanceScale = ResolvedBinding<p2b::GetFloat>("QuarnEngine.PointEffector2D::get_distanceScale");
    PointEffector2D& effector = Add<PointEffector2D>(Make("Effector"), ClassIDs::PointEffector2D);
    scripting::ScriptObject* self = W(&effector);
    // Stored and returned as it is. The integer setters do not check their value against a range,
    // so callers can read back whatever number they passed.
    setForceMode(self, 7);
    EXPECT_EQ(getForceMode(self), 7);
    setForceSource(self, 3);
    EXPECT_EQ(getForceSource(self), 3);
    setDistanceScale(self, 0.0f);
    // Zero is raised to the smallest scale allowed, 0.0001. The comparison is exact because the
    // limit itself is stored, not a computed value.
    EXPECT_EQ(getDistanceScale(self), 0.0001f);
}
} // namespace
