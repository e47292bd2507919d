#pragma once
#include <cstddef>

#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;

// Lets the engine's wind zones push particles: a snapshot of every zone each frame, their force added
// to the particles' velocity in every step. Directional zones push along their z axis; spherical ones
// pull towards their centre, fading with distance. Strength pulses over time.
class ExternalForcesModule : public ParticleSystemModule
{
public:
    float multiplier = 1.0f;

    ExternalForcesModule() : ParticleSystemModule(false) {}

    // The frame's snapshot of the wind-source list into the run state; time is the time since the
    // level loaded.
    static void PrepareZones(ParticleSystemRunState& state, double timeSinceLevelLoad);
    static void ReleaseZones(ParticleSystemRunState& state);
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                size_t end, float dt) const;

    static const char* GetTypeString() { return "ExternalForcesModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
