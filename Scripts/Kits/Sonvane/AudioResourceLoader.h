#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
class PlaylistController;
class SoundGroupVariation;

// Clips that live outside the variations' sources: resource files by path and internet files by
// address. A clip is loaded once and handed to every source registered for its path; it is unloaded
// when no variation of it plays any more. Song clips of playlist controllers are counted per
// controller. Loads run at once or as coroutines on the requesting component. Main thread only.
class AudioResourceLoader
{
public:
    static void AddClipTarget(const std::string& path, const scripting::Ref<QuarnEngine::AudioSource>& source);
    static void RemoveClipTarget(const std::string& path, const scripting::Ref<QuarnEngine::AudioSource>& source);
    static bool LoadResourceClipIntoSources(const std::string& path, SoundGroupVariation& variation);
    static scripting::Ref<scripting::IEnumerator> LoadResourceClipIntoSourcesAsync(std::string path, scripting::Ref<SoundGroupVariation> variation,
                                                                                   scripting::Ref<SonvaneCallback> onSuccess,
                                                                                   scripting::Ref<SonvaneCallback> onFailure);
    static scripting::Ref<scripting::IEnumerator> DownloadClipIntoSources(std::string address, scripting::Ref<SoundGroupVariation> variation,
                                                                          scripting::Ref<SonvaneCallback> onSuccess,
                                                                          scripting::Ref<SonvaneCallback> onFailure);
    static void ForgetDownloadedClip(const std::string& address);
    static void UnloadResourceClipIfUnused(const std::string& path);
    static scripting::Ref<QuarnEngine::AudioClip> LoadSongFromResource(const std::string& controllerName, const std::string& path,
                                                                       const std::string& songName);
    static scripting::Ref<scripting::IEnumerator> LoadSongFromResourceAsync(std::string path, std::string songName,
                                                                            scripting::Ref<PlaylistController> controller, int32_t passThrough);
    static void AddPlaylistClip(const std::string& controllerName, const scripting::Ref<QuarnEngine::AudioClip>& clip);
    static void UnloadSongIfUnused(const std::string& controllerName, const scripting::Ref<QuarnEngine::AudioClip>& clip);
    static std::string LocalizedResourcePath(bool useLocalization, const std::string& fileName);
    static std::string LocalizedResourcePathFor(int32_t language, bool useLocalization, const std::string& fileName);
    static const std::string& LanguageFolder();
    static void ClearLanguageFolder();
    static void ClearLoadedClips();
    // Everything forgotten, downloads included (tests run one scene after another).
    static void ResetClassState();
    // Whether a clip is loaded for the path, and how many sources are registered for it.
    static bool IsLoaded(const std::string& path);
    static int32_t TargetCount(const std::string& path);
};
} // namespace Sonvane
