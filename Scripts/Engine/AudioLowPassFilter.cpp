#include "Scripts/Engine/AudioLowPassFilter.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/AudioBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
struct AudioLowPassFilterWrapperSlots
{
    detail::WrapperSlot<audio_bindings::SetFloat> setCutoffFrequency{"QuarnEngine.AudioLowPassFilter::set_cutoffFrequency(System.Single)"};
};
AudioLowPassFilterWrapperSlots g_AudioLowPassFilterSlots;
} // namespace

void AudioLowPassFilter::set_cutoffFrequency(float hertz) { g_AudioLowPassFilterSlots.setCutoffFrequency()(this, hertz); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AudioLowPassFilter, "QuarnEngine.dll", "QuarnEngine", "AudioLowPassFilter")
{
    c.Base<QuarnEngine::Behaviour>();
    c.Method<&QuarnEngine::AudioLowPassFilter::set_cutoffFrequency>("set_cutoffFrequency",
                                                                    scripting::kMethodPublic | scripting::kMethodSpecialName);
}
