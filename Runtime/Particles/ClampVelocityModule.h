#pragma once
#include <cstddef>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;

// Limits how fast particles move, per axis or by speed, with a curve over normalized age as the
// limit. A particle above the limit is pulled towards it by the fraction dampen each step. It acts on
// velocity + animatedVelocity but writes only velocity.
class ClampVelocityModule : public ParticleSystemModule
{
public:
    MinMaxCurve x, y, z;
    MinMaxCurve magnitude;
    bool inWorldSpace = false;
    bool separateAxis = false;
    float dampen = 1.0f;

    ClampVelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                size_t end) const;
    void CheckConsistency();

    static const char* GetTypeString() { return "ClampVelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// |c| when it is at most the limit, else limit x dampen + (1 - dampen) x |c|; with c's sign.
float DampenToLimit(float value, float limit, float dampen);
