/*
 * Builds a playable mixer graph from stored mixer data when it is first needed, and connects its
 * output to a group of another mixer or to the audio manager's main group. The mixer owns two
 * things: m_Constant, the data that is read or generated, and m_Runtime, the live graph built from
 * it, which is released before the data is. EnsureRuntime is the gate: calls that change or query
 * the sound check that audio is enabled, pass through it and then hand over to
 * AudioMixerRuntimeOps. Groups and snapshots are small objects that refer to their mixer by
 * instance ID; a group is found in the runtime by its GUID, a snapshot by its name. Outputs can
 * form a loop, so connecting, waking and unloading stop at a mixer they have already reached.
 */
#include "Runtime/Audio/mixer/AudioMixer.h"

#include <set>

#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/mixer/audiomixerruntime.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(AudioMixer, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioMixerGroup, kConcreteClass);
QUARN_IMPLEMENT_OBJECT_CLASS(AudioMixerSnapshot, kConcreteClass);

namespace
{
// A missing manager does not count as disabled; such calls go on to EnsureRuntime, which cannot
// build a runtime without the sound system.
bool MixerAudioDisabled()
{
    const AudioManager* manager = GetAudioManagerPtr();
    return manager != nullptr && manager->IsAudioDisabled();
}

// Gives null both for an ID that resolves to nothing and for an object of another class, so
// callers need only one test.
template<class T>
T* MixerResolve(int32_t instanceID)
{
    Object* object = ResolvePPtr(instanceID);
    return object != nullptr && IsDerivedFrom(object->GetClassID(), T::kClassID) ? static_cast<T*>(object) : nullptr;
}

// Mixers whose routing is being connected or woken right now: a chain of outputs that loops back
// stops at the mixer it started from.
std::set<const AudioMixer*> g_ConnectingMixers;
} // namespace

AudioMixer::AudioMixer(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

AudioMixer::~AudioMixer()
{
    // Normally released before destruction; a mixer that was never registered still frees its data.
    ReleaseRuntime();
    ReleaseConstant(m_Constant);
}

template<class TransferFunction>
void AudioMixer::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_OutputGroup, "m_OutputGroup");
    transfer.Transfer(m_MasterGroup, "m_MasterGroup");
    transfer.Transfer(m_Snapshots, "m_Snapshots");
    transfer.Transfer(m_StartSnapshot, "m_StartSnapshot");
    transfer.Transfer(m_SuspendThreshold, "m_SuspendThreshold");
    transfer.Transfer(m_EnableSuspend, "m_EnableSuspend");
    transfer.Align();
    // A remapping pass stops after the references, so it neither needs nor generates the mixer
    // data.
    if (transfer.IsRemapping())
        return;
    if (transfer.IsReading())
    {
        // Reading fills the block already held, or a new one if there is none. The mixer owns it
        // and gives it back through ReleaseConstant.
        if (m_Constant == nullptr)
            m_Constant = NewAudioMixerConstant();
        transfer.Transfer(*m_Constant, "m_MixerConstant");
        return;
    }
    // Passes that do not read need data to go through, so it is generated when none has been
    // loaded or made yet.
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    if (m_Constant == nullptr)
    {
        if (transfer.IsWriting())
            ErrorString(FormatToString("Unable to generate valid runtime data for serialization of AudioMixer: %s.", EscapeStoredText(GetName()).c_str()));
        // An empty block keeps the field in the layout when there is no data. The error above is
        // limited to real writing, because other passes come through here as well.
        AudioMixerConstant empty;
        transfer.Transfer(empty, "m_MixerConstant");
        return;
    }
    transfer.Transfer(*m_Constant, "m_MixerConstant");
}
IMPLEMENT_TRANSFER_PASSES(AudioMixer)

void AudioMixer::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->AddMixer(*this);
}

void AudioMixer::ReleaseBeforeDestroy()
{
    // Unloading comes first, while the manager still knows this mixer. Removal is skipped for a
    // mixer that was never added, and the Unlink afterwards also covers the case where the manager
    // is gone.
    Unload();
    if (m_MixerNode.IsLinked())
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RemoveMixer(*this);
    m_MixerNode.Unlink();
    Super::ReleaseBeforeDestroy();
}

void AudioMixer::CheckConsistency()
{
    Super::CheckConsistency();
    // A start snapshot that no longer resolves is replaced by the first in the list; with an empty
    // list it stays as it is.
    if (ResolvePPtr(m_StartSnapshot.GetInstanceID()) == nullptr && !m_Snapshots.empty())
        m_StartSnapshot = m_Snapshots.front();
}

// Takes ownership of the new data. The runtime was built from the old block, so it is released
// first, and the next EnsureRuntime builds one from the new data. The block already held must not
// be passed in, as it is released before the pointer is stored.
void AudioMixer::SetConstant(AudioMixerConstant* constant)
{
    ReleaseRuntime();
    ReleaseConstant(m_Constant);
    m_Constant = constant;
}

void AudioMixer::SetMasterGroup(AudioMixerGroup* group) { m_MasterGroup.SetInstanceID(group != nullptr ? group->GetInstanceID() : 0); }

void AudioMixer::SetOutputGroup(AudioMixerGroup* group) { m_OutputGroup.SetInstanceID(group != nullptr ? group->GetInstanceID() : 0); }

void AudioMixer::SetSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, AudioMixerSnapshot* start)
{
    m_Snapshots.clear();
    for (AudioMixerSnapshot* snapshot : snapshots)
    {
        PPtr<AudioMixerSnapshot> reference;
        // A null snapshot is stored as ID 0 rather than skipped, so the list keeps its length and
        // positions.
        reference.SetInstanceID(snapshot != nullptr ? snapshot->GetInstanceID() : 0);
        m_Snapshots.push_back(reference);
    }
    m_StartSnapshot.SetInstanceID(start != nullptr ? start->GetInstanceID() : 0);
}

// Null means either that no output group is set or that the group has no mixer; Resume ends its
// walk on it.
AudioMixer* AudioMixer::GetOutputMixer() const
{
    const AudioMixerGroup* group = MixerResolve<AudioMixerGroup>(m_OutputGroup.GetInstanceID());
    return group != nullptr ? group->GetAudioMixer() : nullptr;
}

// Compares the stored mixer ID without resolving that mixer. An ID of 0 is turned away, as it
// would otherwise match a group that has no mixer.
bool AudioMixer::IsRoutedTo(int32_t mixerInstanceID) const
{
    const AudioMixerGroup* group = MixerResolve<AudioMixerGroup>(m_OutputGroup.GetInstanceID());
    return group != nullptr && mixerInstanceID != 0 && group->GetAudioMixerInstanceID() == mixerInstanceID;
}

// Returns at once when the runtime exists; otherwise it gets the data, checks it and builds. A
// failure leaves m_Runtime null, so the next call tries again.
bool AudioMixer::EnsureRuntime()
{
    if (m_Runtime != nullptr)
        return true;
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    if (m_Constant == nullptr)
        return false;
    std::string error;
    // The data is checked before anything is built from it. The message goes out once, since
    // Update comes back here on each call while there is no runtime.
    if (!m_Constant->Validate(error))
    {
        ReportMessageOnce(FormatToString("AudioMixer %s holds data that cannot be played: %s.", EscapeStoredText(GetName()).c_str(), error.c_str()), kLogModeError,
                          GetInstanceID());
        return false;
    }
    AudioManager* manager = GetAudioManagerPtr();
    SoundKit::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr)
        return false;
    m_Runtime = AudioMixerRuntimeOps::Create(*m_Constant, system, GetStartSnapshotIndex(), m_EnableSuspend);
    if (m_Runtime == nullptr)
        return false;
    // m_Runtime has to be set before these calls, because the two Apply methods do nothing without
    // it. ApplyMuteSolo also has sources rerouted, and one that asks this mixer for a group then
    // finds the runtime in place instead of building a second.
    RuntimeCreatedHook();
    ApplyMuteSolo();
    ApplyEffectBypass();
    return true;
}

void AudioMixer::ReleaseRuntime()
{
    if (m_Runtime == nullptr)
        return;
    AudioManager* manager = GetAudioManagerPtr();
    AudioMixerRuntimeOps::Destroy(m_Runtime, manager != nullptr ? manager->GetFMODSystem() : nullptr);
    m_Runtime = nullptr;
}

void AudioMixer::Unload()
{
    // A chain of outputs that loops back finds this mixer already unloaded.
    if (m_Runtime == nullptr && m_Constant == nullptr)
        return;
    ReleaseRuntime();
    ReleaseConstant(m_Constant);
    // Cleared before the mixers routed here are unloaded: the test at the top then ends the chain
    // if it comes back to this mixer.
    m_Constant = nullptr;
    if (AudioManager* manager = GetAudioManagerPtr())
        manager->UnloadMixersRoutedTo(*this);
}

// Without any solo, a group is muted when it or one of its ancestors has the mute flag. As soon as
// one group is solo, mute flags are ignored, and a group is muted unless it or an ancestor is
// solo. With parents -1, 0, 1, 0 and solo on group 1, groups 1 and 2 are set unmuted, groups 0 and
// 3 muted.
void AudioMixer::ApplyMuteSolo()
{
    if (m_Runtime == nullptr)
        return;
    const MixerVector<GroupConstant>& groups = m_Constant->groups;
    bool soloActive = false;
    for (const GroupConstant& group : groups)
        soloActive = soloActive || group.solo;
    for (size_t g = 0; g < groups.size(); ++g)
    {
        bool flagged = false;
        // Starts at the group itself and climbs by parent index; a negative index marks the root,
        // and each chain has to end in one or the loop would not finish.
        for (int32_t at = static_cast<int32_t>(g); at >= 0; at = groups[static_cast<size_t>(at)].parentConstantIndex)
            flagged = flagged || (soloActive ? groups[static_cast<size_t>(at)].solo : groups[static_cast<size_t>(at)].mute);
        AudioMixerRuntimeOps::SetGroupMuted(*m_Runtime, static_cast<uint32_t>(g), soloActive ? !flagged : flagged);
    }
    if (!MixerAudioDisabled())
        if (AudioManager* manager = GetAudioManagerPtr())
            manager->RerouteAllSources();
}

void AudioMixer::ApplyEffectBypass()
{
    if (m_Runtime != nullptr)
        AudioMixerRuntimeOps::RefreshEffectBypass(*m_Runtime);
}

// Starts from the manager's main group as the target and replaces it when the output group's mixer
// can supply a channel group.
void AudioMixer::ConnectOutput()
{
    if (MixerAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    if (g_ConnectingMixers.count(this) != 0)
        return;
    g_ConnectingMixers.insert(this);
    AudioManager* manager = GetAudioManagerPtr();
    SoundKit::ChannelGroup* target = manager != nullptr ? manager->GetChannelGroup_FX_UseVolume() : nullptr;
    if (AudioMixerGroup* group = MixerResolve<AudioMixerGroup>(m_OutputGroup.GetInstanceID()))
    {
        AudioMixer* owner = group->GetAudioMixer();
        // A mixer whose output is one of its own groups would feed itself, so that case counts as
        // an invalid output and falls back to the main group with an error.
        SoundKit::ChannelGroup* routed = owner != nullptr && owner != this ? owner->GetGroupChannelGroup(group->GetGroupID()) : nullptr;
        if (routed != nullptr)
            target = routed;
        else
            ErrorString(FormatToString("Invalid AudioMixerGroup output for mixer: %s, routing directly to device output.",
                                       EscapeStoredText(GetName()).c_str()));
    }
    // Tested again because the calls into the other mixer have run since EnsureRuntime succeeded.
    if (m_Runtime != nullptr)
        AudioMixerRuntimeOps::ConnectTo(*m_Runtime, target);
    // Without this the mixer would stay marked as connecting, and later calls would return before
    // doing anything.
    g_ConnectingMixers.erase(this);
}

// Builds the runtime if needed, so the first source routed to a group can be what brings the mixer
// to life. On null, an audio source falls back to the manager's groups and ConnectOutput to its
// main group.
SoundKit::ChannelGroup* AudioMixer::GetGroupChannelGroup(const GUID& groupID)
{
    if (MixerAudioDisabled())
        return nullptr;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return nullptr;
    }
    return AudioMixerRuntimeOps::GetGroupChannelGroup(*m_Runtime, groupID);
}

void AudioMixer::Resume()
{
    std::set<AudioMixer*> woken;
    // Wakes this mixer and then each one its output runs through, since the sound has to pass them
    // all. Inserting into the set fails for a mixer already woken, so A to B and back to A wakes
    // both once and stops.
    for (AudioMixer* mixer = this; mixer != nullptr && woken.insert(mixer).second;)
    {
        if (MixerAudioDisabled())
            return;
        if (!mixer->EnsureRuntime())
        {
            ErrorString("Mixer is not initialized");
            return;
        }
        AudioMixerRuntimeOps::SetSuspended(*mixer->m_Runtime, false);
        mixer = mixer->GetOutputMixer();
    }
}

void AudioMixer::Update(float deltaTime)
{
    if (MixerAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    // The threshold is set in decibels but handed over as power; with suspending switched off it
    // is 0.
    const float threshold = m_EnableSuspend ? DecibelToPower(m_SuspendThreshold) : 0.0f;
    AudioManager* manager = GetAudioManagerPtr();
    AudioMixerRuntimeOps::Evaluate(*m_Runtime, manager != nullptr ? manager->GetFMODSystem() : nullptr, deltaTime, threshold);
}

// Finds the snapshot by its name in the data. A null snapshot, an unknown name or missing data
// gives 0, the first snapshot, so the caller gets an index in each case and only the unknown name
// logs an error.
int32_t AudioMixer::FindSnapshotIndex(AudioMixerSnapshot* snapshot)
{
    if (m_Constant == nullptr)
        m_Constant = GenerateConstant();
    if (m_Constant == nullptr || snapshot == nullptr)
        return 0;
    const int32_t index = m_Constant->FindSnapshotByName(snapshot->GetName());
    if (index < 0)
    {
        ErrorString(FormatToString("Snapshot name does not exist: %s", EscapeStoredText(snapshot->GetName()).c_str()));
        return 0;
    }
    return index;
}

int32_t AudioMixer::GetStartSnapshotIndex() { return FindSnapshotIndex(MixerResolve<AudioMixerSnapshot>(m_StartSnapshot.GetInstanceID())); }

void AudioMixer::SnapshotAppliedHook(AudioMixerSnapshot*) {}

void AudioMixer::ApplySnapshot(AudioMixerSnapshot* snapshot)
{
    if (MixerAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    // A time of 0 makes this a switch rather than a fade. A name that is not found logs an error
    // and applies the first snapshot.
    AudioMixerRuntimeOps::SetTargetSnapshot(*m_Runtime, FindSnapshotIndex(snapshot), 0.0f);
    SnapshotAppliedHook(snapshot);
}

void AudioMixer::TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float timeToReach)
{
    if (MixerAudioDisabled())
        return;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return;
    }
    if (!CanChangeParameters())
        return;
    std::vector<int32_t> indices;
    for (AudioMixerSnapshot* snapshot : snapshots)
    {
        // Looks names up directly instead of through FindSnapshotIndex, whose fallback to 0 would
        // blend in the wrong snapshot. One null or unknown entry ends the call before the target
        // is changed.
        const int32_t index = snapshot != nullptr ? m_Constant->FindSnapshotByName(snapshot->GetName()) : -1;
        if (index < 0)
        {
            ErrorString(FormatToString("Snapshot name does not exist: %s", EscapeStoredText(snapshot != nullptr ? snapshot->GetName() : "").c_str()));
            return;
        }
        indices.push_back(index);
    }
    // The shorter list decides: three snapshots with two weights blend only the first two.
    const size_t count = std::min(indices.size(), weights.size());
    AudioMixerRuntimeOps::SetWeightedTarget(*m_Runtime, indices.data(), weights.data(), static_cast<int32_t>(count), timeToReach);
}

// Returns true only when the value was handed to the runtime. An unknown name gives a warning and
// changes nothing.
bool AudioMixer::SetFloat(const char* name, float value)
{
    if (MixerAudioDisabled())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return false;
    }
    if (!CanChangeParameters())
        return false;
    const int32_t index = m_Constant->FindExposedParameter(name);
    if (index < 0)
    {
        WarningStringObject(FormatToString("Exposed name does not exist: %s", name), GetInstanceID());
        return false;
    }
    AudioMixerRuntimeOps::SetExposedParameter(*m_Runtime, index, value);
    return true;
}

// Finds the parameter as SetFloat does and drops the value set for it; false means nothing was
// cleared.
bool AudioMixer::ClearFloat(const char* name)
{
    if (MixerAudioDisabled())
        return false;
    if (!EnsureRuntime())
    {
        ErrorString("Mixer is not initialized");
        return false;
    }
    const int32_t index = m_Constant->FindExposedParameter(name);
    if (index < 0)
    {
        WarningStringObject(FormatToString("Exposed name does not exist: %s", name), GetInstanceID());
        return false;
    }
    AudioMixerRuntimeOps::ClearExposedParameter(*m_Runtime, index);
    return true;
}

void AudioMixer::ResetToStartSnapshot()
{
    // Values set by script are dropped before the snapshot is applied. This step does not build a
    // runtime, but ApplySnapshot may.
    if (m_Runtime != nullptr)
        AudioMixerRuntimeOps::ClearAllExposedParameters(*m_Runtime);
    ApplySnapshot(MixerResolve<AudioMixerSnapshot>(m_StartSnapshot.GetInstanceID()));
}

void AudioMixer::ClearExposedParameters()
{
    // Values from SetFloat are passed only to the runtime, so without one there is nothing to
    // clear.
    if (m_Runtime != nullptr)
        AudioMixerRuntimeOps::ClearAllExposedParameters(*m_Runtime);
}

// AudioMixerGroup.

AudioMixerGroup::AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void AudioMixerGroup::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_GroupID, "m_GroupID");
    transfer.Transfer(m_Children, "m_Children");
}
IMPLEMENT_TRANSFER_PASSES(AudioMixerGroup)

void AudioMixerGroup::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // Only a newly created group gets a new GUID. A loaded one keeps its stored value, because
    // GetGroupChannelGroup looks the group up by it.
    if ((loadMode & kPostLoadCreated) != 0)
        CreateGUID(m_GroupID.value);
}

// Resolved on each call and not kept as a pointer, so an ID that no longer resolves gives null.
AudioMixer* AudioMixerGroup::GetAudioMixer() const { return MixerResolve<AudioMixer>(m_AudioMixer.GetInstanceID()); }

void AudioMixerGroup::SetAudioMixer(AudioMixer* mixer) { m_AudioMixer.SetInstanceID(mixer != nullptr ? mixer->GetInstanceID() : 0); }

// AudioMixerSnapshot.

AudioMixerSnapshot::AudioMixerSnapshot(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

template<class TransferFunction>
void AudioMixerSnapshot::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_AudioMixer, "m_AudioMixer");
    transfer.Transfer(m_SnapshotID, "m_SnapshotID");
}
IMPLEMENT_TRANSFER_PASSES(AudioMixerSnapshot)

void AudioMixerSnapshot::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    // As with groups, the ID is made once at creation and then kept through saving and loading.
    // The mixer code above finds snapshots by name, not by this ID.
    if ((loadMode & kPostLoadCreated) != 0)
        CreateGUID(m_SnapshotID.value);
}

AudioMixer* AudioMixerSnapshot::GetAudioMixer() const { return MixerResolve<AudioMixer>(m_AudioMixer.GetInstanceID()); }

void AudioMixerSnapshot::SetAudioMixer(AudioMixer* mixer) { m_AudioMixer.SetInstanceID(mixer != nullptr ? mixer->GetInstanceID() : 0); }
