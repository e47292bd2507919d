/*
 * Turns a normalized time and a random weight into a packed colour, either from the gradients' own
 * keys or from baked records. The time becomes a 16-bit number in the unit of the key times, a
 * search finds the key pair around it with a weight of 0 to 256, and an integer lerp blends the
 * pair. With two gradients, both are evaluated at the same time and the random weight blends the
 * results. BuildOptimizedGradients has to run before EvaluateOptimized, which still takes the mode
 * and the plain colours from the object.
 */
#include "Runtime/Particles/MinMaxGradient.h"

#include <cmath>

#include "Runtime/Particles/ParticleTransfer.h"

namespace
{
// The key pair (k, k + 1) around q after clamping it into the times, and the weight 0..256.
void GradientFindKey(const uint16_t* times, int count, uint32_t q, int& k, uint32_t& w)
{
    // Needs at least two times; both callers check this first.
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    if (q < first)
        q = first;
    if (q > last)
        q = last;
    k = count - 2;
    for (int i = 0; i + 1 < count; ++i)
    {
        // The first pair whose end reaches q wins, so two keys at one time make a hard step. With
        // times 0, 100, 100, 200, a q of 100 gives k 0 and weight 256, while 101 gives k 2.
        if (times[i + 1] >= q)
        {
            k = i;
            break;
        }
    }
    const uint32_t start = times[k];
    uint32_t d = uint32_t(times[k + 1]) - start;
    // Equal times would divide by zero and descending ones would wrap to a huge length.
    if (times[k + 1] <= start)
        d = 1;
    const uint32_t offset = q >= start ? q - start : 0;
    // The offset is at most 65535, so the shift fits in 32 bits. Between times 0 and 65535, a q of
    // 32768 gives 32768 after the division and weight 128.
    w = ((offset << 16) / d) >> 8;
    if (w > 256)
        w = 256;
}

// Keeps the fixed times arrays of EvaluateGradient from overrunning.
int GradientUsedKeys(int count) { return count < GradientNEW::kMaxKeys ? count : GradientNEW::kMaxKeys; }
} // namespace

ColorRGBA32 MultiplyColor32(ColorRGBA32 c, ColorRGBA32 k)
{
    return ColorRGBA32(uint8_t((uint32_t(c.r) * (uint32_t(k.r) + 1)) >> 8), uint8_t((uint32_t(c.g) * (uint32_t(k.g) + 1)) >> 8),
                       uint8_t((uint32_t(c.b) * (uint32_t(k.b) + 1)) >> 8), uint8_t((uint32_t(c.a) * (uint32_t(k.a) + 1)) >> 8));
}

ColorRGBA32 LerpColor32(ColorRGBA32 a, ColorRGBA32 b, uint32_t w)
{
    const uint32_t P = 0x00FF00FFu;
    const uint32_t Q = 0xFF00FF00u;
    const uint32_t x = a.AsUInt32();
    const uint32_t y = b.AsUInt32();
    // A falling channel relies on unsigned wrap-around: red 200 to 100 at weight 128 adds -50
    // modulo 2^24, and the mask leaves 150.
    const uint32_t low = ((x & P) + ((((y & P) - (x & P)) * w) >> 8)) & P;
    // The green and alpha differences are taken one byte lower, so multiplying by w puts them back
    // in place without a shift.
    const uint32_t high = ((x & Q) + w * (((y >> 8) & P) - ((x >> 8) & P))) & Q;
    return ColorRGBA32::FromUInt32(low | high);
}

uint32_t GradientTime16(float u)
{
    if (u < 0.0f)
        return 0;
    if (u > 1.0f)
        return 65535;
    return uint32_t(std::floor(u * 65535.0f + 0.5f));
}

ColorRGBA32 EvaluateGradient(const GradientNEW& gradient, uint32_t q)
{
    ColorRGBA32 color(255, 255, 255, 255);
    const int colorCount = GradientUsedKeys(gradient.GetNumColorKeys());
    if (colorCount >= 2)
    {
        uint16_t times[GradientNEW::kMaxKeys];
        for (int i = 0; i < colorCount; ++i)
            times[i] = gradient.GetColorTime(i);
        int k;
        uint32_t w;
        GradientFindKey(times, colorCount, q, k, w);
        color = LerpColor32(gradient.GetKey(k), gradient.GetKey(k + 1), w);
    }
    // Alpha keys have their own times and so need their own search. With fewer than two, the alpha
    // from the colour step stays.
    const int alphaCount = GradientUsedKeys(gradient.GetNumAlphaKeys());
    if (alphaCount >= 2)
    {
        uint16_t times[GradientNEW::kMaxKeys];
        for (int i = 0; i < alphaCount; ++i)
            times[i] = gradient.GetAlphaTime(i);
        int k;
        uint32_t w;
        GradientFindKey(times, alphaCount, q, k, w);
        const int32_t from = gradient.GetKey(k).a;
        const int32_t to = gradient.GetKey(k + 1).a;
        // An arithmetic shift: falling alphas round towards minus infinity.
        color.a = uint8_t(from + (((to - from) * int32_t(w)) >> 8));
    }
    return color;
}

ColorRGBA32 EvaluateOptimizedGradient(const BakedGradient& gradient, uint32_t q)
{
    const int count = gradient.keyCount;
    if (count < 2)
        return ColorRGBA32(255, 255, 255, 255);
    if (q < gradient.times[0])
        q = gradient.times[0];
    if (q > gradient.times[count - 1])
        q = gradient.times[count - 1];
    int k = count - 2;
    for (int i = 0; i + 1 < count; ++i)
    {
        if (gradient.times[i + 1] >= q)
        {
            k = i;
            break;
        }
    }
    // The factor belongs to the key that ends the piece and replaces a division: 2^24 / length
    // would give 256 at that key. The clamp to the first time keeps the subtraction from wrapping.
    uint32_t w = ((q - gradient.times[k]) * gradient.segmentFactors[k + 1]) >> 16;
    if (w > 256)
        w = 256;
    return LerpColor32(ColorRGBA32::FromUInt32(gradient.colors[k]), ColorRGBA32::FromUInt32(gradient.colors[k + 1]), w);
}

ColorRGBA32 EvaluateTwoGradients(const GradientNEW& minGradient, const GradientNEW& maxGradient, uint32_t q, uint32_t b)
{
    return LerpColor32(EvaluateGradient(minGradient, q), EvaluateGradient(maxGradient, q), b);
}

ColorRGBA32 EvaluateTwoOptimizedGradients(const BakedGradient& minGradient, const BakedGradient& maxGradient, uint32_t q,
                                          uint32_t b)
{
    return LerpColor32(EvaluateOptimizedGradient(minGradient, q), EvaluateOptimizedGradient(maxGradient, q), b);
}

void MinMaxGradient::BuildOptimizedGradients(BakedGradient out[2]) const
{
    // The max gradient comes first, so EvaluateOptimized passes baked[1] before baked[0]. Outside
    // mode 3, out[1] is left untouched.
    BakeGradient(maxGradient, out[0]);
    if (minMaxState == 3)
        BakeGradient(minGradient, out[1]);
}

ColorRGBA32 MinMaxGradient::Evaluate(float u, uint32_t b) const
{
    switch (minMaxState)
    {
    case 1: return EvaluateGradient(maxGradient, GradientTime16(u));
    // A random byte stops at 255, one short of the full weight, so 0 towards 255 reaches 254.
    case 2: return LerpColor32(minColor, maxColor, b);
    case 3: return EvaluateTwoGradients(minGradient, maxGradient, GradientTime16(u), b);
    default: return maxColor;
    }
}

ColorRGBA32 MinMaxGradient::EvaluateOptimized(const BakedGradient baked[2], float u, uint32_t b) const
{
    switch (minMaxState)
    {
    case 1: return EvaluateOptimizedGradient(baked[0], GradientTime16(u));
    case 2: return LerpColor32(minColor, maxColor, b);
    case 3: return EvaluateTwoOptimizedGradients(baked[1], baked[0], GradientTime16(u), b);
    default: return maxColor;
    }
}

template<class TransferFunction>
void MinMaxGradient::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(maxGradient, "maxGradient");
    transfer.Transfer(minGradient, "minGradient");
    transfer.Transfer(minColor, "minColor");
    transfer.Transfer(maxColor, "maxColor");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
}

// Transfer's body is visible only here, so its instantiations must be made here for other code to
// link.
QUARN_INSTANTIATE_PARTICLE_TRANSFER(MinMaxGradient)
