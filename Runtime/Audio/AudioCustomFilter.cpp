/*
 * Runs a script's audio filter as a custom unit of the sound kit. The unit carries its
 * AudioCustomFilter as user data, which is how the static read callback finds the owner on the
 * kit's mixing thread. Each block is copied into a script array, changed in place by the script
 * and copied back to the output. The array and the lock around it come from the audio manager's
 * ScriptAudioBuffers, so filters take turns. The unit is made on construction or on later demand,
 * and released with the filter.
 */
#include "Runtime/Audio/AudioCustomFilter.h"

#include <algorithm>
#include <cstring>
#include <exception>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/ScriptRuntime.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Scripting/ForeignScriptThread.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptErrorReporting.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
constexpr const char* kCustomFilterSource = "Runtime/Audio/AudioCustomFilter";

// A missing manager counts as disabled audio, so CreateDSP can call GetAudioManager() after this
// test knowing that one exists.
bool CustomFilterAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager == nullptr || manager->IsAudioDisabled();
}
} // namespace

AudioCustomFilter::AudioCustomFilter(ScriptBehaviour* owner) : m_Owner(owner) { CreateDSP(); }

AudioCustomFilter::~AudioCustomFilter() { ReleaseDSP(); }

void AudioCustomFilter::CreateDSP()
{
    if (CustomFilterAudioDisabled())
        return;
    AudioManager& manager = GetAudioManager();
    if (m_DSP == nullptr && manager.GetFMODSystem() != nullptr)
    {
        SoundKit::DSPDescription description;
        description.read = &AudioCustomFilter::ReadCallback;
        description.userdata = this;
        if (AudioReportKitResult(manager.GetFMODSystem()->CreateDSP(&description, &m_DSP), kCustomFilterSource, 71,
                                 "GetAudioManager().GetFMODSystem()->createDSP(&dspdesc, &m_DSP)") &&
            m_DSP != nullptr)
            // A new unit is bypassed until its owner is enabled; one made again for an owner that is
            // already enabled (after its source released it) plays at once, as nothing would wake it.
            m_DSP->SetBypass(m_Owner == nullptr || !m_Owner->IsActiveAndEnabled());
    }
    m_Domain = scripting::GetScriptDomain();
}

// Tries again when the first attempt made no unit or ReleaseDSP dropped it; the answer is still
// null while audio is disabled or the kit refuses.
SoundKit::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioCustomFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    if (m_AttachedSource != nullptr)
    {
        AudioSource* source = m_AttachedSource;
        source->Stop(true);
        m_AttachedSource = nullptr;
    }
    AudioReportKitResult(m_DSP->Release(), kCustomFilterSource, 92, "m_DSP->release()");
    m_DSP = nullptr;
}

SoundKit::Result AudioCustomFilter::ReadCallback(SoundKit::DSPState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                                                 int32_t outChannels)
{
    void* userData = nullptr;
    state->instance->GetUserData(&userData);
    auto* filter = static_cast<AudioCustomFilter*>(userData);
    if (filter == nullptr || filter->m_Owner == nullptr || !filter->m_Owner->GetEnabled())
        return SoundKit::kOK;
    // Script objects are touched below, on a thread the kit owns. Declared before the lock and the
    // array reference, the scope is destroyed after them.
    ForeignThreadScope attach;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return SoundKit::kOK;
    ScriptAudioBuffers& buffers = manager->GetScriptAudioBuffers();
    // Held through the script's call until the result is copied out, because the array may be the
    // one all filters share.
    Mutex::AutoLock guard(buffers.m_FilterLock);
    const int32_t count = static_cast<int32_t>(length) * inChannels;
    scripting::Ref<scripting::Array<float>> array = buffers.GetFilterArray(count);
    if (array.Get() == nullptr)
        return SoundKit::kOK;
    std::memcpy(array->Data(), in, sizeof(float) * static_cast<size_t>(count));
    scripting::ScriptObject* wrapper = GetOrCreateScriptingWrapper(filter->m_Owner);
    const scripting::ScriptMethod* method = filter->m_Owner->GetMethod(kScriptMethodOnAudioFilterRead);
    if (wrapper == nullptr || method == nullptr)
        return SoundKit::kOK;
    ScriptingInvocation invocation(method);
    invocation.target = scripting::Ref<scripting::ScriptObject>(wrapper);
    invocation.logInstanceID = filter->m_Owner->GetInstanceID();
    invocation.Arguments().PushArray(array.Get());
    invocation.Arguments().PushInt(inChannels);
    std::exception_ptr exception;
    invocation.Invoke(exception);
    if (exception != nullptr)
    {
        LogScriptException(exception, filter->m_Owner->GetInstanceID());
        return SoundKit::kOK;
    }
    // The smaller count keeps the read inside the array and the write inside the output: 1024
    // frames with 2 channels in and 1 out give min(2048, 1024) = 1024 floats.
    const int32_t written = std::min(count, static_cast<int32_t>(length) * outChannels);
    std::memcpy(out, array->Data(), sizeof(float) * static_cast<size_t>(written));
    return SoundKit::kOK;
}

ScriptAudioBuffers::ScriptAudioBuffers(SoundKit::System* system)
{
    if (system == nullptr)
        return;
    Mutex::AutoLock guard(m_FilterLock);
    uint32_t bufferLength = 0;
    system->GetDSPBufferSize(&bufferLength, nullptr);
    int32_t outputChannels = 0;
    int32_t inputChannels = 0;
    system->GetSoftwareFormat(nullptr, nullptr, &outputChannels, &inputChannels, nullptr, nullptr);
    // Sized for the wider side: a 1024-frame buffer with 2 output and 6 input channels gives 6144
    // floats.
    m_FilterArrayLength = static_cast<int32_t>(bufferLength) * std::max(outputChannels, inputChannels);
    m_FilterArray = scripting::Array<float>::New(m_FilterArrayLength);
}

ScriptAudioBuffers::~ScriptAudioBuffers() = default;

scripting::Ref<scripting::Array<float>> ScriptAudioBuffers::GetFilterArray(int32_t count)
{
    // The null test matters for a count of 0 without a kit: both lengths would be 0 and a null
    // reference would be returned as a match.
    if (m_FilterArray.Get() != nullptr && m_FilterArrayLength == count)
        return m_FilterArray;
    return scripting::Array<float>::New(count);
}
