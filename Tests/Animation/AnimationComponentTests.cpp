// The Animation component's operations by name: play, cross-fade, blend, queue, stop, add clips.
#include <string>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/ModuleInterfaces.h"

namespace animtest
{
namespace
{
// Drives one Animation component by state name and checks times, weights and list membership after
// stepping frames. Each test starts with an actor holding two clips that move x: Walk loops over 1
// s, and Wave plays once and lasts only 0.1 s. A stepped frame is 0.02 s, so Wave is over after
// five frames, which decides how far a test may step before it reads Wave. Playback calls change
// states directly, while fades, queued starts and clone deletion need the update that StepFrames
// runs. Tests that need other objects or clips build them beside the actor.
class AnimationComponentTest : public AnimationSceneTest
{
protected:
    void SetUp() override
    {
        AnimationSceneTest::SetUp();
        walk = &MakeClip("Walk", kWrapModeLoop);
        AnimateX(*walk, "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        wave = &MakeClip("Wave", kWrapModeOnce);
        AnimateX(*wave, "", {{0.0f, 0.0f}, {0.1f, 2.0f}});
        actor = &NewObject("Actor");
        animation = &AddAnimation(*actor, {walk, wave});
    }
    // Looks the state up again on each call, so no pointer outlives a state that was replaced. The
    // result is dereferenced unchecked: the name must belong to an existing state.
    AnimationState& State(const char* name) { return *animation->GetState(name); }

    AnimationClip* walk = nullptr;
    AnimationClip* wave = nullptr;
    GameObject* actor = nullptr;
    Animation* animation = nullptr;
};

// Ten frames of 0.02 s put Walk at 0.2 s. The second Play must not touch that time, hence the
// exact comparison; only after Stop does Play begin again at 0.
TEST_F(AnimationComponentTest, PlayStartsAStoppedStateAtZeroAndLeavesAPlayingOneWhereItIs)
{
    animation->Play("Walk", kPlayModeStopSameLayer);
    harness.StepFrames(10);
    const double time = State("Walk").GetTime();
    EXPECT_NEAR(time, 0.2, 1e-5);
    animation->Play("Walk", kPlayModeStopSameLayer);
    EXPECT_EQ(State("Walk").GetTime(), time);
    animation->Stop();
    animation->Play("Walk", kPlayModeStopSameLayer);
    EXPECT_EQ(State("Walk").GetTime(), 0.0);
}

TEST_F(AnimationComponentTest, CrossFadesStopOrFadeTheStatesOfTheLayerOrOfAll)
{
    // On a layer of its own, Wave can be played with kPlayModeStopSameLayer without stopping Walk
    // on layer 0.
    State("Wave").SetLayer(1);
    animation->Play("Walk", kPlayModeStopSameLayer);
    animation->Play("Wave", kPlayModeStopSameLayer);
    EXPECT_TRUE(State("Walk").IsEnabled()) << "another layer is left alone";
    // Wave is already playing here, yet the call still has to stop Walk on the other layer and
    // take its weight to 0.
    animation->Play("Wave", kPlayModeStopAll);
    EXPECT_FALSE(State("Walk").IsEnabled());
    EXPECT_EQ(State("Walk").GetWeight(), 0.0f);

    // Back on one layer, so that the two cross-fades below affect the other state at all.
    State("Wave").SetLayer(0);
    animation->Play("Walk", kPlayModeStopSameLayer);
    animation->CrossFade("Wave", 0.001f, kPlayModeStopSameLayer);
    EXPECT_FALSE(State("Walk").IsEnabled()) << "0.001 s or less stops the others at once";
    animation->CrossFade("Walk", 0.5f, kPlayModeStopSameLayer);
    EXPECT_TRUE(State("Wave").IsFading());
    // Thirty frames are 0.6 s, past the end of the 0.5 s fade, so Walk's weight has arrived at
    // exactly 1 and is no longer between two values.
    harness.StepFrames(30);
    EXPECT_FALSE(State("Wave").IsEnabled()) << "the others fade to 0 and stop when the fade ends";
    EXPECT_EQ(State("Walk").GetWeight(), 1.0f);
}

// Blend takes a target weight and a fade length: Walk goes to 0.5 in 0.1 s, which is five frames.
// After ten it must rest on the target and not run past it.
TEST_F(AnimationComponentTest, BlendRaisesOneStateWithoutTouchingTheOthers)
{
    animation->Play("Wave", kPlayModeStopSameLayer);
    animation->Blend("Walk", 0.5f, 0.1f);
    EXPECT_TRUE(State("Walk").IsEnabled());
    // Wave is read before any frame is stepped, because it would reach its own end within the ten
    // frames below.
    EXPECT_TRUE(State("Wave").IsEnabled());
    EXPECT_EQ(State("Wave").GetWeight(), 1.0f);
    harness.StepFrames(10);
    EXPECT_NEAR(State("Walk").GetWeight(), 0.5f, 1e-5f);
}

TEST_F(AnimationComponentTest, MissingStatesAreReportedAgainstTheComponent)
{
    // CrossFade, QueueCrossFade and Blend share this text, so one string serves to count all three
    // calls. It has two lines and must match as a whole.
    const std::string notFound = "The animation state Run could not be played because it couldn't be found!\nPlease attach an animation "
                                 "clip with the name 'Run' or call this function only for existing animations.";
    harness.Log().ExpectError(notFound);
    animation->CrossFade("Run", 0.3f, kPlayModeStopSameLayer);
    // A failed queue call returns null, so callers have to check the result before using the
    // clone.
    EXPECT_EQ(animation->QueueCrossFade("Run", kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f), nullptr);
    animation->Blend("Run", 1.0f, 0.3f);
    const std::optional<HarnessLog::Entry> found = harness.Log().Find(notFound);
    // The entry carries the component's instance ID, which ties the message to the object whose
    // state is missing.
    EXPECT_TRUE(found.has_value() && found->instanceID == animation->GetInstanceID());
    EXPECT_EQ(harness.Log().Count(notFound), 3u);

    // This state has a valid clip but was never added to the component. BlendState takes the state
    // itself, so no name lookup can fail first and the ownership check is what gets reported.
    AnimationState detached;
    detached.Init("Loose", walk, kWrapModeLoop, false, 0.0);
    harness.Log().ExpectError("The animation state Loose could not be played because it is not attached to the animation component!");
    animation->BlendState(detached, 1.0f, 0.0f);
    EXPECT_FALSE(detached.IsEnabled());
    // Stopping and rewinding a name nobody has is silent.
    animation->StopNamed("Run");
    animation->RewindNamed("Run");
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(AnimationComponentTest, QueuedClonesWaitForTheOthersAndGoWhenTheyFinish)
{
    animation->Play("Wave", kPlayModeStopSameLayer);
    AnimationState* clone = animation->QueueCrossFade("Walk", kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->GetName(), "Walk - Queued Clone");
    EXPECT_EQ(animation->GetState("Walk - Queued Clone"), clone);
    EXPECT_NE(animation->GetState("Walk"), clone) << "the clone is not found under its source's name";
    EXPECT_FALSE(clone->IsEnabled());
    harness.StepFrames(3);
    EXPECT_FALSE(clone->IsEnabled()) << "Wave still plays";
    harness.StepFrames(4);
    EXPECT_TRUE(clone->IsEnabled()) << "it starts in the update in which Wave reached its end";
    EXPECT_TRUE(animation->IsPlaying("Walk")) << "found through its source's name";
    // Stopping by the source's name reaches the clone as well, which is what makes it ready for
    // deletion.
    animation->StopNamed("Walk");
    // Taken while the stopped clone is still listed: Walk, Wave and the clone make 3, and the next
    // frame leaves 2. The clone pointer must not be used after that frame.
    const int32_t count = animation->GetStateCount();
    harness.StepFrame();
    EXPECT_EQ(animation->GetStateCount(), count - 1) << "a queued clone that stopped is deleted in the next update";
}

// Walk loops and so never finishes by itself. Sixty frames are 1.2 s, more than one full pass,
// which shows that a wrap does not count as an end for the queue.
TEST_F(AnimationComponentTest, ALoopingStateKeepsAQueuedOneWaitingAndStopEmptiesTheQueue)
{
    animation->Play("Walk", kPlayModeStopSameLayer);
    AnimationState* clone = animation->QueueCrossFade("Wave", kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    harness.StepFrames(60);
    EXPECT_FALSE(clone->IsEnabled());
    EXPECT_EQ(animation->GetQueueLength(), 1u);
    animation->Stop();
    EXPECT_EQ(animation->GetQueueLength(), 0u);
    // The three are Walk, Wave and the clone that never started. Emptying the queue and deleting a
    // state are separate steps.
    EXPECT_EQ(animation->GetStateCount(), 3) << "Stop leaves the clones in the list";

    // Queued with nothing playing, a clone starts in the next update.
    AnimationState* next = animation->QueueCrossFade("Wave", kQueueModeCompleteOthers, kPlayModeStopSameLayer, 0.0f);
    // Stop left nothing to wait for, so a single update is enough to start this clone.
    harness.StepFrame();
    EXPECT_TRUE(next->IsEnabled());
    // No frame is stepped between this call and the check, so the start cannot come from the
    // queue's update.
    AnimationState* now = animation->QueueCrossFade("Walk", kQueueModePlayNow, kPlayModeStopSameLayer, 0.0f);
    EXPECT_TRUE(now->IsEnabled()) << "play now starts the clone at once";
}

// Whether the component shares the clip or copies it depends on the name: "Jump" matches the
// clip's own name and keeps the object, while "Hop" differs and gets a copy with that name.
// Changing the shared clip therefore reaches its state, but changing jump does not reach Hop.
TEST_F(AnimationComponentTest, AddClipUsesTheClipUnderItsOwnNameAndACopyUnderAnother)
{
    AnimationClip& jump = MakeClip("Jump");
    AnimateX(jump, "", {{0.0f, 0.0f}, {1.0f, 3.0f}});
    animation->AddClip(jump, "Jump", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    EXPECT_EQ(animation->GetState("Jump")->GetClip(), &jump);
    animation->AddClip(jump, "Hop", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    AnimationClip* hop = animation->GetState("Hop")->GetClip();
    ASSERT_NE(hop, &jump);
    EXPECT_EQ(std::string(hop->GetName()), "Hop");
    animation->AddClip(*walk, "Hop", Animation::kNoFirstFrame, Animation::kNoLastFrame, false);
    // Walk, Wave, Jump and Hop make four. Adding Hop again must neither add a fifth state nor
    // leave the old copy in the clip list, which is counted below.
    EXPECT_EQ(animation->GetStateCount(), 4) << "a second clip under the same new name replaces the first";
    // Only addresses are compared; hop is not dereferenced once its state has been replaced.
    EXPECT_NE(animation->GetState("Hop")->GetClip(), hop);
    EXPECT_EQ(animation->GetClips().size(), 4u);
}

TEST_F(AnimationComponentTest, ClipsThatAreNotLegacyAreWarnedAboutAtEveryAttempt)
{
    AnimationClip& modern = MakeClip("Modern");
    modern.SetLegacy(false);
    GameObject& other = NewObject("Other");
    Animation& unplayable = AddAnimation(other, {&modern});
    const std::string warning = "The AnimationClip 'Modern' used by the Animation component 'Other' must be marked as Legacy.";
    // Asking for the count is what tries to build the states. No state comes of it, so the second
    // call tries again and warns again, giving two warnings for two calls.
    EXPECT_EQ(unplayable.GetStateCount(), 0);
    EXPECT_EQ(unplayable.GetStateCount(), 0);
    EXPECT_EQ(harness.Log().Count(warning), 2u);
    // The warning points at the clip, the asset that has to change, although its text also names
    // the component's object.
    EXPECT_EQ(harness.Log().Find(warning).value().instanceID, modern.GetInstanceID());
    EXPECT_FALSE(unplayable.IsInManagerList()) << "a component without states costs nothing per frame";
}

TEST_F(AnimationComponentTest, TheDefaultClipPlaysAutomaticallyWhenTheObjectComesActive)
{
    GameObject& other = NewObject("Other");
    // Switched off before the component is added, so that automatic play cannot begin until the
    // object is activated below.
    other.SetActive(false);
    Animation& automatic = AddAnimation(other, {walk}, true);
    EXPECT_FALSE(automatic.IsAnyPlaying());
    other.SetActive(true);
    EXPECT_TRUE(automatic.IsPlaying("Walk"));

    // Wave is not among this component's clips, so as the default it cannot be resolved: the call
    // returns false and logs.
    automatic.SetClip(wave);
    // Cleared so that the counts below cover just the two default-play calls; the total must still
    // be 1 after the second.
    harness.Log().Clear();
    EXPECT_FALSE(automatic.PlayDefaultAnimation(kPlayModeStopAll));
    EXPECT_EQ(harness.Log().Count("Default clip could not be found in attached animations list."), 1u);
    automatic.SetClip(nullptr);
    EXPECT_FALSE(automatic.PlayDefaultAnimation(kPlayModeStopAll));
    EXPECT_EQ(harness.Log().Entries().size(), 1u) << "no default clip at all is silent";
}

// Each list is checked through its head's next node, so the component has to be first in it. The
// switch happens while Walk plays and must take effect at once, before another frame runs.
TEST_F(AnimationComponentTest, AnimatePhysicsMovesTheComponentToTheFixedStepList)
{
    animation->Play("Walk", kPlayModeStopSameLayer);
    AnimationManager& manager = *AnimationManager::Get();
    EXPECT_EQ(manager.GetNormalList().next, &animation->GetManagerNode());
    animation->SetAnimatePhysics(true);
    EXPECT_EQ(manager.GetPhysicsList().next, &animation->GetManagerNode());
    harness.StepFrames(5);
    EXPECT_NEAR(State("Walk").GetTime(), 0.1, 1e-4) << "updated in the fixed steps of the frames";
    // Deactivation does two things: it unlinks the component from its manager list and stops its
    // states, so nothing is left running unseen.
    actor->SetActive(false);
    EXPECT_FALSE(animation->IsInManagerList());
    EXPECT_FALSE(animation->IsAnyPlaying()) << "deactivation stops the states";
}

TEST_F(AnimationComponentTest, TheNetworkProviderReadsAndWritesEveryStateInOrder)
{
    IAnimationStateNetworkProvider& provider = *GetIAnimationStateNetworkProvider();
    GameObject& fresh = NewObject("Fresh");
    Animation& unbuilt = AddAnimation(fresh, {walk, wave});
    // No earlier call has built this component's states, so the provider must do it before
    // counting, or it would answer 0.
    EXPECT_EQ(provider.GetStateCount(unbuilt), 2) << "the states are built first";
    GameObject& bare = NewObject("Bare");
    EXPECT_EQ(provider.GetStateCount(AddAnimation(bare, {})), 0);

    animation->Play("Walk", kPlayModeStopSameLayer);
    harness.StepFrames(5);
    // In the list's order, which sampling sorted by layer, then name (descending).
    ASSERT_EQ(animation->GetStates()[0], &State("Wave"));
    // Records match states by index alone. Wave is first and Walk second, so reader and writer
    // must agree on the list's order.
    AnimationStateNetworkRecord records[2];
    provider.ReadStates(*animation, records, 2);
    EXPECT_EQ(records[1].enabled, 1);
    EXPECT_EQ(records[1].weight, 1.0f);
    EXPECT_NEAR(records[1].time, 0.1f, 1e-5f);
    EXPECT_EQ(records[0].enabled, 0);

    // Wave is to be on, with weight 0.5 at 0.05 s. Walk's record goes back as it was read.
    records[0] = AnimationStateNetworkRecord{1, {}, 0.5f, 0.05f};
    // Opens a gap of five seconds since Wave was last updated. If the write kept that old update
    // time, the next frame would carry Wave far past its 0.1 s end; instead it reaches 0.05 + 0.02
    // = 0.07.
    harness.AdvanceClock(5.0);
    harness.StepFrame();
    provider.WriteStates(*animation, records, 2);
    EXPECT_TRUE(State("Wave").IsEnabled());
    EXPECT_EQ(State("Wave").GetWeight(), 0.5f);
    EXPECT_FLOAT_EQ(State("Wave").GetWrappedTime(), 0.05f);
    harness.StepFrame();
    EXPECT_NEAR(State("Wave").GetTime(), 0.07, 1e-5) << "switched on, the state does not jump by the time it was off";
}
} // namespace
} // namespace animtest
