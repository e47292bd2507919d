#include "Scripts/Engine/AudioMixer.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine::Audio
{
namespace
{
namespace aub = audio_bindings;

struct AudioMixerWrapperSlots
{
    detail::WrapperSlot<aub::TransitionToSnapshotsFn> transitionToSnapshots{
        "QuarnEngine.Audio.AudioMixer::TransitionToSnapshots(QuarnEngine.Audio.AudioMixerSnapshot[],System.Single[],System.Single)"};
    detail::WrapperSlot<aub::GetObject> getAudioMixer{"QuarnEngine.Audio.AudioMixerSnapshot::get_audioMixer()"};
};
AudioMixerWrapperSlots g_AudioMixerSlots;
} // namespace

void AudioMixer::TransitionToSnapshots(const scripting::Ref<SnapshotArray>& snapshots, const scripting::Ref<scripting::Array<float>>& weights,
                                       float timeToReach)
{
    g_AudioMixerSlots.transitionToSnapshots()(this, snapshots.Get(), weights.Get(), timeToReach);
}

scripting::Ref<AudioMixer> AudioMixerSnapshot::get_audioMixer()
{
    return detail::CastReference<AudioMixer>(scripting::Ref<scripting::ScriptObject>(g_AudioMixerSlots.getAudioMixer()(this)));
}
} // namespace QuarnEngine::Audio

SCRIPT_REGISTER_CLASS(QuarnEngine::Audio::AudioMixer, "QuarnEngine.dll", "QuarnEngine.Audio", "AudioMixer")
{
    c.Base<QuarnEngine::Object>();
    c.Method<&QuarnEngine::Audio::AudioMixer::TransitionToSnapshots>("TransitionToSnapshots");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Audio::AudioMixerSnapshot, "QuarnEngine.dll", "QuarnEngine.Audio", "AudioMixerSnapshot")
{
    c.Base<QuarnEngine::Object>();
    c.Property<&QuarnEngine::Audio::AudioMixerSnapshot::get_audioMixer>("audioMixer");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Audio::AudioMixerGroup, "QuarnEngine.dll", "QuarnEngine.Audio", "AudioMixerGroup")
{
    c.Base<QuarnEngine::Object>();
}
