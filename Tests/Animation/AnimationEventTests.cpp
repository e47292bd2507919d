// Animation events delivered to script methods while clips play.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include "Runtime/BaseClasses/BatchDelete.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/Object.h"

namespace animtest
{
namespace
{
// Plays clips with events and checks which script methods are called, in what order and with what
// values, and where the state's time ends up. PlayWithEvents builds a fresh object, clip and
// component and keeps them in the fixture, while the script component records its calls in notes
// and can run a hook inside one. Some tests step whole frames of 0.02 s; others reset the state
// with Init, enable it again and pass global times to UpdateAnimation, which gives exact sweeps.
// Later tests use the hook to change, replace or destroy what is being played in the middle of an
// update.
class AnimationEventTest : public AnimationSceneTest
{
protected:
    // An animated object with notes, playing a one-second clip of the wrap mode with these events.
    AnimationState& PlayWithEvents(int32_t wrapMode, std::vector<AnimationEvent> events)
    {
        actor = &NewObject("Actor");
        notes = AddNotes(*actor);
        clip = &MakeClip("Act", wrapMode);
        AnimateX(*clip, "", {{0.0f, 0.0f}, {1.0f, 1.0f}});
        clip->SetEvents(std::move(events));
        animation = &AddAnimation(*actor, {clip});
        animation->Play("Act", kPlayModeStopSameLayer);
        return *animation->GetState("Act");
    }

    GameObject* actor = nullptr;
    Ref<EventNotes> notes;
    AnimationClip* clip = nullptr;
    Animation* animation = nullptr;
};

// All seven events sit at 0.05 s with the same four parameter values, so what differs between the
// calls comes from the method's signature alone. They are delivered in the order of the list,
// which lets calls[n] be matched to the n-th method name.
TEST_F(AnimationEventTest, TheParameterOfTheMethodDecidesWhatItReceives)
{
    GameObject& other = NewObject("Other");
    std::vector<AnimationEvent> events;
    for (const char* method : {"Step", "TakeFloat", "TakeInt", "TakeString", "TakeObject", "TakeMood", "TakeEvent"})
    {
        events.push_back(MakeEvent(0.05f, method));
        events.back().floatParameter = 2.5f;
        events.back().intParameter = 3;
        events.back().data = "text";
        events.back().objectReferenceParameter.SetInstanceID(other.GetInstanceID());
        events.back().messageOptions = 1;
    }
    PlayWithEvents(kWrapModeOnce, events);
    harness.StepFrames(5);
    // An assertion that ends the test, because the checks below index into calls.
    ASSERT_EQ(notes->Methods(), (std::vector<std::string>{"Step", "TakeFloat", "TakeInt", "TakeString", "TakeObject", "TakeMood", "TakeEvent"}));
    EXPECT_EQ(notes->calls[1].number, 2.5f);
    EXPECT_EQ(notes->calls[2].number, 3.0f);
    EXPECT_EQ(notes->calls[3].text, "text");
    ASSERT_TRUE(notes->calls[4].object);
    EXPECT_EQ(notes->calls[4].object->nativePtr, &other);
    EXPECT_EQ(notes->calls[5].number, 3.0f) << "an enum parameter gets the int parameter";

    const Ref<QuarnEngine::AnimationEvent>& event = notes->calls[6].event;
    ASSERT_TRUE(event);
    EXPECT_EQ(event->time, 0.05f);
    EXPECT_EQ(event->functionName, "TakeEvent");
    // The event's data string reaches the script object as stringParameter.
    EXPECT_EQ(event->stringParameter, "text");
    EXPECT_EQ(event->floatParameter, 2.5f);
    EXPECT_EQ(event->intParameter, 3);
    EXPECT_EQ(int32_t(event->messageOptions), 1);
    EXPECT_TRUE(event->get_firedByLegacyAnimation());
    EXPECT_FALSE(event->get_firedByAnimator());
    ASSERT_TRUE(event->stateSender);
    EXPECT_EQ(event->stateSender->get_name(), "Act");
}

// TakeBool and TakeTwo have signatures the delivery refuses, so they leave an error and no
// recorded call. Throw is recorded and then throws, and Step at the same time must still arrive,
// on both script components.
TEST_F(AnimationEventTest, AnUnsupportedSignatureIsReportedAndTheOtherScriptsStillReceive)
{
    std::vector<AnimationEvent> events = {MakeEvent(0.05f, "TakeBool"), MakeEvent(0.05f, "TakeTwo"), MakeEvent(0.06f, "Throw"),
                                          MakeEvent(0.06f, "Step")};
    PlayWithEvents(kWrapModeOnce, events);
    // Added after playback has begun but before the first frame, so it is present when the events
    // fire.
    Ref<EventNotes> second = AddNotes(*actor);
    harness.Log().ExpectError("Failed to call AnimationEvent TakeBool of class EventNotes.\nThe function must have either 0 or 1 parameters and "
                              "the parameter can only be: string, float, int, enum, Object and AnimationEvent.");
    harness.Log().ExpectError("Failed to call AnimationEvent TakeTwo of class EventNotes.");
    harness.Log().ExpectError("thrown by an animation event");
    harness.StepFrames(5);
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"Throw", "Step"}));
    EXPECT_EQ(second->Methods(), (std::vector<std::string>{"Throw", "Step"})) << "an exception does not stop the delivery";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// Sends the event directly, with no frame stepped, so playback adds no calls of its own. The
// result tells whether a script received it: true while the object is active, false afterwards,
// with the call count still at 1.
TEST_F(AnimationEventTest, AnInactiveGameObjectReceivesNothing)
{
    AnimationState& state = PlayWithEvents(kWrapModeOnce, {MakeEvent(0.1f, "Step")});
    EXPECT_TRUE(SendAnimationEventToScripts(clip->GetEvents()[0], *animation, &state, nullptr, nullptr));
    EXPECT_EQ(notes->Methods(), std::vector<std::string>{"Step"});
    actor->SetActive(false);
    EXPECT_FALSE(SendAnimationEventToScripts(clip->GetEvents()[0], *animation, &state, nullptr, nullptr));
    EXPECT_EQ(notes->calls.size(), 1u);
}

TEST_F(AnimationEventTest, TheSweepIncludesItsEndAndALoopFiresBothSidesOfTheWrap)
{
    // Driven directly from the global time 0, so that the times are exact.
    AnimationState& state = PlayWithEvents(kWrapModeLoop, {MakeEvent(0.0f, "TakeString"), MakeEvent(0.5f, "Step"), MakeEvent(0.99f, "TakeInt")});
    // Init puts the state back to the global time 0 and Play's effect is lost with it, so the
    // enabled flag has to be set again before the state is updated.
    state.Init("Act", clip, kWrapModeLoop, false, 0.0);
    state.SetFlag(AnimationState::kEnabled, true);
    state.UpdateAnimation(*animation, 0.5);
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"TakeString", "Step"})) << "the event at the previous time and the one at the end";
    notes->calls.clear();
    // From 0.5 to 1.25 the loop wraps at 1.0: the event at 0.99 fires first, then the one at 0.0.
    // Step at 0.5 ended the previous sweep and is not sent a second time, and the new pass stops
    // at 0.25, short of it.
    state.UpdateAnimation(*animation, 1.25);
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"TakeInt", "TakeString"})) << "up to the stop time, then from the start";
}

TEST_F(AnimationEventTest, OneLongStepOfAOnceClipFiresEveryRemainingEvent)
{
    AnimationState& state = PlayWithEvents(kWrapModeOnce, {MakeEvent(0.2f, "Step"), MakeEvent(0.6f, "TakeInt"), MakeEvent(1.0f, "TakeFloat")});
    state.Init("Act", clip, kWrapModeOnce, false, 0.0);
    state.SetFlag(AnimationState::kEnabled, true);
    // The step runs to 1.5, beyond the clip's end at 1.0. The event placed exactly on the end must
    // still fire, after the earlier ones.
    state.UpdateAnimation(*animation, 1.5);
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"Step", "TakeInt", "TakeFloat"}));
}

TEST_F(AnimationEventTest, ACallbackThatMovesTheHeadEndsTheSweep)
{
    AnimationState& state = PlayWithEvents(kWrapModeOnce, {MakeEvent(0.01f, "Step"), MakeEvent(0.015f, "TakeInt")});
    // The first frame sweeps from 0 to 0.02 and covers both events. The hook moves the time during
    // the first one, so the rest of that sweep no longer applies and TakeInt is dropped.
    notes->hook = [&state](EventNotes&) { state.SetTime(0.5); };
    harness.StepFrame();
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"Step"}));
    EXPECT_NEAR(state.GetTime(), 0.5, 1e-6) << "the state keeps the time the callback set";
}

// The event times 0.25 and 0.5 are exact in binary, so the head can be compared with the event's
// time without a tolerance.
TEST_F(AnimationEventTest, ReversingOrPausingInACallbackPutsTheHeadOnTheEvent)
{
    AnimationState& state = PlayWithEvents(kWrapModeClampForever, {MakeEvent(0.25f, "Step"), MakeEvent(0.5f, "TakeInt")});
    state.Init("Act", clip, kWrapModeClampForever, false, 0.0);
    state.SetFlag(AnimationState::kEnabled, true);
    notes->hook = [&state](EventNotes&) { state.SetSpeed(-1.0f); };
    // The sweep was meant to reach 0.4, but the speed changes at the event. The head is put back
    // to 0.25, because the remaining 0.15 s belonged to the old direction.
    state.UpdateAnimation(*animation, 0.4);
    EXPECT_EQ(notes->Methods(), std::vector<std::string>{"Step"});
    EXPECT_EQ(state.GetWrappedTime(), 0.25f);
    EXPECT_EQ(state.GetTime(), 0.25);
    // Another 0.2 s at speed -1 leads from 0.25 to 0.05.
    state.UpdateAnimation(*animation, 0.6);
    EXPECT_EQ(notes->calls.size(), 1u) << "sweeping back from the event does not send it again";
    EXPECT_NEAR(state.GetWrappedTime(), 0.05f, 1e-6f);

    notes->calls.clear();
    notes->hook = [&state](EventNotes&) { state.SetSpeed(0.0f); };
    state.SetTime(0.0);
    state.SetSpeed(1.0f);
    // Global time goes from 0.6 to 0.9, so the head would travel from 0 to 0.3; the pause in the
    // callback holds it at 0.25.
    state.UpdateAnimation(*animation, 0.9);
    EXPECT_EQ(notes->Methods(), std::vector<std::string>{"Step"});
    EXPECT_EQ(state.GetWrappedTime(), 0.25f) << "paused on the event";
    // Left in place, the hook would pause the state again at TakeInt. The last update then covers
    // 0.25 to 0.55, which passes 0.5 without sending Step again.
    notes->hook = nullptr;
    state.SetSpeed(1.0f);
    state.UpdateAnimation(*animation, 1.2);
    EXPECT_EQ(notes->Methods(), (std::vector<std::string>{"Step", "TakeInt"})) << "going on continues with the next event";
}

TEST_F(AnimationEventTest, ACallbackThatReplacesThePlayingClipLeavesNoStateDangling)
{
    AnimationState& state = PlayWithEvents(kWrapModeLoop, {MakeEvent(0.01f, "Step")});
    (void)state;
    AnimationClip& replacement = MakeClip("Other");
    AnimateX(replacement, "", {{0.0f, 5.0f}, {1.0f, 5.0f}});
    // Runs inside the update of the very state it replaces, so that update must not touch the old
    // state after the callback. The test's own reference to it is dead from here on as well.
    notes->hook = [&](EventNotes&) { animation->AddClip(replacement, "Act", Animation::kNoFirstFrame, Animation::kNoLastFrame, false); };
    // The event at 0.01 fires in the first frame, and the other two frames show that the component
    // goes on with the new state.
    harness.StepFrames(3);
    ASSERT_NE(animation->GetState("Act"), nullptr);
    EXPECT_EQ(animation->GetState("Act")->GetClip()->GetName(), std::string("Act"));
    EXPECT_EQ(animation->GetStateCount(), 1);
}
// A destroyed animation waits for the deletion thread; its states must not: each is in its clip's
// list, which the clip walks when it is destroyed, on the main thread and perhaps before the deletion
// thread gets to the animation. Whether the animation goes at once or by Destroy from its own event,
// its states have left the list when the destruction is done, and the clip destroyed right after
// touches nothing the deletion thread frees.
TEST_F(AnimationEventTest, ADestroyedAnimationsStatesLeaveTheirClipBeforeTheDeletionThreadFreesThem)
{
    struct Case
    {
        const char* name;
        bool fromItsOwnEvent;
    };
    for (const Case& c : {Case{"at once, between frames", false}, Case{"by Destroy from its own event", true}})
    {
        PlayWithEvents(kWrapModeLoop, {MakeEvent(0.05f, "Step")});
        ASSERT_TRUE(clip->GetStateList().IsLinked()) << c.name;
        // Finishes deletions left from before, so this round starts with none pending.
        WaitForBatchDeletes();
        if (c.fromItsOwnEvent)
        {
            // The destruction starts while the state is still sweeping its events. The script
            // object stays readable afterwards because the fixture holds its own reference in
            // notes.
            notes->hook = [this](EventNotes&) { QuarnEngine::Object::Destroy(WrapperOf(*actor)); };
            harness.StepFrames(5);
            EXPECT_EQ(notes->Methods(), std::vector<std::string>{"Step"}) << c.name;
        }
        else
        {
            // Two frames are 0.04 s, so the destruction comes before the event at 0.05.
            harness.StepFrames(2);
            DestroyObjectChecked(actor, false);
        }
        EXPECT_FALSE(clip->GetStateList().IsLinked()) << c.name;
        // Destroyed before waiting for the deletion thread, because this is the order in which a
        // state left in the clip's list could be reached after it was freed.
        DestroyObjectNow(clip);
        WaitForBatchDeletes();
    }
}
} // namespace
} // namespace animtest
