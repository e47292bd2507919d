/*
 * Turns a step of cycle time, or the distance an emitter moves, into a whole number of particles.
 * ComputeEmission integrates the rate, adds the fraction left in the caller's EmissionState and
 * then counts the bursts inside the step. The same state has to be passed on every call, or the
 * fractions are lost. CheckConsistency must run after settings change, because it bakes the rate
 * curve.
 */
#include "Runtime/Particles/EmissionModule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
// The rate at a normalized time with random value 1: the random modes use their maximum.
float EmissionRateAt(const MinMaxCurve& rate, float u) { return std::max(rate.Evaluate(u, 1.0f), 0.0f); }
}

EmissionCount EmissionSettings::ComputeEmission(EmissionState& state, const Vector3f& emitterVelocity, float t0, float t1,
                                                float dt, float lengthInSec) const
{
    float amount;
    const bool distance = m_Type != kTypeTime;
    // Time below 0 counts as 0, so the part of a step before the cycle starts emits nothing.
    const float a = std::max(t0, 0.0f);
    const float b = std::max(t1, 0.0f);
    // A step that ends before it began has passed the end of the cycle. With length 5, going from
    // 4.9 to 0.2 covers 0.1 of the old cycle and 0.2 of the new one.
    const bool wrapped = b < a;
    if (distance)
        amount = Magnitude(emitterVelocity) * EmissionRateAt(rate, t1 / lengthInSec) * dt;
    else if (wrapped)
        amount = b * EmissionRateAt(rate, b / lengthInSec) + (lengthInSec - a) * EmissionRateAt(rate, 1.0f);
    else
        amount = (b - a) * EmissionRateAt(rate, b / lengthInSec);

    state.interval = amount >= 0.0001f ? 1.0f / amount : 1.0f;
    // With 0.4 due per call, three calls emit 0, 0 and 1, and carry 0.4, 0.8 and 0.2.
    const float due = amount + state.carry;
    // Counts beyond the int range are as good as unlimited: the particle limit cuts them.
    const float clampedDue = std::min(due, 2147483520.0f);
    const int32_t n = clampedDue > 0.0f ? int32_t(clampedDue) : 0;
    state.carry = due - float(n);

    EmissionCount count;
    count.total = count.rate = n;
    if (distance)
        return count;
    const int bursts = BurstsInUse();
    int64_t total = n;
    float upper = b;
    if (wrapped)
    {
        // Bursts of the new cycle, before b. The loop below then takes those from a to the end of
        // the old one.
        for (int i = 0; i < bursts; ++i)
        {
            if (burstTimes[i] >= 0.0f && burstTimes[i] < b)
                total += burstCounts[i];
        }
        // The small margin lets a burst set exactly at the cycle's end fire.
        upper = lengthInSec + 0.0001f;
    }
    for (int i = 0; i < bursts; ++i)
    {
        // The interval is half open: a burst exactly at b waits for the next step, which starts
        // there, so it fires once.
        if (burstTimes[i] >= a && burstTimes[i] < upper)
            total += burstCounts[i];
    }
    // Summed in 64 bits because the bursts can push a rate count near the limit past the int
    // range.
    count.total = int32_t(std::min<int64_t>(total, INT32_MAX));
    return count;
}

void EmissionModule::CheckConsistency()
{
    settings.rate.scalar = std::max(settings.rate.scalar, 0.0f);
    // Baked after the clamp, so the curve uses the corrected scalar.
    settings.rate.BuildOptimizedCurves(settings.rate.scalar);
    for (int i = 0; i < settings.BurstsInUse(); ++i)
        settings.burstTimes[i] = std::max(settings.burstTimes[i], 0.0f);
}

template<class TransferFunction>
void EmissionModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(settings.m_Type, "m_Type");
    transfer.Transfer(settings.rate, "rate");
    transfer.Transfer(settings.burstCounts[0], "cnt0");
    transfer.Transfer(settings.burstCounts[1], "cnt1");
    transfer.Transfer(settings.burstCounts[2], "cnt2");
    transfer.Transfer(settings.burstCounts[3], "cnt3");
    transfer.Transfer(settings.burstTimes[0], "time0");
    transfer.Transfer(settings.burstTimes[1], "time1");
    transfer.Transfer(settings.burstTimes[2], "time2");
    transfer.Transfer(settings.burstTimes[3], "time3");
    transfer.Transfer(settings.m_BurstCount, "m_BurstCount");
    transfer.Align();
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(EmissionModule)
