/*
 * Forwards script calls on the legacy animation component and its states to native functions, and
 * registers these types with the script runtime. An overload that leaves out a fade, mode or frame
 * range fills in the default and goes on to a fuller one. The fullest takes its native function
 * from one shared slot table and calls it with this, enums turned into int32_t and references into
 * plain pointers. Native results that stand for a state come back as typed references through
 * AnimationStateOf. Playback data stays on the native side; only the enumerator has a position of
 * its own, and it needs MoveNext before Current.
 */
#include "Scripts/Engine/Animation.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AnimationBindings.h"
#include "Scripts/Engine/AnimationClip.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
namespace ab = animation_bindings;

// Together with kNoLastFrame this spans the whole int32_t range, so a clip added without frame
// limits has no frame outside them. Zero would not do as a mark, since it can be a real first
// frame.
constexpr int32_t kNoFirstFrame = INT32_MIN;
constexpr int32_t kNoLastFrame = INT32_MAX;
// Shared by the short forms of CrossFade, Blend and CrossFadeQueued, so a change here alters all
// three.
constexpr float kDefaultFadeLength = 0.3f;

// One slot for each native function used below. The template argument gives the C++ function type
// and the string gives the script signature, so both must describe the same parameters in the same
// order. A new forwarding method needs its slot here first.
struct AnimationWrapperSlots
{
    detail::WrapperSlot<ab::AnimationSetInt> setWrapMode{"QuarnEngine.Animation::set_wrapMode(QuarnEngine.WrapMode)"};
    // The INTERNAL_CALL signatures list the component as a parameter, while the others leave it
    // implied. The C++ call is the same for both kinds: this is passed first.
    detail::WrapperSlot<ab::AnimationCall> stop{"QuarnEngine.Animation::INTERNAL_CALL_Stop(QuarnEngine.Animation)"};
    // This slot and rewindByName have the same function type, so exchanging their strings would
    // still compile and make Stop(name) rewind.
    detail::WrapperSlot<ab::AnimationCallName> stopByName{"QuarnEngine.Animation::Internal_StopByName(System.String)"};
    detail::WrapperSlot<ab::AnimationCallName> rewindByName{"QuarnEngine.Animation::Internal_RewindByName(System.String)"};
    detail::WrapperSlot<ab::AnimationCall> rewind{"QuarnEngine.Animation::INTERNAL_CALL_Rewind(QuarnEngine.Animation)"};
    detail::WrapperSlot<ab::AnimationCall> sample{"QuarnEngine.Animation::INTERNAL_CALL_Sample(QuarnEngine.Animation)"};
    detail::WrapperSlot<ab::AnimationGetBool> getIsPlaying{"QuarnEngine.Animation::get_isPlaying()"};
    detail::WrapperSlot<ab::AnimationIsPlaying> isPlaying{"QuarnEngine.Animation::IsPlaying(System.String)"};
    detail::WrapperSlot<ab::AnimationGetState> getState{"QuarnEngine.Animation::GetState(System.String)"};
    detail::WrapperSlot<ab::AnimationPlay> play{"QuarnEngine.Animation::Play(System.String,QuarnEngine.PlayMode)"};
    // Separate from play because no name is passed: the native side picks the default clip.
    detail::WrapperSlot<ab::AnimationPlayDefault> playDefault{"QuarnEngine.Animation::PlayDefaultAnimation(QuarnEngine.PlayMode)"};
    detail::WrapperSlot<ab::AnimationCrossFade> crossFade{"QuarnEngine.Animation::CrossFade(System.String,System.Single,QuarnEngine.PlayMode)"};
    detail::WrapperSlot<ab::AnimationBlend> blend{"QuarnEngine.Animation::Blend(System.String,System.Single,System.Single)"};
    // The queue mode comes before the play mode, here and in playQueued. Both travel as int32_t,
    // so the order in the string is the one the calls have to follow.
    detail::WrapperSlot<ab::AnimationCrossFadeQueued> crossFadeQueued{
        "QuarnEngine.Animation::CrossFadeQueued(System.String,System.Single,QuarnEngine.QueueMode,QuarnEngine.PlayMode)"};
    detail::WrapperSlot<ab::AnimationPlayQueued> playQueued{"QuarnEngine.Animation::PlayQueued(System.String,QuarnEngine.QueueMode,QuarnEngine.PlayMode)"};
    detail::WrapperSlot<ab::AnimationAddClip> addClip{
        "QuarnEngine.Animation::AddClip(QuarnEngine.AnimationClip,System.String,System.Int32,System.Int32,System.Boolean)"};
    detail::WrapperSlot<ab::AnimationGetStateAtIndex> getStateAtIndex{"QuarnEngine.Animation::GetStateAtIndex(System.Int32)"};
    detail::WrapperSlot<ab::AnimationGetInt> getStateCount{"QuarnEngine.Animation::GetStateCount()"};
    detail::WrapperSlot<ab::AnimationGetBool> getAnimatePhysics{"QuarnEngine.Animation::get_animatePhysics()"};
    detail::WrapperSlot<ab::AnimationSetBool> setAnimatePhysics{"QuarnEngine.Animation::set_animatePhysics(System.Boolean)"};

    // From here on the slots belong to AnimationState. Their functions take the state, not the
    // component, as first argument.
    detail::WrapperSlot<ab::StateGetBool> stateGetEnabled{"QuarnEngine.AnimationState::get_enabled()"};
    detail::WrapperSlot<ab::StateSetBool> stateSetEnabled{"QuarnEngine.AnimationState::set_enabled(System.Boolean)"};
    detail::WrapperSlot<ab::StateSetFloat> stateSetWeight{"QuarnEngine.AnimationState::set_weight(System.Single)"};
    detail::WrapperSlot<ab::StateGetInt> stateGetWrapMode{"QuarnEngine.AnimationState::get_wrapMode()"};
    detail::WrapperSlot<ab::StateSetInt> stateSetWrapMode{"QuarnEngine.AnimationState::set_wrapMode(QuarnEngine.WrapMode)"};
    detail::WrapperSlot<ab::StateGetFloat> stateGetTime{"QuarnEngine.AnimationState::get_time()"};
    detail::WrapperSlot<ab::StateSetFloat> stateSetTime{"QuarnEngine.AnimationState::set_time(System.Single)"};
    detail::WrapperSlot<ab::StateSetFloat> stateSetNormalizedTime{"QuarnEngine.AnimationState::set_normalizedTime(System.Single)"};
    detail::WrapperSlot<ab::StateSetFloat> stateSetSpeed{"QuarnEngine.AnimationState::set_speed(System.Single)"};
    detail::WrapperSlot<ab::StateGetFloat> stateGetLength{"QuarnEngine.AnimationState::get_length()"};
    detail::WrapperSlot<ab::StateSetInt> stateSetLayer{"QuarnEngine.AnimationState::set_layer(System.Int32)"};
    detail::WrapperSlot<ab::StateAddMixingTransform> stateAddMixingTransform{
        "QuarnEngine.AnimationState::AddMixingTransform(QuarnEngine.Transform,System.Boolean)"};
    detail::WrapperSlot<ab::StateGetName> stateGetName{"QuarnEngine.AnimationState::get_name()"};
    detail::WrapperSlot<ab::StateSetInt> stateSetBlendMode{"QuarnEngine.AnimationState::set_blendMode(QuarnEngine.AnimationBlendMode)"};
};
// The single table behind the members of both Animation and AnimationState. In the calls below the
// first parentheses get the function from its slot and the second run it.
AnimationWrapperSlots g_AnimationSlots;

// Turns the untyped wrapper that a native call returns into a state reference. The methods here
// that return a state pass through it, so the cast is kept in one place.
scripting::Ref<AnimationState> AnimationStateOf(ab::Wrapper wrapper)
{
    return detail::CastReference<AnimationState>(scripting::Ref<scripting::ScriptObject>(wrapper));
}
} // namespace

// Has no native call to make: unlike AnimationCurve, the component does not release anything of
// its own here.
Animation::~Animation() = default;

// Enums cross to the native side as int32_t, so the numbers given to the enumerators are part of
// the contract with it.
void Animation::set_wrapMode(WrapMode mode) { g_AnimationSlots.setWrapMode()(this, int32_t(mode)); }
void Animation::Stop() { g_AnimationSlots.stop()(this); }
// Uses a different native function from Stop() and not a special name, so an empty string is
// passed on as a name and does not turn into a stop of everything.
void Animation::Stop(const std::string& name) { g_AnimationSlots.stopByName()(this, name); }
void Animation::Rewind() { g_AnimationSlots.rewind()(this); }
void Animation::Rewind(const std::string& name) { g_AnimationSlots.rewindByName()(this, name); }
void Animation::Sample() { g_AnimationSlots.sample()(this); }
bool Animation::get_isPlaying() { return g_AnimationSlots.getIsPlaying()(this); }
bool Animation::IsPlaying(const std::string& name) { return g_AnimationSlots.isPlaying()(this, name); }
// The indexer of the script class: animation["walk"] arrives here with "walk" as the name.
scripting::Ref<AnimationState> Animation::get_Item(const std::string& name) { return AnimationStateOf(g_AnimationSlots.getState()(this, name)); }

// Without a name the call goes to PlayDefaultAnimation, with one to the play slot. StopSameLayer
// is the mode wherever the caller gives none.
bool Animation::Play() { return PlayDefaultAnimation(PlayMode::StopSameLayer); }
bool Animation::Play(PlayMode mode) { return PlayDefaultAnimation(mode); }
bool Animation::Play(const std::string& name) { return Play(name, PlayMode::StopSameLayer); }
// The end of the route for named clips. Play("walk") comes here as ("walk", StopSameLayer) and
// passes 0 as the mode; StopAll would pass 4. The bool is the native answer, returned unchanged.
bool Animation::Play(const std::string& name, PlayMode mode) { return g_AnimationSlots.play()(this, name, int32_t(mode)); }
bool Animation::PlayDefaultAnimation(PlayMode mode) { return g_AnimationSlots.playDefault()(this, int32_t(mode)); }

// CrossFade("run") becomes CrossFade("run", 0.3f, StopSameLayer). Both short forms call the
// three-argument one directly, so only that one touches the slot.
void Animation::CrossFade(const std::string& name) { CrossFade(name, kDefaultFadeLength, PlayMode::StopSameLayer); }
void Animation::CrossFade(const std::string& name, float fadeLength) { CrossFade(name, fadeLength, PlayMode::StopSameLayer); }
void Animation::CrossFade(const std::string& name, float fadeLength, PlayMode mode) { g_AnimationSlots.crossFade()(this, name, fadeLength, int32_t(mode)); }

// Blend("run") becomes Blend("run", 1.0f, 0.3f). The second argument is the target weight, whereas
// in CrossFade it is the fade length: Blend("run", 0.5f) blends to half weight over the default
// fade.
void Animation::Blend(const std::string& name) { Blend(name, 1.0f, kDefaultFadeLength); }
void Animation::Blend(const std::string& name, float targetWeight) { Blend(name, targetWeight, kDefaultFadeLength); }
// Takes no PlayMode, so unlike CrossFade the call carries no instruction about which other states
// to stop. Weight and fade length are both floats, and the compiler will not notice if they are
// exchanged.
void Animation::Blend(const std::string& name, float targetWeight, float fadeLength) { g_AnimationSlots.blend()(this, name, targetWeight, fadeLength); }

scripting::Ref<AnimationState> Animation::CrossFadeQueued(const std::string& name)
{
    // Each shorter form names the defaults it needs and calls the four-argument overload directly.
    // CompleteOthers makes waiting the default, so a caller who wants an immediate start has to
    // pass PlayNow.
    return CrossFadeQueued(name, kDefaultFadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
}
scripting::Ref<AnimationState> Animation::CrossFadeQueued(const std::string& name, float fadeLength)
{
    return CrossFadeQueued(name, fadeLength, QueueMode::CompleteOthers, PlayMode::StopSameLayer);
}
scripting::Ref<AnimationState> Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue)
{
    return CrossFadeQueued(name, fadeLength, queue, PlayMode::StopSameLayer);
}
scripting::Ref<AnimationState> Animation::CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue, PlayMode mode)
{
    // After the conversion both modes are plain integers, and only their order tells them apart.
    // PlayNow with StopAll is passed as 1, 4; exchanged, it would read as queue mode 4 and play
    // mode 1.
    return AnimationStateOf(g_AnimationSlots.crossFadeQueued()(this, name, fadeLength, int32_t(queue), int32_t(mode)));
}

// Has the same defaults as CrossFadeQueued but no fade length, as the native signature has no
// place for one.
scripting::Ref<AnimationState> Animation::PlayQueued(const std::string& name) { return PlayQueued(name, QueueMode::CompleteOthers, PlayMode::StopSameLayer); }
scripting::Ref<AnimationState> Animation::PlayQueued(const std::string& name, QueueMode queue) { return PlayQueued(name, queue, PlayMode::StopSameLayer); }
scripting::Ref<AnimationState> Animation::PlayQueued(const std::string& name, QueueMode queue, PlayMode mode)
{
    return AnimationStateOf(g_AnimationSlots.playQueued()(this, name, int32_t(queue), int32_t(mode)));
}

// Passes the two frame limits that stand for no limit, and no added loop frame. AddClip(clip,
// "walk", 0, 30) would limit the same clip to those frames.
void Animation::AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName) { AddClip(clip, newName, kNoFirstFrame, kNoLastFrame, false); }
void Animation::AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame)
{
    AddClip(clip, newName, firstFrame, lastFrame, false);
}
void Animation::AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    // The native function gets a plain pointer to the clip; the caller's reference is still held
    // while the call runs.
    g_AnimationSlots.addClip()(this, clip.Get(), newName, firstFrame, lastFrame, addLoopFrame);
}

// The enumerator gets a reference to this component and starts at index -1. No native call is made
// until the first MoveNext, so states added before then are part of the walk.
scripting::Ref<AnimationStateEnumerator> Animation::GetEnumerator() { return scripting::MakeRef<AnimationStateEnumerator>(scripting::Ref<Animation>(this)); }
// The index is passed on without a range check here. The enumerator keeps to 0 up to
// GetStateCount() - 1 by testing it in MoveNext first.
scripting::Ref<AnimationState> Animation::GetStateAtIndex(int32_t index) { return AnimationStateOf(g_AnimationSlots.getStateAtIndex()(this, index)); }
int32_t Animation::GetStateCount() { return g_AnimationSlots.getStateCount()(this); }
bool Animation::get_animatePhysics() { return g_AnimationSlots.getAnimatePhysics()(this); }
void Animation::set_animatePhysics(bool value) { g_AnimationSlots.setAnimatePhysics()(this, value); }

bool AnimationState::get_enabled() { return g_AnimationSlots.stateGetEnabled()(this); }
void AnimationState::set_enabled(bool value) { g_AnimationSlots.stateSetEnabled()(this, value); }
void AnimationState::set_weight(float value) { g_AnimationSlots.stateSetWeight()(this, value); }
// The native side returns a plain integer, and the cast does not test that it is one of the named
// modes.
WrapMode AnimationState::get_wrapMode() { return WrapMode(g_AnimationSlots.stateGetWrapMode()(this)); }
void AnimationState::set_wrapMode(WrapMode mode) { g_AnimationSlots.stateSetWrapMode()(this, int32_t(mode)); }
float AnimationState::get_time() { return g_AnimationSlots.stateGetTime()(this); }
void AnimationState::set_time(float seconds) { g_AnimationSlots.stateSetTime()(this, seconds); }
// Hands over the fraction as it is; the native side works out the time. For a state of length 2, a
// value of 0.5 means time 1.
void AnimationState::set_normalizedTime(float value) { g_AnimationSlots.stateSetNormalizedTime()(this, value); }
void AnimationState::set_speed(float speed) { g_AnimationSlots.stateSetSpeed()(this, speed); }
float AnimationState::get_length() { return g_AnimationSlots.stateGetLength()(this); }
void AnimationState::set_layer(int32_t layer) { g_AnimationSlots.stateSetLayer()(this, layer); }
// Children are included unless the caller passes false to the other overload.
void AnimationState::AddMixingTransform(const scripting::Ref<Transform>& mix) { AddMixingTransform(mix, true); }
void AnimationState::AddMixingTransform(const scripting::Ref<Transform>& mix, bool recursive)
{
    g_AnimationSlots.stateAddMixingTransform()(this, mix.Get(), recursive);
}
std::string AnimationState::get_name() { return g_AnimationSlots.stateGetName()(this); }
void AnimationState::set_blendMode(AnimationBlendMode mode) { g_AnimationSlots.stateSetBlendMode()(this, int32_t(mode)); }

// Steps first and tests afterwards, which is why index starts at -1. With two states the calls
// give index 0 and 1 with true, then 2 with false. A further call would still raise index, so the
// walk is not to be continued after false.
bool AnimationStateEnumerator::MoveNext()
{
    // Read before index moves, so an exception out of this call leaves the position unchanged. A
    // state added during the walk raises the count: at index 2 the test becomes 2 < 3 and the walk
    // goes on.
    const int32_t count = owner->GetStateCount();
    ++index;
    return index < count;
}

// Fetches the state anew at each call and does not move the walk. Valid only after MoveNext has
// returned true; before the first step it would ask for index -1.
scripting::Value AnimationStateEnumerator::Current() const { return scripting::Value(owner->GetStateAtIndex(index)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::PlayMode, "QuarnEngine.dll", "QuarnEngine", "PlayMode")
{
    // The values are taken from the C++ enum, so scripts see the same number that the int32_t
    // casts above pass on, for example 4 for StopAll.
    c.Item("StopSameLayer", QuarnEngine::PlayMode::StopSameLayer).Item("StopAll", QuarnEngine::PlayMode::StopAll);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::QueueMode, "QuarnEngine.dll", "QuarnEngine", "QueueMode")
{
    c.Item("CompleteOthers", QuarnEngine::QueueMode::CompleteOthers).Item("PlayNow", QuarnEngine::QueueMode::PlayNow);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationBlendMode, "QuarnEngine.dll", "QuarnEngine", "AnimationBlendMode")
{
    c.Item("Blend", QuarnEngine::AnimationBlendMode::Blend).Item("Additive", QuarnEngine::AnimationBlendMode::Additive);
}

// Binds the script names to the C++ members. The aliases only shorten the casts below, which must
// match the declared parameter types exactly to select an overload.
SCRIPT_REGISTER_CLASS(QuarnEngine::Animation, "QuarnEngine.dll", "QuarnEngine", "Animation")
{
    using QuarnEngine::Animation;
    using QuarnEngine::AnimationState;
    using QuarnEngine::PlayMode;
    using QuarnEngine::QueueMode;
    using Text = const std::string&;
    using StateRef = scripting::Ref<AnimationState>;
    using ClipRef = const scripting::Ref<QuarnEngine::AnimationClip>&;
    c.Base<QuarnEngine::Behaviour>();
    // A setter without a getter in this class, so it is registered as a method under its accessor
    // name. The special-name flag marks it as an accessor, and the public flag has to be given
    // along with it.
    c.Method<&Animation::set_wrapMode>("set_wrapMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
    // The cast picks one overload, since the address of an overloaded member is ambiguous by
    // itself. Scripts see one name, told apart by parameters.
    c.Method<static_cast<void (Animation::*)()>(&Animation::Stop)>("Stop");
    c.Method<static_cast<void (Animation::*)(Text)>(&Animation::Stop)>("Stop");
    c.Method<static_cast<void (Animation::*)(Text)>(&Animation::Rewind)>("Rewind");
    c.Method<static_cast<void (Animation::*)()>(&Animation::Rewind)>("Rewind");
    c.Method<&Animation::Sample>("Sample");
    // With a getter alone the property can be read but not set.
    c.Property<&Animation::get_isPlaying>("isPlaying");
    c.Method<&Animation::IsPlaying>("IsPlaying");
    c.Property<&Animation::get_Item>("Item");
    c.Method<static_cast<bool (Animation::*)()>(&Animation::Play)>("Play");
    c.Method<static_cast<bool (Animation::*)(PlayMode)>(&Animation::Play)>("Play");
    c.Method<static_cast<bool (Animation::*)(Text)>(&Animation::Play)>("Play");
    c.Method<static_cast<bool (Animation::*)(Text, PlayMode)>(&Animation::Play)>("Play");
    c.Method<static_cast<void (Animation::*)(Text)>(&Animation::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animation::*)(Text, float)>(&Animation::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animation::*)(Text, float, PlayMode)>(&Animation::CrossFade)>("CrossFade");
    c.Method<static_cast<void (Animation::*)(Text)>(&Animation::Blend)>("Blend");
    c.Method<static_cast<void (Animation::*)(Text, float)>(&Animation::Blend)>("Blend");
    c.Method<static_cast<void (Animation::*)(Text, float, float)>(&Animation::Blend)>("Blend");
    c.Method<static_cast<StateRef (Animation::*)(Text)>(&Animation::CrossFadeQueued)>("CrossFadeQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text, float)>(&Animation::CrossFadeQueued)>("CrossFadeQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text, float, QueueMode)>(&Animation::CrossFadeQueued)>("CrossFadeQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text, float, QueueMode, PlayMode)>(&Animation::CrossFadeQueued)>("CrossFadeQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text)>(&Animation::PlayQueued)>("PlayQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text, QueueMode)>(&Animation::PlayQueued)>("PlayQueued");
    c.Method<static_cast<StateRef (Animation::*)(Text, QueueMode, PlayMode)>(&Animation::PlayQueued)>("PlayQueued");
    c.Method<static_cast<void (Animation::*)(ClipRef, Text)>(&Animation::AddClip)>("AddClip");
    c.Method<static_cast<void (Animation::*)(ClipRef, Text, int32_t, int32_t)>(&Animation::AddClip)>("AddClip");
    c.Method<static_cast<void (Animation::*)(ClipRef, Text, int32_t, int32_t, bool)>(&Animation::AddClip)>("AddClip");
    c.Method<&Animation::GetEnumerator>("GetEnumerator");
    // Public in C++ for the enumerator's sake, but private to scripts, which walk the states
    // through GetEnumerator.
    c.Method<&Animation::GetStateAtIndex>("GetStateAtIndex", scripting::kMethodPrivate);
    c.Method<&Animation::GetStateCount>("GetStateCount", scripting::kMethodPrivate);
    c.Property<&Animation::get_animatePhysics, &Animation::set_animatePhysics>("animatePhysics");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationState, "QuarnEngine.dll", "QuarnEngine", "AnimationState")
{
    using QuarnEngine::AnimationState;
    using TransformRef = const scripting::Ref<QuarnEngine::Transform>&;
    // Pairs list the getter first and the setter second. Members with a setter alone, such as
    // set_weight, are registered as special-name methods instead.
    c.Property<&AnimationState::get_enabled, &AnimationState::set_enabled>("enabled");
    c.Method<&AnimationState::set_weight>("set_weight", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&AnimationState::get_wrapMode, &AnimationState::set_wrapMode>("wrapMode");
    c.Property<&AnimationState::get_time, &AnimationState::set_time>("time");
    c.Method<&AnimationState::set_normalizedTime>("set_normalizedTime", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<&AnimationState::set_speed>("set_speed", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&AnimationState::get_length>("length");
    c.Method<&AnimationState::set_layer>("set_layer", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Method<static_cast<void (AnimationState::*)(TransformRef)>(&AnimationState::AddMixingTransform)>("AddMixingTransform");
    c.Method<static_cast<void (AnimationState::*)(TransformRef, bool)>(&AnimationState::AddMixingTransform)>("AddMixingTransform");
    c.Property<&AnimationState::get_name>("name");
    c.Method<&AnimationState::set_blendMode>("set_blendMode", scripting::kMethodPublic | scripting::kMethodSpecialName);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationStateEnumerator, "QuarnEngine.dll", "QuarnEngine", "AnimationStateEnumerator")
{
    // Lets script code use the walk through the general enumerator interface, by way of MoveNext
    // and Current.
    c.Implements<scripting::IEnumerator>();
    // Both fields are public in C++ but registered as private, so the position is meant to change
    // only through MoveNext.
    c.Field("owner", &QuarnEngine::AnimationStateEnumerator::owner, scripting::kFieldPrivate);
    c.Field("index", &QuarnEngine::AnimationStateEnumerator::index, scripting::kFieldPrivate);
}
