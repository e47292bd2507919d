#include "Scripts/Engine/AudioSource.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace QuarnEngine
{
namespace
{
namespace aub = audio_bindings;

// The name of the game object PlayClipAtPosition plays on.
constexpr const char* kOneShotObjectName = "One shot audio";

struct AudioSourceWrapperSlots
{
    detail::WrapperSlot<aub::GetFloat> getVolume{"QuarnEngine.AudioSource::get_volume()"};
    detail::WrapperSlot<aub::SetFloat> setVolume{"QuarnEngine.AudioSource::set_volume(System.Single)"};
    detail::WrapperSlot<aub::GetFloat> getPitch{"QuarnEngine.AudioSource::get_pitch()"};
    detail::WrapperSlot<aub::SetFloat> setPitch{"QuarnEngine.AudioSource::set_pitch(System.Single)"};
    detail::WrapperSlot<aub::GetFloat> getTime{"QuarnEngine.AudioSource::get_time()"};
    detail::WrapperSlot<aub::SetFloat> setTime{"QuarnEngine.AudioSource::set_time(System.Single)"};
    detail::WrapperSlot<aub::GetInt> getTimeSamples{"QuarnEngine.AudioSource::get_timeSamples()"};
    detail::WrapperSlot<aub::SetInt> setTimeSamples{"QuarnEngine.AudioSource::set_timeSamples(System.Int32)"};
    detail::WrapperSlot<aub::GetObject> getClip{"QuarnEngine.AudioSource::get_clip()"};
    detail::WrapperSlot<aub::SetObject> setClip{"QuarnEngine.AudioSource::set_clip(QuarnEngine.AudioClip)"};
    detail::WrapperSlot<aub::SetObject> setOutputAudioMixerGroup{
        "QuarnEngine.AudioSource::set_outputAudioMixerGroup(QuarnEngine.Audio.AudioMixerGroup)"};
    detail::WrapperSlot<aub::PlayFn> play{"QuarnEngine.AudioSource::Play(System.UInt64)"};
    detail::WrapperSlot<aub::SetFloat> playDelayed{"QuarnEngine.AudioSource::PlayDelayed(System.Single)"};
    detail::WrapperSlot<aub::SetDouble> playScheduled{"QuarnEngine.AudioSource::PlayScheduled(System.Double)"};
    detail::WrapperSlot<aub::SetDouble> setScheduledStartTime{"QuarnEngine.AudioSource::SetScheduledStartTime(System.Double)"};
    detail::WrapperSlot<aub::SetDouble> setScheduledEndTime{"QuarnEngine.AudioSource::SetScheduledEndTime(System.Double)"};
    detail::WrapperSlot<aub::Action> stop{"QuarnEngine.AudioSource::Stop()"};
    detail::WrapperSlot<aub::Action> pause{"QuarnEngine.AudioSource::INTERNAL_CALL_Pause(QuarnEngine.AudioSource)"};
    detail::WrapperSlot<aub::GetBool> getIsPlaying{"QuarnEngine.AudioSource::get_isPlaying()"};
    detail::WrapperSlot<aub::PlayOneShotFn> playOneShot{"QuarnEngine.AudioSource::PlayOneShot(QuarnEngine.AudioClip,System.Single)"};
    detail::WrapperSlot<aub::GetBool> getLoop{"QuarnEngine.AudioSource::get_loop()"};
    detail::WrapperSlot<aub::SetBool> setLoop{"QuarnEngine.AudioSource::set_loop(System.Boolean)"};
    detail::WrapperSlot<aub::GetBool> getIgnoreListenerVolume{"QuarnEngine.AudioSource::get_ignoreListenerVolume()"};
    detail::WrapperSlot<aub::SetBool> setIgnoreListenerVolume{"QuarnEngine.AudioSource::set_ignoreListenerVolume(System.Boolean)"};
    detail::WrapperSlot<aub::GetBool> getPlayOnAwake{"QuarnEngine.AudioSource::get_playOnAwake()"};
    detail::WrapperSlot<aub::SetBool> setPlayOnAwake{"QuarnEngine.AudioSource::set_playOnAwake(System.Boolean)"};
    detail::WrapperSlot<aub::GetBool> getIgnoreListenerPause{"QuarnEngine.AudioSource::get_ignoreListenerPause()"};
    detail::WrapperSlot<aub::SetBool> setIgnoreListenerPause{"QuarnEngine.AudioSource::set_ignoreListenerPause(System.Boolean)"};
    detail::WrapperSlot<aub::SetInt> setVelocityUpdateMode{"QuarnEngine.AudioSource::set_velocityUpdateMode(QuarnEngine.AudioVelocityUpdateMode)"};
    detail::WrapperSlot<aub::GetFloat> getSpatialBlend{"QuarnEngine.AudioSource::get_spatialBlend()"};
    detail::WrapperSlot<aub::SetFloat> setSpatialBlend{"QuarnEngine.AudioSource::set_spatialBlend(System.Single)"};
    detail::WrapperSlot<aub::GetFloat> getSpread{"QuarnEngine.AudioSource::get_spread()"};
    detail::WrapperSlot<aub::SetFloat> setSpread{"QuarnEngine.AudioSource::set_spread(System.Single)"};
    detail::WrapperSlot<aub::GetInt> getPriority{"QuarnEngine.AudioSource::get_priority()"};
    detail::WrapperSlot<aub::SetInt> setPriority{"QuarnEngine.AudioSource::set_priority(System.Int32)"};
    detail::WrapperSlot<aub::GetBool> getMute{"QuarnEngine.AudioSource::get_mute()"};
    detail::WrapperSlot<aub::SetBool> setMute{"QuarnEngine.AudioSource::set_mute(System.Boolean)"};
    detail::WrapperSlot<aub::GetFloat> getMinDistance{"QuarnEngine.AudioSource::get_minDistance()"};
    detail::WrapperSlot<aub::SetFloat> setMinDistance{"QuarnEngine.AudioSource::set_minDistance(System.Single)"};
    detail::WrapperSlot<aub::GetFloat> getMaxDistance{"QuarnEngine.AudioSource::get_maxDistance()"};
    detail::WrapperSlot<aub::SetFloat> setMaxDistance{"QuarnEngine.AudioSource::set_maxDistance(System.Single)"};
    detail::WrapperSlot<aub::GetInt> getRolloffMode{"QuarnEngine.AudioSource::get_rolloffMode()"};
    detail::WrapperSlot<aub::SetInt> setRolloffMode{"QuarnEngine.AudioSource::set_rolloffMode(QuarnEngine.AudioRolloffMode)"};
};
AudioSourceWrapperSlots g_AudioSourceSlots;

int32_t Flag(bool value) { return value ? 1 : 0; }

// What a member access on a null reference raises.
[[noreturn]] void ThrowNullDereference()
{
    throw System::NullReferenceException("Object reference not set to an instance of an object");
}
} // namespace

float AudioSource::get_volume() { return g_AudioSourceSlots.getVolume()(this); }
void AudioSource::set_volume(float volume) { g_AudioSourceSlots.setVolume()(this, volume); }
float AudioSource::get_pitch() { return g_AudioSourceSlots.getPitch()(this); }
void AudioSource::set_pitch(float pitch) { g_AudioSourceSlots.setPitch()(this, pitch); }
float AudioSource::get_time() { return g_AudioSourceSlots.getTime()(this); }
void AudioSource::set_time(float seconds) { g_AudioSourceSlots.setTime()(this, seconds); }
int32_t AudioSource::get_timeSamples() { return g_AudioSourceSlots.getTimeSamples()(this); }
void AudioSource::set_timeSamples(int32_t samples) { g_AudioSourceSlots.setTimeSamples()(this, samples); }

scripting::Ref<AudioClip> AudioSource::get_clip()
{
    return detail::CastReference<AudioClip>(scripting::Ref<scripting::ScriptObject>(g_AudioSourceSlots.getClip()(this)));
}

void AudioSource::set_clip(const scripting::Ref<AudioClip>& clip) { g_AudioSourceSlots.setClip()(this, clip.Get()); }

void AudioSource::set_outputAudioMixerGroup(const scripting::Ref<Audio::AudioMixerGroup>& group)
{
    g_AudioSourceSlots.setOutputAudioMixerGroup()(this, group.Get());
}

void AudioSource::Play(uint64_t delay) { g_AudioSourceSlots.play()(this, delay); }
void AudioSource::Play() { Play(0); }
void AudioSource::PlayDelayed(float delay) { g_AudioSourceSlots.playDelayed()(this, delay); }
void AudioSource::PlayScheduled(double time) { g_AudioSourceSlots.playScheduled()(this, time); }
void AudioSource::SetScheduledStartTime(double time) { g_AudioSourceSlots.setScheduledStartTime()(this, time); }
void AudioSource::SetScheduledEndTime(double time) { g_AudioSourceSlots.setScheduledEndTime()(this, time); }
void AudioSource::Stop() { g_AudioSourceSlots.stop()(this); }
void AudioSource::INTERNAL_CALL_Pause(const scripting::Ref<AudioSource>& self) { g_AudioSourceSlots.pause()(self.Get()); }
void AudioSource::Pause() { INTERNAL_CALL_Pause(scripting::Ref<AudioSource>(this)); }
bool AudioSource::get_isPlaying() { return g_AudioSourceSlots.getIsPlaying()(this) != 0; }

void AudioSource::PlayOneShot(const scripting::Ref<AudioClip>& clip, float volumeScale)
{
    g_AudioSourceSlots.playOneShot()(this, clip.Get(), volumeScale);
}

void AudioSource::PlayOneShot(const scripting::Ref<AudioClip>& clip) { PlayOneShot(clip, 1.0f); }

void AudioSource::PlayClipAtPosition(const scripting::Ref<AudioClip>& clip, Vector3 position, float volume)
{
    scripting::Ref<GameObject> gameObject = GameObject::New(kOneShotObjectName);
    gameObject->get_transform()->set_position(position);
    scripting::Ref<AudioSource> source =
        detail::CastReference<AudioSource>(scripting::Ref<scripting::ScriptObject>(gameObject->AddComponent(scripting::ClassOf<AudioSource>())));
    if (!source)
        ThrowNullDereference();
    source->set_clip(clip);
    source->set_volume(volume);
    source->Play(0);
    // Without a clip the object has been made and started, and stays.
    if (!clip)
        ThrowNullDereference();
    Object::Destroy(gameObject, clip->get_length() * Time::get_timeScale());
}

void AudioSource::PlayClipAtPosition(const scripting::Ref<AudioClip>& clip, Vector3 position) { PlayClipAtPosition(clip, position, 1.0f); }

bool AudioSource::get_loop() { return g_AudioSourceSlots.getLoop()(this) != 0; }
void AudioSource::set_loop(bool loop) { g_AudioSourceSlots.setLoop()(this, Flag(loop)); }
bool AudioSource::get_ignoreListenerVolume() { return g_AudioSourceSlots.getIgnoreListenerVolume()(this) != 0; }
void AudioSource::set_ignoreListenerVolume(bool ignore) { g_AudioSourceSlots.setIgnoreListenerVolume()(this, Flag(ignore)); }
bool AudioSource::get_playOnAwake() { return g_AudioSourceSlots.getPlayOnAwake()(this) != 0; }
void AudioSource::set_playOnAwake(bool play) { g_AudioSourceSlots.setPlayOnAwake()(this, Flag(play)); }
bool AudioSource::get_ignoreListenerPause() { return g_AudioSourceSlots.getIgnoreListenerPause()(this) != 0; }
void AudioSource::set_ignoreListenerPause(bool ignore) { g_AudioSourceSlots.setIgnoreListenerPause()(this, Flag(ignore)); }

void AudioSource::set_velocityUpdateMode(AudioVelocityUpdateMode mode)
{
    g_AudioSourceSlots.setVelocityUpdateMode()(this, static_cast<int32_t>(mode));
}

float AudioSource::get_spatialBlend() { return g_AudioSourceSlots.getSpatialBlend()(this); }
void AudioSource::set_spatialBlend(float blend) { g_AudioSourceSlots.setSpatialBlend()(this, blend); }
float AudioSource::get_spread() { return g_AudioSourceSlots.getSpread()(this); }
void AudioSource::set_spread(float spread) { g_AudioSourceSlots.setSpread()(this, spread); }
int32_t AudioSource::get_priority() { return g_AudioSourceSlots.getPriority()(this); }
void AudioSource::set_priority(int32_t priority) { g_AudioSourceSlots.setPriority()(this, priority); }
bool AudioSource::get_mute() { return g_AudioSourceSlots.getMute()(this) != 0; }
void AudioSource::set_mute(bool mute) { g_AudioSourceSlots.setMute()(this, Flag(mute)); }
float AudioSource::get_minDistance() { return g_AudioSourceSlots.getMinDistance()(this); }
void AudioSource::set_minDistance(float distance) { g_AudioSourceSlots.setMinDistance()(this, distance); }
float AudioSource::get_maxDistance() { return g_AudioSourceSlots.getMaxDistance()(this); }
void AudioSource::set_maxDistance(float distance) { g_AudioSourceSlots.setMaxDistance()(this, distance); }
AudioRolloffMode AudioSource::get_rolloffMode() { return static_cast<AudioRolloffMode>(g_AudioSourceSlots.getRolloffMode()(this)); }
void AudioSource::set_rolloffMode(AudioRolloffMode mode) { g_AudioSourceSlots.setRolloffMode()(this, static_cast<int32_t>(mode)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioRolloffMode, "QuarnEngine.dll", "QuarnEngine", "AudioRolloffMode")
{
    using QuarnEngine::AudioRolloffMode;
    c.Item("Logarithmic", AudioRolloffMode::Logarithmic);
    c.Item("Linear", AudioRolloffMode::Linear);
    c.Item("Custom", AudioRolloffMode::Custom);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioVelocityUpdateMode, "QuarnEngine.dll", "QuarnEngine", "AudioVelocityUpdateMode")
{
    using QuarnEngine::AudioVelocityUpdateMode;
    c.Item("Auto", AudioVelocityUpdateMode::Auto);
    c.Item("Fixed", AudioVelocityUpdateMode::Fixed);
    c.Item("Dynamic", AudioVelocityUpdateMode::Dynamic);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioSource, "QuarnEngine.dll", "QuarnEngine", "AudioSource")
{
    using QuarnEngine::AudioClip;
    using QuarnEngine::AudioSource;
    using QuarnEngine::Vector3;
    using ClipRef = scripting::Ref<AudioClip>;
    constexpr uint32_t kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Behaviour>();
    c.Property<&AudioSource::get_volume, &AudioSource::set_volume>("volume");
    c.Property<&AudioSource::get_pitch, &AudioSource::set_pitch>("pitch");
    c.Property<&AudioSource::get_time, &AudioSource::set_time>("time");
    c.Property<&AudioSource::get_timeSamples, &AudioSource::set_timeSamples>("timeSamples");
    c.Property<&AudioSource::get_clip, &AudioSource::set_clip>("clip");
    c.Method<&AudioSource::set_outputAudioMixerGroup>("set_outputAudioMixerGroup", kSpecial);
    c.Method<static_cast<void (AudioSource::*)(uint64_t)>(&AudioSource::Play)>("Play");
    c.Method<static_cast<void (AudioSource::*)()>(&AudioSource::Play)>("Play");
    c.Method<&AudioSource::PlayDelayed>("PlayDelayed");
    c.Method<&AudioSource::PlayScheduled>("PlayScheduled");
    c.Method<&AudioSource::SetScheduledStartTime>("SetScheduledStartTime");
    c.Method<&AudioSource::SetScheduledEndTime>("SetScheduledEndTime");
    c.Method<&AudioSource::Stop>("Stop");
    c.Method<&AudioSource::INTERNAL_CALL_Pause>("INTERNAL_CALL_Pause", scripting::kMethodPrivate);
    c.Method<&AudioSource::Pause>("Pause");
    c.Property<&AudioSource::get_isPlaying>("isPlaying");
    c.Method<static_cast<void (AudioSource::*)(const ClipRef&, float)>(&AudioSource::PlayOneShot)>("PlayOneShot");
    c.Method<static_cast<void (AudioSource::*)(const ClipRef&)>(&AudioSource::PlayOneShot)>("PlayOneShot");
    c.Method<static_cast<void (*)(const ClipRef&, Vector3, float)>(&AudioSource::PlayClipAtPosition)>("PlayClipAtPosition");
    c.Method<static_cast<void (*)(const ClipRef&, Vector3)>(&AudioSource::PlayClipAtPosition)>("PlayClipAtPosition");
    c.Property<&AudioSource::get_loop, &AudioSource::set_loop>("loop");
    c.Property<&AudioSource::get_ignoreListenerVolume, &AudioSource::set_ignoreListenerVolume>("ignoreListenerVolume");
    c.Property<&AudioSource::get_playOnAwake, &AudioSource::set_playOnAwake>("playOnAwake");
    c.Property<&AudioSource::get_ignoreListenerPause, &AudioSource::set_ignoreListenerPause>("ignoreListenerPause");
    c.Method<&AudioSource::set_velocityUpdateMode>("set_velocityUpdateMode", kSpecial);
    c.Property<&AudioSource::get_spatialBlend, &AudioSource::set_spatialBlend>("spatialBlend");
    c.Property<&AudioSource::get_spread, &AudioSource::set_spread>("spread");
    c.Property<&AudioSource::get_priority, &AudioSource::set_priority>("priority");
    c.Property<&AudioSource::get_mute, &AudioSource::set_mute>("mute");
    c.Property<&AudioSource::get_minDistance, &AudioSource::set_minDistance>("minDistance");
    c.Property<&AudioSource::get_maxDistance, &AudioSource::set_maxDistance>("maxDistance");
    c.Property<&AudioSource::get_rolloffMode, &AudioSource::set_rolloffMode>("rolloffMode");
}
