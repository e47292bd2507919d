// Writing float curves into components of three- and four-component curves.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Runtime/Animation/CurveComponentMerge.h"

namespace
{
// Merges float curves one component at a time into vector and quaternion curves and checks the
// resulting keys. The helper builds the sources from keys given as time, value, in slope and out
// slope. A target keeps its keys between calls, so the order of merges matters: the first fills an
// empty target, and later ones add their times to it. At an added time the components already
// present must be evaluated, or the new key would bend their curves.
AnimationCurve FloatCurveOf(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

TEST(CurveComponentMergeTest, ComponentsMergeIntoOneKeyListThatReproducesEachFloatCurve)
{
    Vector3AnimationCurve target;
    MergeComponentCurve(FloatCurveOf({Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 0.0f)}), 0, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    // Only x has been merged so far; y stays at 0 until its own merge below.
    EXPECT_EQ(target.GetKey(1).value.x, 1.0f);
    EXPECT_EQ(target.GetKey(0).outSlope.x, 1.0f);
    EXPECT_EQ(target.GetKey(0).value.y, 0.0f);

    // A one-key y curve inserts its time into x's segment and sets y everywhere.
    MergeComponentCurve(FloatCurveOf({Keyframe(0.5f, 7.0f, 3.0f, 3.0f)}), 1, target);
    ASSERT_EQ(target.GetKeyCount(), 3);
    const Vector3Keyframe& middle = target.GetKey(1);
    EXPECT_EQ(middle.time, 0.5f);
    // The expected numbers come from the original float segment. With slope 1 at both ends it is a
    // straight line, so the inserted key must hold 0.5 with slope 1.
    const FloatSegmentValue x = EvaluateFloatSegment(Keyframe(0.0f, 0.0f, 0.0f, 1.0f), Keyframe(1.0f, 1.0f, 1.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(middle.value.x, x.value);
    EXPECT_FLOAT_EQ(middle.inSlope.x, x.slope);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(target.GetKey(i).value.y, 7.0f) << i;
        // A curve with one key is constant, so its own slopes of 3 are not carried over.
        EXPECT_EQ(target.GetKey(i).inSlope.y, 0.0f) << i;
    }
}

TEST(CurveComponentMergeTest, KeyTimesWithin2MicrosecondsCountAsTheSame)
{
    Vector3AnimationCurve target;
    MergeComponentCurve(FloatCurveOf({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)}), 0, target);
    // Floats near 1 lie about 1.2e-7 apart, so the added 1.5e-6 survives rounding and the two
    // times really differ.
    MergeComponentCurve(FloatCurveOf({Keyframe(0.0f, 2.0f), Keyframe(1.0f + 1.5e-6f, 3.0f)}), 2, target);
    ASSERT_EQ(target.GetKeyCount(), 2);
    EXPECT_EQ(target.GetKey(1).value.z, 3.0f) << "the nearly equal key takes the source key's value";
}

TEST(CurveComponentMergeTest, ASingleTargetKeyIsCopiedToEverySourceTime)
{
    Vector3AnimationCurve target;
    MergeComponentCurve(FloatCurveOf({Keyframe(0.5f, 4.0f, 1.0f, 2.0f)}), 0, target);
    MergeComponentCurve(FloatCurveOf({Keyframe(0.0f, 1.0f), Keyframe(1.0f, 1.0f), Keyframe(2.0f, 1.0f)}), 1, target);
    // The target's 0.5 joins the source's 0, 1 and 2, which makes four keys.
    ASSERT_EQ(target.GetKeyCount(), 4);
    const float times[] = {0.0f, 0.5f, 1.0f, 2.0f};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(target.GetKey(i).time, times[i]);
        EXPECT_EQ(target.GetKey(i).value.x, 4.0f) << i;
        EXPECT_EQ(target.GetKey(i).value.y, 1.0f) << i;
    }
    EXPECT_EQ(target.GetKey(0).outSlope.x, 2.0f) << "the copy keeps the single key's slopes";
    EXPECT_EQ(target.GetKey(3).outSlope.x, 0.0f) << "beyond the last segment the nearest value with zero slopes";
}

TEST(CurveComponentMergeTest, OnlyTheFirstComponentSetsTheWrapModes)
{
    QuaternionAnimationCurve target;
    AnimationCurve looping = FloatCurveOf({Keyframe(0.0f, 0.0f), Keyframe(1.0f, 1.0f)});
    looping.SetPreInfinityInternal(kCurveWrapRepeat);
    looping.SetPostInfinityInternal(kCurveWrapPingPong);
    // Component 3 goes first to show that it leaves the target's clamp modes alone. The two modes
    // differ so that swapping them would be noticed.
    MergeComponentCurve(looping, 3, target);
    EXPECT_EQ(target.GetPreInfinityInternal(), kCurveWrapClamp);
    MergeComponentCurve(looping, 0, target);
    EXPECT_EQ(target.GetPreInfinityInternal(), kCurveWrapRepeat);
    EXPECT_EQ(target.GetPostInfinityInternal(), kCurveWrapPingPong);
}

TEST(CurveComponentMergeTest, ASteppedSourceInsertsKeysThatHoldTheLeftValue)
{
    const float infinity = std::numeric_limits<float>::infinity();
    Vector3AnimationCurve target;
    // The infinite out slope marks a step: x stays 5 until time 1 instead of moving towards 9.
    MergeComponentCurve(FloatCurveOf({Keyframe(0.0f, 5.0f, 0.0f, infinity), Keyframe(1.0f, 9.0f)}), 0, target);
    MergeComponentCurve(FloatCurveOf({Keyframe(0.25f, 0.0f)}), 1, target);
    ASSERT_EQ(target.GetKeyCount(), 3);
    EXPECT_EQ(target.GetKey(1).value.x, 5.0f);
    // The inserted key takes the infinite slope on its left side too, so the part before it
    // remains stepped.
    EXPECT_EQ(target.GetKey(1).inSlope.x, infinity);
}
} // namespace
