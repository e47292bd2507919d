/*
 * Builds the world the particle tests run in and tears it down again. SetUp registers the native
 * classes, puts a time manager on a hand-driven clock into the global slot and resets the counters
 * that outlive a test. The Make functions then create objects in the object model, and Frame moves
 * the clock before it runs both halves of the particle update. TearDown finishes the jobs before
 * it destroys the objects, then checks that the update list is empty.
 */
#include "ParticleTestSupport.h"

#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/CreateGameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Time/TimeManager.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Mesh();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_ParticleSystem();
void RegisterNativeClass_ParticleSystemRenderer();
void RegisterNativeClass_ParticleEmitter();
void RegisterNativeClass_ParticleAnimator();
void RegisterNativeClass_TimeManager();
void RegisterNativeClass_QualitySettings();

QUARN_IMPLEMENT_OBJECT_CLASS(ParticleCollisionProbe, kConcreteClass, .initialize = &ParticleCollisionProbe::InitializeClass);

namespace
{
// The time manager takes a plain function as its clock, which can carry no state, so the time
// lives in a global shared by all tests of this fixture.
double g_ParticleTestClock = 0.0;
double ParticleTestClock() { return g_ParticleTestClock; }

void ParticleProbeRecord(Object* receiver, int32_t, MessagePayload& data)
{
    auto* other = static_cast<GameObject*>(data.pointer);
    // A null sender is recorded as an empty name, so the list still holds one entry per message
    // received.
    static_cast<ParticleCollisionProbe*>(receiver)->others.push_back(other != nullptr ? other->GetName() : "");
}
}

void ParticleCollisionProbe::InitializeClass()
{
    // The handler is registered with GameObject as its payload class, which is what the cast of
    // the payload pointer relies on.
    RegisterClassMessageHandler(kClassID, EngineMessages::OnParticleCollision, &ParticleProbeRecord, ClassIDs::GameObject);
}

void RegisterNativeClass_ParticleCollisionProbe();

void ParticleTest::SetUp()
{
    // This has to come first: the objects produced below need their classes registered.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_Mesh,
                            &RegisterNativeClass_Renderer, &RegisterNativeClass_ParticleSystem, &RegisterNativeClass_ParticleSystemRenderer,
                            &RegisterNativeClass_ParticleEmitter, &RegisterNativeClass_ParticleAnimator, &RegisterNativeClass_GameManager,
                            &RegisterNativeClass_GlobalGameManager, &RegisterNativeClass_TimeManager, &RegisterNativeClass_QualitySettings,
                            &RegisterNativeClass_DelayedCallManager, &RegisterNativeClass_ParticleCollisionProbe});
    // A system left behind by an earlier test would be updated along with this one's and disturb
    // it, so the test stops here.
    ASSERT_EQ(ParticleSystem::GetActiveSystemCount(), 0u);
    g_ParticleTestClock = 0.0;
    m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time->SetClock(&ParticleTestClock);
    m_Time->ResetTime();
    // The first update after a reset keeps the clock; the second takes the engine's fixed first step.
    m_Time->Update();
    m_Time->Update();
    SetGlobalManager(kTimeManagerSlot, m_Time);
    // The seed counter and the gravity warning state outlive a test; without the resets the
    // results would depend on the order of the tests.
    ResetAutoRandomSeedForTests();
    ResetParticleGravityWarningForTests();
}

void ParticleTest::TearDown()
{
    // Running jobs may still use the particle systems, so they must be finished before the objects
    // go.
    ParticleSystem::SyncJobs();
    DestroyAllLiveObjects();
    // The time manager was destroyed with the other objects, so the slot would otherwise point to
    // freed memory.
    SetGlobalManager(kTimeManagerSlot, nullptr);
    EXPECT_EQ(ParticleSystem::GetActiveSystemCount(), 0u) << "no system outlives its test in the update list";
}

GameObject& ParticleTest::MakeObject(const char* name, Transform* parent)
{
    GameObject* gameObject = CreateGameObject(name, "Transform", nullptr);
    if (parent != nullptr)
        QueryTransform(*gameObject)->SetParent(parent);
    return *gameObject;
}

ParticleSystem& ParticleTest::MakeSystem(const char* name, Transform* parent)
{
    GameObject& gameObject = MakeObject(name, parent);
    auto* system = static_cast<ParticleSystem*>(AddComponentValidated(gameObject, ClassIDs::ParticleSystem, nullptr, nullptr));
    // A new component plays on awake: tests start from a stopped system.
    system->GetSettings().playOnAwake = false;
    // The order matters: Stop ends emission, Clear removes the particles, and Pause takes the
    // system off the update list. The flag set by hand then makes it report stopped, not paused.
    system->Stop();
    system->Clear(false);
    system->Pause();
    system->GetRunState().stopped = true;
    return *system;
}

ParticleSystem& ParticleTest::MakeQuietSystem(const char* name, Transform* parent)
{
    ParticleSystem& system = MakeSystem(name, parent);
    system.GetEmissionModule().SetEnabled(false);
    system.GetShapeModule().SetEnabled(false);
    system.GetInitialModule().startSpeed.SetScalar(0.0f);
    system.GetInitialModule().startLifetime.SetScalar(10.0f);
    return system;
}

void ParticleTest::Advance(float dt)
{
    // The time manager takes its delta from the difference between two clock readings, so the
    // clock has to move before the update.
    g_ParticleTestClock += double(dt);
    m_Time->Update();
}

void ParticleTest::Frame(float dt)
{
    Advance(dt);
    // When the end step returns, the frame is complete, so tests can read particles and state
    // right after Frame.
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}

Mesh& ParticleTest::MakeMesh(const std::vector<Vector3f>& positions, const std::vector<uint32_t>& indices)
{
    Mesh* mesh = CreateMeshObject();
    mesh->SetVertices(positions.data(), uint32_t(positions.size()));
    // The check is an EXPECT because the fatal ASSERT form returns without a value and does not
    // compile in a function that returns a reference.
    EXPECT_TRUE(mesh->SetIndices32(indices.data(), uint32_t(indices.size()), 0, kPrimitiveTriangles));
    mesh->RecalculateBounds();
    return *mesh;
}

void FillParticles(ParticleBuffer& buffer, size_t n)
{
    // Resize sets the count and the array sizes, so it must precede the writes below; the loop
    // then gives each particle known values.
    buffer.Resize(n);
    for (size_t i = 0; i < n; ++i)
    {
        // The index is stored in the position and again in the seed, so a test can tell which
        // particle ended up where after a move.
        buffer.position[i] = Vector3f(float(i), 0.0f, 0.0f);
        buffer.velocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        buffer.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
        buffer.rotation[i] = 0.0f;
        buffer.size[i] = 1.0f;
        buffer.color[i] = ColorRGBA32(255, 255, 255, 255);
        buffer.randomSeed[i] = uint32_t(i);
        buffer.lifetime[i] = 10.0f;
        buffer.startLifetime[i] = 10.0f;
        // Optional arrays have elements only while their flag is set, so an unguarded write would
        // go past the end of an empty array.
        if (buffer.usesRotationalSpeed)
            buffer.rotationalSpeed[i] = 0.0f;
        if (buffer.usesAxisOfRotation)
            buffer.axisOfRotation[i] = Vector3f(0.0f, 1.0f, 0.0f);
        for (int32_t k = 0; k < buffer.numEmitAccumulators; ++k)
            buffer.emitAccumulator[k][i] = 0.0f;
    }
}
