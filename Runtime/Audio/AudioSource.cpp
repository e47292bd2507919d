// The audio source's playback: play, one-shots, stop, pause, scheduling, positions and its life cycle.
#include "Runtime/Audio/AudioSource.h"

#include <new>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/AudioMixer.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageRegistry.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Runtime/Memory/Allocation.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioSource, kConcreteClass, .initialize = &AudioSource::InitializeClass);

namespace
{
constexpr const char* kSourceSource = "Runtime/Audio/AudioSource";

// Runs the filter setup again when a component is added to the game object, so the source's chain
// can follow the new set of components.
void SourceDidAddComponent(Object* receiver, int32_t, MessagePayload&) { static_cast<AudioSource*>(receiver)->ApplyFilters(); }

AudioManager* SourceManager() { return GetAudioManagerPtr(); }

// A missing manager counts as disabled audio. Play and PlayOneShot rely on this: once the test has
// passed they use the manager without a null check.
bool SourceAudioDisabled()
{
    const AudioManager* manager = SourceManager();
    return manager == nullptr || manager->IsAudioDisabled();
}

// Leaves the curve with one flat key at 0, so that with clamped ends it evaluates to the value at
// every distance.
void SourceSetDefaultCurve(AnimationCurve& curve, float value)
{
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(Keyframe(0.0f, value, 0.0f, 0.0f));
}
} // namespace

AudioSource::AudioSource(MemoryLabel label, ObjectCreationMode mode) : AudioBehaviour(label, mode)
{
    // The head must be made into an empty ring before any walk, because the loops over one-shots
    // end when they come back to the head itself.
    m_OneShots.MakeHead();
    SourceSetDefaultCurve(m_PanLevelCustomCurve, 1.0f);
    SourceSetDefaultCurve(m_ReverbZoneMixCustomCurve, 1.0f);
    SourceSetDefaultCurve(m_SpreadCustomCurve, 0.0f);
    // The rolloff curve gets its clamping here too, but no default key.
    for (AnimationCurve* curve : {&m_RolloffCustomCurve, &m_PanLevelCustomCurve, &m_SpreadCustomCurve, &m_ReverbZoneMixCustomCurve})
    {
        curve->SetPreInfinityInternal(kCurveWrapClamp);
        curve->SetPostInfinityInternal(kCurveWrapClamp);
    }
}

AudioSource::~AudioSource()
{
    // Both nodes sit in lists kept outside the source, so they are unlinked before the memory goes
    // away.
    m_ScheduledNode.Unlink();
    m_PlayingNode.Unlink();
    // A channel that never got a kit channel outlives its source: it must not report back to it.
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->m_Owner = nullptr;
    m_Channel.Release();
    // Frees the records directly instead of waiting for ChannelEnded, which can no longer reach
    // this source once the owners are cleared.
    while (!m_OneShots.IsEmptyHead())
    {
        auto* oneShot = m_OneShots.next->Owner<OneShot>();
        if (SoundChannelInstance* instance = oneShot->channel.Get())
            instance->m_Owner = nullptr;
        oneShot->node.Unlink();
        oneShot->~OneShot();
        FreeWithLabel(oneShot, kMemAudio);
    }
}

void AudioSource::InitializeClass()
{
    RegisterClassMessageHandler(ClassIDs::AudioSource, EngineMessages::OnDidAddComponent, &SourceDidAddComponent, ClassIDs::Component);
}

// Visits the main channel first, then the one-shots in the order they were started. Channels
// without an instance are skipped.
void AudioSource::VisitChannels(void (*visit)(SoundChannelInstance& instance, bool oneShot, void* context), void* context)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        visit(*instance, false, context);
    for (AudioListNode* node = m_OneShots.next; node != &m_OneShots;)
    {
        // The successor is read before the visit, so the walk goes on even if the visit leads to
        // this record being unlinked and freed.
        AudioListNode* next = node->next;
        if (SoundChannelInstance* instance = node->Owner<OneShot>()->channel.Get())
            visit(*instance, true, context);
        node = next;
    }
}

// Counts by walking the list, including records whose channel no longer has an instance.
int32_t AudioSource::GetOneShotCount() const
{
    int32_t count = 0;
    for (const AudioListNode* node = m_OneShots.next; node != &m_OneShots; node = node->next)
        ++count;
    return count;
}

// Resolves the stored ID at each call, so a clip that is gone, or an ID that now belongs to an
// object of another class, gives null instead of a bad cast.
AudioClip* AudioSource::GetAudioClip() const
{
    Object* object = ResolvePPtr(m_AudioClip.GetInstanceID());
    return object != nullptr && IsDerivedFrom(object->GetClassID(), ClassIDs::AudioClip) ? static_cast<AudioClip*>(object) : nullptr;
}

// Setting the same clip again does not interrupt playback. A different clip, or null (ID 0), stops
// the main channel and the one-shots first. The stored sample position is kept.
void AudioSource::SetAudioClip(AudioClip* clip)
{
    const int32_t instanceID = clip != nullptr ? clip->GetInstanceID() : 0;
    if (instanceID == m_AudioClip.GetInstanceID())
        return;
    Stop(true);
    m_AudioClip.SetInstanceID(instanceID);
}

// Resumes the mixer behind the output group before a sound is started into it. Without an output
// group there is nothing to wake.
void AudioSource::WakeOutputMixers()
{
    Object* object = ResolvePPtr(m_OutputAudioMixerGroup.GetInstanceID());
    if (object == nullptr || !IsDerivedFrom(object->GetClassID(), ClassIDs::AudioMixerGroup))
        return;
    if (AudioMixer* mixer = static_cast<AudioMixerGroup*>(object)->GetAudioMixer())
        mixer->Resume();
}

// Only a clip whose load state is None is asked to load; in any other state the request is not
// repeated.
void AudioSource::LoadClipDataIfNeeded(AudioClip* clip)
{
    if (clip != nullptr && clip->GetLoadState() == SoundHandle::None)
        clip->LoadAudioData();
}

// Resumes a paused main channel, or else stops it and starts a new one from the clip or, without a
// clip, from a script filter. One-shots keep playing in either case.
void AudioSource::Play(double time)
{
    if (SourceAudioDisabled())
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    AudioManager& manager = *SourceManager();
    CreateChannelGroups();
    WakeOutputMixers();
    AudioClip* clip = GetAudioClip();
    LoadClipDataIfNeeded(clip);
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        instance->setChannelGroup(m_dryGroup);
        // This also holds for a channel paused through the manager; UpdatePauseState then keeps it
        // paused until the manager's pause ends. The time argument is not used on this path.
        if (instance->m_Paused)
        {
            // A paused source resumes where it stopped.
            ApplySettings();
            m_PausedByScript = false;
            UpdatePauseState();
            return;
        }
        Stop(false);
    }
    if (clip != nullptr)
    {
        m_Channel = clip->CreateChannel(true, 0);
        // The owner link ties the channel to this source; the destructor clears it again.
        if (SoundChannelInstance* instance = m_Channel.Get())
            instance->m_Owner = this;
    }
    else
    {
        std::vector<SoundKit::DSP*> dsps;
        GetFilterDSPs(dsps, true);
        // The first script filter of the game object plays, not the first filter: a built-in filter's
        // unit has no script-filter record, and reading the record of a first one that is built in would
        // reach through a null pointer.
        SoundKit::DSP* generator = nullptr;
        AudioCustomFilter* record = nullptr;
        // The user data tells the two kinds of filter apart: it holds the AudioCustomFilter record
        // for a script filter and is null for a built-in one.
        for (SoundKit::DSP* dsp : dsps)
        {
            void* userData = nullptr;
            dsp->GetUserData(&userData);
            if (userData != nullptr)
            {
                generator = dsp;
                record = static_cast<AudioCustomFilter*>(userData);
                break;
            }
        }
        if (generator == nullptr)
        {
            WarningStringObject(FormatToString("Only custom filters can be played. Please add a custom filter or an audioclip to the audiosource (%s).",
                                               GetGameObjectPtr() != nullptr ? GetGameObject().GetName() : ""),
                                GetInstanceID());
            return;
        }
        // A script filter has a single unit, so it can serve the listener or a source but not
        // both. The first to attach keeps it.
        if (record->m_AttachedListener != nullptr)
        {
            WarningStringObject("GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are instantiated "
                                "separately, the custom script DSP filter components may only be used by either the AudioSource or AudioListener "
                                "at a time. In this case it was attached to the AudioListener first, so it remains connected to this.",
                                GetInstanceID());
            return;
        }
        // Stop undoes this pair: it finds the record through the unit's user data, clears the
        // attachment and then forgets the unit.
        record->m_AttachedSource = this;
        m_PlayingDSP = generator;
        // The unit may already sit in the filter chain, so it is taken out of there before it is
        // played as a generator.
        AUDIO_REPORT(kSourceSource, "m_PlayingDSP->remove()", m_PlayingDSP->Remove());
        SoundKit::Channel* fmodChannel = nullptr;
        const SoundKit::Result result = manager.GetFMODSystem()->PlayDSP(SoundKit::kChannelFree, m_PlayingDSP, true, &fmodChannel);
        if (result == SoundKit::kErrChannelAlloc)
            WarningStringObject("Ran out of virtual channels. Sound will not be played.", GetInstanceID());
        else if (result != SoundKit::kOK)
            ErrorStringObject(FormatToString("Sound could not be played. FMOD Error: %s", SoundKit::ErrorText(result)), GetInstanceID());
        else
        {
            AUDIO_REPORT(kSourceSource, "fmodChannel->setMode (mode)",
                         fmodChannel->SetMode(SoundKit::kModeLoopNormal | SoundKit::kMode3D | SoundKit::kModeSoftware));
            int32_t samplerate = 0;
            AUDIO_REPORT(kSourceSource, "GetAudioManager().GetFMODSystem()->getSoftwareFormat(&samplerate, NULL, NULL, NULL, NULL, NULL)",
                         manager.GetFMODSystem()->GetSoftwareFormat(&samplerate, nullptr, nullptr, nullptr, nullptr, nullptr));
            // The generator has no clip to supply a frequency, so its channel takes the sample
            // rate of the system's software format, for example 48000.
            AUDIO_REPORT(kSourceSource, "fmodChannel->setFrequency(samplerate)", fmodChannel->SetFrequency(static_cast<float>(samplerate)));
            m_Channel = SoundChannel::Create(SoundHandle(), true);
            m_Channel.Get()->SetFMODChannel(fmodChannel);
            m_Channel.Get()->m_Owner = this;
        }
    }
    // Both ways of starting meet here. A clip that gave no channel and a failed PlayDSP leave
    // m_Channel empty, and nothing is scheduled.
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    instance->setChannelGroup(m_dryGroup);
    ApplyFilters();
    ApplySettings();
    // The last known position stands in when there is no game object or transform.
    Vector3f position = m_LastPosition;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr)
        position = transform->GetPosition();
    Update3D(*instance, position, Vector3f(0.0f, 0.0f, 0.0f));
    // Starts at the stored position, so a SetTime or SetTimeSamples made while nothing was playing
    // takes effect now.
    instance->SetPositionPCM(m_SamplePosition);
    // The source is scheduled and its channel fully set up before the pause flags are refreshed
    // below, so the channel is not released with settings still to come.
    manager.ScheduleSource(*this, time);
    m_PausedByScript = false;
    UpdatePauseState();
}

// Plays the clip on a channel of its own, next to the main channel and other one-shots. The record
// made here lives until ChannelEnded or the destructor frees it.
void AudioSource::PlayOneShot(AudioClip& clip, float volumeScale)
{
    if (SourceAudioDisabled())
        return;
    if (!IsActiveAndEnabled())
    {
        WarningStringObject("Can not play a disabled audio source", GetInstanceID());
        return;
    }
    CreateChannelGroups();
    WakeOutputMixers();
    LoadClipDataIfNeeded(&clip);
    void* memory = AllocateWithLabel(sizeof(OneShot), kMemAudio, alignof(OneShot), "", __LINE__);
    auto* oneShot = new (memory) OneShot();
    // List nodes lead back to their record through this pointer; Owner<OneShot>() depends on it in
    // every walk.
    oneShot->node.owner = oneShot;
    oneShot->channel = clip.CreateChannel(true, 0);
    SoundChannelInstance* instance = oneShot->channel.Get();
    // The record is not linked yet, so it can be dropped here without touching the list.
    if (instance == nullptr)
    {
        oneShot->channel.Release();
        oneShot->~OneShot();
        FreeWithLabel(oneShot, kMemAudio);
        return;
    }
    instance->m_Flags |= SoundChannelInstance::kFlagOneShot;
    instance->m_OneShotVolumeScale = volumeScale;
    // The source's volume and the one-shot's own scale are stored separately and must both be set
    // before UpdateVolume runs.
    instance->m_Volume = m_Volume;
    instance->UpdateVolume();
    instance->SetLoop(false);
    instance->m_Owner = this;
    ApplyFilters();
    if (m_dryGroup != nullptr)
        instance->setChannelGroup(m_dryGroup);
    Vector3f position = m_LastPosition;
    if (Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr)
        position = transform->GetPosition();
    const SoundKit::Vector kitPosition{position.x, position.y, position.z};
    const SoundKit::Vector still{0.0f, 0.0f, 0.0f};
    instance->set3DAttributes(&kitPosition, &still);
    // Must come before UpdatePauseState, which reaches one-shots only through this list.
    oneShot->node.LinkAtTail(m_OneShots);
    ApplySettings();
    SourceManager()->AddSource(*this);
    // The script pause is one flag for the whole source, so starting a one-shot also lifts it from
    // a paused main channel.
    m_PausedByScript = false;
    UpdatePauseState();
}

// Stops the main channel and, on request, the one-shots, then detaches a playing generator. The
// sample position stored by SetTime is left alone, so the next Play starts from it again.
void AudioSource::Stop(bool stopOneShots)
{
    m_HasScheduledStart = false;
    m_HasScheduledEnd = false;
    if (!m_Channel.IsEmpty())
    {
        // The member is emptied before the stop and a local copy does the work. If the end is
        // reported through ChannelEnded, it no longer matches the main channel, so a channel
        // stored there later is not disturbed.
        SoundChannel channel = m_Channel;
        m_Channel.Release();
        if (SoundChannelInstance* instance = channel.Get())
            instance->Stop();
    }
    if (stopOneShots)
    {
        // The records go when the kit reports the ends; stopping works from a list of the channels.
        std::vector<SoundChannel> SoundChannelStopList;
        // Stopping can lead to ChannelEnded, which unlinks and frees records, so the list is not
        // walked while channels stop. Each channel is listed once.
        for (AudioListNode* node = m_OneShots.next; node != &m_OneShots; node = node->next)
        {
            const SoundChannel& channel = node->Owner<OneShot>()->channel;
            bool listed = false;
            for (const SoundChannel& other : SoundChannelStopList)
                listed = listed || other == channel;
            if (!listed)
                SoundChannelStopList.push_back(channel);
        }
        for (const SoundChannel& channel : SoundChannelStopList)
            if (SoundChannelInstance* instance = channel.Get())
                instance->Stop();
    }
    if (m_PlayingDSP != nullptr)
    {
        AUDIO_REPORT(kSourceSource, "m_PlayingDSP->remove()", m_PlayingDSP->Remove());
        void* filter = nullptr;
        AUDIO_REPORT(kSourceSource, "m_PlayingDSP->getUserData((void**)&filter)", m_PlayingDSP->GetUserData(&filter));
        if (filter != nullptr)
            static_cast<AudioCustomFilter*>(filter)->m_AttachedSource = nullptr;
        m_PlayingDSP = nullptr;
    }
    // While a one-shot record remains, the filters stay connected and the manager keeps the
    // source, since that sound still plays through them. After Stop(false) with one-shots running,
    // this step is therefore skipped.
    if (m_OneShots.IsEmptyHead())
    {
        std::vector<SoundKit::DSP*> dsps;
        GetFilterDSPs(dsps, false);
        for (SoundKit::DSP* dsp : dsps)
            AUDIO_REPORT(kSourceSource, "dsp->remove()", dsp->Remove());
        if (AudioManager* manager = SourceManager())
            manager->RemoveSource(*this);
    }
}

// The flag covers the main channel and the one-shots alike, and is cleared by Play and
// PlayOneShot.
void AudioSource::Pause()
{
    m_PausedByScript = true;
    UpdatePauseState();
}

// Combines the manager's pause with the script's and writes the result to all channels. Only the
// manager's pause is timed, with m_PauseTick at 0 meaning that none is being timed.
void AudioSource::UpdatePauseState()
{
    AudioManager* manager = SourceManager();
    if (manager == nullptr)
        return;
    const bool paused = manager->IsPaused(m_IgnoreListenerPause);
    if (paused && m_PauseTick == 0)
        m_PauseTick = manager->GetDSPClock();
    else if (!paused && m_PauseTick != 0)
    {
        // Scheduled times are fixed on the DSP clock, so they move by the length of the pause.
        // Paused at tick 48000 and resumed at 96000, a start set for tick 100000 moves to 148000.
        if (m_HasScheduledStart || m_HasScheduledEnd)
            ShiftScheduledDelays(manager->GetDSPClock() - m_PauseTick);
        m_PauseTick = 0;
    }
    const bool pausedByScript = m_PausedByScript;
    // A channel runs only when neither pause holds it, so ending one pause does not release a
    // channel still held by the other.
    ForEachChannel([pausedByScript, paused](SoundChannelInstance& instance, bool) {
        instance.m_Paused = pausedByScript || paused;
        instance.UpdatePauseState();
    });
}

// Affects the main channel only, and of its start and end only those marked as scheduled.
void AudioSource::ShiftScheduledDelays(uint64_t ticks)
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return;
    for (const auto& [scheduled, type] : {std::pair{m_HasScheduledStart, SoundKit::kDelayDSPClockStart}, std::pair{m_HasScheduledEnd, SoundKit::kDelayDSPClockEnd}})
    {
        if (!scheduled)
            continue;
        uint32_t high = 0, low = 0;
        instance->getDelay(type, &high, &low);
        // The kit passes a 64-bit tick as two 32-bit words. They are joined before the addition so
        // that a carry out of the low word is not lost.
        const uint64_t tick = AudioTickFromWords(high, low) + ticks;
        instance->setDelay(type, Quarn_HiWord(tick), Quarn_LoWord(tick));
    }
}

// Needs an existing main channel, so it has no effect before Play has made one. The flag set here
// lets UpdatePauseState move the start after a pause.
void AudioSource::SetScheduledStartTime(double time)
{
    SoundChannelInstance* instance = m_Channel.Get();
    AudioManager* manager = SourceManager();
    if (instance == nullptr || manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    m_HasScheduledStart = true;
    int32_t rate = 0;
    manager->GetFMODSystem()->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Turns seconds into ticks at the output rate and adds the ticks spent paused so far. At 48000
    // Hz, a time of 2.5 with 4800 paused ticks gives 120000 + 4800 = 124800.
    const uint64_t tick = manager->GetAccumulatedPauseTicks() + static_cast<uint64_t>(rate * time);
    instance->setDelay(SoundKit::kDelayDSPClockStart, Quarn_HiWord(tick), Quarn_LoWord(tick));
}

void AudioSource::SetScheduledEndTime(double time)
{
    SoundChannelInstance* instance = m_Channel.Get();
    AudioManager* manager = SourceManager();
    if (instance == nullptr || manager == nullptr || manager->GetFMODSystem() == nullptr)
        return;
    m_HasScheduledEnd = true;
    int32_t rate = 0;
    manager->GetFMODSystem()->GetSoftwareFormat(&rate, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Same conversion as for the start, so a start at 2.0 and an end at 3.0 lie 48000 ticks apart
    // at 48000 Hz if no pause ticks are added between the two calls.
    const uint64_t tick = manager->GetAccumulatedPauseTicks() + static_cast<uint64_t>(rate * time);
    instance->setDelay(SoundKit::kDelayDSPClockEnd, Quarn_HiWord(tick), Quarn_LoWord(tick));
}

// Reports on the main channel only; running one-shots do not count.
bool AudioSource::IsPlaying()
{
    SoundChannelInstance* instance = m_Channel.Get();
    if (instance == nullptr)
        return false;
    bool playing = false;
    if (instance->isPlaying(&playing) != SoundKit::kOK)
        return false;
    // Without a script pause, a channel that answers the query counts as playing, even while the
    // manager's pause holds it silent.
    if (!m_PausedByScript)
        return true;
    return playing && !instance->m_Paused;
}

// Asks the channel while there is one, to the millisecond. Otherwise it converts the stored
// position: 22050 samples of a 44100 Hz clip give 0.5, and a clip with no frequency gives 0.
float AudioSource::GetTime()
{
    if (SoundChannelInstance* instance = m_Channel.Get())
    {
        uint32_t milliseconds = 0;
        instance->GetPositionMS(&milliseconds);
        return static_cast<float>(milliseconds) / 1000.0f;
    }
    if (AudioClip* clip = GetAudioClip())
        return clip->GetFrequency() > 0 ? static_cast<float>(m_SamplePosition) / static_cast<float>(clip->GetFrequency()) : 0.0f;
    return 0.0f;
}

// Moves the current channel and also stores the position for the next Play. With a 44100 Hz clip,
// 0.5 seconds seeks to 500 ms and stores 22050 samples; without a clip the stored position becomes
// 0.
void AudioSource::SetTime(float seconds)
{
    if (SoundChannelInstance* instance = m_Channel.Get())
        instance->SetPositionMS(static_cast<uint32_t>(seconds * 1000.0f));
    if (AudioClip* clip = GetAudioClip())
        m_SamplePosition = static_cast<uint32_t>(static_cast<float>(clip->GetFrequency()) * seconds);
    else
        m_SamplePosition = 0;
}

uint32_t AudioSource::GetTimeSamples()
{
    // Without a playback the channel answers an invalid handle, and the stored position stands.
    uint32_t position = m_SamplePosition;
    return m_Channel.GetPositionPCM(&position) == SoundKit::kOK ? position : m_SamplePosition;
}

// The position is stored whether or not the channel accepts the seek, so it also works as a start
// position before Play.
void AudioSource::SetTimeSamples(uint32_t samples)
{
    m_Channel.SetPositionPCM(samples);
    m_SamplePosition = samples;
}

// Drops the source's hold on a channel that has ended. A main channel also loses its schedule
// flags, so a later pause has no old delays to shift; the end of a one-shot leaves them as they
// are.
void AudioSource::ChannelEnded(const SoundChannel& channel)
{
    if (channel == m_Channel)
    {
        m_Channel.Release();
        m_HasScheduledStart = false;
        m_HasScheduledEnd = false;
        if (AudioManager* manager = SourceManager())
            manager->UnscheduleSource(*this);
        return;
    }
    for (AudioListNode* node = m_OneShots.next; node != &m_OneShots;)
    {
        AudioListNode* next = node->next;
        auto* oneShot = node->Owner<OneShot>();
        if (oneShot->channel == channel)
        {
            // The record is unlinked before it is freed, and the walk continues from the successor
            // read earlier.
            oneShot->node.Unlink();
            oneShot->~OneShot();
            FreeWithLabel(oneShot, kMemAudio);
        }
        node = next;
    }
}

void AudioSource::PostLoad(int32_t loadMode)
{
    if (IsActiveAndEnabled())
    {
        ApplySettings();
        // The mask is 13, so a load mode of 2 alone keeps the last position, while a mode with bit
        // 1, 4 or 8 takes it from the transform.
        if ((loadMode & (1 | 4 | 8)) != 0)
            if (Transform* transform = GetGameObjectPtr() != nullptr ? QueryTransform(GetGameObject()) : nullptr)
                m_LastPosition = transform->GetPosition();
    }
    AudioBehaviour::PostLoad(loadMode);
}

void AudioSource::JoinManagers()
{
    // Without a clip Play looks for a script filter to play and warns when there is none.
    if (m_PlayOnAwake && GetPlayEnvironment().isPlaying)
        Play(0.0);
}

void AudioSource::LeaveManagers()
{
    // Playback stops before the groups are released, because the channels and filters still run
    // under them.
    Stop(true);
    ReleaseChannelGroups();
}
