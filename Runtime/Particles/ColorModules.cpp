/*
 * Tints the appearance colours a caller passes in, either by a particle's normalized age or by its
 * speed. Both Update methods go through ColorModulesTint and differ in the random stream and in
 * the function that gives the evaluation time. The buffer is read but not written, so velocities
 * must be current before the by-speed tint runs.
 */
#include "Runtime/Particles/ColorModules.h"

#include <algorithm>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Particles/VelocityModules.h"

namespace
{
// Tints [first, end) by the gradient at the time each particle gives.
template<class TimeOf>
void ColorModulesTint(const MinMaxGradient& gradient, const ParticleBuffer& ps, ColorRGBA32* colors, size_t first, size_t end,
                      uint32_t stream, TimeOf timeOf)
{
    // Baked once per call, so the loop evaluates the prepared form instead of the full gradient
    // for each particle.
    BakedGradient baked[2];
    gradient.BuildOptimizedGradients(baked);
    for (size_t i = first; i < end; ++i)
    {
        // The byte depends on the particle's seed and the stream, so a particle keeps its choice
        // between two gradients from frame to frame.
        const uint32_t b = ParticleStreamByte(ps.randomSeed[i], stream);
        const ColorRGBA32 k = gradient.EvaluateOptimized(baked, timeOf(i), b);
        colors[i] = MultiplyColor32(colors[i], k);
    }
}
} // namespace

float ParticleSpeedTime(const ParticleBuffer& ps, size_t i, float scale, float offset)
{
    const float speed = Magnitude(ps.velocity[i] + ps.animatedVelocity[i]);
    return std::clamp(speed * scale + offset, 0.0f, 1.0f);
}

void ColorModule::Update(const ParticleBuffer& ps, ColorRGBA32* colors, size_t first, size_t end) const
{
    ColorModulesTint(gradient, ps, colors, first, end, ParticleStreams::kColor, [&](size_t i) { return ParticleNormalizedAge(ps, i); });
}

void ColorBySpeedModule::Update(const ParticleBuffer& ps, ColorRGBA32* colors, size_t first, size_t end) const
{
    float scale, offset;
    // A range of 2 to 6 gives scale 0.25 and offset -0.5, so speed 5 evaluates the gradient at
    // 0.75.
    RangeRemap(range.x, range.y, scale, offset);
    ColorModulesTint(gradient, ps, colors, first, end, ParticleStreams::kColorBySpeed,
                     [&](size_t i) { return ParticleSpeedTime(ps, i, scale, offset); });
}

// Keeps the range from being empty, which would leave the remap dividing by zero.
void ColorBySpeedModule::CheckConsistency() { range.x = std::min(range.x, range.y - 0.001f); }

template<class TransferFunction>
void ColorModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(gradient, "gradient");
}

template<class TransferFunction>
void ColorBySpeedModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(gradient, "gradient");
    transfer.Transfer(range, "range");
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(ColorModule)
QUARN_INSTANTIATE_PARTICLE_TRANSFER(ColorBySpeedModule)
