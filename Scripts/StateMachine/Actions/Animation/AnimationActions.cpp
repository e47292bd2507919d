// The legacy animation actions.
#include "Scripts/StateMachine/Actions/Animation/AnimationActions.h"

#include <limits>
#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using QuarnEngine::Animation;
using QuarnEngine::AnimationState;
using QuarnEngine::WrapMode;

// Asks the engine's own bool operator instead of testing the pointer, because a held reference can
// outlive the object it refers to. Animation states get a plain null test in this code, so whether
// one is still usable is judged through the component that owns it.
bool AnimIsAlive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

// The target's animation component looked up afresh; none without a target or a component.
scripting::Ref<Animation> AnimationOf(const scripting::Ref<QuarnEngine::GameObject>& target)
{
    // Tested first because the lookup below is called through this reference.
    if (!AnimIsAlive(target))
        return nullptr;
    scripting::Ref<Animation> animation = target->GetComponent<Animation>();
    // A component that is not alive is turned into a plain null, so callers need only a pointer
    // test on the result.
    return AnimIsAlive(animation) ? animation : nullptr;
}

// The state of the name; none for a name the component has no state for.
scripting::Ref<AnimationState> StateOf(const scripting::Ref<Animation>& animation, const std::string& name)
{
    // The null guard lets callers chain this directly onto AnimationOf. A null result can
    // therefore mean a missing component or an unknown name; callers that report the two
    // differently test the component first.
    return animation ? animation->get_Item(name) : nullptr;
}

// The transform at the path below the target's transform, or none.
scripting::Ref<QuarnEngine::Transform> TransformBelow(const scripting::Ref<QuarnEngine::GameObject>& target, const std::string& path)
{
    // The target is used without a check, so it must be alive. Both callers get here only after
    // finding a state on that target's component.
    const scripting::Ref<QuarnEngine::Transform> root = target->get_transform();
    return AnimIsAlive(root) ? root->Find(path) : nullptr;
}

// Starts the state the way the playing actions do: at once below the smallest blend, else cross-faded.
void StartState(Animation& animation, const std::string& name, float blendTime, QuarnEngine::PlayMode mode)
{
    // The test is strict, so a blend time equal to kSmallestDelay still cross-fades. The play mode
    // is passed on in both branches.
    if (blendTime < kSmallestDelay)
        animation.Play(name, mode);
    else
        animation.CrossFade(name, blendTime, mode);
}

// The playing actions' frame check. A ClampForever state stays enabled past its end, so for it the
// end is its time passing its length; other states end when the engine disables them.
void CheckPlayingState(FsmAction& action, const scripting::Ref<AnimationState>& state, float startTime,
                       FsmNamedEvent* finishEvent, FsmNamedEvent* loopEvent)
{
    // Time, length and wrap mode are read before any event is raised, so both tests below judge
    // the same values even if raising the finish event changes the state.
    const float time = state->get_time();
    const float length = state->get_length();
    const WrapMode wrap = state->get_wrapMode();
    // With a length of 2, a ClampForever state at time 2.1 ends here although it is still enabled,
    // while at exactly 2 it does not. A looping state at 2.1 goes on, because only being disabled
    // ends it.
    if (!state->get_enabled() || (wrap == WrapMode::ClampForever && time > length))
    {
        RaiseInMachine(action, finishEvent);
        action.MarkFinished();
    }
    // The start time must lie before the end for a pass over the end to count as a loop. With a
    // length of 2, a run that started at 0.5 and is now at 2.1 raises the event; one that started
    // at 2.5 was already past the end and raises none. ClampForever is left out because passing
    // its length is its finish, handled above.
    if (wrap != WrapMode::ClampForever && time > length && startTime < length)
        RaiseInMachine(action, loopEvent);
}

// One curve holding the value from time 0 to 100, looping after.
void SetConstantCurve(QuarnEngine::AnimationClip& clip, const std::string& path, const char* property, float value)
{
    // Both keys carry the same value, so the line between them is flat: a value of 1.5 is read as
    // 1.5 at time 0, at 37 and at 100.
    const scripting::Ref<QuarnEngine::AnimationCurve> curve = QuarnEngine::AnimationCurve::MakeLinear(0.0f, value, 100.0f, value);
    curve->set_postWrapMode(WrapMode::Loop);
    // The path picks the transform and the property string picks a single number of it, which is
    // why a vector takes three of these calls and a rotation four.
    clip.SetCurve(path, scripting::ClassOf<QuarnEngine::Transform>(), property, curve);
}

// Writes the curves of one transform and then those of its whole subtree, parent before children,
// with the same three flags throughout. The prefix is either empty or ends in a slash. A child
// "hips" captured with an empty prefix gets the path "hips", and its own child "spine" is then
// captured with the prefix "hips/" and gets "hips/spine".
void CaptureTransform(QuarnEngine::AnimationClip& clip, const scripting::Ref<QuarnEngine::Transform>& transform,
                      const std::string& prefix, bool position, bool rotation, bool scale)
{
    const std::string path = prefix + transform->get_name();
    if (position)
    {
        // Local values are taken because the curves drive the local properties, so the captured
        // pose is relative to each parent and holds wherever the hierarchy stands.
        const QuarnEngine::Vector3 value = transform->get_localPosition();
        SetConstantCurve(clip, path, "localPosition.x", value.x);
        SetConstantCurve(clip, path, "localPosition.y", value.y);
        SetConstantCurve(clip, path, "localPosition.z", value.z);
    }
    if (rotation)
    {
        // The four components together make up one rotation, so they are captured as a set; a
        // curve missing for one of them would leave that component out of the pose.
        const QuarnEngine::Quaternion value = transform->get_localRotation();
        SetConstantCurve(clip, path, "localRotation.x", value.x);
        SetConstantCurve(clip, path, "localRotation.y", value.y);
        SetConstantCurve(clip, path, "localRotation.z", value.z);
        SetConstantCurve(clip, path, "localRotation.w", value.w);
    }
    if (scale)
    {
        const QuarnEngine::Vector3 value = transform->get_localScale();
        SetConstantCurve(clip, path, "localScale.x", value.x);
        SetConstantCurve(clip, path, "localScale.y", value.y);
        SetConstantCurve(clip, path, "localScale.z", value.z);
    }
    // A transform without children gives 0, which ends the recursion. The descent does not depend
    // on the flags, so a subtree is walked even when nothing is captured from it.
    const int32_t count = transform->get_childCount();
    for (int32_t i = 0; i < count; ++i)
        CaptureTransform(clip, transform->GetChild(i), path + "/", position, rotation, scale);
}
} // namespace

AddAnimationClip::~AddAnimationClip() = default;
void AddAnimationClip::RestoreDefaults()
{
    gameObject = nullptr;
    animationClip = nullptr;
    animationName = FsmString::FromString("");
    // Both frames at 0 select the untrimmed branch of Enter, so an action left at its defaults
    // adds the whole clip.
    firstFrame = FsmInteger::FromInt(0);
    lastFrame = FsmInteger::FromInt(0);
    addLoopFrame = FsmBool::FromBool(false);
}
void AddAnimationClip::Enter()
{
    // Marked before the work so that each early return below also ends the action. The other
    // one-shot actions that begin with this call depend on it in the same way.
    MarkFinished();
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    // A missing target or an unset clip variable ends the action without a message; only a missing
    // component is reported.
    if (!AnimIsAlive(target) || !animationClip)
        return;
    // The variable holds a general engine object, so its value is cast to the clip type, and the
    // result of the cast is tested before it is used.
    const scripting::Ref<QuarnEngine::AnimationClip> clip = scripting::RefCast<QuarnEngine::AnimationClip>(animationClip->ReadValue());
    if (!AnimIsAlive(clip))
        return;
    const scripting::Ref<Animation> animation = AnimationOf(target);
    if (!animation)
    {
        WriteWarning(kAddClipNoComponent + target->get_name());
        return;
    }
    const int32_t first = ValueOr(firstFrame, 0);
    const int32_t last = ValueOr(lastFrame, 0);
    // Only 0 for both frames means no trimming: the clip is then added over the full integer
    // range, and addLoopFrame is not consulted. Frames 10 and 40 are passed on as given together
    // with the loop flag, and so are 0 and 30, because the last frame is not 0.
    if (first == 0 && last == 0)
        animation->AddClip(clip, TextOf(animationName), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), false);
    else
        animation->AddClip(clip, TextOf(animationName), first, last, ValueOr(addLoopFrame, false));
}

AddMixingTransform::~AddMixingTransform() = default;
void AddMixingTransform::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = FsmString::FromString("");
    transform = FsmString::FromString("");
    recursive = FsmBool::FromBool(true);
}
// A path that finds no transform hands the engine none, which it refuses as a failure of the step.
void AddMixingTransform::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    // A missing target, component or state skips the call without a warning. The transform is
    // looked up only inside the branch, when the target is known to be alive, as TransformBelow
    // requires.
    if (const scripting::Ref<AnimationState> state = StateOf(AnimationOf(target), TextOf(animationName)))
        state->AddMixingTransform(TransformBelow(target, TextOf(transform)), ValueOr(recursive, true));
    MarkFinished();
}

SetAnimationSettings::~SetAnimationSettings() = default;
void SetAnimationSettings::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    wrapMode = WrapMode::Loop;
    blendMode = QuarnEngine::AnimationBlendMode::Blend;
    speed = FsmFloat::FromFloat(1.0f);
    layer = FsmInteger::FromInt(0);
}
void SetAnimationSettings::Enter()
{
    MarkFinished();
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    const std::string name = TextOf(animationName);
    // An empty name ends the action silently, whereas a name that is given but unknown to the
    // component is reported further down.
    if (!AnimIsAlive(target) || name.empty())
        return;
    const scripting::Ref<Animation> animation = AnimationOf(target);
    if (!animation)
    {
        WriteWarning(kSettingsMissingComponentLeadIn + target->get_name());
        return;
    }
    const scripting::Ref<AnimationState> state = StateOf(animation, name);
    if (!state)
    {
        WriteWarning(kMissingAnimationLeadIn + name);
        return;
    }
    // The two modes are plain enum values with no unset form, so they are written on each entry
    // and replace whatever the state had.
    state->set_wrapMode(wrapMode);
    state->set_blendMode(blendMode);
    // Layer and speed are variables that may be left out, and then the state keeps its own value.
    // The defaults supply both, 0 and 1, so an action left at its defaults writes them too.
    if (IsGiven(layer.Get()))
        state->set_layer(layer->ReadValue());
    if (IsGiven(speed.Get()))
        state->set_speed(speed->ReadValue());
}

BlendAnimation::~BlendAnimation() = default;
void BlendAnimation::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    targetWeight = FsmFloat::FromFloat(1.0f);
    time = FsmFloat::FromFloat(0.3f);
    finishEvent = nullptr;
}
void BlendAnimation::Enter()
{
    // Cleared before anything can return, because the action can be entered again and Tick would
    // otherwise test the delayed event of the previous run.
    delayedFinishEvent = nullptr;
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!AnimIsAlive(target))
        return;
    const scripting::Ref<Animation> animation = AnimationOf(target);
    if (!animation)
    {
        WriteWarning(kBlendMissingComponentLeadIn + target->get_name());
        MarkFinished();
        return;
    }
    const std::string name = TextOf(animationName);
    const scripting::Ref<AnimationState> state = StateOf(animation, name);
    // Looked up before blending because the state is needed twice: as proof that the name exists,
    // and for the length that times the finish event.
    if (!state)
    {
        WriteWarning(kMissingAnimationLeadIn + name);
        MarkFinished();
        return;
    }
    // The fallbacks 1 and 0.3 repeat the values set in RestoreDefaults; change them together.
    animation->Blend(name, ValueOr(targetWeight, 1.0f), ValueOr(time, 0.3f));
    // The finish event waits for the state's length, not the blend time.
    if (finishEvent && GetInstance() != nullptr)
        delayedFinishEvent = GetInstance()->DelayedEvent(finishEvent, state->get_length());
    else
        MarkFinished();
}
// Only polls the delayed event that Enter obtained from the state machine instance. With a state
// of length 2 and a blend time of 0.3, the event is due 2 after entering, and the action ends on
// the first tick that finds it done. Without a finish event or an instance, Enter has already
// ended the action.
void BlendAnimation::Tick()
{
    if (FsmDelayedEvent::IsDone(delayedFinishEvent.Get()))
        MarkFinished();
}

CapturePoseAsAnimationClip::~CapturePoseAsAnimationClip() = default;
void CapturePoseAsAnimationClip::RestoreDefaults()
{
    gameObject = nullptr;
    position = FsmBool::FromBool(false);
    rotation = FsmBool::FromBool(true);
    scale = FsmBool::FromBool(false);
    storeAnimationClip = nullptr;
}
void CapturePoseAsAnimationClip::Enter()
{
    MarkFinished();
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!AnimIsAlive(target))
        return;
    // A new clip is made on each entry, so a clip stored by an earlier run keeps its pose.
    const scripting::Ref<QuarnEngine::AnimationClip> clip = QuarnEngine::AnimationClip::New();
    // A clip made at run time takes no curves and cannot be played by the Animation component
    // until it is legacy.
    clip->set_legacy(true);
    const scripting::Ref<QuarnEngine::Transform> root = target->get_transform();
    const bool capturePosition = ValueOr(position, false);
    const bool captureRotation = ValueOr(rotation, true);
    const bool captureScale = ValueOr(scale, false);
    // Capture begins at the children, so the target's own position, rotation and scale are not
    // part of the clip and playing it does not move the object itself. A target without children
    // still stores a clip, one with no curves.
    const int32_t count = AnimIsAlive(root) ? root->get_childCount() : 0;
    for (int32_t i = 0; i < count; ++i)
        CaptureTransform(*clip, root->GetChild(i), "", capturePosition, captureRotation, captureScale);
    // The variable takes a general engine object, so the clip reference is widened before it is
    // stored.
    Store(storeAnimationClip, scripting::Ref<QuarnEngine::Object>(clip));
}

EnableAnimation::~EnableAnimation() = default;
void EnableAnimation::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    enable = FsmBool::FromBool(true);
    resetOnExit = FsmBool::FromBool(false);
}
void EnableAnimation::Enter()
{
    MarkFinished();
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!AnimIsAlive(target))
        return;
    const scripting::Ref<Animation> animation = AnimationOf(target);
    if (!animation)
    {
        // Written as an error, where the add, settings and blend actions write a warning for a
        // missing component.
        WriteError(kEnableAnimationNoComponent);
        return;
    }
    // Kept for Leave. An unknown name leaves this null without a message, and Leave then changes
    // nothing.
    state = StateOf(animation, TextOf(animationName));
    // Remembered beside the state because Leave has to know whether the component is still alive
    // before it touches the state.
    stateOwner = animation;
    if (state)
        state->set_enabled(ValueOr(enable, true));
}
void EnableAnimation::Leave()
{
    // The flag before entering is not kept: leaving sets the opposite of what entering set. A state
    // whose component is gone is gone too.
    if (ValueOr(resetOnExit, false) && state && AnimIsAlive(stateOwner))
        state->set_enabled(!ValueOr(enable, true));
}

namespace
{
// Resets the options that PlayAnimation and PlayRandomAnimation have in common. The two classes
// share no base that declares these fields, so the template reaches them by name; both get them
// from ANIMATION_TARGET and ANIMATION_PLAY_OPTIONS.
template<class Action>
void RestorePlayOptions(Action& action)
{
    action.gameObject = nullptr;
    action.playMode = QuarnEngine::PlayMode::StopAll;
    // The same 0.3 is the fallback in StartNamed, so a cleared variable blends like a default one.
    action.blendTime = FsmFloat::FromFloat(0.3f);
    action.finishEvent = nullptr;
    action.loopEvent = nullptr;
    action.stopOnExit = false;
}

// Steps 1 to 5 of playing a named state; false when the action finished early.
template<class Action>
void StartNamed(Action& action, const std::string& name, scripting::Ref<AnimationState>& state, float& startTime)
{
    // Has to succeed before GetCachedComponent is used below. Each failure in this function ends
    // the action at once, while success leaves it active for TickPlaying to watch.
    if (!action.RefreshCache(ResolveTarget(action, action.gameObject.Get())))
    {
        action.MarkFinished();
        return;
    }
    if (name.empty())
    {
        action.WriteWarning(kPlayAnimationNoName);
        action.MarkFinished();
        return;
    }
    const scripting::Ref<Animation> animation = action.GetCachedComponent();
    // Assigned to the caller's field before the test, so an unknown name also clears the state of
    // an earlier run.
    state = StateOf(animation, name);
    if (!state)
    {
        action.WriteWarning(kMissingAnimationLeadIn + name);
        action.MarkFinished();
        return;
    }
    StartState(*animation, name, ValueOr(action.blendTime, 0.3f), action.playMode);
    // Read after the start, since CheckPlayingState needs the time this run began from; a state
    // that was already under way need not begin at 0.
    startTime = state->get_time();
}

// The per-tick half of the playing actions: it makes sure that the target, the state and the
// component still exist, in that order, and only then lets CheckPlayingState read the state. The
// state is taken by reference so that it can be cleared here.
template<class Action>
void TickPlaying(Action& action, scripting::Ref<AnimationState>& state, float startTime)
{
    // The target is resolved again on each tick. If it is gone, or no state was started, there is
    // nothing to watch and no event is raised.
    if (!AnimIsAlive(ResolveTarget(action, action.gameObject.Get())) || !state)
        return;
    // A state dies with its component; reading it then would throw out of the frame.
    if (!AnimIsAlive(action.GetCachedComponent()))
    {
        // With the reference cleared, later ticks stop at the test above.
        state = nullptr;
        return;
    }
    CheckPlayingState(action, state, startTime, action.finishEvent.Get(), action.loopEvent.Get());
}
} // namespace

PlayAnimation::~PlayAnimation() = default;
void PlayAnimation::RestoreDefaults()
{
    RestorePlayOptions(*this);
    animationName = nullptr;
}
// State and start time are private fields, so they are handed to the shared templates as arguments
// instead of being reached through the action.
void PlayAnimation::Enter() { StartNamed(*this, TextOf(animationName), state, startTime); }
void PlayAnimation::Tick() { TickPlaying(*this, state, startTime); }
void PlayAnimation::Leave()
{
    // Uses the component cached on entering and does not refresh it, so the stop goes to the
    // component that was played on. It may have been destroyed since, hence the test below.
    const scripting::Ref<Animation> animation = GetCachedComponent();
    if (stopOnExit && AnimIsAlive(animation))
        animation->Stop(TextOf(animationName));
}

PlayRandomAnimation::~PlayRandomAnimation() = default;
void PlayRandomAnimation::RestoreDefaults()
{
    RestorePlayOptions(*this);
    // Empty arrays rather than null; Enter treats both alike for the names and plays nothing.
    animations = scripting::Array<scripting::Ref<FsmString>>::New(0);
    weights = scripting::Array<scripting::Ref<FsmFloat>>::New(0);
}
void PlayRandomAnimation::Enter()
{
    if (!animations || animations->Length() == 0)
        return;
    // The two arrays are edited as one list; a weight without a name picks nothing rather than
    // reading past the names.
    const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
    // With two names and three weights, a pick of index 2 is outside the names and stops here. A
    // negative index is turned away by the same test.
    if (index < 0 || index >= animations->Length())
        return;
    StartNamed(*this, TextOf((*animations)[index]), state, startTime);
}
void PlayRandomAnimation::Tick() { TickPlaying(*this, state, startTime); }
void PlayRandomAnimation::Leave()
{
    const scripting::Ref<Animation> animation = GetCachedComponent();
    // The picked index is not kept, so the name comes from the state. The component is tested
    // first, because a state whose component is gone must not be read.
    if (stopOnExit && AnimIsAlive(animation) && state)
        animation->Stop(state->get_name());
}

RemoveMixingTransform::~RemoveMixingTransform() = default;
void RemoveMixingTransform::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = FsmString::FromString("");
}
// The engine has no call that takes a mixing transform away: the transform is added again,
// recursively, and a path that finds none hands the engine none, as in AddMixingTransform.
void RemoveMixingTransform::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (RefreshCache(target))
        if (const scripting::Ref<AnimationState> state = StateOf(GetCachedComponent(), TextOf(animationName)))
            state->AddMixingTransform(TransformBelow(target, TextOf(transform)), true);
    MarkFinished();
}

RewindAnimation::~RewindAnimation() = default;
void RewindAnimation::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
}
void RewindAnimation::Enter()
{
    MarkFinished();
    const std::string name = TextOf(animationName);
    // An empty name returns before the cache is refreshed, so a missing component is not reported
    // in that case.
    if (name.empty())
        return;
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->Rewind(name);
}

namespace
{
// The state a setting action works on, warning when the name has none; none also when the
// component is missing (the cache warns).
template<class Action>
scripting::Ref<AnimationState> SettingTarget(Action& action)
{
    if (!action.RefreshCache(ResolveTarget(action, action.gameObject.Get())))
        return nullptr;
    // The name is read again on each call, so an action that runs every frame follows a variable
    // that changes, and an unknown name is reported on each of those calls.
    const std::string name = TextOf(action.animationName);
    scripting::Ref<AnimationState> state = StateOf(action.GetCachedComponent(), name);
    if (!state)
        action.WriteWarning(kMissingAnimationLeadIn + name);
    return state;
}
} // namespace

SetAnimationSpeed::~SetAnimationSpeed() = default;
void SetAnimationSpeed::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    speed = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// Runs from Enter and from Tick. Target, component and state are all looked up anew on each call,
// so nothing stale is written if one of them was replaced between ticks.
void SetAnimationSpeed::Apply()
{
    if (const scripting::Ref<AnimationState> state = SettingTarget(*this))
        state->set_speed(ValueOr(speed, 1.0f));
}
// The write is passed as a lambda together with the flag, so the choice between a single run and a
// repeated one stays in the shared helper.
void SetAnimationSpeed::Enter() { EnterOnceOrEveryFrame(*this, everyFrame, [this] { Apply(); }); }
void SetAnimationSpeed::Tick() { Apply(); }

SetAnimationWeight::~SetAnimationWeight() = default;
void SetAnimationWeight::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    weight = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
// Same course as SetAnimationSpeed::Apply, including the warning from SettingTarget; a missing
// state leaves all weights as they are.
void SetAnimationWeight::Apply()
{
    if (const scripting::Ref<AnimationState> state = SettingTarget(*this))
        state->set_weight(ValueOr(weight, 1.0f));
}
void SetAnimationWeight::Enter() { EnterOnceOrEveryFrame(*this, everyFrame, [this] { Apply(); }); }
void SetAnimationWeight::Tick() { Apply(); }

SetAnimationTime::~SetAnimationTime() = default;
void SetAnimationTime::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
    // With no variable, Apply falls back to 0, the start of the animation.
    time = nullptr;
    normalized = false;
    everyFrame = false;
}
void SetAnimationTime::Apply()
{
    if (!RefreshCache(ResolveTarget(*this, gameObject.Get())))
        return;
    const std::string name = TextOf(animationName);
    const scripting::Ref<Animation> animation = GetCachedComponent();
    // The state is played first so that it is active when its time is set. StopSameLayer limits
    // the stopping to the animation's own layer. In every-frame mode this is repeated on each
    // tick.
    animation->Play(name, QuarnEngine::PlayMode::StopSameLayer);
    const scripting::Ref<AnimationState> state = StateOf(animation, name);
    if (!state)
    {
        WriteWarning(kMissingAnimationLeadIn + name);
        return;
    }
    const float value = ValueOr(time, 0.0f);
    // The same value means different things in the two branches. For a state of length 4, a value
    // of 0.5 lands halfway, at time 2, when normalized, and at time 0.5 otherwise.
    if (normalized)
        state->set_normalizedTime(value);
    else
        state->set_time(value);
    // Held still so that the engine does not move the time on between ticks.
    if (everyFrame)
        state->set_speed(0.0f);
}
void SetAnimationTime::Enter() { EnterOnceOrEveryFrame(*this, everyFrame, [this] { Apply(); }); }
void SetAnimationTime::Tick() { Apply(); }

StopAnimation::~StopAnimation() = default;
void StopAnimation::RestoreDefaults()
{
    gameObject = nullptr;
    animationName = nullptr;
}
void StopAnimation::Enter()
{
    MarkFinished();
    // A missing target or component leaves nothing to stop, and the action has already been marked
    // finished.
    if (!RefreshCache(ResolveTarget(*this, gameObject.Get())))
        return;
    const std::string name = TextOf(animationName);
    // An empty name is a valid choice here, unlike in the playing and rewinding actions: it stops
    // everything on the component.
    if (name.empty())
        GetCachedComponent()->Stop();
    else
        GetCachedComponent()->Stop(name);
}
} // namespace Quarn::StateMachine::Actions

// Registers one action class with the script runtime. The registered name is the class name turned
// into text, so renaming a class also changes the name it is registered under. FIELDS is the same
// list macro that the class expands in its declaration, so declared and registered fields cannot
// drift apart.
#define ANIMATION_REGISTER_ACTION(Type, BaseType, FIELDS, tooltip)                                                              \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kStandardActionsLibrary, #Type, FIELDS) \
    {                                                                                                                          \
        using namespace Quarn::StateMachine;                                                                                   \
        c.Base<BaseType>();                                                                                                    \
        c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Animation);                                                       \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                             \
    }
// Fully qualified because the registrations stand outside the namespaces. It matches the C++ base
// of the actions that go through the component cache.
#define ANIMATION_CACHED_BASE Quarn::StateMachine::Actions::CachedComponentAction<QuarnEngine::Animation>
// The base given in each registration has to agree with the one in the class declaration:
// FsmAction for actions that look the component up themselves, the cached base for the rest. A new
// action needs a line here as well as its class.
ANIMATION_REGISTER_ACTION(AddAnimationClip, FsmAction, ADD_ANIMATION_CLIP_FIELDS,
                          "Adds a named Animation Clip to a Game Object. Optionally trims the Animation.")
ANIMATION_REGISTER_ACTION(AddMixingTransform, FsmAction, ADD_MIXING_TRANSFORM_FIELDS,
                          "Play an animation on a subset of the hierarchy. E.g., A waving animation on the upper body.")
ANIMATION_REGISTER_ACTION(SetAnimationSettings, FsmAction, SET_ANIMATION_SETTINGS_FIELDS,
                          "Set the Wrap Mode, Blend Mode, Layer and Speed of an Animation.\nNOTE: Settings are applied once, on entering the "
                          "state, NOT continuously. To dynamically control an animation's settings, use Set Animation Speede etc.")
ANIMATION_REGISTER_ACTION(BlendAnimation, FsmAction, BLEND_ANIMATION_FIELDS,
                          "Blends an Animation towards a Target Weight over a specified Time.\nOptionally sends an Event when finished.")
ANIMATION_REGISTER_ACTION(CapturePoseAsAnimationClip, FsmAction, CAPTURE_POSE_AS_ANIMATION_CLIP_FIELDS,
                          "Captures the current pose of a hierarchy as an animation clip.\n\nUseful to blend from an arbitrary pose (e.g. a "
                          "ragdoll death) back to a known animation (e.g. idle).")
ANIMATION_REGISTER_ACTION(EnableAnimation, FsmAction, ENABLE_ANIMATION_FIELDS,
                          "Enables/Disables an Animation on a GameObject.\nAnimation time is paused while disabled. Animation must also have "
                          "a non zero weight to play.")
ANIMATION_REGISTER_ACTION(PlayAnimation, ANIMATION_CACHED_BASE, PLAY_ANIMATION_FIELDS,
                          "Plays an Animation on a Game Object. You can add named animation clips to the object in the Quarn editor, or with "
                          "the Add Animation Clip action.")
ANIMATION_REGISTER_ACTION(PlayRandomAnimation, ANIMATION_CACHED_BASE, PLAY_RANDOM_ANIMATION_FIELDS,
                          "Plays a Random Animation on a Game Object. You can set the relative weight of each animation to control how often "
                          "they are selected.")
ANIMATION_REGISTER_ACTION(RemoveMixingTransform, ANIMATION_CACHED_BASE, REMOVE_MIXING_TRANSFORM_FIELDS,
                          "Removes a mixing transform previously added with Add Mixing Transform. If transform has been added as recursive, "
                          "then it will be removed as recursive. Once you remove all mixing transforms added to animation state all curves "
                          "become animated again.")
ANIMATION_REGISTER_ACTION(RewindAnimation, ANIMATION_CACHED_BASE, REWIND_ANIMATION_FIELDS, "Rewinds the named animation.")
ANIMATION_REGISTER_ACTION(SetAnimationSpeed, ANIMATION_CACHED_BASE, SET_ANIMATION_SPEED_FIELDS,
                          "Sets the Speed of an Animation. Check Every Frame to update the animation time continuosly, e.g., if you're "
                          "manipulating a variable that controls animation speed.")
ANIMATION_REGISTER_ACTION(SetAnimationTime, ANIMATION_CACHED_BASE, SET_ANIMATION_TIME_FIELDS,
                          "Sets the current Time of an Animation, Normalize time means 0 (start) to 1 (end); useful if you don't care about "
                          "the exact time. Check Every Frame to update the time continuosly.")
ANIMATION_REGISTER_ACTION(SetAnimationWeight, ANIMATION_CACHED_BASE, SET_ANIMATION_WEIGHT_FIELDS,
                          "Sets the Blend Weight of an Animation. Check Every Frame to update the weight continuosly, e.g., if you're "
                          "manipulating a variable that controls the weight.")
ANIMATION_REGISTER_ACTION(StopAnimation, ANIMATION_CACHED_BASE, STOP_ANIMATION_FIELDS,
                          "Stops all playing Animations on a Game Object. Optionally, specify a single Animation to Stop.")
#undef ANIMATION_CACHED_BASE
#undef ANIMATION_REGISTER_ACTION
