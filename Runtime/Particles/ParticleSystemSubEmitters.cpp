// Sub-emitters (a parent's particles make child systems emit at their birth, collision and death)
// and the closed-form simulation (whole simulations computed from what each step would have emitted).
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Time/TimeManager.h"

// The result is the size the target buffer is given, not the number of particles added.
size_t ParticleLimitedNewCount(size_t old, int32_t count, int32_t maximum);

namespace
{
// The step in which waiting events are caught up, in seconds; 0.02 stands in when there is no time
// manager.
float SubEmitterFixedStep()
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? time->GetFixedDeltaTime() : 0.02f;
}
} // namespace

// ---- sub-emitters ----

int32_t ParticleSystem::BuildSubEmitterRecords()
{
    // The previous records go first, so a disabled module leaves none behind and returns 0.
    FreeSubEmitterRecords();
    if (!m_SubModule.GetEnabled())
        return 0;
    int32_t total = 0;
    for (int32_t kind = kSubEmitterBirth; kind <= kSubEmitterDeath; ++kind)
    {
        ParticleSystem* children[2];
        const int count = m_SubModule.GetSubEmitters(kind, children);
        dynamic_array<SubEmitterRecord>& records = m_RunState.subEmitters[kind];
        records.set_memory_label(kMemTempAlloc);
        records.resize_initialized(size_t(count));
        for (int k = 0; k < count; ++k)
        {
            ParticleSystem& child = *children[k];
            SubEmitterRecord& record = records[size_t(k)];
            record.emission = child.m_EmissionModule.settings;
            record.lifetimeScalar = child.m_InitialModule.startLifetime.scalar;
            record.startDelay = child.m_Settings.startDelay;
            record.cycleLength = child.m_Settings.looping ? std::numeric_limits<float>::max() : child.m_Settings.lengthInSec;
            record.system = &child;
            // Besides copying from the child, this writes to its run state, so it has to happen
            // before jobs work on the child.
            child.m_RunState.stopEmitting = true;
            child.m_RunState.closedFormInvalidated = true;
            child.m_RunState.isSubEmitter = true;
        }
        total += count;
    }
    return total;
}

void ParticleSystem::FreeSubEmitterRecords()
{
    for (dynamic_array<SubEmitterRecord>& records : m_RunState.subEmitters)
    {
        // Swapping with a local empty array passes the storage to the local, which frees it at the
        // end of the pass.
        dynamic_array<SubEmitterRecord> released;
        records.swap(released);
    }
    dynamic_array<SubEmitterEvent> events;
    m_RunState.subEmitterEvents.swap(events);
    m_RunState.subEmitterEventCapacity = 0;
}

// Velocity is the sum of the simulated and the animated part. For a local-space system the
// position is transformed as a point and the velocity as a vector, so moving the emitter shifts
// the position but leaves the velocity alone.
void ParticleSystem::GetParticleWorldState(const ParticleBuffer& ps, size_t i, Vector3f& position, Vector3f& velocity) const
{
    position = ps.position[i];
    velocity = ps.velocity[i] + ps.animatedVelocity[i];
    if (m_Settings.moveWithTransform)
    {
        position = m_RunState.localToWorld.MultiplyPoint3(position);
        velocity = m_RunState.localToWorld.MultiplyVector3(velocity);
    }
}

// Computes how much one particle makes a child emit during one step, then either records the event
// or emits at once. The accumulator, when given, carries the unfinished fraction of an emission
// from one call to the next; without it each call starts from a fresh state.
void ParticleSystem::TriggerSubEmitter(const SubEmitterRecord& record, ParticleBuffer& ps, int32_t kind, int32_t slot, size_t i, float t,
                                       float dt, float maxT, float* accumulator)
{
    Vector3f position, velocity;
    GetParticleWorldState(ps, i, position, velocity);
    EmissionState state;
    if (accumulator != nullptr)
        state.carry = *accumulator;
    // The end of the step is held at maxT: with t 4.9, dt 0.2 and maxT 5 the emission covers 4.9
    // to 5.
    const EmissionCount count = record.emission.ComputeEmission(state, velocity, t, std::min(t + dt, maxT), dt, maxT);
    // Stored before the early return below, since a step that emits nothing may still have added
    // to the fraction.
    if (accumulator != nullptr)
        *accumulator = state.carry;
    if (count.total == 0)
        return;
    SubEmitterEvent event;
    event.interval = state.interval;
    event.carriedFraction = state.carry;
    event.position = position;
    event.velocity = velocity;
    event.kind = kind;
    event.slot = slot;
    event.count = count.total;
    event.spread = count.rate;
    event.dt = dt;
    event.time = t;
    event.age = 0.0f;
    if (m_RunState.deferSubEmitterEvents)
    {
        // At capacity further events are dropped; the array does not grow past it.
        if (int32_t(m_RunState.subEmitterEvents.size()) < m_RunState.subEmitterEventCapacity)
            m_RunState.subEmitterEvents.push_back(event);
        return;
    }
    // Without deferral the particles go into the child's pending buffer, not among its live
    // particles.
    if (record.system != nullptr)
        EmitFromEvent(*record.system, event, true);
}

// Looks the children up again from the module and emits into their live particles.
void ParticleSystem::DeliverSubEmitterEvents()
{
    ParticleSystem* lists[3][2];
    int counts[3];
    for (int32_t kind = 0; kind < 3; ++kind)
        counts[kind] = m_SubModule.GetSubEmitters(kind, lists[kind]);
    // Taken out first: an emission may reach this system again.
    dynamic_array<SubEmitterEvent> events;
    events.swap(m_RunState.subEmitterEvents);
    for (const SubEmitterEvent& event : events)
    {
        // The kind has to be checked first, because it indexes the counts and lists used in the
        // next test. A slot beyond the present list is skipped.
        if (event.kind < 0 || event.kind > 2)
            continue;
        if (event.slot < 0 || event.slot >= counts[event.kind] || lists[event.kind][event.slot] == nullptr)
            continue;
        EmitFromEvent(*lists[event.kind][event.slot], event, false);
    }
}

// Starts the event's particles in the child, oriented along the parent particle's velocity, and
// then ages them by the time the event has waited.
void ParticleSystem::EmitFromEvent(ParticleSystem& child, const SubEmitterEvent& event, bool intoPending)
{
    if (event.count < 1)
        return;
    const float speed = Magnitude(event.velocity);
    const Vector3f d = speed > 0.00001f ? event.velocity / speed : Vector3f(0.0f, 0.0f, 0.0f);
    const float k = std::fabs(Dot(d, Vector3f(0.0f, 0.0f, 1.0f)));
    // The up vector turns from z to y as the direction nears the z axis, so the two are never
    // parallel: direction (0, 0, 1) gives up (0, 1, 0), and direction (0, 1, 0) gives up (0, 0,
    // 1).
    const Vector3f up = Vector3f(0.0f, 1.0f, 0.0f) * k + Vector3f(0.0f, 0.0f, 1.0f) * (1.0f - k);
    Matrix3x3f rotation;
    // A particle at rest has a zero direction, from which no rotation can be built; the identity
    // is used instead.
    if (!LookRotationToMatrix(d, up, rotation))
        rotation.SetIdentity();
    Matrix4x4f matrix(rotation);
    matrix.SetPosition(event.position);
    Vector3f inherited = event.velocity;
    // The event is in world space, so a child simulated in local space needs both the matrix and
    // the inherited velocity converted.
    if (child.m_Settings.moveWithTransform)
    {
        Matrix4x4f local;
        MultiplyAffine(child.m_RunState.worldToLocal, matrix, local);
        matrix = local;
        inherited = child.m_RunState.worldToLocal.MultiplyVector3(inherited);
    }
    float time = event.time;
    // A looping child wraps the time into its cycle: 12 seconds in a cycle of 5 become 2.
    if (child.m_Settings.looping)
        time = std::fmod(time, child.m_Settings.lengthInSec);
    ParticleBuffer& target = intoPending ? child.m_PendingParticles : child.m_Particles;
    const size_t old = target.Count();
    const size_t fresh = ParticleLimitedNewCount(old, event.count, child.m_InitialModule.maxNumParticles);
    target.Resize(fresh);
    // Only particles from first on are new. The minimum keeps the index inside the buffer should
    // the limited size be below the old one.
    const size_t first = std::min(fresh, old);
    EmissionState spread;
    // The interval and fraction saved at the trigger are restored, so that the particles are
    // spread as computed there.
    spread.interval = event.interval;
    spread.carry = event.carriedFraction;
    child.StartParticles(target, first, event.spread, inherited, event.dt, time, 0.0f, spread, matrix);
    // Index 0 means that no earlier particles remain in the target buffer; the child is then
    // started.
    if (first == 0)
        child.StartPlayingFromParent();
    const float f = SubEmitterFixedStep();
    // A step near zero would make the loop below run almost endlessly, or forever at exactly 0.
    if (f > 0.0001f)
    {
        float age = event.age;
        // Whole steps only, and only for the new particles: an age of 0.05 with a step of 0.02
        // gives two updates, and the remaining 0.01 is dropped.
        while (age >= f)
        {
            age -= f;
            child.UpdateParticles(target, first, f);
        }
    }
}

// ---- the closed form ----

void ParticleSystem::RecordReplayBatch(int32_t spread, int32_t count, float time, float step)
{
    dynamic_array<EmissionReplayBatch>& batches = m_RunState.replayBatches;
    // Summed in 64 bits so that many batches cannot overflow the total.
    int64_t total = 0;
    for (const EmissionReplayBatch& batch : batches)
        total += batch.count;
    // A negative maximum counts as no limit.
    const int64_t maximum = int64_t(m_InitialModule.maxNumParticles) < 0 ? std::numeric_limits<int64_t>::max()
                                                                             : int64_t(m_InitialModule.maxNumParticles);
    // The batch is cut to the room left: with a maximum of 100, 95 already recorded and 10
    // requested, it gets 5. With no room left nothing is recorded.
    const int64_t limit = std::min(maximum, total + int64_t(std::max(count, 0)));
    if (limit <= total)
        return;
    EmissionReplayBatch batch;
    batch.time = time;
    batch.age = 0.0f;
    batch.spreadOffset = m_RunState.emissionState.carry;
    // Multiplying by the step turns the interval into time: 0.25 of a step of 0.02 is 0.005.
    batch.spreadInterval = m_RunState.emissionState.interval * step;
    batch.count = int32_t(limit - total);
    batch.spreadCount = uint64_t(std::max(spread, 0));
    batches.push_back(batch);
}

// Recreates all particles from the recorded batches. Each one is placed directly at its present
// age instead of being stepped there, so the buffer is emptied first.
void ParticleSystem::RebuildFromReplay()
{
    ParticleBuffer& ps = m_Particles;
    ps.Resize(0);
    const Matrix4x4f& matrix = m_Settings.moveWithTransform ? Matrix4x4f::identity : m_RunState.localToWorld;
    dynamic_array<EmissionReplayBatch>& batches = m_RunState.replayBatches;
    const MinMaxCurve& startSpeed = m_InitialModule.startSpeed;
    for (size_t a = 0; a < batches.size();)
    {
        const EmissionReplayBatch batch = batches[a];
        const size_t first = ps.Count();
        m_InitialModule.StartReplayBatch(m_Settings, m_RunState, ps, batch);
        if (m_ShapeModule.GetEnabled())
            m_ShapeModule.Start(m_RunState, ps, matrix, first);
        const Vector3f g = m_InitialModule.GetGravity(m_Settings, m_RunState);
        // The speed curve is read at the moment of emission within the cycle: time 2.5 of 5 gives
        // 0.5.
        const float u = batch.time / m_Settings.lengthInSec;
        for (size_t i = first; i < ps.Count(); ++i)
        {
            const size_t k = i - first;
            // Drawn from the particle's own seed, so the value does not depend on how many
            // particles were processed before it.
            const float r = ParticleStreamFloat(ps.randomSeed[i], ParticleStreams::kStartSpeed);
            ps.velocity[i] = ps.velocity[i] * startSpeed.Evaluate(u, r) + m_RunState.emitterVelocity * m_InitialModule.inheritVelocity;
            // The first spreadCount particles get staggered ages, the rest the batch's age. With
            // age 1, offset 0.5 and interval 0.01, particle 2 is 1.025 old.
            const float age = uint64_t(k) < batch.spreadCount ? batch.age + (float(k) + batch.spreadOffset) * batch.spreadInterval : batch.age;
            // The position must use the velocity before gravity is added; otherwise gravity would
            // count three times over. With velocity 4, gravity -10 and age 0.5 the particle moves
            // 0.75 and ends at velocity -1.
            ps.position[i] = ps.position[i] + ps.velocity[i] * age + g * (0.5f * age * age);
            ps.velocity[i] = ps.velocity[i] + g * age;
        }
        if (ps.Count() == first)
        {
            // A batch that produced no particles is replaced by the last one and forgotten. The
            // index stays put so that the batch moved here is handled next.
            batches[a] = batches[batches.size() - 1];
            batches.pop_back();
            continue;
        }
        ++a;
    }
    // These modules run once over the whole buffer, after every batch has its starting motion.
    if (m_RotationModule.GetEnabled())
        m_RotationModule.UpdateClosedForm(ps);
    if (m_VelocityModule.GetEnabled())
        m_VelocityModule.UpdateClosedForm(m_Settings, m_RunState, ps);
    if (m_ForceModule.GetEnabled())
        m_ForceModule.UpdateClosedForm(m_Settings, m_RunState, ps);
}
