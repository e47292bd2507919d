// Copying a frame range of a clip into a new clip, with and without a loop frame.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Animation/ClipRangeCopy.h"
#include "Runtime/BaseClasses/ClassIDs.h"

namespace animtest
{
namespace
{
using ClipRangeCopyTest = AnimationSceneTest;

TEST(CurveRangeCopyTest, KeysInsideTheRangeAreMovedAndTheEndsEvaluatedOrReused)
{
    AnimationCurve source;
    // Keys lie at 0, 0.25, 0.5, 0.75 and 1 with the values 0 to 4. The tangents of 4 are the true
    // slope, 1 / 0.25, so the curve is a straight line and its value at a time t is 4t.
    for (int i = 0; i <= 4; ++i)
        source.AddKey(Keyframe(0.25f * float(i), float(i), 4.0f, 4.0f));
    AnimationCurve copy;
    // 0.5 lies on a key (reused as it is), 0.9 between keys (evaluated).
    ASSERT_TRUE(CopyFloatCurveRange(source, copy, 0.5f, 0.9f));
    // Times are moved back by the start: the key at 0.5 goes to 0, the one at 0.75 to 0.25, and
    // the end 0.9 to 0.4 with the value 4 * 0.9 = 3.6.
    ASSERT_EQ(copy.GetKeyCount(), 3);
    EXPECT_EQ(copy.GetKey(0).time, 0.0f);
    EXPECT_EQ(copy.GetKey(0).value, 2.0f);
    EXPECT_FLOAT_EQ(copy.GetKey(1).time, 0.25f);
    EXPECT_FLOAT_EQ(copy.GetKey(2).time, 0.4f);
    EXPECT_NEAR(copy.GetKey(2).value, 3.6f, 1e-4f);

    // A start before the first key keeps the gap: the first key lies at (first key time - start).
    ASSERT_TRUE(CopyFloatCurveRange(source, copy, -0.5f, 0.5f));
    // The same copy is passed in again, so this also shows that the earlier keys are replaced and
    // not added to.
    EXPECT_FLOAT_EQ(copy.GetKey(0).time, 0.5f);
}

TEST(CurveRangeCopyTest, RangesWithNothingToCopyDropTheCurve)
{
    AnimationCurve source;
    source.AddKey(Keyframe(1.0f, 0.0f));
    source.AddKey(Keyframe(2.0f, 1.0f));
    AnimationCurve copy;
    struct Case
    {
        float start;
        float end;
    };
    // The first range lies between the keys but is only 0.0005 long, the second ends before the
    // first key at 1, and the third starts after the last key at 2.
    for (const Case& c : {Case{1.2f, 1.2005f}, Case{-3.0f, 0.5f}, Case{2.5f, 4.0f}})
        EXPECT_FALSE(CopyFloatCurveRange(source, copy, c.start, c.end)) << c.start << " to " << c.end;
    EXPECT_FALSE(CopyFloatCurveRange(AnimationCurve(), copy, 0.0f, 1.0f));
    EXPECT_EQ(copy.GetKeyCount(), 0);
}

TEST_F(ClipRangeCopyTest, FramesBecomeTimesOfTheSourceSampleRateAndReferenceCurvesAreLeftOut)
{
    AnimationClip& source = MakeClip("Walk");
    AnimateX(source, "", {{0.0f, 0.0f}, {1.0f, 10.0f}});
    const AnimationCurve light = LinearCurve({{0.0f, 0.0f}, {1.0f, 1.0f}});
    source.SetCurve("Lamp", ClassIDs::Light, 0, "m_Intensity", &light, true);
    // The reference curve is given a key, so that it is not left out merely for being empty.
    source.GetPPtrCurves().emplace_back();
    source.GetPPtrCurves().back().keys.resize(1);
    source.SetEvents({MakeEvent(0.9f, "Step")});

    GameObject& walker = NewObject("Walker");
    Animation& animation = AddAnimation(walker, {&source});
    // The expected values follow from 60 frames a second: frames 30 to 60 are the times 0.5 to
    // 1.0. The copy is therefore 0.5 long, and x starts at 5, halfway from 0 to 10.
    animation.AddClip(source, "Middle", 30, 60, false);
    AnimationState* middle = animation.GetState("Middle");
    ASSERT_NE(middle, nullptr);
    AnimationClip& copy = *middle->GetClip();
    // A frame range gives the new state a clip of its own, so the source keeps its full length.
    ASSERT_NE(&copy, &source);
    ASSERT_EQ(copy.GetPositionCurves().size(), 1u);
    const Vector3AnimationCurve& x = copy.GetPositionCurves()[0].curve;
    EXPECT_EQ(x.GetKey(0).time, 0.0f);
    EXPECT_FLOAT_EQ(x.GetKeys().back().time, 0.5f);
    EXPECT_NEAR(x.GetKey(0).value.x, 5.0f, 1e-4f);
    EXPECT_EQ(x.GetPreInfinityInternal(), kCurveWrapClamp);
    ASSERT_EQ(copy.GetFloatCurves().size(), 1u);
    EXPECT_EQ(copy.GetFloatCurves()[0].path, "Lamp");
    EXPECT_TRUE(copy.GetPPtrCurves().empty());
    ASSERT_EQ(copy.GetEvents().size(), 1u);
    // 0.9 lies beyond the copy's last key at 0.5, so a trimmed event would be missing and a moved
    // one would be at 0.4.
    EXPECT_EQ(copy.GetEvents()[0].time, 0.9f) << "events are copied as they are, not trimmed or moved";
}

TEST_F(ClipRangeCopyTest, TheLoopFrameRepeatsTheFirstKeyOneFrameAfterTheEnd)
{
    AnimationClip& source = MakeClip("Swing");
    // The sample rate sets how far the loop key lies behind the end: one frame is 1/30, which puts
    // it at 1.0333.
    source.SetSampleRate(30.0f);
    AnimateX(source, "", {{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 2.0f}});
    AnimationClip& copy = MakeClip("SwingLoop");
    ClipRangeCopy(source, copy, true, 0.0f, 1.0f);
    ASSERT_EQ(copy.GetPositionCurves().size(), 1u);
    const Vector3AnimationCurve& x = copy.GetPositionCurves()[0].curve;
    // Three keys of the source and the loop key, whose value is that of the first key, 1.
    ASSERT_EQ(x.GetKeyCount(), 4);
    EXPECT_NEAR(x.GetKey(3).time, 1.0333f, 1e-4f);
    EXPECT_EQ(x.GetKey(3).value.x, 1.0f);
    // The ends are smoothed over the loop: the first key's slope averages towards the second and from the
    // one before the loop key.
    const float before = (1.0f - 2.0f) / (0.0f - 1.0f);
    const float after = (3.0f - 1.0f) / 0.5f;
    // With these numbers `before` is -1 / -1 = 1 and `after` is 2 / 0.5 = 4, so the expected slope
    // is 2.5.
    EXPECT_FLOAT_EQ(x.GetKey(0).outSlope.x, 0.5f * before + 0.5f * after);
}

TEST_F(ClipRangeCopyTest, ALoopedRotationEndsOnTheHemisphereOfTheKeyBeforeIt)
{
    AnimationClip& source = MakeClip("Spin");
    const AnimationCurve zero = LinearCurve({{0.0f, 0.0f}, {1.0f, 0.0f}});
    // A quaternion and its negation are the same rotation, so the spin ends in the pose it starts
    // with, but with the opposite sign. Repeating w 1 after w -1 unchanged would make the
    // interpolation pass through zero, which is no rotation.
    const AnimationCurve w = LinearCurve({{0.0f, 1.0f}, {1.0f, -1.0f}});
    // The four components are set one by one but end up as one rotation curve, as the count below
    // shows.
    for (const char* attribute : {"m_LocalRotation.x", "m_LocalRotation.y", "m_LocalRotation.z"})
        source.SetCurve("", ClassIDs::Transform, 0, attribute, &zero, true);
    source.SetCurve("", ClassIDs::Transform, 0, "m_LocalRotation.w", &w, true);
    AnimationClip& copy = MakeClip("SpinLoop");
    ClipRangeCopy(source, copy, true, 0.0f, 1.0f);
    ASSERT_EQ(copy.GetRotationCurves().size(), 1u);
    const QuaternionAnimationCurve& rotation = copy.GetRotationCurves()[0].curve;
    ASSERT_EQ(rotation.GetKeyCount(), 3);
    EXPECT_EQ(rotation.GetKey(2).value.w, -1.0f) << "the repeated first key (w 1) is negated to follow the key at w -1";
}
} // namespace
} // namespace animtest
