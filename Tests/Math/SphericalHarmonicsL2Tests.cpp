/*
 * Checks nine-term, three-channel lighting coefficients against a double-precision reference. That
 * reference integrates products of basis functions over sample directions on the sphere, and the
 * first test confirms it before the gamma conversion is compared with it. The remaining tests work
 * out expected coefficients directly for directional, ambient and weighted sums.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/SphericalHarmonicsL2.h"
#include "Runtime/Math/Vector3f.h"

namespace
{
const double kPi = 3.14159265358979323846;
// Factor carried by each stored coefficient. The gamma test divides by it to reach the plain basis
// and multiplies by it to return.
const double kStored[9] = {0.282094777, -0.325734973, 0.325734973, -0.325734973, 0.273137093,
                           -0.273137093, 0.078847893, -0.273137093, 0.136568546};

// The real order-2 basis in double precision.
void Basis(double x, double y, double z, double out[9])
{
    const double c0 = 0.5 / std::sqrt(kPi), c1 = std::sqrt(3.0 / (4.0 * kPi)), c4 = 0.5 * std::sqrt(15.0 / kPi);
    const double c6 = 0.75 * std::sqrt(5.0 / kPi), c8 = 0.25 * std::sqrt(15.0 / kPi);
    out[0] = c0;
    out[1] = -c1 * y;
    out[2] = c1 * z;
    out[3] = -c1 * x;
    out[4] = c4 * x * y;
    out[5] = -c4 * y * z;
    // The average of z² over the sphere is 1/3; subtracting it keeps this term orthogonal to the
    // constant one.
    out[6] = c6 * (z * z - 1.0 / 3.0);
    out[7] = -c4 * x * z;
    out[8] = c8 * (x * x - y * y);
}

// Sample directions and weights that integrate polynomials up to degree 15 over the sphere exactly:
// Gauss-Legendre in z times evenly spaced longitudes.
struct SphereQuadrature
{
    // Parallel arrays: entry s of each describes one sample, 8 × 16 = 128 in all.
    std::vector<double> x, y, z, w;
    SphereQuadrature()
    {
        const int n = 8, longitudes = 16;
        for (int i = 0; i < n; ++i)
        {
            // Starting guess near the i-th root of the degree-8 Legendre polynomial, refined by
            // the Newton steps below.
            double t = std::cos(kPi * (i + 0.75) / (n + 0.5));
            double dp = 0.0;
            for (int iteration = 0; iteration < 100; ++iteration)
            {
                double p0 = 1.0, p1 = t;
                for (int k = 2; k <= n; ++k)
                {
                    // Three-term recurrence: after the loop p1 holds the polynomial of degree n at
                    // t and p0 that of degree n − 1, the pair the derivative below needs.
                    const double pk = ((2 * k - 1) * t * p1 - (k - 1) * p0) / k;
                    p0 = p1;
                    p1 = pk;
                }
                // The roots lie strictly between −1 and 1, so the divisor is not zero there.
                dp = n * (t * p1 - p0) / (t * t - 1.0);
                t -= p1 / dp;
            }
            const double weight = 2.0 / ((1.0 - t * t) * dp * dp);
            for (int j = 0; j < longitudes; ++j)
            {
                const double phi = 2.0 * kPi * j / longitudes;
                const double ring = std::sqrt(1.0 - t * t);
                x.push_back(ring * std::cos(phi));
                y.push_back(ring * std::sin(phi));
                z.push_back(t);
                // Each ring's weight is shared evenly among its longitudes. The z weights sum to
                // 2, so the total is 4π, the area of the sphere.
                w.push_back(weight * 2.0 * kPi / longitudes);
            }
        }
    }
};

// The projection of (Σ u_i b_i)(Σ v_i b_i) onto the nine basis functions.
void ProjectProduct(const SphereQuadrature& quad, const double u[9], const double v[9], double out[9])
{
    // Cleared before u and v are read, so out must not be the same array as either.
    for (int k = 0; k < 9; ++k)
        out[k] = 0.0;
    for (size_t s = 0; s < quad.w.size(); ++s)
    {
        double b[9];
        Basis(quad.x[s], quad.y[s], quad.z[s], b);
        // Both expansions are evaluated at the sample before multiplying. With the basis function
        // the integrand has degree 6 at most, well within what the quadrature integrates exactly.
        double fu = 0.0, fv = 0.0;
        for (int i = 0; i < 9; ++i)
        {
            fu += u[i] * b[i];
            fv += v[i] * b[i];
        }
        for (int k = 0; k < 9; ++k)
            out[k] += quad.w[s] * fu * fv * b[k];
    }
}
}

TEST(SphericalHarmonicsL2, QuadratureReproducesTheOrthonormalBasis)
{
    // Guards the reference used below.
    const SphereQuadrature quad;
    // Works because 2√π times the first basis function, 0.5/√π, is 1. Multiplying by it changes
    // nothing, so projecting basis function i must return 1 at i and 0 elsewhere.
    double one[9] = {2.0 * std::sqrt(kPi), 0, 0, 0, 0, 0, 0, 0, 0}; // the constant function 1
    for (int i = 0; i < 9; ++i)
    {
        double e[9] = {};
        e[i] = 1.0;
        double projected[9];
        ProjectProduct(quad, e, one, projected);
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(projected[k], i == k ? 1.0 : 0.0, 1e-12);
    }
}

TEST(SphericalHarmonicsL2, ConvertLinearToGammaMatchesTheProjectedCubic)
{
    const SphereQuadrature quad;
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddAmbientLight(ColorRGBAf(0.2f, 0.05f, 0.4f));
    sh.AddDirectionalLight(Vector3f(0.48f, 0.6f, 0.64f), ColorRGBAf(0.9f, 0.4f, 0.1f));
    sh.AddDirectionalLight(Vector3f(-0.8f, 0.0f, -0.6f), ColorRGBAf(0.1f, 0.3f, 0.2f));

    // The conversion works in place, so sh is kept as the input for the reference.
    SphericalHarmonicsL2 converted = sh;
    converted.ConvertLinearToGamma();

    for (int ch = 0; ch < 3; ++ch)
    {
        double x[9], q[9], r[9];
        for (int i = 0; i < 9; ++i)
            x[i] = sh.GetCoefficient(ch, i) / kStored[i] * (i == 0 ? 0.2820948 : 0.33820426);
        ProjectProduct(quad, x, x, q);
        // Multiplies the already projected square by x once more. Terms of the square beyond the
        // nine are dropped first, so projecting the cube in one go would give other numbers.
        ProjectProduct(quad, q, x, r);
        for (int i = 0; i < 9; ++i)
        {
            const double y = 2.3 * x[i] - 2.05455 * q[i] + 0.754545 * r[i];
            // 3.5449078 and 2.9567931 are the reciprocals of the two factors applied to x above,
            // so this returns to the stored scale.
            const double expected = y * kStored[i] * (i == 0 ? 3.5449078 : 2.9567931);
            EXPECT_NEAR(converted.GetCoefficient(ch, i), expected, 2e-6) << "channel " << ch << " coefficient " << i;
        }
    }

    // A constant brightness goes through the cubic: 0.5 becomes about 0.5^(1/2.2).
    SphericalHarmonicsL2 flat;
    flat.Clear();
    // Ambient light goes straight into coefficient 0, and multiplying that by 0.2820948 gives the
    // brightness, here 0.5. The cubic yields 1.15 − 0.5136 + 0.0943 = 0.7307, against 0.7297 for
    // the power.
    const float half = 0.5f / 0.2820948f;
    flat.AddAmbientLight(ColorRGBAf(half, half, half));
    flat.ConvertLinearToGamma();
    EXPECT_NEAR(flat.GetCoefficient(1, 0) * 0.2820948f, std::pow(0.5, 1.0 / 2.2), 2e-3);
    EXPECT_EQ(flat.GetCoefficient(1, 4), 0.0f);

    SphericalHarmonicsL2 cleared;
    cleared.Clear();
    SphericalHarmonicsL2 zero = cleared;
    cleared.ConvertLinearToGamma();
    // The cubic has no constant term, so black stays exactly black.
    EXPECT_EQ(cleared, zero);
}

TEST(SphericalHarmonicsL2, DirectionalLightFillsTheTermsOfItsDirection)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddDirectionalLight(Vector3f(0, 1, 0), ColorRGBAf(1, 1, 1));
    for (int ch = 0; ch < 3; ++ch)
    {
        for (int i = 0; i < 9; ++i)
        {
            // For +y both x and z are 0. What remains is the constant, the y term, z² − 1/3 = −1/3
            // and x² − y² = −1.
            const bool used = i == 0 || i == 1 || i == 6 || i == 8;
            EXPECT_EQ(sh.GetCoefficient(ch, i) != 0.0f, used) << ch << " " << i;
        }
    }
    // Compared exactly, so the float factors must be multiplied in this order to round the same
    // way.
    EXPECT_EQ(sh.GetCoefficient(0, 0), 1.0f * 2.9567931f * 0.2820948f * 0.282094777f);
    EXPECT_EQ(sh.GetCoefficient(2, 1), 1.0f * 2.9567931f * -0.48860252f * -0.325734973f);

    // Colour scales each channel apart.
    SphericalHarmonicsL2 tinted;
    tinted.Clear();
    // No basis term vanishes in this direction, so all nine coefficients test the blue to green
    // ratio of 2 / 0.5 = 4.
    tinted.AddDirectionalLight(Normalize(Vector3f(1, -2, 2)), ColorRGBAf(0, 0.5f, 2));
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_EQ(tinted.GetCoefficient(0, i), 0.0f);
        EXPECT_NEAR(tinted.GetCoefficient(2, i), 4.0f * tinted.GetCoefficient(1, i), 1e-6f);
    }
}

TEST(SphericalHarmonicsL2, AmbientL1AndWeightedSums)
{
    SphericalHarmonicsL2 sh;
    sh.Clear();
    sh.AddAmbientLight(ColorRGBAf(1, 2, 3, 99));
    EXPECT_EQ(sh.sh[0], 1.0f);
    // Channels follow one another in blocks of nine, so green starts at 9 and blue at 18. The
    // alpha of 99 must not show up in any of the three.
    EXPECT_EQ(sh.sh[9], 2.0f);
    EXPECT_EQ(sh.sh[18], 3.0f);

    const float probe[12] = {1, 2, 3, 4, 1, 2, 3, 4, 1, 2, 3, 4};
    const SphericalHarmonicsL2 expanded = ConvertL1ToL2(probe);
    // Each channel of the probe holds the constant, then x, y, z, while the basis orders them y,
    // z, x: 1, 2, 3, 4 becomes 1, 3, 4, 2, with the second-order terms zero.
    const float expected[9] = {1, 3, 4, 2, 0, 0, 0, 0, 0};
    for (int ch = 0; ch < 3; ++ch)
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ(expanded.GetCoefficient(ch, i), expected[i]);

    SphericalHarmonicsL2 viaL1 = sh;
    viaL1.AddWeightedL1(probe, 0.5f);
    SphericalHarmonicsL2 viaL2 = sh;
    viaL2.AddWeighted(expanded, 0.5f);
    EXPECT_EQ(viaL1, viaL2);
    EXPECT_EQ(viaL1.sh[0], 1.5f);
    // Index 19 is coefficient 1 of blue: the ambient light left 0 there, and half of the expanded
    // 3 is added.
    EXPECT_EQ(viaL1.sh[19], 1.5f);

    SphericalHarmonicsL2 block = sh;
    AddSphericalHarmonicsL2(block.sh, expanded.sh);
    // Index 10 is coefficient 1 of green, 0 + 3; index 18 is the constant of blue, 3 + 1.
    EXPECT_EQ(block.sh[10], 3.0f);
    EXPECT_EQ(block.sh[18], 4.0f);
}
