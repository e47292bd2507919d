/*
 * Applies velocity and force curves to particles, either step by step over a range or in closed
 * form over the whole buffer. Both ways evaluate the curves at the normalized age with draws from
 * the particle's own seed, then convert the result to simulation space where needed. The velocity
 * module writes animatedVelocity, while the force module changes velocity itself. The bounds
 * methods use the integral ranges of the same curves to enclose the displacement.
 */
#include "Runtime/Particles/VelocityModules.h"

#include "Runtime/Geometry/BoundsUtility.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
// Three draws of the particle's stream.
void VelocityStreamDraws(uint32_t seed, uint32_t offset, float r[3])
{
    // The generator is rebuilt from the seed on each call, so a particle gets the same three
    // numbers every step. The offset separates the modules' streams, and unsigned addition simply
    // wraps.
    ParticleRandom random(seed + offset);
    r[0] = random.NextFloat();
    r[1] = random.NextFloat();
    r[2] = random.NextFloat();
}

// The box from per-axis ranges, carried into emitter space when the values are in world space.
void VelocityBoundsBox(const Vector3f& lo, const Vector3f& hi, bool inWorldSpace, const Matrix4x4f& localToWorld, Vector3f& outMin,
                       Vector3f& outMax)
{
    outMin = lo;
    outMax = hi;
    if (!inWorldSpace)
        return;
    Matrix4x4f inverse;
    Matrix4x4f::InvertAffine(localToWorld, inverse);
    // The values are displacements, not points, so the emitter's translation must not shift the
    // box.
    inverse.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    AABBMinMax box(lo, hi);
    AABBMinMax moved;
    TransformAABBMinMaxByCorners(box, inverse, moved);
    outMin = moved.min;
    outMax = moved.max;
}
} // namespace

float ParticleNormalizedAge(const ParticleBuffer& ps, size_t i)
{
    // With startLifetime 4 and lifetime 3 left, the age is 0.25. startLifetime must not be zero,
    // as it is the divisor.
    return (ps.startLifetime[i] - ps.lifetime[i]) / ps.startLifetime[i];
}

// ---- velocity over lifetime ----

void VelocityModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                            size_t first, size_t end) const
{
    Matrix4x4f m;
    // The matrix is the same for all particles of the call, so it is built once outside the loop.
    const bool convert = SimulationSpaceMatrix(!settings.moveWithTransform, inWorldSpace, state.localToWorld, m);
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(ps, i);
        float r[3];
        VelocityStreamDraws(ps.randomSeed[i], ParticleStreams::kVelocity, r);
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
            v = m.MultiplyVector3(v);
        // Added rather than assigned, so what other modules put into animatedVelocity this step is
        // kept.
        ps.animatedVelocity[i] = ps.animatedVelocity[i] + v;
    }
}

void VelocityModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps) const
{
    Matrix4x4f m;
    const bool convert = SimulationSpaceMatrix(!settings.moveWithTransform, inWorldSpace, state.localToWorld, m);
    const bool twoSegment = UsesTwoSegmentCopies();
    // Built once per call, since the integrators depend on the curves and not on the particle.
    const MinMaxCurveIntegrator ix(x, false, twoSegment), iy(y, false, twoSegment), iz(z, false, twoSegment);
    for (size_t i = 0; i < ps.Count(); ++i)
    {
        const float T = ps.startLifetime[i];
        const float t = ParticleNormalizedAge(ps, i);
        float r[3];
        VelocityStreamDraws(ps.randomSeed[i], ParticleStreams::kVelocity, r);
        // The integral runs over normalized age, so multiplying by T turns it into seconds. A
        // constant speed of 2 with T = 4 and t = 0.5 integrates to 1 and gives an offset of 4, the
        // same as 2 units per second for 2 seconds.
        Vector3f offset = Vector3f(ix.Evaluate(t, r[0]), iy.Evaluate(t, r[1]), iz.Evaluate(t, r[2])) * T;
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
        {
            offset = m.MultiplyVector3(offset);
            v = m.MultiplyVector3(v);
        }
        // The offset is the whole displacement since birth, so the position must not already
        // contain it; a second call on the same buffer would add it twice.
        ps.position[i] = ps.position[i] + offset;
        ps.animatedVelocity[i] = ps.animatedVelocity[i] + v;
    }
}

void VelocityModule::GetBounds(const Matrix4x4f& localToWorld, float T, Vector3f& outMin, Vector3f& outMax) const
{
    Vector3f lo, hi;
    x.IntegralRange(lo.x, hi.x);
    y.IntegralRange(lo.y, hi.y);
    z.IntegralRange(lo.z, hi.z);
    // T must not be negative, or lo and hi would swap roles.
    VelocityBoundsBox(lo * T, hi * T, inWorldSpace, localToWorld, outMin, outMax);
}

template<class TransferFunction>
void VelocityModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Align();
}

// ---- force over lifetime ----

void ForceModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                         size_t end, float dt)
{
    Matrix4x4f m;
    const bool convert = SimulationSpaceMatrix(!settings.moveWithTransform, inWorldSpace, state.localToWorld, m);
    for (size_t i = first; i < end; ++i)
    {
        const float t = ParticleNormalizedAge(ps, i);
        float r[3];
        // These draws come from the module's one shared generator, so they depend on how many
        // particles were updated before. That state is why this method is not const, unlike the
        // velocity module's.
        if (randomizePerFrame)
        {
            r[0] = random.NextFloat();
            r[1] = random.NextFloat();
            r[2] = random.NextFloat();
        }
        else
            VelocityStreamDraws(ps.randomSeed[i], ParticleStreams::kForce, r);
        Vector3f v(x.Evaluate(t, r[0]), y.Evaluate(t, r[1]), z.Evaluate(t, r[2]));
        if (convert)
            v = m.MultiplyVector3(v);
        // The change stays in velocity and builds up over the steps, which is what makes this an
        // acceleration.
        ps.velocity[i] = ps.velocity[i] + v * dt;
    }
}

void ForceModule::UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps) const
{
    Matrix4x4f m;
    const bool convert = SimulationSpaceMatrix(!settings.moveWithTransform, inWorldSpace, state.localToWorld, m);
    const bool twoSegment = UsesTwoSegmentCopies();
    const MinMaxCurveIntegrator ix(x, false, twoSegment), iy(y, false, twoSegment), iz(z, false, twoSegment);
    // The flag true selects the double integral, used for position; the integrators above it give
    // the velocity change.
    const MinMaxCurveIntegrator iix(x, true, twoSegment), iiy(y, true, twoSegment), iiz(z, true, twoSegment);
    for (size_t i = 0; i < ps.Count(); ++i)
    {
        const float T = ps.startLifetime[i];
        const float t = ParticleNormalizedAge(ps, i);
        float r[3];
        VelocityStreamDraws(ps.randomSeed[i], ParticleStreams::kForce, r);
        Vector3f dv = Vector3f(ix.Evaluate(t, r[0]), iy.Evaluate(t, r[1]), iz.Evaluate(t, r[2])) * T;
        // Integrating twice over normalized age calls for T twice. A constant force of 2 with T =
        // 4 and t = 0.5 gives dv = 1 * 4 = 4 and dp = 0.25 * 16 = 4, which matches half of 2 times
        // 2 seconds squared.
        Vector3f dp = Vector3f(iix.Evaluate(t, r[0]), iiy.Evaluate(t, r[1]), iiz.Evaluate(t, r[2])) * (T * T);
        if (convert)
        {
            dv = m.MultiplyVector3(dv);
            dp = m.MultiplyVector3(dp);
        }
        ps.velocity[i] = ps.velocity[i] + dv;
        // Only the force's own displacement is added here; the distance covered by the starting
        // velocity is not part of dp.
        ps.position[i] = ps.position[i] + dp;
    }
}

void ForceModule::GetBounds(const Matrix4x4f& localToWorld, float T, Vector3f& outMin, Vector3f& outMax) const
{
    Vector3f lo, hi;
    x.DoubleIntegralRange(lo.x, hi.x);
    y.DoubleIntegralRange(lo.y, hi.y);
    z.DoubleIntegralRange(lo.z, hi.z);
    // The range of the double integral scales with T squared, as dp does in the closed form.
    VelocityBoundsBox(lo * (T * T), hi * (T * T), inWorldSpace, localToWorld, outMin, outMax);
}

template<class TransferFunction>
void ForceModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(x, "x");
    transfer.Transfer(y, "y");
    transfer.Transfer(z, "z");
    transfer.Transfer(inWorldSpace, "inWorldSpace");
    transfer.Transfer(randomizePerFrame, "randomizePerFrame");
    transfer.Align();
}

// The Transfer templates are defined in this source file, so the instantiations other files link
// against have to be made here.
QUARN_INSTANTIATE_PARTICLE_TRANSFER(VelocityModule)
QUARN_INSTANTIATE_PARTICLE_TRANSFER(ForceModule)
