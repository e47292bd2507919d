#include "Runtime/Math/PerlinNoise.h"

#include <cmath>
#include <limits>

namespace
{
// The reference permutation of the improved noise, stored twice so that P[i + 1] never wraps.
constexpr int kBasePermutation[256] = {
    151, 160, 137, 91,  90,  15,  131, 13,  201, 95,  96,  53,  194, 233, 7,   225, 140, 36,  103, 30,  69,  142,
    8,   99,  37,  240, 21,  10,  23,  190, 6,   148, 247, 120, 234, 75,  0,   26,  197, 62,  94,  252, 219, 203,
    117, 35,  11,  32,  57,  177, 33,  88,  237, 149, 56,  87,  174, 20,  125, 136, 171, 168, 68,  175, 74,  165,
    71,  134, 139, 48,  27,  166, 77,  146, 158, 231, 83,  111, 229, 122, 60,  211, 133, 230, 220, 105, 92,  41,
    55,  46,  245, 40,  244, 102, 143, 54,  65,  25,  63,  161, 1,   216, 80,  73,  209, 76,  132, 187, 208, 89,
    18,  169, 200, 196, 135, 130, 116, 188, 159, 86,  164, 100, 109, 198, 173, 186, 3,   64,  52,  217, 226, 250,
    124, 123, 5,   202, 38,  147, 118, 126, 255, 82,  85,  212, 207, 206, 59,  227, 47,  16,  58,  17,  182, 189,
    28,  42,  223, 183, 170, 213, 119, 248, 152, 2,   44,  154, 163, 70,  221, 153, 101, 155, 167, 43,  172, 9,
    129, 22,  39,  253, 19,  98,  108, 110, 79,  113, 224, 232, 178, 185, 112, 104, 218, 246, 97,  228, 251, 34,
    242, 193, 238, 210, 144, 12,  191, 179, 162, 241, 81,  51,  145, 235, 249, 14,  239, 107, 49,  192, 214, 31,
    181, 199, 106, 157, 184, 84,  204, 176, 115, 121, 50,  45,  127, 4,   150, 254, 138, 236, 205, 93,  222, 114,
    67,  29,  24,  72,  243, 141, 128, 195, 78,  66,  215, 61,  156, 180};

struct PermutationTable
{
    int p[512];
    constexpr PermutationTable() : p()
    {
        for (int i = 0; i < 512; ++i)
            p[i] = kBasePermutation[i & 255];
    }
};
constexpr PermutationTable kTable;

inline float Fade(float t)
{
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

inline float Lerp(float t, float a, float b)
{
    return a + t * (b - a);
}

// The reference gradient with z = 0.
inline float Grad(int hash, float x, float y)
{
    const int h = hash & 15;
    const float u = h < 8 ? x : y;
    const float v = h < 4 ? y : (h == 12 || h == 14 ? x : 0.0f);
    return ((h & 1) == 0 ? u : -u) + ((h & 2) == 0 ? v : -v);
}
} // namespace

float PerlinNoise2D(float x, float y)
{
    // An infinite coordinate has no fraction (infinity minus its integer part is NaN), so the noise is
    // NaN as for a NaN coordinate; the lattice cell is not computed, since converting a non-finite
    // value to an integer is undefined.
    if (!std::isfinite(x) || !std::isfinite(y))
        return std::numeric_limits<float>::quiet_NaN();
    x = std::fabs(x);
    y = std::fabs(y);
    const float xInteger = std::trunc(x);
    const float yInteger = std::trunc(y);
    // Coordinates beyond the int range still wrap by their low eight bits.
    const int X = static_cast<int>(std::fmod(xInteger, 256.0f)) & 255;
    const int Y = static_cast<int>(std::fmod(yInteger, 256.0f)) & 255;
    x -= xInteger;
    y -= yInteger;
    const float u = Fade(x);
    const float v = Fade(y);
    const int* P = kTable.p;
    const int A = P[X] + Y;
    const int B = P[X + 1] + Y;
    return Lerp(v, Lerp(u, Grad(P[P[A]], x, y), Grad(P[P[B]], x - 1.0f, y)),
                Lerp(u, Grad(P[P[A + 1]], x, y - 1.0f), Grad(P[P[B + 1]], x - 1.0f, y - 1.0f)));
}
