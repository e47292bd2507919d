#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;
struct EmissionReplayBatch;

// The values every particle is born with (lifetime, speed, colour, size, rotation), the gravity
// multiplier, the emitter-velocity inheritance and the particle limit. Always enabled.
class InitialModule : public ParticleSystemModule
{
public:
    MinMaxCurve startLifetime;
    MinMaxCurve startSpeed;
    MinMaxGradient startColor;
    MinMaxCurve startSize;
    MinMaxCurve startRotation; // radians
    float gravityModifier = 0.0f;
    float inheritVelocity = 0.0f;
    int32_t maxNumParticles = 1000; // a negative maximum does not limit
    ParticleRandom random;

    InitialModule();

    // Initialises particles [first, count) emitted at the cycle time with the emission matrix: at the
    // matrix's translation moving along its z axis (unit speed; the system applies the start speed).
    void Start(const ParticleSystemSettings& settings, ParticleBuffer& ps, const Matrix4x4f& matrix, size_t first, float time);
    // Appends the particles of a recorded batch that are still alive after their age.
    void StartReplayBatch(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                          const EmissionReplayBatch& batch);
    // One step for [first, end): gravity into velocity, the per-step sums cleared.
    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                size_t end, float dt) const;
    // Gravity times the modifier, in simulation space.
    Vector3f GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRunState& state) const;
    void ResetSeed(const ParticleSystemSettings& settings);
    void CheckConsistency();

    static const char* GetTypeString() { return "InitialModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Whether the gravity warning of a system without physics was given in this process; tests clear it.
void ResetParticleGravityWarningForTests();
