/*
 * Keeps clips loaded from resources or the internet in one shared state and hands them to the
 * audio sources that want them. A source is first registered for its path with AddClipTarget; a
 * later load or download sets the clip on the live sources of that path and remembers it, so a
 * further request ends at once with success. The unload and forget calls take clips off the
 * sources again and drop the entries. Song clips go a separate way, listed per playlist
 * controller. Localized paths take their folder from a cached language name.
 */
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"

#include <algorithm>
#include <map>
#include <vector>

#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Engine/SystemLanguage.h"
#include "Scripts/Engine/WWW.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::AudioClip;
using QuarnEngine::AudioSource;
using scripting::Ref;

namespace
{
struct LoaderState
{
    // Shares its keys, resource paths or internet addresses, with loadedClipsByPath, but the two
    // change independently: a path can have sources and no clip yet.
    std::map<std::string, std::vector<Ref<AudioSource>>> clipTargetsByPath;
    std::map<std::string, Ref<AudioClip>> loadedClipsByPath;
    // A clip stands here once for each AddPlaylistClip call, so the number of its entries serves
    // as its use count within that controller.
    std::map<std::string, std::vector<Ref<AudioClip>>> songsByController;
    // An address stays here after its download has ended, until ForgetDownloadedClip or a reset
    // takes it out; while it is here, no new download of it starts.
    std::vector<std::string> downloadsStarted;
    // Empty means not worked out yet; LanguageFolder fills it on first use.
    std::string languageFolder;
};

// The static is built at the first call, so the state is ready even for a caller that runs during
// static initialization.
LoaderState& Loader()
{
    static LoaderState state;
    return state;
}

Ref<AudioClip> LoadClipResource(const std::string& path)
{
    return QuarnEngine::detail::CastReference<AudioClip>(QuarnEngine::Resources::Load(path, scripting::ClassOf<AudioClip>()));
}

// The liveness test comes first because the game object is read from the source. A source that is
// gone gives an empty reference, which callers treat as having no variation.
Ref<SoundGroupVariation> VariationOf(const Ref<AudioSource>& source)
{
    return IsAlive(source) ? source->get_gameObject()->GetComponent<SoundGroupVariation>() : Ref<SoundGroupVariation>();
}

// Only warns; callers go on with the clip either way.
void WarnIfNotPreloading(const Ref<AudioClip>& clip, const std::string& path, const std::string& owner)
{
    if (AudioHelpers::ClipPreloads(clip))
        return;
    SonvaneManager::LogWarning("The audio clip at " + Quoted(path) + " used by " + Quoted(owner) +
                               " does not preload its audio data; it may start late.");
}

// Hands a loaded clip to every source registered for the path; false (after the error) when none is.
bool GiveClipToTargets(const std::string& path, const Ref<AudioClip>& clip, SoundGroupVariation& variation)
{
    LoaderState& state = Loader();
    const auto targets = state.clipTargetsByPath.find(path);
    // An empty list counts like a missing entry. The clip is not remembered in this case, so a
    // later request loads it again instead of being answered by IsLoaded.
    if (targets == state.clipTargetsByPath.end() || targets->second.empty())
    {
        SonvaneManager::LogError("No audio source is registered for the resource " + Quoted(path) + ".");
        return false;
    }
    WarnIfNotPreloading(clip, path, variation.SoundGroupName());
    // Dead sources are passed over but stay registered, so TargetCount goes on counting them.
    for (const Ref<AudioSource>& source : targets->second)
        if (IsAlive(source))
            source->set_clip(clip);
    // Remembered unless a clip of the path is already.
    state.loadedClipsByPath.emplace(path, clip);
    return true;
}

// The download routine's steps on the loader's state, kept out of the routine: the routine's locals
// are members of its frame, and the state's type is local to this file.

// Notes the download of the address as started; false when it already was.
bool StartClipDownload(const std::string& address)
{
    std::vector<std::string>& started = Loader().downloadsStarted;
    if (std::find(started.begin(), started.end(), address) != started.end())
        return false;
    started.push_back(address);
    return true;
}

// Hands a downloaded clip to every live source registered for the address and marks their variations
// downloaded; false (after the error) when none is registered or the clip is gone: a download that
// yields no clip would otherwise mark every variation downloaded with nothing to play.
bool GiveDownloadedClipToTargets(const std::string& address, const Ref<AudioClip>& clip)
{
    LoaderState& state = Loader();
    const auto targets = state.clipTargetsByPath.find(address);
    if (targets == state.clipTargetsByPath.end() || targets->second.empty() || !IsAlive(clip))
    {
        SonvaneManager::LogError("No audio source is registered for the internet file " + Quoted(address) + ".");
        return false;
    }
    // Walks a copy of the list, so a registration changed while clips are handed out cannot
    // invalidate the loop.
    for (const Ref<AudioSource>& source : std::vector(targets->second))
    {
        if (!IsAlive(source))
            continue;
        source->set_clip(clip);
        // A source whose object has no variation still gets the clip; there is just no status to
        // set.
        if (const Ref<SoundGroupVariation> owner = VariationOf(source))
            owner->downloadStatus = 1;
    }
    state.loadedClipsByPath.emplace(address, clip);
    return true;
}
} // namespace

void AudioResourceLoader::ResetClassState() { Loader() = LoaderState(); }

// Answers from the record alone, without testing whether the clip is still alive.
bool AudioResourceLoader::IsLoaded(const std::string& path) { return Loader().loadedClipsByPath.count(path) != 0; }

int32_t AudioResourceLoader::TargetCount(const std::string& path)
{
    const auto found = Loader().clipTargetsByPath.find(path);
    return found == Loader().clipTargetsByPath.end() ? 0 : static_cast<int32_t>(found->second.size());
}

// Registers the source and, if another source of the path already holds a live clip, gives it that
// clip at once. A load ends early for a path already loaded and touches no source then, so this
// hand-over serves a source that registers late.
void AudioResourceLoader::AddClipTarget(const std::string& path, const Ref<AudioSource>& source)
{
    if (!source)
        return;
    LoaderState& state = Loader();
    const auto found = state.clipTargetsByPath.find(path);
    // The first source of a path has no other to copy from; it waits for a load to hand out the
    // clip.
    if (found == state.clipTargetsByPath.end())
    {
        state.clipTargetsByPath[path].push_back(source);
        return;
    }
    for (const Ref<AudioSource>& registered : found->second)
    {
        if (!IsAlive(registered) || !IsAlive(registered->get_clip()))
            continue;
        source->set_clip(registered->get_clip());
        if (const Ref<SoundGroupVariation> variation = VariationOf(source))
            variation->downloadStatus = 1;
        break;
    }
    // Done after the loop, because growing the list inside it could move the elements and leave
    // the loop with dangling references.
    found->second.push_back(source);
}

void AudioResourceLoader::RemoveClipTarget(const std::string& path, const Ref<AudioSource>& source)
{
    LoaderState& state = Loader();
    const auto found = state.clipTargetsByPath.find(path);
    if (found == state.clipTargetsByPath.end())
    {
        SonvaneManager::LogError("No audio source is registered for " + Quoted(path) + ".");
        return;
    }
    // Removes every copy of the source, so one call undoes repeated registrations. An entry left
    // empty is erased as well, and AddClipTarget then treats the path as new.
    std::erase(found->second, source);
    if (found->second.empty())
        state.clipTargetsByPath.erase(found);
}

// Loads before returning. The sources must be registered beforehand: with none, the clip is loaded
// but the result is false. The variation only supplies the name for the preload warning.
bool AudioResourceLoader::LoadResourceClipIntoSources(const std::string& path, SoundGroupVariation& variation)
{
    if (IsLoaded(path))
        return true;
    const Ref<AudioClip> clip = LoadClipResource(path);
    if (!IsAlive(clip))
    {
        SonvaneManager::LogError("There is no audio clip in the resources at " + Quoted(path) + ".");
        return false;
    }
    return GiveClipToTargets(path, clip, variation);
}

// Path and references are taken by value so that the coroutine's frame owns them; a reference to
// the caller's string could dangle after the first yield.
Ref<scripting::IEnumerator> AudioResourceLoader::LoadResourceClipIntoSourcesAsync(std::string path, Ref<SoundGroupVariation> variation,
                                                                                  Ref<SonvaneCallback> onSuccess, Ref<SonvaneCallback> onFailure)
{
    if (IsLoaded(path))
    {
        if (onSuccess)
            onSuccess->Invoke();
        co_return;
    }
    const Ref<QuarnEngine::ResourceRequest> request = QuarnEngine::Resources::LoadAsync(path, scripting::ClassOf<AudioClip>());
    // A null request skips the wait and ends in the missing-clip branch below, so onFailure is
    // still told.
    while (request && !request->get_isDone())
        co_yield SonvaneManager::EndOfFrame();
    const Ref<AudioClip> clip = request ? QuarnEngine::detail::CastReference<AudioClip>(request->get_asset()) : Ref<AudioClip>();
    if (!IsAlive(clip))
    {
        SonvaneManager::LogError("There is no audio clip in the resources at " + Quoted(path) + ".");
        if (onFailure)
            onFailure->Invoke();
        co_return;
    }
    // A load of the same path that finished meanwhile keeps its entry; this one still checks and fills
    // the sources registered now.
    if (!GiveClipToTargets(path, clip, *variation))
    {
        if (onFailure)
            onFailure->Invoke();
        co_return;
    }
    if (onSuccess)
        onSuccess->Invoke();
}

// Fetches an address once. A request for an address that is started but not loaded ends with
// neither callback; one that runs to its end otherwise invokes exactly one of them, if given.
Ref<scripting::IEnumerator> AudioResourceLoader::DownloadClipIntoSources(std::string address, Ref<SoundGroupVariation> variation,
                                                                         Ref<SonvaneCallback> onSuccess, Ref<SonvaneCallback> onFailure)
{
    // Asked before StartClipDownload, because a finished address is still noted as started; in the
    // reverse order its later requests would end without onSuccess.
    if (IsLoaded(address))
    {
        if (onSuccess)
            onSuccess->Invoke();
        co_return;
    }
    if (!StartClipDownload(address))
        co_return;
    const Ref<QuarnEngine::WWW> download = QuarnEngine::WWW::New(address);
    while (!download->get_isDone())
        co_yield nullptr;
    const std::string error = download->get_error();
    if (!error.empty())
    {
        // The two cases differ only in the message; both dispose of the download and report
        // failure.
        if (address.empty())
            SonvaneManager::LogWarning("Variation " + Quoted(variation->get_name()) + " has no internet address to load its clip from.");
        else
            SonvaneManager::LogWarning("The internet file " + Quoted(address) + " of variation " + Quoted(variation->get_name()) +
                                       " could not be loaded: " + error);
        download->Dispose();
        if (onFailure)
            onFailure->Invoke();
        co_return;
    }
    // The clip is taken out before Dispose, while the download can still be asked for it.
    const Ref<AudioClip> clip = download->get_audioClip();
    download->Dispose();
    if (!GiveDownloadedClipToTargets(address, clip))
    {
        if (onFailure)
            onFailure->Invoke();
        co_return;
    }
    if (onSuccess)
        onSuccess->Invoke();
}

// Undoes a download so that the address can be fetched anew. An address not noted as started is
// left alone, which keeps resource paths out of here.
void AudioResourceLoader::ForgetDownloadedClip(const std::string& address)
{
    LoaderState& state = Loader();
    const auto started = std::find(state.downloadsStarted.begin(), state.downloadsStarted.end(), address);
    if (started == state.downloadsStarted.end())
        return;
    state.downloadsStarted.erase(started);
    const auto targets = state.clipTargetsByPath.find(address);
    if (targets != state.clipTargetsByPath.end())
    {
        for (const Ref<AudioSource>& source : targets->second)
        {
            if (!IsAlive(source))
                continue;
            // Downloaded clips are destroyed as objects, whereas clips from the resources go
            // through UnloadAsset.
            if (const Ref<AudioClip> clip = source->get_clip(); IsAlive(clip))
                QuarnEngine::Object::Destroy(clip);
            source->set_clip(nullptr);
        }
        state.clipTargetsByPath.erase(targets);
    }
    state.loadedClipsByPath.erase(address);
}

// Keeps the clip while a registered variation plays. All are checked before the first source is
// cleared, so one that plays leaves every source as it was. The registrations stay, and a later
// load fills the same sources again.
void AudioResourceLoader::UnloadResourceClipIfUnused(const std::string& path)
{
    LoaderState& state = Loader();
    const auto loaded = state.loadedClipsByPath.find(path);
    if (loaded == state.loadedClipsByPath.end())
        return;
    const auto targets = state.clipTargetsByPath.find(path);
    if (targets != state.clipTargetsByPath.end())
    {
        for (const Ref<AudioSource>& source : targets->second)
        {
            const Ref<SoundGroupVariation> variation = VariationOf(source);
            if (variation && variation->IsPlaying())
                return;
        }
        for (const Ref<AudioSource>& source : targets->second)
            if (IsAlive(source))
                source->set_clip(nullptr);
    }
    // Copied before the erase, which ends the map's own reference.
    const Ref<AudioClip> clip = loaded->second;
    state.loadedClipsByPath.erase(loaded);
    if (IsAlive(clip))
        QuarnEngine::Resources::UnloadAsset(clip);
}

// A successful call adds one more entry for the controller, which one UnloadSongIfUnused call
// takes off again.
Ref<AudioClip> AudioResourceLoader::LoadSongFromResource(const std::string& controllerName, const std::string& path, const std::string& songName)
{
    const Ref<AudioClip> clip = LoadClipResource(path);
    if (!IsAlive(clip))
    {
        SonvaneManager::LogWarning("There is no audio clip in the resources at " + Quoted(path) + " for the song " + Quoted(songName) + ".");
        return nullptr;
    }
    WarnIfNotPreloading(clip, path, songName);
    AddPlaylistClip(controllerName, clip);
    return clip;
}

Ref<scripting::IEnumerator> AudioResourceLoader::LoadSongFromResourceAsync(std::string path, std::string songName, Ref<PlaylistController> controller,
                                                                           int32_t passThrough)
{
    const Ref<QuarnEngine::ResourceRequest> request = QuarnEngine::Resources::LoadAsync(path, scripting::ClassOf<AudioClip>());
    while (request && !request->get_isDone())
        co_yield SonvaneManager::EndOfFrame();
    const Ref<AudioClip> clip = request ? QuarnEngine::detail::CastReference<AudioClip>(request->get_asset()) : Ref<AudioClip>();
    if (!IsAlive(clip))
    {
        SonvaneManager::LogWarning("There is no audio clip in the resources at " + Quoted(path) + " for the song " + Quoted(songName) + ".");
        co_return;
    }
    WarnIfNotPreloading(clip, path, songName);
    // The controller may have been destroyed during the wait; the clip is then neither listed nor
    // played.
    if (!IsAlive(controller))
        co_return;
    // Listed before the controller takes over, so an unload made during the transition finds the
    // entry.
    AddPlaylistClip(controller->ControllerName(), clip);
    controller->FinishPlaylistTransition(clip, static_cast<ClipStartMode>(passThrough));
}

void AudioResourceLoader::AddPlaylistClip(const std::string& controllerName, const Ref<AudioClip>& clip)
{
    std::vector<Ref<AudioClip>>& songs = Loader().songsByController[controllerName];
    // Room for five is made up front, so a controller's first five songs cause no reallocation.
    if (songs.capacity() < 5)
        songs.reserve(5);
    songs.push_back(clip);
}

void AudioResourceLoader::UnloadSongIfUnused(const std::string& controllerName, const Ref<AudioClip>& clip)
{
    if (!clip)
        return;
    LoaderState& state = Loader();
    const auto found = state.songsByController.find(controllerName);
    if (found == state.songsByController.end())
        return;
    std::vector<Ref<AudioClip>>& songs = found->second;
    const auto entry = std::find(songs.begin(), songs.end(), clip);
    if (entry == songs.end())
        return;
    // Takes off one entry, not all. With a clip listed twice, the first call leaves one entry and
    // unloads nothing; the second finds none left and unloads the clip.
    songs.erase(entry);
    if (std::find(songs.begin(), songs.end(), clip) == songs.end() && IsAlive(clip))
        QuarnEngine::Resources::UnloadAsset(clip);
}

std::string AudioResourceLoader::LocalizedResourcePath(bool useLocalization, const std::string& fileName)
{
    if (!useLocalization)
        return fileName;
    return LanguageFolder() + Texts::kLanguageFolderSeparator + fileName;
}

std::string AudioResourceLoader::LocalizedResourcePathFor(int32_t language, bool useLocalization, const std::string& fileName)
{
    if (!useLocalization)
        return fileName;
    // With a manager present the language argument is ignored and the cached folder decides.
    if (SonvaneManager::InstanceOrNull())
        return LocalizedResourcePath(true, fileName);
    return QuarnEngine::SystemLanguageName(static_cast<QuarnEngine::SystemLanguage>(language)) + Texts::kLanguageFolderSeparator + fileName;
}

// Starts from the system language; a manager's languageChoice of 1 replaces it with the fixed
// language, 2 with the saved one, and other values keep it. The result is cached until cleared.
const std::string& AudioResourceLoader::LanguageFolder()
{
    LoaderState& state = Loader();
    if (!state.languageFolder.empty())
        return state.languageFolder;
    int32_t language = QuarnEngine::Application::get_systemLanguage();
    if (const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull())
    {
        if (manager->languageChoice == 1)
            language = manager->fixedLanguage;
        else if (manager->languageChoice == 2)
            language = SavedAudioSettings::RuntimeLanguage();
        // Comes after the choice, so fixed and saved languages are checked too. A missing list
        // counts as supporting nothing and gives the fallback.
        if (!manager->supportedLanguages || !manager->supportedLanguages->Contains(language))
            language = manager->fallbackLanguage;
    }
    state.languageFolder = QuarnEngine::SystemLanguageName(static_cast<QuarnEngine::SystemLanguage>(language));
    return state.languageFolder;
}

// Needed for a change of the manager's language settings to take effect, since a cached folder is
// returned without looking at them.
void AudioResourceLoader::ClearLanguageFolder() { Loader().languageFolder.clear(); }

// Started downloads, song lists and the language folder stay. Sources keep the clips they have,
// and nothing is unloaded.
void AudioResourceLoader::ClearLoadedClips()
{
    Loader().loadedClipsByPath.clear();
    Loader().clipTargetsByPath.clear();
}
} // namespace Sonvane
