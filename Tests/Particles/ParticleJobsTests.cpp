// The frame update on real worker threads: many systems simulated in parallel, a world-collision
// group completed before the begin step returns, and main-thread readers that complete the jobs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParticleTestSupport.h"
#include "Platform/Shell/PlatformInfo.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/Physics/PhysicsQueries.h"

namespace
{
// Answers no segment: the collision group's queries run on the workers against it.
class ParticleEmptyWorld : public IRaycast
{
public:
    bool Raycast(const Ray&, float, RaycastHit&, int32_t) override { return false; }
    void RaycastAll(const Ray&, float, int32_t, std::vector<RaycastHit>&) override {}
    GameObject* GetHitGameObject(const RaycastHit&) override { return nullptr; }
    int32_t RaycastBatch(const SegmentRecord*, size_t, RaycastSegmentHit*, int32_t, bool) override { return 0; }
};

class ParticleJobsTest : public ParticleTest
{
protected:
    void SetUp() override
    {
        ParticleTest::SetUp();
        SetProcessorCountOverride(4);
        CreateWorkerPool();
        ASSERT_GT(GetWorkerCount(), 0) << "the jobs must run on workers";
        SetIRaycast(&m_World);
    }
    void TearDown() override
    {
        ParticleTest::TearDown();
        SetIRaycast(nullptr);
        DestroyWorkerPool();
        SetProcessorCountOverride(0);
    }
    ParticleEmptyWorld m_World;
};

TEST_F(ParticleJobsTest, SystemsUpdateInParallelAndReadersCompleteTheJobsFirst)
{
    std::vector<ParticleSystem*> systems;
    for (int i = 0; i < 16; ++i)
    {
        ParticleSystem& system = MakeQuietSystem(("System" + std::to_string(i)).c_str());
        system.GetEmissionModule().SetEnabled(true);
        system.GetEmissionModule().settings.rate.SetScalar(200.0f);
        system.GetShapeModule().SetEnabled(true);
        system.GetInitialModule().startSpeed.SetScalar(1.0f);
        system.GetRotationModule().SetEnabled(true);
        EmissionSettings& emission = system.GetEmissionModule().settings;
        emission.m_BurstCount = 1;
        emission.burstCounts[0] = 5;
        if (i % 4 == 0)
        {
            CollisionModule& collision = system.GetCollisionModule();
            collision.SetEnabled(true);
            collision.type = 1;
        }
        // Every other system feeds the next one's death sub-emitter.
        if (i % 2 == 1)
        {
            system.GetSubModule().SetEnabled(true);
            system.GetSubModule().subEmitterDeath.SetInstanceID(systems.back()->GetInstanceID());
            system.GetInitialModule().startLifetime.SetScalar(0.05f);
        }
        system.Play();
        systems.push_back(&system);
    }
    for (int frame = 0; frame < 10; ++frame)
    {
        Advance(0.02f);
        ParticleSystem::BeginUpdateAll();
        // A main-thread reader while the jobs may run: it completes them first.
        ParticleSystem::SyncJobs();
        EXPECT_FALSE(ParticleSystem::JobsInFlight());
        ParticleSystem::EndUpdateAll();
    }
    for (size_t i = 0; i < systems.size(); i += 2)
        EXPECT_GT(systems[i]->GetParticleCount(), 0u) << i;
    // Its own 200 a second give 40 and a burst of 5; the dying particles of system 1 bring 5 each.
    EXPECT_GT(systems[0]->GetParticleCount(), 100u) << "fed by the dying particles of system 1";
}
} // namespace
