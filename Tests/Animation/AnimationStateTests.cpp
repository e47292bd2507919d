// One clip's playback: wrapping, ending, fading, enabling and the play head's setters.
#include <cmath>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/Time/TimeManager.h"

namespace animtest
{
namespace
{
// WrapTime takes the range's start and end, the mode and the time. The table puts times past both
// ends and exactly on the end, since the modes differ most there.
TEST(AnimationWrapTimeTest, EachModeMapsTimesIntoTheRange)
{
    struct Case
    {
        int32_t mode;
        float t;
        float wrapped;
    };
    // A loop's end belongs to its start, so 1.0 gives 0.0, while ping-pong keeps 1.0 as its
    // turning point and is back at 0.25 for 2.25, one period of 2 later. Before the start, a loop
    // counts back from the end (-0.25 gives 0.75) but Once clamps to 0.
    const Case cases[] = {
        {kWrapModeLoop, 1.1f, 0.1f},       {kWrapModeLoop, 1.0f, 0.0f},    {kWrapModeLoop, -0.25f, 0.75f},
        {kWrapModePingPong, 1.1f, 0.9f},   {kWrapModePingPong, 1.0f, 1.0f}, {kWrapModePingPong, 2.25f, 0.25f},
        {kWrapModeOnce, 1.5f, 1.0f},       {kWrapModeOnce, -1.0f, 0.0f},   {kWrapModeClampForever, 7.0f, 1.0f},
        {kWrapModeDefault, 1.5f, 1.5f},    {kWrapModeLoop, 0.5f, 0.5f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(WrapTime(0.0f, 1.0f, c.mode, c.t), c.wrapped, 1e-5f) << "mode " << c.mode << " at " << c.t;
    // An empty range has nothing to loop over: no NaN reaches the curves.
    EXPECT_EQ(WrapTime(2.0f, 2.0f, kWrapModeLoop, 5.0f), 2.0f);
    EXPECT_EQ(WrapTime(2.0f, 2.0f, kWrapModePingPong, 5.0f), 2.0f);
}

class AnimationStateTest : public AnimationSceneTest
{
protected:
    void SetUp() override
    {
        AnimationSceneTest::SetUp();
        clip = &MakeClip("Clip");
        AnimateX(*clip, "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        animation = &AddAnimation(NewObject("Animated"), {clip});
    }
    // A fresh state of the clip, playing at weight 1 from the global time 0.
    AnimationState& Fresh(int32_t wrapMode)
    {
        // Tests call this several times on the one member, so they rely on Init to drop what the
        // last run left. ClampForever below follows a run at speed -1 and would end at 0 instead
        // of 1 if that speed survived.
        state.Init("Clip", clip, wrapMode, false, 0.0);
        state.SetFlag(AnimationState::kEnabled, true);
        state.SetWeightImmediate(1.0f, false);
        return state;
    }

    AnimationClip* clip = nullptr;
    Animation* animation = nullptr;
    AnimationState state;
};

TEST_F(AnimationStateTest, LoopAndPingPongWrapTheHeadWhileTheTimeRunsOn)
{
    Fresh(kWrapModeLoop).SetTime(0.9);
    // The second argument is the global time, not a step: 0.2 after the reference time 0 moves the
    // head from 0.9 to 1.1. The result is true when the update stopped the state.
    EXPECT_FALSE(state.UpdateAnimation(*animation, 0.2));
    EXPECT_NEAR(state.GetWrappedTime(), 0.1f, 1e-5f);
    EXPECT_NEAR(state.GetTime(), 1.1, 1e-6);

    // The head is at 1.1 again, but ping-pong reflects it at the end: 2 - 1.1 = 0.9.
    Fresh(kWrapModePingPong).SetTime(0.9);
    state.UpdateAnimation(*animation, 0.2);
    EXPECT_NEAR(state.GetWrappedTime(), 0.9f, 1e-5f);
}

TEST_F(AnimationStateTest, OncePlaysToTheEndOfItsDirectionAndStopsJustPastIt)
{
    Fresh(kWrapModeOnce);
    EXPECT_FALSE(state.UpdateAnimation(*animation, 1.0)) << "a time exactly at the stop time does not stop it";
    EXPECT_TRUE(state.IsEnabled());
    EXPECT_TRUE(state.UpdateAnimation(*animation, 1.01));
    EXPECT_FALSE(state.IsEnabled());
    EXPECT_EQ(state.GetTime(), 0.0) << "stopping rewinds";
    // Stopping has rewound the head to 0, so sampling now would show the first pose.
    // PrepareFinalSample puts the head back at the stop time and enables the state for one more
    // sample; EndFinalSample must follow, or the state stays enabled.
    state.PrepareFinalSample();
    EXPECT_EQ(state.GetWrappedTime(), 1.0f) << "the final sample is at the time it stopped";
    EXPECT_TRUE(state.IsEnabled());
    state.EndFinalSample();
    EXPECT_FALSE(state.IsEnabled());

    Fresh(kWrapModeOnce).SetSpeed(-1.0f);
    // 0.5 - 0.6 = -0.1 lies before the start, which is the end when the speed is negative.
    state.SetTime(0.5);
    EXPECT_TRUE(state.UpdateAnimation(*animation, 0.6)) << "played backwards it ends at the start";

    Fresh(kWrapModeClampForever);
    EXPECT_FALSE(state.UpdateAnimation(*animation, 100.0));
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, FadesReachTheirTargetAndAShortOneEndsInTheNextUpdate)
{
    Fresh(kWrapModeLoop).SetWeightTarget(0.0f, 0.5f, true);
    // The speed is the signed weight change per second: (0 - 1) / 0.5 = -2. The second call alone
    // would give -1.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -2.0f);
    state.SetWeightTarget(0.0f, 1.0f, true);
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -2.0f) << "a second fade to the same target keeps the faster one";
    EXPECT_FALSE(state.UpdateAnimation(*animation, 0.25));
    EXPECT_FLOAT_EQ(state.GetWeight(), 0.5f);
    // From 0.5, another 0.35 seconds at -2 would reach -0.2, so the weight has to be held at the
    // target.
    EXPECT_TRUE(state.UpdateAnimation(*animation, 0.6)) << "the fade ends at its target and stops the state as asked";
    EXPECT_EQ(state.GetWeight(), 0.0f);

    Fresh(kWrapModeLoop).SetWeightTarget(0.25f, 0.0005f, false);
    // So short a fade is not divided by its length: the change of -0.75 is multiplied by the
    // instant speed 100000.
    EXPECT_FLOAT_EQ(state.GetFadeSpeed(), -75000.0f);
    state.SetWeightTarget(0.25f, 0.0005f, false);
    EXPECT_FALSE(state.UpdateAnimation(*animation, 0.01));
    EXPECT_EQ(state.GetWeight(), 0.25f);
    EXPECT_FALSE(state.IsFading());
    state.SetWeightTarget(0.25f, 1.0f, false);
    EXPECT_EQ(state.GetFadeSpeed(), 100000.0f) << "a fade to the weight it has gets the instant speed";
}

TEST_F(AnimationStateTest, TheReferenceTimeRestartsWhenTheStateIsSwitchedOn)
{
    Fresh(kWrapModeClampForever);
    state.SetEnabled(false);
    harness.AdvanceClock(10.0);
    harness.StepFrame();
    // The time is read after the frame, so switching on and updating see the same clock and the
    // step between them is 0. With the old reference time, the head would jump ahead by the ten
    // seconds.
    const double now = GetTimeManager()->GetCurTime();
    state.SetEnabled(true);
    state.UpdateAnimation(*animation, now);
    EXPECT_EQ(state.GetTime(), 0.0) << "the time it was off does not count";
}

TEST_F(AnimationStateTest, NormalizedTimeIsTheLengthTimesTheValueWrappedByTheMode)
{
    AnimationClip& later = MakeClip("Later");
    AnimateX(later, "", {{1.0f, 0.0f}, {3.0f, 1.0f}});
    state.Init("Later", &later, kWrapModeOnce, false, 0.0);
    EXPECT_EQ(state.GetLength(), 3.0f) << "the length is the stop time";
    // 3 * 0.2 = 0.6 lies before the first key at 1, so the wrapped time is clamped up to 1.0 while
    // the time itself keeps 0.6.
    state.SetTime(state.GetLength() * 0.2f);
    EXPECT_NEAR(state.GetTime(), 0.6, 1e-6);
    EXPECT_EQ(state.GetWrappedTime(), 1.0f);
}

TEST_F(AnimationStateTest, AnUnknownWrapModeIsReportedAndTheHeadRunsUnwrapped)
{
    Fresh(3);
    // The expectation has to be in place before the update that logs the error.
    harness.Log().ExpectError("Unknown wrapMode");
    state.UpdateAnimation(*animation, 1.5);
    EXPECT_NEAR(state.GetWrappedTime(), 1.5f, 1e-5f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace animtest
