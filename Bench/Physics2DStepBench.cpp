// The fixed step of a 2D scene: 1,000 dynamic bodies with a 1 x 1 box collider each, falling onto a
// static box ground, 600 steps of 1/60 s with 8 velocity and 3 position iterations, through the world
// manager (step, every awake body's pose written into its transform, contacts reported, with one
// receiver of "OnCollisionStay2D" on every tenth box). Beside it, the same scene in a world of its own
// stepped by plain library calls, with a contact listener that counts begins and ends.
#include <vector>

#include <benchmark/benchmark.h>
#include <box2d/b2_body.h>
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

// The engine's scene: game objects with a Transform, a Rigidbody2D and a BoxCollider2D, on a ground
// object with a BoxCollider2D and no rigid body.
struct EngineScene
{
    std::vector<GameObject*> gameObjects;

    EngineScene()
    {
        GameObject* ground = CreateGameObject("Ground", "Transform", nullptr);
        QueryTransform(*ground)->SetPosition(Vector3f(0.0f, -0.5f, 0.0f));
        static_cast<BoxCollider2D*>(CreateAndAttachComponent(*ground, ClassIDs::BoxCollider2D, nullptr, nullptr))
            ->SetSize(Vector2f(120.0f, 1.0f));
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

// The same scene in the library alone, with the fixture values the colliders give.
struct LibraryScene
{
    b2World world{b2Vec2(0.0f, -9.81f)};
    CountingListener listener;

    static void AddBox(b2Body& body, float halfWidth, float halfHeight, float density)
    {
        b2PolygonShape box;
        box.SetAsBox(halfWidth, halfHeight);
        b2FixtureDef definition;
        definition.shape = &box;
        definition.density = density;
        definition.friction = 0.4f;
        definition.restitutionThreshold = 1.0f;
        body.CreateFixture(&definition);
    }

    LibraryScene()
    {
        world.SetContactListener(&listener);
        b2BodyDef groundDefinition;
        groundDefinition.position.Set(0.0f, -0.5f);
        AddBox(*world.CreateBody(&groundDefinition), 60.0f, 0.5f, 0.0f);
        for (int i = 0; i < kBodyCount; ++i)
        {
            b2BodyDef definition;
            definition.type = b2_dynamicBody;
            definition.position = BodyPosition(i);
            definition.angularDamping = 0.05f;
            AddBox(*world.CreateBody(&definition), 0.5f, 0.5f, 1.0f);
        }
    }
};

void FixedStepsWithContactsBesideTheLibraryAlone(benchmark::State& state)
{
    Physics2DManager& manager = *GetPhysics2DManager();
    PairedTiming timing;
    bool engineFirst = true;
    long stays = 0;
    long libraryContacts = 0;
    for (auto _ : state)
    {
        const auto engineRun = [&] {
            EngineScene scene;
            StayCounter2D::s_Stays = 0;
            timing.Workload([&] {
                for (int step = 0; step < kStepCount; ++step)
                    manager.FixedUpdate();
            });
            stays = StayCounter2D::s_Stays;
        };
        const auto libraryRun = [&] {
            LibraryScene library;
            timing.Baseline([&] {
                for (int step = 0; step < kStepCount; ++step)
                    library.world.Step(kStep, 8, 3);
                benchmark::DoNotOptimize(library.world.GetBodyList()->GetPosition());
            });
            libraryContacts = library.listener.begins + library.listener.ends;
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
    state.counters["stays_received"] = static_cast<double>(stays);
    state.counters["library_begins_and_ends"] = static_cast<double>(libraryContacts);
}
BENCHMARK(FixedStepsWithContactsBesideTheLibraryAlone)->Unit(benchmark::kMillisecond)->Iterations(4);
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
                            &RegisterNativeClass_BoxCollider2D, &RegisterNativeClass_StayCounter2D});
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
