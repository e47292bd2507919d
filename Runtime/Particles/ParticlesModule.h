#pragma once
#include "Runtime/Core/IParticleSystem.h"

// The particle module's interface object: one exists between engine start and shutdown.
class ParticlesModule : public IParticleSystem
{
public:
    void SyncJobs() override;

    // Module start: installs the module object, the player loop's particle begin and end steps, the
    // renderer step and the level-load steps. Shutdown takes them away again.
    static void Initialize();
    static void Cleanup();
};

// The module's step after the particle end step and while levels load: the interface's SyncJobs when
// the module is installed.
void ParticlesRendererStep();
