// Native implementations of the audio script API: the audio clock, clips, the global listener state,
// sources, the low-pass filter and the mixer's snapshot blend. They check arguments, find the native
// object and convert values; the behaviour is the audio area's.
#include "Runtime/Bindings/AudioBindings.h"

#include <cmath>
#include <vector>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Runtime/Audio/AudioBuiltinFilters.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace audio_bindings;

namespace
{
// Play's delay argument counts samples at this rate, whatever the output runs at.
constexpr double kLegacyDelayRate = 44100.0;

// The getters registered as GetBool go through here, so what reaches the script is exactly 0 or 1
// even though the signature returns a full 32-bit integer.
int32_t Flag(bool value) { return value ? 1 : 0; }

// The receiver's native object of the class: System.NullReferenceException with an empty message for a
// null receiver or a destroyed object.
template<class T>
T& Receiver(Wrapper self, int32_t classID, const char* className)
{
    // UnwrapNativeObject raises for a missing receiver, so from here on there is a live object to
    // ask for its class.
    Object& object = UnwrapNativeObject(self);
    if (!IsDerivedFrom(object.GetClassID(), classID))
        ThrowArgumentException("The object is not a %s", className);
    // The cast does no run-time check of its own; it is valid only because the class test above
    // has passed. T and classID must name the same class, since nothing in the template ties them
    // together.
    return static_cast<T&>(object);
}

// The type, its class ID and the name used in the exception text are bound together once here, so
// the clip members below can't mix them up.
AudioClip& ClipReceiver(Wrapper self) { return Receiver<AudioClip>(self, ClassIDs::AudioClip, "AudioClip"); }
AudioSource& SourceReceiver(Wrapper self) { return Receiver<AudioSource>(self, ClassIDs::AudioSource, "AudioSource"); }

// An engine-object argument of the class, or null for null, a destroyed object or another class.
template<class T>
T* ObjectArgument(Wrapper wrapper, int32_t classID)
{
    // This lookup gives null instead of raising, which is the difference from Receiver: a bad
    // argument becomes "none", a bad receiver becomes an exception.
    Object* object = GetWrapperCachedPtr(wrapper);
    // IsDerivedFrom also accepts subclasses of the wanted class, and the null test must come first
    // because the class ID is read from the object.
    return object != nullptr && IsDerivedFrom(object->GetClassID(), classID) ? static_cast<T*>(object) : nullptr;
}

// The instance ID a warning about the receiver carries: 0 once its native object is gone.
int32_t ReceiverIDForLog(Wrapper self)
{
    // Receiver can't be used here, because it would raise for a missing source, and the callers
    // need to log their warning in that case too.
    Object* object = GetWrapperCachedPtr(self);
    return object != nullptr ? object->GetInstanceID() : 0;
}

// ---- QuarnEngine.AudioSettings ----

double AudioSettings_GetDSPTime()
{
    // Without an audio manager the clock reads 0.0 and nothing is raised, so a script can't tell
    // this from a clock that stands at zero.
    AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr ? manager->GetDSPTime() : 0.0;
}

// ---- QuarnEngine.AudioClip ----

float AudioClip_GetLength(Wrapper self) { return ClipReceiver(self).GetLengthSeconds(); }
int32_t AudioClip_GetSamples(Wrapper self) { return static_cast<int32_t>(ClipReceiver(self).GetSampleCount()); }
int32_t AudioClip_GetFrequency(Wrapper self) { return static_cast<int32_t>(ClipReceiver(self).GetFrequency()); }
int32_t AudioClip_GetLoadType(Wrapper self) { return ClipReceiver(self).GetLoadType(); }
// The result is the clip's own report on the unload, passed on as a flag; a clip that can't be
// found raises instead of giving 0.
int32_t AudioClip_UnloadAudioData(Wrapper self) { return Flag(ClipReceiver(self).UnloadAudioData()); }
int32_t AudioClip_GetPreloadAudioData(Wrapper self) { return Flag(ClipReceiver(self).GetPreloadAudioData()); }

// ---- QuarnEngine.AudioListener (static) ----

void AudioListener_SetVolume(float volume)
{
    // Without an audio manager the new volume is dropped. Nothing is remembered here to be applied
    // once a manager exists.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerVolume(volume);
}

int32_t AudioListener_GetPause()
{
    const AudioManager* manager = GetAudioManagerPtr();
    // The && keeps a null manager from being dereferenced, and makes "no manager" read as not
    // paused.
    return Flag(manager != nullptr && manager->GetListenerPause());
}

void AudioListener_SetPause(int32_t pause)
{
    // As with the volume, a pause request made while there is no manager is lost, and a later
    // get_pause won't show it.
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->SetListenerPause(pause != 0);
}

// ---- QuarnEngine.AudioSource ----

float AudioSource_GetVolume(Wrapper self) { return SourceReceiver(self).GetVolume(); }
// The volume goes to the source as it is. Pitch is the one value in these bindings that is tested
// for infinity and NaN before it is passed on.
void AudioSource_SetVolume(Wrapper self, float volume) { SourceReceiver(self).SetVolume(volume); }
float AudioSource_GetPitch(Wrapper self) { return SourceReceiver(self).GetPitch(); }

// An unusable value is dropped with a warning before the source is looked at, so even a missing source
// raises nothing.
void AudioSource_SetPitch(Wrapper self, float pitch)
{
    // Positive and negative infinity both match.
    if (std::isinf(pitch))
    {
        WarningStringObject("Attempt to set pitch to infinite value from script ignored!", ReceiverIDForLog(self));
        // Returning here skips SourceReceiver below, which is where a null or destroyed source
        // would raise.
        return;
    }
    // NaN needs its own test, since isinf is false for it and it would otherwise reach the source.
    if (std::isnan(pitch))
    {
        WarningStringObject("Attempt to set pitch to NaN value from script ignored!", ReceiverIDForLog(self));
        return;
    }
    // Only finite values get this far, zero and negative ones included. The receiver is checked
    // now, so a normal pitch on a missing source does raise.
    SourceReceiver(self).SetPitch(pitch);
}

float AudioSource_GetTime(Wrapper self) { return SourceReceiver(self).GetTime(); }
void AudioSource_SetTime(Wrapper self, float seconds) { SourceReceiver(self).SetTime(seconds); }
int32_t AudioSource_GetTimeSamples(Wrapper self) { return static_cast<int32_t>(SourceReceiver(self).GetTimeSamples()); }
// The conversion to unsigned is modulo 2^32 and undoes the one in the getter above. No range check
// is made here against the clip's length; the position goes to the source as it stands.
void AudioSource_SetTimeSamples(Wrapper self, int32_t samples) { SourceReceiver(self).SetTimeSamples(static_cast<uint32_t>(samples)); }
Wrapper AudioSource_GetClip(Wrapper self) { return GetOrCreateScriptingWrapper(SourceReceiver(self).GetAudioClip()); }

// A null or destroyed clip leaves the source without one.
void AudioSource_SetClip(Wrapper self, Wrapper clip)
{
    // An object of another class counts as null as well, so passing one clears the source's clip
    // and raises nothing.
    SourceReceiver(self).SetAudioClip(ObjectArgument<AudioClip>(clip, ClassIDs::AudioClip));
}

// The group follows the same rule as the clip: null, a destroyed object or one of another class
// reaches the source as a null group, while the source itself must exist.
void AudioSource_SetOutputAudioMixerGroup(Wrapper self, Wrapper group)
{
    SourceReceiver(self).SetOutputAudioMixerGroup(ObjectArgument<AudioMixerGroup>(group, ClassIDs::AudioMixerGroup));
}

// The start value of AudioSource::Play: negative, a delay from now; positive, a time on the audio
// clock; 0, at once.
void AudioSource_Play(Wrapper self, uint64_t delay)
{
    // The warning is logged before the receiver is checked. A delayed Play on a destroyed source
    // therefore logs with ID 0 first and raises afterwards.
    if (delay != 0)
        WarningStringObject("Delayed playback via the optional argument of Play is deprecated. Use PlayDelayed instead!",
                            ReceiverIDForLog(self));
    // The sample count is turned into negative seconds, the form AudioSource::Play takes for a
    // delay: 22050 / 44100 gives -0.5, half a second from now. The cast to double has to come
    // before the minus sign, because negating the unsigned count would wrap to a huge positive
    // number. A delay of 0 gives -0.0, which compares equal to 0 and so still means at once.
    SourceReceiver(self).Play(-(static_cast<double>(delay) / kLegacyDelayRate));
}

void AudioSource_PlayDelayed(Wrapper self, float delay)
{
    // The sign is flipped because a delay must arrive negative: 1.5 becomes -1.5. A negative delay
    // has to be caught first, since flipping -2 would give 2, which Play reads as a moment on the
    // audio clock and not as a wait. It becomes 0, so the source starts at once.
    SourceReceiver(self).Play(delay < 0.0f ? 0.0 : -static_cast<double>(delay));
}

// Here the value is already a time on the audio clock and keeps its positive sign. A negative time
// is raised to 0, because -3 would otherwise be taken as a delay of three seconds.
void AudioSource_PlayScheduled(Wrapper self, double time) { SourceReceiver(self).Play(time < 0.0 ? 0.0 : time); }
// Unlike PlayScheduled, the two setters for scheduled times don't clamp: a negative time is handed
// to the source unchanged.
void AudioSource_SetScheduledStartTime(Wrapper self, double time) { SourceReceiver(self).SetScheduledStartTime(time); }
void AudioSource_SetScheduledEndTime(Wrapper self, double time) { SourceReceiver(self).SetScheduledEndTime(time); }
void AudioSource_Stop(Wrapper self) { SourceReceiver(self).Stop(true); }
void AudioSource_Pause(Wrapper self) { SourceReceiver(self).Pause(); }
int32_t AudioSource_GetIsPlaying(Wrapper self) { return Flag(SourceReceiver(self).IsPlaying()); }

// Without a usable clip nothing plays and nothing is raised, whatever the source.
void AudioSource_PlayOneShot(Wrapper self, Wrapper clip, float volumeScale)
{
    AudioClip* native = ObjectArgument<AudioClip>(clip, ClassIDs::AudioClip);
    // This return comes before the receiver is looked up. A null source with a null clip is
    // therefore silent, while a null source with a usable clip raises in the call below.
    if (native == nullptr)
        return;
    // The native call takes the clip by reference, so it relies on the null test above.
    SourceReceiver(self).PlayOneShot(*native, volumeScale);
}

int32_t AudioSource_GetLoop(Wrapper self) { return Flag(SourceReceiver(self).GetLoop()); }
void AudioSource_SetLoop(Wrapper self, int32_t loop) { SourceReceiver(self).SetLoop(loop != 0); }
int32_t AudioSource_GetIgnoreListenerVolume(Wrapper self) { return Flag(SourceReceiver(self).GetIgnoreListenerVolume()); }
void AudioSource_SetIgnoreListenerVolume(Wrapper self, int32_t ignore) { SourceReceiver(self).SetIgnoreListenerVolume(ignore != 0); }
int32_t AudioSource_GetPlayOnAwake(Wrapper self) { return Flag(SourceReceiver(self).GetPlayOnAwake()); }
void AudioSource_SetPlayOnAwake(Wrapper self, int32_t play) { SourceReceiver(self).SetPlayOnAwake(play != 0); }
int32_t AudioSource_GetIgnoreListenerPause(Wrapper self) { return Flag(SourceReceiver(self).GetIgnoreListenerPause()); }
void AudioSource_SetIgnoreListenerPause(Wrapper self, int32_t ignore) { SourceReceiver(self).SetIgnoreListenerPause(ignore != 0); }
// The mode is not compared with the enumeration's range here; whatever integer the script passes
// goes on to the source.
void AudioSource_SetVelocityUpdateMode(Wrapper self, int32_t mode) { SourceReceiver(self).SetVelocityUpdateMode(mode); }
// From here to the rolloff mode the members hand numbers through without clamping, so a limit on
// blend, spread or priority has to be looked for in AudioSource.
float AudioSource_GetSpatialBlend(Wrapper self) { return SourceReceiver(self).GetSpatialBlend(); }
void AudioSource_SetSpatialBlend(Wrapper self, float blend) { SourceReceiver(self).SetSpatialBlend(blend); }
float AudioSource_GetSpread(Wrapper self) { return SourceReceiver(self).GetSpread(); }
void AudioSource_SetSpread(Wrapper self, float spread) { SourceReceiver(self).SetSpread(spread); }
int32_t AudioSource_GetPriority(Wrapper self) { return SourceReceiver(self).GetPriority(); }
void AudioSource_SetPriority(Wrapper self, int32_t priority) { SourceReceiver(self).SetPriority(priority); }
int32_t AudioSource_GetMute(Wrapper self) { return Flag(SourceReceiver(self).GetMute()); }
void AudioSource_SetMute(Wrapper self, int32_t mute) { SourceReceiver(self).SetMute(mute != 0); }
// Minimum and maximum distance are set independently, and no check here keeps the minimum below
// the maximum. A script may therefore set them in either order.
float AudioSource_GetMinDistance(Wrapper self) { return SourceReceiver(self).GetMinDistance(); }
void AudioSource_SetMinDistance(Wrapper self, float distance) { SourceReceiver(self).SetMinDistance(distance); }
float AudioSource_GetMaxDistance(Wrapper self) { return SourceReceiver(self).GetMaxDistance(); }
void AudioSource_SetMaxDistance(Wrapper self, float distance) { SourceReceiver(self).SetMaxDistance(distance); }
int32_t AudioSource_GetRolloffMode(Wrapper self) { return SourceReceiver(self).GetRolloffMode(); }
void AudioSource_SetRolloffMode(Wrapper self, int32_t mode) { SourceReceiver(self).SetRolloffMode(mode); }

// ---- QuarnEngine.AudioLowPassFilter ----

// Stored as given; the unit gets it at once.
void AudioLowPassFilter_SetCutoffFrequency(Wrapper self, float hertz)
{
    // The full Receiver call stands here without a helper like SourceReceiver because this is the
    // one member bound for the filter.
    AudioLowPassFilter& filter = Receiver<AudioLowPassFilter>(self, ClassIDs::AudioLowPassFilter, "AudioLowPassFilter");
    filter.m_CutoffFrequency = hertz;
    // Update takes no argument, so it can only work from the stored field. Called before the
    // assignment it would apply the previous cutoff.
    filter.Update();
}

// ---- QuarnEngine.Audio.AudioMixer and AudioMixerSnapshot ----

// The elements of a script array of objects, in order: each one's native object of the class, or null.
template<class T>
std::vector<T*> ObjectArrayArgument(Wrapper array, int32_t classID)
{
    // The list keeps the script array's length and positions. An array of a snapshot, null and
    // another snapshot gives three entries with null in the middle, so the caller can detect the
    // gap and compare the count with the weights.
    std::vector<T*> objects;
    // A null array is treated as an empty one and raises nothing.
    if (array == nullptr)
        return objects;
    const scripting::ScriptClass* arrayClass = array->GetClass();
    // Elements are reached through the operations of the array's class. An object whose class has
    // none, or lacks count or get, is not a usable collection and gives an empty list, just like a
    // null array.
    const scripting::CollectionOps* ops = arrayClass != nullptr ? arrayClass->GetCollectionOps() : nullptr;
    if (ops == nullptr || ops->count == nullptr || ops->get == nullptr)
        return objects;
    // The length is read once, so the loop runs over the size the array had at this point.
    const int32_t count = ops->count(array);
    for (int32_t i = 0; i < count; ++i)
        objects.push_back(ObjectArgument<T>(ops->get(array, i).GetObject(), classID));
    return objects;
}

std::vector<float> FloatArrayArgument(Wrapper array)
{
    std::vector<float> values;
    const int32_t count = GetScriptingArrayLength(array);
    // Each element is read in place as a 32-bit float, with sizeof(float) as the element size. The
    // element type isn't checked here, so the argument must be a float array.
    for (int32_t i = 0; i < count; ++i)
        values.push_back(*static_cast<const float*>(ManagedArrayElementAddress(array, i, sizeof(float))));
    return values;
}

// Every snapshot must belong to the receiver, and there must be one weight per snapshot; a missing
// snapshot belongs to no mixer. Nothing is applied when either check fails.
void AudioMixer_TransitionToSnapshots(Wrapper self, Wrapper snapshots, Wrapper weights, float timeToReach)
{
    // The arguments are examined in a fixed order: first who owns the snapshots, then the number
    // of weights, and last the receiver. The first problem found decides what the script sees, and
    // the first two are logged errors, not exceptions.
    const std::vector<AudioMixerSnapshot*> listed = ObjectArrayArgument<AudioMixerSnapshot>(snapshots, ClassIDs::AudioMixerSnapshot);
    // The mixer is looked up without raising at this stage, so that the ownership check can run
    // and word its message even when the receiver is missing.
    const AudioMixer* receiver = ObjectArgument<AudioMixer>(self, ClassIDs::AudioMixer);
    // 0 stands for "no mixer" on both sides of the comparison below.
    const int32_t receiverID = receiver != nullptr ? receiver->GetInstanceID() : 0;
    for (const AudioMixerSnapshot* snapshot : listed)
    {
        const AudioMixer* owner = snapshot != nullptr ? snapshot->GetAudioMixer() : nullptr;
        const int32_t ownerID = owner != nullptr ? owner->GetInstanceID() : 0;
        // The null test is needed beside the ID comparison. With a missing receiver both IDs are
        // 0, and a null snapshot would otherwise pass as belonging to it. A real snapshot without
        // a mixer does pass in that case, and the Receiver call at the end then raises.
        if (snapshot == nullptr || ownerID != receiverID)
        {
            ErrorString(FormatToString("Snapshot '%s' passed to AudioMixer.SetWeightedMix is not a snapshot from AudioMixer '%s'",
                                       snapshot != nullptr ? snapshot->GetName() : "", receiver != nullptr ? receiver->GetName() : ""));
            // Checking stops at the first foreign snapshot, so one call logs at most one such
            // message even if several entries are wrong.
            return;
        }
    }
    const std::vector<float> weightList = FloatArrayArgument(weights);
    // Three snapshots with two weights stop here. Two empty arrays have equal lengths, 0 and 0, so
    // they pass and the mixer is called with empty lists.
    if (listed.size() != weightList.size())
    {
        ErrorString("Number of items in name and weight lists don't match!");
        return;
    }
    // Every listed snapshot is non-null and matches the receiver's ID by now, and weight i belongs
    // to snapshot i. A null or destroyed mixer raises only at this line, after the other checks.
    Receiver<AudioMixer>(self, ClassIDs::AudioMixer, "AudioMixer").TransitionToSnapshots(listed, weightList, timeToReach);
}

Wrapper AudioMixerSnapshot_GetAudioMixer(Wrapper self)
{
    return GetOrCreateScriptingWrapper(Receiver<AudioMixerSnapshot>(self, ClassIDs::AudioMixerSnapshot, "AudioMixerSnapshot").GetAudioMixer());
}
} // namespace

// The identifier becomes part of the function's name, and the binding list calls it by that name.
// Renaming it here means changing the list as well.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Audio_AudioMixer)
{
    RegisterBinding<TransitionToSnapshotsFn>("QuarnEngine.Audio.AudioMixer::TransitionToSnapshots", &AudioMixer_TransitionToSnapshots);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Audio_AudioMixerSnapshot)
{
    RegisterBinding<GetObject>("QuarnEngine.Audio.AudioMixerSnapshot::get_audioMixer", &AudioMixerSnapshot_GetAudioMixer);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AudioClip)
{
    // The text is the key under which the script side finds the function. The compiler checks the
    // signature but not this string, so a misspelled member name still compiles.
    RegisterBinding<GetFloat>("QuarnEngine.AudioClip::get_length", &AudioClip_GetLength);
    RegisterBinding<GetInt>("QuarnEngine.AudioClip::get_samples", &AudioClip_GetSamples);
    RegisterBinding<GetInt>("QuarnEngine.AudioClip::get_frequency", &AudioClip_GetFrequency);
    RegisterBinding<GetInt>("QuarnEngine.AudioClip::get_loadType", &AudioClip_GetLoadType);
    // UnloadAudioData is an action, yet it fits the getter signature because it takes only the
    // receiver and returns a flag.
    RegisterBinding<GetBool>("QuarnEngine.AudioClip::UnloadAudioData", &AudioClip_UnloadAudioData);
    RegisterBinding<GetBool>("QuarnEngine.AudioClip::get_preloadAudioData", &AudioClip_GetPreloadAudioData);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AudioListener)
{
    // The listener members are static on the script side, so their signatures carry no receiver
    // and can't raise for a missing one.
    RegisterBinding<SetStaticFloat>("QuarnEngine.AudioListener::set_volume", &AudioListener_SetVolume);
    RegisterBinding<GetStaticBool>("QuarnEngine.AudioListener::get_pause", &AudioListener_GetPause);
    RegisterBinding<SetStaticBool>("QuarnEngine.AudioListener::set_pause", &AudioListener_SetPause);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AudioLowPassFilter)
{
    RegisterBinding<SetFloat>("QuarnEngine.AudioLowPassFilter::set_cutoffFrequency", &AudioLowPassFilter_SetCutoffFrequency);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AudioSettings)
{
    RegisterBinding<GetStaticDouble>("QuarnEngine.AudioSettings::get_dspTime", &AudioSettings_GetDSPTime);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_AudioSource)
{
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_volume", &AudioSource_GetVolume);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_volume", &AudioSource_SetVolume);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_pitch", &AudioSource_GetPitch);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_pitch", &AudioSource_SetPitch);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_time", &AudioSource_GetTime);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_time", &AudioSource_SetTime);
    RegisterBinding<GetInt>("QuarnEngine.AudioSource::get_timeSamples", &AudioSource_GetTimeSamples);
    RegisterBinding<SetInt>("QuarnEngine.AudioSource::set_timeSamples", &AudioSource_SetTimeSamples);
    RegisterBinding<GetObject>("QuarnEngine.AudioSource::get_clip", &AudioSource_GetClip);
    RegisterBinding<SetObject>("QuarnEngine.AudioSource::set_clip", &AudioSource_SetClip);
    RegisterBinding<SetObject>("QuarnEngine.AudioSource::set_outputAudioMixerGroup", &AudioSource_SetOutputAudioMixerGroup);
    // Play has a signature of its own because its delay is an unsigned 64-bit sample count,
    // whereas PlayDelayed below takes seconds and shares the float setters' shape.
    RegisterBinding<PlayFn>("QuarnEngine.AudioSource::Play", &AudioSource_Play);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::PlayDelayed", &AudioSource_PlayDelayed);
    RegisterBinding<SetDouble>("QuarnEngine.AudioSource::PlayScheduled", &AudioSource_PlayScheduled);
    RegisterBinding<SetDouble>("QuarnEngine.AudioSource::SetScheduledStartTime", &AudioSource_SetScheduledStartTime);
    RegisterBinding<SetDouble>("QuarnEngine.AudioSource::SetScheduledEndTime", &AudioSource_SetScheduledEndTime);
    RegisterBinding<Action>("QuarnEngine.AudioSource::Stop", &AudioSource_Stop);
    // The INTERNAL_CALL_ prefix is part of the registered name, so this entry is not found under
    // plain "Pause".
    RegisterBinding<Action>("QuarnEngine.AudioSource::INTERNAL_CALL_Pause", &AudioSource_Pause);
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_isPlaying", &AudioSource_GetIsPlaying);
    RegisterBinding<PlayOneShotFn>("QuarnEngine.AudioSource::PlayOneShot", &AudioSource_PlayOneShot);
    // GetBool and GetInt are the same function type, as are SetBool and SetInt. The compiler
    // therefore can't notice two flags whose functions were swapped; name and function have to be
    // matched by eye.
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_loop", &AudioSource_GetLoop);
    RegisterBinding<SetBool>("QuarnEngine.AudioSource::set_loop", &AudioSource_SetLoop);
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_ignoreListenerVolume", &AudioSource_GetIgnoreListenerVolume);
    RegisterBinding<SetBool>("QuarnEngine.AudioSource::set_ignoreListenerVolume", &AudioSource_SetIgnoreListenerVolume);
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_playOnAwake", &AudioSource_GetPlayOnAwake);
    RegisterBinding<SetBool>("QuarnEngine.AudioSource::set_playOnAwake", &AudioSource_SetPlayOnAwake);
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_ignoreListenerPause", &AudioSource_GetIgnoreListenerPause);
    RegisterBinding<SetBool>("QuarnEngine.AudioSource::set_ignoreListenerPause", &AudioSource_SetIgnoreListenerPause);
    // The mode is registered as write-only: there is no matching getter in this list.
    RegisterBinding<SetInt>("QuarnEngine.AudioSource::set_velocityUpdateMode", &AudioSource_SetVelocityUpdateMode);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_spatialBlend", &AudioSource_GetSpatialBlend);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_spatialBlend", &AudioSource_SetSpatialBlend);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_spread", &AudioSource_GetSpread);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_spread", &AudioSource_SetSpread);
    RegisterBinding<GetInt>("QuarnEngine.AudioSource::get_priority", &AudioSource_GetPriority);
    RegisterBinding<SetInt>("QuarnEngine.AudioSource::set_priority", &AudioSource_SetPriority);
    RegisterBinding<GetBool>("QuarnEngine.AudioSource::get_mute", &AudioSource_GetMute);
    RegisterBinding<SetBool>("QuarnEngine.AudioSource::set_mute", &AudioSource_SetMute);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_minDistance", &AudioSource_GetMinDistance);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_minDistance", &AudioSource_SetMinDistance);
    RegisterBinding<GetFloat>("QuarnEngine.AudioSource::get_maxDistance", &AudioSource_GetMaxDistance);
    RegisterBinding<SetFloat>("QuarnEngine.AudioSource::set_maxDistance", &AudioSource_SetMaxDistance);
    RegisterBinding<GetInt>("QuarnEngine.AudioSource::get_rolloffMode", &AudioSource_GetRolloffMode);
    RegisterBinding<SetInt>("QuarnEngine.AudioSource::set_rolloffMode", &AudioSource_SetRolloffMode);
}
