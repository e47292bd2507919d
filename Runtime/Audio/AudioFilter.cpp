/*
 * Makes a kit unit on first need and keeps it through disable and enable, switching its bypass
 * instead of freeing it. JoinManagers creates the unit, pushes the parameters and opens it;
 * LeaveManagers bypasses it; ReleaseDSP frees it. A null m_DSP is a normal state that the methods
 * here test for before they touch the unit.
 */
#include "Runtime/Audio/AudioFilter.h"

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioFilter, kAbstractClass);

namespace
{
bool FilterAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}
} // namespace

AudioFilter::AudioFilter(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}

AudioFilter::~AudioFilter() = default;

template<class TransferFunction>
void AudioFilter::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(AudioFilter)

void AudioFilter::ReleaseBeforeDestroy()
{
    ReleaseDSP();
    Super::ReleaseBeforeDestroy();
}

void AudioFilter::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Without a unit the pushed values go nowhere; JoinManagers calls Update again once it has
    // made one.
    Update();
}

void AudioFilter::CreateDSP()
{
    if (FilterAudioDisabled() || m_DSP != nullptr)
        return;
    const AudioManager* manager = GetAudioManagerPtr();
    SoundKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    // A failed creation leaves the filter without a unit; everything that needs one then does nothing.
    system->CreateDSPByType(m_DSPType, &m_DSP);
    // GetOrCreateDSP can make the unit for a disabled filter, which then has to start bypassed to
    // leave the sound unchanged.
    if (m_DSP != nullptr)
        m_DSP->SetBypass(!GetEnabled());
}

SoundKit::DSP* AudioFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        CreateDSP();
    return m_DSP;
}

void AudioFilter::ReleaseDSP()
{
    if (m_DSP == nullptr)
        return;
    m_DSP->Release();
    // Null makes the next GetOrCreateDSP build a fresh unit instead of returning the freed one.
    m_DSP = nullptr;
}

void AudioFilter::JoinManagers()
{
    if (FilterAudioDisabled())
        return;
    if (m_DSP == nullptr)
        CreateDSP();
    // Parameters go in before the bypass is lifted, so the unit does not process sound with values
    // it was not given.
    Update();
    if (m_DSP != nullptr)
        m_DSP->SetBypass(false);
}

void AudioFilter::LeaveManagers()
{
    if (m_DSP != nullptr)
        m_DSP->SetBypass(true);
}

void AudioFilter::SetParameter(int32_t index, float value)
{
    if (m_DSP != nullptr)
        m_DSP->SetParameter(index, value);
}

AudioFilter* AsAudioFilter(Component* component)
{
    if (component == nullptr || !IsDerivedFrom(component->GetClassID(), ClassIDs::AudioFilter))
        return nullptr;
    return static_cast<AudioFilter*>(component);
}

void ReleaseFilterDSPs(GameObject& gameObject)
{
    for (int32_t i = 0; i < gameObject.GetComponentCount(); ++i)
        if (AudioFilter* filter = AsAudioFilter(gameObject.GetComponentAt(i)))
            filter->ReleaseDSP();
}
