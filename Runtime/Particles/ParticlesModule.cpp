/*
 * Connects the particle system to the engine: Initialize creates the interface object and fills
 * the hooks, Cleanup undoes both. The hooks are plain function pointers and can outlive the
 * object, so the renderer step looks the interface up on each call. Cleanup's order matters: hooks
 * out first, then running jobs finished, then the object destroyed.
 */
#include "Runtime/Particles/ParticlesModule.h"

#include <new>

#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/ModuleCallbackTable.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Memory/Allocation.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"

QUARN_IMPLEMENT_MODULE(Particles, &ParticlesModule::Initialize, &ParticlesModule::Cleanup);

namespace
{
// While a level finishes loading, particles are advanced and finished once.
void ParticlesLevelLoadStep()
{
    ParticleSystem::BeginUpdateAll();
    ParticleSystem::EndUpdateAll();
}
} // namespace

void ParticlesModule::SyncJobs() { ParticleSystem::SyncJobs(); }

void ParticlesRendererStep()
{
    if (IParticleSystem* particles = GetIParticleSystem())
        particles->SyncJobs();
}

// A second call keeps the existing object and only sets the hooks again.
void ParticlesModule::Initialize()
{
    if (GetIParticleSystem() == nullptr)
    {
        void* memory = AllocateWithLabel(sizeof(ParticlesModule), kMemParticles, alignof(ParticlesModule), "", __LINE__);
        SetIParticleSystem(new (memory) ParticlesModule());
    }
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.particlesBeginUpdate = &ParticleSystem::BeginUpdateAll;
    hooks.particlesEndUpdate = &ParticleSystem::EndUpdateAll;
    hooks.particleRendererStep = &ParticlesRendererStep;
    GetLevelLoadModules().particleRendererStep = &ParticlesRendererStep;
    // Removing the step before adding it keeps a repeated Initialize from registering it twice.
    GetEngineHookTable()->afterLevelLoad.Unregister(&ParticlesLevelLoadStep);
    GetEngineHookTable()->afterLevelLoad.Register(&ParticlesLevelLoadStep);
}

void ParticlesModule::Cleanup()
{
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // A hook is cleared only while it still holds this module's function, so one that has since
    // been replaced survives.
    if (hooks.particlesBeginUpdate == &ParticleSystem::BeginUpdateAll)
        hooks.particlesBeginUpdate = nullptr;
    if (hooks.particlesEndUpdate == &ParticleSystem::EndUpdateAll)
        hooks.particlesEndUpdate = nullptr;
    if (hooks.particleRendererStep == &ParticlesRendererStep)
        hooks.particleRendererStep = nullptr;
    if (GetLevelLoadModules().particleRendererStep == &ParticlesRendererStep)
        GetLevelLoadModules().particleRendererStep = nullptr;
    GetEngineHookTable()->afterLevelLoad.Unregister(&ParticlesLevelLoadStep);
    IParticleSystem* particles = GetIParticleSystem();
    if (particles == nullptr)
        return;
    // A particle job still running would go on with the systems the engine is about to tear down.
    ParticleSystem::SyncJobs();
    // The pointer goes first, so a lookup finds null rather than a destroyed object.
    SetIParticleSystem(nullptr);
    // Placement new on labelled memory needs an explicit destructor call and a free with the same
    // label.
    particles->~IParticleSystem();
    FreeWithLabel(particles, kMemParticles);
}
