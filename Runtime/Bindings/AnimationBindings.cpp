/*
 * Carries script calls on animation objects over to the native ones. Each binding turns its
 * wrapper argument into a native reference, converts the other arguments where needed and forwards
 * the call; the blocks at the end tie these functions to their script names. Clips and Animation
 * components are unwrapped by class ID, while curves and states are plain records reached through
 * a pointer held in the wrapper. A curve belongs to its wrapper: Init allocates it and Cleanup
 * deletes it, so the other curve calls are valid only between the two.
 */
#include "Runtime/Bindings/AnimationBindings.h"

#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace animation_bindings;

namespace
{
// Element size of key arrays in both directions. Script data is read directly as Keyframe, so the
// script struct and the native one must keep the same layout.
constexpr size_t kBindingKeyframeSize = sizeof(Keyframe);

// The downcast rests on the class ID given here, so the ID and the cast type must name the same
// class.
AnimationClip& UnwrapClip(Wrapper self) { return static_cast<AnimationClip&>(UnwrapNativeOfClass(self, ClassIDs::AnimationClip, "AnimationClip")); }
Animation& UnwrapAnimation(Wrapper self) { return static_cast<Animation&>(UnwrapNativeOfClass(self, ClassIDs::Animation, "Animation")); }

// Reaches a record through the untyped pointer in its wrapper. Nothing here checks that the
// pointer really is a T: the caller picks the type, so a curve binding must use UnwrapCurve and a
// state binding UnwrapState.
template<class T>
T& UnwrapRecord(Wrapper self)
{
    auto* wrapper = dynamic_cast<ScriptingHandleObject*>(self);
    // The cast gives null both for a null argument and for an object that is no handle wrapper; a
    // null handlePtr is what a curve wrapper has after Cleanup. The dereference below relies on
    // the throw leaving the function.
    if (wrapper == nullptr || wrapper->handlePtr == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    return *static_cast<T*>(wrapper->handlePtr);
}

AnimationCurve& UnwrapCurve(Wrapper self) { return UnwrapRecord<AnimationCurve>(self); }
AnimationState& UnwrapState(Wrapper self) { return UnwrapRecord<AnimationState>(self); }

// The one script object of a state, made on first use.
Wrapper StateWrapper(AnimationState* state)
{
    // A lookup or queue call that produced no state reaches the script as null, not as an
    // exception.
    if (state == nullptr)
        return nullptr;
    const ScriptingManager* manager = GetScriptingManager();
    const scripting::ScriptClass* stateClass = manager != nullptr ? manager->GetCommonClasses().animationState : nullptr;
    // Without the script class there is no type to make the wrapper from, so the script gets null
    // even though the state exists.
    if (stateClass == nullptr)
        return nullptr;
    return GetOrCreateRecordWrapper(state, state->GetScriptingHandle(), stateClass);
}

void SetCurveKeys(AnimationCurve& curve, Wrapper keys)
{
    int32_t length = 0;
    const auto* data = static_cast<const Keyframe*>(ScriptValueArrayData(keys, kBindingKeyframeSize, "QuarnEngine.Keyframe", length));
    // Sorting works on a copy, so the order of the script's own array is left alone.
    std::vector<Keyframe> sorted(data, data + length);
    curve.Assign(sorted.data(), sorted.data() + sorted.size());
    // Scripts may pass keys in any order; the curve ends up with them by rising time. The sort is
    // stable, so keys at the same time keep the order they were given in: times 2, 0.5, 2 become
    // 0.5, then the first 2, then the second.
    std::stable_sort(sorted.begin(), sorted.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.Assign(sorted.data(), sorted.data() + sorted.size());
}

// ---- QuarnEngine.AnimationClip ----

void AnimationClip_Create(Wrapper self)
{
    // A failed creation leaves the script object without a native clip.
    auto* clip = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    if (clip == nullptr)
        return;
    // Defaults come first and PostLoad last, so PostLoad runs on a clip that has its default
    // values and is already bound to its script object.
    clip->ResetToDefaults();
    BindScriptingWrapper(self, clip);
    clip->PostLoad(kPostLoadCreated);
}

void AnimationClip_SetLegacy(Wrapper self, bool legacy) { UnwrapClip(self).SetLegacy(legacy); }

void AnimationClip_SetCurve(Wrapper self, const std::string& relativePath, const scripting::ScriptClass* type, const std::string& propertyName,
                            Wrapper curve)
{
    // Checked before the clip is unwrapped, so a null type is the error reported even if the clip
    // is bad as well.
    if (type == nullptr)
        ThrowNullReferenceFormatted("(null)");
    const ScriptingManager* manager = GetScriptingManager();
    // The script type is reduced to a native class ID, since that is what the clip stores a curve
    // under; -1 stands for no manager to ask.
    const int32_t classID = manager != nullptr ? manager->NearestClassIDForClass(type) : -1;
    int32_t scriptInstanceID = 0;
    // Script components of different classes all resolve to this one ID, so the ID alone can't
    // tell which is animated. The instance ID of the script asset settles it; for other classes it
    // stays 0.
    if (classID == ClassIDs::ScriptBehaviour)
    {
        ScriptManager* scripts = GetScriptManager();
        Object* script = scripts != nullptr ? scripts->FindScriptByClass(type) : nullptr;
        if (script == nullptr)
        {
            // Logged, not thrown: the script carries on, and the clip has not been touched at this
            // point.
            ErrorString("The script class couldn't be found");
            return;
        }
        scriptInstanceID = script->GetInstanceID();
    }
    AnimationClip& clip = UnwrapClip(self);
    // A null curve is a legal argument and is passed on as null, whereas a curve wrapper that has
    // lost its native curve still throws in UnwrapCurve.
    const AnimationCurve* native = curve != nullptr ? &UnwrapCurve(curve) : nullptr;
    clip.SetCurve(relativePath, classID, scriptInstanceID, propertyName, native, true);
}

// ---- QuarnEngine.AnimationCurve ----

void AnimationCurve_Init(Wrapper self, Wrapper keys)
{
    // UnwrapCurve can't be used here, because it throws while handlePtr is null, and this is the
    // call that fills it.
    auto* wrapper = dynamic_cast<ScriptingHandleObject*>(self);
    if (wrapper == nullptr)
        ThrowNullReferenceFormatted("GetRef");
    auto* curve = new AnimationCurve();
    // Stored before the keys are read: if SetCurveKeys throws on a bad array, the wrapper already
    // owns the curve and Cleanup can still free it.
    wrapper->handlePtr = curve;
    // Null keys leave the curve as its constructor made it.
    if (keys != nullptr)
        SetCurveKeys(*curve, keys);
}

void AnimationCurve_Cleanup(Wrapper self)
{
    // Unlike the other curve calls, a release doesn't throw on an unsuitable object; it just
    // returns.
    auto* wrapper = dynamic_cast<ScriptingHandleObject*>(self);
    if (wrapper == nullptr)
        return;
    // The cast is needed for the destructor to run. Deleting null does nothing, so a wrapper whose
    // Init never got as far as making a curve can be released too.
    delete static_cast<AnimationCurve*>(wrapper->handlePtr);
    // Cleared, so that a second release or a later member call finds no curve instead of freed memory.
    wrapper->handlePtr = nullptr;
}

float AnimationCurve_Evaluate(Wrapper self, float time) { return UnwrapCurve(self).Evaluate(time); }

int32_t AnimationCurve_AddKey(Wrapper self, const void* key)
{
    // The curve is checked before the key, so a released curve is reported first. The key comes in
    // as a bare address and is read as a Keyframe, under the same layout rule as the arrays.
    AnimationCurve& curve = UnwrapCurve(self);
    if (key == nullptr)
        ThrowNullReferenceFormatted("(null)");
    return curve.AddKey(*static_cast<const Keyframe*>(key));
}

int32_t AnimationCurve_GetLength(Wrapper self) { return UnwrapCurve(self).GetKeyCount(); }

void AnimationCurve_SetKeys(Wrapper self, Wrapper keys) { SetCurveKeys(UnwrapCurve(self), keys); }

ArrayRef AnimationCurve_GetKeys(Wrapper self)
{
    AnimationCurve& curve = UnwrapCurve(self);
    const ScriptingManager* manager = GetScriptingManager();
    // The array needs the script-side key class as its element type, while the element size is the
    // constant SetCurveKeys reads with, so keys fetched, edited and set again keep their layout.
    const scripting::ScriptClass* keyClass = manager != nullptr ? manager->GetCommonClasses().keyframe : nullptr;
    const std::vector<Keyframe>& keys = curve.GetKeys();
    return NewScriptValueArray(keyClass, kBindingKeyframeSize, keys.data(), int32_t(keys.size()));
}

// What scripts call wrap modes are the curve's infinity settings: pre applies before the first
// key, post after the last. The integer is passed on without a range check here.
void AnimationCurve_SetPreWrapMode(Wrapper self, int32_t mode) { UnwrapCurve(self).SetPreInfinity(mode); }
int32_t AnimationCurve_GetPostWrapMode(Wrapper self) { return UnwrapCurve(self).GetPostInfinity(); }
void AnimationCurve_SetPostWrapMode(Wrapper self, int32_t mode) { UnwrapCurve(self).SetPostInfinity(mode); }

// ---- QuarnEngine.Animation ----

void Animation_SetWrapMode(Wrapper self, int32_t mode) { UnwrapAnimation(self).SetWrapMode(mode); }
void Animation_Stop(Wrapper self) { UnwrapAnimation(self).Stop(); }
void Animation_StopByName(Wrapper self, const std::string& name) { UnwrapAnimation(self).StopNamed(name); }
void Animation_RewindByName(Wrapper self, const std::string& name) { UnwrapAnimation(self).RewindNamed(name); }
void Animation_Rewind(Wrapper self) { UnwrapAnimation(self).Rewind(); }
void Animation_Sample(Wrapper self) { UnwrapAnimation(self).Sample(); }
// Asks about the component as a whole; Animation_IsPlaying below asks about a single name.
bool Animation_GetIsPlaying(Wrapper self) { return UnwrapAnimation(self).IsAnyPlaying(); }
bool Animation_IsPlaying(Wrapper self, const std::string& name) { return UnwrapAnimation(self).IsPlaying(name); }
// The mode arrives as a plain integer and goes on unchecked, here and in the other calls that
// start or blend animations; the result tells the script whether playback started.
bool Animation_Play(Wrapper self, const std::string& name, int32_t mode) { return UnwrapAnimation(self).Play(name, mode); }
void Animation_CrossFade(Wrapper self, const std::string& name, float fadeLength, int32_t mode) { UnwrapAnimation(self).CrossFade(name, fadeLength, mode); }
void Animation_Blend(Wrapper self, const std::string& name, float targetWeight, float fadeLength) { UnwrapAnimation(self).Blend(name, targetWeight, fadeLength); }

Wrapper Animation_CrossFadeQueued(Wrapper self, const std::string& name, float fadeLength, int32_t queue, int32_t mode)
{
    // The argument order changes on the way: scripts give the fade length before queue and mode,
    // the native call takes it last. Queue and mode are both integers, so swapping them would
    // still compile.
    return StateWrapper(UnwrapAnimation(self).QueueCrossFade(name, queue, mode, fadeLength));
}

Wrapper Animation_PlayQueued(Wrapper self, const std::string& name, int32_t queue, int32_t mode)
{
    // Queued play is a queued cross-fade of length zero, so both script calls share one native
    // path.
    return StateWrapper(UnwrapAnimation(self).QueueCrossFade(name, queue, mode, 0.0f));
}

void Animation_AddClip(Wrapper self, Wrapper clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame)
{
    // The component is unwrapped before the clip, so a bad component is reported first.
    Animation& animation = UnwrapAnimation(self);
    animation.AddClip(UnwrapClip(clip), newName, firstFrame, lastFrame, addLoopFrame);
}

bool Animation_PlayDefaultAnimation(Wrapper self, int32_t mode) { return UnwrapAnimation(self).PlayDefaultAnimation(mode); }
Wrapper Animation_GetState(Wrapper self, const std::string& name) { return StateWrapper(UnwrapAnimation(self).GetState(name)); }

Wrapper Animation_GetStateAtIndex(Wrapper self, int32_t index)
{
    Animation& animation = UnwrapAnimation(self);
    // The states are built before the range check, so the count tested and the entry fetched
    // belong to the same up-to-date list.
    animation.BuildStates();
    // With three states, 0 to 2 are valid, and -1 or 3 throws instead of returning null as a
    // failed lookup by name does.
    if (index < 0 || index >= animation.GetStateCount())
        ThrowQuarnException("Animation State out of bounds!");
    return StateWrapper(animation.GetStateAtIndex(index));
}

int32_t Animation_GetStateCount(Wrapper self) { return UnwrapAnimation(self).GetStateCount(); }
bool Animation_GetAnimatePhysics(Wrapper self) { return UnwrapAnimation(self).GetAnimatePhysics(); }
void Animation_SetAnimatePhysics(Wrapper self, bool value) { UnwrapAnimation(self).SetAnimatePhysics(value); }

// ---- QuarnEngine.AnimationState ----

bool AnimationState_GetEnabled(Wrapper self) { return UnwrapState(self).IsEnabled(); }
void AnimationState_SetEnabled(Wrapper self, bool value) { UnwrapState(self).SetEnabled(value); }
void AnimationState_SetWeight(Wrapper self, float value) { UnwrapState(self).SetWeight(value); }
int32_t AnimationState_GetWrapMode(Wrapper self) { return UnwrapState(self).GetWrapMode(); }
void AnimationState_SetWrapMode(Wrapper self, int32_t mode) { UnwrapState(self).SetWrapMode(mode); }
// Scripts see the time in single precision, so a value near 16384 can only move in steps of about
// 0.002.
float AnimationState_GetTime(Wrapper self) { return float(UnwrapState(self).GetTime()); }
void AnimationState_SetTime(Wrapper self, float time) { UnwrapState(self).SetTime(time); }

void AnimationState_SetNormalizedTime(Wrapper self, float value)
{
    AnimationState& state = UnwrapState(self);
    // Normalized time is a fraction of the state's length: for a length of 8, 0.25 sets time 2.
    // Nothing is clamped or wrapped here, so 1.5 sets time 12.
    state.SetTime(double(state.GetLength() * value));
}

void AnimationState_SetSpeed(Wrapper self, float speed) { UnwrapState(self).SetSpeed(speed); }
float AnimationState_GetLength(Wrapper self) { return UnwrapState(self).GetLength(); }
void AnimationState_SetLayer(Wrapper self, int32_t layer) { UnwrapState(self).SetLayer(layer); }

void AnimationState_AddMixingTransform(Wrapper self, Wrapper mix, bool recursive)
{
    AnimationState& state = UnwrapState(self);
    // The state was unwrapped first, so a missing state is reported before an unsuitable
    // transform. The class ID passed here must match the cast, as in UnwrapClip.
    auto& transform = static_cast<Transform&>(UnwrapNativeOfClass(mix, ClassIDs::Transform, "Transform"));
    state.AddMixingTransform(&transform, recursive);
}

std::string AnimationState_GetName(Wrapper self) { return UnwrapState(self).GetName(); }
void AnimationState_SetBlendMode(Wrapper self, int32_t mode) { UnwrapState(self).SetBlendMode(mode); }
} // namespace

// Each entry pairs a script-side name with a function, and the type argument gives the signature
// the function must have. The name strings carry prefixes of their own, such as get_ or
// INTERNAL_CALL_, so renaming a C++ function must not change them.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Animation)
{
    RegisterBinding<AnimationSetInt>("QuarnEngine.Animation::set_wrapMode", &Animation_SetWrapMode);
    RegisterBinding<AnimationCall>("QuarnEngine.Animation::INTERNAL_CALL_Stop", &Animation_Stop);
    RegisterBinding<AnimationCallName>("QuarnEngine.Animation::Internal_StopByName", &Animation_StopByName);
    RegisterBinding<AnimationCallName>("QuarnEngine.Animation::Internal_RewindByName", &Animation_RewindByName);
    RegisterBinding<AnimationCall>("QuarnEngine.Animation::INTERNAL_CALL_Rewind", &Animation_Rewind);
    RegisterBinding<AnimationCall>("QuarnEngine.Animation::INTERNAL_CALL_Sample", &Animation_Sample);
    RegisterBinding<AnimationGetBool>("QuarnEngine.Animation::get_isPlaying", &Animation_GetIsPlaying);
    RegisterBinding<AnimationIsPlaying>("QuarnEngine.Animation::IsPlaying", &Animation_IsPlaying);
    RegisterBinding<AnimationPlay>("QuarnEngine.Animation::Play", &Animation_Play);
    RegisterBinding<AnimationCrossFade>("QuarnEngine.Animation::CrossFade", &Animation_CrossFade);
    RegisterBinding<AnimationBlend>("QuarnEngine.Animation::Blend", &Animation_Blend);
    RegisterBinding<AnimationCrossFadeQueued>("QuarnEngine.Animation::CrossFadeQueued", &Animation_CrossFadeQueued);
    RegisterBinding<AnimationPlayQueued>("QuarnEngine.Animation::PlayQueued", &Animation_PlayQueued);
    RegisterBinding<AnimationAddClip>("QuarnEngine.Animation::AddClip", &Animation_AddClip);
    RegisterBinding<AnimationPlayDefault>("QuarnEngine.Animation::PlayDefaultAnimation", &Animation_PlayDefaultAnimation);
    RegisterBinding<AnimationGetState>("QuarnEngine.Animation::GetState", &Animation_GetState);
    RegisterBinding<AnimationGetStateAtIndex>("QuarnEngine.Animation::GetStateAtIndex", &Animation_GetStateAtIndex);
    RegisterBinding<AnimationGetInt>("QuarnEngine.Animation::GetStateCount", &Animation_GetStateCount);
    RegisterBinding<AnimationGetBool>("QuarnEngine.Animation::get_animatePhysics", &Animation_GetAnimatePhysics);
    RegisterBinding<AnimationSetBool>("QuarnEngine.Animation::set_animatePhysics", &Animation_SetAnimatePhysics);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AnimationClip)
{
    RegisterBinding<ClipCreate>("QuarnEngine.AnimationClip::Internal_CreateAnimationClip", &AnimationClip_Create);
    RegisterBinding<ClipSetCurve>("QuarnEngine.AnimationClip::SetCurve", &AnimationClip_SetCurve);
    RegisterBinding<ClipSetLegacy>("QuarnEngine.AnimationClip::set_legacy", &AnimationClip_SetLegacy);
}

// Init and SetKeys share one signature type because both take the curve wrapper and a key array,
// but only Init accepts a wrapper that has no curve yet.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_AnimationCurve)
{
    RegisterBinding<CurveCall>("QuarnEngine.AnimationCurve::Cleanup", &AnimationCurve_Cleanup);
    RegisterBinding<CurveEvaluate>("QuarnEngine.AnimationCurve::Evaluate", &AnimationCurve_Evaluate);
    RegisterBinding<CurveAddKey>("QuarnEngine.AnimationCurve::INTERNAL_CALL_AddKey_Internal", &AnimationCurve_AddKey);
    RegisterBinding<CurveGetInt>("QuarnEngine.AnimationCurve::get_length", &AnimationCurve_GetLength);
    RegisterBinding<CurveKeys>("QuarnEngine.AnimationCurve::SetKeys", &AnimationCurve_SetKeys);
    RegisterBinding<CurveGetKeys>("QuarnEngine.AnimationCurve::GetKeys", &AnimationCurve_GetKeys);
    RegisterBinding<CurveSetInt>("QuarnEngine.AnimationCurve::set_preWrapMode", &AnimationCurve_SetPreWrapMode);
    RegisterBinding<CurveGetInt>("QuarnEngine.AnimationCurve::get_postWrapMode", &AnimationCurve_GetPostWrapMode);
    RegisterBinding<CurveSetInt>("QuarnEngine.AnimationCurve::set_postWrapMode", &AnimationCurve_SetPostWrapMode);
    RegisterBinding<CurveKeys>("QuarnEngine.AnimationCurve::Init", &AnimationCurve_Init);
}

// Setters for weight, time, normalized time and speed share one signature type, so the compiler
// won't notice if two of them are swapped; check the name against the function when editing.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_AnimationState)
{
    RegisterBinding<StateGetBool>("QuarnEngine.AnimationState::get_enabled", &AnimationState_GetEnabled);
    RegisterBinding<StateSetBool>("QuarnEngine.AnimationState::set_enabled", &AnimationState_SetEnabled);
    RegisterBinding<StateSetFloat>("QuarnEngine.AnimationState::set_weight", &AnimationState_SetWeight);
    RegisterBinding<StateGetInt>("QuarnEngine.AnimationState::get_wrapMode", &AnimationState_GetWrapMode);
    RegisterBinding<StateSetInt>("QuarnEngine.AnimationState::set_wrapMode", &AnimationState_SetWrapMode);
    RegisterBinding<StateGetFloat>("QuarnEngine.AnimationState::get_time", &AnimationState_GetTime);
    RegisterBinding<StateSetFloat>("QuarnEngine.AnimationState::set_time", &AnimationState_SetTime);
    RegisterBinding<StateSetFloat>("QuarnEngine.AnimationState::set_normalizedTime", &AnimationState_SetNormalizedTime);
    RegisterBinding<StateSetFloat>("QuarnEngine.AnimationState::set_speed", &AnimationState_SetSpeed);
    RegisterBinding<StateGetFloat>("QuarnEngine.AnimationState::get_length", &AnimationState_GetLength);
    RegisterBinding<StateSetInt>("QuarnEngine.AnimationState::set_layer", &AnimationState_SetLayer);
    RegisterBinding<StateAddMixingTransform>("QuarnEngine.AnimationState::AddMixingTransform", &AnimationState_AddMixingTransform);
    RegisterBinding<StateGetName>("QuarnEngine.AnimationState::get_name", &AnimationState_GetName);
    RegisterBinding<StateSetInt>("QuarnEngine.AnimationState::set_blendMode", &AnimationState_SetBlendMode);
}
