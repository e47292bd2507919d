// The audio fade and pause actions on real audio sources of the running player: the fades' linear
// course, their overshoot on the last frame, real time against a paused game, and the global pause.
#include <string>

#include <gtest/gtest.h>

#include "AddOnActionTestSupport.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/StateMachine/Actions/Audio/AudioFadeActions.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;

namespace
{
// Runs the fades on sources that have no clip. A fade only moves the volume over time, so nothing
// needs to be playing and no sound is mixed.
class AudioFadeActions : public AddOnActionTest
{
protected:
    Ref<QuarnEngine::AudioSource> Source(const std::string& name, float volume)
    {
        const GameObjectRef holder = Make(name);
        Ref<QuarnEngine::AudioSource> source = holder->AddComponent<QuarnEngine::AudioSource>();
        // A fatal assertion is only possible in a function returning void, so a failure is noted
        // here and the null source is handed back, with the guard below keeping it from being
        // used.
        EXPECT_TRUE(source);
        if (source)
            source->set_volume(volume);
        return source;
    }
};

TEST_F(AudioFadeActions, FadesRunLinearlyOverTheirTimeThenRaiseTheirEventAndFinish)
{
    // The restored fade time is 1 s, so a frame of 0.25 s is a quarter of each fade: the first
    // loses 0.2 a frame from 0.8, the second gains 0.125 a frame from 0.
    UseFrameTime(0.25);
    const Ref<QuarnEngine::AudioSource> loud = Source("Loud", 0.8f);
    const Ref<QuarnEngine::AudioSource> quiet = Source("Quiet", 0.0f);
    Ref<AudioFadeToSilence> down = Restored<AudioFadeToSilence>();
    down->gameObject = ObjectSelector(loud->get_gameObject());
    down->finishEvent = Event("B");
    Ref<AudioFadeUpToVolume> up = Restored<AudioFadeUpToVolume>();
    up->gameObject = ObjectSelector(quiet->get_gameObject());
    up->volume = FsmFloat::FromFloat(0.5f);
    const Ref<FsmInstance> downMachine = Run(down);
    const Ref<FsmInstance> upMachine = Run(up);
    // Half the time has passed: 0.8 less 0.8 x 0.5 is 0.4, and 0.5 x 0.5 is 0.25.
    harness.StepFrames(2);
    EXPECT_NEAR(loud->get_volume(), 0.4f, 1e-4f);
    EXPECT_NEAR(quiet->get_volume(), 0.25f, 1e-4f);
    harness.StepFrames(2);
    EXPECT_NEAR(loud->get_volume(), 0.0f, 1e-4f);
    EXPECT_EQ(StateOf(downMachine.Get()), "Test") << "exactly at the fade time: not yet over";
    // The fifth frame brings the time to 1.25 s. Only the first fade has an event and moves to
    // "B"; the other simply finishes. The volume is moved before the end is noticed and is not
    // held at its target, hence 0.5 x 1.25 = 0.625.
    harness.StepFrame();
    EXPECT_EQ(StateOf(downMachine.Get()), "B");
    EXPECT_TRUE(Finished(upMachine));
    EXPECT_NEAR(quiet->get_volume(), 0.625f, 1e-4f) << "the last frame overshoots by one step";
}

TEST_F(AudioFadeActions, RealTimeFadesProceedWhileTheGameIsPausedAndScaledOnesStall)
{
    UseFrameTime(0.25);
    // The scale is 0 before either fade is entered, so the scaled one never sees any time pass.
    harness.SetTimeScale(0.0f);
    const Ref<QuarnEngine::AudioSource> real = Source("Real", 1.0f);
    const Ref<QuarnEngine::AudioSource> scaled = Source("Scaled", 1.0f);
    Ref<AudioFadeToSilence> realFade = Restored<AudioFadeToSilence>();
    realFade->gameObject = ObjectSelector(real->get_gameObject());
    realFade->realTime = true;
    Ref<AudioFadeToSilence> scaledFade = Restored<AudioFadeToSilence>();
    scaledFade->gameObject = ObjectSelector(scaled->get_gameObject());
    const Ref<FsmInstance> realMachine = Run(realFade);
    const Ref<FsmInstance> scaledMachine = Run(scaledFade);
    // Six frames are 1.5 s of real time, more than the 1 s the fade needs. The last step may carry
    // the volume past 0, so the check below asks for at most 0, while the stalled one must be
    // exactly unchanged.
    harness.StepFrames(6);
    EXPECT_TRUE(Finished(realMachine));
    EXPECT_LE(real->get_volume(), 0.0f);
    EXPECT_FALSE(Finished(scaledMachine));
    EXPECT_EQ(scaled->get_volume(), 1.0f);
    // The time scale is put back so that it does not stay at 0 after the test.
    harness.SetTimeScale(1.0f);
}

TEST_F(AudioFadeActions, AZeroTimeOrAMissingSourceStillTimesRaisesAndFinishes)
{
    const Ref<QuarnEngine::AudioSource> kept = Source("Kept", 0.7f);
    Ref<AudioFadeToSilence> instant = Restored<AudioFadeToSilence>();
    instant->gameObject = ObjectSelector(kept->get_gameObject());
    instant->fadeTime = FsmFloat::FromFloat(0.0f);
    instant->finishEvent = Event("B");
    Ref<AudioFadeUpToVolume> nothing = Restored<AudioFadeUpToVolume>();
    nothing->gameObject = ObjectSelector(Make("Silent"));
    nothing->fadeTime = FsmFloat::FromFloat(0.1f);
    const Ref<FsmInstance> instantMachine = Run(instant);
    const Ref<FsmInstance> nothingMachine = Run(nothing);
    // Even a fade of no length does not end on entering; it takes the first tick to see that its
    // time is over.
    EXPECT_EQ(StateOf(instantMachine.Get()), "Test");
    harness.StepFrame();
    EXPECT_EQ(StateOf(instantMachine.Get()), "B");
    EXPECT_EQ(kept->get_volume(), 0.7f) << "a rate of 0 keeps the volume";
    // The object has no source to fade, yet the action counts its 0.1 s and finishes instead of
    // waiting for ever.
    harness.StepFrames(10);
    EXPECT_TRUE(Finished(nothingMachine));
}

TEST_F(AudioFadeActions, AnEntryWhoseTargetResolvesToNothingFadesTheSourceFoundBefore)
{
    UseFrameTime(0.25);
    const Ref<QuarnEngine::AudioSource> loud = Source("Loud", 0.8f);
    const Ref<QuarnEngine::AudioSource> quiet = Source("Quiet", 0.0f);
    Ref<AudioFadeToSilence> down = Restored<AudioFadeToSilence>();
    down->gameObject = ObjectSelector(loud->get_gameObject());
    down->fadeTime = FsmFloat::FromFloat(0.5f);
    Ref<AudioFadeUpToVolume> up = Restored<AudioFadeUpToVolume>();
    up->gameObject = ObjectSelector(quiet->get_gameObject());
    up->fadeTime = FsmFloat::FromFloat(0.5f);
    const Ref<FsmInstance> downMachine = Run(down);
    const Ref<FsmInstance> upMachine = Run(up);
    // Three frames are 0.75 s, past the fade time of 0.5 s, so both fades have run out and moved
    // their volumes to the far end before being entered again.
    harness.StepFrames(3);
    ASSERT_TRUE(Finished(downMachine));
    ASSERT_TRUE(Finished(upMachine));
    // Clearing the variable leaves the selector in place but makes it resolve to nothing on the
    // next entry.
    down->gameObject->GetObjectVariable()->WriteValue(nullptr);
    up->gameObject->GetObjectVariable()->WriteValue(nullptr);
    Reenter(downMachine);
    Reenter(upMachine);
    // One frame is half of the 0.5 s. From the remembered 0.8 that gives 0.4, and from 0 towards
    // the restored volume of 1 it gives 0.5. Starting from the volumes the first run left would
    // give neither.
    harness.StepFrame();
    EXPECT_NEAR(loud->get_volume(), 0.4f, 1e-4f) << "the earlier source, from the volume it had when it was found";
    EXPECT_NEAR(quiet->get_volume(), 0.5f, 1e-4f);
}

TEST_F(AudioFadeActions, ListenerPauseFollowsItsVariableEveryFrame)
{
    Ref<AudioListenerSetPause> pause = Restored<AudioListenerSetPause>();
    pause->paused = FsmBool::FromBool(true);
    pause->everyFrame = true;
    Run(pause);
    // The pause is global and applied on entering, before any frame. The test ends with it
    // switched off again, so it does not carry over.
    EXPECT_TRUE(QuarnEngine::AudioListener::get_pause());
    pause->paused->WriteValue(false);
    harness.StepFrame();
    EXPECT_FALSE(QuarnEngine::AudioListener::get_pause());
}
} // namespace
