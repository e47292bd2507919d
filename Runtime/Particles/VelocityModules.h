#pragma once
#include <cstddef>

#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleRandom.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;
struct ParticleSystemSettings;
struct ParticleSystemRunState;

// Velocity over lifetime: its value goes into animatedVelocity, which the initial module clears every
// step, so it moves particles without accumulating.
class VelocityModule : public ParticleSystemModule
{
public:
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;

    VelocityModule() : ParticleSystemModule(false) {}

    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                size_t end) const;
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps) const;
    // The displacement a particle living T seconds can receive.
    void GetBounds(const Matrix4x4f& localToWorld, float T, Vector3f& outMin, Vector3f& outMax) const;
    bool IsClosedFormEligible() const { return x.IsClosedFormEligible() && y.IsClosedFormEligible() && z.IsClosedFormEligible(); }
    // The closed form integrates the curves' two-segment copies only when all three have them, so the
    // three axes always come from the same polynomial form.
    bool UsesTwoSegmentCopies() const { return x.isOptimized && y.isOptimized && z.isOptimized; }

    static const char* GetTypeString() { return "VelocityModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Force over lifetime: its value times the step goes into velocity, so it accelerates particles.
class ForceModule : public ParticleSystemModule
{
public:
    MinMaxCurve x, y, z;
    bool inWorldSpace = false;
    bool randomizePerFrame = false;
    // Draws new values every step when randomizePerFrame is set; never reseeded.
    ParticleRandom random;

    ForceModule() : ParticleSystemModule(false) { random.Seed(0); }

    void Update(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps, size_t first,
                size_t end, float dt);
    void UpdateClosedForm(const ParticleSystemSettings& settings, const ParticleSystemRunState& state, ParticleBuffer& ps) const;
    void GetBounds(const Matrix4x4f& localToWorld, float T, Vector3f& outMin, Vector3f& outMax) const;
    bool IsClosedFormEligible() const { return x.IsClosedFormEligible() && y.IsClosedFormEligible() && z.IsClosedFormEligible(); }
    // The closed form integrates the curves' two-segment copies only when all three have them, so the
    // three axes always come from the same polynomial form.
    bool UsesTwoSegmentCopies() const { return x.isOptimized && y.isOptimized && z.isOptimized; }

    static const char* GetTypeString() { return "ForceModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The normalized age of particle i: 0 at birth, 1 at death.
float ParticleNormalizedAge(const ParticleBuffer& ps, size_t i);
