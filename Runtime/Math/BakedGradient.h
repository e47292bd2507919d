#pragma once
#include <cstdint>

class GradientNEW;

// A gradient flattened for evaluation: the colour and alpha key times merged into one sorted list,
// the full colour at each, and per segment a factor that turns a time offset into a 24-bit fraction.
struct BakedGradient
{
    static constexpr int kMaxKeys = 16;

    // Red in the lowest byte, alpha in the highest.
    uint32_t colors[kMaxKeys] = {};
    // 0 to 65535.
    uint32_t times[kMaxKeys] = {};
    // Entry i belongs to the segment that ends at key i: 16777216 / (times[i] − times[i − 1]) + 1.
    // Entry 0 is never written.
    uint32_t segmentFactors[kMaxKeys] = {};
    int32_t keyCount = 0;
};

// Bakes the gradient's colour and alpha keys into one key list.
void BakeGradient(const GradientNEW& gradient, BakedGradient& baked);
