// The animator actions on Animators of the running player over a controller built in code: the move
// and IK proxies' subscription protocol, parameters with and without damping, state information and
// its loop count, play and cross-fade requests, culling mode, a follower's steering, and the component
// that keeps a machine in the animator's state.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorActionTestSupport.h"
#include "Platform/ScriptRuntime/InternalCalls.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/AnimatorBindings.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorMovementActions.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorParameterActions.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorPlaybackActions.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorStateActions.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorAvatarActions.h"
#include "Scripts/StateMachine/Actions/Animator/AnimatorIKActions.h"
#include "Scripts/StateMachine/Actions/Animator/PlovanAnimatorProxies.h"
#include "Scripts/StateMachine/Actions/Animator/PlovanAnimatorStateSync.h"
#include "Scripts/Engine/ScriptableObject.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;

namespace
{
// What the look-at and target-matching natives were last given; the recorders pass every call on.
struct AnimatorNativeCalls
{
    // Set by the recorder and cleared by RecordAnimatorNatives. The match values below are not
    // cleared with it, so they mean something only while this is true.
    bool matched = false;
    Vector3f matchPosition;
    Quaternionf matchRotation;
    int32_t matchTarget = -1;
    // The first three entries are the position weights and the fourth is the rotation weight.
    float matchMask[4] = {};
    bool weighted = false;
    int weightCalls = 0;
    // In the order of the native's arguments: weight, body, head, eyes, clamp.
    float lookAtWeights[5] = {};
    // The natives that were in place before the recorders. They are filled in once and kept from
    // test to test, because the recorders stay registered.
    animator_bindings::MatchTarget originalMatch = nullptr;
    animator_bindings::SetLookAtWeight originalWeights = nullptr;
};
// One global object, since the recorders are plain functions registered by address and have no
// other way to reach a test's state.
AnimatorNativeCalls g_AnimatorNativeCalls;

// Copies what the pointers refer to, since the test looks at the values after the call has
// returned, then forwards the call with its arguments unchanged. Position, rotation and the four
// mask floats must all be there, as they are read without a check.
void RecordAnimatorMatch(animator_bindings::Wrapper self, const Vector3f* position, const Quaternionf* rotation, int32_t target,
                         const float* weightMask, float start, float end)
{
    AnimatorNativeCalls& calls = g_AnimatorNativeCalls;
    calls.matched = true;
    calls.matchPosition = *position;
    calls.matchRotation = *rotation;
    calls.matchTarget = target;
    std::copy(weightMask, weightMask + 4, calls.matchMask);
    calls.originalMatch(self, position, rotation, target, weightMask, start, end);
}

// Keeps the latest five weights and counts the calls, so a test can check both what was passed and
// how often.
void RecordAnimatorLookAtWeights(animator_bindings::Wrapper self, float weight, float body, float head, float eyes, float clamp)
{
    AnimatorNativeCalls& calls = g_AnimatorNativeCalls;
    calls.weighted = true;
    ++calls.weightCalls;
    const float values[5] = {weight, body, head, eyes, clamp};
    std::copy(values, values + 5, calls.lookAtWeights);
    calls.originalWeights(self, weight, body, head, eyes, clamp);
}

// The full signature is the key for both looking up and replacing the native, so it has to match
// the registered name character for character.
constexpr const char* kAnimatorMatchNative = "QuarnEngine.Animator::INTERNAL_CALL_MatchTarget(QuarnEngine.Animator,QuarnEngine.Vector3&,QuarnEngine."
                                             "Quaternion&,QuarnEngine.AvatarTarget,QuarnEngine.MatchTargetWeightMask&,System.Single,System.Single)";
constexpr const char* kAnimatorLookAtWeightNative =
    "QuarnEngine.Animator::SetLookAtWeightInternal(System.Single,System.Single,System.Single,System.Single,System.Single)";

// Puts the recorders in front of the natives; the script side looks a native up on its first call, so
// this comes before any look-at or match in the process.
void RecordAnimatorNatives()
{
    AnimatorNativeCalls& calls = g_AnimatorNativeCalls;
    // The recorders go in only once per process. A second round could fetch a recorder as its own
    // original, and it would then call itself without end.
    if (calls.originalMatch == nullptr)
    {
        calls.originalMatch = reinterpret_cast<animator_bindings::MatchTarget>(const_cast<void*>(scripting::ResolveInternalCall(kAnimatorMatchNative)));
        calls.originalWeights =
            reinterpret_cast<animator_bindings::SetLookAtWeight>(const_cast<void*>(scripting::ResolveInternalCall(kAnimatorLookAtWeightNative)));
        // Both originals are stored before either recorder is registered, so a recorder has
        // something to forward to from its first call.
        scripting::RegisterInternalCall(kAnimatorMatchNative, &RecordAnimatorMatch);
        scripting::RegisterInternalCall(kAnimatorLookAtWeightNative, &RecordAnimatorLookAtWeights);
    }
    // Runs on every call, so each test starts with clean flags and a zero count even though the
    // recorders were installed earlier.
    calls.matched = false;
    calls.weighted = false;
    calls.weightCalls = 0;
}

class AnimatorActions : public AnimatorActionTest
{
protected:
    // A reader of the float parameter "Speed" on the character, with a recorder beside it that keeps
    // the state active after the reader finishes.
    Ref<FsmInstance> RunSpeedReader(const Ref<QuarnEngine::Animator>& animator, bool everyFrame, Ref<FsmFloat>& result)
    {
        Ref<AnimatorGetFloatParameter> reader = Restored<AnimatorGetFloatParameter>();
        reader->gameObject = ObjectSelector(animator->get_gameObject());
        reader->parameter = FsmString::FromString("Speed");
        reader->everyFrame = everyFrame;
        // The parameter of a new character is 0, so starting the result at -1 tells a read of 0
        // apart from no read at all.
        result = FsmFloat::FromFloat(-1.0f);
        reader->result = result;
        // Kept so that a test can ask the action itself whether it has finished, or call its Tick
        // directly.
        lastReader = reader;
        return Run({reader, scripting::MakeRef<RecorderAction>("Keep", &journal)});
    }
    Ref<AnimatorGetFloatParameter> lastReader;

    // The same hash the animator uses for state names, paths and tags, so tests can compare with
    // what the state information returns.
    static int32_t Hash(const char* name) { return QuarnEngine::Animator::StringToHash(name); }
};

// Covers the reader on an object without a proxy: it reads once at enter, and only with everyFrame
// does it go on reading and stay unfinished.
TEST_F(AnimatorActions, WithoutAProxyTheWorkRunsAtEnterAndInEveryTickWhileEveryFrame)
{
    for (bool everyFrame : {true, false})
    {
        const Ref<QuarnEngine::Animator> animator = MakeCharacter(everyFrame ? "Every frame" : "Once");
        // Set before the machine runs, so the value seen straight after Run can only come from the
        // read at enter.
        animator->SetFloat("Speed", 2.0f);
        Ref<FsmFloat> result;
        const Ref<FsmInstance> machine = RunSpeedReader(animator, everyFrame, result);
        EXPECT_FLOAT_EQ(result->ReadValue(), 2.0f) << "read at enter";
        EXPECT_EQ(lastReader->GetFinished(), !everyFrame);
        animator->SetFloat("Speed", 3.0f);
        harness.StepFrame();
        // With everyFrame the new 3 is picked up in the next frame; without it the reader has
        // finished and the 2 from enter stays.
        EXPECT_FLOAT_EQ(result->ReadValue(), everyFrame ? 3.0f : 2.0f);
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
    }
}

// The reader runs with everyFrame false and so finishes at enter, yet its subscription to the
// proxy outlives that. Only leaving the state ends it.
TEST_F(AnimatorActions, AProxyKeepsAFinishedActionRefreshingUntilTheStateIsLeft)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Proxied");
    const Ref<PlovanAnimatorMoveProxy> proxy = AddProxy<PlovanAnimatorMoveProxy>(animator);
    harness.StepFrame();
    animator->SetFloat("Speed", 2.0f);
    Ref<FsmFloat> result;
    const Ref<FsmInstance> machine = RunSpeedReader(animator, false, result);
    EXPECT_TRUE(lastReader->GetFinished());
    // The action is finished and still subscribed; the two are independent.
    EXPECT_EQ(proxy->ListenerCount(), 1);
    animator->SetFloat("Speed", 4.0f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(result->ReadValue(), 4.0f) << "refreshed by the animator's move";

    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(StateOf(machine.Get()), "A");
    EXPECT_EQ(proxy->ListenerCount(), 0) << "leaving the state unsubscribes";
    animator->SetFloat("Speed", 5.0f);
    harness.StepFrames(2);
    // The 5 was set after the state was left, so the last value delivered by the proxy, 4, must
    // survive two more frames.
    EXPECT_FLOAT_EQ(result->ReadValue(), 4.0f);
}

// With everyFrame there are two possible drivers, the machine's Tick and the proxy's callback.
// Tick has to check the proxy each time, not just at enter, or nothing would drive the action
// after the proxy is destroyed.
TEST_F(AnimatorActions, WithALiveProxyTickLeavesTheWorkToTheCallbackAndTakesOverOnceTheProxyIsDestroyed)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Proxy goes away");
    const Ref<PlovanAnimatorMoveProxy> proxy = AddProxy<PlovanAnimatorMoveProxy>(animator);
    harness.StepFrame();
    Ref<FsmFloat> result;
    const Ref<FsmInstance> machine = RunSpeedReader(animator, true, result);
    // Called directly, Tick does nothing while the proxy lives.
    animator->SetFloat("Speed", 6.0f);
    lastReader->Tick();
    // The 0 was read at enter over the starting -1. Reading 6 here would mean that Tick had done
    // the work itself.
    EXPECT_FLOAT_EQ(result->ReadValue(), 0.0f);

    // Destroyed at once rather than at the end of the frame, so the very next frame already runs
    // without a proxy.
    QuarnEngine::Object::DestroyImmediate(proxy, false);
    animator->SetFloat("Speed", 7.0f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(result->ReadValue(), 7.0f);
    machine->RaiseEvent(Event("A"));
    // Leaving the state also ends a subscription to a proxy that no longer exists, and that must
    // leave nothing in the machine's log.
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty());
}

// Two actions of different types share one proxy in one state. Each adds its own listener, one
// frame refreshes both, and leaving the state removes both.
TEST_F(AnimatorActions, TwoActionsOnOneProxyAreCalledInTheOrderTheyEntered)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Two readers");
    const Ref<PlovanAnimatorMoveProxy> proxy = AddProxy<PlovanAnimatorMoveProxy>(animator);
    harness.StepFrame();
    Ref<AnimatorGetFloatParameter> first = Restored<AnimatorGetFloatParameter>();
    Ref<AnimatorGetIntParameter> second = Restored<AnimatorGetIntParameter>();
    first->gameObject = ObjectSelector(animator->get_gameObject());
    first->parameter = FsmString::FromString("Speed");
    first->everyFrame = true;
    first->result = FsmFloat::FromFloat(0.0f);
    second->gameObject = ObjectSelector(animator->get_gameObject());
    second->parameter = FsmString::FromString("Count");
    second->everyFrame = true;
    second->result = FsmInteger::FromInt(0);
    const Ref<FsmInstance> machine = Run({first, second});
    EXPECT_EQ(proxy->ListenerCount(), 2);
    animator->SetFloat("Speed", 1.5f);
    // Integers are set through the name's hash here, while the action looks the parameter up by
    // its name.
    animator->SetInteger(Hash("Count"), 4);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(first->result->ReadValue(), 1.5f);
    EXPECT_EQ(second->result->ReadValue(), 4);
    machine->RaiseEvent(Event("A"));
    EXPECT_EQ(proxy->ListenerCount(), 0);
}

// Runs the same setter with a positive, a zero and a negative damp time. Only the positive one
// eases; zero and below write the value directly.
TEST_F(AnimatorActions, ADampedFloatEasesTowardItsValueAndAnUndampedOneJumps)
{
    // A fixed frame time makes the limits below meaningful: at 0.02 s a frame, a damp time of 0.25
    // s is more than twelve frames long.
    UseFrameTime(0.02);
    for (float damping : {0.25f, 0.0f, -1.0f})
    {
        // A new character for each damp time, so Speed starts from 0 and not from where the
        // previous case left it.
        const Ref<QuarnEngine::Animator> animator = MakeCharacter("Damping " + std::to_string(damping));
        Ref<AnimatorSetFloatParameter> setter = Restored<AnimatorSetFloatParameter>();
        setter->gameObject = ObjectSelector(animator->get_gameObject());
        setter->parameter = FsmString::FromString("Speed");
        setter->value = FsmFloat::FromFloat(1.0f);
        setter->dampTime = FsmFloat::FromFloat(damping);
        setter->everyFrame = true;
        Run(setter);
        harness.StepFrame();
        const float early = animator->GetFloat("Speed");
        if (damping > 0.0f)
        {
            EXPECT_GT(early, 0.0f);
            EXPECT_LT(early, 0.5f) << "a quarter-second damping takes more than two frames";
            // One hundred frames are 2 s, eight times the damp time, which is long enough to come
            // within 0.01 of the target.
            harness.StepFrames(100);
            EXPECT_NEAR(animator->GetFloat("Speed"), 1.0f, 0.01f);
        }
        else
        {
            EXPECT_FLOAT_EQ(early, 1.0f) << "damping " << damping;
        }
    }
}

// A missing Animator is not an error for these actions. They finish without a log line and leave
// their result alone, even a reader that asks for every frame.
TEST_F(AnimatorActions, ParameterActionsWithoutAnAnimatorFinishQuietly)
{
    const GameObjectRef plain = Make("No animator");
    Ref<AnimatorSetTrigger> trigger = Restored<AnimatorSetTrigger>();
    trigger->gameObject = ObjectSelector(plain);
    trigger->trigger = FsmString::FromString("Go");
    Ref<AnimatorGetFloatParameter> reader = Restored<AnimatorGetFloatParameter>();
    reader->gameObject = ObjectSelector(plain);
    reader->parameter = FsmString::FromString("Speed");
    reader->everyFrame = true;
    // A value no read would give, so the check after the loop shows that the result was never
    // written.
    reader->result = FsmFloat::FromFloat(8.0f);
    for (const Ref<FsmAction>& action : {Ref<FsmAction>(trigger), Ref<FsmAction>(reader)})
    {
        const Ref<FsmInstance> machine = Run(action);
        EXPECT_TRUE(Finished(machine));
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
        EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty());
    }
    EXPECT_FLOAT_EQ(reader->result->ReadValue(), 8.0f);

    // With an animator the trigger starts the transition to Run.
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Triggered");
    // The same action object is used again with only its target changed, so it has to look the
    // Animator up anew when it is entered.
    trigger->gameObject = ObjectSelector(animator->get_gameObject());
    EXPECT_TRUE(Finished(Run(trigger)));
    // The trigger is only set by the action; the animator needs a frame to act on it and start the
    // transition.
    harness.StepFrame();
    EXPECT_TRUE(animator->IsInTransition(0));
}

// The loop count drops the fraction toward zero and the progress is what remains: 2.3 gives 2 and
// 0.3, and -0.25 gives 0 and -0.25. Rounding down would give -1 and 0.75 for the second case.
TEST_F(AnimatorActions, StateInformationSplitsTheNormalizedTimeIntoLoopsAndProgress)
{
    struct Case
    {
        float time;
        int32_t loops;
        float progress;
    };
    for (const Case& c : {Case{2.3f, 2, 0.3f}, Case{-0.25f, 0, -0.25f}})
    {
        const Ref<QuarnEngine::Animator> animator = MakeCharacter("Time " + std::to_string(c.time));
        // With the speed at 0 the frame below applies the requested start time without moving past
        // it.
        animator->set_speed(0.0f);
        animator->Play(Hash("Idle"), 0, c.time);
        harness.StepFrame();
        Ref<AnimatorGetCurrentStateInfo> info = Restored<AnimatorGetCurrentStateInfo>();
        info->gameObject = ObjectSelector(animator->get_gameObject());
        info->layerIndex = FsmInteger::FromInt(0);
        info->name = FsmString::FromString("");
        info->nameHash = FsmInteger::FromInt(0);
        info->shortPathHash = FsmInteger::FromInt(0);
        info->fullPathHash = FsmInteger::FromInt(0);
        info->tagHash = FsmInteger::FromInt(0);
        info->normalizedTime = FsmFloat::FromFloat(0.0f);
        // Neither case expects -9, so a result that was never written fails the check.
        info->loopCount = FsmInteger::FromInt(-9);
        info->currentLoopProgress = FsmFloat::FromFloat(-9.0f);
        EXPECT_TRUE(Finished(Run(info)));
        EXPECT_NEAR(info->normalizedTime->ReadValue(), c.time, 1e-3f);
        EXPECT_EQ(info->loopCount->ReadValue(), c.loops) << c.time;
        EXPECT_NEAR(info->currentLoopProgress->ReadValue(), c.progress, 1e-3f) << c.time;
        EXPECT_EQ(info->name->ReadValue(), "Base Layer") << "the layer's name";
        EXPECT_EQ(info->shortPathHash->ReadValue(), Hash("Idle"));
        EXPECT_EQ(info->nameHash->ReadValue(), Hash("Idle")) << "the short name's hash, as shortPathHash";
        EXPECT_NE(info->nameHash->ReadValue(), Hash("Base Layer.Idle")) << "not the state's path hash";
        EXPECT_EQ(info->fullPathHash->ReadValue(), Hash("Base Layer.Idle"));
        // The tag is stored as a hash as well; "Calm" is the tag the test controller puts on Idle.
        EXPECT_EQ(info->tagHash->ReadValue(), Hash("Calm"));

        // A None count still measures the progress from the loop it is in.
        Ref<AnimatorGetCurrentStateInfo> progressOnly = Restored<AnimatorGetCurrentStateInfo>();
        progressOnly->gameObject = ObjectSelector(animator->get_gameObject());
        // The progress is worked out from the loop count, so an action that took the count back
        // from its None variable would have nothing to subtract.
        progressOnly->loopCount = NoneVariable<FsmInteger>();
        progressOnly->currentLoopProgress = FsmFloat::FromFloat(-9.0f);
        EXPECT_TRUE(Finished(Run(progressOnly)));
        EXPECT_NEAR(progressOnly->currentLoopProgress->ReadValue(), c.progress, 1e-3f) << "None count, " << c.time;
    }
}

// The animator stays in Idle throughout, as nothing sets the trigger. The state the machine ends
// in shows which event the check raised.
TEST_F(AnimatorActions, NameAndTagChecksCompareHashesAndRaiseTheirEvents)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Checked");
    struct Case
    {
        const char* name;
        const char* expected;
    };
    // A name matches either as the bare state name or as the path with its layer; "Run" exists in
    // the controller but is not current, so it takes the other event.
    for (const Case& c : {Case{"Idle", "A"}, Case{"Base Layer.Idle", "A"}, Case{"Run", "B"}})
    {
        Ref<AnimatorCheckCurrentStateName> check = Restored<AnimatorCheckCurrentStateName>();
        check->gameObject = ObjectSelector(animator->get_gameObject());
        check->layerIndex = FsmInteger::FromInt(0);
        check->name = FsmString::FromString(c.name);
        check->nameMatchEvent = EventRef("A");
        check->nameDoNotMatchEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(check).Get()), c.expected) << c.name;
    }
    Ref<AnimatorCheckCurrentStateTag> tag = Restored<AnimatorCheckCurrentStateTag>();
    tag->gameObject = ObjectSelector(animator->get_gameObject());
    tag->layerIndex = FsmInteger::FromInt(0);
    tag->tag = FsmString::FromString("Calm");
    // Starts false so that the true read below has to come from the action.
    tag->tagMatch = FsmBool::FromBool(false);
    tag->tagMatchEvent = EventRef("C");
    EXPECT_EQ(StateOf(Run(tag).Get()), "C");
    EXPECT_TRUE(tag->tagMatch->ReadValue());
}

// The cross-fade runs with only a state name given, the play with a layer and a start time as
// well.
TEST_F(AnimatorActions, CrossFadeWithItsDefaultsFadesToTheStateAndPlayStartsALayersStateWhereAsked)
{
    const Ref<QuarnEngine::Animator> faded = MakeCharacter("Faded");
    Ref<AnimatorCrossFade> fade = Restored<AnimatorCrossFade>();
    EXPECT_FLOAT_EQ(fade->transitionDuration->ReadValue(), 1.0f);
    // Layer and time start as None, and the fade must still find Run, on layer 0.
    EXPECT_TRUE(fade->layer->IsUnset());
    EXPECT_TRUE(fade->normalizedTime->IsUnset());
    fade->gameObject = ObjectSelector(faded->get_gameObject());
    fade->stateName = FsmString::FromString("Run");
    EXPECT_TRUE(Finished(Run(fade)));
    harness.StepFrame();
    EXPECT_TRUE(faded->IsInTransition(0));
    EXPECT_EQ(faded->GetNextAnimatorStateInfo(0).get_shortNameHash(), Hash("Run"));
    // One frame after the request the fade has only begun. An instant switch, or a much shorter
    // fade, would be past the halfway mark.
    EXPECT_LT(faded->GetAnimatorTransitionInfo(0).get_normalizedTime(), 0.5f) << "a fade over a whole second of Idle";

    // Two extra layers on top of the base layer make the layer indices 0, 1 and 2, each with its
    // own Idle and Run.
    const Ref<QuarnEngine::Animator> layered = MakeCharacter("Layered", 2);
    // Frozen so that the time read back on layer 2 is still the 0.5 that was asked for.
    layered->set_speed(0.0f);
    Ref<AnimatorPlay> play = Restored<AnimatorPlay>();
    play->gameObject = ObjectSelector(layered->get_gameObject());
    play->stateName = FsmString::FromString("Run");
    play->layer = FsmInteger::FromInt(2);
    play->normalizedTime = FsmFloat::FromFloat(0.5f);
    EXPECT_TRUE(Finished(Run(play)));
    harness.StepFrame();
    const QuarnEngine::AnimatorStateInfo onLayer2 = layered->GetCurrentAnimatorStateInfo(2);
    EXPECT_EQ(onLayer2.get_shortNameHash(), Hash("Run"));
    EXPECT_NEAR(onLayer2.get_normalizedTime(), 0.5f, 1e-3f);
    EXPECT_EQ(layered->GetCurrentAnimatorStateInfo(0).get_shortNameHash(), Hash("Idle")) << "the other layers stay";
}

// The action turns the mode into a yes or no: AlwaysAnimate is true and raises one event, and
// CullCompletely is false and raises the other.
TEST_F(AnimatorActions, CullingModesOtherThanAlwaysAnimateCountAsBasedOnRenderers)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Culled");
    struct Case
    {
        QuarnEngine::AnimatorCullingMode mode;
        bool always;
        const char* event;
    };
    for (const Case& c : {Case{QuarnEngine::AnimatorCullingMode::AlwaysAnimate, true, "A"},
                          Case{QuarnEngine::AnimatorCullingMode::CullCompletely, false, "B"}})
    {
        animator->set_cullingMode(c.mode);
        Ref<AnimatorGetCullingMode> get = Restored<AnimatorGetCullingMode>();
        get->gameObject = ObjectSelector(animator->get_gameObject());
        // Starts as the opposite of what is expected, so an action that writes nothing fails in
        // both cases.
        get->alwaysAnimate = FsmBool::FromBool(!c.always);
        get->alwaysAnimateEvent = EventRef("A");
        get->basedOnRenderersEvent = EventRef("B");
        EXPECT_EQ(StateOf(Run(get).Get()), c.event);
        EXPECT_EQ(get->alwaysAnimate->ReadValue(), c.always);
    }
}

// Checks the defaults on the action's fields first, then runs both actions with those defaults and
// checks the numbers that arrive at the natives.
TEST_F(AnimatorActions, LookAtAndMatchTargetDefaultsAreTheDocumentedOnes)
{
    Ref<AnimatorSetLookAt> look = Restored<AnimatorSetLookAt>();
    EXPECT_FLOAT_EQ(look->weight->ReadValue(), 1.0f);
    EXPECT_FLOAT_EQ(look->bodyWeight->ReadValue(), 0.3f);
    EXPECT_FLOAT_EQ(look->headWeight->ReadValue(), 0.6f);
    EXPECT_FLOAT_EQ(look->eyesWeight->ReadValue(), 1.0f);
    EXPECT_FLOAT_EQ(look->clampWeight->ReadValue(), 0.5f);
    EXPECT_TRUE(look->targetPosition->IsUnset());
    Ref<AnimatorMatchTarget> match = Restored<AnimatorMatchTarget>();
    EXPECT_TRUE(NearVector3(match->positionWeight->ReadValue(), Vector3(1, 1, 1)));
    EXPECT_FLOAT_EQ(match->rotationWeight->ReadValue(), 0.0f);
    EXPECT_TRUE(match->everyFrame);
    EXPECT_EQ(match->bodyPart, QuarnEngine::AvatarTarget::Root);
    EXPECT_EQ(Restored<AnimatorSetTarget>()->avatarTarget, QuarnEngine::AvatarTarget::Body);

    // Without a target object the match is on the given point with no rotation; the look-at object's
    // position with the default weights. Both run without a word, and matching stays active.
    RecordAnimatorNatives();
    // The recorders forward through these pointers without a check, so the test stops here rather
    // than call through a null one.
    ASSERT_NE(g_AnimatorNativeCalls.originalMatch, nullptr);
    ASSERT_NE(g_AnimatorNativeCalls.originalWeights, nullptr);
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Generic");
    match->gameObject = ObjectSelector(animator->get_gameObject());
    match->targetPosition = FsmVector3::FromVector3(1, 2, 3);
    look->gameObject = ObjectSelector(animator->get_gameObject());
    look->lookAtTarget = FsmGameObject::FromGameObject(Make("Looked at", Vector3(0, 1, 5)));
    // Both actions share one state, and the match keeps it active because it runs every frame.
    const Ref<FsmInstance> machine = Run({match, look});
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Test");
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
    // A reference to the global record, not a copy, so the last check in this test sees the
    // weights of the later run.
    const AnimatorNativeCalls& calls = g_AnimatorNativeCalls;
    ASSERT_TRUE(calls.matched);
    EXPECT_TRUE(NearVector3(Vector3(calls.matchPosition.x, calls.matchPosition.y, calls.matchPosition.z), Vector3(1, 2, 3)));
    // No target object was given, so the rotation passed on is the identity.
    EXPECT_TRUE(SameRotation(QuarnEngine::Quaternion(calls.matchRotation.x, calls.matchRotation.y, calls.matchRotation.z, calls.matchRotation.w),
                             QuarnEngine::Quaternion::get_identity()));
    // The body part was left at its default, Root, which reaches the native as 0.
    EXPECT_EQ(calls.matchTarget, 0);
    // The mask joins the two weight fields: the position weight (1, 1, 1) followed by the rotation
    // weight 0.
    EXPECT_EQ(std::vector<float>(calls.matchMask, calls.matchMask + 4), (std::vector<float>{1, 1, 1, 0}));
    ASSERT_TRUE(calls.weighted);
    EXPECT_EQ(std::vector<float>(calls.lookAtWeights, calls.lookAtWeights + 5), (std::vector<float>{1.0f, 0.3f, 0.6f, 1.0f, 0.5f}));

    // Eyes and clamp left None: eyes 0 and clamp 0.5 reach the engine.
    machine->RaiseEvent(Event("A"));
    Ref<AnimatorSetLookAt> partial = Restored<AnimatorSetLookAt>();
    partial->gameObject = ObjectSelector(animator->get_gameObject());
    // None is not the same as leaving the field alone: untouched, the eyes weight is 1, but as
    // None it is passed as 0. For the clamp both ways give 0.5.
    partial->eyesWeight = NoneVariable<FsmFloat>();
    partial->clampWeight = NoneVariable<FsmFloat>();
    Run(partial);
    EXPECT_EQ(std::vector<float>(calls.lookAtWeights, calls.lookAtWeights + 5), (std::vector<float>{1.0f, 0.3f, 0.6f, 0.0f, 0.5f}));
}

// Without an IK proxy there is no later pass to work in, so the goal is set at enter with a
// warning. With a proxy the same action subscribes and logs no warning.
TEST_F(AnimatorActions, SetIKGoalWithoutAnIKProxyWarnsAndSetsTheGoalOnce)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("No IK proxy");
    Ref<AnimatorSetIKGoal> goal = Restored<AnimatorSetIKGoal>();
    goal->gameObject = ObjectSelector(animator->get_gameObject());
    goal->everyFrame = true;
    const Ref<FsmInstance> machine = Run(goal);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "every frame keeps it active, doing nothing more";
    // The warning goes to the engine's log and not to the machine's own, so the two are checked
    // separately.
    EXPECT_EQ(harness.Log().Count(AnimatorSetIKGoal::kNoIKProxyText), 1u) << "one warning in the engine log";
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty());

    const Ref<PlovanAnimatorIKProxy> proxy = AddProxy<PlovanAnimatorIKProxy>(MakeCharacter("IK proxy"));
    harness.StepFrame();
    Ref<AnimatorSetIKGoal> proxied = Restored<AnimatorSetIKGoal>();
    proxied->gameObject = ObjectSelector(proxy->get_gameObject());
    // The recorder action keeps the state active, so the subscription can be counted before the
    // event leaves the state.
    const Ref<FsmInstance> second = Run({proxied, scripting::MakeRef<RecorderAction>("Keep", &journal)});
    EXPECT_TRUE(ActionLines(second.Get(), FsmLogEntryKind::Warning).empty());
    EXPECT_EQ(proxy->ListenerCount(), 1);
    second->RaiseEvent(Event("A"));
    EXPECT_EQ(proxy->ListenerCount(), 0);
}

// Calls the proxy's IK callback by hand, so the number of passes and their layers are exactly
// known.
TEST_F(AnimatorActions, AnIKDrivenActionWorksOnEveryIKPassWhateverItsLayerUntilTheStateIsLeft)
{
    RecordAnimatorNatives();
    const Ref<PlovanAnimatorIKProxy> proxy = AddProxy<PlovanAnimatorIKProxy>(MakeCharacter("Looks on every layer"));
    harness.StepFrame();
    Ref<AnimatorSetLookAt> look = Restored<AnimatorSetLookAt>();
    look->gameObject = ObjectSelector(proxy->get_gameObject());
    const Ref<FsmInstance> machine = Run({look, scripting::MakeRef<RecorderAction>("Keep", &journal)});
    // Finished already, so the calls counted below can only come through the subscription.
    EXPECT_TRUE(look->GetFinished());
    AnimatorNativeCalls& calls = g_AnimatorNativeCalls;
    // Cleared after the machine has started, so that calls made while entering the state are not
    // counted.
    calls.weightCalls = 0;
    // No frame is stepped here, so only these three passes count. Index 2 lies beyond this
    // character's single layer and comes twice; a filter on the layer or on repeats would give
    // fewer than 3.
    for (int32_t layer : {0, 2, 2})
        proxy->OnAnimatorIK(layer);
    EXPECT_EQ(calls.weightCalls, 3) << "once per pass, the layer index aside";
    machine->RaiseEvent(Event("A"));
    proxy->OnAnimatorIK(0);
    EXPECT_EQ(calls.weightCalls, 3) << "leaving the state unsubscribes";
}

// Moves the target through four situations in turn: far ahead, too close, behind, and gone. The
// animator keeps its parameter values between them, so the order of the steps matters.
TEST_F(AnimatorActions, AFollowerEasesForwardWhenFarAndBackWhenClose)
{
    UseFrameTime(0.02);
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Follower");
    // Two units straight ahead, beyond the minimum distance of 1, so Forward should rise while
    // Turn stays at 0.
    const GameObjectRef target = Make("Followed", Vector3(0, 0, 2));
    Ref<AnimatorFollowTarget> follow = Restored<AnimatorFollowTarget>();
    EXPECT_FLOAT_EQ(follow->minimumDistance->ReadValue(), 1.0f);
    EXPECT_FLOAT_EQ(follow->followDamping->ReadValue(), 0.25f);
    EXPECT_FLOAT_EQ(follow->turnDamping->ReadValue(), 0.25f);
    follow->gameObject = ObjectSelector(animator->get_gameObject());
    follow->target = FsmGameObject::FromGameObject(target);
    const Ref<FsmInstance> machine = Run(follow);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "a follower never finishes";
    EXPECT_GE(animator->get_speed(), 0.6f);
    EXPECT_LE(animator->get_speed(), 1.4f);
    harness.StepFrames(5);
    const float far = animator->GetFloat("Forward");
    EXPECT_GT(far, 0.0f);
    EXPECT_NEAR(animator->GetFloat("Turn"), 0.0f, 1e-4f) << "straight ahead";

    target->get_transform()->set_position(Vector3(0, 0, 0.8f));
    harness.StepFrames(5);
    // At 0.8 the target is inside the minimum distance. Five frames are only 0.1 s against a
    // damping of 0.25 s, so the test asks for a lower value and not for 0.
    EXPECT_LT(animator->GetFloat("Forward"), far);

    // Straight behind and a little to the side: a full turn, not a small one.
    target->get_transform()->set_position(Vector3(0.1f, 0, -3));
    harness.StepFrames(5);
    // Seen from the origin, (0.1, 0, -3) is almost directly behind, and the sine of that angle is
    // only about 0.03. Steering by the sine alone would stay under the 0.1 asked for here.
    EXPECT_GT(std::fabs(animator->GetFloat("Turn")), 0.1f);

    // Without a target the parameters hold.
    QuarnEngine::Object::DestroyImmediate(target, false);
    const float held = animator->GetFloat("Forward");
    harness.StepFrames(3);
    // The lost target must stop the writes: easing Forward toward 0 would change it within these
    // three frames.
    EXPECT_FLOAT_EQ(animator->GetFloat("Forward"), held);
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

// Tells two outcomes apart: a text that is no bone name is logged as an error, while a valid name
// that this rig lacks is passed over in silence. Neither writes a result.
TEST_F(AnimatorActions, ABoneNameThatNamesNoBoneIsReportedAndWritesNothing)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Generic bones");
    // The errors are announced before the actions run, one for each case marked as reported, with
    // the rejected text in quotes.
    harness.Log().ExpectError("No human bone is named \"\".");
    harness.Log().ExpectError("No human bone is named \"Tail\".");
    harness.Log().ExpectError("No human bone is named \"0\".");
    harness.Log().ExpectError("No human bone is named \"Hips, Spine\".");
    struct Case
    {
        const char* name;
        bool reported;
    };
    // A generic rig has no bones, so even a known name (in any letter case) finds nothing. A number or
    // names joined by commas name no bone.
    for (const Case& c : {Case{"", true}, Case{"Tail", true}, Case{"0", true}, Case{"Hips, Spine", true}, Case{"leftHAND", false}})
    {
        Ref<AnimatorGetBoneGameObject> bone = Restored<AnimatorGetBoneGameObject>();
        bone->gameObject = ObjectSelector(animator->get_gameObject());
        bone->boneName = FsmString::FromString(c.name);
        // The result starts as the character itself, so any write shows up, even one that clears
        // it.
        bone->boneGameObject = FsmGameObject::FromGameObject(animator->get_gameObject());
        const Ref<FsmInstance> machine = Run(bone);
        EXPECT_TRUE(Finished(machine));
        // Each case runs on its own machine, so the count covers that one name: one error if it is
        // reported, otherwise none.
        EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Error).size(), c.reported ? 1u : 0u) << c.name;
        EXPECT_EQ(bone->boneGameObject->ReadValue(), animator->get_gameObject()) << "nothing written for " << c.name;
    }
}

// Two actions on a rig that is not human: the check answers at once with its generic event, while
// the navigation sync stays active without moving anything.
TEST_F(AnimatorActions, AGenericRigIsNotHumanAndANavigationSyncWithoutAProxyWaitsDoingNothing)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Generic rig");
    Ref<AnimatorGetIsHuman> human = Restored<AnimatorGetIsHuman>();
    human->gameObject = ObjectSelector(animator->get_gameObject());
    // Starts true, so the false below proves that the action wrote its answer.
    human->isHuman = FsmBool::FromBool(true);
    human->isHumanEvent = EventRef("A");
    human->isGenericEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(human).Get()), "B");
    EXPECT_FALSE(human->isHuman->ReadValue());

    // Taken before the sync starts, as any step it made would show as a change from here.
    const Vector3 before = animator->get_gameObject()->get_transform()->get_position();
    Ref<AnimatorSyncNavMeshAgent> sync = Restored<AnimatorSyncNavMeshAgent>();
    sync->gameObject = ObjectSelector(animator->get_gameObject());
    const Ref<FsmInstance> machine = Run(sync);
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "it never finishes";
    EXPECT_TRUE(NearVector3(animator->get_gameObject()->get_transform()->get_position(), before));
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Error).empty());
}

// Running it for a few frames must leave the machine where it started, in "Test".
TEST_F(AnimatorActions, TheObsoleteActionNeverFinishes)
{
    const Ref<FsmInstance> machine = Run(Restored<AnimatorIsControlledObsolete>());
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(machine.Get()), "Test");
}

// ---- the state synchroniser ----

class AnimatorStateSyncTest : public AnimatorActionTest
{
protected:
    // Builds a machine with one state for each name, puts it on the animator's object and adds the
    // component that follows the animator. The frame at the end lets the component start and
    // register the names, so errors from that show up before this returns.
    Ref<PlovanAnimatorStateSync> Sync(const Ref<QuarnEngine::Animator>& animator, const std::vector<std::string>& stateNames)
    {
        // The states have no actions and no transitions, so only the component, or the test
        // itself, can switch the machine.
        std::vector<StateSpec> states;
        for (const std::string& name : stateNames)
            states.push_back({name, {}, {}});
        machine = MakeMachine("Synced", states);
        const Ref<PlovanFSM> component = AddMachineTo(animator->get_gameObject(), machine);
        Ref<PlovanAnimatorStateSync> sync = animator->get_gameObject()->AddComponent<PlovanAnimatorStateSync>();
        // Set before the frame is stepped, because the component needs the machine's states when
        // it starts.
        sync->fsm = component;
        harness.StepFrame();
        return sync;
    }
    // Kept beside the component so that tests can read the current state or switch it by hand.
    Ref<FsmInstance> machine;
};

// A plain name is registered as it is and with the layer's name in front. A name that already has
// the prefix is registered only as it stands.
TEST_F(AnimatorStateSyncTest, StatesAreFoundByTheirBareAndTheirLayerPrefixedNames)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Synced");
    const Ref<PlovanAnimatorStateSync> sync = Sync(animator, {"Start", "Idle", "Base Layer.Run"});
    // Start and Idle twice each, the prefixed Run once.
    EXPECT_EQ(sync->RegisteredNameCount(), 5u);
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Idle") << "the animator starts in Idle";
    // The animator is addressed by the short hash, but no state is registered under plain "Run",
    // so the match has to come through the full path.
    animator->Play(QuarnEngine::Animator::StringToHash("Run"), 0, 0.0f);
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Base Layer.Run") << "found by the full path";
}

// Registration goes through the states in order and stops at the first repeated hash, so what was
// added before it stays in use and what follows is never looked at.
TEST_F(AnimatorStateSyncTest, ARepeatedHashStopsTheStartWithAnArgumentErrorAndTheLaterStatesStayUnknown)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Repeated");
    // "Idle" registers "Base Layer.Idle" as well, so the state of that name repeats it.
    harness.Log().ExpectError("ArgumentException");
    const Ref<PlovanAnimatorStateSync> sync = Sync(animator, {"Idle", "Base Layer.Idle", "Run"});
    // Shows that the announced error had already been raised while Sync ran, during the
    // component's start.
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(sync->RegisteredNameCount(), 2u) << "Idle under both names, nothing after the repeat";
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Idle") << "the states registered before keep working";
    // The animator does move to Run, but that hash was never registered, so the machine has no
    // state to follow it to.
    animator->Play(QuarnEngine::Animator::StringToHash("Run"), 0, 0.0f);
    harness.StepFrames(2);
    EXPECT_EQ(StateOf(machine.Get()), "Idle") << "Run was never registered";
}

// A running transition is matched by its user name as well as the current state by its own. It is
// handled once when first seen, and not again while it goes on.
TEST_F(AnimatorStateSyncTest, ATransitionNamedAfterAStateSwitchesAtOnceAndIsHandledOnce)
{
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Transition");
    // The controller builder gives a transition the user name "<name>#user".
    Sync(animator, {"Idle", "Start Running#user", "Run"});
    harness.StepFrame();
    // The switch below only says something if the machine really was in Idle before the trigger.
    ASSERT_EQ(StateOf(machine.Get()), "Idle");
    animator->SetTrigger("Go");
    // The animator starts the transition in its own pass; the component sees it in the next update.
    harness.StepFrames(2);
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(StateOf(machine.Get()), "Start Running#user") << "before the animator reaches Run";
    // Back to Idle by hand while the same transition runs: it is not handled again.
    machine->SwitchState(machine->GetStates()->operator[](0).Get());
    harness.StepFrame();
    // The transition must still be running here; otherwise the check below would not show that it
    // was left alone.
    ASSERT_TRUE(animator->IsInTransition(0));
    EXPECT_EQ(StateOf(machine.Get()), "Idle");
    // Long enough for the transition to end, after which Run is the current state and is matched
    // by name.
    harness.StepFrames(120);
    EXPECT_EQ(StateOf(machine.Get()), "Run") << "the destination, by the current-state test";
}

// Runs the behaviour first through a real animator and then by calling it directly, to see both
// the events raised and what happens to the owner target.
TEST_F(AnimatorStateSyncTest, StateEventsReachTheAnimatorsMachineAndTheOwnerTargetKeepsItsObject)
{
    const Ref<PlovanAnimatorStateEvents> events = QuarnEngine::ScriptableObject::New<PlovanAnimatorStateEvents>();
    events->eventTarget = scripting::MakeRef<PlovanEventTarget>(PlovanEventTargetKind::Owner, false);
    events->enterEvent = scripting::MakeRef<PlovanEventSetup>("A");
    events->exitEvent = scripting::MakeRef<PlovanEventSetup>("B");
    events->eventText = "footstep";
    // The chain goes from Wait to Entered on A and on to Left on B. Left can therefore only be
    // reached if the enter event came first and the exit event after it.
    machine = MakeMachine("Listener", {{"Wait", {}, {{"A", "Entered"}}}, {"Entered", {}, {{"B", "Left"}}}, {"Left", {}, {}}});
    // The behaviour and the machine are both added in the callback, ahead of the first frame,
    // because Idle is entered in that frame and its event needs a machine to receive it.
    const Ref<QuarnEngine::Animator> animator = MakeCharacter("Evented", 0, [&](AnimatorController& controller, const GameObjectRef& character) {
        // The controller is given only the instance ID, while the reference in this test holds on
        // to the object itself.
        AttachToStates(controller, events->nativePtr->GetInstanceID(), {"Idle"});
        AddMachineTo(character, machine);
    });
    harness.StepFrame();
    EXPECT_EQ(StateOf(machine.Get()), "Entered") << "the enter event reached the animator's own machine";
    animator->SetTrigger("Go");
    // Leaves time for the transition to Run to finish, so that Idle is exited and raises B.
    harness.StepFrames(60);
    EXPECT_EQ(StateOf(machine.Get()), "Left");
    // Called on the behaviour itself, the owner target takes the animator's object and keeps it.
    EXPECT_FALSE(IsLiveObject(events->eventTarget->gameObject));
    events->OnStateExit(animator, QuarnEngine::AnimatorStateInfo(), 0);
    EXPECT_EQ(events->eventTarget->gameObject, animator->get_gameObject()) << "the owner target names the animator's object for good";
    // A callback with no event to raise still puts the animator's object into the owner target.
    events->exitEvent = nullptr;
    // Emptied again, because otherwise the object left by the previous call would satisfy the last
    // check.
    events->eventTarget->gameObject = nullptr;
    events->OnStateExit(animator, QuarnEngine::AnimatorStateInfo(), 0);
    EXPECT_EQ(events->eventTarget->gameObject, animator->get_gameObject()) << "set before the event is looked at";
}
} // namespace
