/*
 * Checks inversion, determinants, scale classes, projections, products and bulk transforms of the
 * 4x4 matrix. Small matrices with known answers cover the special cases, and seeded random
 * transforms compare two ways of reaching the same result. A zero tolerance marks places where
 * both ways must agree to the last bit. Several tests pass the same object as input and output,
 * since callers may do so.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "MathTestUtility.h"
#include "Runtime/Math/MathConstants.h"

namespace
{
// Lets a matrix be written the way it reads on paper, whatever its storage order. Value number 6
// goes to row 6 / 4 = 1 and column 6 % 4 = 2. Sixteen values are expected, and more would index
// past the last row.
Matrix4x4f FromRows(std::initializer_list<float> rowMajor)
{
    Matrix4x4f m;
    int i = 0;
    for (float v : rowMajor)
    {
        m.Get(i / 4, i % 4) = v;
        ++i;
    }
    return m;
}

// Scale acts first, then rotation, then translation, as BuildersMatchTheirProducts confirms.
Matrix4x4f TRS(const Vector3f& p, const Quaternionf& q, const Vector3f& s)
{
    Matrix4x4f m;
    m.SetPositionRotationScale(p, q, s);
    return m;
}

bool AllZero(const Matrix4x4f& m)
{
    for (float e : m.m_Data)
        if (e != 0.0f)
            return false;
    return true;
}
}

TEST(Matrix4x4f, InvertFullGivesTheInverseOfRegularMatrices)
{
    Matrix4x4f perspective;
    perspective.SetPerspective(60.0f, 1.5f, 0.3f, 1000.0f);
    // The first rows upset a plain elimination: a zero in the top left corner needs a row exchange
    // before dividing, and candidates of equal size must still lead to a correct result.
    const struct
    {
        const char* name;
        Matrix4x4f m;
    } cases[] = {
        {"zero (0,0) pivot", FromRows({0, 2, 0, 1, 1, 0, 0, 2, 0, 0, 3, 0, 0, 1, 0, 1})},
        {"row permutation", FromRows({0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1})},
        {"equal pivots", FromRows({1, 2, 3, 4, -1, 1, 0, 2, 1, 0, 2, 1, -1, 3, 1, 1})},
        {"projection", perspective},
        {"rotation, scale and translation", TRS(Vector3f(3, -2, 7), Normalize(Quaternionf(0.3f, -0.5f, 0.1f, 0.8f)), Vector3f(2, 0.5f, -3))},
    };
    for (const auto& c : cases)
    {
        Matrix4x4f inverse;
        ASSERT_TRUE(Matrix4x4f::InvertFull(c.m, inverse)) << c.name;
        // Both orders are multiplied out, since rounding can leave one product close to the
        // identity and the other farther off.
        EXPECT_TRUE(MatrixNear(c.m * inverse, Matrix4x4f::identity, 2e-5f)) << c.name;
        EXPECT_TRUE(MatrixNear(inverse * c.m, Matrix4x4f::identity, 2e-5f)) << c.name;

        // Writing over the input must not disturb values still to be read, so the result has to be
        // bit for bit the same.
        Matrix4x4f inPlace = c.m;
        ASSERT_TRUE(Matrix4x4f::InvertFull(inPlace, inPlace)) << c.name;
        EXPECT_TRUE(MatrixNear(inPlace, inverse, 0.0f)) << c.name;
    }
}

TEST(Matrix4x4f, SingularMatricesInvertToZeroAndFalse)
{
    const struct
    {
        const char* name;
        Matrix4x4f m;
    } cases[] = {
        {"zero scale axis", TRS(Vector3f(1, 2, 3), Quaternionf::identity, Vector3f(1, 0, 1))},
        {"two equal columns", FromRows({1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 0, 0, 0, 1})},
        {"zero last pivot", FromRows({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0})},
    };
    for (const auto& c : cases)
    {
        // Starts as the identity, so the zeros below can only come from the failed call.
        Matrix4x4f out = Matrix4x4f::identity;
        EXPECT_FALSE(Matrix4x4f::InvertFull(c.m, out)) << c.name;
        EXPECT_TRUE(AllZero(out)) << c.name;
    }

    Matrix4x4f out = Matrix4x4f::identity;
    // This case has the bottom row 0, 0, 0, 1 that an affine inverse presupposes.
    EXPECT_FALSE(Matrix4x4f::InvertAffine(cases[0].m, out));
    EXPECT_TRUE(AllZero(out));
}

TEST(Matrix4x4f, InvertAffineAgreesWithInvertFullAndRejectsTinyDeterminants)
{
    TestRandom random(7);
    for (int i = 0; i < 50; ++i)
    {
        // Scales stay at least 0.2 away from zero, which keeps the matrices well clear of
        // singular, and the negative z scale makes each one mirrored.
        const Matrix4x4f m = TRS(random.InCube(100), random.Rotation(),
                                 Vector3f(random.Range(0.2f, 3), random.Range(0.2f, 3), random.Range(-3, -0.2f)));
        Matrix4x4f full, affine;
        ASSERT_TRUE(Matrix4x4f::InvertFull(m, full));
        ASSERT_TRUE(Matrix4x4f::InvertAffine(m, affine));
        EXPECT_TRUE(MatrixNear(affine, full, 1e-4f)) << i;
        // The bottom row is compared exactly because an affine inverse has constants there, with
        // no rounding involved.
        EXPECT_EQ(affine.Get(3, 0), 0.0f);
        EXPECT_EQ(affine.Get(3, 3), 1.0f);

        Matrix4x4f inPlace = m;
        ASSERT_TRUE(Matrix4x4f::InvertAffine(inPlace, inPlace));
        EXPECT_TRUE(MatrixNear(inPlace, affine, 0.0f));
    }

    // det = 1e-15, det² = 1e-30: below the affine threshold, though the elimination copes.
    Matrix4x4f tiny;
    tiny.SetScale(Vector3f(1e-5f, 1e-5f, 1e-5f));
    Matrix4x4f out;
    EXPECT_FALSE(Matrix4x4f::InvertAffine(tiny, out));
    EXPECT_TRUE(AllZero(out));
    EXPECT_TRUE(Matrix4x4f::InvertFull(tiny, out));
}

TEST(Matrix4x4f, DeterminantIsExactForSmallIntegerMatrices)
{
    const struct
    {
        Matrix4x4f m;
        double det;
    } cases[] = {
        {FromRows({2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 5}), 120.0},
        {FromRows({0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}), -1.0},
        {FromRows({1, 2, 3, 4, -1, 1, 0, 2, 1, 0, 2, 1, -1, 3, 1, 1}), -12.0},
        {FromRows({1, 1, 0, 0, 2, 2, 0, 0, 3, 3, 1, 0, 0, 0, 0, 1}), 0.0},
    };
    // Small integers multiply and add without rounding, so exact equality is fair, even for the
    // singular matrix with determinant 0.
    for (const auto& c : cases)
        EXPECT_EQ(c.m.GetDeterminant(), c.det);
}

TEST(Matrix4x4f, ClassifyScaleSortsAxisLengths)
{
    const struct
    {
        Vector3f scale;
        Quaternionf rotation;
        // 0 means unit scale, 1 uniform and 2 non-uniform. Only axis lengths count, so a mirrored
        // axis of -0.5 is still uniform. With the tolerance 1e-5, a length of 1.000001 passes as 1
        // and 1.0001 does not. A zero length always lands in class 2 here, even when all three are
        // equal.
        int expected;
    } cases[] = {
        {Vector3f(1, 1, 1.000001f), Quaternionf::identity, 0},
        {Vector3f(1, 1, 1), Normalize(Quaternionf(0.2f, 0.4f, -0.1f, 0.9f)), 0},
        {Vector3f(2, 2, 2), Quaternionf::identity, 1},
        {Vector3f(-0.5f, 0.5f, 0.5f), Quaternionf::identity, 1},
        {Vector3f(1, 2, 1), Quaternionf::identity, 2},
        {Vector3f(1, 1, 1.0001f), Quaternionf::identity, 2},
        {Vector3f(0, 1, 1), Quaternionf::identity, 2},
        {Vector3f(0, 0, 0), Quaternionf::identity, 2},
    };
    for (const auto& c : cases)
    {
        const Matrix4x4f m = TRS(Vector3f(5, 6, 7), c.rotation, c.scale);
        EXPECT_EQ(m.ClassifyScale(1e-5f), c.expected) << c.scale.x << " " << c.scale.y << " " << c.scale.z;
    }
}

TEST(Matrix4x4f, ProjectionsMapTheirVolumeToTheClipCube)
{
    // The eye looks along negative z, so the near plane is at z = -n and maps to -1, and the far
    // plane at z = -f maps to 1.
    const float n = 0.5f, f = 20.0f;
    Matrix4x4f perspective;
    perspective.SetPerspective(90.0f, 2.0f, n, f);
    // At 90 degrees the half height at the near plane is n.
    const struct
    {
        Vector3f eye;
        Vector3f clip;
    } perspectiveCases[] = {
        {Vector3f(0, 0, -n), Vector3f(0, 0, -1)},
        {Vector3f(0, 0, -f), Vector3f(0, 0, 1)},
        {Vector3f(2 * n, n, -n), Vector3f(1, 1, -1)},
        {Vector3f(-2 * f, -f, -f), Vector3f(-1, -1, 1)},
    };
    for (const auto& c : perspectiveCases)
    {
        Vector3f clip;
        // Divides by w, which equals -z here. For (2n, n, -n) w is n, and the aspect of 2 halves
        // x, so both x and y come out as 1.
        ASSERT_TRUE(perspective.PerspectiveMultiplyPoint3(c.eye, clip));
        EXPECT_TRUE(VectorNear(clip, c.clip, 1e-5f));
    }

    Matrix4x4f ortho;
    // The volume is deliberately off centre, x from -4 to 2 and y from -1 to 3, so the translation
    // part is tested as well as the scale.
    ortho.SetOrtho(-4, 2, -1, 3, n, f);
    EXPECT_TRUE(VectorNear(ortho.MultiplyPoint3(Vector3f(-4, -1, -n)), Vector3f(-1, -1, -1), 1e-6f));
    EXPECT_TRUE(VectorNear(ortho.MultiplyPoint3(Vector3f(2, 3, -f)), Vector3f(1, 1, 1), 1e-6f));
    // With this bottom row w stays 1, which is why MultiplyPoint3 can be used above without a
    // divide.
    EXPECT_EQ(ortho.Get(3, 3), 1.0f);
    EXPECT_EQ(ortho.Get(3, 2), 0.0f);
}

TEST(Matrix4x4f, SymmetricFrustumEqualsPerspective)
{
    const float fovs[] = {30.0f, 60.0f, 90.0f, 120.0f};
    for (float fov : fovs)
    {
        const float n = 0.3f, f = 500.0f, aspect = 1.25f;
        const float top = n * std::tan(fov * 0.5f * kDeg2Rad);
        const float right = top * aspect;
        Matrix4x4f frustum, perspective;
        // SetFrustum takes top before bottom, whereas SetOrtho above is given bottom before top.
        // Swapping them would flip the sign of the y scale.
        frustum.SetFrustum(-right, right, top, -top, n, f);
        perspective.SetPerspective(fov, aspect, n, f);
        // The tolerance grows with the cotangent of the half angle, as the elements do: about 3.73
        // at 30 degrees but only 0.58 at 120.
        EXPECT_TRUE(MatrixNear(frustum, perspective, 2e-4f * perspective.Get(1, 1))) << fov;
    }
}

TEST(Matrix4x4f, PerspectiveElementsFollowTheFloatFormula)
{
    Matrix4x4f m;
    m.SetPerspective(73.0f, 1.7f, 0.1f, 300.0f);
    // Half the field of view in radians, about 0.637 for 73 degrees. The comparisons are exact, so
    // the order of these float operations matters: an equivalent rearrangement could change the
    // last bit.
    const float h = 73.0f * 0.5f / 360.0f * 2.0f * kPI;
    const float cot = std::cos(h) / std::sin(h);
    EXPECT_EQ(m.Get(1, 1), cot);
    EXPECT_EQ(m.Get(0, 0), cot / 1.7f);
    EXPECT_EQ(m.Get(2, 2), (0.1f + 300.0f) / (0.1f - 300.0f));
    EXPECT_EQ(m.Get(2, 3), 2.0f * 0.1f * 300.0f / (0.1f - 300.0f));
    // Copies -z into w, which makes the later divide shrink distant points.
    EXPECT_EQ(m.Get(3, 2), -1.0f);
    EXPECT_EQ(m.Get(3, 3), 0.0f);
    EXPECT_EQ(m.Get(0, 2), 0.0f);
}

TEST(Matrix4x4f, BuildersMatchTheirProducts)
{
    TestRandom random(11);
    for (int i = 0; i < 20; ++i)
    {
        const Vector3f p = random.InCube(50);
        const Quaternionf q = random.Rotation();
        const Vector3f s(random.Range(0.1f, 4), random.Range(0.1f, 4), random.Range(-4, -0.1f));

        Matrix4x4f t, r, sc;
        t.SetTranslation(p);
        QuaternionToMatrix4x4(q, r);
        sc.SetScale(s);
        // The direct builder may round differently from two full products, so this comparison
        // needs a tolerance, unlike the helpers below.
        EXPECT_TRUE(MatrixNear(TRS(p, q, s), t * r * sc, 1e-5f));

        // Post-multiplying helpers are the products exactly.
        Matrix4x4f scaled = t * r;
        scaled.Scale(s);
        EXPECT_TRUE(MatrixNear(scaled, t * r * sc, 0.0f));
        Matrix4x4f translated = r;
        // Translate multiplies on the right, so the offset is applied before the existing
        // rotation. The expected product is r * t, not t * r.
        translated.Translate(p);
        EXPECT_TRUE(MatrixNear(translated, r * t, 0.0f));

        Matrix4x4f pr, inverse;
        pr.SetPositionRotation(p, q);
        inverse.SetPositionRotationInverse(p, q);
        // The tolerance is wider because translations of up to 50 on each axis have to cancel out.
        EXPECT_TRUE(MatrixNear(pr * inverse, Matrix4x4f::identity, 1e-4f));
    }
}

TEST(Matrix4x4f, ProductsMayWriteIntoTheirInputs)
{
    const Matrix4x4f a = TRS(Vector3f(1, 2, 3), Normalize(Quaternionf(0.1f, 0.7f, 0.2f, 0.6f)), Vector3f(2, 3, 4));
    const Matrix4x4f b = TRS(Vector3f(-5, 0.5f, 9), Normalize(Quaternionf(-0.4f, 0.1f, 0.3f, 0.8f)), Vector3f(0.5f, 1, 2));
    Matrix4x4f expected;
    MultiplyMatrices(a, b, expected);

    // Output and left operand are the same object, so a product that stored elements while still
    // reading them would go wrong. The next block repeats this for the right operand.
    Matrix4x4f intoA = a;
    MultiplyMatrices(intoA, b, intoA);
    EXPECT_TRUE(MatrixNear(intoA, expected, 0.0f));
    Matrix4x4f intoB = b;
    MultiplyMatrices(a, intoB, intoB);
    EXPECT_TRUE(MatrixNear(intoB, expected, 0.0f));
    Matrix4x4f inPlace = a;
    // The object itself is the left factor, so this is a * b.
    inPlace.MultiplyInPlace(b);
    EXPECT_TRUE(MatrixNear(inPlace, expected, 0.0f));

    // For affine inputs the affine product is the full one; its bottom rows are never read.
    Matrix4x4f affine;
    MultiplyAffine(a, b, affine);
    EXPECT_TRUE(MatrixNear(affine, expected, 0.0f));
    Matrix4x4f junkRows = b;
    junkRows.Get(3, 0) = 7.0f;
    junkRows.Get(3, 3) = -2.0f;
    // Combines both demands: the output overwrites the left operand while the right one carries a
    // bottom row that must not influence the result.
    Matrix4x4f aliased = a;
    MultiplyAffine(aliased, junkRows, aliased);
    EXPECT_TRUE(MatrixNear(aliased, expected, 0.0f));
}

TEST(Matrix4x4f, IsIdentityAndToleranceCompare)
{
    Matrix4x4f m = Matrix4x4f::identity;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    // A difference equal to the tolerance is still accepted, and only a larger one such as 2e-5 is
    // refused.
    m.Get(1, 3) = 1e-5f;
    EXPECT_TRUE(m.IsIdentity(1e-5f));
    m.Get(1, 3) = 2e-5f;
    EXPECT_FALSE(m.IsIdentity(1e-5f));
    EXPECT_TRUE(MatricesWithinTolerance(m, Matrix4x4f::identity, 2e-5f));
    EXPECT_FALSE(MatricesWithinTolerance(m, Matrix4x4f::identity, 1e-5f));
    m = Matrix4x4f::identity;
    // Every ordered comparison with NaN is false, so the checks must be phrased so that NaN fails,
    // even under a tolerance as wide as 1.
    m.Get(2, 2) = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(m.IsIdentity(1.0f));
    EXPECT_FALSE(MatricesWithinTolerance(m, Matrix4x4f::identity, 1.0f));
}

TEST(Matrix4x4f, StridedTransformsSkipInterleavedData)
{
    // The marker sits between consecutive positions, so a transform that ignored the stride would
    // read or overwrite it.
    struct Vertex
    {
        Vector3f position;
        float marker;
    };
    const Matrix4x4f m = TRS(Vector3f(10, 20, 30), Normalize(Quaternionf(0, 0.7071f, 0, 0.7071f)), Vector3f(2, 2, 2));
    Vertex vertices[3] = {{Vector3f(1, 0, 0), 1.0f}, {Vector3f(0, 1, 0), 2.0f}, {Vector3f(0, 0, 1), 3.0f}};
    Vertex points[3];
    TransformPointsStrided(m, vertices, sizeof(Vertex), points, sizeof(Vertex), 3);
    // Works on a copy so that the transform can run in place while vertices keeps the original
    // positions for comparison.
    Vertex directions[3] = {vertices[0], vertices[1], vertices[2]};
    TransformDirectionsStrided(m, directions, sizeof(Vertex), directions, sizeof(Vertex), 3);
    for (int i = 0; i < 3; ++i)
    {
        // The bulk functions must equal the single-vector calls exactly. Points are compared with
        // MultiplyPoint3 and directions with MultiplyVector3, which leaves out the translation.
        EXPECT_TRUE(VectorNear(points[i].position, m.MultiplyPoint3(vertices[i].position), 0.0f));
        EXPECT_TRUE(VectorNear(directions[i].position, m.MultiplyVector3(vertices[i].position), 0.0f));
        EXPECT_EQ(directions[i].marker, vertices[i].marker);
    }
    Vector3f packed[2] = {Vector3f(1, 2, 3), Vector3f(-1, 0, 4)};
    Vector3f out[2];
    // The form without strides takes tightly packed vectors, and checking the last one shows that
    // it steps correctly.
    TransformDirections(m, packed, out, 2);
    EXPECT_TRUE(VectorNear(out[1], m.MultiplyVector3(packed[1]), 0.0f));
}
