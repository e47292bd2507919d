// The operations on one sound group and on the variations a transform started, the group and bus
// fade steps, and the operations on every group at once.
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/ManagerState.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Transform;
using scripting::Ref;

namespace
{
// Logs at level 1, where FindGroup reports the same miss at level 2.
void WarnMissingGroup(const std::string& name)
{
    KitLog(1, "Sonvane has no sound group " + Quoted(name) + ".");
}

void ErrorNotReady()
{
    KitLog(2, "Sonvane is not ready yet: its sound groups are built when the manager starts.");
}

// Looks only at the runtime record and does not check that the group object is still alive, unlike
// FindGroup. Callers that touch the group itself have to check that on their own.
Ref<SoundGroupRuntimeInfo> RuntimeInfoOrWarn(const std::string& name)
{
    Ref<SoundGroupRuntimeInfo> info;
    if (!State().groups->TryGetValue(name, info) || !info)
    {
        WarnMissingGroup(name);
        return nullptr;
    }
    return info;
}

// The group's runtime record, as RuntimeInfoOrWarn gives it, once the manager is ready; before
// that, none and the not-ready error.
Ref<SoundGroupRuntimeInfo> ReadyRuntimeInfoOrWarn(const std::string& name)
{
    if (!SonvaneManager::IsReady())
    {
        ErrorNotReady();
        return nullptr;
    }
    return RuntimeInfoOrWarn(name);
}

bool EntryMatches(const VariationSourceInfo& entry, bool changeAll, const std::string& variationName)
{
    if (changeAll)
        return true;
    // A variation is known by the name of the game object that carries its source, so an entry
    // whose source is gone can be reached only with changeAll.
    return IsAlive(entry.source) && entry.source->get_gameObject()->get_name() == variationName;
}

// The fade steps shared by groups and buses: the volume moves by the step towards the target,
// never past it.
float StepTowards(float volume, float step, float target)
{
    // With a step of 0.02 and a target of 1, 0.95 becomes 0.97, while 0.99 would become 1.01 and
    // is held at 1. With a step of -0.05 and a target of 0, 0.03 ends at 0. A step of 0 comes from
    // a fade that already starts at its target and returns that value, so the fade ends on its
    // first step.
    const float moved = volume + step;
    if (step > 0.0f)
        return moved > target ? target : moved;
    return moved < target ? target : moved;
}
} // namespace

// Null covers an unknown name, an empty record and a group object that has been destroyed, so a
// non-null result can be used without another check.
Ref<SoundGroup> SonvaneManager::FindGroup(const std::string& name, bool logIfMissing)
{
    Ref<SoundGroupRuntimeInfo> info;
    if (!State().groups->TryGetValue(name, info) || !info || !IsAlive(info->group))
    {
        if (logIfMissing)
            KitLog(2, "Sonvane has no sound group " + Quoted(name) + ".");
        return nullptr;
    }
    // This lookup can have a side effect: a group whose variation list is empty gets it rebuilt
    // before the group is handed out.
    if (info->group->groupVariations->Count() == 0)
        RebuildVariationList(*info->group);
    return info->group;
}

bool SonvaneManager::SoundGroupExists(const std::string& name) { return static_cast<bool>(FindGroup(name, false)); }

Ref<VariationSourceInfoList> SonvaneManager::VariationsOfGroup(const std::string& name, bool logIfMissing)
{
    if (!FindGroup(name, logIfMissing))
        return nullptr;
    // FindGroup has just proved that the record exists, so Get cannot miss here.
    return State().groups->Get(name)->sources;
}

// The silent lookup: null for an unknown name, and no check of whether the group in the record is
// still alive.
Ref<SoundGroupRuntimeInfo> SonvaneManager::FindGroupRuntimeInfo(const std::string& name)
{
    Ref<SoundGroupRuntimeInfo> info;
    State().groups->TryGetValue(name, info);
    return info;
}

// An unknown group is logged and reads as 0, so the result alone does not tell it from a silent
// group.
float SonvaneManager::GetGroupVolume(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    return group ? group->groupVolume : 0.0f;
}

// Stores the group volume and recomputes the volume of each live source, playing or not.
// SetMasterLevel and StepGroupFades rely on this to bring a change to the sources.
void SonvaneManager::SetGroupVolume(const std::string& name, float volume)
{
    // A missing group is reported only in play mode.
    const Ref<SoundGroup> group = FindGroup(name, QuarnEngine::Application::get_isPlaying());
    if (!group || IsQuitting())
        return;
    group->groupVolume = volume;
    const Ref<SonvaneManager> manager = InstanceOrNull();
    const float master = manager ? manager->masterVolume : 1.0f;
    for (const Ref<VariationSourceInfo>& entry : *State().groups->Get(name)->sources)
    {
        if (!IsAlive(entry->source))
            continue;
        // With the bus at 0.5, a base of 0.8, a percentage of 1, the group at 0.5 and the master
        // at 0.5, the source gets 0.5 * 0.4 * 0.5 = 0.1.
        float newVolume = GetBusVolume(*group) * (entry->baseVolume * entry->lastPercentageVolume * group->groupVolume) * master;
        // In this kind the random part is an offset, added after the factors and therefore not
        // scaled by them: 0.1 with an offset of 0.05 becomes 0.15.
        if (entry->variation && entry->variation->randomVolumeKind == 0)
            newVolume += entry->lastRandomVolume;
        entry->source->set_volume(newVolume);
    }
}

// Only registers the fade; StepGroupFades moves the volume. A target outside 0 to 1 is refused
// before anything changes, so a running fade goes on.
void SonvaneManager::FadeSoundGroupToVolume(const std::string& name, float targetVolume, float fadeTime, const Ref<SonvaneCallback>& completionCallback)
{
    if (targetVolume < 0.0f || targetVolume > 1.0f)
    {
        KitLog(2, "Illegal volume " + std::to_string(targetVolume) + " to fade sound group " + Quoted(name) + " to; only 0 to 1 is allowed.");
        return;
    }
    // Such a short time counts as immediate: the volume is set, and the callback runs inside this
    // call, not on a later step.
    if (fadeTime <= 0.1f)
    {
        SetGroupVolume(name, targetVolume);
        if (completionCallback)
            completionCallback->Invoke();
        return;
    }
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    ManagerState& state = State();
    // The running fade of the group gives way, not merely the first of its name: a fade replaced earlier
    // in the frame is still listed (inactive) until the next step, and stopping that one again would
    // leave two fades running against each other.
    for (const Ref<GroupFade>& fade : state.groupFades)
        if (fade->isActive && fade->soundGroupName == name)
            fade->isActive = false;
    const float frames = fadeTime / AudioHelpers::FadeFrameTime();
    // The sign of the step carries the direction, which StepTowards uses to know on which side of
    // the target to stop. From 0.2 to 1.0 over 40 frames the step is 0.02.
    const float step = (targetVolume - group->groupVolume) / frames;
    state.groupFades.push_back(scripting::MakeRef<GroupFade>(group, name, targetVolume, step, completionCallback));
}

// Moves each running fade by one step, so it has to be called once per fade frame for the fades to
// last as long as asked. Finished, replaced and orphaned fades are only marked inactive during the
// walk and dropped together at the end.
void SonvaneManager::StepGroupFades()
{
    ManagerState& state = State();
    const Ref<SonvaneManager> manager = InstanceOrNull();
    // A copy: a callback may start another fade.
    for (const Ref<GroupFade>& fade : std::vector(state.groupFades))
    {
        // The copy shares the fade objects with the live list, so a fade replaced by a callback
        // earlier in this walk is seen as inactive here and skipped.
        if (!fade->isActive)
            continue;
        if (!IsAlive(fade->soundGroup))
        {
            KitLog(0, "The sound group " + Quoted(fade->soundGroupName) + " went away during its fade.");
            fade->isActive = false;
            continue;
        }
        const float volume = StepTowards(fade->soundGroup->groupVolume, fade->volumeStep, fade->targetVolume);
        SetGroupVolume(fade->soundGroup->get_gameObject()->get_name(), volume);
        // Exact comparison works because StepTowards returns the target itself once it is reached
        // or passed.
        if (volume == fade->targetVolume)
        {
            // Marked finished before the callback runs, so a callback that starts a new fade of
            // the same group finds no running one to replace.
            fade->isActive = false;
            // The sounds are stopped before the callback, so a sound the callback starts in this
            // group is not cut off by it.
            if (manager && manager->stopGroupAtSilence && fade->targetVolume == 0.0f)
                StopAllOfSoundGroup(fade->soundGroupName);
            if (fade->completionCallback)
                fade->completionCallback->Invoke();
        }
    }
    // Works on the live list, so fades that callbacks added during the walk are active and stay
    // for the next step.
    std::erase_if(state.groupFades, [](const Ref<GroupFade>& fade) { return !fade->isActive; });
}

// The bus counterpart of StepGroupFades, with the same order: set the volume, mark the fade
// finished, stop the bus if asked, then run the callback.
void SonvaneManager::StepBusFades()
{
    ManagerState& state = State();
    const Ref<SonvaneManager> manager = InstanceOrNull();
    for (const Ref<BusFade>& fade : std::vector(state.busFades))
    {
        if (!fade->isActive)
            continue;
        // The fade holds its own reference to the bus, which outlives a removal from the manager's
        // list. The lookup by name is what notices a deleted bus.
        if (!fade->bus || !FindBusByName(fade->busName))
        {
            KitLog(0, "The bus " + Quoted(fade->busName) + " went away during its fade.");
            fade->isActive = false;
            continue;
        }
        const float volume = StepTowards(fade->bus->volume, fade->volumeStep, fade->targetVolume);
        // Set by name, so the new volume also reaches the variations playing on the bus.
        SetBusVolumeLevel(fade->busName, volume);
        if (volume == fade->targetVolume)
        {
            fade->isActive = false;
            if (manager && manager->stopBusAtSilence && fade->targetVolume == 0.0f)
                StopBus(fade->busName);
            if (fade->completionCallback)
                fade->completionCallback->Invoke();
        }
    }
    std::erase_if(state.busFades, [](const Ref<BusFade>& fade) { return !fade->isActive; });
}

// Stops each live variation of the group and does nothing without a manager.
void SonvaneManager::StopAllOfSoundGroup(const std::string& name)
{
    if (!InstanceOrNull())
        return;
    const Ref<SoundGroupRuntimeInfo> info = RuntimeInfoOrWarn(name);
    if (!info)
        return;
    const Ref<SoundGroup> group = FindGroup(name, true);
    // FindGroup can still give null although the record exists, when the group object is gone; the
    // variations are then stopped as if the group were not a looped chain.
    const bool loopedChain = group && group->PlayMode() == GroupPlayMode::LoopedChain;
    // Walks a copy, so whatever Stop sets off cannot disturb the loop by changing the source list.
    for (const Ref<VariationSourceInfo>& entry : std::vector(info->sources->Items()))
        if (IsAlive(entry->variation))
            entry->variation->Stop(loopedChain);
}

// Each live variation runs its own fade-out. The group volume and the group's fade list are not
// involved, so the group keeps its volume for later sounds.
void SonvaneManager::FadeOutAllOfSoundGroup(const std::string& name, float fadeTime)
{
    if (!InstanceOrNull())
        return;
    const Ref<SoundGroupRuntimeInfo> info = RuntimeInfoOrWarn(name);
    if (!info)
        return;
    for (const Ref<VariationSourceInfo>& entry : std::vector(info->sources->Items()))
        if (IsAlive(entry->variation))
            entry->variation->BeginFadeOut(fadeTime);
}

void SonvaneManager::PauseSoundGroup(const std::string& name)
{
    if (!FindGroup(name, true))
        return;
    for (const Ref<VariationSourceInfo>& entry : std::vector(State().groups->Get(name)->sources->Items()))
        if (IsAlive(entry->variation))
            entry->variation->Pause();
}

void SonvaneManager::UnpauseSoundGroup(const std::string& name)
{
    if (!FindGroup(name, true))
        return;
    // Only sources that are paused are played again; without this test, sources that are stopped
    // would start as well.
    for (const Ref<VariationSourceInfo>& entry : std::vector(State().groups->Get(name)->sources->Items()))
        if (AudioHelpers::IsSourcePaused(entry->source))
            entry->source->Play();
}

// The shared end of muting, unmuting and soloing: it sets the flag on the group and the mute
// switch on each live source. If the name has no record, the flag is still set.
void SonvaneManager::SetGroupMuted(SoundGroup& group, const std::string& name, bool muted)
{
    group.isMuted = muted;
    Ref<SoundGroupRuntimeInfo> info;
    if (!State().groups->TryGetValue(name, info) || !info)
        return;
    for (const Ref<VariationSourceInfo>& entry : *info->sources)
        if (IsAlive(entry->source))
            entry->source->set_mute(muted);
}

void SonvaneManager::MuteGroup(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    std::vector<Ref<SoundGroup>>& soloed = State().soloedGroups;
    // Muting ends a solo: all entries of the group leave the soloed list, and the flag is cleared
    // to match.
    std::erase(soloed, group);
    group->isSoloed = false;
    SetGroupMuted(*group, name, true);
}

// Lifts the mute only; the solo flag and the soloed list are not touched.
void SonvaneManager::UnmuteGroup(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (group)
        SetGroupMuted(*group, name, false);
}

void SonvaneManager::SoloGroup(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    group->isSoloed = true;
    group->isMuted = false;
    State().soloedGroups.push_back(group);
    // This also switches the mute off on the sources, which setting the flag above does not do.
    SetGroupMuted(*group, name, false);
}

void SonvaneManager::UnsoloGroup(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    group->isSoloed = false;
    std::vector<Ref<SoundGroup>>& soloed = State().soloedGroups;
    // Finding nothing is normal here, since UnsoloBus calls this for each group on the bus whether
    // or not it was soloed.
    const auto found = std::find(soloed.begin(), soloed.end(), group);
    if (found != soloed.end())
        soloed.erase(found);
}

// Sets the pitch of all variations or of those with the given name. Before the manager is ready it
// logs an error and changes nothing.
void SonvaneManager::SetGroupPitch(const std::string& name, bool changeAll, const std::string& variationName, float pitch)
{
    const Ref<SoundGroupRuntimeInfo> info = ReadyRuntimeInfoOrWarn(name);
    if (!info)
        return;
    int32_t changed = 0;
    for (const Ref<VariationSourceInfo>& entry : *info->sources)
    {
        if (!EntryMatches(*entry, changeAll, variationName))
            continue;
        // The pitch is kept on the variation as its base as well as set on the source, so the two
        // agree after the call.
        if (entry->variation)
            entry->variation->basePitch = pitch;
        if (IsAlive(entry->source))
            entry->source->set_pitch(pitch);
        ++changed;
    }
    // Reported only when a single variation was asked for; changing all variations of a group that
    // has none is not a mistake.
    if (changed == 0 && !changeAll)
        KitLog(0, "Sound group " + Quoted(name) + " has no variation " + Quoted(variationName) + " to change the pitch of.");
}

void SonvaneManager::SetVariationVolume(const std::string& name, bool changeAll, const std::string& variationName, float volume)
{
    const Ref<SoundGroupRuntimeInfo> info = ReadyRuntimeInfoOrWarn(name);
    if (!info)
        return;
    int32_t changed = 0;
    for (const Ref<VariationSourceInfo>& entry : *info->sources)
    {
        if (!EntryMatches(*entry, changeAll, variationName))
            continue;
        // Only the stored base changes; the source itself is not touched here. SetGroupVolume and
        // SetBusVolume multiply by this value the next time they compute a source's volume.
        entry->baseVolume = volume;
        ++changed;
    }
    if (changed == 0 && !changeAll)
        KitLog(0, "Sound group " + Quoted(name) + " has no variation " + Quoted(variationName) + " to change the volume of.");
}

// Swaps the clip on the matching live sources. A variation name that matches nothing is passed
// over without a message, unlike in SetGroupPitch.
void SonvaneManager::SetVariationClip(const std::string& name, bool changeAll, const std::string& variationName,
                                      const Ref<QuarnEngine::AudioClip>& clip)
{
    const Ref<SoundGroupRuntimeInfo> info = ReadyRuntimeInfoOrWarn(name);
    if (!info)
        return;
    for (const Ref<VariationSourceInfo>& entry : *info->sources)
        if (EntryMatches(*entry, changeAll, variationName) && IsAlive(entry->source))
            entry->source->set_clip(clip);
}

void SonvaneManager::SetVariationClipFromResource(const std::string& name, bool changeAll, const std::string& variationName,
                                                  const std::string& resourceName)
{
    // Checked here as well as in SetVariationClip, so no resource is loaded when the clip could
    // not be used yet.
    if (!IsReady())
    {
        ErrorNotReady();
        return;
    }
    const Ref<QuarnEngine::AudioClip> clip =
        QuarnEngine::detail::CastReference<QuarnEngine::AudioClip>(QuarnEngine::Resources::Load(resourceName, scripting::ClassOf<QuarnEngine::AudioClip>()));
    // A path that holds nothing, or an asset of another type, ends here with the present clips
    // left in place.
    if (!IsAlive(clip))
    {
        LogWarning("Sonvane found no audio clip in the resources at " + Quoted(resourceName) + ".");
        return;
    }
    SetVariationClip(name, changeAll, variationName, clip);
}

// Gives the clip's length in seconds at the source's pitch, or -1 when it cannot be known, which
// no real length can be. A missing group is logged by FindGroup, the other causes by the lambda
// below.
float SonvaneManager::GetVariationLength(const std::string& name, const std::string& variationName)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return -1.0f;
    Ref<SoundGroupVariation> found;
    for (const Ref<SoundGroupVariation>& variation : *group->groupVariations)
    {
        if (IsAlive(variation) && variation->get_gameObject()->get_name() == variationName)
        {
            found = variation;
            break;
        }
    }
    auto fail = [&](const std::string& reason) {
        LogError("The length of variation " + Quoted(variationName) + " of sound group " + Quoted(name) + " is not known: " + reason + ".");
        return -1.0f;
    };
    if (!found)
        return fail("there is no such variation");
    // The length can be read only from a clip already on the source, so variations of the two
    // other origins are turned away before the source is looked at.
    if (found->Origin() == ClipOrigin::InternetFile)
        return fail("its clip is an internet file");
    if (found->Origin() == ClipOrigin::ResourceFile)
        return fail("its clip is a resource file");
    const Ref<AudioSource>& source = found->VariationSource();
    const Ref<QuarnEngine::AudioClip> clip = source ? source->get_clip() : Ref<QuarnEngine::AudioClip>();
    if (!IsAlive(clip))
        return fail("its source has no clip");
    const float pitch = source->get_pitch();
    // Also keeps the division below from dividing by zero.
    if (pitch <= 0.0f)
        return fail("its pitch is 0 or less");
    // A 3 second clip at pitch 1.5 lasts 2 seconds; at pitch 0.5 it lasts 6.
    return clip->get_length() / pitch;
}

// Works on the group's variation list, not on the runtime sources. A null mixer group is passed on
// as it is, which is how DeleteBusByIndex takes a group off its routing.
void SonvaneManager::RouteGroupToMixerGroup(const std::string& name, const Ref<QuarnEngine::Audio::AudioMixerGroup>& mixerGroup)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    for (const Ref<SoundGroupVariation>& variation : *group->groupVariations)
        if (IsAlive(variation))
            if (const Ref<AudioSource>& source = variation->VariationSource())
                source->set_outputAudioMixerGroup(mixerGroup);
}

void SonvaneManager::ApplyGroupSpatialBlend(const std::string& name)
{
    const Ref<SoundGroup> group = FindGroup(name, true);
    if (!group)
        return;
    for (const Ref<SoundGroupVariation>& variation : *group->groupVariations)
        if (IsAlive(variation))
            variation->SetSpatialBlend();
}

void SonvaneManager::ApplyAllSpatialBlends()
{
    for (const std::string& name : GroupNamesInOrder())
        ApplyGroupSpatialBlend(name);
}

// Applies one operation to those variations in the list that were started from the transform. The
// list has to come from a single group, because the play mode is read once and used for the rest.
void SonvaneManager::ApplyToVariationsOfTransform(const Ref<Transform>& transform, const Ref<VariationSourceInfoList>& list,
                                                  TransformSoundsOperation operation)
{
    if (!list)
        return;
    // Stays empty until the first matching variation, so a list without any sound of this
    // transform costs no group lookup.
    std::optional<bool> loopedChain;
    for (const Ref<VariationSourceInfo>& entry : std::vector(list->Items()))
    {
        const Ref<SoundGroupVariation>& variation = entry->variation;
        if (!IsAlive(variation) || !variation->CameFromTransform(transform))
            continue;
        if (!loopedChain)
        {
            const Ref<SoundGroup> group = FindGroup(variation->SoundGroupName(), true);
            loopedChain = group && group->PlayMode() == GroupPlayMode::LoopedChain;
        }
        switch (operation)
        {
        case TransformSoundsOperation::Stop:
            variation->Stop(*loopedChain);
            break;
        case TransformSoundsOperation::Pause:
            variation->Pause();
            break;
        case TransformSoundsOperation::Unpause:
            // As in UnpauseSoundGroup, a variation of this transform that is stopped must not be
            // started.
            if (AudioHelpers::IsSourcePaused(entry->source))
                entry->source->Play();
            break;
        }
    }
}

namespace
{
// The whole-transform calls visit the groups one by one, which gives ApplyToVariationsOfTransform
// the single-group list it needs.
void ApplyToEveryGroupOfTransform(const Ref<Transform>& transform, TransformSoundsOperation operation)
{
    if (!SonvaneManager::InstanceOrNull())
        return;
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        SonvaneManager::ApplyToVariationsOfTransform(transform, info->sources, operation);
}

// Unlike the walk over all groups, this one logs a warning when the named group does not exist.
void ApplyToOneGroupOfTransform(const Ref<Transform>& transform, const std::string& name, TransformSoundsOperation operation)
{
    if (!SonvaneManager::InstanceOrNull())
        return;
    if (const Ref<SoundGroupRuntimeInfo> info = RuntimeInfoOrWarn(name))
        SonvaneManager::ApplyToVariationsOfTransform(transform, info->sources, operation);
}
} // namespace

void SonvaneManager::StopTransformSounds(const Ref<Transform>& transform) { ApplyToEveryGroupOfTransform(transform, TransformSoundsOperation::Stop); }
void SonvaneManager::PauseTransformSounds(const Ref<Transform>& transform) { ApplyToEveryGroupOfTransform(transform, TransformSoundsOperation::Pause); }
void SonvaneManager::UnpauseTransformSounds(const Ref<Transform>& transform)
{
    ApplyToEveryGroupOfTransform(transform, TransformSoundsOperation::Unpause);
}
void SonvaneManager::StopGroupOfTransform(const Ref<Transform>& transform, const std::string& name)
{
    ApplyToOneGroupOfTransform(transform, name, TransformSoundsOperation::Stop);
}
void SonvaneManager::PauseGroupOfTransform(const Ref<Transform>& transform, const std::string& name)
{
    ApplyToOneGroupOfTransform(transform, name, TransformSoundsOperation::Pause);
}
void SonvaneManager::UnpauseGroupOfTransform(const Ref<Transform>& transform, const std::string& name)
{
    ApplyToOneGroupOfTransform(transform, name, TransformSoundsOperation::Unpause);
}

// Fades out only the variations this transform started; sounds other transforms started from the
// same group play on.
void SonvaneManager::FadeOutGroupOfTransform(const Ref<Transform>& transform, const std::string& name, float fadeTime)
{
    if (!InstanceOrNull())
        return;
    const Ref<SoundGroupRuntimeInfo> info = RuntimeInfoOrWarn(name);
    if (!info)
        return;
    for (const Ref<VariationSourceInfo>& entry : std::vector(info->sources->Items()))
        if (IsAlive(entry->variation) && entry->variation->CameFromTransform(transform))
            entry->variation->BeginFadeOut(fadeTime);
}

// Returns a fresh list, so callers may stop sounds or alter the list while walking it.
Ref<PlayingVariationList> SonvaneManager::PlayingVariations()
{
    Ref<PlayingVariationList> playing = PlayingVariationList::New();
    // Only room set aside to save early growth; the list starts empty and may hold more than 32.
    playing->Items().reserve(32);
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        for (const Ref<VariationSourceInfo>& entry : *info->sources)
            if (IsAlive(entry->variation) && entry->variation->IsPlaying())
                playing->Add(entry->variation);
    return playing;
}

// An unknown bus gives an empty list without a message, so the result does not tell it from a bus
// on which nothing is playing.
Ref<PlayingVariationList> SonvaneManager::PlayingVariationsOfBus(const std::string& busName)
{
    Ref<PlayingVariationList> playing = PlayingVariationList::New();
    const int32_t index = GetBusIndex(busName, false);
    if (index < 0)
        return playing;
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
    {
        if (!IsAlive(info->group) || info->group->busNumber != index)
            continue;
        for (const Ref<VariationSourceInfo>& entry : *info->sources)
            if (IsAlive(entry->variation) && entry->variation->IsPlaying())
                playing->Add(entry->variation);
    }
    return playing;
}

// Tests only for null, not with IsAlive as the other walks do, so the listeners are cleared on a
// variation whose engine object is already gone as well.
void SonvaneManager::ClearAllFinishedListeners()
{
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        for (const Ref<VariationSourceInfo>& entry : *info->sources)
            if (entry->variation)
                entry->variation->ClearFinishedListeners();
}

// Everything at once.
void SonvaneManager::PauseAllSoundEffects()
{
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        if (IsAlive(info->group))
            PauseSoundGroup(info->group->get_gameObject()->get_name());
}

void SonvaneManager::UnpauseAllSoundEffects()
{
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        if (IsAlive(info->group))
            UnpauseSoundGroup(info->group->get_gameObject()->get_name());
}

// Goes through StopAllOfSoundGroup by name, so looped chains are stopped in their own way here
// too. Groups that are no longer alive are skipped, because their game object's name could not be
// read.
void SonvaneManager::StopAllSoundEffects()
{
    for (const Ref<SoundGroupRuntimeInfo>& info : State().groups->Values())
        if (IsAlive(info->group))
            StopAllOfSoundGroup(info->group->get_gameObject()->get_name());
}

void SonvaneManager::PauseAll()
{
    PauseAllSoundEffects();
    PauseAllPlaylists();
}

void SonvaneManager::UnpauseAll()
{
    UnpauseAllSoundEffects();
    UnpauseAllPlaylists();
}

void SonvaneManager::StopAll()
{
    StopAllSoundEffects();
    StopAllPlaylists();
}

void SonvaneManager::MuteAll()
{
    SetAllGroupsMuted(true);
    MuteAllPlaylists();
}

void SonvaneManager::UnmuteAll()
{
    SetAllGroupsMuted(false);
    UnmuteAllPlaylists();
}

// Reports the flag that SetAllGroupsMuted last stored, not the state of the groups: muting or
// unmuting a single group does not change it. Without a manager it is false.
bool SonvaneManager::GetAllGroupsMuted()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager && manager->allGroupsMuted;
}

// The flag is the manager's: without a manager setting it fails as a missing object.
void SonvaneManager::SetAllGroupsMuted(bool muted)
{
    InstanceOrNull()->allGroupsMuted = muted;
    // Runs through MuteGroup and UnmuteGroup, so muting everything also ends each solo, and
    // unmuting does not bring those solos back.
    for (const std::string& name : GroupNamesInOrder())
    {
        if (muted)
            MuteGroup(name);
        else
            UnmuteGroup(name);
    }
}
} // namespace Sonvane
