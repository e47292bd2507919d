// Clips played over frames on the headless player: transform curves, play, cross-fade, queue, stop.
#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"

namespace animtest
{
namespace
{
using AnimationPlaybackTest = AnimationSceneTest;

TEST_F(AnimationPlaybackTest, PlayMovesTheTransformAlongTheClipFrameByFrame)
{
    GameObject& mover = NewObject("Mover");
    AnimationClip& clip = MakeClip("Slide", kWrapModeOnce);
    AnimateX(clip, "", {{0.0f, 0.0f}, {1.0f, 10.0f}});
    Animation& animation = AddAnimation(mover, {&clip});
    ASSERT_TRUE(animation.Play("Slide", kPlayModeStopSameLayer));
    EXPECT_TRUE(animation.IsPlaying("Slide"));

    harness.StepFrames(10); // 0.2 s
    EXPECT_NEAR(TransformOf(mover).GetLocalPosition().x, 2.0f, 1e-3f);
    EXPECT_NEAR(TransformOf(mover).GetPosition().x, 2.0f, 1e-3f) << "the world position follows the animated local one";
    harness.StepFrames(45); // 1.1 s: once, so it ends at the stop time and stops.
    EXPECT_NEAR(TransformOf(mover).GetLocalPosition().x, 10.0f, 1e-3f);
    EXPECT_FALSE(animation.IsPlaying("Slide"));
}
} // namespace
} // namespace animtest
