#pragma once

// What the engine asks of the particle module (published with SetIParticleSystem): completion of the
// particle update jobs, so that every system's particles are final. The player loop, the camera
// rendering and level loading call it before they need finished particles. Main thread.
class IParticleSystem
{
public:
    virtual ~IParticleSystem() = default;
    virtual void SyncJobs() = 0;
};
