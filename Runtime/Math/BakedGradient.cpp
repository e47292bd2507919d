#include "Runtime/Math/BakedGradient.h"

#include <algorithm>

#include "Runtime/Math/Gradient.h"

namespace
{
// Counts above the key arrays are read as full arrays.
int UsedKeys(int count)
{
    return std::min(count, int(GradientNEW::kMaxKeys));
}

// The index j of the key pair (j, j + 1) that brackets t, with j + 1 the first key from 1 on whose
// time is at or beyond t.
int FindLowerKey(const uint16_t* times, int count, uint32_t t)
{
    for (int k = 1; k < count; ++k)
    {
        if (times[k] >= t)
            return k - 1;
    }
    return count - 2; // keys out of order: the last pair
}

uint32_t ClampTime(uint32_t t, uint32_t low, uint32_t high)
{
    // Keys out of order may give low > high; the upper bound then wins.
    return std::min(std::max(t, low), high);
}

// Weight 0 to 256 of the upper key at t between two key times.
int64_t SegmentWeight(uint32_t t, uint32_t lowTime, uint32_t highTime)
{
    if (lowTime == highTime)
        return 1;
    const int64_t weight = ((int64_t(65536) * (int64_t(t) - int64_t(lowTime))) / (int64_t(highTime) - int64_t(lowTime))) / 256;
    return std::clamp<int64_t>(weight, 0, 256);
}

uint8_t Blend(uint8_t from, uint8_t to, int64_t weight)
{
    // An arithmetic shift: the rounding goes towards minus infinity for falling channels too.
    return uint8_t(int64_t(from) + ((int64_t(to) - int64_t(from)) * weight >> 8));
}

ColorRGBA32 EvaluateAt(const GradientNEW& gradient, uint32_t t)
{
    ColorRGBA32 color(255, 255, 255, 255);
    const int colorCount = UsedKeys(gradient.GetNumColorKeys());
    if (colorCount >= 2)
    {
        const uint32_t clamped = ClampTime(t, gradient.GetColorTime(0), gradient.GetColorTime(colorCount - 1));
        uint16_t times[GradientNEW::kMaxKeys];
        for (int i = 0; i < colorCount; ++i)
            times[i] = gradient.GetColorTime(i);
        const int j = FindLowerKey(times, colorCount, clamped);
        const ColorRGBA32& low = gradient.GetKey(j);
        const ColorRGBA32& high = gradient.GetKey(j + 1);
        const int64_t weight = SegmentWeight(clamped, times[j], times[j + 1]);
        color = ColorRGBA32(Blend(low.r, high.r, weight), Blend(low.g, high.g, weight), Blend(low.b, high.b, weight),
                            Blend(low.a, high.a, weight));
    }

    const int alphaCount = UsedKeys(gradient.GetNumAlphaKeys());
    if (alphaCount >= 2)
    {
        const uint32_t clamped = ClampTime(t, gradient.GetAlphaTime(0), gradient.GetAlphaTime(alphaCount - 1));
        uint16_t times[GradientNEW::kMaxKeys];
        for (int i = 0; i < alphaCount; ++i)
            times[i] = gradient.GetAlphaTime(i);
        const int j = FindLowerKey(times, alphaCount, clamped);
        const int64_t weight = SegmentWeight(clamped, times[j], times[j + 1]);
        color.a = Blend(gradient.GetKey(j).a, gradient.GetKey(j + 1).a, weight);
    }
    return color;
}
}

void BakeGradient(const GradientNEW& gradient, BakedGradient& baked)
{
    uint32_t times[BakedGradient::kMaxKeys];
    int count = 0;
    for (int i = 0; i < UsedKeys(gradient.GetNumColorKeys()); ++i)
        times[count++] = gradient.GetColorTime(i);
    for (int i = 0; i < UsedKeys(gradient.GetNumAlphaKeys()); ++i)
        times[count++] = gradient.GetAlphaTime(i);

    // Every later copy of a time is replaced by the current last time, and the list shortened.
    for (int i = 0; i < count; ++i)
    {
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    }

    // An exchange sort that steps back after each swap.
    for (int i = 1; i < count;)
    {
        if (times[i - 1] > times[i])
        {
            std::swap(times[i - 1], times[i]);
            if (i > 1)
                --i;
        }
        else
            ++i;
    }

    for (int i = 0; i < count; ++i)
    {
        baked.times[i] = times[i];
        baked.colors[i] = EvaluateAt(gradient, times[i]).AsUInt32();
    }
    baked.keyCount = count;
    for (int i = 1; i < count; ++i)
    {
        uint32_t difference = times[i] - times[i - 1];
        if (difference == 0)
            difference = 1;
        baked.segmentFactors[i] = 16777216u / difference + 1;
    }
}
