/*
 * Builds, sums and converts lighting held as 27 floats. A directional light is evaluated in the
 * raw basis and brought into stored form by kStoredFactor, ambient colour goes straight into
 * coefficient 0, and L1 probes are widened before they are added. The gamma conversion takes a
 * channel out of stored form, runs a cubic on it through ProductSH and puts it back. The Add
 * methods accumulate and the array has no initialiser, so a new object needs Clear first.
 */
#include "Runtime/Math/SphericalHarmonicsL2.h"

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector3f.h"

namespace
{
// Per-coefficient factor of the stored form (basis normalisation × cosine-lobe convolution).
const float kStoredFactor[9] = {0.282094777f, -0.325734973f, 0.325734973f, -0.325734973f, 0.273137093f,
                                -0.273137093f, 0.078847893f, -0.273137093f, 0.136568546f};
// 16π/17: scales a directional light's contribution.
const float kDirectionalScale = 2.9567931f;

// The order is constant, y, z, x, xy, yz, z², xz, x² - y². Coefficients 1, 3, 5 and 7 carry a
// minus sign, as do the same entries of kStoredFactor, so the signs cancel in stored form. The
// constants assume a unit d.
void EvaluateBasis(const Vector3f& d, float out[9])
{
    out[0] = 0.2820948f;
    out[1] = -0.48860252f * d.y;
    out[2] = 0.48860252f * d.z;
    out[3] = -0.48860252f * d.x;
    out[4] = 1.0925485f * d.x * d.y;
    out[5] = -1.0925485f * d.y * d.z;
    out[6] = 0.9461747f * (d.z * d.z - 0.33333334f);
    out[7] = -1.0925485f * d.x * d.z;
    out[8] = 0.54627424f * (d.x * d.x - d.y * d.y);
}

// Non-zero integrals over the unit sphere of b_i · b_j · b_k, for i <= j.
struct TripleProduct
{
    // Indices of the two factors and of the coefficient they feed. An entry with i < j stands for
    // both orders of the pair.
    unsigned char i, j, k;
    float c;
};
// Grouped by k. A combination that is not listed contributes nothing to the product.
const TripleProduct kTripleProducts[] = {
    {0, 0, 0, 0.2820948f}, {1, 1, 0, 0.2820948f}, {2, 2, 0, 0.2820948f}, {3, 3, 0, 0.2820948f},
    {4, 4, 0, 0.2820948f}, {5, 5, 0, 0.2820948f}, {6, 6, 0, 0.2820948f}, {7, 7, 0, 0.2820948f},
    {8, 8, 0, 0.2820948f},
    {0, 1, 1, 0.2820948f}, {1, 6, 1, -0.12615663f}, {1, 8, 1, -0.21850969f}, {2, 5, 1, 0.21850969f},
    {3, 4, 1, 0.21850969f},
    {0, 2, 2, 0.2820948f}, {1, 5, 2, 0.21850969f}, {2, 6, 2, 0.25231326f}, {3, 7, 2, 0.21850969f},
    {0, 3, 3, 0.2820948f}, {1, 4, 3, 0.21850969f}, {2, 7, 3, 0.21850969f}, {3, 6, 3, -0.12615663f},
    {3, 8, 3, 0.21850969f},
    {0, 4, 4, 0.2820948f}, {1, 3, 4, 0.21850969f}, {4, 6, 4, -0.18022375f}, {5, 7, 4, 0.15607835f},
    {0, 5, 5, 0.2820948f}, {1, 2, 5, 0.21850969f}, {4, 7, 5, 0.15607835f}, {5, 6, 5, 0.09011188f},
    {5, 8, 5, -0.15607835f},
    {0, 6, 6, 0.2820948f}, {1, 1, 6, -0.12615663f}, {2, 2, 6, 0.25231326f}, {3, 3, 6, -0.12615663f},
    {4, 4, 6, -0.18022375f}, {5, 5, 6, 0.09011188f}, {6, 6, 6, 0.18022375f}, {7, 7, 6, 0.09011188f},
    {8, 8, 6, -0.18022375f},
    {0, 7, 7, 0.2820948f}, {2, 3, 7, 0.21850969f}, {4, 5, 7, 0.15607835f}, {6, 7, 7, 0.09011188f},
    {7, 8, 7, 0.15607835f},
    {0, 8, 8, 0.2820948f}, {1, 1, 8, -0.21850969f}, {3, 3, 8, 0.21850969f}, {5, 5, 8, -0.15607835f},
    {6, 8, 8, -0.18022375f}, {7, 7, 8, 0.15607835f},
};

// The projection of the pointwise product of two nine-coefficient functions onto the nine
// coefficients.
void ProductSH(const float u[9], const float v[9], float out[9])
{
    // out is cleared before the inputs are read, so it must not be the same array as u or v; u and
    // v may be the same.
    for (int k = 0; k < 9; ++k)
        out[k] = 0.0f;
    for (const TripleProduct& t : kTripleProducts)
    {
        // A mixed pair adds both orders, while a square is counted once. Entry {1, 3, 4} adds
        // 0.2185 × (u1·v3 + u3·v1) to out[4].
        const float uv = t.i == t.j ? u[t.i] * v[t.i] : u[t.i] * v[t.j] + u[t.j] * v[t.i];
        out[t.k] += t.c * uv;
    }
}
}

void SphericalHarmonicsL2::Clear()
{
    for (float& f : sh)
        f = 0.0f;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeightedL1(const float* l1, float weight)
{
    AddWeighted(ConvertL1ToL2(l1), weight);
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& colour)
{
    // Only the first three elements of the colour are read.
    for (int ch = 0; ch < kChannelCount; ++ch)
        GetCoefficient(ch, 0) += colour[ch];
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& colour)
{
    float basis[9];
    EvaluateBasis(direction, basis);
    for (int ch = 0; ch < kChannelCount; ++ch)
    {
        // White light along (0, 1, 0) adds 2.9568 × 0.2821 × 0.2821 = 0.235 to coefficient 0 and
        // 2.9568 × -0.4886 × -0.3257 = 0.471 to coefficient 1.
        for (int i = 0; i < kCoeffCount; ++i)
            GetCoefficient(ch, i) += colour[ch] * kDirectionalScale * basis[i] * kStoredFactor[i];
    }
}

void SphericalHarmonicsL2::ConvertLinearToGamma()
{
    for (int ch = 0; ch < kChannelCount; ++ch)
    {
        // The whole channel is copied out first, since each result below depends on all nine
        // inputs.
        float x[9];
        for (int i = 0; i < kCoeffCount; ++i)
            x[i] = GetCoefficient(ch, i) / kStoredFactor[i] * (i == 0 ? 0.2820948f : 0.33820426f);

        float q[9], r[9];
        // q becomes the square of x and r its cube, each cut back to nine coefficients, so the
        // cube is built from an already truncated square.
        ProductSH(x, x, q);
        ProductSH(q, x, r);

        for (int i = 0; i < kCoeffCount; ++i)
        {
            // The scales 3.5449078 and 2.9567931 are the reciprocals of 0.2820948 and 0.33820426
            // used above, so only the cubic changes the values. A channel holding just coefficient
            // 0 = 1 has x = 1, q = 0.2821, r = 0.0796 and ends at about 1.78.
            const float y = 2.3f * x[i] - 2.05455f * q[i] + 0.754545f * r[i];
            GetCoefficient(ch, i) = y * kStoredFactor[i] * (i == 0 ? 3.5449078f : 2.9567931f);
        }
    }
}

bool operator==(const SphericalHarmonicsL2& a, const SphericalHarmonicsL2& b)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
    {
        // An exact comparison: a NaN makes two sets unequal, even a set and itself.
        if (a.sh[i] != b.sh[i])
            return false;
    }
    return true;
}

SphericalHarmonicsL2 ConvertL1ToL2(const float* l1)
{
    SphericalHarmonicsL2 out;
    // Coefficients 4 to 8 are not written below, so they need the zeros set here.
    out.Clear();
    for (int ch = 0; ch < SphericalHarmonicsL2::kChannelCount; ++ch)
    {
        // Green starts at l1 + 4, so its y value l1[6] lands in sh[10].
        const float* probe = l1 + ch * 4;
        out.GetCoefficient(ch, 0) = probe[0];
        out.GetCoefficient(ch, 1) = probe[2];
        out.GetCoefficient(ch, 2) = probe[3];
        out.GetCoefficient(ch, 3) = probe[1];
    }
    return out;
}

void AddSphericalHarmonicsL2(float* target, const float* source)
{
    for (int i = 0; i < SphericalHarmonicsL2::kFloatCount; ++i)
        target[i] += source[i];
}
