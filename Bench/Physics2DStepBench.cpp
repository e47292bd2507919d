// The fixed step of a 2D scene: 1,000 dynamic bodies with a 1 x 1 box collider each, falling onto a
// static ground (a box collider, or an edge collider), 600 steps of 1/60 s with 8 velocity and 3
// position iterations, through the world manager (step, every awake body's pose written into its
// transform, contacts reported, with one receiver of "OnCollisionStay2D" on every tenth box). Beside
// it, in the same process and in turns, the same scene in a world of its own stepped by plain library
// calls, with a contact listener that counts begins and ends: a copy of the engine's world made body by
// body and fixture by fixture in the order the engine made them. "ratio" is the engine's time over the
// library's; "identical" is 1 when every body ends both runs with the same bits (position, angle,
// velocities, awake), which says the engine's own work left the simulation as the library has it.
#include <algorithm>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>
#include <box2d/b2_world_callbacks.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Physics2D/BoxCollider2D.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();
void RegisterNativeClass_PhysicsMaterial2D();
void RegisterNativeClass_Collider2D();
void RegisterNativeClass_BoxCollider2D();
void RegisterNativeClass_EdgeCollider2D();

// A script's "OnCollisionStay2D" stand-in: it counts what it receives.
class StayCounter2D : public Component
{
    QUARN_DECLARE_OBJECT_CLASS_WITH_ID(StayCounter2D, Component, 209)
    explicit StayCounter2D(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault) : Component(label, mode) {}
    static void InitializeClass();
    static inline long s_Stays = 0;
};
QUARN_IMPLEMENT_OBJECT_CLASS(StayCounter2D, kConcreteClass, .initialize = &StayCounter2D::InitializeClass);

void StayCounter2D::InitializeClass()
{
    RegisterClassMessageHandler(
        kClassID, EngineMessages::OnCollisionStay2D, [](Object*, int32_t, MessagePayload&) { ++s_Stays; }, kMessageParameterCollision2D);
}

namespace
{
constexpr int kBodyCount = 1000;
constexpr int kColumns = 25;
constexpr int kStepCount = 600;
constexpr float kStep = 1.0f / 60.0f;

b2Vec2 BodyPosition(int index)
{
    return b2Vec2(-18.0f + 1.5f * float(index % kColumns), 2.0f + 1.5f * float(index / kColumns));
}

enum GroundKind
{
    kBoxGround = 0,
    kEdgeGround = 1,
};

// The engine's scene: game objects with a Transform, a Rigidbody2D and a BoxCollider2D, on a ground
// object with a box or an edge collider and no rigid body; the ground's top is at y = 0 either way.
struct EngineScene
{
    std::vector<GameObject*> gameObjects;

    explicit EngineScene(GroundKind groundKind)
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", nullptr);
        if (groundKind == kBoxGround)
        {
            QueryTransform(*ground)->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
            static_cast<BoxCollider2D*>(CreateAndAttachComponent(*ground, ClassIDs::BoxCollider2D, nullptr, nullptr))
                ->SetSize(Vector2f(120.0f, 1.0f));
        }
        else
        {
            const Vector2f points[2] = {Vector2f(-60.0f, 0.0f), Vector2f(60.0f, 0.0f)};
            static_cast<EdgeCollider2D*>(CreateAndAttachComponent(*ground, ClassIDs::EdgeCollider2D, nullptr, nullptr))
                ->SetPoints(points, 2);
        }
        gameObjects.push_back(ground);
        for (int i = 0; i < kBodyCount; ++i)
        {
            GameObject* gameObject = CreateGameObject("Box", "Transform", nullptr);
            const b2Vec2 position = BodyPosition(i);
            QueryTransform(*gameObject)->SetPosition(Vector3f(position.x, position.y, 0.0f));
            CreateAndAttachComponent(*gameObject, ClassIDs::Rigidbody2D, nullptr, nullptr);
            CreateAndAttachComponent(*gameObject, ClassIDs::BoxCollider2D, nullptr, nullptr);
            if (i % 10 == 0)
                CreateAndAttachComponent(*gameObject, StayCounter2D::kClassID, nullptr, nullptr);
            gameObjects.push_back(gameObject);
        }
    }
    ~EngineScene()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectChecked(gameObject, false);
        ResetPhysics2DWorldIfEmpty();
    }
};

// Counts what the library reports, as the cheapest listener that looks at every contact would.
class CountingListener : public b2ContactListener
{
public:
    void BeginContact(b2Contact*) override { ++begins; }
    void EndContact(b2Contact*) override { ++ends; }
    long begins = 0;
    long ends = 0;
};

// A world's bodies, or a body's fixtures, in the order they were made (the library lists the newest first).
std::vector<const b2Body*> BodiesInOrder(const b2World& world)
{
    std::vector<const b2Body*> bodies;
    for (const b2Body* body = world.GetBodyList(); body != nullptr; body = body->GetNext())
        bodies.push_back(body);
    std::reverse(bodies.begin(), bodies.end());
    return bodies;
}

std::vector<const b2Fixture*> FixturesInOrder(const b2Body& body)
{
    std::vector<const b2Fixture*> fixtures;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr; fixture = fixture->GetNext())
        fixtures.push_back(fixture);
    std::reverse(fixtures.begin(), fixtures.end());
    return fixtures;
}

// The same scene in the library alone: the engine world's bodies made again in their order, each
// with its definition, its fixtures (their shapes copied) and the mass the engine gave it.
struct LibraryScene
{
    b2World world{b2Vec2(0.0f, -9.81f)};
    CountingListener listener;

    static b2Fixture* CopyFixture(b2Body& body, const b2Fixture& from)
    {
        b2FixtureDef definition;
        definition.friction = from.GetFriction();
        definition.restitution = from.GetRestitution();
        definition.restitutionThreshold = from.GetRestitutionThreshold();
        definition.density = from.GetDensity();
        definition.isSensor = from.IsSensor();
        definition.filter = from.GetFilterData();
        const b2Shape* shape = from.GetShape();
        switch (shape->GetType())
        {
        case b2Shape::e_polygon:
        {
            b2PolygonShape polygon = *static_cast<const b2PolygonShape*>(shape);
            definition.shape = &polygon;
            return body.CreateFixture(&definition);
        }
        case b2Shape::e_circle:
        {
            b2CircleShape circle = *static_cast<const b2CircleShape*>(shape);
            definition.shape = &circle;
            return body.CreateFixture(&definition);
        }
        case b2Shape::e_edge:
        {
            b2EdgeShape edge = *static_cast<const b2EdgeShape*>(shape);
            definition.shape = &edge;
            return body.CreateFixture(&definition);
        }
        case b2Shape::e_chain:
        {
            const auto& source = *static_cast<const b2ChainShape*>(shape);
            b2ChainShape chain;
            chain.CreateChain(source.m_vertices, source.m_count, source.m_prevVertex, source.m_nextVertex);
            chain.m_radius = source.m_radius;
            definition.shape = &chain;
            return body.CreateFixture(&definition);
        }
        default:
            return nullptr;
        }
    }

    explicit LibraryScene(const b2World& engineWorld)
    {
        world.SetGravity(engineWorld.GetGravity());
        world.SetContactListener(&listener);
        for (const b2Body* from : BodiesInOrder(engineWorld))
        {
            b2BodyDef definition;
            definition.type = from->GetType();
            definition.position = from->GetPosition();
            definition.angle = from->GetAngle();
            definition.linearVelocity = from->GetLinearVelocity();
            definition.angularVelocity = from->GetAngularVelocity();
            definition.linearDamping = from->GetLinearDamping();
            definition.angularDamping = from->GetAngularDamping();
            definition.allowSleep = from->IsSleepingAllowed();
            definition.awake = from->IsAwake();
            definition.fixedRotation = from->IsFixedRotation();
            definition.bullet = from->IsBullet();
            definition.enabled = from->IsEnabled();
            definition.gravityScale = from->GetGravityScale();
            b2Body* body = world.CreateBody(&definition);
            // A collider joining the scene makes its fixtures, drops them and makes them again; the
            // broad phase's tree, and with it the order in which pairs are found, follows that history.
            const std::vector<const b2Fixture*> fixtures = FixturesInOrder(*from);
            std::vector<b2Fixture*> first;
            for (const b2Fixture* fixture : fixtures)
                first.push_back(CopyFixture(*body, *fixture));
            for (b2Fixture* fixture : first)
                if (fixture != nullptr)
                    body->DestroyFixture(fixture);
            for (const b2Fixture* fixture : fixtures)
                CopyFixture(*body, *fixture);
            if (from->GetType() == b2_dynamicBody)
            {
                b2MassData mass;
                from->GetMassData(&mass);
                body->SetMassData(&mass);
            }
        }
    }
};

// What a body ends a run with, compared bit for bit.
struct BodyEndState
{
    float x, y, angle, vx, vy, w;
    int awake;
};

std::vector<BodyEndState> EndStates(const b2World& world)
{
    std::vector<BodyEndState> states;
    for (const b2Body* body : BodiesInOrder(world))
        states.push_back(BodyEndState{body->GetPosition().x, body->GetPosition().y, body->GetAngle(), body->GetLinearVelocity().x,
                                      body->GetLinearVelocity().y, body->GetAngularVelocity(), body->IsAwake() ? 1 : 0});
    return states;
}

bool SameBits(const std::vector<BodyEndState>& a, const std::vector<BodyEndState>& b)
{
    return a.size() == b.size() && !a.empty() && std::memcmp(a.data(), b.data(), a.size() * sizeof(BodyEndState)) == 0;
}

void FixedStepsWithContactsBesideTheLibraryAlone(benchmark::State& state)
{
    const GroundKind groundKind = static_cast<GroundKind>(state.range(0));
    Physics2DManager& manager = *GetPhysics2DManager();
    PairedTiming timing;
    bool engineFirst = true;
    bool identical = true;
    long stays = 0;
    long libraryContacts = 0;
    for (auto _ : state)
    {
        // The library's copy is made from the engine's scene before the engine steps it.
        EngineScene scene(groundKind);
        LibraryScene library(*GetPhysics2DWorld()->GetBox2DWorld());
        std::vector<BodyEndState> engineEnd, libraryEnd;
        const auto engineRun = [&] {
            StayCounter2D::s_Stays = 0;
            timing.Workload([&] {
                for (int step = 0; step < kStepCount; ++step)
                    manager.FixedUpdate();
            });
            stays = StayCounter2D::s_Stays;
            engineEnd = EndStates(*GetPhysics2DWorld()->GetBox2DWorld());
        };
        const auto libraryRun = [&] {
            timing.Baseline([&] {
                for (int step = 0; step < kStepCount; ++step)
                    library.world.Step(kStep, 8, 3);
                benchmark::DoNotOptimize(library.world.GetBodyList()->GetPosition());
            });
            libraryContacts = library.listener.begins + library.listener.ends;
            libraryEnd = EndStates(library.world);
        };
        // Turn about, so that neither run always finds the caches the other left.
        if (engineFirst)
        {
            engineRun();
            libraryRun();
        }
        else
        {
            libraryRun();
            engineRun();
        }
        engineFirst = !engineFirst;
        identical = identical && SameBits(engineEnd, libraryEnd);
    }
    timing.Report(state);
    state.counters["identical"] = identical ? 1.0 : 0.0;
    state.counters["stays_received"] = static_cast<double>(stays);
    state.counters["library_begins_and_ends"] = static_cast<double>(libraryContacts);
    state.SetLabel(groundKind == kBoxGround ? "box ground" : "edge ground");
}
BENCHMARK(FixedStepsWithContactsBesideTheLibraryAlone)->Arg(kBoxGround)->Arg(kEdgeGround)->Unit(benchmark::kMillisecond)->Iterations(4)->Repetitions(5)->DisplayAggregatesOnly();
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // As the player assembles the engine: classes first, then the module's manager.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_GameObject, &RegisterNativeClass_Component,
                            &RegisterNativeClass_Behaviour, &RegisterNativeClass_Transform, &RegisterNativeClass_TimeManager,
                            &RegisterNativeClass_Physics2DSettings, &RegisterNativeClass_Rigidbody2D,
                            &RegisterNativeClass_PhysicsMaterial2D, &RegisterNativeClass_Collider2D,
                            &RegisterNativeClass_BoxCollider2D, &RegisterNativeClass_EdgeCollider2D,
                            &RegisterNativeClass_StayCounter2D});
    Physics2DModule::Initialize();
    auto* time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    time->SetFixedDeltaTime(kStep);
    SetGlobalManager(kTimeManagerSlot, time);
    auto* settings = static_cast<Physics2DSettings*>(ProduceObject(ClassIDs::Physics2DSettings, 0, kMemBaseObject, kCreateObjectDefault));
    SetGlobalManager(kPhysics2DSettingsSlot, settings);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyAllLiveObjects();
    DestroyPhysics2DWorld();
    Physics2DModule::Cleanup();
    StopEngineCore();
    return 0;
}
