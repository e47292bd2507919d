/*
 * Gives the math tests comparisons with a tolerance and a repeatable source of random values. The
 * comparisons return a gtest assertion result instead of a bool, so a failed EXPECT_TRUE prints
 * the values that differed. A tolerance of 0 turns them into exact comparisons, which several
 * tests rely on.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "Runtime/Math/Matrix3x3f.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"

inline ::testing::AssertionResult VectorNear(const Vector3f& actual, const Vector3f& expected, float tolerance)
{
    for (int i = 0; i < 3; ++i)
    {
        // Written as a negated <= so that a NaN, for which every such comparison is false, counts
        // as a mismatch.
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") vs ("
                                                 << expected.x << ", " << expected.y << ", " << expected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult MatrixNear(const Matrix4x4f& actual, const Matrix4x4f& expected, float tolerance)
{
    for (int i = 0; i < 16; ++i)
    {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << ": " << actual[i] << " vs " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult Matrix3Near(const Matrix3x3f& actual, const Matrix3x3f& expected, float tolerance)
{
    for (int i = 0; i < 9; ++i)
    {
        if (!(std::fabs(actual[i] - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "element " << i << ": " << actual[i] << " vs " << expected[i];
    }
    return ::testing::AssertionSuccess();
}

// q and −q are the same rotation.
inline ::testing::AssertionResult SameRotation(const Quaternionf& actual, const Quaternionf& expected, float tolerance)
{
    // Flips actual when the two quaternions point into opposite halves, so that q and -q compare
    // as equal component by component.
    const float sign = Dot(actual, expected) < 0.0f ? -1.0f : 1.0f;
    for (int i = 0; i < 4; ++i)
    {
        if (!(std::fabs(actual[i] * sign - expected[i]) <= tolerance))
            return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ", " << actual.w
                                                 << ") vs (" << expected.x << ", " << expected.y << ", " << expected.z
                                                 << ", " << expected.w << ")";
    }
    return ::testing::AssertionSuccess();
}

// Deterministic values for property tables.
class TestRandom
{
public:
    // The same seed repeats the same engine sequence, but the mapping to floats belongs to the
    // standard library, so drawn values should not be written down as expected results.
    explicit TestRandom(unsigned seed) : m_Engine(seed) {}
    float Range(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(m_Engine); }
    Vector3f InCube(float half) { return Vector3f(Range(-half, half), Range(-half, half), Range(-half, half)); }
    Quaternionf Rotation()
    {
        // Normalising a point from a cube gives a valid rotation but favours the directions
        // towards the corners.
        Quaternionf q(Range(-1, 1), Range(-1, 1), Range(-1, 1), Range(-1, 1));
        return Normalize(q);
    }

private:
    // Each draw advances this state, so adding or moving a call changes all later values.
    std::mt19937 m_Engine;
};
