// Sound groups and variations made and removed while the game runs, the audio-source registry, and
// the manager's utilities for pickers, prefabs and internet-file variations.
#include <algorithm>
#include <set>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/RuntimeGroupCreator.h"
#include "Scripts/Kits/Sonvane/RuntimeGroupDefinition.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::GameObject;
using QuarnEngine::Quaternion;
using QuarnEngine::Transform;
using scripting::Ref;

namespace
{
// Instantiate returns the engine's base object type, so the result is cast back to a game object.
// The copy is placed at the given position with no rotation; parenting is left to the caller.
Ref<GameObject> InstantiateAt(const Ref<GameObject>& original, QuarnEngine::Vector3 position)
{
    return QuarnEngine::detail::CastReference<GameObject>(
        QuarnEngine::Object::Instantiate(Ref<QuarnEngine::Object>(original), position, Quaternion::get_identity()));
}

// The name of a copied variation without the suffix the copy added (cut at its last occurrence).
std::string WithoutCopySuffix(const std::string& name)
{
    // When the suffix text is absent the name comes back whole. When it starts at index 4, the
    // first 4 characters are kept and whatever follows the suffix is cut along with it.
    const size_t at = name.rfind(Texts::kCopySuffix);
    return at == std::string::npos ? name : name.substr(0, at);
}

// Removes a filter that is present but switched off, and leaves enabled filters and objects
// without one alone. The filter type has to be named at the call, since it can't be deduced from
// the argument.
template<class Filter>
void DestroyIfDisabled(const Ref<GameObject>& gameObject)
{
    const Ref<Filter> filter = gameObject->GetComponent<Filter>();
    if (filter && !filter->get_enabled())
        QuarnEngine::Object::Destroy(filter);
}

// Plain field-by-field copy: a setting added to both types reaches groups made at run time just
// when it is added here too. The clip origin, its path or address and the base pitch are left out
// because CreateSoundGroup sets them itself.
void CopyVariationSettings(const RuntimeVariationDefinition& from, SoundGroupVariation& to)
{
    to.randomPitchOn = from.randomPitchOn;
    to.randomPitchKind = from.randomPitchKind;
    to.pitchSpreadMin = from.pitchSpreadMin;
    to.pitchSpreadMax = from.pitchSpreadMax;
    to.randomVolumeOn = from.randomVolumeOn;
    to.randomVolumeKind = from.randomVolumeKind;
    to.volumeSpreadMin = from.volumeSpreadMin;
    to.volumeSpreadMax = from.volumeSpreadMax;
    to.isExpanded = from.isExpanded;
    to.isChecked = from.isChecked;
    to.effectTailSeconds = from.effectTailSeconds;
    to.fadesOn = from.fadesOn;
    to.fadeInTime = from.fadeInTime;
    to.fadeOutTime = from.fadeOutTime;
    to.randomDelayOn = from.randomDelayOn;
    to.randomDelayMin = from.randomDelayMin;
    to.randomDelayMax = from.randomDelayMax;
    to.randomStartOn = from.randomStartOn;
    to.startPercentMin = from.startPercentMin;
    to.startPercentMax = from.startPercentMax;
}

// Like CopyVariationSettings, this is the list to extend for a new group setting. Volume and bus
// are missing on purpose of the split: CreateSoundGroup handles them, as the volume may come from
// saved settings and the bus has to be looked up by name.
void CopyGroupSettings(const RuntimeGroupDefinition& from, SoundGroup& to)
{
    to.topPriorityAlways = from.topPriorityAlways;
    to.retriggerPercent = from.retriggerPercent;
    to.variationOrder = from.variationOrder;
    to.avoidRepeatOnRefill = from.avoidRepeatOnRefill;
    to.refillAfterIdle = from.refillAfterIdle;
    to.idleSeconds = from.idleSeconds;
    to.groupPlayMode = from.groupPlayMode;
    to.chainDelayMin = from.chainDelayMin;
    to.chainDelayMax = from.chainDelayMax;
    to.chainMode = from.chainMode;
    to.chainLength = from.chainLength;
    to.dialogFadeOn = from.dialogFadeOn;
    to.dialogFadeSeconds = from.dialogFadeSeconds;
    to.allResourceClipsAsync = from.allResourceClipsAsync;
    to.logPlays = from.logPlays;
    to.playedEventOn = from.playedEventOn;
    to.playedEventName = from.playedEventName;
    to.spatialBlendType = from.spatialBlendType;
    to.spatialBlend = from.spatialBlend;
    to.playLimitMode = from.playLimitMode;
    to.framesBetweenPlays = from.framesBetweenPlays;
    to.secondsBetweenPlays = from.secondsBetweenPlays;
    to.voiceLimitOn = from.voiceLimitOn;
    to.groupVoiceLimit = from.groupVoiceLimit;
    to.onTargetGone = from.onTargetGone;
    to.despawnFadeTime = from.despawnFadeTime;
    to.isUsingOcclusion = from.isUsingOcclusion;
    to.linkedGroupMode = from.linkedGroupMode;
    to.linkedGroupNames = from.linkedGroupNames;
}

std::vector<Ref<AudioSource>> SourcesOf(const VariationSourceInfoList& entries)
{
    std::vector<Ref<AudioSource>> sources;
    // Entries without an audio source are skipped, so the result can be shorter than the list and
    // its positions must not be used as entry indexes.
    for (const Ref<VariationSourceInfo>& entry : entries)
        if (entry->source)
            sources.push_back(entry->source);
    return sources;
}
} // namespace

// Makes the group findable by name and enters its sources in the registry in one step.
// RemoveSoundGroupFromLookups is the counterpart and has to undo both.
void SonvaneManager::RegisterSoundGroup(const std::string& name, const Ref<SoundGroupRuntimeInfo>& info)
{
    State().groups->Add(name, info);
    AddToAudioSourceRegistry(SourcesOf(*info->sources));
}

// Adds a batch and announces it once. Nulls and sources already registered are skipped: for three
// sources of which one is known, two are added and the handlers run a single time; for a batch
// that is known already they don't run.
void SonvaneManager::AddToAudioSourceRegistry(const std::vector<Ref<AudioSource>>& sources)
{
    ManagerState& state = State();
    bool changed = false;
    for (const Ref<AudioSource>& source : sources)
    {
        if (!source || state.audioSourceRegistry->Contains(source))
            continue;
        state.audioSourceRegistry->Add(source);
        changed = true;
    }
    // The handler is null as long as nobody has subscribed, so it is tested before the call. The
    // registry is complete by now, and handlers see the whole batch.
    if (changed && state.audioSourcesChanged)
        state.audioSourcesChanged->Invoke();
}

// Counterpart of AddToAudioSourceRegistry: Remove reports whether the source was in the list, so a
// batch of unknown sources raises no change event.
void SonvaneManager::RemoveFromAudioSourceRegistry(const std::vector<Ref<AudioSource>>& sources)
{
    ManagerState& state = State();
    bool changed = false;
    for (const Ref<AudioSource>& source : sources)
        if (source && state.audioSourceRegistry->Remove(source))
            changed = true;
    if (changed && state.audioSourcesChanged)
        state.audioSourcesChanged->Invoke();
}

// Returns the live registry, not a snapshot. Changing it directly bypasses the change event that
// the add and remove methods raise.
const Ref<AudioSourceList>& SonvaneManager::AudioSourceRegistry() { return State().audioSourceRegistry; }

void SonvaneManager::AddAudioSourcesChanged(const Ref<ChangeHandler>& handler)
{
    // Combine returns the joined handler and leaves its inputs alone, so the result has to be
    // stored back for the subscription to take effect.
    State().audioSourcesChanged = ChangeHandler::Combine(State().audioSourcesChanged, handler);
}

void SonvaneManager::RemoveAudioSourcesChanged(const Ref<ChangeHandler>& handler)
{
    State().audioSourcesChanged = ChangeHandler::Remove(State().audioSourcesChanged, handler);
}

// The sources are those of the group's entries, not of its variation list: that list holds only the
// first of each set of weight copies, so the copies' sources would stay registered after the group is
// gone.
void SonvaneManager::RemoveSoundGroupFromLookups(const std::string& name)
{
    // The sources are read from the group's entry, so this has to come before the entry is removed
    // below. The lookup also guards the Get, which is dereferenced straight away.
    if (FindGroup(name, true))
        RemoveFromAudioSourceRegistry(SourcesOf(*State().groups->Get(name)->sources));
    State().groups->Remove(name);
}

// Rebuilds the list from the group's children in child order, keeping the first child of each
// name. Children named Shot, Shot, Shot and Tail give a list of two: the first Shot and Tail.
void SonvaneManager::RebuildVariationList(SoundGroup& group)
{
    group.groupVariations->Clear();
    std::set<std::string> taken;
    const Ref<Transform> own = group.OwnTransform();
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        const Ref<Transform> child = own->GetChild(i);
        const std::string childName = child->get_name();
        if (taken.count(childName) != 0)
            continue;
        const Ref<SoundGroupVariation> variation = child->get_gameObject()->GetComponent<SoundGroupVariation>();
        if (!variation)
            continue;
        // The name is marked as taken after the component is found, so a child without a variation
        // doesn't hide a later one of the same name.
        taken.insert(childName);
        group.groupVariations->Add(variation);
    }
}

// Builds a group under the manager from a definition: group object, weighted variation copies,
// settings and volumes, then registration, pool and bus. Returns null when the manager, the
// definition or the group prefab is missing, the manager isn't ready or the name is taken. The
// definition itself is copied from and stays as it was.
Ref<Transform> SonvaneManager::CreateSoundGroup(const Ref<RuntimeGroupDefinition>& definition, bool errorOnDuplicate)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || !definition)
        return nullptr;
    if (!manager->isReady)
    {
        KitLog(2, "Sonvane is not ready yet: sound groups can be created once the manager has started.");
        return nullptr;
    }
    const std::string groupName = definition->get_gameObject()->get_name();
    const Ref<Transform> managerTransform = OwnTransform();
    // A child of the manager with this name counts as a duplicate. The test comes before anything
    // is instantiated, so a refused call leaves no object behind.
    if (managerTransform->Find(groupName))
    {
        if (errorOnDuplicate)
            KitLog(2, "Sonvane already has a sound group " + Quoted(groupName) + "; the new one is not created.");
        return nullptr;
    }
    if (!IsAlive(manager->groupPrefab))
    {
        KitLog(2, "The Sonvane manager has no group prefab to create the sound group " + Quoted(groupName) + " from.");
        return nullptr;
    }
    const Ref<GameObject> groupObject = InstantiateAt(manager->groupPrefab, managerTransform->get_position());
    groupObject->set_name(AudioHelpers::TrimmedOrEmpty(groupName));
    const Ref<Transform> groupTransform = groupObject->get_transform();
    groupTransform->set_parent(managerTransform);

    for (const Ref<RuntimeVariationDefinition>& variationDefinition : std::vector(definition->groupVariations->Items()))
    {
        if (!IsAlive(variationDefinition))
            continue;
        // Weight is expressed as a number of equal children: weight 3 makes three copies, and so
        // three entries in the pool built further down. A weight of 0 or less makes none.
        for (int32_t k = 0; k < variationDefinition->weight; ++k)
        {
            const Ref<GameObject> copy = InstantiateAt(variationDefinition->get_gameObject(), groupTransform->get_position());
            copy->get_transform()->set_parent(groupTransform);
            // The copy carries the definition component along from its original. It has served its
            // purpose there, as the settings are read from variationDefinition and go into a new
            // SoundGroupVariation.
            if (const Ref<RuntimeVariationDefinition> copiedDefinition = copy->GetComponent<RuntimeVariationDefinition>())
                QuarnEngine::Object::Destroy(copiedDefinition);
            // Without an updater a variation never starts its clip: copies of definitions get one.
            if (!copy->GetComponent<VariationUpdater>())
                copy->AddComponent<VariationUpdater>()->set_enabled(false);
            const Ref<SoundGroupVariation> variation = copy->AddComponent<SoundGroupVariation>();
            // Taken from the name the copy got when it was instantiated. The copies of one
            // definition end up with equal names, which is how RebuildVariationList recognises
            // them as one variation.
            const std::string cutName = WithoutCopySuffix(copy->get_name());
            const Ref<AudioSource> copySource = copy->GetComponent<AudioSource>();
            switch (static_cast<ClipOrigin>(variationDefinition->clipOrigin))
            {
            case ClipOrigin::ResourceFile:
                // The audio source is registered under the localized path, while the variation
                // keeps the unlocalized path together with its localization switch.
                AudioResourceLoader::AddClipTarget(
                    AudioResourceLoader::LocalizedResourcePath(variationDefinition->useLocalization, variationDefinition->clipResourcePath), copySource);
                variation->clipResourcePath = variationDefinition->clipResourcePath;
                variation->useLocalization = variationDefinition->useLocalization;
                break;
            case ClipOrigin::InternetFile:
                AudioResourceLoader::AddClipTarget(variationDefinition->clipUrl, copySource);
                variation->clipUrl = variationDefinition->clipUrl;
                break;
            case ClipOrigin::SourceClip:
                // Both ends may be missing: the copy can lack an audio source and so can the
                // definition. The clip is set just when both are there.
                if (copySource && variationDefinition->VariationSource())
                    copySource->set_clip(variationDefinition->VariationSource()->get_clip());
                break;
            default:
                return groupTransform;
            }
            variation->clipOrigin = variationDefinition->clipOrigin;
            // The base pitch is read from the definition's source, so it is the pitch set up by
            // hand and not one changed on the copy.
            if (variationDefinition->VariationSource())
                variation->basePitch = variationDefinition->VariationSource()->get_pitch();
            copy->set_name(cutName);
            CopyVariationSettings(*variationDefinition, *variation);
            DestroyIfDisabled<QuarnEngine::AudioChorusFilter>(copy);
            DestroyIfDisabled<QuarnEngine::AudioDistortionFilter>(copy);
            DestroyIfDisabled<QuarnEngine::AudioEchoFilter>(copy);
            DestroyIfDisabled<QuarnEngine::AudioHighPassFilter>(copy);
            DestroyIfDisabled<QuarnEngine::AudioLowPassFilter>(copy);
            DestroyIfDisabled<QuarnEngine::AudioReverbFilter>(copy);
        }
    }

    Ref<SoundGroup> group = groupObject->GetComponent<SoundGroup>();
    if (!group)
        group = groupObject->AddComponent<SoundGroup>();
    CopyGroupSettings(*definition, *group);
    // The base volume is the definition's value, while the current volume prefers a saved one.
    // With 0.8 in the definition and 0.5 saved, the base is 0.8 and the group plays at 0.5. The
    // optional is tested for presence, so a saved 0 is honoured too.
    group->SetBaseVolume(definition->groupVolume);
    const std::optional<float> saved = SavedAudioSettings::GetGroupVolume(groupName);
    group->groupVolume = saved ? *saved : definition->groupVolume;

    Ref<VariationSourceInfoList> entries = VariationSourceInfoList::New();
    for (int32_t i = 0; i < groupTransform->get_childCount(); ++i)
    {
        const Ref<GameObject> child = groupTransform->GetChild(i)->get_gameObject();
        const Ref<SoundGroupVariation> variation = child->GetComponent<SoundGroupVariation>();
        const Ref<AudioSource> source = child->GetComponent<AudioSource>();
        // A child needs both components to become an entry. The copies were parented above, so
        // they are among the children walked here.
        if (!variation || !source)
            continue;
        // The source's volume at this moment is recorded in the entry. The position in this list
        // matters from here on, since the pools refer to entries by index.
        entries->Add(scripting::MakeRef<VariationSourceInfo>(source, source->get_volume(), variation));
        variation->StopUpdater();
    }
    const Ref<SoundGroupRuntimeInfo> info = scripting::MakeRef<SoundGroupRuntimeInfo>(entries, group);
    // Read back from the object, because the name was trimmed when it was set. This is the name
    // the lookups, the pool and the mute call below all use.
    const std::string registeredName = groupObject->get_name();
    RegisterSoundGroup(registeredName, info);
    // The pool is sized by the entries, weight copies included: definitions of weight 3 and 1 give
    // 4 entries, so the first has three of the four places.
    BuildPool(registeredName, entries->Count(), group->variationOrder == 1);

    if (!definition->busName.empty())
    {
        group->busNumber = GetBusIndex(definition->busName, true);
        // A group that joins a muted bus is muted at once. This comes after registration because
        // MuteGroup is given nothing but the registered name.
        if (const Ref<SoundBus> bus = group->AssignedBus(); bus && bus->isMuted)
            MuteGroup(registeredName);
    }
    return groupTransform;
}

// Takes a group out in a fixed order: stop its sounds, drop its records by name, release its clip
// targets, then destroy the object. The local reference keeps the group reachable after its
// lookups are gone. An unknown name is left to FindGroup, and nothing else happens.
void SonvaneManager::DeleteSoundGroup(const std::string& name)
{
    if (!InstanceOrNull())
        return;
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    // Has to run while the group is still registered, since it is given the name and the records
    // under that name are removed next.
    StopAllOfSoundGroup(name);
    ManagerState& state = State();
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        manager->duckingByGroup->Remove(name);
    state.pools->Remove(name);
    state.retries->Remove(name);
    state.played->Remove(name);
    RemoveSoundGroupFromLookups(name);
    state.refillTimers->Remove(name);
    // A soloed group that is gone would otherwise keep every other group silent.
    std::erase(state.soloedGroups, group);

    const Ref<Transform> groupTransform = group->OwnTransform();
    for (int32_t i = 0; i < groupTransform->get_childCount(); ++i)
    {
        const Ref<GameObject> child = groupTransform->GetChild(i)->get_gameObject();
        const Ref<SoundGroupVariation> variation = child->GetComponent<SoundGroupVariation>();
        if (!variation)
            continue;
        // Undoes the AddClipTarget calls made when the group was built, so the loader doesn't keep
        // pointing at sources about to be destroyed. Variations with a direct clip registered
        // nothing and need no release.
        if (variation->Origin() == ClipOrigin::ResourceFile)
            AudioResourceLoader::RemoveClipTarget(variation->ClipResourcePath(), variation->VariationSource());
        else if (variation->Origin() == ClipOrigin::InternetFile)
            AudioResourceLoader::RemoveClipTarget(variation->clipUrl, variation->VariationSource());
    }
    // Detached first, so the duplicate test in CreateSoundGroup, which looks among the manager's
    // children, no longer finds this name.
    groupTransform->set_parent(nullptr);
    group->ReleaseVariations();
    QuarnEngine::Object::Destroy(group->get_gameObject());
}

// Adds one variation to a registered group from the manager's variation prefab. The clip and pitch
// go onto the audio source, while the volume is recorded in the group's entry and not set on the
// source here.
void SonvaneManager::CreateVariation(const std::string& groupName, const Ref<QuarnEngine::AudioClip>& clip, const std::string& variationName, float volume,
                                     float pitch)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!IsReady())
    {
        KitLog(2, "Sonvane is not ready yet: variations can be created once the manager has started.");
        return;
    }
    Ref<SoundGroupRuntimeInfo> info;
    if (!State().groups->TryGetValue(groupName, info) || !info || !IsAlive(info->group))
    {
        KitLog(1, "Sonvane has no sound group " + Quoted(groupName) + " to add a variation to.");
        return;
    }
    // Equal names are allowed, so this loop just warns. It stops at the first match to keep the
    // warning to one line even when the group holds several weight copies of that name.
    for (const Ref<VariationSourceInfo>& entry : *info->sources)
        if (IsAlive(entry->source) && entry->source->get_gameObject()->get_name() == variationName)
        {
            LogWarning("Sound group " + Quoted(groupName) + " has a variation " + Quoted(variationName) + " already; another is added.");
            break;
        }
    if (!IsAlive(manager->variationPrefab))
    {
        KitLog(2, "The Sonvane manager has no variation prefab to create the variation " + Quoted(variationName) + " from.");
        return;
    }
    const Ref<Transform> groupTransform = info->group->OwnTransform();
    const Ref<GameObject> made = InstantiateAt(manager->variationPrefab, groupTransform->get_position());
    made->set_name(variationName);
    made->get_transform()->set_parent(groupTransform);
    const Ref<AudioSource> source = made->GetComponent<AudioSource>();
    const Ref<SoundGroupVariation> variation = made->GetComponent<SoundGroupVariation>();
    if (source)
    {
        source->set_clip(clip);
        source->set_pitch(pitch);
    }
    if (variation)
        variation->StopUpdater();
    info->sources->Add(scripting::MakeRef<VariationSourceInfo>(source, volume, variation));
    // The new entry sits at the end, so its index is the count less one: a group of 4 entries
    // grows to 5 and the pool gets index 4. Reading the count before the Add would need no
    // subtraction; mixing the two would point at the wrong entry.
    const int32_t index = info->sources->Count() - 1;
    if (const Ref<IndexList> pool = IndexListOf(State().pools, groupName))
    {
        // The index joins the current pool straight away, so the variation can be picked without
        // waiting for a refill. The retry list gets it as well when the group has one.
        pool->Add(index);
        if (const Ref<IndexList> retries = IndexListOf(State().retries, groupName))
            retries->Add(index);
    }
}

// Looks among the manager's children first and then under the runtime group creators in the scene,
// so a group of the manager wins over one of the same name waiting in a creator. Returns null when
// neither has it, or when there is no manager.
Ref<Transform> SonvaneManager::FindGroupTransform(const std::string& name)
{
    const Ref<Transform> own = OwnTransform();
    if (!own)
        return nullptr;
    if (const Ref<Transform> found = own->Find(name))
        return found;
    if (const auto creators = QuarnEngine::Object::FindObjectsOfType<RuntimeGroupCreator>())
        for (const Ref<RuntimeGroupCreator>& creator : *creators)
            if (const Ref<Transform> found = creator->get_transform()->Find(name))
                return found;
    return nullptr;
}

// Walks the manager's children and their variations and collects distinct names in the order
// found. What counts as the name depends on the origin: the clip's own name, the resource path or
// the internet address.
Ref<StringList> SonvaneManager::AllClipNames()
{
    Ref<StringList> names = StringList::New();
    const Ref<Transform> own = OwnTransform();
    if (!own)
        return names;
    for (int32_t i = 0; i < own->get_childCount(); ++i)
    {
        const Ref<Transform> groupTransform = own->GetChild(i);
        if (!groupTransform->get_gameObject()->GetComponent<SoundGroup>())
            continue;
        for (int32_t j = 0; j < groupTransform->get_childCount(); ++j)
        {
            const Ref<GameObject> child = groupTransform->GetChild(j)->get_gameObject();
            const Ref<SoundGroupVariation> variation = child->GetComponent<SoundGroupVariation>();
            if (!variation)
                continue;
            std::string clipName;
            switch (variation->Origin())
            {
            case ClipOrigin::SourceClip:
            {
                const Ref<AudioSource> source = child->GetComponent<AudioSource>();
                const Ref<QuarnEngine::AudioClip> clip = source ? source->get_clip() : Ref<QuarnEngine::AudioClip>();
                // The clip can be absent or destroyed; the empty text then stands for no name and
                // is filtered out below.
                clipName = IsAlive(clip) ? clip->get_name() : std::string();
                break;
            }
            case ClipOrigin::ResourceFile:
                clipName = variation->clipResourcePath;
                break;
            case ClipOrigin::InternetFile:
                clipName = variation->clipUrl;
                break;
            default:
                return names;
            }
            // Contains keeps weight copies, which share a clip, from listing it several times.
            if (!clipName.empty() && !names->Contains(clipName))
                names->Add(clipName);
        }
    }
    return names;
}

// Utilities.
Ref<StringList> SonvaneManager::GroupNames()
{
    std::vector<std::string> childNames;
    const Ref<Transform> own = get_transform();
    // Takes the names of the children as they are, without checking for a group component, unlike
    // AllClipNames.
    for (int32_t i = 0; i < own->get_childCount(); ++i)
        childNames.push_back(own->GetChild(i)->get_name());
    // The script runtime's text order: letters without regard to case, lower case first on a tie.
    std::sort(childNames.begin(), childNames.end(), [](const std::string& a, const std::string& b) { return scripting::CultureCompare(a, b) < 0; });
    Ref<StringList> names = StringList::New();
    // The two fixed choices are added after the sort, so they stay on top of the picker. With
    // groups Wind and Bell the list reads: the two choices, Bell, Wind.
    names->Add(Texts::kChooseName);
    names->Add(Texts::kNoneName);
    for (const std::string& name : childNames)
        names->Add(name);
    return names;
}

Ref<StringList> SonvaneManager::BusNames()
{
    Ref<StringList> names = StringList::New();
    names->Add(Texts::kChooseName);
    names->Add(Texts::kNoneName);
    // Buses keep the order of the manager's list and are not sorted. Null places are skipped, so a
    // row number less 2 matches the bus position only when there are none.
    for (const Ref<SoundBus>& bus : *buses)
        if (bus)
            names->Add(bus->busName);
    return names;
}

Ref<StringList> SonvaneManager::PlaylistNames()
{
    Ref<StringList> names = StringList::New();
    names->Add(Texts::kChooseName);
    // Playlists have their own text for the empty choice, different from the one that groups and
    // buses use.
    names->Add(Texts::kNoPlaylistName);
    for (const Ref<Playlist>& playlist : *playlists)
        if (playlist)
            names->Add(playlist->playlistName);
    return names;
}

// Loads a prefab from the resources and returns a named instance, or null after an error when the
// path yields no living object. Callers therefore need to test the result.
Ref<GameObject> SonvaneManager::FromPrefab(const char* path, const char* objectName)
{
    const Ref<GameObject> prefab = QuarnEngine::detail::CastReference<GameObject>(QuarnEngine::Resources::Load(path, scripting::ClassOf<GameObject>()));
    if (!IsAlive(prefab))
    {
        KitLog(2, "The Sonvane prefab " + Quoted(path) + " is not in the resources.");
        return nullptr;
    }
    const Ref<GameObject> made = QuarnEngine::Object::Instantiate(prefab);
    // Replaces the name that the instance got from its prefab, so the object appears in the scene
    // under the expected name.
    made->set_name(objectName);
    return made;
}

Ref<GameObject> SonvaneManager::CreateManagerFromPrefab() { return FromPrefab(Texts::kManagerPrefabPath, Texts::kManagerObjectName); }
Ref<GameObject> SonvaneManager::CreatePlaylistControllerFromPrefab() { return FromPrefab(Texts::kControllerPrefabPath, Texts::kControllerObjectName); }
Ref<GameObject> SonvaneManager::CreateEventSoundsFromPrefab() { return FromPrefab(Texts::kEventSoundsPrefabPath, Texts::kEventSoundsObjectName); }
Ref<GameObject> SonvaneManager::CreateRuntimeGroupCreatorFromPrefab() { return FromPrefab(Texts::kCreatorPrefabPath, Texts::kCreatorObjectName); }

// Works in two passes. The first forgets the downloaded clips and collects the variations
// concerned; the second registers them again and starts the downloads. In a single pass, two
// variations sharing an address would clash: forgetting for the second would come after the first
// had already begun to fetch the clip anew.
void SonvaneManager::RedownloadVariations()
{
    std::vector<Ref<SoundGroupVariation>> internetVariations;
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
    {
        if (!info || !IsAlive(info->group))
            continue;
        for (const Ref<SoundGroupVariation>& variation : *info->group->groupVariations)
        {
            if (!IsAlive(variation) || variation->Origin() != ClipOrigin::InternetFile)
                continue;
            AudioResourceLoader::ForgetDownloadedClip(variation->clipUrl);
            variation->downloadStatus = 0;
            internetVariations.push_back(variation);
        }
    }
    for (const Ref<SoundGroupVariation>& variation : internetVariations)
    {
        // Stopped before its clip is replaced, so the variation isn't playing while the new
        // download is set up.
        variation->Stop();
        AudioResourceLoader::AddClipTarget(variation->clipUrl, variation->VariationSource());
        variation->DownloadClip();
    }
}

bool SonvaneManager::GetLogEverySound()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager && manager->logEverySound;
}

void SonvaneManager::SetLogEverySound(bool value)
{
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        manager->logEverySound = value;
}

// Without a manager the answer is 1 second, so callers get a usable time and need no null test.
float SonvaneManager::GetDefaultCrossfadeSeconds()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager ? manager->defaultCrossfadeSeconds : 1.0f;
}

// Returns a reference to the shared state, so a caller that keeps it sees later changes; copy the
// text to hold on to a value.
const std::string& SonvaneManager::GetSharedText() { return State().sharedText; }
void SonvaneManager::SetSharedText(const std::string& text) { State().sharedText = text; }
int32_t SonvaneManager::GetRuntimeLanguage() { return SavedAudioSettings::RuntimeLanguage(); }
void SonvaneManager::SetRuntimeLanguage(int32_t language) { SavedAudioSettings::SetRuntimeLanguage(language); }
} // namespace Sonvane
