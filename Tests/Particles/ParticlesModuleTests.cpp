// The particle module's start and shutdown: its interface object and the steps it installs.
#include <gtest/gtest.h>

#include "ParticleTestSupport.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/IParticleSystem.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Particles/LegacyParticles.h"
#include "Runtime/Particles/ParticlesModule.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

// Each of the two functions adds its callbacks to the table it is given. The test passes its own
// table and invokes the passes by hand, so start and shutdown run here without the player.
void RegisterParticlesModule(ModuleCallbackTable& table);
void RegisterLegacyParticlesModule(ModuleCallbackTable& table);

namespace
{
using ParticlesModuleTest = ParticleTest;

TEST_F(ParticlesModuleTest, StartInstallsTheInterfaceAndTheStepsAndShutdownTakesThemAway)
{
    ModuleCallbackTable table;
    RegisterParticlesModule(table);
    RegisterLegacyParticlesModule(table);
    EXPECT_EQ(table.initialize.GetRegisteredCount(), 2);
    EXPECT_EQ(table.startup.GetRegisteredCount(), 2);
    // Registration alone must install nothing; the interface may appear only once the initialize
    // pass has run.
    ASSERT_EQ(GetIParticleSystem(), nullptr);
    table.initialize.Invoke();
    ASSERT_NE(GetIParticleSystem(), nullptr);
    // This is a reference to the live hooks, not a copy, so the same name shows the cleared
    // pointers after the cleanup pass.
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_EQ(hooks.particlesBeginUpdate, &ParticleSystem::BeginUpdateAll);
    EXPECT_EQ(hooks.particlesEndUpdate, &ParticleSystem::EndUpdateAll);
    EXPECT_EQ(hooks.particleRendererStep, &ParticlesRendererStep);
    EXPECT_EQ(hooks.legacyParticlesUpdate, &ParticleEmitter::UpdateLegacyEmitters);
    EXPECT_EQ(GetLevelLoadModules().particleRendererStep, &ParticlesRendererStep);

    // The interface completes the frame's jobs: a system prepared and scheduled is finished by it.
    ParticleSystem& system = MakeQuietSystem();
    system.GetEmissionModule().SetEnabled(true);
    // 100 particles a second over a step of 0.1 s give the 10 expected below, and the second step
    // brings the total to 20.
    system.GetEmissionModule().settings.rate.SetScalar(100.0f);
    system.Play();
    Advance(0.1f);
    ParticleSystem::BeginUpdateAll();
    EXPECT_TRUE(ParticleSystem::JobsInFlight());
    // The particle count is read only after this call, since the jobs started by BeginUpdateAll
    // may still be writing the buffer.
    GetIParticleSystem()->SyncJobs();
    EXPECT_FALSE(ParticleSystem::JobsInFlight());
    EXPECT_EQ(system.GetParticleCount(), 10u);
    // The level-load step advances and finishes the systems once.
    GetEngineHookTable()->afterLevelLoad.Invoke();
    EXPECT_EQ(system.GetParticleCount(), 20u);

    table.cleanup.Invoke();
    EXPECT_EQ(GetIParticleSystem(), nullptr);
    EXPECT_EQ(hooks.particlesBeginUpdate, nullptr);
    EXPECT_EQ(hooks.particleRendererStep, nullptr);
    EXPECT_EQ(GetLevelLoadModules().particleRendererStep, nullptr);
    // The legacy update sits in process-wide tables that outlive this test, so it is taken out by
    // hand to keep it from running in later tests.
    GetPlayerLoopHooks().legacyParticlesUpdate = nullptr;
    GetEngineHookTable()->afterLevelLoad.Unregister(&ParticleEmitter::UpdateLegacyEmitters);
}
} // namespace
