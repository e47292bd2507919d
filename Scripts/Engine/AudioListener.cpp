#include "Scripts/Engine/AudioListener.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
namespace aub = audio_bindings;

struct AudioListenerWrapperSlots
{
    detail::WrapperSlot<aub::SetStaticFloat> setVolume{"QuarnEngine.AudioListener::set_volume(System.Single)"};
    detail::WrapperSlot<aub::GetStaticBool> getPause{"QuarnEngine.AudioListener::get_pause()"};
    detail::WrapperSlot<aub::SetStaticBool> setPause{"QuarnEngine.AudioListener::set_pause(System.Boolean)"};
};
AudioListenerWrapperSlots g_AudioListenerSlots;
} // namespace

void AudioListener::set_volume(float volume) { g_AudioListenerSlots.setVolume()(volume); }
bool AudioListener::get_pause() { return g_AudioListenerSlots.getPause()() != 0; }
void AudioListener::set_pause(bool pause) { g_AudioListenerSlots.setPause()(pause ? 1 : 0); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioListener, "QuarnEngine.dll", "QuarnEngine", "AudioListener")
{
    using QuarnEngine::AudioListener;
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&AudioListener::set_volume>("set_volume", scripting::kMethodPublic | scripting::kMethodSpecialName);
    c.Property<&AudioListener::get_pause, &AudioListener::set_pause>("pause");
}
