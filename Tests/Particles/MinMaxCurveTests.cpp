// Min-max curves: the four modes, the two polynomial forms with their fitting, integrals and ranges,
// the cubic root finder and the stored form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Runtime/Particles/MinMaxCurve.h"
#include "Runtime/Serialize/TransferFunctions.h"

namespace
{
// Builds small curves from key lists, bakes them into polynomial forms and compares evaluations,
// integrals and ranges with values worked out by hand. The curve tests keep one order: set the
// keys, mode and scalar, call a build method, then evaluate. BuildOptimizedCurves only reports
// success, so each test stores its result in isOptimized, and that flag selects the copies over
// the key curves. Reading a stored curve is the exception, since there the flag and copies come
// back already set.
AnimationCurve CurveOf(const std::vector<Keyframe>& keys)
{
    AnimationCurve curve;
    curve.Assign(keys.data(), keys.data() + keys.size());
    return curve;
}

// A straight line from (0, a) to (1, b).
AnimationCurve Line(float a, float b)
{
    // Both tangents equal the slope b - a, which reduces the cubic between the keys to a straight
    // line. Line(0, 2) therefore reads exactly 1 at 0.5, and Line(2, 2) is flat.
    return CurveOf({Keyframe(0.0f, a, b - a, b - a), Keyframe(1.0f, b, b - a, b - a)});
}

TEST(MinMaxCurve, EvaluatesEachModeFromItsCurvesOrItsCopies)
{
    MinMaxCurve curve;
    curve.scalar = 3.0f;
    EXPECT_EQ(curve.Evaluate(0.4f, 0.9f), 3.0f) << "mode 0 is the scalar";
    EXPECT_FALSE(curve.isOptimized) << "a new curve does not use its copies";
    curve.minMaxState = kMinMaxCurve;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.4f, 0.9f), 3.0f) << "the default max curve is 1 everywhere";

    curve.maxCurve = Line(0.0f, 2.0f);
    curve.minCurve = Line(2.0f, 2.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 3.0f) << "mode 1, from the curve: 1 x 3";
    // The copies are built with the scalar already multiplied in, which is why changing the scalar
    // later has to touch them too.
    curve.isOptimized = curve.BuildOptimizedCurves(curve.scalar);
    ASSERT_TRUE(curve.isOptimized);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 3.0f) << "mode 1, from the copies";

    curve.minMaxState = kMinMaxTwoCurves;
    // Built again because the mode changed and the min curve now counts. At 0.5 the min curve
    // gives 2 x 3 = 6 and the max curve 1 x 3 = 3.
    curve.isOptimized = curve.BuildOptimizedCurves(curve.scalar);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 6.0f) << "random 0 takes the min curve";
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 1.0f), 3.0f);
    // The random value is the weight of the max curve: 4.5 + 0.75 = 5.25.
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.25f), 0.75f * 6.0f + 0.25f * 3.0f);

    curve.minMaxState = kMinMaxTwoConstants;
    EXPECT_FLOAT_EQ(curve.Evaluate(0.9f, 0.5f), 0.5f * 6.0f + 0.5f * 0.0f) << "the first keys' values, whatever the time";

    // A scalar setter rescales the copies and leaves their use alone.
    curve.minMaxState = kMinMaxCurve;
    curve.isOptimized = curve.BuildOptimizedCurves(curve.scalar);
    // The copies were built for a scalar of 3. Without rescaling, the evaluation below would still
    // give 3 instead of 1 x 10.
    curve.SetScalar(10.0f);
    EXPECT_TRUE(curve.isOptimized);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f, 0.0f), 10.0f);
}

TEST(TwoSegmentPolynomialCurve, FitsCurvesOfUpToThreeKeysSpanningTheUnitInterval)
{
    struct Case
    {
        std::vector<Keyframe> keys;
        bool eligible;
    };
    // Empty and single-key curves fit wherever their key lies. With more keys the ends must lie
    // close to 0 and 1: an offset of 0.00009 passes, 0.001 does not. Four keys are refused even
    // though they span the interval.
    const Case cases[] = {
        {{}, true},
        {{Keyframe(0.3f, 2.0f)}, true},
        {{Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)}, true},
        {{Keyframe(0.00009f, 0.0f), Keyframe(1.00009f, 1.0f)}, true},
        {{Keyframe(0.001f, 0.0f), Keyframe(1.0f, 1.0f)}, false},
        {{Keyframe(0.0f, 0.0f), Keyframe(0.5f, 1.0f), Keyframe(1.0f, 0.0f)}, true},
        {{Keyframe(0.0f, 0.0f), Keyframe(0.2f, 1.0f), Keyframe(0.7f, 1.0f), Keyframe(1.0f, 0.0f)}, false},
    };
    for (const Case& c : cases)
    {
        const AnimationCurve curve = CurveOf(c.keys);
        TwoSegmentPolynomialCurve poly;
        // A marker value: a Build that wrote the split before refusing the curve would overwrite
        // it.
        poly.splitTime = 0.5f;
        EXPECT_EQ(poly.Build(curve, 1.0f), c.eligible) << c.keys.size() << " keys";
        if (!c.eligible)
            EXPECT_EQ(poly.splitTime, 0.5f) << "a refused curve leaves the record as it was";
    }

    // Three keys with the middle at 0.25: the split belongs to piece 0.
    const AnimationCurve curve = CurveOf({Keyframe(0.0f, 0.0f), Keyframe(0.25f, 1.0f, 0.0f, 4.0f), Keyframe(1.0f, 4.0f, 4.0f, 4.0f)});
    TwoSegmentPolynomialCurve poly;
    ASSERT_TRUE(poly.Build(curve, 2.0f));
    EXPECT_EQ(poly.splitTime, 0.25f);
    EXPECT_FLOAT_EQ(poly.Evaluate(0.25f), poly.segments[0].Evaluate(0.25f));
    // Piece 1 takes its time from the split, not from 0, so the split is subtracted before its
    // polynomial is evaluated.
    EXPECT_FLOAT_EQ(poly.Evaluate(0.2501f), poly.segments[1].Evaluate(0.2501f - 0.25f));
    EXPECT_NEAR(poly.Evaluate(0.25f), 2.0f, 1e-5f) << "the key's value times the multiplier";
    EXPECT_NEAR(poly.Evaluate(1.0f), 8.0f, 1e-4f);
}

TEST(SegmentedPolynomialCurve, PadsWithConstantPiecesAndReachesPastOne)
{
    // Keys at 0.2 and 0.8: constant, cubic, constant.
    const AnimationCurve inner = CurveOf({Keyframe(0.2f, 1.0f), Keyframe(0.8f, 3.0f)});
    SegmentedPolynomialCurve curve;
    ASSERT_TRUE(SegmentedPolynomialCurve::CanBuild(inner));
    curve.Build(inner, 1.0f);
    ASSERT_EQ(curve.segmentCount, 3);
    EXPECT_EQ(curve.segmentEndTimes[0], 0.2f);
    EXPECT_EQ(curve.segmentEndTimes[1], 0.8f);
    // The last piece ends slightly past 1, so a time just over 1 from rounding still falls inside
    // a piece.
    EXPECT_EQ(curve.segmentEndTimes[2], 1.01f);
    // d is the constant term, so a padding piece holds the value of its nearest key.
    EXPECT_EQ(curve.segments[0].d, 1.0f);
    EXPECT_EQ(curve.segments[2].d, 3.0f);

    // Nine keys at 0, 0.125, ..., 1 need eight pieces; a tenth key is one too many.
    std::vector<Keyframe> keys;
    for (int i = 0; i <= 8; ++i)
        keys.emplace_back(0.125f * float(i), float(i));
    // Keys exactly at 0 and 1 need no padding, which leaves one piece for each of the eight gaps
    // between nine keys.
    EXPECT_EQ(SegmentedPolynomialCurve::PiecesNeeded(CurveOf(keys)), 8);
    EXPECT_TRUE(SegmentedPolynomialCurve::CanBuild(CurveOf(keys)));
    keys.emplace_back(1.5f, 0.0f);
    EXPECT_FALSE(SegmentedPolynomialCurve::CanBuild(CurveOf(keys)));
    SegmentedPolynomialCurve tooMany;
    // Build does not refuse a curve that is too long, so a caller that needs the whole curve has
    // to ask CanBuild first.
    tooMany.Build(CurveOf(keys), 1.0f);
    EXPECT_EQ(tooMany.segmentCount, 8) << "built anyway, a curve keeps no more than eight pieces";

    // The integral of a constant 2 is 2t; beyond every piece the result is 1.
    SegmentedPolynomialCurve constant;
    constant.Build(CurveOf({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)}), 1.0f);
    // Integrate rewrites the pieces in place, and EvaluateIntegral expects them in that form. The
    // double integral below therefore starts from a freshly built curve.
    constant.Integrate();
    EXPECT_FLOAT_EQ(constant.EvaluateIntegral(0.5f), 1.0f);
    // 1.02 lies past the last end time of 1.01, so the fixed result 1 comes back rather than 2.04.
    EXPECT_EQ(constant.EvaluateIntegral(1.02f), 1.0f);
    SegmentedPolynomialCurve twice;
    twice.Build(CurveOf({Keyframe(0.0f, 2.0f), Keyframe(1.0f, 2.0f)}), 1.0f);
    twice.DoubleIntegrate();
    EXPECT_FLOAT_EQ(twice.EvaluateDoubleIntegral(0.5f), 0.25f) << "t^2 for a constant 2";
}

TEST(MinMaxCurve, RangesOfValuesAndIntegrals)
{
    MinMaxCurve curve;
    curve.scalar = -2.0f;
    curve.maxCurve = Line(1.0f, 3.0f);
    float lo, hi;
    curve.ValueRange(lo, hi);
    // The ends are scaled without being swapped: 1 x -2 = -2 and 3 x -2 = -6.
    EXPECT_FLOAT_EQ(lo, -2.0f) << "a negative scalar leaves lo above hi";
    EXPECT_FLOAT_EQ(hi, -6.0f);

    // A bump with its maximum inside the keys: the stationary point counts.
    MinMaxCurve bump;
    bump.minMaxState = kMinMaxCurve;
    // These tangents give 4t(1 - t), which peaks at 1 when t = 0.5. Both keys are 0, so looking at
    // the keys alone would give an empty range.
    bump.maxCurve = CurveOf({Keyframe(0.0f, 0.0f, 4.0f, 4.0f), Keyframe(1.0f, 0.0f, -4.0f, -4.0f)});
    bump.ValueRange(lo, hi);
    EXPECT_FLOAT_EQ(lo, 0.0f);
    EXPECT_NEAR(hi, 1.0f, 1e-5f);

    // The integral of a constant -2 runs from 0 down to -2, from the copies or from segmented curves.
    for (bool optimized : {false, true})
    {
        MinMaxCurve negative;
        negative.minMaxState = kMinMaxCurve;
        negative.maxCurve = CurveOf({Keyframe(0.0f, -2.0f), Keyframe(1.0f, -2.0f)});
        // With optimized false the build is skipped altogether, so the first pass has no copies to
        // read.
        negative.isOptimized = optimized && negative.BuildOptimizedCurves(1.0f);
        negative.IntegralRange(lo, hi);
        EXPECT_NEAR(lo, -2.0f, 1e-5f) << optimized;
        EXPECT_EQ(hi, 0.0f);
        negative.DoubleIntegralRange(lo, hi);
        EXPECT_NEAR(lo, -1.0f, 1e-4f) << "-t^2 at 1";
        EXPECT_EQ(hi, 0.0f);
    }

    // A line from -1 to 1 integrates to t^2 - t: its low point at t = 0.5 comes from the root finder.
    MinMaxCurve line;
    line.minMaxState = kMinMaxCurve;
    // The integral t^2 - t is 0 at both ends, so only its stationary point can supply the minimum
    // of 0.25 - 0.5 = -0.25.
    line.maxCurve = Line(-1.0f, 1.0f);
    line.isOptimized = line.BuildOptimizedCurves(1.0f);
    line.IntegralRange(lo, hi);
    EXPECT_NEAR(lo, -0.25f, 1e-5f);
    EXPECT_NEAR(hi, 0.0f, 1e-5f);
}

TEST(SolveCubic, FindsTheRealRootsOfCubicsAndQuadratics)
{
    struct Case
    {
        float a, b, c, d;
        std::vector<float> roots;
    };
    // Leading zeros step the equation down to a quadratic, a line and a bare constant, none of
    // which may divide by the missing coefficient. The first row is (x - 1)(x - 2)(x - 3).
    const Case cases[] = {
        {1.0f, -6.0f, 11.0f, -6.0f, {1.0f, 2.0f, 3.0f}},
        {1.0f, 0.0f, 0.0f, -8.0f, {2.0f}},
        {0.0f, 1.0f, 0.0f, -4.0f, {-2.0f, 2.0f}},
        {0.0f, 0.0f, 2.0f, -1.0f, {0.5f}},
        {0.0f, 1.0f, 0.0f, 1.0f, {}},
        {0.0f, 0.0f, 0.0f, 1.0f, {}},
    };
    for (const Case& c : cases)
    {
        float roots[3];
        // Only the first n entries of the array are read. They are sorted afterwards because the
        // order of the roots is not part of what is tested.
        const int n = SolveCubic(c.a, c.b, c.c, c.d, roots);
        std::vector<float> found(roots, roots + n);
        std::sort(found.begin(), found.end());
        ASSERT_EQ(found.size(), c.roots.size()) << c.a << " " << c.b << " " << c.c << " " << c.d;
        for (size_t i = 0; i < found.size(); ++i)
            EXPECT_NEAR(found[i], c.roots[i], 1e-3f);
    }
    float scale, offset;
    // Maps 2..10 onto 0..1: the scale is 1/8 and the offset -0.25, so 6 becomes 0.75 - 0.25.
    RangeRemap(2.0f, 10.0f, scale, offset);
    EXPECT_FLOAT_EQ(6.0f * scale + offset, 0.5f);
}

TEST(MinMaxCurve, ReadingRebuildsTheCopies)
{
    MinMaxCurve written;
    written.scalar = 4.0f;
    written.minMaxState = kMinMaxCurve;
    written.maxCurve = Line(0.0f, 1.0f);
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteToVector(data, kTransferNone, [](SerializedWriter& w, void* o) { static_cast<MinMaxCurve*>(o)->Transfer(w); }, &written));
    EXPECT_EQ(data.size() % 4, 0u) << "aligned after the mode";
    MinMaxCurve read;
    ASSERT_TRUE(ReadFromVector(data, kTransferNone, kMemDefault, [](SerializedReader& r, void* o) { static_cast<MinMaxCurve*>(o)->Transfer(r); },
                               &read));
    // Nothing here calls BuildOptimizedCurves, so the flag shows that Transfer built the copies
    // while reading.
    EXPECT_TRUE(read.isOptimized);
    EXPECT_EQ(read.minMaxState, kMinMaxCurve);
    EXPECT_FLOAT_EQ(read.Evaluate(0.5f, 0.0f), 2.0f);
}
} // namespace
