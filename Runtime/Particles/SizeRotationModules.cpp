/*
 * Changes particle size and rotation by curves, read either over a particle's normalised age or
 * over its speed mapped through a range. The random number for each curve comes from the
 * particle's own seed and a stream constant of the module, not from a running generator, so the
 * modules keep no state between updates.
 */
#include "Runtime/Particles/SizeRotationModules.h"

#include <algorithm>

#include "Runtime/Particles/ColorModules.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Particles/VelocityModules.h"

void SizeModule::Update(const ParticleBuffer& ps, float* sizes, size_t first, size_t end) const
{
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kSize);
        // A curve value below zero counts as zero, so a size never turns negative. Factors
        // multiply into what the array already holds, so it must contain the base sizes: 2 with a
        // curve value of 0.5 becomes 1.
        sizes[i] *= std::max(curve.Evaluate(ParticleNormalizedAge(ps, i), r), 0.0f);
    }
}

void SizeBySpeedModule::Update(const ParticleBuffer& ps, float* sizes, size_t first, size_t end) const
{
    float scale, offset;
    RangeRemap(range.x, range.y, scale, offset);
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kSizeBySpeed);
        sizes[i] *= std::max(curve.Evaluate(ParticleSpeedTime(ps, i, scale, offset), r), 0.0f);
    }
}

// Keeps the range from being empty by moving the lower end: 5 to 5 becomes 4.999 to 5.
void SizeBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

void RotationModule::Update(ParticleBuffer& ps, size_t first, size_t end) const
{
    if (!ps.usesRotationalSpeed)
        return;
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kRotation);
        ps.rotationalSpeed[i] += curve.Evaluate(ParticleNormalizedAge(ps, i), r);
    }
}

void RotationModule::UpdateClosedForm(ParticleBuffer& ps) const
{
    const MinMaxCurveIntegrator integral(curve, false, curve.isOptimized);
    for (size_t i = 0; i < ps.Count(); ++i)
    {
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kRotation);
        // The curve runs over normalised age, so its integral is multiplied by the lifetime to get
        // time back. A constant 90 with lifetime 4 at half age gives 4 x 45 = 180. The stream is
        // the one Update uses, so both read the same random number.
        ps.rotation[i] += ps.startLifetime[i] * integral.Evaluate(ParticleNormalizedAge(ps, i), r);
    }
}

void RotationBySpeedModule::Update(ParticleBuffer& ps, size_t first, size_t end) const
{
    if (!ps.usesRotationalSpeed)
        return;
    float scale, offset;
    RangeRemap(range.x, range.y, scale, offset);
    for (size_t i = first; i < end; ++i)
    {
        const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kRotationBySpeed);
        ps.rotationalSpeed[i] += curve.Evaluate(ParticleSpeedTime(ps, i, scale, offset), r);
    }
}

// Here the upper end gives way: 5 to 5 becomes 5 to 5.001.
void RotationBySpeedModule::CheckConsistency() { range.y = std::max(range.y, range.x + 0.001f); }

template<class TransferFunction>
void SizeModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(curve, "curve");
}

template<class TransferFunction>
void SizeBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(range, "range");
}

template<class TransferFunction>
void RotationModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(curve, "curve");
}

template<class TransferFunction>
void RotationBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(curve, "curve");
    transfer.Transfer(range, "range");
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(SizeModule)
QUARN_INSTANTIATE_PARTICLE_TRANSFER(SizeBySpeedModule)
QUARN_INSTANTIATE_PARTICLE_TRANSFER(RotationModule)
QUARN_INSTANTIATE_PARTICLE_TRANSFER(RotationBySpeedModule)
