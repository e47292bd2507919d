#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Particles/ParticleSystemModule.h"
#include "Runtime/Serialize/PPtr.h"

class ParticleSystem;
struct ParticleBuffer;

// Names up to two other particle systems for each of a particle's birth (continuous emission from
// every living particle), collision and death. It only stores the references and runs the birth
// emission each step; the records and the triggering are the system's.
class SubModule : public ParticleSystemModule
{
public:
    PPtr<ParticleSystem> subEmitterBirth;
    PPtr<ParticleSystem> subEmitterBirth1;
    PPtr<ParticleSystem> subEmitterCollision;
    PPtr<ParticleSystem> subEmitterCollision1;
    PPtr<ParticleSystem> subEmitterDeath;
    PPtr<ParticleSystem> subEmitterDeath1;

    SubModule() : ParticleSystemModule(false) {}

    // The system a reference names; null when empty or gone.
    static ParticleSystem* ResolveSubEmitter(const PPtr<ParticleSystem>& reference);
    // The existing systems of a kind (the first field before the "1" field), packed to the front.
    int GetBirthSubEmitters(ParticleSystem* out[2]) const;
    int GetCollisionSubEmitters(ParticleSystem* out[2]) const;
    int GetDeathSubEmitters(ParticleSystem* out[2]) const;
    int GetSubEmitters(int32_t kind, ParticleSystem* out[2]) const;
    // Birth, collision, then death systems, packed to the front of the six.
    int GetAllSubEmitters(ParticleSystem* out[6]) const;
    // 0 for any kind but 0, 1 and 2.
    int CountSubEmitters(int32_t kind) const;

    // The birth pass over [first, end) of a step of length dt: every birth record of the frame
    // triggered at every particle whose age at the step's start lies in its child's active window.
    void Update(ParticleSystem& system, ParticleBuffer& ps, size_t first, size_t end, float dt) const;

    static const char* GetTypeString() { return "SubModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
