#include "Scripts/Engine/AudioClip.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace aub = audio_bindings;

struct AudioClipWrapperSlots
{
    detail::WrapperSlot<aub::GetFloat> getLength{"QuarnEngine.AudioClip::get_length()"};
    detail::WrapperSlot<aub::GetInt> getSamples{"QuarnEngine.AudioClip::get_samples()"};
    detail::WrapperSlot<aub::GetInt> getFrequency{"QuarnEngine.AudioClip::get_frequency()"};
    detail::WrapperSlot<aub::GetInt> getLoadType{"QuarnEngine.AudioClip::get_loadType()"};
    detail::WrapperSlot<aub::GetBool> unloadAudioData{"QuarnEngine.AudioClip::UnloadAudioData()"};
    detail::WrapperSlot<aub::GetBool> getPreloadAudioData{"QuarnEngine.AudioClip::get_preloadAudioData()"};
};
AudioClipWrapperSlots g_AudioClipSlots;
} // namespace

float AudioClip::get_length() { return g_AudioClipSlots.getLength()(this); }
int32_t AudioClip::get_samples() { return g_AudioClipSlots.getSamples()(this); }
int32_t AudioClip::get_frequency() { return g_AudioClipSlots.getFrequency()(this); }
AudioClipLoadType AudioClip::get_loadType() { return static_cast<AudioClipLoadType>(g_AudioClipSlots.getLoadType()(this)); }
bool AudioClip::UnloadAudioData() { return g_AudioClipSlots.unloadAudioData()(this) != 0; }
bool AudioClip::get_preloadAudioData() { return g_AudioClipSlots.getPreloadAudioData()(this) != 0; }

void AudioClip::InvokePCMReadCallback(scripting::Ref<scripting::Array<float>> data)
{
    if (scripting::Ref<PCMReadCallback> hook = pcmReadCallback)
        hook->Invoke(data);
}

void AudioClip::InvokePCMSetPositionCallback(int32_t position)
{
    if (scripting::Ref<PCMSetPositionCallback> hook = pcmSetPositionCallback)
        hook->Invoke(position);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioClipLoadType, "QuarnEngine.dll", "QuarnEngine", "AudioClipLoadType")
{
    using QuarnEngine::AudioClipLoadType;
    c.Item("DecompressOnLoad", AudioClipLoadType::DecompressOnLoad);
    c.Item("CompressedInMemory", AudioClipLoadType::CompressedInMemory);
    c.Item("Streaming", AudioClipLoadType::Streaming);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioClip, "QuarnEngine.dll", "QuarnEngine", "AudioClip")
{
    using QuarnEngine::AudioClip;
    c.Base<QuarnEngine::Object>();
    c.Field("pcmReadCallback", &AudioClip::pcmReadCallback, scripting::kFieldPrivate);
    c.Field("pcmSetPositionCallback", &AudioClip::pcmSetPositionCallback, scripting::kFieldPrivate);
    c.Property<&AudioClip::get_length>("length");
    c.Property<&AudioClip::get_samples>("samples");
    c.Property<&AudioClip::get_frequency>("frequency");
    c.Property<&AudioClip::get_loadType>("loadType");
    c.Method<&AudioClip::UnloadAudioData>("UnloadAudioData");
    c.Property<&AudioClip::get_preloadAudioData>("preloadAudioData");
    c.Method<&AudioClip::InvokePCMReadCallback>("InvokePCMReadCallback", scripting::kMethodPrivate);
    c.Method<&AudioClip::InvokePCMSetPositionCallback>("InvokePCMSetPositionCallback", scripting::kMethodPrivate);
}
