/*
 * Gives new particles their starting values and begins a simulation step by applying gravity and
 * clearing the per-step sums. Start fills slots the caller has already added, while
 * StartReplayBatch appends its own and leaves out particles that would have died by now. Both draw
 * from the module's single generator, so the order of calls decides which values a particle gets.
 * ResetSeed restarts that sequence.
 */
#include "Runtime/Particles/InitialModule.h"

#include <algorithm>
#include <atomic>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/Particles/ParticleBuffer.h"
#include "Runtime/Particles/ParticleSystemState.h"
#include "Runtime/Physics/PhysicsQueries.h"
#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
// Process-wide; update jobs of several systems may ask at once.
std::atomic<bool> g_ParticleGravityWarned{false};

// The values drawn for one particle, held apart from the buffer so that a replay can drop the
// particle before making room for it.
struct InitialModuleStartValues
{
    ColorRGBA32 color;
    float size;
    float lifetime;
    float rotation;
};

InitialModuleStartValues InitialModuleDraw(const InitialModule& module, ParticleRandom& random, float u)
{
    // One random number serves all four values, so they are linked: under random modes, a particle
    // drawn near the end of its size range is also near the end of its lifetime range.
    const uint32_t bits = random.NextUInt();
    const float r = ParticleRandom::ToFloat(bits);
    const uint32_t b = ParticleRandom::ToByte(bits);
    InitialModuleStartValues values;
    values.color = module.startColor.Evaluate(u, b);
    values.size = module.startSize.Evaluate(u, r);
    values.lifetime = module.startLifetime.Evaluate(u, r);
    values.rotation = module.startRotation.Evaluate(u, r);
    return values;
}

// Every field of a new particle i: where and how fast it starts, and the drawn start values.
void InitialModuleStartParticle(ParticleBuffer& ps, size_t i, const InitialModuleStartValues& values, const Vector3f& origin,
                                const Vector3f& forward, float lifetime, float startLifetime, uint32_t randomSeed)
{
    ps.position[i] = origin;
    ps.velocity[i] = forward;
    ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    ps.lifetime[i] = lifetime;
    ps.startLifetime[i] = startLifetime;
    // A curve may go below zero, but a stored size may not.
    ps.size[i] = std::max(values.size, 0.0f);
    ps.rotation[i] = values.rotation;
    // Optional arrays are written only when the buffer says it uses them. The axis and the emit
    // accumulators below follow the same rule.
    if (ps.usesRotationalSpeed)
        ps.rotationalSpeed[i] = 0.0f;
    ps.color[i] = values.color;
    ps.randomSeed[i] = randomSeed;
    if (ps.usesAxisOfRotation)
        ps.axisOfRotation[i] = Vector3f(0.0f, 0.0f, 1.0f);
    for (int32_t k = 0; k < ps.numEmitAccumulators; ++k)
        ps.emitAccumulator[k][i] = 0.0f;
}
} // namespace

void ResetParticleGravityWarningForTests() { g_ParticleGravityWarned.store(false); }

InitialModule::InitialModule() : ParticleSystemModule(true)
{
    // A fixed seed gives a defined sequence until ResetSeed picks the real one.
    random.Seed(0);
}

void InitialModule::Start(const ParticleSystemSettings& settings, ParticleBuffer& ps, const Matrix4x4f& matrix, size_t first,
                          float time)
{
    // Position in the cycle from 0 to 1, shared by the whole batch. It needs a cycle length above
    // zero.
    const float u = time / settings.lengthInSec;
    const Vector3f origin = matrix.GetPosition();
    const Vector3f forward = matrix.GetAxisZ();
    const size_t count = ps.Count();
    for (size_t i = first; i < count; ++i)
    {
        const InitialModuleStartValues values = InitialModuleDraw(*this, random, u);
        // A drawn lifetime of zero, a negative one or a NaN becomes 0.00001, so the start lifetime
        // stored here is above zero.
        const float lifetime = values.lifetime > 0.00001f ? values.lifetime : 0.00001f;
        InitialModuleStartParticle(ps, i, values, origin, forward, lifetime, lifetime, random.NextUInt());
    }
}

void InitialModule::StartReplayBatch(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                                     const EmissionReplayBatch& batch)
{
    // When particles move with the transform, the emitter sits at the origin of their space, so
    // the identity places them correctly.
    const Matrix4x4f& matrix = settings.moveWithTransform ? Matrix4x4f::identity : state.localToWorld;
    const Vector3f origin = matrix.GetPosition();
    const Vector3f forward = matrix.GetAxisZ();
    const float u = batch.time / settings.lengthInSec;
    for (int32_t j = 0; j < batch.count; ++j)
    {
        const InitialModuleStartValues values = InitialModuleDraw(*this, random, u);
        // The first spreadCount particles are staggered over time; the rest, such as bursts, share
        // the batch's age.
        const float spread = uint64_t(j) < batch.spreadCount ? 1.0f : 0.0f;
        const float life = std::max(values.lifetime, 0.0f);
        // With life 5, age 1, offset 0.5 and interval 0.1, the spread particle j = 2 has 5 - 1 -
        // 0.25 = 3.75 left.
        const float remaining = life - batch.age - (float(j) + batch.spreadOffset) * batch.spreadInterval * spread;
        // Leaving here skips the seed draw below, so a dead particle uses one random number and a
        // live one two.
        if (remaining < 0.0f)
            continue;
        const size_t i = ps.Count();
        // Grown one at a time, because the number of survivors is not known before their lifetimes
        // are drawn.
        ps.Resize(i + 1);
        InitialModuleStartParticle(ps, i, values, origin, forward, remaining, life, random.NextUInt());
    }
}

Vector3f InitialModule::GetGravity(const ParticleSystemSettings& settings, const ParticleSystemRunState& state) const
{
    // The fallback used without physics; otherwise the physics world overwrites it.
    Vector3f g(0.0f, -9.81f, 0.0f);
    if (IPhysics* physics = GetIPhysics())
        physics->GetGravity(g);
    else if (gravityModifier != 0.0f && !g_ParticleGravityWarned.exchange(true))
    {
        WarningString("The ParticleSystem uses a gravityModifier, but the Physics Module is stripped, so using a default value "
                      "for gravity. Disable stripping in Player Settings to fix this.");
    }
    g = g * gravityModifier;
    if (settings.moveWithTransform)
    {
        // Gravity is a world direction, so it has to be turned into the emitter's space when
        // particles live there.
        Matrix4x4f inverse;
        Matrix4x4f::InvertAffine(state.localToWorld, inverse);
        g = inverse.MultiplyVector3(g);
    }
    return g;
}

void InitialModule::Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps,
                           size_t first, size_t end, float dt) const
{
    const Vector3f dv = GetGravity(settings, state) * dt;
    // A change in velocity shorter than 0.0001 is dropped, which skips the loop when the modifier
    // is zero.
    if (SqrMagnitude(dv) > 1e-8f)
    {
        for (size_t i = first; i < end; ++i)
            ps.velocity[i] = ps.velocity[i] + dv;
    }
    // Clearing has to come before other modules add to these sums in the same step, or their
    // contribution would be lost.
    for (size_t i = first; i < end; ++i)
        ps.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
    if (ps.usesRotationalSpeed)
    {
        for (size_t i = first; i < end; ++i)
            ps.rotationalSpeed[i] = 0.0f;
    }
}

void InitialModule::ResetSeed(const ParticleSystemSettings& settings)
{
    // Seed 0 asks for an automatic seed; other values make the sequence repeatable.
    random.Seed(settings.randomSeed != 0 ? settings.randomSeed : NextAutoRandomSeed());
}

void InitialModule::CheckConsistency()
{
    // Limits are applied before baking, so the optimized curve carries the corrected scalar.
    startLifetime.scalar = std::clamp(startLifetime.scalar, 0.05f, 100000.0f);
    startLifetime.BuildOptimizedCurves(startLifetime.scalar);
    startSize.scalar = std::max(startSize.scalar, 0.0f);
    startSize.BuildOptimizedCurves(startSize.scalar);
    maxNumParticles = std::max(maxNumParticles, 0);
}

template<class TransferFunction>
void InitialModule::Transfer(TransferFunction& transfer)
{
    // Set before the transfer so that true is written, and again at the end so that a stored false
    // does not disable the module.
    m_Enabled = true;
    TransferEnabled(transfer);
    transfer.Transfer(startLifetime, "startLifetime");
    transfer.Transfer(startSpeed, "startSpeed");
    transfer.Transfer(startColor, "startColor");
    transfer.Transfer(startSize, "startSize");
    transfer.Transfer(startRotation, "startRotation");
    transfer.Transfer(gravityModifier, "gravityModifier");
    transfer.Transfer(inheritVelocity, "inheritVelocity");
    transfer.Transfer(maxNumParticles, "maxNumParticles");
    m_Enabled = true;
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(InitialModule)
