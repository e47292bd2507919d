// The fixed step of a 2D scene: 1,000 dynamic 1 x 1 boxes falling onto a ground edge, 600 steps of
// 1/60 s with 8 velocity and 3 position iterations, through the world manager (step, then every
// awake body's pose written into its transform). Beside it, the same scene in a world of its own
// stepped by plain library calls.
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DWorld.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_TimeManager();
void RegisterNativeClass_Physics2DSettings();
void RegisterNativeClass_Rigidbody2D();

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

void AddGround(b2Body& ground)
{
    b2EdgeShape edge;
    edge.SetTwoSided(b2Vec2(-60.0f, 0.0f), b2Vec2(60.0f, 0.0f));
    ground.CreateFixture(&edge, 0.0f);
}

void AddUnitBox(b2Body& body)
{
    b2PolygonShape box;
    box.SetAsBox(0.5f, 0.5f);
    body.CreateFixture(&box, 1.0f);
}

// The engine's scene: game objects with a Transform and a Rigidbody2D, the boxes put on their bodies.
struct EngineScene
{
    std::vector<GameObject*> gameObjects;
    b2Fixture* groundFixture = nullptr;

    EngineScene()
    {
        b2Body& ground = *GetPhysics2DWorld()->GetGroundBody();
        AddGround(ground);
        groundFixture = ground.GetFixtureList();
        gameObjects.reserve(kBodyCount);
        for (int i = 0; i < kBodyCount; ++i)
        {
            GameObject* gameObject = CreateGameObject("Box", "Transform", nullptr);
            const b2Vec2 position = BodyPosition(i);
            QueryTransform(*gameObject)->SetPosition(Vector3f(position.x, position.y, 0.0f));
            auto* body = static_cast<Rigidbody2D*>(ProduceObject(ClassIDs::Rigidbody2D, 0, kMemBaseObject, kCreateObjectDefault));
            gameObject->AttachComponent(body);
            AddUnitBox(*body->GetBody());
            body->ApplyMassRule();
            gameObjects.push_back(gameObject);
        }
    }
    ~EngineScene()
    {
        for (GameObject* gameObject : gameObjects)
            DestroyObjectChecked(gameObject, false);
        GetPhysics2DWorld()->GetGroundBody()->DestroyFixture(groundFixture);
        ResetPhysics2DWorldIfEmpty();
    }
};

// The same scene in the library alone.
struct LibraryScene
{
    b2World world{b2Vec2(0.0f, -9.81f)};

    LibraryScene()
    {
        b2BodyDef groundDefinition;
        AddGround(*world.CreateBody(&groundDefinition));
        for (int i = 0; i < kBodyCount; ++i)
        {
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position = BodyPosition(i);
            definition.angularDamping = 0.05f;
            AddUnitBox(*world.CreateBody(&definition));
        }
    }
};

void FixedStepsBesideTheLibraryAlone(benchmark::State& state)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    PairedTiming timing;
    bool engineFirst = true;
    for (auto _ : state)
    {
        const auto engineRun = [&] {
            EngineScene scene;
            timing.Workload([&] {
                for (int step = 0; step < kStepCount; ++step)
                    manager.FixedUpdate();
            });
        };
        const auto libraryRun = [&] {
            LibraryScene library;
            timing.Baseline([&] {
                for (int step = 0; step < kStepCount; ++step)
                    library.world.Step(kStep, 8, 3);
                benchmark::DoNotOptimize(library.world.GetBodyList()->GetPosition());
            });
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
    }
    timing.Report(state);
}
BENCHMARK(FixedStepsBesideTheLibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(4);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // As the player assembles the engine: classes first, then the module's manager.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_GameManager, &RegisterNativeClass_GlobalGameManager,
                            &RegisterNativeClass_GameObject, &RegisterNativeClass_Component, &RegisterNativeClass_Transform,
                            &RegisterNativeClass_TimeManager, &RegisterNativeClass_Physics2DSettings, &RegisterNativeClass_Rigidbody2D});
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
