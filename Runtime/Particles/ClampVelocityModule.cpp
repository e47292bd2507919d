/*
 * Slows particles whose total velocity exceeds a curve-driven limit, either on each axis or by
 * overall speed. Update adds animatedVelocity to velocity, passes the components or the length
 * through DampenToLimit, and takes animatedVelocity off again before storing. CheckConsistency
 * keeps the limits and dampen in the range that this arithmetic relies on.
 */
#include "Runtime/Particles/ClampVelocityModule.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ParticleTransfer.h"
#include "Runtime/Particles/VelocityModules.h"

float DampenToLimit(float value, float limit, float dampen)
{
    const float m = std::fabs(value);
    const float result = m <= limit ? m : limit * dampen + (1.0f - dampen) * m;
    return value < 0.0f ? -result : result;
}

void ClampVelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                                 size_t first, size_t end) const
{
    if (separateAxis)
    {
        Matrix4x4f forward, reverse;
        const bool convert = SimulationSpaceMatrices(!settings.moveWithTransform, inWorldSpace, state.localToWorld, forward, reverse);
        for (size_t i = first; i < end; ++i)
        {
            const float t = ParticleNormalizedAge(ps, i);
            // The generator is seeded from the particle's own seed, so a particle gets the same
            // three draws on every step and its limits don't flicker. Reordering the draws would
            // change which one each axis uses.
            ParticleRandom random(ps.randomSeed[i] + ParticleStreams::kClampVelocity);
            const float r1 = random.NextFloat();
            const float r2 = random.NextFloat();
            const float r3 = random.NextFloat();
            Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
            if (convert)
                v = forward.MultiplyVector3(v);
            v.x = DampenToLimit(v.x, x.Evaluate(t, r1), dampen);
            v.y = DampenToLimit(v.y, y.Evaluate(t, r2), dampen);
            v.z = DampenToLimit(v.z, z.Evaluate(t, r3), dampen);
            v = v - ps.animatedVelocity[i];
            if (convert)
                v = reverse.MultiplyVector3(v);
            ps.velocity[i] = v;
        }
        return;
    }
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(ps, i);
        const Vector3f v = ps.velocity[i] + ps.animatedVelocity[i];
        const float s = Magnitude(v);
        // Near-zero speed gets a zero direction, which avoids dividing by zero.
        const Vector3f direction = s > 0.00001f ? v / s : Vector3f(0.0f, 0.0f, 0.0f);
        const float limit = magnitude.Evaluate(t, ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kClampVelocity));
        // With a total speed of 4, of which 1 is animated along the same direction, limit 2 and
        // dampen 1, the stored velocity becomes 2 - 1 = 1.
        ps.velocity[i] = direction * DampenToLimit(s, limit, dampen) - ps.animatedVelocity[i];
    }
}

void ClampVelocityModule::CheckConsistency()
{
    dampen = std::clamp(dampen, 0.0f, 1.0f);
    for (MinMaxCurve* curve : {&x, &y, &z, &magnitude})
    {
        // A negative limit would reverse motion: value 5 with limit -2 and dampen 1 gives -2. The
        // scalar is clamped first because the optimized curves are built from it.
        curve->scalar = std::max(curve->scalar, 0.0f);
        curve->BuildOptimizedCurves(curve->scalar);
    }
}

template<class TransferFunction>
void ClampVelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(magnitude, "magnitude");
    transfer.Transfer(separateAxis, "separateAxis");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
    transfer.Transfer(dampen, "dampen");
}

// Transfer's template body exists only in this source file, so its instantiations have to be made
// here.
QUARN_INSTANTIATE_PARTICLE_TRANSFER(ClampVelocityModule)
