// The audio source's two channel groups, where they hang, and the chain of filter units between them.
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptBehaviour.h"

namespace
{
constexpr const char* kRoutingSource = "Runtime/Audio/AudioSource";
}

// Makes whichever of the two groups is still missing, so calling it again keeps the existing ones.
// Without a manager or its sound system nothing is made, and a later call can try again. It ends
// in ReparentChannelGroups, which does nothing unless both groups exist.
void AudioSource::CreateChannelGroups()
{
    AudioManager* manager = GetAudioManagerPtr();
    SoundKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return;
    if (m_dryGroup == nullptr)
        AUDIO_REPORT(kRoutingSource, "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcDryGroup\", &m_dryGroup)",
                     system->CreateChannelGroup("ASrcDryGroup", &m_dryGroup));
    if (m_wetGroup == nullptr)
        AUDIO_REPORT(kRoutingSource, "GetAudioManager().GetFMODSystem()->createChannelGroup(\"ASrcWetGroup\", &m_wetGroup)",
                     system->CreateChannelGroup("ASrcWetGroup", &m_wetGroup));
    ReparentChannelGroups();
}

// Chooses one parent from the mixer group or the manager, then hangs the groups below it: parent,
// wet, dry normally, or parent, dry when effects are bypassed. The setters below store their new
// value first and then call this, because it works from the members alone.
void AudioSource::ReparentChannelGroups()
{
    if (m_dryGroup == nullptr || m_wetGroup == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    if (manager == nullptr)
        return;
    SoundKit::ChannelGroup* newParentGroup = nullptr;
    // The stored ID may resolve to nothing or to an object of another class, so the class is
    // checked before the cast.
    Object* object = ResolvePPtr(m_OutputAudioMixerGroup.GetInstanceID());
    if (object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::AudioMixerGroup))
    {
        auto* group = static_cast<AudioMixerGroup*>(object);
        if (AudioMixer* mixer = group->GetAudioMixer())
            newParentGroup = mixer->GetGroupChannelGroup(group->GetGroupID());
    }
    // Reached when no mixer group is set, or when its mixer gives no channel group, for instance
    // because its runtime could not be built. Two flags then pick one of four manager groups:
    // listener effects kept and listener volume ignored gives FX_IgnoreVolume.
    if (newParentGroup == nullptr)
    {
        if (!m_BypassListenerEffects)
            newParentGroup = m_IgnoreListenerVolume ? manager->GetChannelGroup_FX_IgnoreVolume() : manager->GetChannelGroup_FX_UseVolume();
        else
            newParentGroup = m_IgnoreListenerVolume ? manager->GetChannelGroup_NoFX_IgnoreVolume() : manager->GetChannelGroup_NoFX_UseVolume();
    }
    if (newParentGroup == nullptr)
        return;
    SoundKit::ChannelGroup* parentGroup = nullptr;
    if (m_BypassEffects)
    {
        // With bypass on, the dry group hangs directly under the parent, so its sound no longer
        // passes through the units on the wet group. The wet group stays where it was. Asking for
        // the current parent first avoids adding a group that already hangs in the right place.
        AUDIO_REPORT(kRoutingSource, "m_dryGroup->getParentGroup(&parentGroup)", m_dryGroup->GetParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_REPORT(kRoutingSource, "newParentGroup->addGroup(m_dryGroup)", newParentGroup->AddGroup(m_dryGroup));
    }
    else
    {
        // The dry group goes under the wet one, and the wet one under the parent, so the sound
        // runs through the filter chain that ApplyFilters builds on the wet group.
        AUDIO_REPORT(kRoutingSource, "m_dryGroup->getParentGroup(&parentGroup)", m_dryGroup->GetParentGroup(&parentGroup));
        if (parentGroup != m_wetGroup)
            AUDIO_REPORT(kRoutingSource, "m_wetGroup->addGroup(m_dryGroup)", m_wetGroup->AddGroup(m_dryGroup));
        AUDIO_REPORT(kRoutingSource, "m_wetGroup->getParentGroup(&parentGroup)", m_wetGroup->GetParentGroup(&parentGroup));
        if (parentGroup != newParentGroup)
            AUDIO_REPORT(kRoutingSource, "newParentGroup->addGroup(m_wetGroup)", newParentGroup->AddGroup(m_wetGroup));
    }
    // The units of filter components are switched along with the routing, and are created here if
    // they do not exist yet. Units that belong to scripts are not switched in this loop.
    if (GameObject* gameObject = GetGameObjectPtr())
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
            if (AudioFilter* filter = AsAudioFilter(gameObject->GetComponentAt(i)))
                if (SoundKit::DSP* dsp = filter->GetOrCreateDSP())
                    dsp->SetActive(!m_BypassEffects);
}

// Appends the units in component order without clearing the vector, so the result also counts
// entries the caller put in. The create flag matters for scripts only; filter components make
// their unit either way.
bool AudioSource::GetFilterDSPs(std::vector<SoundKit::DSP*>& dsps, bool create)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return !dsps.empty();
    for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAt(i);
        SoundKit::DSP* dsp = nullptr;
        if (AudioFilter* filter = AsAudioFilter(component))
            dsp = filter->GetOrCreateDSP();
        if (dsp == nullptr && component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::ScriptBehaviour))
        {
            auto* behaviour = static_cast<ScriptBehaviour*>(component);
            dsp = create ? behaviour->GetOrCreateDSP() : behaviour->GetDSP();
        }
        if (dsp != nullptr)
            dsps.push_back(dsp);
    }
    return !dsps.empty();
}

// Rebuilds the chain on the wet group from the object's components, creating script units where
// needed.
void AudioSource::ApplyFilters()
{
    if (m_wetGroup == nullptr)
        return;
    std::vector<SoundKit::DSP*> dsps;
    GetFilterDSPs(dsps, true);
    for (SoundKit::DSP* dsp : dsps)
    {
        // The unit in m_PlayingDSP is neither removed from its place nor added to the wet group.
        if (dsp == m_PlayingDSP)
            continue;
        // Removing first means a second run leaves each unit in the chain once, and adding them
        // again one by one makes the chain follow the current component order.
        AUDIO_REPORT(kRoutingSource, "dsp->remove()", dsp->Remove());
        AUDIO_REPORT(kRoutingSource, "m_wetGroup->addDSP(dsp, 0)", m_wetGroup->AddDSP(dsp, nullptr));
    }
}

void AudioSource::SetOutputAudioMixerGroup(AudioMixerGroup* group)
{
    // An ID of 0 stands for no mixer group, and setting the same group twice leaves the routing
    // untouched.
    const int32_t instanceID = group != nullptr ? group->GetInstanceID() : 0;
    if (instanceID == m_OutputAudioMixerGroup.GetInstanceID())
        return;
    m_OutputAudioMixerGroup.SetInstanceID(instanceID);
    ReparentChannelGroups();
}

void AudioSource::SetIgnoreListenerVolume(bool ignore)
{
    if (m_IgnoreListenerVolume == ignore)
        return;
    m_IgnoreListenerVolume = ignore;
    ReparentChannelGroups();
}

void AudioSource::SetBypassEffects(bool bypass)
{
    if (m_BypassEffects == bypass)
        return;
    m_BypassEffects = bypass;
    ReparentChannelGroups();
}

void AudioSource::SetBypassListenerEffects(bool bypass)
{
    if (m_BypassListenerEffects == bypass)
        return;
    m_BypassListenerEffects = bypass;
    ReparentChannelGroups();
}

// Playback stops first, then the filter units go, then the groups that held them. Both pointers
// end as null even when a release reports an error, so CreateChannelGroups can start afresh.
void AudioSource::ReleaseChannelGroups()
{
    Stop(true);
    if (GameObject* gameObject = GetGameObjectPtr())
        for (int32_t i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Component* component = gameObject->GetComponentAt(i);
            // A filter component releases its own unit, while a script's unit is released through
            // its custom filter record, which a script may not have.
            if (AudioFilter* filter = AsAudioFilter(component))
                filter->ReleaseDSP();
            else if (component != nullptr && IsDerivedFrom(component->GetClassID(), ClassIDs::ScriptBehaviour))
                if (AudioCustomFilter* record = static_cast<ScriptBehaviour*>(component)->GetAudioCustomFilter())
                    record->ReleaseDSP();
        }
    if (m_dryGroup != nullptr)
        AUDIO_REPORT(kRoutingSource, "m_dryGroup->release()", m_dryGroup->Release());
    m_dryGroup = nullptr;
    if (m_wetGroup != nullptr)
        AUDIO_REPORT(kRoutingSource, "m_wetGroup->release()", m_wetGroup->Release());
    m_wetGroup = nullptr;
}
