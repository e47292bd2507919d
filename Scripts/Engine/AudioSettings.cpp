#include "Scripts/Engine/AudioSettings.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct AudioSettingsWrapperSlots
{
    detail::WrapperSlot<audio_bindings::GetStaticDouble> getDSPTime{"QuarnEngine.AudioSettings::get_dspTime()"};
};
AudioSettingsWrapperSlots g_AudioSettingsSlots;
} // namespace

scripting::Ref<AudioSettings::ConfigurationChangeHandler> AudioSettings::OnAudioConfigurationChanged;

double AudioSettings::get_dspTime() { return g_AudioSettingsSlots.getDSPTime()(); }

void AudioSettings::InvokeOnAudioConfigurationChanged(bool deviceWasChanged)
{
    // Held for the call: a listener may change the handler.
    if (scripting::Ref<ConfigurationChangeHandler> handler = OnAudioConfigurationChanged)
        handler->Invoke(deviceWasChanged);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioSettings, "QuarnEngine.dll", "QuarnEngine", "AudioSettings")
{
    using QuarnEngine::AudioSettings;
    c.StaticField("OnAudioConfigurationChanged", &AudioSettings::OnAudioConfigurationChanged);
    c.Property<&AudioSettings::get_dspTime>("dspTime");
    c.Method<&AudioSettings::InvokeOnAudioConfigurationChanged>("InvokeOnAudioConfigurationChanged", scripting::kMethodPrivate);
}
