#pragma once
#include <cstdint>

#include "Runtime/Math/Vector3f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

// What the emission computation keeps between calls: the time fraction of one step per emitted
// particle (1 / amount, or 1 when less than 0.0001 particles are due), and the fractional particle
// count carried to the next call.
struct EmissionState
{
    float interval = 0.0f;
    float carry = 0.0f;
};

// How many particles one call emits: all of them, and the part due to the rate (spread over the step;
// burst particles are not spread).
struct EmissionCount
{
    int32_t total = 0;
    int32_t rate = 0;
};

// The emission settings after the enabled flag: copied into the records of a system that serves as a
// sub-emitter.
struct EmissionSettings
{
    static constexpr int kMaxBursts = 4;
    static constexpr int32_t kTypeTime = 0;
    static constexpr int32_t kTypeDistance = 1;

    int32_t m_Type = kTypeTime;
    MinMaxCurve rate;
    float burstTimes[kMaxBursts] = {0.0f, 0.0f, 0.0f, 0.0f};
    uint16_t burstCounts[kMaxBursts] = {30, 30, 30, 30};
    uint8_t m_BurstCount = 0;

    // The bursts in use: a stored count above the four slots reads as four.
    int BurstsInUse() const { return m_BurstCount < kMaxBursts ? m_BurstCount : kMaxBursts; }

    // Counts over the cycle interval [t0, t1] of length dt, updating the state's interval and carry.
    // Any non-zero type is distance emission: the emitter's speed times the rate at t1 times dt, no
    // bursts.
    EmissionCount ComputeEmission(EmissionState& state, const Vector3f& emitterVelocity, float t0, float t1, float dt,
                                  float lengthInSec) const;
};

// Decides how many particles a system emits: at a rate per second of cycle time or per unit the
// emitter travels, plus up to four bursts at fixed cycle times.
class EmissionModule : public ParticleSystemModule
{
public:
    EmissionSettings settings;

    EmissionModule() : ParticleSystemModule(true) {}

    bool IsDistance() const { return settings.m_Type != EmissionSettings::kTypeTime; }
    EmissionCount ComputeEmission(EmissionState& state, const Vector3f& emitterVelocity, float t0, float t1, float dt,
                                  float lengthInSec) const
    {
        return settings.ComputeEmission(state, emitterVelocity, t0, t1, dt, lengthInSec);
    }

    // The rate scalar at least 0; burst times in use at least 0.
    void CheckConsistency();

    static const char* GetTypeString() { return "EmissionModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
