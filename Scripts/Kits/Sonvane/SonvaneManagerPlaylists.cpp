// The manager's commands to the playlist controllers (one by name, the scene's only one, or all of
// them), its playlist registry and the music volume and mute.
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using scripting::Ref;

namespace
{
// The controllers a command with this name acts on: the only one for the reserved text, else the
// one of that name; none (after the error) when there is no such controller.
std::vector<Ref<PlaylistController>> Targets(const std::string& controllerName, const char* methodName)
{
    if (controllerName == Texts::kSingleControllerName)
    {
        // The check passes for a count of exactly one, which is what makes index 0 below valid.
        // With none or several it has logged the reason under the command's name, and the empty
        // list turns the command into a no-op.
        if (!SonvaneManager::CheckSingleController(methodName))
            return {};
        return {PlaylistController::Instances()[0]};
    }
    if (const Ref<PlaylistController> controller = PlaylistController::InstanceByName(controllerName, true))
        return {controller};
    return {};
}

// Resolves the name once and runs the function on what comes back. When Targets returns an empty
// list, the error is already logged and the loop does nothing, so the commands built on this need
// no check of their own. The returned vector lives until the loop ends.
template<class Function>
void ForTargets(const std::string& controllerName, const char* methodName, Function&& function)
{
    for (const Ref<PlaylistController>& controller : Targets(controllerName, methodName))
        function(*controller);
}

// A mute command that reaches every controller of the scene (the only one, or one named of one)
// speaks for all of them: the manager's shared flag takes its value first.
void SetAllMutedWhenEveryController(const std::vector<Ref<PlaylistController>>& targets, bool muted)
{
    // The empty test matters when the scene has no controllers: 0 targets would then equal 0
    // instances and a failed command would change the flag. With two controllers and one named, 1
    // differs from 2 and the flag stays; with one controller, 1 equals 1 and the flag follows.
    if (targets.empty() || targets.size() != PlaylistController::Instances().size())
        return;
    if (const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull())
        manager->allPlaylistsMuted = muted;
}

// Runs over a copy of the instance list, so a command that makes controllers register or
// unregister can't invalidate the loop. The copy can hold a controller that an earlier call
// destroyed, hence the IsAlive test on each step. An empty scene is no error here, unlike in the
// single-controller commands.
template<class Function>
void ForAll(Function&& function)
{
    for (const Ref<PlaylistController>& controller : std::vector(PlaylistController::Instances()))
        if (IsAlive(controller))
            function(*controller);
}
} // namespace

// Tells whether a command without a controller name is unambiguous. Zero and several controllers
// get separate messages, both carrying the method name so that the log shows which command was
// refused.
bool SonvaneManager::CheckSingleController(const char* methodName)
{
    const size_t count = PlaylistController::Instances().size();
    if (count == 0)
    {
        LogError(std::string("There is no playlist controller in the scene for ") + methodName + ".");
        return false;
    }
    if (count > 1)
    {
        LogError(std::string("There is more than one playlist controller in the scene: name the one ") + methodName + " is for.");
        return false;
    }
    return true;
}

// The form without a name passes the reserved text on, and Targets turns that into the scene's
// only controller. The other pairs of overloads below work the same way.
void SonvaneManager::MutePlaylist() { MutePlaylist(Texts::kSingleControllerName); }
void SonvaneManager::MutePlaylist(const std::string& controllerName)
{
    // The targets are resolved once and kept, because both the flag decision and the loop need
    // them. Going through ForTargets as well would look the name up again and log a failed lookup
    // twice.
    const std::vector<Ref<PlaylistController>> targets = Targets(controllerName, "MutePlaylist");
    SetAllMutedWhenEveryController(targets, true);
    for (const Ref<PlaylistController>& controller : targets)
        controller->MutePlaylist();
}
// Sets the shared flag without comparing counts, since the command is meant for the whole scene.
// The flag is set even when no controller exists, and the controllers are still muted when there
// is no manager to hold it.
void SonvaneManager::MuteAllPlaylists()
{
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        manager->allPlaylistsMuted = true;
    ForAll([](PlaylistController& controller) { controller.MutePlaylist(); });
}

void SonvaneManager::UnmutePlaylist() { UnmutePlaylist(Texts::kSingleControllerName); }
void SonvaneManager::UnmutePlaylist(const std::string& controllerName)
{
    const std::vector<Ref<PlaylistController>> targets = Targets(controllerName, "UnmutePlaylist");
    SetAllMutedWhenEveryController(targets, false);
    for (const Ref<PlaylistController>& controller : targets)
        controller->UnmutePlaylist();
}
// Mirror of MuteAllPlaylists: the shared flag is cleared before the controllers are unmuted, so a
// controller that reads it while unmuting finds the new value.
void SonvaneManager::UnmuteAllPlaylists()
{
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        manager->allPlaylistsMuted = false;
    ForAll([](PlaylistController& controller) { controller.UnmutePlaylist(); });
}

void SonvaneManager::ToggleMutePlaylist() { ToggleMutePlaylist(Texts::kSingleControllerName); }
void SonvaneManager::ToggleMutePlaylist(const std::string& controllerName)
{
    ForTargets(controllerName, "ToggleMutePlaylist", [](PlaylistController& controller) { controller.ToggleMutePlaylist(); });
}
void SonvaneManager::ToggleMuteAllPlaylists()
{
    ForAll([](PlaylistController& controller) { controller.ToggleMutePlaylist(); });
}

void SonvaneManager::PausePlaylist() { PausePlaylist(Texts::kSingleControllerName); }
void SonvaneManager::PausePlaylist(const std::string& controllerName)
{
    ForTargets(controllerName, "PausePlaylist", [](PlaylistController& controller) { controller.PausePlaylist(); });
}
void SonvaneManager::PauseAllPlaylists()
{
    ForAll([](PlaylistController& controller) { controller.PausePlaylist(); });
}

void SonvaneManager::UnpausePlaylist() { UnpausePlaylist(Texts::kSingleControllerName); }
void SonvaneManager::UnpausePlaylist(const std::string& controllerName)
{
    ForTargets(controllerName, "UnpausePlaylist", [](PlaylistController& controller) { controller.UnpausePlaylist(); });
}
void SonvaneManager::UnpauseAllPlaylists()
{
    ForAll([](PlaylistController& controller) { controller.UnpausePlaylist(); });
}

void SonvaneManager::StopPlaylist() { StopPlaylist(Texts::kSingleControllerName); }
void SonvaneManager::StopPlaylist(const std::string& controllerName)
{
    ForTargets(controllerName, "StopPlaylist", [](PlaylistController& controller) { controller.StopPlaylist(false); });
}
void SonvaneManager::StopAllPlaylists()
{
    ForAll([](PlaylistController& controller) { controller.StopPlaylist(false); });
}

void SonvaneManager::PlayNextPlaylistClip() { PlayNextPlaylistClip(Texts::kSingleControllerName); }
void SonvaneManager::PlayNextPlaylistClip(const std::string& controllerName)
{
    ForTargets(controllerName, "PlayNextPlaylistClip", [](PlaylistController& controller) { controller.PlayNextClip(); });
}
void SonvaneManager::PlayNextPlaylistClipAll()
{
    ForAll([](PlaylistController& controller) { controller.PlayNextClip(); });
}

void SonvaneManager::PlayRandomPlaylistClip() { PlayRandomPlaylistClip(Texts::kSingleControllerName); }
void SonvaneManager::PlayRandomPlaylistClip(const std::string& controllerName)
{
    ForTargets(controllerName, "PlayRandomPlaylistClip", [](PlaylistController& controller) { controller.PlayRandomClip(); });
}
void SonvaneManager::PlayRandomPlaylistClipAll()
{
    ForAll([](PlaylistController& controller) { controller.PlayRandomClip(); });
}

void SonvaneManager::RestartPlaylist() { RestartPlaylist(Texts::kSingleControllerName); }
void SonvaneManager::RestartPlaylist(const std::string& controllerName)
{
    ForTargets(controllerName, "RestartPlaylist", [](PlaylistController& controller) { controller.RestartPlaylist(); });
}
void SonvaneManager::RestartPlaylistAll()
{
    ForAll([](PlaylistController& controller) { controller.RestartPlaylist(); });
}

void SonvaneManager::EndLoopOfCurrentClip() { EndLoopOfCurrentClip(Texts::kSingleControllerName); }
void SonvaneManager::EndLoopOfCurrentClip(const std::string& controllerName)
{
    ForTargets(controllerName, "EndLoopOfCurrentClip", [](PlaylistController& controller) { controller.EndLoopOfCurrentClip(); });
}
void SonvaneManager::EndLoopOfCurrentClipAll()
{
    ForAll([](PlaylistController& controller) { controller.EndLoopOfCurrentClip(); });
}

void SonvaneManager::StartPlaylist(const std::string& playlistName) { StartPlaylist(Texts::kSingleControllerName, playlistName); }
// Mind the argument order: with two texts the controller comes first and the playlist second,
// while the overload with one text takes the playlist and goes to the only controller.
void SonvaneManager::StartPlaylist(const std::string& controllerName, const std::string& playlistName)
{
    ForTargets(controllerName, "StartPlaylist", [&](PlaylistController& controller) { controller.StartPlaylist(playlistName); });
}

void SonvaneManager::SwitchPlaylistByName(const std::string& playlistName, bool playFirstClip)
{
    SwitchPlaylistByName(Texts::kSingleControllerName, playlistName, playFirstClip);
}
void SonvaneManager::SwitchPlaylistByName(const std::string& controllerName, const std::string& playlistName, bool playFirstClip)
{
    ForTargets(controllerName, "SwitchPlaylistByName", [&](PlaylistController& controller) { controller.SwitchPlaylist(playlistName, playFirstClip); });
}

void SonvaneManager::EnqueueClip(const std::string& clipName) { EnqueueClip(Texts::kSingleControllerName, clipName); }
void SonvaneManager::EnqueueClip(const std::string& controllerName, const std::string& clipName)
{
    ForTargets(controllerName, "EnqueueClip", [&](PlaylistController& controller) { controller.EnqueueClip(clipName, true); });
}

// Returns false both when the controller doesn't play the clip and when no controller could be
// resolved; in the second case the error is already in the log.
bool SonvaneManager::PlayPlaylistClipByName(const std::string& clipName) { return PlayPlaylistClipByName(Texts::kSingleControllerName, clipName); }
bool SonvaneManager::PlayPlaylistClipByName(const std::string& controllerName, const std::string& clipName)
{
    bool played = false;
    // The call stands left of the || so that it runs whatever the earlier result was. Written the
    // other way round, a first success would keep later controllers from being asked.
    ForTargets(controllerName, "PlayPlaylistClipByName", [&](PlaylistController& controller) { played = controller.PlayPlaylistClipByName(clipName) || played; });
    return played;
}

namespace
{
// Both bounds are legal, so 0 and 1 pass while 1.2 is refused with an error. A NaN fails both
// comparisons and is refused as well.
bool FadeTargetIsLegal(float targetVolume)
{
    if (targetVolume >= 0.0f && targetVolume <= 1.0f)
        return true;
    KitLog(2, "Illegal volume " + std::to_string(targetVolume) + " to fade a playlist to; only 0 to 1 is allowed.");
    return false;
}
} // namespace

void SonvaneManager::FadePlaylistToVolume(float targetVolume, float seconds) { FadePlaylistToVolume(Texts::kSingleControllerName, targetVolume, seconds); }
void SonvaneManager::FadePlaylistToVolume(const std::string& controllerName, float targetVolume, float seconds)
{
    // The volume is checked before the controller is looked up, so an illegal value logs that one
    // error and starts no fade.
    if (!FadeTargetIsLegal(targetVolume))
        return;
    ForTargets(controllerName, "FadePlaylistToVolume", [&](PlaylistController& controller) { controller.FadeToVolume(targetVolume, seconds); });
}
void SonvaneManager::FadeAllPlaylistsToVolume(float targetVolume, float seconds)
{
    // Checked once ahead of the loop, so a bad volume is logged a single time however many
    // controllers there are, and none of them starts to fade.
    if (!FadeTargetIsLegal(targetVolume))
        return;
    ForAll([&](PlaylistController& controller) { controller.FadeToVolume(targetVolume, seconds); });
}

// Linear search by exact, case-sensitive name that returns the first match, or null. The reserved
// name for no playlist returns null without a log entry even when logIfMissing is set, because
// choosing nothing is not an error. A missing manager counts as not found.
Ref<Playlist> SonvaneManager::FindPlaylist(const std::string& name, bool logIfMissing)
{
    if (name == Texts::kNoneName)
        return nullptr;
    if (const Ref<SonvaneManager> manager = InstanceOrNull())
        for (const Ref<Playlist>& playlist : *manager->playlists)
            if (playlist && playlist->playlistName == name)
                return playlist;
    if (logIfMissing)
        KitLog(2, "Sonvane has no playlist " + Quoted(name) + ".");
    return nullptr;
}

// Hands out the manager's own list, not a copy: changes made to it change the registry. Without a
// manager the caller gets a fresh empty list, so the result can be iterated without a null test,
// but what is added to it is lost.
Ref<PlaylistList> SonvaneManager::AllPlaylists()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager ? manager->playlists : PlaylistList::New();
}

// Keeps names unique, which FindPlaylist relies on because it stops at the first match. A
// duplicate leaves the registered playlist in place and drops the new one; errorOnDuplicate
// decides just whether that is logged.
void SonvaneManager::CreatePlaylist(const Ref<Playlist>& playlist, bool errorOnDuplicate)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager || !playlist)
        return;
    if (FindPlaylist(playlist->playlistName, false))
    {
        if (errorOnDuplicate)
            KitLog(2, "Sonvane already has a playlist " + Quoted(playlist->playlistName) + ".");
        return;
    }
    manager->playlists->Add(playlist);
}

void SonvaneManager::DeletePlaylist(const std::string& name)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return;
    const Ref<Playlist> playlist = FindPlaylist(name, true);
    if (!playlist)
        return;
    for (const Ref<PlaylistController>& controller : std::vector(PlaylistController::Instances()))
    {
        if (controller->HasPlaylist() && controller->PlaylistName() == name)
        {
            controller->StopPlaylist(false);
            break;
        }
    }
    manager->playlists->Remove(playlist);
}

// Appends a song that refers to its clip directly, which is why the location is set to Clip. The
// name is looked up with logging, so an unknown playlist is reported and nothing is added.
void SonvaneManager::AddClipToPlaylist(const std::string& playlistName, const Ref<QuarnEngine::AudioClip>& clip, bool loop, float pitch, float volume)
{
    const Ref<Playlist> playlist = FindPlaylist(playlistName, true);
    if (!playlist)
        return;
    Ref<PlaylistClip> song = scripting::MakeRef<PlaylistClip>();
    song->location = static_cast<int32_t>(ClipLocation::Clip);
    song->clip = clip;
    song->loop = loop;
    song->pitch = pitch;
    song->volume = volume;
    playlist->clips->Add(song);
}

void SonvaneManager::SetPlaylistPitch(const std::string& playlistName, float pitch, const std::string& clipName)
{
    const Ref<Playlist> playlist = FindPlaylist(playlistName, true);
    if (!playlist)
        return;
    // An empty clipName selects the whole playlist. Otherwise a song matches by its alias or its
    // clip name, and several songs can match, since the loop doesn't stop at the first.
    for (const Ref<PlaylistClip>& song : *playlist->clips)
        if (song && (clipName.empty() || song->alias == clipName || song->clipName == clipName))
            song->pitch = pitch;
}

// Falls back to 1, full volume, without a manager, so that multiplying by the result changes
// nothing.
float SonvaneManager::GetMusicMasterVolume()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager ? manager->musicMasterVolume : 1.0f;
}

void SonvaneManager::SetMusicMasterVolume(float volume)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return;
    // Stored before the controllers are told, because ApplyVolumes takes no argument and this call
    // has no other way to pass the new volume on.
    manager->musicMasterVolume = volume;
    ForAll([](PlaylistController& controller) { controller.ApplyVolumes(); });
}

bool SonvaneManager::GetAllPlaylistsMuted()
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    return manager && manager->allPlaylistsMuted;
}

// Gives the controllers the requested state instead of toggling them, so repeating a call with the
// same value is harmless. Without a manager it returns before reaching them, unlike
// MuteAllPlaylists, which carries on.
void SonvaneManager::SetAllPlaylistsMuted(bool muted)
{
    const Ref<SonvaneManager> manager = InstanceOrNull();
    if (!manager)
        return;
    manager->allPlaylistsMuted = muted;
    ForAll([muted](PlaylistController& controller) { controller.SetMuted(muted); });
}

// Returns the first controller even when the scene has several; CheckSingleController is the one
// that refuses that case. An empty scene logs an error and gives null, so callers have to test the
// result.
Ref<PlaylistController> SonvaneManager::SinglePlaylistController()
{
    const std::vector<Ref<PlaylistController>>& controllers = PlaylistController::Instances();
    if (controllers.empty())
    {
        KitLog(2, "There is no playlist controller in the scene.");
        return nullptr;
    }
    return controllers[0];
}

void SonvaneManager::LogNoPlaylist(const std::string& controllerName, const std::string& methodName)
{
    LogWarning("The playlist controller " + Quoted(controllerName) + " has no playlist; " + methodName + " does nothing.");
}
} // namespace Sonvane
