// The legacy animation actions in machines on the harness, over a real animation component whose clips
// are made here: adding and trimming clips, playing until a clip ends, loops or is clamped, blending
// with a finish event, the setters on a state, enabling, stopping and capturing a pose.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AnimationClip.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Animation/AnimationActions.h"
#include "StandardActionTestSupport.h"

namespace actiontest
{
namespace
{
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::WrapMode;
using AnimGameObjectRef = Ref<QuarnEngine::GameObject>;
using AnimRef = Ref<QuarnEngine::Animation>;
using AnimClipRef = Ref<QuarnEngine::AnimationClip>;

// Names starting with :: are the native classes and those in QuarnEngine their script
// counterparts. The tests act through the script side and read results from either, which is why
// both appear side by side. Clips made here belong to the fixture.
class AnimationActions : public StandardActionTest
{
protected:
    // The frame counts in the tests depend on this: a clip of 0.5 s lasts about 5 frames and one
    // of 2 s about 20. Changing it means recounting them.
    static constexpr double kFrame = 0.1;

    void SetUp() override
    {
        StandardActionTest::SetUp();
        UseFrameTime(kFrame);
    }
    void TearDown() override
    {
        // Clip creates the clips natively and hands them to no owner that is known here, so the
        // fixture destroys them itself, before the base class tears down.
        for (::AnimationClip* clip : m_Clips)
            DestroyObjectNow(clip);
        StandardActionTest::TearDown();
    }

    // A legacy clip of the length in seconds, moving the animated object along x, in the wrap mode.
    AnimClipRef Clip(const std::string& name, float seconds, int32_t wrap)
    {
        // The name, the legacy flag and the wrap mode are set before PostLoad, and the script
        // wrapper is made after it, from the finished native object.
        auto* clip = static_cast<::AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
        clip->SetName(name.c_str());
        clip->SetLegacy(true);
        clip->SetWrapMode(wrap);
        clip->PostLoad(kPostLoadCreated);
        // Remembered right after creation, so that a failure in the steps below still leaves the
        // clip to TearDown.
        m_Clips.push_back(clip);
        AnimClipRef script(dynamic_cast<QuarnEngine::AnimationClip*>(GetOrCreateScriptingWrapper(clip)));
        // A line from 0 to 1 whose last key is at the given second. This key is what makes the
        // clip that long: a clip made with 4 s is later read as 4 s long by the AddClip test.
        script->SetCurve("", scripting::ClassOf<QuarnEngine::Transform>(), "localPosition.x",
                         QuarnEngine::AnimationCurve::MakeLinear(0.0f, 0.0f, seconds, 1.0f));
        return script;
    }
    // An object with an animation component holding "Walk" (2 s, looping), "Hit" (0.5 s, once) and
    // "Pose" (0.5 s, clamped forever); nothing plays.
    AnimRef Animated(const std::string& name = "Actor")
    {
        AnimGameObjectRef object = QuarnEngine::GameObject::New(name);
        AnimRef animation = object->AddComponent<QuarnEngine::Animation>();
        // Switched off before the clips are added. The tests check with IsPlaying that an action
        // has started a clip, which proves nothing if the component may start one itself.
        static_cast<::Animation&>(UnwrapNativeObject(animation.Get())).SetPlayAutomatically(false);
        animation->AddClip(Clip("Walk", 2.0f, kWrapModeLoop), "Walk");
        animation->AddClip(Clip("Hit", 0.5f, kWrapModeOnce), "Hit");
        animation->AddClip(Clip("Pose", 0.5f, kWrapModeClampForever), "Pose");
        return animation;
    }
    // The result of GetState is dereferenced as it is, so the name must be one the component
    // holds. The reference points into the component and must not be used after the component is
    // destroyed.
    static ::AnimationState& NativeState(const AnimRef& animation, const std::string& name)
    {
        return *static_cast<::Animation&>(UnwrapNativeObject(animation.Get())).GetState(name);
    }
    // Takes the game object from the component, so it cannot build an action for an object without
    // one; the tests for a missing component fill in a restored action by hand.
    template<class A>
    static Ref<A> On(const AnimRef& animation, const std::string& name)
    {
        Ref<A> action = Restored<A>();
        action->gameObject = ObjectSelector(animation->get_gameObject());
        // Checked at compile time, so that this also works for action types without such a member.
        // The name passed in is then ignored.
        if constexpr (requires { action->animationName; })
            action->animationName = FsmString::FromString(name);
        return action;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            harness.StepFrame();
    }
    // The machine's warnings without the action-name prefix the log puts before each.
    static std::vector<std::string> Warnings(const Ref<FsmInstance>& machine, FsmLogEntryKind kind = FsmLogEntryKind::Warning)
    {
        std::vector<std::string> texts = ActionLines(machine.Get(), kind);
        // Cuts the text up to the first ": ", but only if no space comes before the colon, which
        // means that the prefix is a single word. "PlayAnimation: no clip" becomes "no clip",
        // while "the clip: none" stays whole because its first space comes before the colon.
        for (std::string& text : texts)
            if (const size_t colon = text.find(": "); colon != std::string::npos && text.find(' ') > colon)
                text.erase(0, colon + 2);
        return texts;
    }

private:
    // Raw pointers that TearDown destroys. Clip adds each one once, so none is destroyed twice.
    std::vector<::AnimationClip*> m_Clips;
};

TEST_F(AnimationActions, AddClipAddsTheWholeClipOrATrimmedOne)
{
    struct Case
    {
        int32_t first, last;
        bool loopFrame;
        bool whole;
    };
    // A last frame of 0 means the whole clip, and the loop frame is then ignored. With frames 0 to
    // 10 the clip is cut, and the loop frame makes a difference.
    const Case cases[] = {{0, 0, false, true}, {0, 0, true, true}, {0, 10, false, false}, {0, 10, true, false}};
    float trimmedLength[2] = {0.0f, 0.0f};
    for (const Case& c : cases)
    {
        // A new object for each case, as the name "Added" would otherwise still be there from the
        // case before.
        AnimRef animation = Animated();
        Ref<AddAnimationClip> add = On<AddAnimationClip>(animation, "Added");
        add->animationClip = FsmObject::FromObject(Clip("Long", 4.0f, kWrapModeLoop));
        add->firstFrame = FsmInteger::FromInt(c.first);
        add->lastFrame = FsmInteger::FromInt(c.last);
        add->addLoopFrame = FsmBool::FromBool(c.loopFrame);
        EXPECT_TRUE(Finished(Run(add)));
        Ref<QuarnEngine::AnimationState> state = animation->get_Item("Added");
        // Fatal, because the state is read right below.
        ASSERT_TRUE(state) << c.first << ".." << c.last;
        if (c.whole)
            EXPECT_FLOAT_EQ(state->get_length(), 4.0f) << "the whole clip, no loop frame";
        else
        {
            EXPECT_LT(state->get_length(), 4.0f) << "trimmed";
            // Slot 0 holds the length without the loop frame and slot 1 the length with it. They
            // are compared after the loop, once both cases have run.
            trimmedLength[c.loopFrame ? 1 : 0] = state->get_length();
        }
    }
    EXPECT_GT(trimmedLength[1], trimmedLength[0]) << "the loop frame is added to a trimmed clip";

    // No clip, or anything but a clip, adds nothing; no component warns instead of failing.
    AnimRef animation = Animated();
    Ref<AddAnimationClip> noClip = On<AddAnimationClip>(animation, "Nothing");
    // A game object is a valid engine object but not a clip, so this covers the check of the type
    // and not just of null.
    noClip->animationClip = FsmObject::FromObject(animation->get_gameObject());
    EXPECT_TRUE(Finished(Run(noClip)));
    EXPECT_FALSE(animation->get_Item("Nothing"));
    Ref<AddAnimationClip> bare = Restored<AddAnimationClip>();
    // The object's name is what the warning ends with, as the last line of this test expects.
    bare->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    bare->animationClip = FsmObject::FromObject(Clip("Lone", 1.0f, kWrapModeLoop));
    bare->animationName = FsmString::FromString("Lone");
    Ref<FsmInstance> warned = Run(bare);
    EXPECT_TRUE(Finished(warned));
    ASSERT_EQ(Warnings(warned).size(), 1u);
    EXPECT_EQ(Warnings(warned)[0], std::string(kAddClipNoComponent) + "Bare");
}

TEST_F(AnimationActions, PlayFinishesWhenTheClipEndsOrIsClampedAndLoopsOtherwise)
{
    struct Case
    {
        const char* clip;
        bool finishes;
        const char* expectedState;
    };
    // finishEvent leads to "A", loopEvent to "B".
    const Case cases[] = {{"Hit", true, "A"}, {"Pose", true, "A"}, {"Walk", false, "B"}};
    for (const Case& c : cases)
    {
        AnimRef animation = Animated();
        Ref<PlayAnimation> play = On<PlayAnimation>(animation, c.clip);
        // No blend, so the clip is at full strength at once and the frames below count from its
        // real start.
        play->blendTime = FsmFloat::FromFloat(0.0f);
        play->finishEvent = EventRef("A");
        play->loopEvent = EventRef("B");
        Ref<FsmInstance> machine = Run(play);
        EXPECT_EQ(StateOf(machine.Get()), "Test") << c.clip;
        EXPECT_TRUE(animation->IsPlaying(c.clip));
        // Three frames are 0.3 of the 0.5 s of "Hit" and "Pose"; fifteen are 1.5 of the 2 s of
        // "Walk". Both stay well clear of the end, so rounding in the summed 0.1 s steps does not
        // matter.
        Frames(c.finishes ? 3 : 15);
        EXPECT_EQ(StateOf(machine.Get()), "Test") << c.clip << ": still within the clip";
        // Now 0.9 s and 2.5 s in total, beyond the end of each clip. "Pose" stays clamped and
        // never stops by itself, but reaching its end counts as finishing.
        Frames(c.finishes ? 6 : 10);
        EXPECT_EQ(StateOf(machine.Get()), c.expectedState) << c.clip;
    }

    // Below the smallest blend the state starts at once; a longer blend fades it in.
    for (const float blend : {0.0005f, 0.3f})
    {
        AnimRef animation = Animated();
        Ref<PlayAnimation> play = On<PlayAnimation>(animation, "Walk");
        play->blendTime = FsmFloat::FromFloat(blend);
        Run(play);
        EXPECT_TRUE(animation->IsPlaying("Walk")) << blend;
        // The limit is 0.001 s: 0.0005 starts the state outright, 0.3 leaves it fading in when the
        // action has been entered.
        EXPECT_EQ(NativeState(animation, "Walk").IsFading(), blend >= 0.001f) << blend;
    }

    // The component destroyed under a playing action and a resetting one: their states are gone with
    // it, and neither the frame nor leaving touches them.
    {
        AnimRef doomed = Animated("Doomed");
        Ref<PlayAnimation> playing = On<PlayAnimation>(doomed, "Walk");
        playing->stopOnExit = true;
        // Both actions have something to do to their state on leaving, one to stop it and the
        // other to switch it back, which is where a kept reference to a destroyed state would be
        // used.
        Ref<EnableAnimation> resetting = On<EnableAnimation>(doomed, "Hit");
        resetting->resetOnExit = FsmBool::FromBool(true);
        Ref<FsmInstance> machine = Run(std::vector<Ref<FsmAction>>{playing, resetting});
        // Takes effect at once and not at the end of the frame, so the frames that follow already
        // run without the component.
        QuarnEngine::Object::DestroyImmediate(doomed);
        Frames(2);
        EXPECT_EQ(StateOf(machine.Get()), "Test");
        // Leaving by hand, because the playing action has no clip end to finish on any more.
        machine->RaiseEvent(Event("A"));
        EXPECT_EQ(StateOf(machine.Get()), "A");
    }

    // Leaving with stopOnExit stops the state.
    AnimRef animation = Animated();
    Ref<PlayAnimation> play = On<PlayAnimation>(animation, "Walk");
    play->stopOnExit = true;
    Ref<FsmInstance> machine = Run(play);
    // Checked before leaving, so that the check below cannot pass merely because the clip never
    // played.
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    machine->RaiseEvent(Event("A"));
    EXPECT_FALSE(animation->IsPlaying("Walk"));
}

TEST_F(AnimationActions, PlayingActionsWarnAboutMissingNamesStatesAndComponents)
{
    AnimRef animation = Animated();
    struct Case
    {
        std::string name;
        std::string warning;
    };
    // An empty name has a warning of its own; a name the component does not hold is reported with
    // the name at the end.
    const Case cases[] = {{"", kPlayAnimationNoName}, {"Run", std::string(kMissingAnimationLeadIn) + "Run"}};
    for (const Case& c : cases)
    {
        Ref<FsmInstance> machine = Run(On<PlayAnimation>(animation, c.name));
        EXPECT_TRUE(Finished(machine));
        ASSERT_EQ(Warnings(machine).size(), 1u);
        EXPECT_EQ(Warnings(machine)[0], c.warning);
    }
    Ref<PlayAnimation> bare = Restored<PlayAnimation>();
    bare->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    bare->animationName = FsmString::FromString("Walk");
    Ref<FsmInstance> machine = Run(bare);
    EXPECT_TRUE(Finished(machine));
    ASSERT_EQ(Warnings(machine).size(), 1u);
    // Searched for instead of compared, so the wording around this part is left open.
    EXPECT_NE(Warnings(machine)[0].find(kMissingComponentLeadIn), std::string::npos);

    // The setters share the missing-animation warning; enabling and mixing stay silent. Setting the
    // time plays the name first, which the engine reports.
    harness.Log().ExpectError("The animation state Run could not be played");
    for (const Ref<FsmAction>& action : std::vector<Ref<FsmAction>>{On<SetAnimationSpeed>(animation, "Run"),
                                                                   On<SetAnimationWeight>(animation, "Run"),
                                                                   On<SetAnimationTime>(animation, "Run"),
                                                                   On<SetAnimationSettings>(animation, "Run"),
                                                                   On<BlendAnimation>(animation, "Run")})
    {
        Ref<FsmInstance> warned = Run(action);
        // With one more frame after entering, the count of one below also shows that the warning
        // is not repeated.
        Frames(1);
        EXPECT_TRUE(Finished(warned));
        ASSERT_EQ(Warnings(warned).size(), 1u);
        EXPECT_EQ(Warnings(warned)[0], std::string(kMissingAnimationLeadIn) + "Run");
    }
    for (const Ref<FsmAction>& action : std::vector<Ref<FsmAction>>{On<EnableAnimation>(animation, "Run"),
                                                                   On<AddMixingTransform>(animation, "Run"),
                                                                   On<RemoveMixingTransform>(animation, "Run")})
    {
        Ref<FsmInstance> silent = Run(action);
        EXPECT_TRUE(Finished(silent));
        EXPECT_TRUE(Warnings(silent).empty());
    }
}

TEST_F(AnimationActions, RandomPlayPicksAWeightedNameAndIgnoresWeightsBeyondTheNames)
{
    AnimRef animation = Animated();
    Ref<PlayRandomAnimation> random = On<PlayRandomAnimation>(animation, "");
    random->animations = ArrayOf<FsmString>({FsmString::FromString("Walk"), FsmString::FromString("Hit")});
    // A weight of 0 rules out "Walk", so the random choice has a single possible result and the
    // test is repeatable.
    random->weights = ArrayOf<FsmFloat>({FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(1.0f)});
    random->stopOnExit = true;
    Ref<FsmInstance> machine = Run(random);
    EXPECT_TRUE(animation->IsPlaying("Hit"));
    EXPECT_FALSE(animation->IsPlaying("Walk"));
    // The event leaves the state. The picked name is stored in no field that the test sets, so the
    // action has to know by itself what to stop.
    machine->RaiseEvent(Event("A"));
    EXPECT_FALSE(animation->IsPlaying("Hit")) << "the remembered state is stopped on leaving";

    // No names: nothing is played and the action stays.
    Ref<FsmInstance> empty = Run(On<PlayRandomAnimation>(animation, ""));
    Frames(2);
    EXPECT_EQ(StateOf(empty.Get()), "Test");
    // Holds only because "Hit" was stopped above; the same component is used for all three
    // machines.
    EXPECT_FALSE(animation->get_isPlaying());

    // Only the weight past the names counts: nothing is played and the action stays.
    Ref<PlayRandomAnimation> beyond = On<PlayRandomAnimation>(animation, "");
    beyond->animations = ArrayOf<FsmString>({FsmString::FromString("Walk")});
    // One name and two weights. With the second weight left out the total is 0, so nothing can be
    // picked; counting it would choose a name that does not exist.
    beyond->weights = ArrayOf<FsmFloat>({FsmFloat::FromFloat(0.0f), FsmFloat::FromFloat(1.0f)});
    Ref<FsmInstance> stays = Run(beyond);
    Frames(2);
    EXPECT_EQ(StateOf(stays.Get()), "Test");
    EXPECT_FALSE(animation->get_isPlaying());
}

TEST_F(AnimationActions, BlendFinishesAfterTheStateLengthNotTheBlendTime)
{
    AnimRef animation = Animated();
    Ref<BlendAnimation> blend = On<BlendAnimation>(animation, "Walk");
    blend->time = FsmFloat::FromFloat(0.3f);
    blend->finishEvent = EventRef("A");
    Ref<FsmInstance> machine = Run(blend);
    // One second in all, past the blend of 0.3 s and half way through the clip.
    Frames(10);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "the 0.3 s blend is over, the 2 s clip is not";
    // 2.2 s in all. The two extra frames keep the check away from the exact end at 2 s.
    Frames(12);
    EXPECT_EQ(StateOf(machine.Get()), "A");

    // Without a finish event it finishes at once; without a component it warns with its own text.
    EXPECT_TRUE(Finished(Run(On<BlendAnimation>(animation, "Walk"))));
    Ref<BlendAnimation> bare = Restored<BlendAnimation>();
    bare->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    Ref<FsmInstance> warned = Run(bare);
    ASSERT_EQ(Warnings(warned).size(), 1u);
    EXPECT_EQ(Warnings(warned)[0], std::string(kBlendMissingComponentLeadIn) + "Bare");
}

TEST_F(AnimationActions, SettersWriteTheNamedState)
{
    AnimRef animation = Animated();
    Ref<SetAnimationSpeed> speed = On<SetAnimationSpeed>(animation, "Walk");
    speed->speed = FsmFloat::FromFloat(2.5f);
    Ref<SetAnimationWeight> weight = On<SetAnimationWeight>(animation, "Walk");
    weight->weight = FsmFloat::FromFloat(0.25f);
    Ref<SetAnimationSettings> settings = On<SetAnimationSettings>(animation, "Hit");
    settings->wrapMode = WrapMode::PingPong;
    settings->blendMode = QuarnEngine::AnimationBlendMode::Additive;
    settings->layer = FsmInteger::FromInt(3);
    settings->speed = FsmFloat::FromFloat(0.5f);
    // The three actions share one state and finish at once. Two of them write to "Walk" and the
    // third to "Hit", so none overwrites the value of another.
    EXPECT_TRUE(Finished(Run(std::vector<Ref<FsmAction>>{speed, weight, settings})));
    EXPECT_FLOAT_EQ(NativeState(animation, "Walk").GetSpeed(), 2.5f);
    EXPECT_FLOAT_EQ(NativeState(animation, "Walk").GetWeight(), 0.25f);
    // Read from the native state, which shows that the values have passed through the script
    // layer; the wrap mode is read through the script state instead.
    const ::AnimationState& hit = NativeState(animation, "Hit");
    EXPECT_EQ(animation->get_Item("Hit")->get_wrapMode(), WrapMode::PingPong);
    EXPECT_EQ(hit.GetBlendMode(), static_cast<int32_t>(QuarnEngine::AnimationBlendMode::Additive));
    EXPECT_EQ(hit.GetLayer(), 3);
    EXPECT_FLOAT_EQ(hit.GetSpeed(), 0.5f);

    // None for layer and speed leaves them.
    Ref<SetAnimationSettings> partial = On<SetAnimationSettings>(animation, "Hit");
    // A None variable means "leave as it is", so the 3 and 0.5 set above must still be there.
    partial->layer = NoneVariable<FsmInteger>();
    partial->speed = NoneVariable<FsmFloat>();
    Run(partial);
    EXPECT_EQ(NativeState(animation, "Hit").GetLayer(), 3);
    EXPECT_FLOAT_EQ(NativeState(animation, "Hit").GetSpeed(), 0.5f);

    // Time: played and held at the time with everyFrame, normalized or in seconds.
    struct Case
    {
        float time;
        bool normalized;
        float seconds;
    };
    // "Walk" is 2 s long, so 0.5 normalized is 1 s, while 0.75 not normalized is taken as seconds.
    for (const Case& c : {Case{0.5f, true, 1.0f}, Case{0.75f, false, 0.75f}})
    {
        Ref<SetAnimationTime> setTime = On<SetAnimationTime>(animation, "Walk");
        setTime->time = FsmFloat::FromFloat(c.time);
        setTime->normalized = c.normalized;
        setTime->everyFrame = true;
        Ref<FsmInstance> machine = Run(setTime);
        // At normal speed three frames would move the time on by 0.3 s; the time stays because it
        // is written again in each frame and the speed is 0. The speed was 2.5 from the first
        // part, so the 0 comes from this action.
        Frames(3);
        EXPECT_EQ(StateOf(machine.Get()), "Test");
        EXPECT_TRUE(animation->IsPlaying("Walk"));
        EXPECT_NEAR(animation->get_Item("Walk")->get_time(), c.seconds, 1e-4f);
        EXPECT_FLOAT_EQ(NativeState(animation, "Walk").GetSpeed(), 0.0f);
        // Ends the writing. The next case uses the same state, and a machine still in "Test" would
        // go on setting its own time there.
        machine->RaiseEvent(Event("A"));
    }
}

TEST_F(AnimationActions, EnableSetsTheFlagAndResetsItToTheOppositeOnLeaving)
{
    AnimRef animation = Animated();
    animation->Play("Walk");
    // Disabled beforehand, to tell the two possible resets apart: restoring the earlier value
    // would give false, while the opposite of the false that was set gives true.
    animation->get_Item("Walk")->set_enabled(false);
    Ref<EnableAnimation> enable = On<EnableAnimation>(animation, "Walk");
    enable->enable = FsmBool::FromBool(false);
    enable->resetOnExit = FsmBool::FromBool(true);
    // Finished at once, so the state has been left already.
    EXPECT_TRUE(Finished(Run(enable)));
    EXPECT_TRUE(animation->get_Item("Walk")->get_enabled()) << "enabled on leaving though disabled before";
    // The same action object runs again, now starting from the enabled state the first run left,
    // so false at the end can only come from this run.
    enable->resetOnExit = FsmBool::FromBool(false);
    Run(enable);
    EXPECT_FALSE(animation->get_Item("Walk")->get_enabled()) << "kept without resetOnExit";

    Ref<EnableAnimation> bare = Restored<EnableAnimation>();
    bare->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    // This action reports the missing component as an error and not as a warning, so the log has
    // to be told first, and the lines are then read with the error kind.
    harness.Log().ExpectError(kEnableAnimationNoComponent);
    Ref<FsmInstance> failed = Run(bare);
    EXPECT_TRUE(Finished(failed));
    ASSERT_EQ(Warnings(failed, FsmLogEntryKind::Error).size(), 1u);
    EXPECT_EQ(Warnings(failed, FsmLogEntryKind::Error)[0], kEnableAnimationNoComponent);
}

TEST_F(AnimationActions, StopRewindAndMixingTransforms)
{
    AnimRef animation = Animated();
    animation->Play("Walk", QuarnEngine::PlayMode::StopSameLayer);
    // On a layer of its own, since playing it with StopSameLayer would otherwise stop "Walk". The
    // next steps need both clips playing together.
    animation->get_Item("Hit")->set_layer(1);
    animation->Play("Hit", QuarnEngine::PlayMode::StopSameLayer);
    ASSERT_TRUE(animation->IsPlaying("Walk") && animation->IsPlaying("Hit"));
    Frames(2);
    // The time has to have moved before the rewind, or the 0 after it would show nothing.
    EXPECT_GT(animation->get_Item("Walk")->get_time(), 0.0f);
    EXPECT_TRUE(Finished(Run(On<RewindAnimation>(animation, "Walk"))));
    EXPECT_FLOAT_EQ(animation->get_Item("Walk")->get_time(), 0.0f);
    EXPECT_TRUE(Finished(Run(On<StopAnimation>(animation, "Hit"))));
    EXPECT_FALSE(animation->IsPlaying("Hit"));
    EXPECT_TRUE(animation->IsPlaying("Walk"));
    // Started again, so that two clips are playing when the empty name is used.
    animation->Play("Hit", QuarnEngine::PlayMode::StopSameLayer);
    EXPECT_TRUE(Finished(Run(On<StopAnimation>(animation, ""))));
    EXPECT_FALSE(animation->get_isPlaying()) << "an empty name stops every animation";

    // Adding and "removing" a mixing transform both leave it as one; removing adds it recursively.
    AnimGameObjectRef body = QuarnEngine::GameObject::New("Upper");
    // The name given to the action is looked up below the animated object, so the new object has
    // to be its child.
    body->get_transform()->SetParent(animation->get_gameObject()->get_transform());
    Ref<AddMixingTransform> add = On<AddMixingTransform>(animation, "Walk");
    add->transform = FsmString::FromString("Upper");
    add->recursive = FsmBool::FromBool(false);
    Run(add);
    const int32_t upperID = static_cast<::Transform*>(body->get_transform()->nativePtr)->GetInstanceID();
    // The map goes from a transform's instance ID to its recursive flag. at() throws for an
    // unknown ID, so a transform that was not added fails the test as well.
    EXPECT_EQ(NativeState(animation, "Walk").GetMixingTransforms().at(upperID), false);
    Ref<RemoveMixingTransform> remove = On<RemoveMixingTransform>(animation, "Hit");
    remove->transform = FsmString::FromString("Upper");
    Run(remove);
    EXPECT_EQ(NativeState(animation, "Hit").GetMixingTransforms().at(upperID), true);

    // A path that finds no transform hands the engine none, which refuses it: the step fails, adds
    // nothing and does not finish the action.
    Ref<AddMixingTransform> lost = On<AddMixingTransform>(animation, "Pose");
    lost->transform = FsmString::FromString("Upper/Nowhere");
    Ref<RemoveMixingTransform> lostRemove = On<RemoveMixingTransform>(animation, "Pose");
    lostRemove->transform = FsmString::FromString("Nowhere");
    for (const Ref<FsmAction>& action : {Ref<FsmAction>(lost), Ref<FsmAction>(lostRemove)})
    {
        // The exception comes out through Run, and it leaves the action before the point where it
        // would be marked as finished.
        EXPECT_THROW(Run(action), System::NullReferenceException);
        EXPECT_FALSE(action->GetFinished());
    }
    EXPECT_TRUE(NativeState(animation, "Pose").GetMixingTransforms().empty());
}

TEST_F(AnimationActions, CapturePoseStoresAClipOfTheDescendants)
{
    AnimGameObjectRef root = QuarnEngine::GameObject::New("Root");
    Ref<CapturePoseAsAnimationClip> capture = Restored<CapturePoseAsAnimationClip>();
    capture->gameObject = ObjectSelector(root);
    // The variable exists but holds nothing, so the clip found in it later must have been stored
    // by the action.
    capture->storeAnimationClip = FsmObject::FromObject(nullptr);
    EXPECT_TRUE(Finished(Run(capture)));
    AnimClipRef empty = scripting::RefCast<QuarnEngine::AnimationClip>(capture->storeAnimationClip->ReadValue());
    // An object without children still gets a clip, just one without curves.
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(empty)) << "an empty clip for no children";
    auto& emptyNative = static_cast<::AnimationClip&>(UnwrapNativeObject(empty.Get()));
    EXPECT_TRUE(emptyNative.GetRotationCurves().empty());

    AnimGameObjectRef arm = QuarnEngine::GameObject::New("Arm");
    arm->get_transform()->SetParent(root->get_transform());
    AnimGameObjectRef hand = QuarnEngine::GameObject::New("Hand");
    hand->get_transform()->SetParent(arm->get_transform());
    // The same action runs again and replaces the stored clip, so the variable has to be read anew
    // after each run.
    Run(capture);
    AnimClipRef captured = scripting::RefCast<QuarnEngine::AnimationClip>(capture->storeAnimationClip->ReadValue());
    ASSERT_TRUE(QuarnEngine::Object::OperatorBool(captured));
    auto& native = static_cast<::AnimationClip&>(UnwrapNativeObject(captured.Get()));
    std::vector<std::string> paths;
    for (const auto& curve : native.GetRotationCurves())
        paths.push_back(curve.path);
    // Paths are relative to the captured object, which is not listed itself, and a parent comes
    // before its child. The order matters, as the lists are compared element by element.
    EXPECT_EQ(paths, (std::vector<std::string>{"Arm", "Arm/Hand"}));
    // By default only rotations are captured; position and scale have to be asked for, as is done
    // below.
    EXPECT_TRUE(native.GetPositionCurves().empty());
    EXPECT_TRUE(native.GetScaleCurves().empty());

    // All three kinds, each holding the pose it found.
    arm->get_transform()->set_localPosition(QuarnEngine::Vector3(1.0f, 2.0f, 3.0f));
    capture->position = FsmBool::FromBool(true);
    capture->scale = FsmBool::FromBool(true);
    Run(capture);
    AnimClipRef full = scripting::RefCast<QuarnEngine::AnimationClip>(capture->storeAnimationClip->ReadValue());
    auto& fullNative = static_cast<::AnimationClip&>(UnwrapNativeObject(full.Get()));
    // Two curves of each kind, one for "Arm" and one for "Hand".
    EXPECT_EQ(fullNative.GetRotationCurves().size(), 2u);
    EXPECT_EQ(fullNative.GetScaleCurves().size(), 2u);
    ASSERT_EQ(fullNative.GetPositionCurves().size(), 2u);
    EXPECT_EQ(fullNative.GetPositionCurves()[0].path, "Arm");
    // Read at 50 s, far from the start, to show that the curve holds the pose instead of drifting
    // away from it.
    const Vector3f held = fullNative.GetPositionCurves()[0].curve.Evaluate(50.0f);
    EXPECT_FLOAT_EQ(held.y, 2.0f);
}
} // namespace
} // namespace actiontest
