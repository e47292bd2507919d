#pragma once
#include <cstddef>

#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;

// Size over lifetime: multiplies the appearance size by max(curve at the normalized age, 0).
class SizeModule : public ParticleSystemModule
{
public:
    MinMaxCurve curve;

    SizeModule() : ParticleSystemModule(false) {}
    void Update(const ParticleBuffer& ps, float* sizes, size_t first, size_t end) const;

    static const char* GetTypeString() { return "SizeModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Size by speed: the same at the speed mapped from range to [0, 1].
class SizeBySpeedModule : public ParticleSystemModule
{
public:
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};

    SizeBySpeedModule() : ParticleSystemModule(false) {}
    void Update(const ParticleBuffer& ps, float* sizes, size_t first, size_t end) const;
    // range.x at most range.y - 0.001.
    void CheckConsistency();

    static const char* GetTypeString() { return "SizeBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Rotation over lifetime: adds the curve at the normalized age to rotationalSpeed every step (the
// initial module clears it first, so the contributions do not pile up).
class RotationModule : public ParticleSystemModule
{
public:
    MinMaxCurve curve;

    RotationModule() : ParticleSystemModule(false) {}
    void Update(ParticleBuffer& ps, size_t first, size_t end) const;
    void UpdateClosedForm(ParticleBuffer& ps) const;

    static const char* GetTypeString() { return "RotationModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Rotation by speed: the same at the speed mapped from range to [0, 1].
class RotationBySpeedModule : public ParticleSystemModule
{
public:
    MinMaxCurve curve;
    Vector2f range{0.0f, 1.0f};

    RotationBySpeedModule() : ParticleSystemModule(false) {}
    void Update(ParticleBuffer& ps, size_t first, size_t end) const;
    // range.y at least range.x + 0.001.
    void CheckConsistency();

    static const char* GetTypeString() { return "RotationBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
