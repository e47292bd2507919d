/*
 * Checks keyframe curves of floats, vectors and rotations: evaluation, wrapping outside the keys,
 * key editing, segment search and the stored form. Evaluate and EvaluateClamp each keep a cache of
 * the last segment, while EvaluateWithoutCache computes directly and serves as the yardstick for
 * them. Many tests evaluate once to fill a cache, change the curve, and then look for a start of
 * infinity, the mark of an invalidated cache. Expected values come from hand-worked cubics or from
 * a second curve with the same keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Support/LogCapture.h"

namespace
{
// Serves two purposes below: as a slope it marks a step, and as the start of a cache it marks the
// cache as invalid.
constexpr float kInf = std::numeric_limits<float>::infinity();

// Keys (0, 0) and (1, 1), all slopes 0: value(s) = 3s² − 2s³ on [0, 1].
AnimationCurve FlatSlopeCurve(int preMode = 1, int postMode = 1)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    curve.SetPreInfinity(preMode);
    curve.SetPostInfinity(postMode);
    return curve;
}

// Uneven spacing and slopes, so that segment choice and slopes both show in the values.
AnimationCurve WavyCurve(int scriptMode)
{
    AnimationCurve curve;
    // Each key is time, value, incoming slope, outgoing slope. The key at 0.4 arrives with 4 and
    // leaves with 2, so using the wrong side's slope changes the result. The first and last values
    // differ too, which makes repeat and ping-pong distinguishable.
    const Keyframe keys[] = {
        Keyframe(-0.5f, 2.0f, 0.0f, 1.5f), Keyframe(0.1f, -1.0f, -3.0f, -3.0f), Keyframe(0.4f, 0.5f, 4.0f, 2.0f),
        Keyframe(1.3f, 3.0f, 0.0f, 0.0f), Keyframe(2.0f, 1.0f, -1.0f, -2.5f),
    };
    curve.Assign(std::begin(keys), std::end(keys));
    curve.SetPreInfinity(scriptMode);
    curve.SetPostInfinity(scriptMode);
    return curve;
}

std::vector<float> SweepTimes(float from, float to, float step)
{
    std::vector<float> times;
    // The step is added up in floats, so rounding builds up and the last time may fall a little
    // short of the end.
    for (float t = from; t <= to; t += step)
        times.push_back(t);
    return times;
}
}

TEST(AnimationCurve, FlatSlopeCurveFollowsTheHermiteCubic)
{
    // At 0.25 the cubic gives 3 · 0.0625 − 2 · 0.015625 = 0.15625, and at 0.75 it gives 1.6875 −
    // 0.84375 = 0.84375.
    const struct { float t, expected; } cases[] = {
        {0.0f, 0.0f}, {0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}, {1.0f, 1.0f},
    };
    for (const auto& c : cases)
    {
        // A new curve for each time, so every evaluation starts from an unfilled cache.
        AnimationCurve curve = FlatSlopeCurve();
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.t;
        EXPECT_FLOAT_EQ(curve.EvaluateClamp(c.t), c.expected) << c.t;
        EXPECT_FLOAT_EQ(curve.EvaluateWithoutCache(c.t), c.expected) << c.t;
    }
    // One curve for both times here, so the second value comes after the first has already filled
    // the cache. These results are exact in binary, which allows strict equality.
    AnimationCurve curve = FlatSlopeCurve();
    EXPECT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_EQ(curve.Evaluate(0.25f), 0.15625f);
}

TEST(AnimationCurve, WrapModesMapTimesOutsideTheKeys)
{
    // Script modes: 2 repeat, 4 ping-pong, anything else clamp.
    const struct { int pre, post; float t, sameAs; } cases[] = {
        {1, 2, 1.25f, 0.25f}, {1, 2, 3.75f, 0.75f}, {1, 4, 1.25f, 0.75f}, {1, 4, 2.25f, 0.25f},
        {2, 1, -0.75f, 0.25f}, {4, 1, -0.25f, 0.25f}, {4, 1, -1.5f, 0.5f},
        {1, 1, 5.0f, 1.0f}, {1, 1, -3.0f, 0.0f}, {1, 1, 100.0f, 1.0f},
    };
    // With keys from 0 to 1, repeat drops whole lengths: 3.75 becomes 0.75 and -0.75 becomes 0.25.
    // Ping-pong runs back on every second length: 1.25 becomes 2 − 1.25 = 0.75, and -1.5 becomes
    // 0.5. Clamp holds the nearest end, so 5 becomes 1.
    for (const auto& c : cases)
    {
        AnimationCurve curve = FlatSlopeCurve(c.pre, c.post);
        // The reference is asked only for times within its keys, where the wrap modes play no
        // part.
        AnimationCurve reference = FlatSlopeCurve();
        const float expected = reference.Evaluate(c.sameAs);
        EXPECT_EQ(curve.Evaluate(c.t), expected) << c.pre << " " << c.post << " " << c.t;
        EXPECT_FLOAT_EQ(curve.EvaluateWithoutCache(c.t), expected) << c.pre << " " << c.post << " " << c.t;
        EXPECT_FLOAT_EQ(curve.WrapTime(c.t), c.sameAs) << c.pre << " " << c.post << " " << c.t;
    }
}

TEST(AnimationCurve, CachedEvaluationAgreesWithDirectEvaluationInEveryMode)
{
    // Forwards (the cache hit and the three-key walk) and backwards (the walk back and the search).
    for (int mode : {1, 2, 4})
    {
        // The curve is kept through both passes, so each evaluation meets the cache that the
        // previous time left behind.
        AnimationCurve curve = WavyCurve(mode);
        // The keys span -0.5 to 2, a length of 2.5, so the sweep goes more than one full length
        // beyond them on either side.
        std::vector<float> times = SweepTimes(-4.0f, 6.0f, 0.0371f);
        for (int pass = 0; pass < 2; ++pass)
        {
            for (float t : times)
            {
                const float direct = curve.EvaluateWithoutCache(t);
                // The tolerance grows with the value, as rounding does: for a value of 3 it is
                // 2e-4 · 4 = 8e-4.
                EXPECT_NEAR(curve.Evaluate(t), direct, 2e-4f * (1.0f + std::fabs(direct))) << mode << " " << t;
            }
            std::reverse(times.begin(), times.end());
        }
    }
}

TEST(AnimationCurve, ClampModeCachesTheHeldValue)
{
    AnimationCurve curve = FlatSlopeCurve();
    EXPECT_EQ(curve.Evaluate(5.0f), 1.0f);
    // A copy, not a reference: the comparison after the next evaluation would otherwise compare
    // the cache with itself.
    const AnimationCurve::Cache after5 = curve.GetEvaluationCache();
    EXPECT_EQ(after5.start, 1.0f);
    // Past the last key the held value is good for all later times, so the cached range has no end
    // and 100 falls inside it.
    EXPECT_EQ(after5.end, kInf);
    EXPECT_EQ(curve.Evaluate(100.0f), 1.0f);
    EXPECT_EQ(std::memcmp(&after5, &curve.GetEvaluationCache(), sizeof(after5)), 0) << "served from the cache";

    EXPECT_EQ(curve.Evaluate(-2.0f), 0.0f);
    // Before the first key the range runs from 1000 below the requested time up to that key: -2 −
    // 1000 = -1002.
    EXPECT_EQ(curve.GetEvaluationCache().start, -1002.0f);
    EXPECT_EQ(curve.GetEvaluationCache().end, 0.0f);

    // EvaluateClamp fills a cache of its own but sets its range by the same rule, so -7 gives a
    // start of -1007.
    EXPECT_EQ(curve.EvaluateClamp(7.0f), 1.0f);
    EXPECT_EQ(curve.GetClampCache().start, 1.0f);
    EXPECT_EQ(curve.EvaluateClamp(-7.0f), 0.0f);
    EXPECT_EQ(curve.GetClampCache().start, -1007.0f);
}

TEST(AnimationCurve, InfiniteSlopeHoldsTheValueUntilTheNextKey)
{
    // An infinite slope on either side of the segment is enough to make it a step: the outgoing
    // one of the left key or the incoming one of the right key.
    for (bool onOutSlope : {true, false})
    {
        AnimationCurve curve;
        curve.AddKey(Keyframe(0.0f, 2.0f, 0.0f, onOutSlope ? kInf : 0.0f));
        curve.AddKey(Keyframe(1.0f, 5.0f, onOutSlope ? 0.0f : kInf, 0.0f));
        curve.AddKey(Keyframe(2.0f, 1.0f));
        for (float t : {0.0f, 0.3f, 0.99f})
        {
            EXPECT_EQ(curve.Evaluate(t), 2.0f) << t;
            EXPECT_EQ(curve.EvaluateClamp(t), 2.0f) << t;
            EXPECT_EQ(curve.EvaluateWithoutCache(t), 2.0f) << t;
        }
        // The held range excludes its end, so the time of the next key already gives that key's
        // value even though the step was cached just before.
        EXPECT_EQ(curve.Evaluate(1.0f), 5.0f);
        EXPECT_LT(curve.Evaluate(1.5f), 5.0f) << "the next segment interpolates again";
    }
}

TEST(AnimationCurve, KeysCloserThanTheMinimumUseTheMinimumSegmentLength)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(0.00005f, 1.0f));
    const float t = 0.00004f;
    const float value = curve.Evaluate(t);
    const AnimationCurve::Cache& cache = curve.GetEvaluationCache();
    const float dx = 0.0001f;
    // Written in the order of operations that gives the same rounding as the curve, since the
    // coefficients are compared exactly. With flat slopes and a rise of 1 they are -2 / dx³ and 3
    // / dx².
    EXPECT_EQ(cache.a, (-1.0f - 1.0f) / (dx * dx) / dx);
    EXPECT_EQ(cache.b, 3.0f / (dx * dx));
    // Only the divisor is raised to the minimum; the cached range still ends at the real time of
    // the second key.
    EXPECT_EQ(cache.end, 0.00005f);
    // 0.00004 is 0.4 of the minimum length, and 3 · 0.16 − 2 · 0.064 = 0.352.
    EXPECT_NEAR(value, 0.352f, 1e-3f); // 0.896 with the true spacing
}

TEST(AnimationCurve, AddKeyKeepsOrderAndRefusesEqualTimes)
{
    AnimationCurve curve;
    // AddKey returns the index the key ends up at, or -1 when a key with that time exists. Time 2
    // goes between 1 and 3 and gets index 1; time 0 then goes to the front and shifts the others
    // up.
    EXPECT_EQ(curve.AddKey(Keyframe(1.0f, 10.0f)), 0);
    EXPECT_EQ(curve.AddKey(Keyframe(3.0f, 30.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 20.0f)), 1);
    EXPECT_EQ(curve.AddKey(Keyframe(0.0f, 0.0f)), 0);
    // Fills the cache with the segment that starts at 1, so that the next two insertions can show
    // whether they touch it.
    curve.Evaluate(1.5f);
    EXPECT_EQ(curve.AddKey(Keyframe(2.0f, 99.0f)), -1);
    ASSERT_EQ(curve.GetKeyCount(), 4);
    EXPECT_EQ(curve.GetKey(2).value, 20.0f);
    EXPECT_EQ(curve.GetEvaluationCache().start, 1.0f) << "a refused key leaves the cache";
    const float expected[] = {0.0f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(curve.GetKey(i).time, expected[i]);

    EXPECT_EQ(curve.AddKey(Keyframe(2.5f, 25.0f)), 3);
    EXPECT_EQ(curve.GetEvaluationCache().start, kInf) << "a new key invalidates";
    EXPECT_EQ(curve.GetEvaluationCache().index, 0);

    // The end index is exclusive: from 0, 1, 2, 2.5, 3 this removes 1 and 2. An end beyond the
    // last key, as in the second call, is cut to the key count and removes only the key at 3.
    curve.RemoveKeys(1, 3);
    ASSERT_EQ(curve.GetKeyCount(), 3);
    EXPECT_EQ(curve.GetKey(1).time, 2.5f);
    curve.RemoveKeys(2, 99);
    EXPECT_EQ(curve.GetKeyCount(), 2);
    EXPECT_EQ(curve.GetRange(), std::make_pair(0.0f, 2.5f));
}

TEST(AnimationCurve, EmptyAndSingleKeyCurves)
{
    for (int mode : {1, 2, 4})
    {
        AnimationCurve empty;
        empty.SetPreInfinity(mode);
        empty.SetPostInfinity(mode);
        // Copied from the empty curve to take over its wrap modes.
        AnimationCurve single = empty;
        // The slopes of 3 must have no effect, since a lone key spans no segment. The key range
        // has length zero as well, so there is nothing to wrap a time into.
        single.AddKey(Keyframe(0.5f, 7.0f, 3.0f, 3.0f));
        for (float t : {-10.0f, 0.0f, 0.5f, 0.7f, 42.0f})
        {
            EXPECT_EQ(empty.Evaluate(t), 0.0f);
            EXPECT_EQ(empty.EvaluateClamp(t), 0.0f);
            EXPECT_EQ(empty.EvaluateWithoutCache(t), 0.0f);
            EXPECT_EQ(single.Evaluate(t), 7.0f);
            EXPECT_EQ(single.EvaluateClamp(t), 7.0f);
            EXPECT_EQ(single.EvaluateWithoutCache(t), 7.0f);
        }
        EXPECT_EQ(empty.FindSegment(0.0f), -1);
        EXPECT_EQ(empty.FindSegment(0, 0.0f), -1);
    }
    AnimationCurve empty;
    // The range of no keys is inverted, so a minimum and maximum taken against another range leave
    // that range unchanged.
    EXPECT_EQ(empty.GetRange(), std::make_pair(kInf, -kInf));
}

TEST(AnimationCurve, ScriptWrapModesTranslate)
{
    // Reading does not always give back what was set: every value other than 2 and 4 is stored as
    // clamp and reads as 8, even 1.
    const struct { int set; int32_t stored; int read; } cases[] = {
        {0, kCurveWrapClamp, 8}, {1, kCurveWrapClamp, 8}, {2, kCurveWrapRepeat, 2}, {3, kCurveWrapClamp, 8},
        {4, kCurveWrapPingPong, 4}, {8, kCurveWrapClamp, 8}, {-1, kCurveWrapClamp, 8},
    };
    for (const auto& c : cases)
    {
        // Both ends start as repeat, so a setter that did nothing would fail all the clamp and
        // ping-pong cases. Setting 2 again changes no mode, yet the cache must be invalidated
        // there too.
        AnimationCurve curve = FlatSlopeCurve(2, 2);
        curve.Evaluate(0.5f);
        curve.SetPreInfinity(c.set);
        EXPECT_EQ(curve.GetPreInfinityInternal(), c.stored) << c.set;
        EXPECT_EQ(curve.GetPreInfinity(), c.read) << c.set;
        EXPECT_EQ(curve.GetEvaluationCache().start, kInf) << "changing a mode invalidates";
        curve.SetPostInfinity(c.set);
        EXPECT_EQ(curve.GetPostInfinityInternal(), c.stored) << c.set;
        EXPECT_EQ(curve.GetPostInfinity(), c.read) << c.set;
    }
    // A stored mode outside the three known ones reads and evaluates as clamp.
    AnimationCurve curve = FlatSlopeCurve();
    curve.SetPostInfinityInternal(7);
    EXPECT_EQ(curve.GetPostInfinity(), 8);
    EXPECT_EQ(curve.Evaluate(3.0f), 1.0f);
}

TEST(AnimationCurve, SegmentSearchesWithAndWithoutHints)
{
    AnimationCurve curve;
    for (int i = 0; i < 10; ++i)
        curve.AddKey(Keyframe(float(i), float(i * i)));

    // The search without a hint gives a key's exact time to the segment on its left, so 1.0 is in
    // segment 0 and 1.0001 in segment 1. The first and last key times and everything beyond them
    // give -1.
    const struct { float t; int segment; } plain[] = {
        {-1.0f, -1}, {0.0f, -1}, {0.5f, 0}, {1.0f, 0}, {1.0001f, 1}, {4.5f, 4}, {8.9f, 8}, {9.0f, -1}, {12.0f, -1},
    };
    for (const auto& c : plain)
        EXPECT_EQ(curve.FindSegment(c.t), c.segment) << c.t;

    // Hints near the answer are walked, far ones fall back to the search; the answer is the same
    // away from exact key times.
    for (float t : {0.5f, 2.5f, 3.7f, 6.2f, 8.5f})
    {
        // -1 stands for no hint, and 9 is the last key, which starts no segment; both must still
        // lead to the right answer.
        for (int hint : {-1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
            EXPECT_EQ(curve.FindSegment(hint, t), int(t)) << hint << " " << t;
    }
    // Unlike the plain search, the hinted one never reports a miss on a curve with keys here:
    // times outside are given the first or the last segment, which for ten keys is 8.
    EXPECT_EQ(curve.FindSegment(-1, -5.0f), 0);
    EXPECT_EQ(curve.FindSegment(-1, 50.0f), 8);

    AnimationCurve::Cache cache;
    for (float t : {0.0f, 0.5f, 3.0f, 3.5f, 8.99f, 9.0f})
    {
        // Sampling gives a key's exact time to the segment on its right, unlike FindSegment: 3.0
        // yields keys 3 and 4. At the last key both indices are 9, so there is no key past the end
        // to read.
        const int expectedLeft = std::min(int(t), 9);
        for (int hint : {0, 2, 3, 4, 6, 9})
        {
            cache.index = hint;
            // -5 is no valid index, so an output that was left unwritten would be noticed.
            int left = -5, right = -5;
            curve.FindIndexForSampling(cache, t, left, right);
            EXPECT_EQ(left, expectedLeft) << hint << " " << t;
            EXPECT_EQ(right, std::min(expectedLeft + 1, 9)) << hint << " " << t;
        }
    }
    // A time before the first key (a wrapped time one rounding step short) still yields key 0.
    cache.index = 0;
    int left = -5, right = -5;
    curve.FindIndexForSampling(cache, -0.001f, left, right);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(right, 0);
}

TEST(AnimationCurve, ScaleTimeStretchesTheCurve)
{
    AnimationCurve original = WavyCurve(2);
    AnimationCurve scaled = WavyCurve(2);
    // Fills the cache before scaling; a segment cached in the old times would give wrong values
    // afterwards.
    scaled.Evaluate(0.2f);
    scaled.ScaleTime(2.0f);
    EXPECT_EQ(scaled.GetEvaluationCache().start, kInf);
    // Times are multiplied by the factor and slopes divided by it, which keeps the shape: 0.1
    // becomes 0.2 and -3 becomes -1.5.
    EXPECT_EQ(scaled.GetKey(1).time, 0.2f);
    EXPECT_EQ(scaled.GetKey(1).inSlope, -1.5f);
    // The sweep leaves the key range on both sides, so the repeat length must have doubled along
    // with the keys.
    for (float t : SweepTimes(-1.0f, 3.0f, 0.13f))
        EXPECT_NEAR(scaled.Evaluate(2.0f * t), original.Evaluate(t), 1e-4f) << t;
}

TEST(AnimationCurve, WiderCurvesFollowTheSameKeysPerComponent)
{
    const float times[] = {0.0f, 0.4f, 1.5f, 2.0f};
    const float values[4][4] = {{0, 1, -2, 0.5f}, {3, 0, 1, 0.25f}, {-1, 2, 2, 1}, {0.5f, -3, 0, 0}};
    // Each row supplies the incoming slopes as they stand and the outgoing ones shifted by one
    // component. Component 2, for example, arrives with s[2] and leaves with s[3], so swapped
    // slopes or components would show.
    const float slopes[4][4] = {{1, 0, 2, -1}, {0, -4, 1, 0}, {2, 2, -1, 3}, {0, 1, 0, -2}};

    for (int mode : {1, 2, 4})
    {
        Vector3AnimationCurve vector;
        QuaternionAnimationCurve rotation;
        AnimationCurve components[4];
        for (int k = 0; k < 4; ++k)
        {
            const float* v = values[k];
            const float* s = slopes[k];
            vector.AddKey(Vector3Keyframe(times[k], Vector3f(v[0], v[1], v[2]), Vector3f(s[0], s[1], s[2]),
                                          Vector3f(s[1], s[2], s[3])));
            rotation.AddKey(QuaternionKeyframe(times[k], Quaternionf(v[0], v[1], v[2], v[3]),
                                               Quaternionf(s[0], s[1], s[2], s[3]), Quaternionf(s[1], s[2], s[3], s[0])));
            for (int c = 0; c < 4; ++c)
                components[c].AddKey(Keyframe(times[k], v[c], s[c], s[(c + 1) % 4]));
        }
        vector.SetPreInfinity(mode);
        vector.SetPostInfinity(mode);
        rotation.SetPreInfinity(mode);
        rotation.SetPostInfinity(mode);
        for (AnimationCurve& c : components)
        {
            c.SetPreInfinity(mode);
            c.SetPostInfinity(mode);
        }

        for (float t : SweepTimes(-2.5f, 4.5f, 0.093f))
        {
            const Vector3f v = vector.Evaluate(t);
            const Vector3f vc = vector.EvaluateClamp(t);
            const Vector3f vw = vector.EvaluateWithoutCache(t);
            const Quaternionf q = rotation.Evaluate(t);
            const Quaternionf qc = rotation.EvaluateClamp(t);
            for (int c = 0; c < 4; ++c)
            {
                const float expected = components[c].Evaluate(t);
                const float expectedClamp = components[c].EvaluateClamp(t);
                const float expectedDirect = components[c].EvaluateWithoutCache(t);
                // Strict equality holds only as long as the wider curves do the same float
                // operations in the same order as the single ones.
                EXPECT_EQ(q[c], expected) << mode << " " << t << " " << c;
                EXPECT_EQ(qc[c], expectedClamp) << mode << " " << t << " " << c;
                if (c < 3)
                {
                    EXPECT_EQ(v[c], expected) << mode << " " << t << " " << c;
                    EXPECT_EQ(vc[c], expectedClamp) << mode << " " << t << " " << c;
                    EXPECT_EQ(vw[c], expectedDirect) << mode << " " << t << " " << c;
                }
            }
        }
    }
}

TEST(AnimationCurve, StepsHoldOneComponentOfAVectorButTheWholeRotation)
{
    Vector3AnimationCurve vector;
    // Only y has an infinite slope. Halfway, x and z are at 0.5 while y still holds 0.
    vector.AddKey(Vector3Keyframe(0.0f, Vector3f(0, 0, 0), Vector3f(0, 0, 0), Vector3f(0, kInf, 0)));
    vector.AddKey(Vector3Keyframe(1.0f, Vector3f(1, 1, 1)));
    const Vector3f v = vector.Evaluate(0.5f);
    EXPECT_EQ(v, Vector3f(0.5f, 0.0f, 0.5f));
    EXPECT_EQ(vector.EvaluateWithoutCache(0.5f), v);

    QuaternionAnimationCurve rotation;
    // One infinite component holds all four here, because a rotation made of some held and some
    // interpolated components would match neither key.
    rotation.AddKey(QuaternionKeyframe(0.0f, Quaternionf(0, 0, 0, 1), Quaternionf(0, 0, 0, 0), Quaternionf(0, 0, kInf, 0)));
    rotation.AddKey(QuaternionKeyframe(1.0f, Quaternionf(1, 1, 1, 0)));
    EXPECT_EQ(rotation.Evaluate(0.5f), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(rotation.EvaluateClamp(0.5f), Quaternionf(0, 0, 0, 1));
    EXPECT_EQ(rotation.EvaluateWithoutCache(0.5f), Quaternionf(0, 0, 0, 1));

    // Without the step the rotation's components are interpolated and left unnormalised.
    QuaternionAnimationCurve smooth;
    smooth.AddKey(QuaternionKeyframe(0.0f, Quaternionf(0, 0, 0, 1)));
    smooth.AddKey(QuaternionKeyframe(1.0f, Quaternionf(1, 0, 0, 0)));
    // This result has a length of about 0.707, so a caller that needs a unit rotation has to
    // normalise it.
    EXPECT_EQ(smooth.EvaluateClamp(0.5f), Quaternionf(0.5f, 0, 0, 0.5f));
}

TEST(AnimationCurve, StoredFormRoundTripsAndDescribesItself)
{
    AnimationCurve curve = WavyCurve(4);
    // The two ends get different modes, so storing or reading them in swapped order would be
    // noticed.
    curve.SetPostInfinity(2);
    for (uint32_t flags : {uint32_t(kTransferNone), uint32_t(kTransferSwapByteOrder)})
    {
        std::vector<uint8_t> data;
        ASSERT_TRUE(WriteObjectToVector(curve, data, flags));
        // A 4-byte key count, five keys of four floats each, and two 4-byte modes: 92 bytes in
        // either byte order.
        EXPECT_EQ(data.size(), 4u + 5u * 16u + 8u);
        AnimationCurve loaded;
        loaded.Evaluate(0.5f);
        ASSERT_TRUE(ReadObjectFromVector(loaded, data, flags));
        ASSERT_EQ(loaded.GetKeyCount(), 5);
        EXPECT_EQ(std::memcmp(loaded.GetKeys().data(), curve.GetKeys().data(), 5 * sizeof(Keyframe)), 0);
        EXPECT_EQ(loaded.GetPreInfinityInternal(), kCurveWrapPingPong);
        EXPECT_EQ(loaded.GetPostInfinityInternal(), kCurveWrapRepeat);
        EXPECT_EQ(loaded.GetEvaluationCache().start, kInf) << "reading invalidates";
        EXPECT_EQ(loaded.GetClampCache().start, kInf);
    }

    Vector3AnimationCurve vector;
    vector.AddKey(Vector3Keyframe(0.25f, Vector3f(1, 2, 3), Vector3f(4, 5, 6), Vector3f(7, 8, 9)));
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(vector, data));
    // A vector key takes 4 bytes for its time and 12 for each of value, incoming slope and
    // outgoing slope, 40 in all.
    EXPECT_EQ(data.size(), 4u + 40u + 8u);
    Vector3AnimationCurve vectorLoaded;
    ASSERT_TRUE(ReadObjectFromVector(vectorLoaded, data));
    ASSERT_EQ(vectorLoaded.GetKeyCount(), 1);
    EXPECT_EQ(vectorLoaded.GetKey(0).outSlope, Vector3f(7, 8, 9));

    TypeTree tree;
    GenerateTypeTree(vector, tree);
    const TypeTreeIterator root = tree.Root();
    // The vector curve describes itself under the same type name as the float curve; only the
    // types of the key's fields tell them apart.
    EXPECT_STREQ(root.TypeString(), "AnimationCurve");
    EXPECT_EQ(root.Node().m_Version, 2);
    const char* const fields[][2] = {{"m_Curve", "vector"}, {"m_PreInfinity", "int"}, {"m_PostInfinity", "int"}};
    TypeTreeIterator field = root.FirstChild();
    for (const auto& expected : fields)
    {
        ASSERT_FALSE(field.IsNull());
        EXPECT_STREQ(field.NameString(), expected[0]);
        EXPECT_STREQ(field.TypeString(), expected[1]);
        EXPECT_EQ(field.Node().m_MetaFlag & 1u, 1u);
        field = field.NextSibling();
    }
    // No sibling may follow the three fields: their number and order are part of the stored
    // format.
    EXPECT_TRUE(field.IsNull());
    const TypeTreeIterator key = FindChildByPath(root, "m_Curve.Array.data");
    ASSERT_FALSE(key.IsNull());
    EXPECT_STREQ(key.TypeString(), "Keyframe");
    const char* const keyFields[] = {"time", "value", "inSlope", "outSlope"};
    TypeTreeIterator keyField = key.FirstChild();
    for (const char* name : keyFields)
    {
        ASSERT_FALSE(keyField.IsNull());
        EXPECT_STREQ(keyField.NameString(), name);
        EXPECT_STREQ(keyField.TypeString(), std::string(name) == "time" ? "float" : "Vector3f");
        keyField = keyField.NextSibling();
    }
    EXPECT_EQ(key.Node().m_ByteSize, 40);
}

TEST(AnimationCurve, KeyCountBeyondTheDataIsRefused)
{
    // A count of 3 keys with the bytes of only 2: refused before anything is allocated from it.
    AnimationCurve curve = FlatSlopeCurve();
    std::vector<uint8_t> data;
    ASSERT_TRUE(WriteObjectToVector(curve, data));
    // Overwrites the lowest byte of the key count, which comes first in the data.
    data[0] = 3;
    LogCapture log;
    // Starts with five keys, so the count of 0 below shows that a refused read empties the curve
    // and does not leave the old keys in place.
    AnimationCurve loaded = WavyCurve(1);
    EXPECT_FALSE(ReadObjectFromVector(loaded, data));
    EXPECT_FALSE(log.messages.empty());
    EXPECT_EQ(loaded.GetKeyCount(), 0);
    EXPECT_EQ(loaded.Evaluate(0.5f), 0.0f);
}
