#pragma once
#include <cstdint>

#include "Runtime/Math/BakedGradient.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Gradient.h"

// The packed-colour helpers of the particle modules. Colours are ColorRGBA32 (r the lowest byte of
// the packed word).

// Each channel (c x (k + 1)) >> 8: a factor of 255 keeps the channel, 0 gives 0.
ColorRGBA32 MultiplyColor32(ColorRGBA32 c, ColorRGBA32 k);
// a towards b by w / 256 (w in 0..256), two channels per integer operation (red with blue, green
// with alpha), carries between the channels of a pair included.
ColorRGBA32 LerpColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t w);
// A normalized time as 16 bits: 0 below 0, 65535 above 1, else floor(u x 65535 + 0.5).
uint32_t GradientTime16(float u);

// A gradient's colour at a 16-bit time: opaque white without two colour keys.
ColorRGBA32 EvaluateGradient(const GradientNEW& gradient, uint32_t q);
// A baked gradient's colour at a 16-bit time: opaque white with fewer than two keys.
ColorRGBA32 EvaluateOptimizedGradient(const BakedGradient& gradient, uint32_t q);
ColorRGBA32 EvaluateTwoGradients(const GradientNEW& minGradient, const GradientNEW& maxGradient, uint32_t q, uint32_t b);
ColorRGBA32 EvaluateTwoOptimizedGradients(const BakedGradient& minGradient, const BakedGradient& maxGradient, uint32_t q,
                                          uint32_t b);

// Every animatable colour: a colour, a gradient, a random blend of two colours or of two gradients.
class MinMaxGradient
{
public:
    GradientNEW maxGradient;
    GradientNEW minGradient;
    ColorRGBA32 minColor{255, 255, 255, 255};
    ColorRGBA32 maxColor{255, 255, 255, 255};
    int16_t minMaxState = 0;

    // Bakes maxGradient into out[0] and, in mode 3, minGradient into out[1].
    void BuildOptimizedGradients(BakedGradient out[2]) const;
    // The colour at a normalized time with a random byte, evaluated from the gradients themselves.
    ColorRGBA32 Evaluate(float u, uint32_t b) const;
    // The same from the baked records of BuildOptimizedGradients.
    ColorRGBA32 EvaluateOptimized(const BakedGradient baked[2], float u, uint32_t b) const;

    // Stored as "MinMaxGradient": "maxGradient", "minGradient", "minColor", "maxColor", "minMaxState",
    // then aligned to 4.
    static const char* GetTypeString() { return "MinMaxGradient"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
