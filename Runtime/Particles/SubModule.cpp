/*
 * Resolves serialized references to other particle systems into packed lists, and triggers the
 * birth children of living particles each step. Every getter ends in the same resolve and pack
 * helper, so null entries never sit between found systems. Update does not resolve references
 * itself: it walks the birth records already held in the system's run state and hands each match
 * back to the system.
 */
#include "Runtime/Particles/SubModule.h"

#include <algorithm>

#include "Runtime/Particles/ParticleSystem.h"
#include "Runtime/Particles/ParticleTransfer.h"

ParticleSystem* SubModule::ResolveSubEmitter(const PPtr<ParticleSystem>& reference)
{
    // Instance ID 0 is the empty reference and skips the lookup. The dynamic_cast also gives null
    // when the ID leads to an object of another type.
    const int32_t id = reference.GetInstanceID();
    return id != 0 ? dynamic_cast<ParticleSystem*>(ResolvePPtr(id)) : nullptr;
}

namespace
{
int SubModulePack(const PPtr<ParticleSystem>& a, const PPtr<ParticleSystem>& b, ParticleSystem* out[2])
{
    // If only b resolves, it lands in out[0] and the result is 1. Slots from count on are not
    // written, so callers must read no further than the returned count.
    int count = 0;
    if (ParticleSystem* system = SubModule::ResolveSubEmitter(a))
        out[count++] = system;
    if (ParticleSystem* system = SubModule::ResolveSubEmitter(b))
        out[count++] = system;
    return count;
}
} // namespace

int SubModule::GetBirthSubEmitters(ParticleSystem* out[2]) const { return SubModulePack(subEmitterBirth, subEmitterBirth1, out); }

int SubModule::GetCollisionSubEmitters(ParticleSystem* out[2]) const
{
    return SubModulePack(subEmitterCollision, subEmitterCollision1, out);
}

int SubModule::GetDeathSubEmitters(ParticleSystem* out[2]) const { return SubModulePack(subEmitterDeath, subEmitterDeath1, out); }

int SubModule::GetSubEmitters(int32_t kind, ParticleSystem* out[2]) const
{
    switch (kind)
    {
    case 0: return GetBirthSubEmitters(out);
    case 1: return GetCollisionSubEmitters(out);
    case 2: return GetDeathSubEmitters(out);
    default: return 0;
    }
}

int SubModule::GetAllSubEmitters(ParticleSystem* out[6]) const
{
    // Unlike the two-slot getters, this one clears its output, so unused slots are null.
    std::fill(out, out + 6, nullptr);
    int count = 0;
    // Each kind writes where the last one stopped. With one birth, no collision and two death
    // systems they fill out[0], out[1] and out[2], and the result is 3.
    for (int32_t kind = 0; kind < 3; ++kind)
        count += GetSubEmitters(kind, out + count);
    return count;
}

int SubModule::CountSubEmitters(int32_t kind) const
{
    ParticleSystem* systems[2];
    return GetSubEmitters(kind, systems);
}

void SubModule::Update(ParticleSystem& system, ParticleBuffer& ps, size_t first, size_t end, float dt) const
{
    const dynamic_array<SubEmitterRecord>& births = system.GetRunState().subEmitters[kSubEmitterBirth];
    for (size_t k = 0; k < births.size() && k < 2; ++k)
    {
        const SubEmitterRecord& record = births[k];
        const float delay = record.startDelay;
        const float duration = record.cycleLength;
        // A record without an accumulator array still triggers, with a null accumulator pointer.
        const bool carries = int32_t(k) < ps.numEmitAccumulators;
        for (size_t j = first; j < end && j < ps.Count(); ++j)
        {
            // The particle's lifetime has already been reduced by dt here, so dt is taken off its
            // age again, with 0 as the floor for one born within the step. With startLifetime 5,
            // lifetime 4.5, dt 0.1 and delay 0.25, a is 0.15.
            const float a = std::max(ps.startLifetime[j] - ps.lifetime[j] - dt, 0.0f) - delay;
            // The window is half open: a particle exactly at the delay triggers, one exactly at
            // the end does not.
            if (a >= 0.0f && a < duration)
                system.TriggerSubEmitter(record, ps, kSubEmitterBirth, int32_t(k), j, a, dt, duration,
                                         carries ? &ps.emitAccumulator[k][j] : nullptr);
        }
    }
}

template<class TransferFunction>
void SubModule::Transfer(TransferFunction& transfer)
{
    TransferEnabled(transfer);
    transfer.Transfer(subEmitterBirth, "subEmitterBirth");
    transfer.Transfer(subEmitterBirth1, "subEmitterBirth1");
    transfer.Transfer(subEmitterCollision, "subEmitterCollision");
    transfer.Transfer(subEmitterCollision1, "subEmitterCollision1");
    transfer.Transfer(subEmitterDeath, "subEmitterDeath");
    transfer.Transfer(subEmitterDeath1, "subEmitterDeath1");
}

QUARN_INSTANTIATE_PARTICLE_TRANSFER(SubModule)
