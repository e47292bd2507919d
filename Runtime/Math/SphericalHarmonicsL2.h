#pragma once

struct ColorRGBAf;
struct Vector3f;

// Ambient and probe lighting as nine real spherical-harmonic coefficients per colour channel,
// channel-major: coefficients 0..8 of red, then of green, then of blue (index channel × 9 + i).
// The stored coefficients already carry the basis normalisation and the cosine-lobe convolution, so
// shading evaluates them against the basis directly.
class SphericalHarmonicsL2
{
public:
    enum { kCoeffCount = 9, kChannelCount = 3, kFloatCount = 27 };
    float sh[kFloatCount];

    float& GetCoefficient(int channel, int index) { return sh[channel * kCoeffCount + index]; }
    float GetCoefficient(int channel, int index) const { return sh[channel * kCoeffCount + index]; }

    void Clear();
    // Each float += other's float × weight.
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    // Adds an L1 probe (12 floats: per channel constant, x, y, z) times weight.
    void AddWeightedL1(const float* l1, float weight);
    // Coefficient 0 of each channel += that channel of the colour, with no factor.
    void AddAmbientLight(const ColorRGBAf& colour);
    // A directional light along a unit direction; the direction is not normalised here.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& colour);
    // Re-fits each channel for gamma-space shading with a cubic close to t^(1/2.2).
    void ConvertLinearToGamma();
};

bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b);
inline bool operator!=(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b) { return !(a == b); }

// Expands an L1 probe (12 floats, per channel constant, x, y, z) into the nine-coefficient layout:
// 0 = constant, 1 = y, 2 = z, 3 = x, 4..8 = 0.
SphericalHarmonicsL2 ConvertL1ToL2(const float* l1);

// Adds one block of 27 floats to another, element by element.
void AddSphericalHarmonicsL2(float* target, const float* source);
