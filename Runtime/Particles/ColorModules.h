#pragma once
#include <cstddef>

#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Particles/MinMaxGradient.h"
#include "Runtime/Particles/ParticleSystemModule.h"

struct ParticleBuffer;

// Colour over lifetime: multiplies each particle's appearance colour by the gradient at its
// normalized age. The particles' stored colours never change.
class ColorModule : public ParticleSystemModule
{
public:
    MinMaxGradient gradient;

    ColorModule() : ParticleSystemModule(false) {}

    void Update(const ParticleBuffer& ps, ColorRGBA32* colors, size_t first, size_t end) const;

    static const char* GetTypeString() { return "ColorModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Colour by speed: the same at the particle's speed mapped from range to [0, 1].
class ColorBySpeedModule : public ParticleSystemModule
{
public:
    MinMaxGradient gradient;
    Vector2f range{0.0f, 1.0f};

    ColorBySpeedModule() : ParticleSystemModule(false) {}

    void Update(const ParticleBuffer& ps, ColorRGBA32* colors, size_t first, size_t end) const;
    // range.x at most range.y - 0.001.
    void CheckConsistency();

    static const char* GetTypeString() { return "ColorBySpeedModule"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// The evaluation time of a by-speed module: clamp(speed x scale + offset, 0, 1).
float ParticleSpeedTime(const ParticleBuffer& ps, size_t i, float scale, float offset);
