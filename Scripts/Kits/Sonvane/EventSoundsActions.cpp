// One entry of an event-sounds response: which manager operation it calls, with which arguments and
// for which names.
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/EventSounds.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using QuarnEngine::Audio::AudioMixer;
using QuarnEngine::Audio::AudioMixerSnapshot;
using scripting::Ref;

namespace
{
// The sound-group commands that act on their one group even when every group is asked for.
constexpr int32_t kSingleGroupCommands[] = {0, 13, 14, 15, 16};

// Linear search over the five listed codes, so command 13 gives true and command 17 gives false. A
// new command that must stay on one group has to be added to that array, or the all-groups flag
// will repeat it for every group.
bool IsSingleGroupCommand(int32_t command)
{
    for (int32_t single : kSingleGroupCommands)
        if (single == command)
            return true;
    return false;
}

// Turns the choice between all and one into a list, so the callers need a single loop for both.
// The result is a vector returned by value, which the loops below own while they run. allNames is
// dereferenced only when all is true. With all set and no names there are zero passes; without it
// there is exactly one pass, even when the name is empty.
std::vector<std::string> NamesOrOne(bool all, const Ref<StringList>& allNames, const std::string& one)
{
    if (all)
        return allNames->Items();
    return {one};
}
} // namespace

// Entry point for one action: it settles the two volumes, then hands over to the helper for the
// chosen function. A function value outside the listed cases does nothing. The response may be
// null, in which case the action's own volumes are used.
void EventSounds::PerformResponseAction(const Ref<EventResponse>& response, const Ref<EventResponseAction>& action, EventKind kind)
{
    // The null test on action belongs to this guard because everything below dereferences it. An
    // action that arrives while sounds are disabled, during quitting or without a manager is
    // dropped, not queued.
    if (disableSounds || SonvaneManager::IsQuitting() || !SonvaneManager::InstanceOrNull() || !action)
        return;
    // The slider takes over only when the event is a slider change, the action is in slider mode 0
    // and there is a response to read from. With a slider at 0.3 and an action volume of 1.0, mode
    // 0 gives 0.3 for both volumes, while another mode keeps the action's own values.
    const bool fromSlider = kind == EventKind::SliderChanged && action->sliderVolumeMode == 0 && response;
    const float volume = fromSlider ? response->sliderValue : action->volume;
    const float fadeVolume = fromSlider ? response->sliderValue : action->fadeVolume;
    switch (static_cast<ResponseFunction>(action->function))
    {
    case ResponseFunction::PlaySound:
        PerformPlay(*action, kind, volume);
        break;
    case ResponseFunction::GroupCommand:
        PerformGroupCommand(*action, fadeVolume);
        break;
    case ResponseFunction::BusCommand:
        PerformBusCommand(*action, fadeVolume);
        break;
    case ResponseFunction::PlaylistCommand:
        PerformPlaylistCommand(*action, fadeVolume);
        break;
    case ResponseFunction::CustomEvent:
        // An action that runs because of a custom event may not fire another, which keeps custom
        // events from setting each other off in a chain through this path. The refusal is logged
        // and the action ends here.
        if (kind == EventKind::CustomEvent)
        {
            KitLog(2, "The event sounds of " + Quoted(get_gameObject()->get_name()) +
                          " answer a custom event with another custom event; custom events cannot fire custom events.");
            break;
        }
        if (action->customEventOperation == 1)
            SonvaneManager::FireCustomEvent(action->customEventToFire, m_OwnTransform->get_position(), true);
        break;
    case ResponseFunction::MixCommand:
        // Unlike the group, bus and playlist commands, these work on the whole mix and need no
        // name. Only operations 9 and 10 read a volume, and since it can be the slider value, a
        // slider can drive the master and music levels directly.
        switch (action->mixOperation)
        {
        case 1:
            SonvaneManager::PauseAllSoundEffects();
            break;
        case 2:
            SonvaneManager::UnpauseAllSoundEffects();
            break;
        case 3:
            SonvaneManager::StopAllSoundEffects();
            break;
        case 4:
            SonvaneManager::StopAll();
            break;
        case 5:
            SonvaneManager::PauseAll();
            break;
        case 6:
            SonvaneManager::UnpauseAll();
            break;
        case 7:
            SonvaneManager::MuteAll();
            break;
        case 8:
            SonvaneManager::UnmuteAll();
            break;
        case 9:
            SonvaneManager::SetMasterLevel(volume);
            break;
        case 10:
            SonvaneManager::SetMusicMasterVolume(volume);
            break;
        default:
            break;
        }
        break;
    case ResponseFunction::MixerSnapshot:
        PerformSnapshot(*action);
        break;
    case ResponseFunction::PersistentSetting:
        // Saved settings receive the plain volume, not the fade volume, because they are stored as
        // levels and have no fade time.
        PerformSavedSetting(*action, volume);
        break;
    }
}

// Starts the action's sound group in one of three ways: without a position, at this object's
// transform, or following it. The same volume, pitch, delay and variation go to whichever call is
// chosen.
void EventSounds::PerformPlay(const EventResponseAction& action, EventKind kind, float volume)
{
    // The variation name counts only in mode 0. In other modes a name still stored in the action
    // is ignored.
    const std::string variation = action.variationMode == 0 ? action.variationName : std::string();
    // An absent pitch is passed as nullopt and not as a number, so a fixed pitch of 0 remains
    // distinct from having no fixed pitch.
    const std::optional<float> pitch = action.useFixedPitch ? std::optional<float>(action.pitch) : std::nullopt;
    // The object is going away: its sounds stay where it was.
    const int32_t placement = kind == EventKind::Despawned || kind == EventKind::Disabled ? 1 : spawnMode;
    // There is no default case, so a spawnMode that matches none of the three placements plays
    // nothing.
    switch (static_cast<SoundPlacement>(placement))
    {
    case SoundPlacement::NoPosition:
        SonvaneManager::PlaySound(action.soundGroupName, volume, pitch, action.delaySeconds, variation);
        break;
    case SoundPlacement::AtTransform:
        SonvaneManager::PlaySoundAtTransform(action.soundGroupName, m_OwnTransform, volume, pitch, action.delaySeconds, variation);
        break;
    case SoundPlacement::FollowTransform:
        SonvaneManager::PlaySoundFollowTransform(action.soundGroupName, m_OwnTransform, volume, pitch, action.delaySeconds, variation);
        break;
    }
}

// Runs one group command, either once or once for each group name the manager reports. Commands 1,
// 2 and 16 use the action's fade time, and only command 1 uses fadeVolume.
void EventSounds::PerformGroupCommand(const EventResponseAction& action, float fadeVolume)
{
    // The all-groups flag loses to the single-group list. With allSoundGroups set, command 3 mutes
    // every group, but command 13 still acts only on soundGroupName.
    const bool all = action.allSoundGroups && !IsSingleGroupCommand(action.groupCommand);
    for (const std::string& name : NamesOrOne(all, SonvaneManager::AllGroupNames(), action.soundGroupName))
    {
        switch (action.groupCommand)
        {
        case 1:
            SonvaneManager::FadeSoundGroupToVolume(name, fadeVolume, action.fadeTime);
            break;
        case 2:
            SonvaneManager::FadeOutAllOfSoundGroup(name, action.fadeTime);
            break;
        case 3:
            SonvaneManager::MuteGroup(name);
            break;
        case 4:
            SonvaneManager::PauseSoundGroup(name);
            break;
        case 5:
            SonvaneManager::SoloGroup(name);
            break;
        case 6:
            SonvaneManager::StopAllOfSoundGroup(name);
            break;
        case 7:
            SonvaneManager::UnmuteGroup(name);
            break;
        case 8:
            SonvaneManager::UnpauseSoundGroup(name);
            break;
        case 9:
            SonvaneManager::UnsoloGroup(name);
            break;
        case 10:
            SonvaneManager::StopTransformSounds(m_OwnTransform);
            break;
        case 11:
            SonvaneManager::PauseTransformSounds(m_OwnTransform);
            break;
        case 12:
            SonvaneManager::UnpauseTransformSounds(m_OwnTransform);
            break;
        // Commands 13 to 16 combine the named group with this object's own transform, so other
        // objects' sounds of that group are not what they ask for.
        case 13:
            SonvaneManager::StopGroupOfTransform(m_OwnTransform, name);
            break;
        case 14:
            SonvaneManager::PauseGroupOfTransform(m_OwnTransform, name);
            break;
        case 15:
            SonvaneManager::UnpauseGroupOfTransform(m_OwnTransform, name);
            break;
        case 16:
            SonvaneManager::FadeOutGroupOfTransform(m_OwnTransform, name, action.fadeTime);
            break;
        case 17:
            SonvaneManager::RefillGroupPool(name);
            break;
        default:
            break;
        }
    }
}

// Follows the pattern of the group commands, but no bus operation is exempt from the all-buses
// flag: each one is repeated for every bus name when allBuses is set.
void EventSounds::PerformBusCommand(const EventResponseAction& action, float fadeVolume)
{
    for (const std::string& name : NamesOrOne(action.allBuses, SonvaneManager::AllBusNames(), action.busName))
    {
        switch (action.busOperation)
        {
        case 1:
            SonvaneManager::FadeBusToVolume(name, fadeVolume, action.fadeTime);
            break;
        case 2:
            SonvaneManager::MuteBus(name);
            break;
        case 3:
            SonvaneManager::PauseBus(name);
            break;
        case 4:
            SonvaneManager::SoloBus(name);
            break;
        case 5:
            SonvaneManager::UnmuteBus(name);
            break;
        case 6:
            SonvaneManager::UnpauseBus(name);
            break;
        case 7:
            SonvaneManager::UnsoloBus(name);
            break;
        case 8:
            SonvaneManager::StopBus(name);
            break;
        case 9:
            // The pitch comes straight from the action. useFixedPitch is consulted only when a
            // sound is played, so it does not matter here.
            SonvaneManager::SetBusPitch(name, action.pitch);
            break;
        case 10:
            SonvaneManager::ToggleMuteBus(name);
            break;
        default:
            break;
        }
    }
}

// Sends a playlist operation to all controllers or to the one named in the action. The action is
// taken by non-const reference because a missing controller name is filled in and stays filled in
// for later runs.
void EventSounds::PerformPlaylistCommand(EventResponseAction& action, float fadeVolume)
{
    // This must come before the name is compared below, so that an empty name means the single
    // default controller and not an unnamed one.
    if (action.playlistControllerName.empty())
        action.playlistControllerName = Texts::kSingleControllerName;
    const std::string& controller = action.playlistControllerName;
    // kNoneName marks that no controller is chosen. Operations on one controller are then skipped
    // silently, while the all-controllers branches still run, since they test their flag first.
    const bool named = controller != Texts::kNoneName;
    const bool all = action.allPlaylistControllers;
    const std::string objectName = get_gameObject()->get_name();
    switch (action.playlistOperation)
    {
    case 1:
        if (action.playlistName.empty())
        {
            KitLog(0, "The event sounds of " + Quoted(objectName) + " change the playlist without naming one.");
            break;
        }
        // Changing the playlist addresses one controller only, so allPlaylistControllers has no
        // effect here. The same holds for operations 3 and 13. startPlaylist is passed along with
        // the switch.
        if (named)
            SonvaneManager::SwitchPlaylistByName(controller, action.playlistName, action.startPlaylist);
        break;
    case 2:
        if (all)
            SonvaneManager::FadeAllPlaylistsToVolume(fadeVolume, action.fadeTime);
        else if (named)
            SonvaneManager::FadePlaylistToVolume(controller, fadeVolume, action.fadeTime);
        break;
    case 3:
        if (action.clipName.empty())
        {
            KitLog(0, "The event sounds of " + Quoted(objectName) + " play a playlist clip without naming one.");
            break;
        }
        if (named)
            SonvaneManager::PlayPlaylistClipByName(controller, action.clipName);
        break;
    case 4:
        if (all)
            SonvaneManager::PlayRandomPlaylistClipAll();
        else if (named)
            SonvaneManager::PlayRandomPlaylistClip(controller);
        break;
    case 5:
        if (all)
            SonvaneManager::PlayNextPlaylistClipAll();
        else if (named)
            SonvaneManager::PlayNextPlaylistClip(controller);
        break;
    case 6:
        if (all)
            SonvaneManager::PauseAllPlaylists();
        else if (named)
            SonvaneManager::PausePlaylist(controller);
        break;
    case 7:
        if (all)
            SonvaneManager::UnpauseAllPlaylists();
        else if (named)
            SonvaneManager::UnpausePlaylist(controller);
        break;
    case 8:
        if (all)
            SonvaneManager::StopAllPlaylists();
        else if (named)
            SonvaneManager::StopPlaylist(controller);
        break;
    case 9:
        if (all)
            SonvaneManager::MuteAllPlaylists();
        else if (named)
            SonvaneManager::MutePlaylist(controller);
        break;
    case 10:
        if (all)
            SonvaneManager::UnmuteAllPlaylists();
        else if (named)
            SonvaneManager::UnmutePlaylist(controller);
        break;
    case 11:
        if (all)
            SonvaneManager::ToggleMuteAllPlaylists();
        else if (named)
            SonvaneManager::ToggleMutePlaylist(controller);
        break;
    case 12:
        if (all)
            SonvaneManager::RestartPlaylistAll();
        else if (named)
            SonvaneManager::RestartPlaylist(controller);
        break;
    case 13:
        // Starting needs both a controller and a playlist other than the none entry; otherwise
        // nothing happens and nothing is logged.
        if (named && action.playlistName != Texts::kNoneName)
            SonvaneManager::StartPlaylist(controller, action.playlistName);
        break;
    case 14:
        if (all)
            SonvaneManager::EndLoopOfCurrentClipAll();
        else if (named)
            SonvaneManager::EndLoopOfCurrentClip(controller);
        break;
    default:
        break;
    }
}

// Operation 1 moves a mixer to a single snapshot and operation 2 to a weighted blend of several.
// Both end in the same mixer call, which takes parallel arrays of snapshots and weights. Other
// operations do nothing.
void EventSounds::PerformSnapshot(const EventResponseAction& action)
{
    if (action.snapshotOperation == 1)
    {
        if (!IsAlive(action.snapshot))
            return;
        const Ref<AudioMixer> mixer = action.snapshot->get_audioMixer();
        if (!IsAlive(mixer))
            return;
        // A single snapshot is expressed as a blend of one entry with the full weight of 1.0, so
        // it can share the call that takes arrays.
        auto snapshots = AudioMixer::SnapshotArray::New(1);
        (*snapshots)[0] = action.snapshot;
        auto weights = scripting::Array<float>::New(1);
        (*weights)[0] = 1.0f;
        mixer->TransitionToSnapshots(snapshots, weights, action.snapshotTransitionTime);
        return;
    }
    if (action.snapshotOperation != 2 || !action.snapshotBlend)
        return;
    // The blend is gathered in vectors first because skipped entries make its final length unknown
    // until the loop ends.
    Ref<AudioMixer> blendMixer;
    std::vector<Ref<AudioMixerSnapshot>> snapshots;
    std::vector<float> weights;
    for (const Ref<SnapshotWeight>& entry : *action.snapshotBlend)
    {
        // Empty slots and destroyed snapshots are passed over without ending the blend, so later
        // entries still count.
        if (!entry || !IsAlive(entry->snapshot))
            continue;
        const Ref<AudioMixer> mixer = entry->snapshot->get_audioMixer();
        // The first usable entry decides the mixer, and the others must belong to it because one
        // transition call serves the whole blend. For entries on mixers X, X, Y, X the loop stops
        // at the third, and the fourth is left out although its mixer matches.
        if (!blendMixer)
        {
            blendMixer = mixer;
        }
        else if (!QuarnEngine::Object::OperatorEqual(Ref<QuarnEngine::Object>(mixer), Ref<QuarnEngine::Object>(blendMixer)))
        {
            KitLog(2, "The snapshot " + Quoted(NameOrNone(entry->snapshot)) + " in the blend of the event sounds of " +
                          Quoted(get_gameObject()->get_name()) + " belongs to another mixer; the blend uses the snapshots before it.");
            break;
        }
        snapshots.push_back(entry->snapshot);
        weights.push_back(entry->weight);
    }
    // Reached with no snapshots when every entry was skipped; the mixer is then left as it is.
    if (snapshots.empty() || !IsAlive(blendMixer))
        return;
    KitLog(0, "Sonvane transitions the mixer to a blend of snapshots.");
    // Both arrays have the same length, and index i pairs a snapshot with its weight. The weights
    // are passed as entered, without being scaled to a sum of 1.
    auto snapshotArray = AudioMixer::SnapshotArray::New(static_cast<int32_t>(snapshots.size()));
    auto weightArray = scripting::Array<float>::New(static_cast<int32_t>(weights.size()));
    for (size_t i = 0; i < snapshots.size(); ++i)
    {
        (*snapshotArray)[static_cast<int32_t>(i)] = snapshots[i];
        (*weightArray)[static_cast<int32_t>(i)] = weights[i];
    }
    blendMixer->TransitionToSnapshots(snapshotArray, weightArray, action.snapshotTransitionTime);
}

// Writes to the saved audio settings instead of calling the manager's playback operations. The
// manager is still asked for the names when all buses or all groups are meant.
void EventSounds::PerformSavedSetting(const EventResponseAction& action, float volume)
{
    switch (action.savedSettingOperation)
    {
    case 1:
        for (const std::string& name : NamesOrOne(action.allBuses, SonvaneManager::AllBusNames(), action.busName))
            SavedAudioSettings::SetBusVolume(name, volume);
        break;
    case 2:
        // The all-groups flag is used directly here; the single-group command list applies only to
        // group commands.
        for (const std::string& name : NamesOrOne(action.allSoundGroups, SonvaneManager::AllGroupNames(), action.soundGroupName))
            SavedAudioSettings::SetGroupVolume(name, volume);
        break;
    case 3:
        SavedAudioSettings::SetSavedMasterVolume(volume);
        break;
    case 4:
        SavedAudioSettings::SetSavedMusicVolume(volume);
        break;
    case 5:
    {
        // Toggles the saved mute. An absent value counts as not muted, so both no value and false
        // lead to true, and only a stored true leads to false.
        const std::optional<bool> muted = SavedAudioSettings::AllGroupsMuted();
        SavedAudioSettings::SetSavedAllMuted(!(muted && *muted));
        break;
    }
    case 6:
    {
        // Same toggle rule for the music: the first use, with nothing saved yet, mutes it.
        const std::optional<bool> muted = SavedAudioSettings::SavedMusicMuted();
        SavedAudioSettings::SetSavedMusicMuted(!(muted && *muted));
        break;
    }
    default:
        break;
    }
}
} // namespace Sonvane
